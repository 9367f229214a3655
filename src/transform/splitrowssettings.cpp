/*
 * Writes the split settings as one flat QVariant list and reads them back by position.
 */
#include "transform/splitrowssettings.h"

QVariant splitRowsSettingsToVariant(const SplitRowsSettings &settings)
{
    // The reader takes the fields by index, so changing this order would make lists stored earlier
    // load into the wrong fields.
    return QVariantList{settings.mode,
                        settings.times,
                        settings.every,
                        settings.startColumn.toVariant(),
                        settings.matchOperator,
                        settings.matchValue};
}

SplitRowsSettings splitRowsSettingsFromVariant(const QVariant &variant)
{
    SplitRowsSettings settings;
    const QVariantList list = variant.toList();
    // Guards the at() calls below; elements after the sixth are ignored.
    if (list.size() < 6)
        return settings;
    settings.mode = list.at(0).toInt();
    settings.times = list.at(1).toInt();
    settings.every = list.at(2).toInt();
    settings.startColumn = ColumnId::fromVariant(list.at(3));
    settings.matchOperator = list.at(4).toInt();
    settings.matchValue = list.at(5).toString();
    return settings;
}
