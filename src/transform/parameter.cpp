/*
 * Holds one option of a transform as a variant and converts it to the type its kind calls for.
 * Columns are stored as ids and translated to 1-based numbers through the source's dataset, with 0
 * standing for no column, so the column readers depend on the current source. Values that cannot
 * be read fall back to a default instead of failing.
 */
#include "transform/parameter.h"

#include "core/dataset.h"
#include "core/verifyrules.h"
#include "transform/sourceitem.h"

#include <algorithm>

Parameter::Parameter(ParameterKind kind, const QString &name, const QString &label,
                     const QVariant &value, const QVariant &options)
    : m_kind(kind), m_name(name), m_label(label), m_value(value), m_options(options)
{
}

Parameter::Parameter(ParameterKind kind, const QString &name, const QString &label,
                     SourceItem *source)
    : m_kind(kind), m_name(name), m_label(label), m_source(source)
{
    // Reads m_kind and m_source, which the initializer list has set by now. A null source leaves
    // the value as it is.
    setDefaultFromSource();
}

// The caller owns the returned object.
Parameter *Parameter::clone() const
{
    return new Parameter(*this);
}

void Parameter::setPendingText(const QString &text, int version)
{
    m_pendingText = text;
    m_pendingValue = 1;
    m_pendingVersion = version;
}

void Parameter::clearPendingText()
{
    // m_pendingVersion keeps its last number; the text and m_pendingValue are what is reset.
    m_pendingText.clear();
    m_pendingValue = 0;
}

// Without resetValue the stored ids stay and are looked up in the new source, where an id it lacks
// reads as column 0.
void Parameter::setSource(SourceItem *source, bool resetValue)
{
    m_source = source;
    if (resetValue)
        setDefaultFromSource();
}

int Parameter::typeCategory() const
{
    switch (m_kind) {
    case ParameterKind::SingleColumn:
    case ParameterKind::Selection:
    case ParameterKind::Text:
    case ParameterKind::Int:
    case ParameterKind::Char:
    case ParameterKind::Real:
    case ParameterKind::LongText:
    case ParameterKind::Label:
    case ParameterKind::Date:
    case ParameterKind::PivotColumns:
    case ParameterKind::Locale:
        return 0;
    case ParameterKind::Bool:
        return 1;
    // A kind that is not listed above lands here, so a new kind needs a deliberate choice.
    default:
        return 4;
    }
}

bool Parameter::usesSourceColumns() const
{
    switch (m_kind) {
    case ParameterKind::SingleColumn:
    case ParameterKind::MultipleColumns:
    case ParameterKind::SortColumns:
    case ParameterKind::FilterColumns:
    case ParameterKind::ReorderColumns:
    case ParameterKind::IfRules:
    case ParameterKind::RemoveColumns:
    case ParameterKind::Script:
    case ParameterKind::RenameColumns:
    case ParameterKind::SplitRows:
    case ParameterKind::ColumnOptions:
    case ParameterKind::VerifyRules:
    case ParameterKind::PivotColumns:
        return true;
    // A new kind that refers to source columns must be added above, or it is reported as
    // independent of them.
    default:
        return false;
    }
}

QDate Parameter::toDate() const
{
    const QDate date = m_value.toDate();
    return date.isValid() ? date : QDate(2000, 1, 1);
}

QLocale Parameter::toLocale() const
{
    return localeFromVariant(m_value);
}

QString Parameter::toSelection() const
{
    return selectionFromVariant(m_value, m_options.toStringList());
}

// indexOf gives -1 for an unknown text, which becomes 0, the same first option that toSelection
// falls back to. The result is also 0 when there are no options, so it is not always a usable
// index.
int Parameter::selectedIndex() const
{
    return std::max(0, m_options.toStringList().indexOf(m_value.toString()));
}

// Despite the name this is a column number counted from 1, and 0 means none.
int Parameter::toColumnIndex() const
{
    return columnNumber(columnId());
}

// Gives 1-based numbers, in the stored order unless sorted is set. Ids that the source lacks are
// dropped, so the list can be shorter than the stored one.
QList<int> Parameter::toColumnIndexes(bool sorted) const
{
    QList<int> numbers;
    if (!m_source)
        return numbers;
    const QList<ColumnId> ids = toColumnIds();
    numbers.reserve(ids.size());
    for (ColumnId id : ids) {
        const int number = columnNumber(id);
        if (number > 0)
            numbers.append(number);
    }
    if (sorted)
        std::sort(numbers.begin(), numbers.end());
    return numbers;
}

