/*
 * Gives transforms that compare the keys of two inputs their common parameters: a key column for
 * each input and a case switch. The parameters are declared through the add functions, then
 * suggestKeys may fill in the columns, and at run time readKeys gathers datasets, columns and the
 * switch into one Keys. When the items change places, orderInputs lets the chosen columns follow
 * them.
 */
#include "transforms/merge/keysettransform.h"

#include "transform/parameter.h"
#include "transform/sourceitem.h"
#include "transforms/merge/keycolumns.h"

namespace {

const QString topKeyName = QStringLiteral("Column_1");
const QString bottomKeyName = QStringLiteral("Column_2");
const QString caseSensitiveName = QStringLiteral("Case_Sensitive");

} // namespace

bool KeySetTransform::orderInputs(const QList<SourceItem *> &inputs)
{
    const QList<Parameter *> parameters = options();
    if (inputs.isEmpty() || parameters.size() < 2)
        return false;
    // Goes by position, not by name, so the two key parameters must be the first ones added, top
    // before bottom.
    return exchangeIfOutOfOrder(parameters.at(0), parameters.at(1), inputs);
}

QString KeySetTransform::topKeyParameterName() const
{
    return topKeyName;
}

QString KeySetTransform::bottomKeyParameterName() const
{
    return bottomKeyName;
}

QString KeySetTransform::caseSensitiveParameterName() const
{
    return caseSensitiveName;
}

void KeySetTransform::addKeyParameters(const QList<SourceItem *> &inputs, const QString &topToolTip,
                                       const QString &bottomToolTip)
{
    // value(0) and value(1) give a null source when that input is not connected, where at() would
    // need it to exist.
    Parameter *top = addOption(std::make_unique<Parameter>(
        ParameterKind::SingleColumn, topKeyName, QStringLiteral("Top key column"), inputs.value(0)));
    top->setToolTip(topToolTip);
    Parameter *bottom = addOption(std::make_unique<Parameter>(
        ParameterKind::SingleColumn, bottomKeyName, QStringLiteral("Bottom key column"), inputs.value(1)));
    bottom->setToolTip(bottomToolTip);
}

void KeySetTransform::addCaseSensitiveParameter(bool applyDefaults)
{
    Parameter *caseSensitive = addOption(std::make_unique<Parameter>(
        ParameterKind::Bool, caseSensitiveName, QStringLiteral("case sensitive"), true));
    caseSensitive->setToolTip(QStringLiteral("Check for case sensitive text matching."));
    applyDefault(applyDefaults, caseSensitive);
}

// The key parameters must have been added before, as the fallback uses them without a null check.
// Without applyDefaults the columns stay as they are.
void KeySetTransform::suggestKeys(bool applyDefaults)
{
    if (applyDefaults)
        suggestKeyColumnsOrOnlyColumns(*this, optionByName(topKeyName), optionByName(bottomKeyName), false);
}

// Needs at least two inputs, which the caller has to make sure of. On false, keys is only partly
// filled and must not be used.
bool KeySetTransform::readKeys(const QList<SourceItem *> &inputs, Keys &keys) const
{
    // Points at the items' own datasets instead of copying them, so keys must not outlive them.
    keys.top = &inputs.at(0)->dataset();
    keys.bottom = &inputs.at(1)->dataset();
    // Found by the item they read from, so each key goes with its dataset.
    keys.topKey = optionBySource(inputs.at(0));
    keys.bottomKey = optionBySource(inputs.at(1));
    const Parameter *caseSensitive = optionByName(caseSensitiveName);
    if (!keys.topKey || !keys.bottomKey || !caseSensitive)
        return false;
    // Turns an index counted from 1 into one counted from 0, so 1 becomes 0; an index of 0 would
    // become -1.
    keys.topColumn = keys.topKey->toColumnIndex() - 1;
    keys.bottomColumn = keys.bottomKey->toColumnIndex() - 1;
    keys.caseSensitive = caseSensitive->toBool();
    return true;
}
