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
    // Cells that their column's format misses, as the other formats read
    // them; only right for the list they were read with.
    QHash<QPair<QString, QString>, QDate> otherDates;
    QStringList otherFormats;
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

// The other formats run only where the column's own misses, so a column
// that reads throughout costs what it always did.
QDate readCachedDate(ComparisonCaches &cached, const QString &text, const DateReading &reading)
{
    const QDate date = cachedDate(cached, text, reading.format);
    if (date.isValid() || reading.formats.isEmpty())
        return date;
    if (cached.otherFormats != reading.formats) {
        cached.otherDates = {};
        cached.otherFormats = reading.formats;
    }
    const QPair<QString, QString> key(text, reading.format);
    auto found = cached.otherDates.constFind(key);
    if (found != cached.otherDates.constEnd())
        return found.value();
    const QDate other = textToDateOneWay(text, reading.format, reading.formats);
    cached.otherDates.insert(key, other);
    return other;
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

QDate DateReading::read(const QString &text) const
{
    const QDate date = textToDate(text, format);
    if (date.isValid() || formats.isEmpty())
        return date;
    return textToDateOneWay(text, format, formats);
}

void toComparablePair(const QString &textA, const QString &textB, const DateReading &readingA,
                      const DateReading &readingB, bool tryNumbers, ComparablePair &pair)
{
    pair.bothDates = false;
    pair.bothNumbers = false;
    ComparisonCaches &cached = currentCaches();
    if (!readingA.isEmpty() && !readingB.isEmpty()) {
        pair.dateA = readCachedDate(cached, textA, readingA);
        if (pair.dateA.isValid()) {
            pair.dateB = readCachedDate(cached, textB, readingB);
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
                              const DateReading &readingA, const DateReading &readingB,
                              ComparablePair &pair)
{
    pair.bothDates = false;
    pair.bothNumbers = false;
    if (!readingA.isEmpty() && !readingB.isEmpty()) {
        pair.dateA = readingA.read(textA);
        if (pair.dateA.isValid()) {
            pair.dateB = readingB.read(textB);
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

QDate toDateCached(const QString &text, const DateReading &reading)
{
    return readCachedDate(currentCaches(), text, reading);
}

void clearComparisonCaches()
{
    ComparisonCaches &cached = caches();
    cached.dates = {};
    cached.otherDates = {};
    cached.otherFormats.clear();
    cached.numbers = {};
    cached.notNumbers = 0;
}
