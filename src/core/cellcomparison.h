#pragma once

#include <QtCore/QDate>
#include <QtCore/QString>
#include <QtCore/QStringList>

// How the cells of a column read as dates: with the column's format, and a
// cell that the format misses with the other formats of the list where they
// agree on one date (textToDateOneWay). No format reads no dates; no list
// reads the format alone.
struct DateReading
{
    DateReading() = default;
    DateReading(const QString &format, const QStringList &formats = QStringList())
        : format(format), formats(formats)
    {
    }

    bool isEmpty() const { return format.isEmpty(); }
    QDate read(const QString &text) const;

    QString format;
    QStringList formats;
};

// How a pair of cells reads when compared by meaning. Fields that the reading
// does not reach keep what the caller put there.
struct ComparablePair
{
    bool bothDates = false;
    QDate dateA;
    QDate dateB;
    bool bothNumbers = false;
    double numberA = 0;
    double numberB = 0;
};

// Reads two cells as dates (only when both readings are given) and otherwise,
// when asked, as numbers. Every parse goes through caches of the calling
// thread, so a sort that meets the same text many times parses it once. The
// caches are emptied by clearComparisonCaches (the calling thread's) and
// whenever the default locale has changed since they were filled.
void toComparablePair(const QString &textA, const QString &textB, const DateReading &readingA,
                      const DateReading &readingB, bool tryNumbers, ComparablePair &pair);

// The same reading without the caches; numbers are always tried when the pair
// does not read as dates.
void toComparablePairUncached(const QString &textA, const QString &textB,
                              const DateReading &readingA, const DateReading &readingB,
                              ComparablePair &pair);

// One text read as a date through the same caches.
QDate toDateCached(const QString &text, const DateReading &reading);

void clearComparisonCaches();

// Empties the calling thread's caches however a run ends, so that they never
// outlive it, an out-of-memory unwind included.
struct ComparisonCachesGuard
{
    ComparisonCachesGuard() = default;
    ComparisonCachesGuard(const ComparisonCachesGuard &) = delete;
    ComparisonCachesGuard &operator=(const ComparisonCachesGuard &) = delete;
    ~ComparisonCachesGuard() { clearComparisonCaches(); }
};
