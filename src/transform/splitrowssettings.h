#pragma once

#include "core/columnid.h"

#include <QString>
#include <QVariant>

// Where each row of a dataset is cut into several rows.
struct SplitRowsSettings
{
    enum Mode { MatchingColumnName = 0, RepeatedColumnNames = 1, EveryNColumns = 2 };

    int mode = MatchingColumnName;
    int times = 1;
    int every = 1;
    ColumnId startColumn;
    int matchOperator = 1; // ComparisonOperator, "Equal to"
    QString matchValue;

    friend bool operator==(const SplitRowsSettings &a, const SplitRowsSettings &b)
    {
        return a.mode == b.mode && a.times == b.times && a.every == b.every
            && a.startColumn == b.startColumn && a.matchOperator == b.matchOperator
            && a.matchValue == b.matchValue;
    }
    friend bool operator!=(const SplitRowsSettings &a, const SplitRowsSettings &b)
    {
        return !(a == b);
    }
};

// Six elements in field order. Values are taken as stored; a list of fewer
// than six elements reads as the default settings.
QVariant splitRowsSettingsToVariant(const SplitRowsSettings &settings);
SplitRowsSettings splitRowsSettingsFromVariant(const QVariant &variant);
