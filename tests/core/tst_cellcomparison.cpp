/*
 * Checks how the texts of cells are read as dates or numbers, first for pairs that are to be
 * compared, then for whole columns. A pair is read as two dates if both sides have a format that
 * fits, otherwise as two numbers if that is wanted. The readings go through caches that outlive a
 * call and depend on the default locale, so init sets US English and empties them before each
 * test. The column tests build a one-column dataset from a list of texts and ask it for a date
 * format or whether it is numeric.
 */
#include "core/cellcomparison.h"
#include "core/dataset.h"
#include "core/numbertext.h"

#include <QtTest/QtTest>

namespace {

// Makes one row per text, empty texts included, so the row limits in the numeric table count
// entries of the list.
Dataset columnOf(const QStringList &cells)
{
    Dataset dataset;
    dataset.setColumnCount(1);
    for (const QString &cell : cells)
        dataset.appendRow({cell}, true);
    return dataset;
}

} // namespace

class TestCellComparison : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanupTestCase();

    void readsPairs_data();
    void readsPairs();
    void cachedAndUncachedAgree_data();
    void cachedAndUncachedAgree();
    void localeChangeEmptiesTheCaches();
    void readsWhatTheFormatMissesOneWay_data();
    void readsWhatTheFormatMissesOneWay();

    void guessesDateFormat_data();
    void guessesDateFormat();
    void formatUntouchedWithoutSamples();

    void recognisesNumericColumns_data();
    void recognisesNumericColumns();
};

void TestCellComparison::init()
{
    // The locale decides what "." and "," mean in a number. It is set again each time because
    // localeChangeEmptiesTheCaches leaves German behind.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    clearComparisonCaches();
}

void TestCellComparison::cleanupTestCase()
{
    // Leaves no locale and no cached reading of these tests behind.
    QLocale::setDefault(QLocale::c());
    clearComparisonCaches();
}

void TestCellComparison::readsPairs_data()
{
    QTest::addColumn<QString>("textA");
    QTest::addColumn<QString>("textB");
    QTest::addColumn<QString>("formatA");
    QTest::addColumn<QString>("formatB");
    QTest::addColumn<bool>("tryNumbers");
    QTest::addColumn<bool>("bothDates");
    QTest::addColumn<bool>("bothNumbers");
    // Where a row gives -1 the field must not be written: readsPairs puts -1 there beforehand.
    QTest::addColumn<double>("numberA");
    QTest::addColumn<double>("numberB");

    const QString iso = QStringLiteral("yyyy-MM-dd");
    QTest::newRow("numbers") << "3" << " 4.5 " << "" << "" << true << false << true << 3.0 << 4.5;
    QTest::newRow("currency removed") << "$3" << "4" << "" << "" << true << false << true << 3.0
                                      << 4.0;
    // The first number is stored before the second text fails, so numberA is 3 although the pair
    // is not numeric.
    QTest::newRow("number and text") << "3" << "abc" << "" << "" << true << false << false << 3.0
                                     << -1.0;
    // The first text already fails, so the second is not stored, although "3" would read as a
    // number.
    QTest::newRow("text first stops") << "abc" << "3" << "" << "" << true << false << false
                                      << -1.0 << -1.0;
    QTest::newRow("numbers not tried") << "3" << "4" << "" << "" << false << false << false
                                       << -1.0 << -1.0;
    // A plain conversion to double would accept "nan", which compares false with everything and
    // would upset an order; it has to count as text.
    QTest::newRow("nan is no number") << "nan" << "1" << "" << "" << true << false << false
                                      << -1.0 << -1.0;
    // Numbers are allowed here too, but once both dates are read the numbers stay untouched.
    QTest::newRow("dates") << "2020-01-02" << "2019-12-31" << iso << iso << true << true << false
                           << -1.0 << -1.0;
    // Both sides need a format; one alone does not make the pair a pair of dates.
    QTest::newRow("date format on one side only") << "2020-01-02" << "2020-01-03" << iso << ""
                                                  << false << false << false << -1.0 << -1.0;
    // Neither text fits the format, so the reading falls back to numbers.
    QTest::newRow("not dates, numbers instead") << "12" << "13" << iso << iso << true << false
                                                << true << 12.0 << 13.0;
}

