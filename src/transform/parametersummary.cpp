// The views of Parameter that look at a value as a whole: its one-line summary,
// whether it still counts as not set, and moving its column identities to
// other items.

#include "transform/parameter.h"

#include "core/codepoints.h"
#include "core/dataset.h"
#include "core/locales.h"
#include "core/numbertext.h"
#include "core/verifyrules.h"
#include "transform/sourceitem.h"

namespace {

// Listings stop after this many texts, so a summary stays one short line.
constexpr int listedTextLimit = 3;

QString needsUpdatingText()
{
    return QStringLiteral("Needs updating");
}

// Shown for a secret instead of its text; the same for every length.
QString maskedText()
{
    return QStringLiteral("********");
}

// The count covers the whole value while the listing may be cut short, so the two can differ: five
// columns give "5 column(s) (A,B,C,...)". An empty listing drops the brackets and leaves just "0
// column(s)" for an empty value.
QString columnCountText(int count, const QStringList &listing)
{
    QString text = QStringLiteral("%1 column(s)").arg(count);
    if (!listing.isEmpty())
        text += QStringLiteral(" (%1)").arg(listing.join(QLatin1Char(',')));
    return text;
}

QString columnListSummary(const QList<ColumnId> &ids, const Dataset &dataset)
{
    QStringList listing;
    for (ColumnId id : ids) {
        // The test comes before the append, so the dots appear only when a further id is waiting:
        // three ids list three names, and a fourth adds "..." and ends the loop.
        if (listing.size() >= listedTextLimit) {
            listing.append(QStringLiteral("..."));
            break;
        }
        const DataIndex index = dataset.columnIndex(id);
        // An id that the dataset does not hold keeps its place as an empty text, so A, a lost
        // column and C read "3 column(s) (A,,C)".
        listing.append(index.isValid() ? dataset.columnName(index) : QString());
    }
    return columnCountText(ids.size(), listing);
}

QString levelListSummary(const QList<SortLevel> &levels, const Dataset &dataset, bool showDirection)
{
    QStringList listing;
    for (const SortLevel &level : levels) {
        // The limit counts texts, and an arrow is a text of its own. With directions, two levels
        // already make four texts, so a third level gives the dots; without directions, three
        // names fit.
        if (listing.size() >= listedTextLimit) {
            listing.append(QStringLiteral("..."));
            break;
        }
        const DataIndex index = dataset.columnIndex(level.column);
        // A lost column leaves no gap here, unlike in columnListSummary, but it still counts in
        // levels.size() below. The test has to come before the arrow, or an arrow would stand
        // without its name.
        if (!index.isValid())
            continue;
        if (showDirection)
            listing.append(level.ascending ? QStringLiteral("\u25B2") : QStringLiteral("\u25BC"));
        listing.append(dataset.columnName(index));
    }
    return columnCountText(levels.size(), listing);
}

QString splitRowsSummary(const SplitRowsSettings &settings)
{
    switch (settings.mode) {
    case SplitRowsSettings::MatchingColumnName:
        return QStringLiteral("By matching column names");
    case SplitRowsSettings::RepeatedColumnNames:
        return QStringLiteral("Automatically by column names");
    case SplitRowsSettings::EveryNColumns:
        if (settings.times == 1)
            return QStringLiteral("1 time");
        // The place markers are filled by number and not by position: times goes to %1 and every
        // to %2, so times 4 and every 2 read "every 2 column(s), 4 times".
        return QStringLiteral("every %2 column(s), %1 times").arg(settings.times).arg(settings.every);
    default:
        return QString();
    }
}

// A lone space or tab would look like an empty summary, so both get a name. The parameter is a
// string because a character can take two UTF-16 units.
QString charSummary(const QString &character)
{
    if (character == QLatin1String(" "))
        return QStringLiteral("<Space>");
    if (character == QLatin1String("\t"))
        return QStringLiteral("<Tab>");
    return character;
}

// Identities made by a mapped item move to the new item; the running number stays.
ColumnId remapped(ColumnId id, const QHash<int, int> &itemIds, bool &changed)
{
    // One lookup for each id, without following chains: with 7 mapped to 12 and 12 mapped to 15,
    // the id (7, 3) becomes (12, 3), not (15, 3).
    const auto found = itemIds.constFind(id.first());
    if (id.isNull() || found == itemIds.constEnd() || *found == id.first())
        return id;
    // The flag is only ever raised here and never lowered, so a caller can carry one flag over a
    // whole list and learn whether any id moved.
    changed = true;
    return ColumnId(*found, id.second());
}

// The column entries of a rule set are [column id, type, rules]; only the id moves.
QVariant remappedVerifyRules(const QVariant &value, const QHash<int, int> &itemIds, bool &changed)
{
    QVariantList parts = value.toList();
    // A value with fewer than two parts has no column list, so it goes back as it came, and
    // parts.at(1) below stays within the list.
    if (parts.size() < 2)
        return value;
    QVariantList columns = parts.at(1).toList();
    for (QVariant &column : columns) {
        QVariantList entry = column.toList();
        if (entry.isEmpty())
            continue;
        // Each entry needs a flag of its own, because the caller's flag may already be raised by
        // an earlier entry.
        bool entryChanged = false;
        const ColumnId id = remapped(ColumnId::fromVariant(entry.at(0)), itemIds, entryChanged);
        if (!entryChanged)
            continue;
        // toList() gave copies, so the new id has to travel back in steps: into the entry, the
        // entry into columns, and columns into parts. Without one of them the move would be lost.
        entry[0] = id.toVariant();
        column = entry;
        changed = true;
    }
    parts[1] = columns;
    return parts;
}

} // namespace

