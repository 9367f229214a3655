/*
 * Tests a dataset against rules for the whole table and for single columns, and keeps counts,
 * positions and messages of the fails. A column check reads its rules once, visits the cells row
 * by row, and then judges the rules that need the whole column, such as duplicates and gaps, from
 * what was gathered on the way. The results of a single column are cleared when the next column
 * check starts, so they have to be read before that, while totals, row flags and fail lists keep
 * growing. Rows and columns are counted from 0 inside and from 1 in messages.
 */
#include "transforms/other/verifychecks.h"

#include "core/codepoints.h"
#include "core/dataset.h"
#include "core/numbertext.h"
#include "core/textutilities.h"
#include "core/unicodecharacters.h"
#include "transform/checkdigits.h"

#include <QFileInfo>
#include <QHash>
#include <QMap>
#include <QRegularExpression>

#include <algorithm>
#include <climits>

namespace {

using Kind = VerifyColumnRuleKind;

const QRegularExpression &emailPattern()
{
    // Not anchored: a text that holds an address somewhere passes.
    static const QRegularExpression pattern(
        QStringLiteral(
            R"re((?:[a-z0-9!#$%&'*+/=?^_`{|}~-]+(?:\.[a-z0-9!#$%&'*+/=?^_`{|}~-]+)*|"(?:[\x01-\x08\x0b\x0c\x0e-\x1f\x21\x23-\x5b\x5d-\x7f]|\\[\x01-\x09\x0b\x0c\x0e-\x7f])*")@(?:(?:[a-z0-9](?:[a-z0-9-]*[a-z0-9])?\.)+[a-z0-9](?:[a-z0-9-]*[a-z0-9])?|\[(?:(?:(2(5[0-5]|[0-4][0-9])|1[0-9][0-9]|[1-9]?[0-9]))\.){3}(?:(2(5[0-5]|[0-4][0-9])|1[0-9][0-9]|[1-9]?[0-9])|[a-z0-9-]*[a-z0-9]:(?:[\x01-\x08\x0b\x0c\x0e-\x1f\x21-\x5a\x53-\x7f]|\\[\x01-\x09\x0b\x0c\x0e-\x7f])+)\]))re"),
        QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

// Anchored at both ends, so the whole cell must be a number of ten digits, apart from an optional
// prefix, parentheses and separators: "(555) 010-1234" reads as 3, 3 and 4 digits, while
// "010-1234" has only seven and fails.
const QRegularExpression &telephonePattern()
{
    static const QRegularExpression pattern(
        QStringLiteral(R"re(^(\+\d{1,2}\s?)?1?\-?\.?\s?\(?\d{3}\)?[\s.-]?\d{3}[\s.-]?\d{4}$)re"),
        QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

// Whether any character (code point, so that a pair of surrogates counts
// as the one character it encodes) passes the test.
template<typename Test> bool anyCharacter(const QString &text, Test test)
{
    // Steps by one unit, or by two for a surrogate pair, so a pair is not tested as two halves. An
    // empty text has nothing to test and gives false, so the rules built on this pass empty cells.
    for (int i = 0, size = text.size(); i < size; i += codePointUnitsAt(text, i)) {
        if (test(codePointAt(text, i)))
            return true;
    }
    return false;
}

// Not empty and nothing but the white space of "^\s+$" (the ASCII kinds).
bool isBlank(const QString &text)
{
    // Empty text is left to NoEmptyValues, so a cell can be reported as blank or as empty but not
    // as both.
    if (text.isEmpty())
        return false;
    for (const QChar c : text) {
        const ushort u = c.unicode();
        if (u != ' ' && (u < 0x09 || u > 0x0d))
            return false;
    }
    return true;
}

QString missingValuesText(const QStringList &listed, qint64 count)
{
    QString text = QStringLiteral("missing value(s)=%1").arg(listed.join(QLatin1Char(',')));
    // The list was cut at the limit while the count was not, so a larger count means that values
    // were left out, and an ellipsis says so.
    if (count > VerifyChecks::listedRows)
        text += QChar(0x2026);
    return text;
}

} // namespace

bool verifyListContains(const QString &text, const QStringList &list, Qt::CaseSensitivity cs)
{
    for (const QString &item : list) {
        if (equalTexts(text, item, cs))
            return true;
    }
    return false;
}

// Rows come in counted from 0 and are shown from 1: rows 0 and 4 with a total of 5 give "1,5", an
// ellipsis and "+3 more".
QString joinRowNumbers(const QList<int> &rows, qint64 total)
{
    QStringList numbers;
    numbers.reserve(rows.size());
    for (const int row : rows)
        numbers.append(QString::number(row + 1));
    QString text = numbers.join(QLatin1Char(','));
    if (total > rows.size())
        text += QStringLiteral("%1+%2 more").arg(QChar(0x2026)).arg(total - rows.size());
    return text;
}

// A rule with its value read once for the whole column.
struct VerifyChecks::PreparedRule
{
    int kind = 0;
    int severity = 0;
    QString text;
    QStringList list;
    QSet<QString> listKeys; // the items, case-folded when matching ignores case
    int intValue = 0;
    double realValue = 0.0;
    QDate dateValue;
    // The first rule of its kind in the column: a kind listed twice must
    // not count each value twice.
    bool firstOfKind = true;
};

namespace {

// The rows holding each value, chained through one array rather than a list
// per value, so that a column of a million distinct values costs no more
// than one hash entry each.
template <typename Key>
class RowTally
{
public:
    // One link per row is enough because a row holds one value of a column. For a value in rows 0,
    // 3 and 7 the ends go (0,0), (0,3), (0,7), and the links lead from 0 to 3 and from 3 to 7. A
    // row must be added at most once: a second add could link it to itself, and duplicatedRows
    // would follow that link without end.
    void add(const Key &key, int row)
    {
        if (std::size_t(row) >= m_next.size())
            m_next.resize(std::size_t(row) + 1, -1);
        auto found = m_ends.find(key);
        if (found == m_ends.end()) {
            m_ends.insert(key, qMakePair(row, row));
            return;
        }
        // The old last row gets its link before the end moves on; the other way round, the new row
        // would be linked to itself.
        m_next[std::size_t(found->second)] = row;
        found->second = row;
    }

    // The rows of each value held by more than one row, values ascending.
    QVector<QVector<int>> duplicatedRows() const
    {
        QList<Key> keys;
        for (auto it = m_ends.cbegin(); it != m_ends.cend(); ++it) {
            if (it->first != it->second)
                keys.append(it.key());
        }
        // A hash has no fixed order, so sorting is what gives the reported rows a stable order.
        std::sort(keys.begin(), keys.end());
        QVector<QVector<int>> groups;
        groups.reserve(keys.size());
        for (const Key &key : qAsConst(keys)) {
            QVector<int> rows;
            for (int row = m_ends.value(key).first; row >= 0; row = m_next[std::size_t(row)])
                rows.append(row);
            groups.append(rows);
        }
        return groups;
    }

private:
    QHash<Key, QPair<int, int>> m_ends; // first and last row of each value
    std::vector<int> m_next; // the next row of the same value, -1 after the last
};

} // namespace

// The working values of one column.
struct VerifyChecks::ColumnState
{
    // Shared by the date rules of the column: the text of the ValidDateInFormat rule or, for a
    // column of date type without one, a format guessed from the data.
    QString dateFormat;
    QStringList required;
    QRegularExpression pattern;
    RowTally<QString> texts;
    RowTally<int> integers;
    RowTally<qint64> dates; // by Julian day
    // A set rather than a tally, as a gap search needs to know which values occur but not where or
    // how often.
    QSet<int> integerSet;
    QSet<qint64> dateSet;
    bool nonEmpty = false;
};

VerifyChecks::VerifyChecks(const Dataset &dataset, bool caseSensitive,
                           const QStringList &dateFormats)
    : m_dataset(dataset),
      m_dateFormats(dateFormats),
      m_cs(caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive),
      m_rowFlags(std::size_t(dataset.rowCount()), 0)
{ }

// Other values count as Information, because the result serves as an array index and as a shift: 2
// stays 2, while 5 becomes Information.
int VerifyChecks::normalizedSeverity(int severity)
{
    return severity >= 0 && severity <= 2 ? severity : int(VerifyRuleSeverity::Information);
}

// Belongs to the column checked last. An unknown kind gives 0, as the array has room for known
// kinds only.
qint64 VerifyChecks::kindFailsInColumn(int kind) const
{
    return kind >= 0 && kind < verifyColumnRuleKindCount ? m_kindFailsInColumn.at(std::size_t(kind))
                                                         : 0;
}

QList<int> VerifyChecks::firstRows(int kind) const
{
    return kind >= 0 && kind < verifyColumnRuleKindCount ? m_firstRows.at(std::size_t(kind))
                                                         : QList<int>();
}

QString VerifyChecks::columnMessage(int kind) const
{
    return kind >= 0 && kind < verifyColumnRuleKindCount ? m_columnMessages.at(std::size_t(kind))
                                                         : QString();
}

qint64 VerifyChecks::datasetKindFails(int kind) const
{
    return kind >= 0 && kind < verifyDatasetRuleKindCount ? m_datasetKindFails.at(std::size_t(kind))
                                                          : 0;
}

qint64 VerifyChecks::columnKindFails(int kind) const
{
    return kind >= 0 && kind < verifyColumnRuleKindCount ? m_columnKindFails.at(std::size_t(kind))
                                                         : 0;
}

// Shifts the Information flag by the severity, so the flags of the three severities must stay next
// to each other in ascending order. A row gathers the flags of all its fails but is counted once,
// which is why AnyFail is tested before it is set.
void VerifyChecks::markRow(int row, int severity)
{
    quint8 &flags = m_rowFlags[std::size_t(row)];
    if (!(flags & AnyFail))
        ++m_rowsWithFails;
    flags |= quint8(AnyFail | (InformationFail << severity));
}

// Known kinds leave the switch by break to reach the shared counting at the end, which adds 0 when
// nothing failed. What one fail stands for depends on the kind: a column with a repeated name, an
// empty row, or a table size out of bounds.
VerifyChecks::DatasetRuleResult VerifyChecks::checkDatasetRule(const VerifyRule &rule)
{
    DatasetRuleResult result;
    const int severity = normalizedSeverity(rule.severity);
    switch (VerifyDatasetRuleKind(rule.kind)) {
    case VerifyDatasetRuleKind::NoDuplicateColumnNames: {
        if (!m_dataset.hasHeader())
            break;
        const QStringList names = m_dataset.columnNames();
        QStringList keys;
        QMap<QString, int> counts;
        for (const QString &name : names) {
            keys.append(caseKey(name, m_cs == Qt::CaseSensitive));
            ++counts[keys.last()];
        }
        QStringList items;
        for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
            if (it.value() > 1)
                items.append(QStringLiteral("'%1'x%2").arg(it.key(), QString::number(it.value())));
        }
        if (items.isEmpty())
            break;
        result.message = items.join(QLatin1Char(','));
        // The keys are in column order, so the position is the column. Every holder of a repeated
        // name fails: a name used by three columns gives x3 in the message and three fails.
        for (int column = 0; column < keys.size(); ++column) {
            if (counts.value(keys.at(column)) > 1) {
                ++result.fails;
                m_datasetColumnFails.append(qMakePair(column, rule.kind));
            }
        }
        break;
    }
    case VerifyDatasetRuleKind::MinimumColumns:
    case VerifyDatasetRuleKind::MaximumColumns: {
        const int count = m_dataset.columnCount();
        const bool minimum = rule.kind == int(VerifyDatasetRuleKind::MinimumColumns);
        if (minimum ? count < rule.intValue() : count > rule.intValue()) {
            result.fails = 1;
            result.message = QStringLiteral("%1 column(s)").arg(count);
        }
        break;
    }
    case VerifyDatasetRuleKind::MinimumRows:
    case VerifyDatasetRuleKind::MaximumRows: {
        const int count = m_dataset.rowCount();
        const bool minimum = rule.kind == int(VerifyDatasetRuleKind::MinimumRows);
        // The size of the table fails here rather than a row, so no row is marked: 10 rows under a
        // minimum of 11 give one fail and "10 row(s)", while 11 rows pass.
        if (minimum ? count < rule.intValue() : count > rule.intValue()) {
            result.fails = 1;
            result.message = QStringLiteral("%1 row(s)").arg(count);
        }
        break;
    }
    case VerifyDatasetRuleKind::NoEmptyRows: {
        QList<int> listed;
        for (int row = 0, rows = m_dataset.rowCount(); row < rows; ++row) {
            if (!m_dataset.isRowEmpty(DataIndex(row)))
                continue;
            ++result.fails;
            markRow(row, severity);
            m_datasetRowFails.append(qMakePair(row, rule.kind));
            if (listed.size() < listedRows)
                listed.append(row);
        }
        if (result.fails > 0)
            result.message
                = QStringLiteral("input row(s)=%1").arg(joinRowNumbers(listed, result.fails));
        break;
    }
    default:
        // Returns before the counting below, since an unknown kind would index outside the array.
        return result;
    }
    m_severityCounts[std::size_t(severity)] += result.fails;
    m_datasetKindFails[std::size_t(rule.kind)] += result.fails;
    return result;
}

// Called once for each rule that a cell fails, so one cell can appear several times in the fail
// list and the counts, yet markRow counts its row once.
void VerifyChecks::recordCellFail(const PreparedRule &rule, int row, int column)
{
    const std::size_t kind = std::size_t(rule.kind);
    ++m_kindFailsInColumn[kind];
    ++m_columnKindFails[kind];
    if (m_firstRows[kind].size() < listedRows)
        m_firstRows[kind].append(row);
    markRow(row, rule.severity);
    m_columnsWithFails.insert(column);
    ++m_columnSeverityCounts[std::size_t(rule.severity)];
    ++m_severityCounts[std::size_t(rule.severity)];
    m_cellFails.push_back({row, column, rule.kind});
}

// Books fails that belong to the column as a whole. It marks no row, as a gap or a missing value
// has none; recordDuplicates marks its rows itself. A count of 0 returns early, so a passed rule
// leaves no entry.
void VerifyChecks::recordColumnResult(const PreparedRule &rule, qint64 fails, int column)
{
    if (fails <= 0)
        return;
    m_kindFailsInColumn[std::size_t(rule.kind)] += fails;
    m_columnKindFails[std::size_t(rule.kind)] += fails;
    m_columnsWithFails.insert(column);
    m_columnSeverityCounts[std::size_t(rule.severity)] += fails;
    m_severityCounts[std::size_t(rule.severity)] += fails;
    m_columnFails.append(qMakePair(column, rule.kind));
}

// Every cell of a duplicated value is a failing cell; the rule counts the
// duplicated values.
void VerifyChecks::recordDuplicates(const PreparedRule &rule,
                                    const QVector<QVector<int>> &duplicatedRows, int column)
{
    // For the texts a, b, a, b, c the groups are rows 0 and 2 and rows 1 and 3: four cells are
    // listed and their rows marked, while the counters go up by 2, for the values a and b.
    QList<int> &listed = m_firstRows[std::size_t(rule.kind)];
    for (const QVector<int> &rows : duplicatedRows) {
        for (const int row : rows) {
            if (listed.size() < listedRows)
                listed.append(row);
            markRow(row, rule.severity);
            m_cellFails.push_back({row, column, rule.kind});
        }
    }
    recordColumnResult(rule, duplicatedRows.size(), column);
}

// Prepares the rules, visits the cells, then judges the whole column. The column type only decides
// whether a missing date format is guessed; the rules apply to any type. Call it once per column,
// because the totals would count a second run again.
void VerifyChecks::checkColumn(int column, int columnType, const QList<VerifyRule> &rules,
                               QStringList &warnings)
{
    m_columnSeverityCounts.fill(0);
    m_kindFailsInColumn.fill(0);
    for (QList<int> &rows : m_firstRows)
        rows.clear();
    for (QString &message : m_columnMessages)
        message.clear();

    ColumnState state;
    QVector<PreparedRule> prepared;
    QSet<int> kindsSeen;
    for (const VerifyRule &rule : rules) {
        // Unknown kinds are dropped here, which keeps every later use of the kind as an array
        // index in range.
        if (rule.kind < 0 || rule.kind >= verifyColumnRuleKindCount)
            continue;
        PreparedRule p;
        p.kind = rule.kind;
        p.firstOfKind = !kindsSeen.contains(rule.kind);
        kindsSeen.insert(rule.kind);
        p.severity = normalizedSeverity(rule.severity);
        p.text = rule.textValue();
        // Hashed below, so that a cell needs one lookup however long the list is. The items are
        // folded in the same way as the cells in the listed test, without which matches would be
        // missed.
        p.list = rule.listValue();
        for (const QString &item : qAsConst(p.list))
            p.listKeys.insert(caseKey(item, m_cs == Qt::CaseSensitive));
        p.intValue = rule.intValue();
        p.realValue = rule.realValue();
        p.dateValue = rule.dateValue();
        switch (Kind(rule.kind)) {
        case Kind::ValidDateInFormat:
            state.dateFormat = p.text;
            break;
        case Kind::RequireListedValues:
            state.required = p.list;
            break;
        case Kind::MatchesRegex:
            state.pattern = QRegularExpression(
                p.text, m_cs == Qt::CaseSensitive ? QRegularExpression::NoPatternOption
                                                  : QRegularExpression::CaseInsensitiveOption);
            break;
        default:
            break;
        }
        prepared.append(p);
    }

    // A column of date type whose format is missing or only spaces gets one guessed from its data,
    // and the warnings tell which format the date rules then use.
    if (columnType == int(VerifyColumnType::Date) && state.dateFormat.trimmed().isEmpty()) {
        warnings.append(QStringLiteral("No date format set for '%1'")
                            .arg(verifyColumnRuleName(int(Kind::ValidDateInFormat), true)));
        const ColumnDateGuess dates = m_dataset.guessColumnDateFormat(DataIndex(column), m_dateFormats);
        if (dates.isDateColumn) {
            state.dateFormat = dates.format;
            warnings.append(QStringLiteral("Inferred date format for column %1 as '%2'")
                                .arg(QString::number(column + 1), state.dateFormat));
        } else {
            state.dateFormat.clear();
            warnings.append(
                QStringLiteral("Unable to infer date format for column %1").arg(column + 1));
        }
    }
    // Without a format no cell reads as a date: ValidDateInFormat then fails every cell, while the
    // other date rules find nothing to check.
    const bool hasDateFormat = !state.dateFormat.trimmed().isEmpty();

    const DataIndex at(column);
    for (int row = 0, rows = m_dataset.rowCount(); row < rows; ++row) {
        const QString &x = m_dataset.cell(DataIndex(row), at);
        // Each reading is made at most once per cell, whatever the rules.
        int numberState = 0, integerState = 0, dateState = 0; // 0 not read, 1 valid, 2 invalid
        double number = 0.0;
        int integer = 0;
        QDate date;
        // Reads on first use and remembers the outcome, so a minimum and a maximum on one column
        // parse the cell once, and a column with only text rules does not parse it at all. The
        // number has a meaning only after this has returned true.
        auto isNumber = [&] {
            if (numberState == 0) {
                bool ok = false;
                number = textToDouble(x, false, false, &ok);
                numberState = ok ? 1 : 2;
            }
            return numberState == 1;
        };
        auto isInteger = [&] {
            if (integerState == 0) {
                bool ok = false;
                integer = textToInt(x, false, false, &ok);
                integerState = ok ? 1 : 2;
            }
            return integerState == 1;
        };
        auto isDate = [&] {
            if (dateState == 0) {
                date = hasDateFormat ? textToDate(x, state.dateFormat) : QDate();
                dateState = date.isValid() ? 1 : 2;
            }
            return dateState == 1;
        };
        auto listed = [&](const PreparedRule &rule) {
            return rule.listKeys.contains(caseKey(x, m_cs == Qt::CaseSensitive));
        };

        for (const PreparedRule &rule : qAsConst(prepared)) {
            bool fails = false;
            switch (Kind(rule.kind)) {
            case Kind::NumericExceptListed:
                // The list names the texts allowed besides numbers: with "n/a" listed, "n/a"
                // passes and "none" fails.
                fails = !isNumber() && !listed(rule);
                break;
            case Kind::IntegerExceptListed:
                fails = !isInteger() && !listed(rule);
                break;
            case Kind::ValidDateInFormat:
                fails = !isDate();
                break;
            case Kind::NoDuplicateTexts:
                // Empty cells count as a value too, so two of them are duplicates.
                if (rule.firstOfKind)
                    state.texts.add(caseKey(x, m_cs == Qt::CaseSensitive), row);
                break;
            case Kind::NoIntegerGaps:
                if (isInteger())
                    state.integerSet.insert(integer);
                break;
            case Kind::NoDateGaps:
                if (isDate())
                    state.dateSet.insert(date.toJulianDay());
                break;
            case Kind::NoEmptyValues:
                fails = x.isEmpty();
                break;
            case Kind::AtLeastOneNonEmpty:
                state.nonEmpty = state.nonEmpty || !x.isEmpty();
                break;
            case Kind::MinimumReal:
                // A cell that isn't a number passes the bounds; NumericExceptListed is the rule
                // that reports it. The bound itself passes as well: with a minimum of 5, 4.9 fails
                // and 5 does not.
                fails = isNumber() && number < rule.realValue;
                break;
            case Kind::MaximumReal:
                fails = isNumber() && number > rule.realValue;
                break;
            case Kind::MinimumInteger:
                fails = isInteger() && integer < rule.intValue;
                break;
            case Kind::MaximumInteger:
                fails = isInteger() && integer > rule.intValue;
                break;
            case Kind::MinimumDate:
                // A rule whose date is invalid sets no bound, and cells that can't be read as
                // dates are left to ValidDateInFormat.
                fails = isDate() && rule.dateValue.isValid() && date < rule.dateValue;
                break;
            case Kind::MaximumDate:
                fails = isDate() && rule.dateValue.isValid() && date > rule.dateValue;
                break;
            case Kind::MinimumCharacters:
                // Counts code points, so an emoji stored as a surrogate pair is one character
                // although it takes two units of the QString.
                fails = codePointCount(x) < rule.intValue;
                break;
            case Kind::MaximumCharacters:
                fails = codePointCount(x) > rule.intValue;
                break;
            case Kind::OnlyListedValues:
                fails = !listed(rule);
                break;
            case Kind::NoListedValues:
                fails = listed(rule);
                break;
            case Kind::RequireListedValues:
                if (!state.required.isEmpty())
                    state.required.removeAll(x);
                break;
            case Kind::MatchesRegex:
                // An empty expression switches the rule off. A match anywhere in the cell is
                // enough unless the expression is anchored: "[0-9]" accepts "a1b".
                fails = !rule.text.isEmpty() && !state.pattern.match(x).hasMatch();
                break;
            case Kind::StartsWith:
                fails = !rule.text.isEmpty() && !startsWithText(x, rule.text, m_cs);
                break;
            case Kind::EndsWith:
                fails = !rule.text.isEmpty() && !endsWithText(x, rule.text, m_cs);
                break;
            case Kind::Contains:
                fails = !rule.text.isEmpty() && !containsText(x, rule.text, m_cs);
                break;
            case Kind::IsLowerCase:
                // Compares the cell with its own converted form, so digits, signs and empty cells,
                // which the conversion leaves alone, pass.
                fails = x != lowerCaseText(x);
                break;
            case Kind::IsUpperCase:
                fails = x != upperCaseText(x);
                break;
            case Kind::IsTitleCase:
                fails = toTitleCase(x, false) != x;
                break;
            case Kind::IsSentenceCase:
                fails = toSentenceCase(x, false) != x;
                break;
            case Kind::IsLocalFolder:
                // Asks the file system for each cell that isn't blank, so the outcome depends on
                // the machine, and a relative path is taken from the current directory of the
                // process.
                fails = x.trimmed().isEmpty() || !QFileInfo(x).isDir();
                break;
            case Kind::IsLocalFile: {
                const QFileInfo info(x);
                fails = x.trimmed().isEmpty() || info.isDir() || !info.exists();
                break;
            }
            case Kind::IsValidEmail:
                fails = !emailPattern().match(x).hasMatch();
                break;
            case Kind::IsValidTelephone:
                fails = !telephonePattern().match(x).hasMatch();
                break;
            case Kind::IsValidEan13:
                // The validity helpers return 0 for a valid code, here and for the other codes
                // below.
                fails = ean13Validity(x) != 0;
                break;
            case Kind::IsValidUpcA:
                fails = upcaValidity(x) != 0;
                break;
            case Kind::NoPunctuation:
                fails = anyCharacter(x, isPunctuationCharacter);
                break;
            case Kind::NoDigits:
                fails = anyCharacter(x, isDigitCharacter);
                break;
            case Kind::NoCurrency:
                fails = anyCharacter(x, isCurrencyCharacter);
                break;
            case Kind::NoWhitespace:
                fails = anyCharacter(x, isSpaceCharacter);
                break;
            case Kind::NoLeadingTrailingWhitespace:
                fails = x.trimmed() != x;
                break;
            case Kind::NoTabs:
                fails = x.contains(QLatin1Char('\t'));
                break;
            case Kind::NoCarriageReturns:
                fails = x.contains(QLatin1Char('\r'));
                break;
            case Kind::NoLineFeeds:
                fails = x.contains(QLatin1Char('\n'));
                break;
            case Kind::NoDoubleSpaces:
                fails = x.contains(QLatin1String("  "));
                break;
            case Kind::NoBlankValues:
                fails = isBlank(x);
                break;
            case Kind::NoSymbols:
                fails = anyCharacter(x, isSymbolCharacter);
                break;
            case Kind::NoNonAscii:
                fails
                    = std::any_of(x.cbegin(), x.cend(), [](QChar c) { return c.unicode() > 0xff; });
                break;
            case Kind::NoNonPrintable:
                fails = anyCharacter(x, [](uint c) { return !isPrintableCharacter(c); });
                break;
            case Kind::NoDuplicateIntegers:
                // Compares the integers read rather than the texts, and cells that are no integers
                // stay out of the tally. The firstOfKind test keeps a row from entering it twice.
                if (rule.firstOfKind && isInteger())
                    state.integers.add(integer, row);
                break;
            case Kind::NoDuplicateDates:
                if (rule.firstOfKind && isDate())
                    state.dates.add(date.toJulianDay(), row);
                break;
            case Kind::IsValidIsbn:
                fails = isbnValidity(x) != 0;
                break;
            case Kind::IsValidIban:
                fails = ibanValidity(x, m_cs == Qt::CaseSensitive) != 0;
                break;
            case Kind::IsValidGtin:
                fails = gtinValidity(x) != 0;
                break;
            case Kind::IsValidAsin:
                fails = asinValidity(x, m_cs == Qt::CaseSensitive) != 0;
                break;
            case Kind::AllEmptyValues:
                fails = !x.isEmpty();
                break;
            default:
                break;
            }
            if (fails)
                recordCellFail(rule, row, column);
        }
    }

    // Only now have all rows been gathered, so duplicates, gaps and missing values can be judged;
    // rules settled cell by cell pass through without effect.
    for (const PreparedRule &rule : qAsConst(prepared))
        checkWholeColumn(rule, column, state);
}

namespace {

// The values missing between the smallest and the largest of a set, counted
// from the sorted values rather than by stepping through the whole range.
template<typename Value> qint64 countGaps(const QSet<Value> &present, QList<qint64> *firstMissing)
{
    // Widened to 64 bits, so that the distance between the smallest and the largest int does not
    // overflow.
    QList<qint64> values;
    values.reserve(present.size());
    for (const Value value : present)
        values.append(qint64(value));
    std::sort(values.begin(), values.end());
    qint64 missing = 0;
    // Each neighbouring pair adds its distance less one: 3, 4 and 8 give 0 and then 3, for 5, 6
    // and 7. Fewer than two values have no gap.
    for (int i = 1; i < values.size(); ++i) {
        // Stops at the limit, so a gap of millions costs no more than a short list; the full count
        // comes from the subtraction below.
        for (qint64 v = values.at(i - 1) + 1;
             v < values.at(i) && firstMissing->size() < VerifyChecks::listedRows; ++v)
            firstMissing->append(v);
        missing += values.at(i) - values.at(i - 1) - 1;
    }
    return missing;
}

} // namespace

// Turns the gathered values into column fails, so it has to run after the last row. The kind must
// be in range, as it indexes the message array before the switch.
void VerifyChecks::checkWholeColumn(const PreparedRule &rule, int column, ColumnState &state)
{
    QString &message = m_columnMessages[std::size_t(rule.kind)];
    switch (Kind(rule.kind)) {
    case Kind::MatchColumnName:
        if (!equalTexts(rule.text, m_dataset.columnName(DataIndex(column)), m_cs))
            recordColumnResult(rule, 1, column);
        break;
    case Kind::NoDuplicateTexts:
        recordDuplicates(rule, state.texts.duplicatedRows(), column);
        break;
    case Kind::NoDuplicateIntegers:
        recordDuplicates(rule, state.integers.duplicatedRows(), column);
        break;
    case Kind::NoDuplicateDates:
        recordDuplicates(rule, state.dates.duplicatedRows(), column);
        break;
    case Kind::NoIntegerGaps: {
        QList<qint64> listed;
        const qint64 missing = countGaps(state.integerSet, &listed);
        if (missing > 0) {
            QStringList texts;
            for (const qint64 value : qAsConst(listed))
                texts.append(QString::number(value));
            message = missingValuesText(texts, missing);
            recordColumnResult(rule, missing, column);
        }
        break;
    }
    case Kind::NoDateGaps: {
        QList<qint64> listed;
        const qint64 missing = countGaps(state.dateSet, &listed);
        if (missing > 0) {
            QStringList texts;
            // Goes back from the Julian day to text in the column's own format. There is one here,
            // as a date enters the set only after being read with it.
            for (const qint64 day : qAsConst(listed))
                texts.append(formatDateWith(QDate::fromJulianDay(day), state.dateFormat));
            message = missingValuesText(texts, missing);
            recordColumnResult(rule, missing, column);
        }
        break;
    }
    case Kind::AtLeastOneNonEmpty:
        // Also fails for a dataset without rows, where no cell could set the flag.
        if (!state.nonEmpty)
            recordColumnResult(rule, 1, column);
        break;
    case Kind::RequireListedValues:
        // Counts as one fail however many values are left, unlike the gap rules, which count each
        // missing value.
        if (!state.required.isEmpty()) {
            message = QStringLiteral("required value(s) not found=%1")
                          .arg(state.required.join(QLatin1Char(',')));
            recordColumnResult(rule, 1, column);
        }
        break;
    default:
        break;
    }
}