void TestCellComparison::readsPairs()
{
    QFETCH(QString, textA);
    QFETCH(QString, textB);
    QFETCH(QString, formatA);
    QFETCH(QString, formatB);
    QFETCH(bool, tryNumbers);
    QFETCH(bool, bothDates);
    QFETCH(bool, bothNumbers);
    QFETCH(double, numberA);
    QFETCH(double, numberB);

    // Run twice so that the second reading comes from the caches.
    for (int pass = 0; pass < 2; ++pass) {
        // A fresh pair on each pass, so that a cached reading which forgot to fill a field cannot
        // hide behind the values of the first pass.
        ComparablePair pair;
        pair.numberA = -1;
        pair.numberB = -1;
        toComparablePair(textA, textB, formatA, formatB, tryNumbers, pair);
        QCOMPARE(pair.bothDates, bothDates);
        QCOMPARE(pair.bothNumbers, bothNumbers);
        QCOMPARE(pair.numberA, numberA);
        QCOMPARE(pair.numberB, numberB);
        // QDate itself serves as the reference, apart from the code under test.
        if (bothDates) {
            QCOMPARE(pair.dateA, QDate::fromString(textA, formatA));
            QCOMPARE(pair.dateB, QDate::fromString(textB, formatB));
        }
    }
}

void TestCellComparison::cachedAndUncachedAgree_data()
{
    QTest::addColumn<QString>("textA");
    QTest::addColumn<QString>("textB");
    QTest::addColumn<QString>("format");

    QTest::newRow("numbers") << "1.5" << "-2" << "";
    QTest::newRow("number and text") << "1.5" << "x" << "";
    QTest::newRow("dates") << "01/02/2020" << "03/04/2021" << "dd/MM/yyyy";
    // The first text fits the format and the second does not, so the two paths must also agree on
    // a date that was read in vain.
    QTest::newRow("date and number") << "01/02/2020" << "7" << "dd/MM/yyyy";
    QTest::newRow("empty cells") << "" << "" << "";
}

void TestCellComparison::cachedAndUncachedAgree()
{
    QFETCH(QString, textA);
    QFETCH(QString, textB);
    QFETCH(QString, format);

    ComparablePair cached;
    ComparablePair uncached;
    // The uncached function has no switch for numbers and tries them, so the cached one is told to
    // try them as well.
    toComparablePair(textA, textB, format, format, true, cached);
    toComparablePairUncached(textA, textB, format, format, uncached);
    QCOMPARE(cached.bothDates, uncached.bothDates);
    QCOMPARE(cached.bothNumbers, uncached.bothNumbers);
    // Compared even when the pair is not two dates: a half-read pair has to look the same either
    // way.
    QCOMPARE(cached.dateA, uncached.dateA);
    QCOMPARE(cached.dateB, uncached.dateB);
    if (cached.bothNumbers) {
        QCOMPARE(cached.numberA, uncached.numberA);
        QCOMPARE(cached.numberB, uncached.numberB);
    }
}

void TestCellComparison::readsWhatTheFormatMissesOneWay_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("formats"); // the column's format first
    QTest::addColumn<QDate>("date");          // invalid: not read as a date

    // The first entry is the column's own format. The dashed ones come in both orders, so a dashed
    // date may be read in two ways.
    const QStringList dayFirst{"d/M/yyyy", "M/d/yyyy", "d-M-yyyy", "M-d-yyyy", "yyyy-M-d"};
    // "M/d/yyyy" would give 6 May, but the column's own format comes first and settles it as 5
    // June.
    QTest::newRow("the column's format") << "5/6/2021" << dayFirst << QDate(2021, 6, 5);
    // Only "d-M-yyyy" fits, since there is no month 13, so the day is certain.
    QTest::newRow("another format, one way") << "13-5-2021" << dayFirst << QDate(2021, 5, 13);
    // Both dashed formats fit and both give 4 April, so there is nothing to choose between.
    QTest::newRow("two formats, one day") << "4-4-2021" << dayFirst << QDate(2021, 4, 4);
    QTest::newRow("year first") << " 2021-5-13 " << dayFirst << QDate(2021, 5, 13);
    // Could be 5 June or 6 May, so no date is read at all rather than a guessed one.
    QTest::newRow("two formats, two days") << "5-6-2021" << dayFirst << QDate();
    QTest::newRow("no format") << "soon" << dayFirst << QDate();
    // Without a list of further formats a text that the column's format misses stays unread.
    QTest::newRow("the format alone") << "13-5-2021" << QStringList{"d/M/yyyy"} << QDate();
}

