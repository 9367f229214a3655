/*
 * Decides whether cells meet a condition made of an operator code, a value and a column, where a
 * null column stands for any column. The matching methods of Condition and the two free functions
 * lead to evaluate(), which exists in two forms, with and without cached readings of the compared
 * pair. ConditionCellTest adds a shortcut that compares raw UTF-8 bytes for simple operators; it
 * has to agree with evaluate() and answers -1 where bytes cannot decide. The numeric order of the
 * operators matters, both to the negated ones and to conditionOperators().
 */
#include "transform/condition.h"

#include "core/cellcomparison.h"
#include "core/columnvariables.h"
#include "core/dataset.h"
#include "core/decimaltext.h"
#include "core/enums.h"
#include "core/numbertext.h"
#include "core/unicodecharacters.h"
#include "transform/editdistance.h"

#include <cstring>
#include <string_view>

namespace {

// Needs only operator<; two values of which neither is less count as equal.
template <typename T>
int threeWay(const T &a, const T &b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

// Dates when both sides read as dates, else numbers when both read as
// numbers, else text; decided for each pair on its own.
template <bool cached>
int typedOrder(const QString &cell, const QString &value, const DateReading &cellDates,
               const DateReading &valueDates, Qt::CaseSensitivity cs)
{
    ComparablePair pair;
    if (cached)
        toComparablePair(cell, value, cellDates, valueDates, true, pair);
    else
        toComparablePairUncached(cell, value, cellDates, valueDates, pair);
    if (pair.bothDates)
        return threeWay(pair.dateA, pair.dateB);
    if (pair.bothNumbers) {
        // An order other than 0 stands as it is. A 0 stands only when neither number may have lost
        // digits on its way to a double.
        const int order = threeWay(pair.numberA, pair.numberB);
        // One double can stand for two long numbers, or two near zero.
        if (order != 0
            || (!doubleMayMergeNumbers(cell, pair.numberA) && !doubleMayMergeNumbers(value, pair.numberB)))
            return order;
        // 9007199254740992 and 9007199254740993 become the same double, so only their texts can
        // tell them apart.
        return compareDecimalTexts(QLocale(), cell, value);
    }
    // Case counts only here; dates and numbers are compared without it.
    return compareTexts(cell, value, cs);
}

// An empty value starts and ends every cell, the null cell included.
bool startsWith(const QString &cell, const QString &value, Qt::CaseSensitivity cs)
{
    return value.isEmpty() || startsWithText(cell, value, cs);
}

bool endsWith(const QString &cell, const QString &value, Qt::CaseSensitivity cs)
{
    return value.isEmpty() || endsWithText(cell, value, cs);
}

// A match anywhere in the cell; an invalid pattern matches nothing.
bool regexMatches(const QString &cell, const QString &pattern, bool caseSensitive,
                  RegexCache *regexes)
{
    // Without a cache from the caller, a local one lasts for this call. It must outlive the
    // reference to the expression taken from it.
    RegexCache once;
    RegexCache &cache = regexes ? *regexes : once;
    const QRegularExpression &expression = cache.expression(pattern, caseSensitive);
    return expression.isValid() && expression.match(cell).hasMatch();
}

// Both sides are brought to the same case form first. The threshold is inclusive, and it is also
// passed to the similarity calculation, as the result matters only in whether it reaches that
// percentage.
bool fuzzyMatches(const QString &cell, const QString &value, int thresholdPercent,
                  bool caseSensitive)
{
    return similarityPercent(caseKey(cell, caseSensitive), caseKey(value, caseSensitive), thresholdPercent)
        >= thresholdPercent;
}

// The template argument makes a difference only to the operators that go through typedOrder:
// equality, its negation and the four order comparisons. An unknown operator code holds for no
// cell.
template <bool cached>
bool evaluate(int op, const QString &cell, const QString &value, const DateReading &cellDates,
              const DateReading &valueDates, bool caseSensitive, RegexCache *regexes)
{
    const Qt::CaseSensitivity cs = caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
    switch (op) {
    case int(ComparisonOperator::Contains):
        return containsText(cell, value, cs);
    // Equality is typed: two texts that read as the same date are equal however they are written.
    case int(ComparisonOperator::EqualTo):
        return typedOrder<cached>(cell, value, cellDates, valueDates, cs) == 0;
    case int(ComparisonOperator::StartsWith):
        return startsWith(cell, value, cs);
    case int(ComparisonOperator::EndsWith):
        return endsWith(cell, value, cs);
    case int(ComparisonOperator::GreaterThan):
        return typedOrder<cached>(cell, value, cellDates, valueDates, cs) > 0;
    case int(ComparisonOperator::LessThan):
        return typedOrder<cached>(cell, value, cellDates, valueDates, cs) < 0;
    case int(ComparisonOperator::GreaterThanOrEqual):
        return typedOrder<cached>(cell, value, cellDates, valueDates, cs) >= 0;
    case int(ComparisonOperator::LessThanOrEqual):
        return typedOrder<cached>(cell, value, cellDates, valueDates, cs) <= 0;
    case int(ComparisonOperator::MatchesRegex):
        return regexMatches(cell, value, caseSensitive, regexes);
    // The subtraction maps 9 to 0, 10 to 1, 11 to 2 and 12 to 3, so both groups must keep the same
    // order in the enum.
    case int(ComparisonOperator::DoesNotContain):
    case int(ComparisonOperator::NotEqualTo):
    case int(ComparisonOperator::DoesNotStartWith):
    case int(ComparisonOperator::DoesNotEndWith):
        // 9 to 12 negate 0 to 3.
        return !evaluate<cached>(op - int(ComparisonOperator::DoesNotContain), cell, value,
                                 cellDates, valueDates, caseSensitive, regexes);
    // An invalid pattern matches nothing, so this operator then holds for every cell.
    case int(ComparisonOperator::DoesNotMatchRegex):
        return !regexMatches(cell, value, caseSensitive, regexes);
    case int(ComparisonOperator::FuzzyMatch90):
    case int(ComparisonOperator::FuzzyMatch80):
    case int(ComparisonOperator::FuzzyMatch70):
    case int(ComparisonOperator::FuzzyMatch60):
    case int(ComparisonOperator::FuzzyMatch50):
        return fuzzyMatches(cell, value, fuzzyThresholdPercent(op), caseSensitive);
    case int(ComparisonOperator::IsEmpty):
        return cell.isEmpty();
    case int(ComparisonOperator::IsNotEmpty):
        return !cell.isEmpty();
    default:
        return false;
    }
}

// The static empty reading lets the function return a reference in every case. A reference to a
// found entry is good only while dateFormats stays unchanged.
const DateReading &dateReadingOf(const ColumnDateFormats &dateFormats, int column)
{
    static const DateReading none;
    if (dateFormats.isEmpty())
        return none;
    const auto found = dateFormats.constFind(column);
    return found != dateFormats.constEnd() ? found.value() : none;
}

} // namespace

Condition::Condition(ColumnId column, int op, const QString &value)
    : column(column), op(op), value(value)
{
}

bool Condition::matches(const Dataset &dataset, const ColumnVariables &variables, DataIndex row,
                        const QString &cell, const DateReading &dateReading, bool caseSensitive) const
{
    // The value is read with the date formats of the cell's column, so the same reading is passed
    // for both sides.
    return evaluate<false>(op, cell, expandVariables(dataset, variables, row, value), dateReading,
                           dateReading, caseSensitive, &m_regexes);
}

bool Condition::matchesCached(const Dataset &dataset, const ColumnVariables &variables,
                              DataIndex row, const QString &cell, const DateReading &dateReading,
                              bool caseSensitive) const
{
    return evaluate<true>(op, cell, expandVariables(dataset, variables, row, value), dateReading,
                          dateReading, caseSensitive, &m_regexes);
}

// Takes the value as it stands, without expanding variables, and so needs no dataset or row.
bool Condition::matchesCellCached(const QString &cell, const DateReading &dateReading,
                                  bool caseSensitive) const
{
    return evaluate<true>(op, cell, value, dateReading, dateReading, caseSensitive, &m_regexes);
}

bool Condition::matchesRow(const Dataset &dataset, const ColumnVariables &variables,
                           DataIndex row, const ColumnDateFormats &dateFormats,
                           bool caseSensitive) const
{
    return matchesRowWith<false>(dataset, variables, row, dateFormats, caseSensitive);
}

bool Condition::matchesRowCached(const Dataset &dataset, const ColumnVariables &variables,
                                 DataIndex row, const ColumnDateFormats &dateFormats,
                                 bool caseSensitive) const
{
    return matchesRowWith<true>(dataset, variables, row, dateFormats, caseSensitive);
}

template <bool cached>
bool Condition::matchesRowWith(const Dataset &dataset, const ColumnVariables &variables,
                               DataIndex row, const ColumnDateFormats &dateFormats,
                               bool caseSensitive) const
{
    // A row outside the dataset meets no condition, not even a negated one.
    if (!row.isValid() || row.value() >= dataset.rowCount())
        return false;
    const int cellCount = dataset.cellCount(row);
    // Expanded once for the row, however many columns are tried.
    const QString expanded = expandVariables(dataset, variables, row, value);
    const auto holdsIn = [&](int column) {
        const DateReading &reading = dateReadingOf(dateFormats, column);
        return evaluate<cached>(op, dataset.cell(row, column), expanded, reading, reading,
                                caseSensitive, &m_regexes);
    };
    // Without a column, one cell that meets the condition is enough. This goes for negated
    // operators too: a row with the cells "a" and "b" meets DoesNotContain "a" through its second
    // cell.
    if (column.isNull()) {
        // A row may have fewer or more cells than the dataset has columns; only cells that exist
        // and belong to a column are tried.
        const int count = qMin(cellCount, dataset.columnCount());
        for (int c = 0; c < count; ++c) {
            if (holdsIn(c))
                return true;
        }
        return false;
    }
    const DataIndex index = dataset.columnIndex(column);
    // A column that is gone, or a row too short to reach it, gives false, even for IsEmpty.
    return index.isValid() && index.value() < cellCount && holdsIn(index.value());
}

// Adds the columns whose cells the condition tests: all of them for a null column, none when the
// column is no longer there. Columns that the value refers to through variables are not added.
void Condition::addColumnIndexes(const Dataset &dataset, QSet<int> &indexes) const
{
    if (column.isNull()) {
        for (int c = 0; c < dataset.columnCount(); ++c)
            indexes.insert(c);
        return;
    }
    const DataIndex index = dataset.columnIndex(column);
    if (index.isValid())
        indexes.insert(index.value());
}

QVariantList Condition::toVariantList() const
{
    // The same order as the parameters of fromVariants.
    return QVariantList{column.toVariant(), op, value};
}

Condition Condition::fromVariants(const QVariant &column, const QVariant &op,
                                  const QVariant &value)
{
    // An operator that does not read as an integer becomes 0, which is Contains.
    return Condition(ColumnId::fromVariant(column), op.toInt(), value.toString());
}

namespace {

bool isAscii(const char *bytes, int size)
{
    for (int i = 0; i < size; ++i) {
        // Plain char may be signed, and bytes from 0x80 up would then be negative; the cast makes
        // the comparison work either way.
        if (uchar(bytes[i]) >= 0x80)
            return false;
    }
    return true;
}

char lowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c + ('a' - 'A')) : c;
}

