#include "core/cellcomparison.h"

#include "core/numbertext.h"

#include <QtCore/QHash>
#include <QtCore/QLocale>
#include <QtCore/QtNumeric>
#include <QtCore/QPair>

namespace {

struct ComparisonCaches
{
    QHash<QPair<QString, QString>, QDate> dates;
    // Texts that are no number map to NaN, up to a limit: a column of
    // repeated words costs one parse per word, one of unique texts no memory.
    QHash<QString, double> numbers;
    int notNumbers = 0;
    // Entries are only right for the parse rules they were made under.
    QLocale locale;
};

// One set per thread, so that rows may be tested on several at once; the
// threads of such a run end with it, and their caches with them.
ComparisonCaches &caches()
{
    thread_local ComparisonCaches instance;
    return instance;
}

// A document may switch the default locale between two runs: "1,5" must not
// keep the value it had under the old locale.
ComparisonCaches &currentCaches()
{
    ComparisonCaches &cached = caches();
    const QLocale current;
    if (current != cached.locale) {
        clearComparisonCaches();
        cached.locale = current;
    }
    return cached;
}

QDate cachedDate(ComparisonCaches &cached, const QString &text, const QString &format)
{
    const QPair<QString, QString> key(text, format);
    auto found = cached.dates.constFind(key);
    if (found != cached.dates.constEnd())
        return found.value();
    const QDate date = textToDate(text, format);
    cached.dates.insert(key, date);
    return date;
}

constexpr int notNumberLimit = 4096;

bool cachedNumber(ComparisonCaches &cached, const QString &text, double &number)
{
    auto found = cached.numbers.constFind(text);
    if (found != cached.numbers.constEnd()) {
        if (qIsNaN(found.value()))
            return false;
        number = found.value();
        return true;
    }
    bool ok = false;
    const double value = textToDouble(text, false, true, &ok);
    if (!ok) {
        if (cached.notNumbers < notNumberLimit) {
            cached.numbers.insert(text, qQNaN());
            ++cached.notNumbers;
        }
        return false;
    }
    cached.numbers.insert(text, value);
    number = value;
    return true;
}

} // namespace

void toComparablePair(const QString &textA, const QString &textB, const QString &formatA,
                      const QString &formatB, bool tryNumbers, ComparablePair &pair)
{
    pair.bothDates = false;
    pair.bothNumbers = false;
    ComparisonCaches &cached = currentCaches();
    if (!formatA.isEmpty() && !formatB.isEmpty()) {
        pair.dateA = cachedDate(cached, textA, formatA);
        if (pair.dateA.isValid()) {
            pair.dateB = cachedDate(cached, textB, formatB);
            pair.bothDates = pair.dateB.isValid();
        }
    }
    if (!tryNumbers || pair.bothDates)
        return;
    if (!cachedNumber(cached, textA, pair.numberA))
        return;
    pair.bothNumbers = cachedNumber(cached, textB, pair.numberB);
}

void toComparablePairUncached(const QString &textA, const QString &textB,
                              const QString &formatA, const QString &formatB,
                              ComparablePair &pair)
{
    pair.bothDates = false;
    pair.bothNumbers = false;
    if (!formatA.isEmpty() && !formatB.isEmpty()) {
        pair.dateA = textToDate(textA, formatA);
        if (pair.dateA.isValid()) {
            pair.dateB = textToDate(textB, formatB);
            pair.bothDates = pair.dateB.isValid();
        }
    }
    if (pair.bothDates)
        return;
    bool ok = false;
    pair.numberA = textToDouble(textA, false, true, &ok);
    if (ok)
        pair.numberB = textToDouble(textB, false, true, &ok);
    pair.bothNumbers = ok;
}

void clearComparisonCaches()
{
    ComparisonCaches &cached = caches();
    cached.dates = {};
    cached.numbers = {};
    cached.notNumbers = 0;
}
