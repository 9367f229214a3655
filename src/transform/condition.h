#pragma once

#include "core/cellcomparison.h"
#include "core/columnid.h"
#include "core/dataindex.h"
#include "transform/regexcache.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QVariant>

class ColumnVariables;
class Dataset;
struct CellText;

// How each column that holds dates reads them, by column index; a column
// without an entry is never read as dates.
using ColumnDateFormats = QMap<int, DateReading>;

// One test of a cell: a column (the null identity stands for any column of
// the row), a ComparisonOperator and a value text that may hold column
// variables. Columns are found by identity at each test, so a condition keeps
// working when columns move and stops holding when its column is removed.
class Condition
{
public:
    Condition() = default;
    Condition(ColumnId column, int op, const QString &value);

    ColumnId column;
    int op = 0;
    QString value;

    // The value expanded for the row, then evaluateCondition with dateReading
    // for both sides.
    bool matches(const Dataset &dataset, const ColumnVariables &variables, DataIndex row,
                 const QString &cell, const DateReading &dateReading, bool caseSensitive) const;
    bool matchesCached(const Dataset &dataset, const ColumnVariables &variables, DataIndex row,
                       const QString &cell, const DateReading &dateReading, bool caseSensitive) const;

    // The value as it is, without column variables, through the shared
    // parse caches.
    bool matchesCellCached(const QString &cell, const DateReading &dateReading,
                           bool caseSensitive) const;

    // Whether the condition holds in at least one of its columns of the row:
    // every column in order for the null identity, else the column that
    // carries the identity; no column, no match.
    bool matchesRow(const Dataset &dataset, const ColumnVariables &variables, DataIndex row,
                    const ColumnDateFormats &dateFormats, bool caseSensitive) const;
    bool matchesRowCached(const Dataset &dataset, const ColumnVariables &variables,
                          DataIndex row, const ColumnDateFormats &dateFormats,
                          bool caseSensitive) const;

    // Adds the indexes of the columns that matchesRow would test.
    void addColumnIndexes(const Dataset &dataset, QSet<int> &indexes) const;

    // [column identity, operator, value text] as parameter values store it.
    QVariantList toVariantList() const;
    static Condition fromVariants(const QVariant &column, const QVariant &op,
                                  const QVariant &value);

    const RegexCache &regexCache() const { return m_regexes; }

    friend bool operator==(const Condition &a, const Condition &b)
    {
        return a.column == b.column && a.op == b.op && a.value == b.value;
    }
    friend bool operator!=(const Condition &a, const Condition &b) { return !(a == b); }

private:
    template <bool cached>
    bool matchesRowWith(const Dataset &dataset, const ColumnVariables &variables, DataIndex row,
                        const ColumnDateFormats &dateFormats, bool caseSensitive) const;

    // Compiled patterns of the regular-expression operators; a copy of the
    // condition may share them, which is harmless as they only save work.
    mutable RegexCache m_regexes;
};

// A condition whose value holds no column variables, prepared for the cells
// of one column: a cell kept as UTF-8 bytes is answered from its bytes where
// they give the answer of matchesCellCached for sure, else read as a string.
// The condition must outlive the test.
class ConditionCellTest
{
public:
    ConditionCellTest(const Condition &condition, const DateReading &dateReading, bool caseSensitive);

    bool matches(const QString &cell) const;
    // 1 or 0, or -1 when the bytes cannot tell.
    int matchesUtf8(const char *bytes, int size) const;

private:
    enum class ByteTest { None, Equal, Contains, StartsWith, EndsWith, Empty };

    bool holds(const char *bytes, int size) const;

    const Condition *m_condition;
    DateReading m_dateReading;
    bool m_caseSensitive;
    ByteTest m_test = ByteTest::None;
    bool m_negated = false;
    // The value's UTF-8 bytes; lowered when case does not count (it is then
    // ASCII, and only ASCII cells are told from their bytes).
    QByteArray m_value;
};

// The test of one cell against one value with a ComparisonOperator; false for
// an operator outside 0..20. The ordering and equality operators read both
// sides as dates when both readings are given and both parse, else as numbers
// when both parse, else as text. With regexes, patterns are compiled once and
// kept there; without, every call compiles its pattern.
bool evaluateCondition(int op, const QString &cell, const QString &value,
                       const DateReading &cellDates, const DateReading &valueDates,
                       bool caseSensitive, RegexCache *regexes = nullptr);
// The same answers, reading dates and numbers through the shared parse caches
// (emptied by clearComparisonCaches).
bool evaluateConditionCached(int op, const QString &cell, const QString &value,
                             const DateReading &cellDates, const DateReading &valueDates,
                             bool caseSensitive, RegexCache *regexes = nullptr);

// The operators offered by condition editors, ascending; "Is empty" and "Is
// not empty" only when asked for.
QList<int> conditionOperators(bool includeEmptinessTests);