// Whether the text at `bytes` starts with the (lowered) needle, ASCII letters
// told apart by case or not.
bool sameBytesAt(const char *bytes, const QByteArray &needle, bool caseSensitive)
{
    // Nothing here checks the length: the caller makes sure that at least needle.size() bytes
    // follow.
    if (caseSensitive)
        return memcmp(bytes, needle.constData(), std::size_t(needle.size())) == 0;
    // Only the cell's bytes are lowered, as the constructor has already lowered the needle.
    for (int i = 0, size = needle.size(); i < size; ++i) {
        if (lowerAscii(bytes[i]) != needle.at(i))
            return false;
    }
    return true;
}

// A value that the equality operators read as a date or a number of its own
// makes the answer depend on how the cell reads: only a plain text is
// compared as text with every cell.
bool readsAsText(const QString &value, const DateReading &dateReading)
{
    bool number = false;
    textToDouble(value, false, true, &number);
    return !number && (dateReading.isEmpty() || !dateReading.read(value).isValid());
}

} // namespace

// Chooses the byte comparison once, so that it can be used for many cells. The condition is kept
// by pointer and has to outlive this object, while its value is copied as UTF-8: a later change of
// the condition would reach matches() but not matchesUtf8().
ConditionCellTest::ConditionCellTest(const Condition &condition, const DateReading &dateReading,
                                     bool caseSensitive)
    : m_condition(&condition), m_dateReading(dateReading), m_caseSensitive(caseSensitive),
      m_value(condition.value.toUtf8())
{
    // A lone surrogate has no UTF-8 form; case folding beyond ASCII is the
    // string comparison's work.
    if (QString::fromUtf8(m_value) != condition.value
        || (!caseSensitive && !isAscii(m_value.constData(), m_value.size())))
        return;
    if (!caseSensitive)
        m_value = m_value.toLower();
    // Each negated operator sets the flag and falls through to its positive partner, so holds()
    // needs to know only the positive tests.
    switch (ComparisonOperator(condition.op)) {
    case ComparisonOperator::NotEqualTo:
        m_negated = true;
        Q_FALLTHROUGH();
    case ComparisonOperator::EqualTo:
        // A value such as 10 can equal a cell written with other bytes, so equality of bytes would
        // not be enough for it.
        if (readsAsText(condition.value, dateReading))
            m_test = ByteTest::Equal;
        break;
    case ComparisonOperator::DoesNotContain:
        m_negated = true;
        Q_FALLTHROUGH();
    case ComparisonOperator::Contains:
        m_test = ByteTest::Contains;
        break;
    case ComparisonOperator::DoesNotStartWith:
        m_negated = true;
        Q_FALLTHROUGH();
    case ComparisonOperator::StartsWith:
        m_test = ByteTest::StartsWith;
        break;
    case ComparisonOperator::DoesNotEndWith:
        m_negated = true;
        Q_FALLTHROUGH();
    case ComparisonOperator::EndsWith:
        m_test = ByteTest::EndsWith;
        break;
    case ComparisonOperator::IsNotEmpty:
        m_negated = true;
        Q_FALLTHROUGH();
    case ComparisonOperator::IsEmpty:
        m_test = ByteTest::Empty;
        break;
    // Order, regex and fuzzy operators have no byte test.
    default:
        break;
    }
    // An empty value is a case of its own for the text operators.
    if (m_value.isEmpty() && m_test != ByteTest::Equal && m_test != ByteTest::Empty)
        m_test = ByteTest::None;
}