// Through the caches twice (a list read once and again, then another) and
// without them: the same day, or none.
void TestCellComparison::readsWhatTheFormatMissesOneWay()
{
    QFETCH(QString, text);
    QFETCH(QStringList, formats);
    QFETCH(QDate, date);

    // With a single format the list is left empty, which is the case of a column format without
    // alternatives.
    const DateReading reading(formats.first(), formats.size() > 1 ? formats : QStringList());
    const DateReading plain(formats.first());
    // Fits the plain format, so whether both are dates depends on the text under test alone.
    const QString other = QStringLiteral("1/1/2000");
    for (int pass = 0; pass < 3; ++pass) {
        ComparablePair pair;
        if (pass < 2)
            toComparablePair(text, other, reading, plain, false, pair);
        else
            toComparablePairUncached(text, other, reading, plain, pair);
        QCOMPARE(pair.bothDates, date.isValid());
        if (date.isValid())
            QCOMPARE(pair.dateA, date);
        // The format alone, cached after the list's reading, still misses.
        ComparablePair alone;
        // The same text is now read without the list. If the cache did not keep the two readings
        // apart, "13-5-2021" would wrongly come back as a date here.
        toComparablePair(text, other, plain, plain, false, alone);
        QCOMPARE(alone.bothDates, date.isValid() && textToDate(text, formats.first()).isValid());
    }
    QCOMPARE(reading.read(text), date);
}

void TestCellComparison::localeChangeEmptiesTheCaches()
{
    ComparablePair english;
    // In US English the dot is the decimal mark, so this puts 1.5 into the cache for "1.500".
    toComparablePair(QStringLiteral("1.500"), QStringLiteral("2"), {}, {}, true, english);
    QVERIFY(english.bothNumbers);
    QCOMPARE(english.numberA, 1.5);

    // Nothing empties the caches by hand: the next reading has to notice the new locale itself.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    ComparablePair german;
    // The first text is the same as before, so a stale entry would give 1.5. In German the dot
    // groups thousands, which makes it 1500, and the comma is the decimal mark.
    toComparablePair(QStringLiteral("1.500"), QStringLiteral("1,5"), {}, {}, true, german);
    QVERIFY(german.bothNumbers);
    QCOMPARE(german.numberA, 1500.0);
    QCOMPARE(german.numberB, 1.5);
}

void TestCellComparison::guessesDateFormat_data()
{
    QTest::addColumn<QStringList>("cells");
    QTest::addColumn<QStringList>("formats");
    // Limits how many cells are tried, so that a long column need not be read to its end.
    QTest::addColumn<int>("maxSamples");
    QTest::addColumn<bool>("found");
    QTest::addColumn<QString>("format");

    const QStringList both = {QStringLiteral("dd/MM/yyyy"), QStringLiteral("yyyy-MM-dd")};
    // The first format reads neither date and the second reads both; the empty cell does not count
    // as a miss.
    QTest::newRow("iso dates, second format")
        << QStringList{"2020-01-31", "", "2021-12-01"} << both << 50 << true << "yyyy-MM-dd";
    QTest::newRow("two formats read all: the first wins")
        << QStringList{"2020-01-31"} << QStringList{"yyyy-MM-dd", "yyyy-M-d"} << 50 << true
        << "yyyy-MM-dd";
    // The format with the most hits is handed out even though the answer is false, so a caller
    // must look at the result and not only at the format.
    QTest::newRow("best format reads two of three")
        << QStringList{"2020-01-31", "note", "2021-12-01"} << both << 50 << false
        << "yyyy-MM-dd";
    // No cell can be tried, so there is no best format and the output keeps what it held.
    QTest::newRow("only empty cells") << QStringList{"", ""} << both << 50 << false << "untouched";
    QTest::newRow("nothing reads") << QStringList{"abc"} << both << 50 << false << "untouched";
    // The two dates use up the limit of 2, so "note" is not reached. If it were, two of three
    // would read and the answer would be false, as in the row above with "note".
    QTest::newRow("samples end before the text")
        << QStringList{"2020-01-31", "", "2021-12-01", "note"} << both << 2 << true
        << "yyyy-MM-dd";
}