// Gives one name per source column in dataset order, the new name where there is one and the
// current name otherwise. Entries for ids outside the dataset have no effect.
QStringList Parameter::renamedColumnNames() const
{
    QStringList names;
    if (!m_source)
        return names;
    const Dataset &dataset = m_source->dataset();
    const QHash<ColumnId, QString> newNames = renameEntriesToHash(toRenameColumns());
    names.reserve(dataset.columnCount());
    for (int column = 0; column < dataset.columnCount(); ++column) {
        const auto found = newNames.constFind(dataset.columnId(column));
        names.append(found != newNames.constEnd() ? *found : dataset.columnName(column));
    }
    return names;
}

VerifyRules Parameter::toVerifyRules() const
{
    return verifyRulesFromVariant(m_value);
}

// Number 1 is the dataset's column 0; with 3 columns, 0 and 4 both give a null id.
ColumnId Parameter::columnIdForNumber(int number) const
{
    if (!m_source || number < 1 || number > m_source->columnCount())
        return ColumnId();
    return m_source->dataset().columnId(number - 1);
}

QVariant Parameter::valueForColumnNumber(int number) const
{
    return columnIdForNumber(number).toVariant();
}

// The reverse of columnIdForNumber: a null id, an unknown id or no source gives 0.
int Parameter::columnNumber(ColumnId column) const
{
    if (!m_source || column.isNull())
        return 0;
    const DataIndex index = m_source->dataset().columnIndex(column);
    return index.isValid() ? index.value() + 1 : 0;
}

// Despite the name the values are numbers from 1. QHash::value gives 0 for an absent id, which
// agrees with columnNumber.
QHash<ColumnId, int> Parameter::sourceColumnIndexes() const
{
    QHash<ColumnId, int> numbers;
    if (!m_source)
        return numbers;
    const Dataset &dataset = m_source->dataset();
    numbers.reserve(dataset.columnCount());
    for (int column = 0; column < dataset.columnCount(); ++column)
        numbers.insert(dataset.columnId(column), column + 1);
    return numbers;
}

// Numbers outside the source's range are dropped rather than stored as null ids.
QVariant Parameter::columnNumbersToVariant(const QList<int> &numbers) const
{
    QList<ColumnId> ids;
    ids.reserve(numbers.size());
    for (int number : numbers) {
        const ColumnId id = columnIdForNumber(number);
        if (!id.isNull())
            ids.append(id);
    }
    return ColumnId::listToVariant(ids);
}

void Parameter::setDefaultFromSource()
{
    if (!m_source)
        return;
    switch (m_kind) {
    case ParameterKind::FilterColumns:
        m_value = filterTermsToVariant(FilterTerms());
        break;
    case ParameterKind::IfRules:
        m_value = ifRulesToVariant(IfRules::defaultRules());
        break;
    case ParameterKind::SplitRows:
        m_value = splitRowsSettingsToVariant(SplitRowsSettings());
        break;
    case ParameterKind::ColumnOptions:
        // This default is built from the dataset's own columns, which is why a source is required
        // above.
        m_value = columnOptionsToVariant(defaultColumnOptions(m_source->dataset()));
        break;
    case ParameterKind::VerifyRules:
        m_value = verifyRulesToVariant(VerifyRules());
        break;
    // Other kinds keep the value they have, even when setSource asks for a reset.
    default:
        break;
    }
}

// Selects all columns of the source for the two kinds that hold a plain column list; a source
// without columns leaves the value untouched.
void Parameter::fillColumnsFromSource()
{
    if (m_kind != ParameterKind::MultipleColumns && m_kind != ParameterKind::RemoveColumns)
        return;
    if (!m_source || m_source->columnCount() == 0)
        return;
    m_value = ColumnId::listToVariant(m_source->dataset().columnIds());
}

// With a single column there is nothing to choose. RemoveColumns is not handled here, unlike in
// fillColumnsFromSource, so the only column is not marked for removal.
void Parameter::selectOnlyColumn()
{
    if (!m_source || m_source->columnCount() != 1)
        return;
    const ColumnId only = m_source->dataset().columnId(0);
    if (m_kind == ParameterKind::SingleColumn)
        m_value = only.toVariant();
    else if (m_kind == ParameterKind::MultipleColumns)
        m_value = ColumnId::listToVariant({only});
}

QLocale localeFromVariant(const QVariant &variant)
{
    // The exact type is required: a locale name stored as a string is not converted and gives the
    // default locale.
    if (variant.userType() != QMetaType::QLocale)
        return QLocale();
    return variant.value<QLocale>();
}

QString selectionFromVariant(const QVariant &variant, const QStringList &options)
{
    const QString text = variant.toString();
    // The comparison is case sensitive, and a text that is no longer among the options gives the
    // first one.
    if (options.contains(text))
        return text;
    return options.isEmpty() ? QString() : options.first();
}