QString Parameter::summaryText() const
{
    // While a text is pending, m_value does not yet hold what the document stored. The column and
    // level lists therefore show the update note instead of names from a value about to be
    // replaced.
    const bool pending = m_pendingValue != 0;
    switch (m_kind) {
    case ParameterKind::SingleColumn: {
        if (pending)
            return needsUpdatingText();
        if (m_source) {
            const Dataset &dataset = m_source->dataset();
            const DataIndex index = dataset.columnIndex(columnId());
            if (index.isValid())
                return dataset.columnName(index);
        }
        // Reached without a source as well as with a column that the dataset does not hold.
        return m_placeholderText;
    }
    case ParameterKind::MultipleColumns:
    case ParameterKind::ReorderColumns:
    case ParameterKind::RemoveColumns:
        if (pending)
            return needsUpdatingText();
        return m_source ? columnListSummary(toColumnIds(), m_source->dataset()) : QString();
    case ParameterKind::SortColumns:
    case ParameterKind::PivotColumns:
        if (pending)
            return needsUpdatingText();
        // Sort and pivot levels share one list type, but only sort levels show their direction.
        return m_source ? levelListSummary(toSortLevels(), m_source->dataset(),
                                           m_kind == ParameterKind::SortColumns)
                        : QString();
    case ParameterKind::FilterColumns:
        return QStringLiteral("%1 term(s)").arg(toFilterTerms().terms.size());
    case ParameterKind::Bool:
        return toBool() ? QStringLiteral("Yes") : QStringLiteral("No");
    case ParameterKind::Selection:
        return toSelection();
    case ParameterKind::Text:
    case ParameterKind::Script:
    case ParameterKind::LongText:
        // An empty secret stays empty in the summary, so a key that is not set can be told from
        // one that is.
        if (m_secret && !toString().isEmpty())
            return maskedText();
        return toString();
    case ParameterKind::Int:
        return formatInt(toInt(), true);
    case ParameterKind::Char:
        return charSummary(characterOf(m_value));
    case ParameterKind::IfRules:
        return QStringLiteral("%1 if/elseif + else").arg(toIfRules().clauses.size());
    case ParameterKind::RenameColumns:
        return QStringLiteral("%1 column(s) renamed").arg(toRenameColumns().size());
    case ParameterKind::SplitRows:
        return splitRowsSummary(toSplitRowsSettings());
    case ParameterKind::ColumnOptions:
        return QStringLiteral("%1 unique column(s)").arg(toColumnOptions().size());
    case ParameterKind::ReplaceTerms:
        return QStringLiteral("%1 term(s)").arg(toReplaceTerms().size());
    case ParameterKind::Real:
        return formatDouble(toReal(), true, -1, true);
    case ParameterKind::VerifyRules:
        return toVerifyRules().summary();
    case ParameterKind::Date:
        return formatDate(toDate());
    case ParameterKind::Locale:
        return localeName(toLocale());
    // Label is the one kind that ends here, in line with hasSummary().
    default:
        return QString();
    }
}