void TestCellComparison::guessesDateFormat()
{
    QFETCH(QStringList, cells);
    QFETCH(QStringList, formats);
    QFETCH(int, maxSamples);
    QFETCH(bool, found);
    QFETCH(QString, format);

    const Dataset dataset = columnOf(cells);
    QString outFormat = QStringLiteral("untouched");
    QCOMPARE(dataset.guessDateFormat(0, formats, &outFormat, maxSamples), found);
    QCOMPARE(outFormat, format);
    // The output is optional: a null pointer only drops the format, not the answer.
    QCOMPARE(dataset.guessDateFormat(0, formats, nullptr, maxSamples), found);
}

void TestCellComparison::formatUntouchedWithoutSamples()
{
    Dataset dataset;
    // No rows but one column, so column 0 exists and the answer comes from the lack of cells, not
    // from a bad index.
    dataset.resize(0, 1);
    QString outFormat = QStringLiteral("kept");
    QVERIFY(!dataset.guessDateFormat(0, {QStringLiteral("yyyy")}, &outFormat, 50));
    QCOMPARE(outFormat, QStringLiteral("kept"));
}

void TestCellComparison::recognisesNumericColumns_data()
{
    QTest::addColumn<QStringList>("cells");
    QTest::addColumn<bool>("removeCurrency");
    // The rows looked at first. If they agree they decide alone; if they disagree or are all
    // empty, the whole column is counted.
    QTest::addColumn<int>("maxRows");
    QTest::addColumn<bool>("numeric");

    // Empty cells and "nan" count neither for nor against, which leaves two numbers and no text.
    QTest::newRow("numbers, empty and nan") << QStringList{"1", "", "nan", "2.5"} << true << 100
                                            << true;
    // "inf" counts as text, so it is one against one, and a tie is not numeric.
    QTest::newRow("inf is text") << QStringList{"1", "inf"} << true << 100 << false;
    // With nothing to count the answer is no, not yes by default.
    QTest::newRow("nothing counted") << QStringList{"", "NaN"} << true << 100 << false;
    // The first two rows agree on numbers, so the "x" in the third is never seen.
    QTest::newRow("text after the rows looked at") << QStringList{"1", "2", "x"} << true << 2
                                                   << true;
    // Leading rows that disagree: most of the whole column decides.
    QTest::newRow("one text within them") << QStringList{"1", "2", "x"} << true << 3 << true;
    // The first two rows disagree, so all three are counted: two numbers against one text.
    QTest::newRow("text first, numbers after") << QStringList{"x", "1", "2"} << true << 2 << true;
    QTest::newRow("text the most") << QStringList{"1", "x", "y"} << true << 3 << false;
    // Two against two: the numbers need a real majority.
    QTest::newRow("as many texts as numbers") << QStringList{"1", "x", "", "2", "y"} << true << 3 << false;
    // Both rows looked at are text, which settles it, although the whole column has three numbers
    // against two texts.
    QTest::newRow("text throughout the rows looked at") << QStringList{"x", "y", "1", "2", "3"} << true << 2
                                                        << false;
    // The first two rows are blank and say nothing, so the whole column decides with 7 and 8
    // against "x".
    QTest::newRow("empty rows looked at, numbers after") << QStringList{"", " ", "7", "x", "8"} << true << 2
                                                         << true;
    // With the sign kept, "$1" is text; the next row reads the same cell as 1.
    QTest::newRow("currency kept") << QStringList{"$1"} << false << 100 << false;
    QTest::newRow("currency removed") << QStringList{"$1", " 2 "} << true << 100 << true;
}

void TestCellComparison::recognisesNumericColumns()
{
    QFETCH(QStringList, cells);
    QFETCH(bool, removeCurrency);
    QFETCH(int, maxRows);
    QFETCH(bool, numeric);

    QCOMPARE(columnOf(cells).isNumericColumn(0, removeCurrency, maxRows), numeric);
}

DARTFOLD_TEST_MAIN(TestCellComparison)
#include "tst_cellcomparison.moc"
