// The text form of parameter values in ".transform" documents, and the
// pending texts that wait for their source item.

#include "transform/parameter.h"

#include "core/codepoints.h"
#include "core/dataset.h"
#include "core/enums.h"
#include "core/numbertext.h"
#include "core/textutilities.h"
#include "core/verifyrules.h"
#include "transform/sourceitem.h"

#include <limits>

namespace {

// The markers frame one clause in the text of IfRules. The reader compares them after decoding,
// and only at places where a marker may stand, so a condition value that spells a marker is still
// read as a value.
const QString startIfMarker = QStringLiteral("*StartIf*");
const QString endIfMarker = QStringLiteral("*EndIf*");
const QString dateFormat = QStringLiteral("yyyy-MM-dd");

// Documents before this version numbered "Is empty" and "Is not empty" 14 and 15.
constexpr int emptinessOperatorsMovedVersion = 57;

// Each verification rule is stored behind the number of its fields.
constexpr int verifyRuleFieldCount = 4;

QString flagText(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

// On failure the number is left alone and false comes back, so callers can keep the value they
// had. A number too large for int fails as well. This differs from readNumber, which cannot tell a
// bad text from a stored 0.
bool parseNumber(const QString &text, int &number)
{
    bool ok = false;
    const int parsed = text.toInt(&ok, 10);
    if (ok)
        number = parsed;
    return ok;
}

// A text that is no number counts as 0.
int readNumber(const QString &text)
{
    return text.toInt(nullptr, 10);
}

// Shortest text that reads back as the same double; it keeps the general
// format, so that older six-digit texts read alike.
QString realText(double value)
{
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

// Shifts both old numbers by the same distance, so the one now used by FuzzyMatch90 lands on
// IsEmpty and its partner moves along with it. From version 57 on the same numbers really mean the
// fuzzy matches and must pass unchanged, so the version has to come from the document that was
// read.
int upgradedOperator(int op, int version)
{
    if (version < emptinessOperatorsMovedVersion
        && (op == int(ComparisonOperator::FuzzyMatch90) || op == int(ComparisonOperator::FuzzyMatch80)))
        return op + int(ComparisonOperator::IsEmpty) - int(ComparisonOperator::FuzzyMatch90);
    return op;
}

// Reads the stored elements from the front, so that short or damaged texts
// simply run out.
class ElementReader
{
public:
    explicit ElementReader(const QStringList &elements) : m_elements(elements) {}

    int remaining() const { return m_elements.size() - m_next; }
    bool atEnd() const { return remaining() <= 0; }
    // Unlike take(), this has no answer at the end of the list, so callers test atEnd() first.
    const QString &peek() const { return m_elements.at(m_next); }
    // Past the end this gives an empty text, and takeNumber() therefore gives 0. Loops must test
    // atEnd() or remaining() themselves, because reading on does not fail.
    QString take() { return atEnd() ? QString() : m_elements.at(m_next++); }
    int takeNumber() { return readNumber(take()); }
    // A negative count moves nothing and a large one stops at the end, so the position never goes
    // back or past the list.
    void skip(int count) { m_next = qMin(m_elements.size(), m_next + qMax(0, count)); }

private:
    QStringList m_elements;
    int m_next = 0;
};

// Writes five elements: the field count, then the four fields. A rule of kind 2 with the text 10,
// severity 1 and enabled gives 4, 2, 10, 1, 1. The value text comes from the caller because
// dataset rules and column rules form it differently.
void appendVerifyRule(QStringList &elements, const VerifyRule &rule, const QString &valueText)
{
    elements << QString::number(verifyRuleFieldCount) << QString::number(rule.kind)
             << percentEncode(valueText) << QString::number(rule.severity) << flagText(rule.enabled);
}

struct StoredVerifyRule
{
    // Stays -1 when a stored rule has too few fields. The callers accept only kinds from 0 up, so
    // such a rule is dropped.
    int kind = -1;
    QString valueText;
    int severity = 0;
    bool enabled = false;
};

// Reads one rule behind its field count and skips the fields it doesn't
// know. False when the count runs past the text, which ends the reading.
bool readVerifyRule(ElementReader &reader, StoredVerifyRule &rule)
{
    int fields = reader.takeNumber();
    if (fields > reader.remaining())
        return false;
    // Callers reuse one object for all rules. Without this reset, a rule with too few fields would
    // repeat the one before it.
    rule = StoredVerifyRule();
    // With a count of 6, four fields are read and two skipped; with a count of 2, none is read and
    // both are skipped. Either way the reader ends at the start of the next rule.
    if (fields >= verifyRuleFieldCount) {
        rule.kind = reader.takeNumber();
        rule.valueText = reader.take();
        rule.severity = reader.takeNumber();
        rule.enabled = reader.takeNumber() != 0;
        fields -= verifyRuleFieldCount;
    }
    reader.skip(fields);
    return true;
}

} // namespace

// Builds a list of elements by kind and joins them at the end. Texts are encoded one by one before
// the join, so that a separator inside a text cannot split it. The order of elements in each
// branch is the one readValue expects, so the two have to change together.
QString Parameter::writeValue() const
{
    // Kept exactly as read, so that opening and saving a document that has
    // not run changes nothing.
    if (m_pendingValue)
        return m_pendingText;

    QStringList elements;
    switch (m_kind) {
    case ParameterKind::SingleColumn:
        elements << QString::number(toColumnIndex());
        break;
    case ParameterKind::MultipleColumns:
    case ParameterKind::ReorderColumns:
    case ParameterKind::RemoveColumns:
        // Asked for unsorted, because for reordered columns the order is the value itself.
        for (int number : toColumnIndexes(false))
            elements << QString::number(number);
        break;
    case ParameterKind::SortColumns:
    case ParameterKind::PivotColumns: {
        const QList<SortLevel> levels = toSortLevels();
        for (const SortLevel &level : levels) {
            const int number = columnNumber(level.column);
            // The sign carries the direction, so column 3 is written as 3 when ascending and as -3
            // when descending. A level whose column has no number is left out, as 0 could carry no
            // sign.
            if (number > 0)
                elements << QString::number(level.ascending ? number : -number);
        }
        break;
    }
    case ParameterKind::FilterColumns: {
        // Column numbers count positions in the source's dataset, so without a source nothing is
        // written for this kind.
        if (!m_source)
            break;
        const FilterTerms terms = toFilterTerms();
        // Two flags come first, then three elements for each term. Keep on, match any off and one
        // term on column 2 with operator 0 and value x give 1, 0, 2, 0, x.
        elements << flagText(terms.keep) << flagText(terms.matchAny);
        for (const Condition &term : terms.terms) {
            elements << QString::number(columnNumber(term.column)) << QString::number(term.op)
                     << percentEncode(term.value);
        }
        break;
    }
    case ParameterKind::Bool:
        elements << flagText(toBool());
        break;
    case ParameterKind::Selection:
        // The option is stored by its text and not by its index, and readValue looks that text up
        // among the options.
        elements << percentEncode(toSelection());
        break;
    case ParameterKind::Text:
    case ParameterKind::Script:
    case ParameterKind::LongText:
        elements << percentEncode(toString());
        break;
    case ParameterKind::Int:
        elements << QString::number(toInt());
        break;
    case ParameterKind::Char:
        elements << percentEncode(characterOf(m_value));
        break;
    case ParameterKind::IfRules: {
        if (!m_source)
            break;
        const IfRules rules = toIfRules();
        // Each clause is written as start marker, three elements for each condition, end marker
        // and result. The number of conditions is not stored; the end marker alone tells the
        // reader where they stop.
        for (const IfClause &clause : rules.clauses) {
            elements << startIfMarker;
            for (const Condition &condition : clause.conditions) {
                elements << QString::number(columnNumber(condition.column))
                         << QString::number(condition.op) << percentEncode(condition.value);
            }
            elements << endIfMarker << percentEncode(clause.result);
        }
        // Written even when there are no clauses, because the reader takes the last element as the
        // else text.
        elements << percentEncode(rules.elseText);
        break;
    }
    case ParameterKind::RenameColumns: {
        if (!m_source)
            break;
        const QHash<ColumnId, QString> newNames = renameEntriesToHash(toRenameColumns());
        const Dataset &dataset = m_source->dataset();
        // The position of an element is its column number, so columns that keep their name need an
        // element too. With three columns and the second renamed to Total, the list is marker,
        // Total, marker.
        for (int column = 0; column < dataset.columnCount(); ++column) {
            const auto found = newNames.constFind(dataset.columnId(column));
            elements << percentEncode(found != newNames.constEnd() ? *found : noRenameMarker());
        }
        break;
    }
    case ParameterKind::SplitRows: {
        const SplitRowsSettings settings = toSplitRowsSettings();
        // Six elements in a fixed order, whatever the mode; readValue ignores a shorter list.
        elements << QString::number(settings.mode) << QString::number(settings.times)
                 << QString::number(settings.every) << QString::number(columnNumber(settings.startColumn))
                 << QString::number(settings.matchOperator) << percentEncode(settings.matchValue);
        break;
    }
    case ParameterKind::ColumnOptions: {
        if (!m_source)
            break;
        const QHash<ColumnId, int> options = columnOptionsToHash(toColumnOptions());
        const Dataset &dataset = m_source->dataset();
        // One number for each source column, in dataset order. A column without an entry is
        // written as KeepFirst so that those after it keep their positions.
        for (int column = 0; column < dataset.columnCount(); ++column)
            elements << QString::number(options.value(dataset.columnId(column), int(Aggregate::KeepFirst)));
        break;
    }
    case ParameterKind::ReplaceTerms: {
        const QList<ReplaceTerm> terms = toReplaceTerms();
        for (const ReplaceTerm &term : terms) {
            elements << QString::number(term.matchType) << percentEncode(term.replace)
                     << percentEncode(term.with);
        }
        break;
    }
    case ParameterKind::Real:
        elements << realText(toReal());
        break;
    case ParameterKind::VerifyRules: {
        if (!m_source)
            break;
        VerifyRules rules = toVerifyRules();
        const QList<VerifyRule> datasetRules = rules.datasetRules();
        // The number of dataset rules comes first, because nothing else marks where they end and
        // the column blocks begin.
        elements << QString::number(datasetRules.size());
        for (const VerifyRule &rule : datasetRules)
            appendVerifyRule(elements, rule, rule.datasetValueText());
        const QList<ColumnId> columns = rules.ruleColumns();
        for (ColumnId column : columns) {
            const int number = columnNumber(column);
            const QList<VerifyRule> columnRules = rules.columnRules(column);
            // A column that the source lacks, or one without rules, gets no block. A column type
            // set without any rule is therefore not stored.
            if (number <= 0 || columnRules.isEmpty())
                continue;
            // Each block opens with three elements: column number, column type and number of
            // rules. The reader relies on that count to find the next block.
            elements << QString::number(number) << QString::number(rules.columnType(column))
                     << QString::number(columnRules.size());
            for (const VerifyRule &rule : columnRules)
                appendVerifyRule(elements, rule, rule.columnValueText());
        }
        break;
    }
    case ParameterKind::Date:
        elements << toDate().toString(dateFormat);
        break;
    case ParameterKind::Locale: {
        // The C locale has no BCP 47 name of its own (Qt gives "en", which reads back as English).
        const QLocale locale = toLocale();
        elements << percentEncode(locale.language() == QLocale::C ? QStringLiteral("C") : locale.bcp47Name());
        break;
    }
    default:
        break;
    }
    return joinWithUnitSeparator(elements);
}

// Single values such as numbers, dates and selections keep their current value when the text can't
// be read. List kinds are replaced in any case, so a damaged text can leave them shorter or empty.
void Parameter::readValue(const QString &text, int version)
{
    // Split before decoding, so that a text holding U+001F or "^" stays whole.
    const QStringList elements = percentDecodeList(splitUnitSeparated(text));
    // The undivided text serves the kinds that hold one value, and the elements serve the list
    // kinds.
    const QString whole = percentDecode(text);
    // Without a source, column numbers have nothing to count in, so most of the kinds that name
    // columns then read as empty.
    const bool readColumns = !text.isEmpty() && m_source;
    int number = 0;

    switch (m_kind) {
    case ParameterKind::SingleColumn:
        if (parseNumber(whole, number))
            m_value = valueForColumnNumber(number);
        break;
    case ParameterKind::MultipleColumns:
    case ParameterKind::ReorderColumns:
    case ParameterKind::RemoveColumns: {
        QList<int> numbers;
        // An empty text means no columns, whatever the split makes of it. An element that is no
        // number is left out and the rest still count.
        if (!text.isEmpty()) {
            for (const QString &element : elements) {
                if (parseNumber(element, number))
                    numbers.append(number);
            }
        }
        m_value = columnNumbersToVariant(numbers);
        break;
    }
    case ParameterKind::SortColumns:
    case ParameterKind::PivotColumns: {
        QList<SortLevel> levels;
        if (readColumns) {
            for (const QString &element : elements) {
                // The sign gives the direction: a number without a positive
                // counterpart names no column.
                if (!parseNumber(element, number) || number == 0 || number == std::numeric_limits<int>::min())
                    continue;
                // The sign is removed for the lookup and used again below: -3 gives column 3,
                // descending.
                const ColumnId column = columnIdForNumber(qAbs(number));
                if (!column.isNull())
                    levels.append({column, number >= 0});
            }
        }
        m_value = sortLevelsToVariant(levels);
        break;
    }
    case ParameterKind::FilterColumns: {
        FilterTerms terms;
        terms.clear();
        if (readColumns && elements.size() >= 2) {
            terms.keep = readNumber(elements.at(0)) != 0;
            terms.matchAny = readNumber(elements.at(1)) != 0;
            // Terms start behind the two flags, and an incomplete one at the end is dropped: of
            // nine elements, terms are read at 2 and 5, and the last element is ignored.
            for (int first = 2; first + 3 <= elements.size(); first += 3) {
                const int op = upgradedOperator(readNumber(elements.at(first + 1)), version);
                // Tested after the upgrade, so that old numbers are judged by their present
                // meaning. Only this term is dropped; the loop goes on with the next three
                // elements.
                if (op < 0 || op > int(ComparisonOperator::IsNotEmpty))
                    continue;
                terms.terms.append(Condition(columnIdForNumber(readNumber(elements.at(first))), op,
                                             elements.at(first + 2)));
            }
        }
        m_value = filterTermsToVariant(terms);
        break;
    }
    case ParameterKind::Bool:
        // Any number but 0 counts as on and is stored as 1.
        if (parseNumber(whole, number))
            m_value = number != 0 ? 1 : 0;
        break;
    case ParameterKind::Selection:
        // A text that is not among the current options leaves the selection as it was.
        if (m_options.toStringList().contains(whole))
            m_value = whole;
        break;
    case ParameterKind::Text:
    case ParameterKind::Script:
    case ParameterKind::LongText:
        m_value = whole;
        break;
    case ParameterKind::Int:
        if (parseNumber(whole, number))
            m_value = number;
        break;
    case ParameterKind::Char:
        m_value = characterValue(whole);
        break;
    case ParameterKind::IfRules: {
        IfRules rules;
        if (readColumns) {
            // The last element is the else text. It is kept out of the reader, so that a damaged
            // clause cannot take it as its result.
            ElementReader reader(elements.mid(0, elements.size() - 1));
            rules.elseText = elements.last();
            while (!reader.atEnd()) {
                // Elements outside a clause are passed over until the next start marker, so
                // reading can pick up again after damage.
                if (reader.take() != startIfMarker)
                    continue;
                IfClause clause;
                bool complete = false;
                // A clause without conditions is written with its end marker
                // right after the start.
                if (!reader.atEnd() && reader.peek() == endIfMarker) {
                    reader.skip(1);
                    clause.result = reader.take();
                    complete = true;
                }
                // A condition needs three elements, and the end marker and result two more, so at
                // least five must remain. For 2, 0, x, end marker, yes, the condition takes three
                // and the clause then closes with the result yes.
                while (!complete && reader.remaining() > 4) {
                    const ColumnId column = columnIdForNumber(reader.takeNumber());
                    const int op = upgradedOperator(reader.takeNumber(), version);
                    clause.conditions.append(Condition(column, op, reader.take()));
                    // Looked for only where the next column number would stand, after a whole
                    // condition.
                    if (!reader.atEnd() && reader.peek() == endIfMarker) {
                        reader.skip(1);
                        clause.result = reader.take();
                        complete = true;
                    }
                }
                // A clause whose end marker was not found is dropped as a whole, including the
                // conditions already read.
                if (complete)
                    rules.clauses.append(clause);
            }
        }
        m_value = ifRulesToVariant(rules);
        break;
    }
    case ParameterKind::RenameColumns: {
        QList<RenameEntry> entries;
        if (readColumns) {
            // The position gives the column number, counted from 1. The marker means that the name
            // stays, and an element beyond the source's columns finds no id, so neither makes an
            // entry.
            for (int column = 1; column <= elements.size(); ++column) {
                const QString &name = elements.at(column - 1);
                const ColumnId id = columnIdForNumber(column);
                if (name != noRenameMarker() && !id.isNull())
                    entries.append({id, name});
            }
        }
        m_value = renameEntriesToVariant(entries);
        break;
    }
    case ParameterKind::SplitRows: {
        SplitRowsSettings settings;
        // All six elements are needed; with fewer, the settings keep their defaults instead of
        // being filled in part.
        if (!text.isEmpty() && elements.size() >= 6) {
            settings.mode = readNumber(elements.at(0));
            settings.times = readNumber(elements.at(1));
            settings.every = readNumber(elements.at(2));
            settings.startColumn = columnIdForNumber(readNumber(elements.at(3)));
            settings.matchOperator = readNumber(elements.at(4));
            settings.matchValue = elements.at(5);
        }
        m_value = splitRowsSettingsToVariant(settings);
        break;
    }
    case ParameterKind::ColumnOptions: {
        QList<ColumnOption> options;
        if (!text.isEmpty()) {
            for (int column = 1; column <= elements.size(); ++column)
                options.append({columnIdForNumber(column), readNumber(elements.at(column - 1))});
        }
        m_value = columnOptionsToVariant(options);
        break;
    }
    case ParameterKind::ReplaceTerms: {
        QList<ReplaceTerm> terms;
        if (!text.isEmpty()) {
            // Three elements make one term and leftovers are dropped, so seven elements give two
            // terms.
            for (int first = 0; first + 3 <= elements.size(); first += 3) {
                ReplaceTerm term;
                term.matchType = int(toMatchType(readNumber(elements.at(first))));
                term.replace = elements.at(first + 1);
                term.with = elements.at(first + 2);
                terms.append(term);
            }
        }
        m_value = replaceTermsToVariant(terms);
        break;
    }
    case ParameterKind::Real: {
        bool ok = false;
        // Read in the C locale, as realText writes it, so the decimal point does not depend on the
        // user's language.
        const double real = QLocale::c().toDouble(whole.trimmed(), &ok);
        if (ok)
            m_value = real;
        break;
    }
    case ParameterKind::VerifyRules: {
        VerifyRules rules;
        if (readColumns) {
            ElementReader reader(elements);
            const int datasetRuleCount = reader.takeNumber();
            bool reading = true;
            StoredVerifyRule rule;
            // Three things end this loop: a rule that runs past the text, the stored count, or the
            // end of the elements. The last one keeps a huge damaged count from spinning on.
            for (int n = 0; reading && n < datasetRuleCount && !reader.atEnd(); ++n) {
                reading = readVerifyRule(reader, rule);
                // A rule of an unknown kind is not set, but its fields have been taken, so the
                // next rule is still read from the right place.
                if (reading && rule.kind >= 0 && rule.kind < verifyDatasetRuleKindCount) {
                    rules.setDatasetRule(rule.kind, parseDatasetRuleValue(rule.kind, rule.valueText),
                                         rule.severity, rule.enabled);
                }
            }
            // The block header takes three elements. Once a rule has run past the text the
            // position can't be trusted, so the column blocks are not read either.
            while (reading && reader.remaining() >= 3) {
                const ColumnId column = columnIdForNumber(reader.takeNumber());
                const int type = reader.takeNumber();
                const int ruleCount = reader.takeNumber();
                // Rules of a column that the source no longer has can never apply.
                if (!column.isNull())
                    rules.setColumnType(column, type);
                for (int n = 0; reading && n < ruleCount && !reader.atEnd(); ++n) {
                    // Rules of a lost column are read all the same and then ignored, since the
                    // reader has to get past them to reach the next block.
                    reading = readVerifyRule(reader, rule);
                    if (reading && !column.isNull() && rule.kind >= 0
                        && rule.kind < verifyColumnRuleKindCount) {
                        rules.setColumnRule(column, rule.kind,
                                            parseColumnRuleValue(rule.kind, rule.valueText),
                                            rule.severity, rule.enabled);
                    }
                }
            }
        }
        m_value = verifyRulesToVariant(rules);
        break;
    }
    case ParameterKind::Date: {
        const QDate date = textToDate(whole, dateFormat);
        if (date.isValid())
            m_value = date;
        break;
    }
    case ParameterKind::Locale:
        // An empty text clears the value to an invalid variant instead of making a locale from an
        // empty name.
        m_value = whole.isEmpty() ? QVariant() : QVariant(QLocale(whole));
        break;
    default:
        break;
    }
}

void Parameter::resolvePendingText()
{
    // Without a pending text there is nothing to read, and going on would replace list values with
    // empty ones.
    if (!m_pendingValue)
        return;
    if (m_source) {
        // The columns of a source that is not up to date may still change, and the stored numbers
        // would then point to the wrong ones. The text stays pending for a later call.
        if (m_source->state() != int(ItemStatus::UpToDate))
            return;
    } else if (usesSourceColumns() && m_kind != ParameterKind::Script) {
        // Read against no columns, the stored columns would all be lost.
        return;
    }
    // Must come before the clearing, because readValue works on a reference to m_pendingText. The
    // stored version goes along so that old operator numbers are upgraded.
    readValue(m_pendingText, m_pendingVersion);
    clearPendingText();
}