// The highlight flags act as switches: with its flag off, a single column, selection, text, long
// text or integer does not count as missing. Other kinds are judged by their content alone, and
// those in the default branch have no missing state.
bool Parameter::isValueMissing() const
{
    switch (m_kind) {
    case ParameterKind::SingleColumn: {
        if (!m_highlightNoColumn)
            return false;
        const ColumnId id = columnId();
        // The order matters, as m_source must be tested before its dataset is used. A column that
        // has gone from the dataset counts as missing just like a null one.
        return id.isNull() || !m_source || !m_source->dataset().columnIndex(id).isValid();
    }
    case ParameterKind::MultipleColumns: {
        if (!m_source)
            return true;
        const Dataset &dataset = m_source->dataset();
        const QList<ColumnId> ids = toColumnIds();
        // One column that still exists is enough: two lost ids beside a valid one are not missing,
        // while an empty list is.
        for (ColumnId id : ids) {
            if (dataset.columnIndex(id).isValid())
                return false;
        }
        return true;
    }
    case ParameterKind::SortColumns:
    case ParameterKind::PivotColumns:
        return toSortLevels().isEmpty();
    case ParameterKind::FilterColumns:
        return toFilterTerms().terms.isEmpty();
    case ParameterKind::Selection:
        // With the flag on, the first option stands for no choice made.
        return m_highlightSelection && selectedIndex() == 0;
    case ParameterKind::Text:
    case ParameterKind::LongText:
        return m_highlightText && toString().isEmpty();
    case ParameterKind::Int:
        return m_highlightZero && toInt() == 0;
    case ParameterKind::Char: {
        // A character of two units is a string, which reads as no QChar.
        const QString character = characterOf(m_value);
        // The empty test comes first because at(0) needs at least one unit. A null character
        // counts as missing too.
        return character.isEmpty() || character.at(0).isNull();
    }
    case ParameterKind::IfRules:
        return toIfRules().clauses.isEmpty();
    case ParameterKind::Script:
        // Spaces and line breaks alone are no script. Unlike the other two text kinds, this one
        // does not depend on m_highlightText.
        return toString().trimmed().isEmpty();
    case ParameterKind::SplitRows: {
        // The mode decides which setting must be present: a match value, a start column or, for
        // the remaining modes, nothing.
        const SplitRowsSettings settings = toSplitRowsSettings();
        if (settings.mode == SplitRowsSettings::MatchingColumnName)
            return settings.matchValue.isEmpty();
        if (settings.mode == SplitRowsSettings::EveryNColumns)
            return settings.startColumn.isNull();
        return false;
    }
    case ParameterKind::ColumnOptions:
        return countColumnsWithOption(toColumnOptions(), 0) == 0;
    case ParameterKind::ReplaceTerms:
        return toReplaceTerms().isEmpty();
    default:
        return false;
    }
}

// Each branch unpacks the value into its typed form, passes its ids through remapped() and packs
// it again. A pending text needs no such treatment, since it holds column numbers and not
// identities.
void Parameter::remapColumnIds(const QHash<int, int> &itemIds)
{
    if (itemIds.isEmpty())
        return;
    bool changed = false;
    QVariant value;
    switch (m_kind) {
    case ParameterKind::SingleColumn:
        value = remapped(columnId(), itemIds, changed).toVariant();
        break;
    case ParameterKind::MultipleColumns:
    case ParameterKind::ReorderColumns:
    case ParameterKind::RemoveColumns: {
        QList<ColumnId> ids = toColumnIds();
        for (ColumnId &id : ids)
            id = remapped(id, itemIds, changed);
        value = ColumnId::listToVariant(ids);
        break;
    }
    case ParameterKind::SortColumns:
    case ParameterKind::PivotColumns: {
        QList<SortLevel> levels = toSortLevels();
        for (SortLevel &level : levels)
            level.column = remapped(level.column, itemIds, changed);
        value = sortLevelsToVariant(levels);
        break;
    }
    case ParameterKind::FilterColumns: {
        FilterTerms terms = toFilterTerms();
        for (Condition &term : terms.terms)
            term.column = remapped(term.column, itemIds, changed);
        value = filterTermsToVariant(terms);
        break;
    }
    case ParameterKind::IfRules: {
        IfRules rules = toIfRules();
        for (IfClause &clause : rules.clauses) {
            for (Condition &condition : clause.conditions)
                condition.column = remapped(condition.column, itemIds, changed);
        }
        value = ifRulesToVariant(rules);
        break;
    }
    case ParameterKind::RenameColumns: {
        QList<RenameEntry> entries = toRenameColumns();
        for (RenameEntry &entry : entries)
            entry.column = remapped(entry.column, itemIds, changed);
        value = renameEntriesToVariant(entries);
        break;
    }
    case ParameterKind::SplitRows: {
        SplitRowsSettings settings = toSplitRowsSettings();
        settings.startColumn = remapped(settings.startColumn, itemIds, changed);
        value = splitRowsSettingsToVariant(settings);
        break;
    }
    case ParameterKind::ColumnOptions: {
        QList<ColumnOption> options = toColumnOptions();
        for (ColumnOption &option : options)
            option.column = remapped(option.column, itemIds, changed);
        value = columnOptionsToVariant(options);
        break;
    }
    case ParameterKind::VerifyRules:
        value = remappedVerifyRules(m_value, itemIds, changed);
        break;
    // The remaining kinds hold no column identities. Leaving here keeps the empty local value away
    // from m_value.
    default:
        return;
    }
    // Packing could give a variant of another form than the one read, so the new one is stored
    // only when an id did move.
    if (changed)
        m_value = value;
}
