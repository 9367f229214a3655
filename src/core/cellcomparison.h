#pragma once

#include <QtCore/QDate>
#include <QtCore/QString>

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

// Reads two cells as dates (only when both formats are given) and otherwise,
// when asked, as numbers. Every parse goes through caches of the calling
// thread, so a sort that meets the same text many times parses it once. The
// caches are emptied by clearComparisonCaches (the calling thread's) and
// whenever the default locale has changed since they were filled.
void toComparablePair(const QString &textA, const QString &textB, const QString &formatA,
                      const QString &formatB, bool tryNumbers, ComparablePair &pair);

// The same reading without the caches; numbers are always tried when the pair
// does not read as dates.
void toComparablePairUncached(const QString &textA, const QString &textB,
                              const QString &formatA, const QString &formatB,
                              ComparablePair &pair);

void clearComparisonCaches();