bool ConditionCellTest::matches(const QString &cell) const
{
    return m_condition->matchesCellCached(cell, m_dateReading, m_caseSensitive);
}

// Gives 1 when the condition holds, 0 when it does not and -1 when the bytes cannot decide, which
// matches() can do from the cell's string.
int ConditionCellTest::matchesUtf8(const char *bytes, int size) const
{
    // This comes before m_negated is used, because the flag may be set without a test, as for
    // NotEqualTo with a number. Ignoring case, a cell beyond ASCII is left undecided, since only
    // ASCII letters are lowered here.
    if (m_test == ByteTest::None || (!m_caseSensitive && !isAscii(bytes, size)))
        return -1;
    // The comparison flips the result for negated operators: a test that holds gives 0 when
    // m_negated is set.
    return holds(bytes, size) != m_negated ? 1 : 0;
}

bool ConditionCellTest::holds(const char *bytes, int size) const
{
    const int valueSize = m_value.size();
    switch (m_test) {
    case ByteTest::Equal:
        // With size 0 the pointer is not touched, so it may be null for an empty cell.
        return size == valueSize && (size == 0 || sameBytesAt(bytes, m_value, m_caseSensitive));
    case ByteTest::StartsWith:
        return size >= valueSize && sameBytesAt(bytes, m_value, m_caseSensitive);
    case ByteTest::EndsWith:
        // An offset in bytes is enough: valid UTF-8 never begins with a continuation byte, so a
        // match cannot start inside a character.
        return size >= valueSize && sameBytesAt(bytes + size - valueSize, m_value, m_caseSensitive);
    case ByteTest::Contains:
        if (m_caseSensitive) {
            return std::string_view(bytes, std::size_t(size))
                       .find(std::string_view(m_value.constData(), std::size_t(valueSize)))
                != std::string_view::npos;
        }
        // With 5 bytes and a value of 3, the starts 0, 1 and 2 are tried; a value longer than the
        // cell is not tried at all.
        for (int at = 0; at + valueSize <= size; ++at) {
            if (sameBytesAt(bytes + at, m_value, m_caseSensitive))
                return true;
        }
        return false;
    case ByteTest::Empty:
        return size == 0;
    case ByteTest::None:
        break;
    }
    return false;
}

// For callers without a Condition: the cell and the value may have different date readings,
// variables are not expanded, and regexes may be null.
bool evaluateCondition(int op, const QString &cell, const QString &value,
                       const DateReading &cellDates, const DateReading &valueDates,
                       bool caseSensitive, RegexCache *regexes)
{
    return evaluate<false>(op, cell, value, cellDates, valueDates, caseSensitive,
                           regexes);
}

bool evaluateConditionCached(int op, const QString &cell, const QString &value,
                             const DateReading &cellDates, const DateReading &valueDates,
                             bool caseSensitive, RegexCache *regexes)
{
    return evaluate<true>(op, cell, value, cellDates, valueDates, caseSensitive,
                          regexes);
}

QList<int> conditionOperators(bool includeEmptinessTests)
{
    // The codes are taken to run without gaps from 0, with the emptiness tests after FuzzyMatch50,
    // so leaving them out only means stopping earlier.
    const int last = includeEmptinessTests ? int(ComparisonOperator::IsNotEmpty)
                                           : int(ComparisonOperator::FuzzyMatch50);
    QList<int> operators;
    operators.reserve(last + 1);
    for (int op = 0; op <= last; ++op)
        operators.append(op);
    return operators;
}
