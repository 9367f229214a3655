#pragma once

#include "core/columndateguess.h"
#include "core/dataindex.h"

#include <QtCore/QDate>
#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QPair>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <limits>

// The figures of a column profile; the views key their metric rows and
// drill-downs by these numbers.
enum class MetricKind : int {
    EmptyValue = 0,
    NonEmptyValue = 1,
    Numeric = 2,
    Integer = 3,
    Real = 4,
    Boolean = 5,
    Text = 6,
    Date = 7,
    MinLengthIncludingEmpty = 8,
    MinLengthExcludingEmpty = 9,
    MaxLength = 10,
    MinNumber = 11,
    MaxNumber = 12,
    NumberRange = 13,
    NegativeNumber = 14,
    ZeroNumber = 15,
    PositiveNumber = 16,
    MinDate = 17,
    MaxDate = 18,
    DateRange = 19,
    DateFormat = 20,
    DistinctDates = 21,
    MissingDates = 22,
    UniqueValue = 23,
    DuplicatedValue = 24
};

// The profile of one column over a set of rows, filled by
// Dataset::columnMetrics. Start values tell "not seen": the length and number
// extremes start beyond any real value.
struct ColumnMetrics
{
    // Appends the row to the kind's drill-down rows while fewer than `limit`
    // are kept (a negative limit keeps all); `reset` empties the list first.
    void addRow(MetricKind kind, DataIndex row, int limit, bool reset);
    static void addRowTo(QList<DataIndex> &rows, DataIndex row, int limit, bool reset);
    QList<DataIndex> rowsOf(MetricKind kind) const { return rowsByKind.value(int(kind)); }

    QList<QPair<QString, QString>> mostFrequent; // (value, count) pairs
    QString mostFrequentText;
    bool sampled = false;

    int uniqueCount = 0;
    int duplicatedCount = 0;
    int emptyCount = 0;
    int nonEmptyCount = 0;
    int textCount = 0;
    int distinctCount = 0;

    int minLengthIncludingEmpty = std::numeric_limits<int>::max();
    int minLengthExcludingEmpty = std::numeric_limits<int>::max();
    int maxLength = -std::numeric_limits<int>::max();
    double averageLengthIncludingEmpty = 0;
    double averageLengthExcludingEmpty = 0;

    int numericCount = 0;
    int integerCount = 0;
    int realCount = 0;
    int booleanCount = 0;
    double minNumber = std::numeric_limits<double>::max();
    double maxNumber = -std::numeric_limits<double>::max();
    double numberRange = 0;
    // The same as results are written: a number longer than a double keeps
    // with all its digits (NumberValues).
    QString minNumberText;
    QString maxNumberText;
    QString numberRangeText;
    int positiveCount = 0;
    int zeroCount = 0;
    int negativeCount = 0;

    int dateCount = 0;
    // How the column reads as dates; its format is dateFormat.
    ColumnDateGuess dates;
    QString dateFormat;
    QDate minDate;
    QDate maxDate;
    int dateRangeDays = 0;
    int distinctDates = 0;
    int missingDates = 0;
    QStringList missingDateTexts; // the first few missing days

    double sum = 0;
    bool meanValid = false;
    double mean = 0;
    bool medianValid = false;
    double median = 0;
    bool modesValid = false;
    QList<double> modes;
    QStringList modeTexts; // written as minNumberText is
    bool standardDeviationValid = false;
    double standardDeviation = 0;
    double variance = 0;
    bool quartilesValid = false;
    double firstQuartile = 0;
    double thirdQuartile = 0;
    double interquartileRange = 0;
    bool skewValid = false;
    double skew = 0;

    QHash<int, QList<DataIndex>> rowsByKind; // MetricKind -> drill-down rows
    QMap<QString, QList<DataIndex>> duplicates; // value -> its rows, ascending
};

// The name under which the data views and the Summary know the same record.
using ColumnProfile = ColumnMetrics;
