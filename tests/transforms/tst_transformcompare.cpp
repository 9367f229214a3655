/*
 * Tests a transform that compares two columns row by row and appends a column of true and false.
 * The execute() rows check the values, the naming() rows the heading of the new column, and the
 * last test the progress signals and the counts in the result text. Date formats live in the
 * application settings, so initTestCase() creates a TestApplication before it sets them, and the
 * tests share that one object.
 */
#include <QtTest>

#include "../core/testapplication.h"
#include "columntables.h"
#include "core/appaccess.h"
#include "core/settings.h"
#include "transforms/column/transformcompare.h"

#include <memory>

namespace {

// Column options count from 1. Comparison is the whole text of an entry in the option's list, with
// symbol, padding and words, so callers have to repeat it exactly.
QVariantMap compare(const QString &comparison)
{
    return {{"Column1", 1}, {"Column2", 2}, {"Comparison", comparison}};
}

} // namespace

class TestTransformCompare : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void parameters();
    void execute_data();
    void execute();
    void naming_data();
    void naming();
    void progressAndCounts();

private:
    // Held from initTestCase() to cleanupTestCase(), so the settings made at the start apply to
    // the tests in between.
    std::unique_ptr<TestApplication> m_test;
};

void TestTransformCompare::initTestCase()
{
    m_test = std::make_unique<TestApplication>();
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // Has to follow the creation of the application. The first format puts the day first, so
    // 01/02/2024 means 1 February, which the date rows depend on.
    settings()->setDateFormats(QStringLiteral("dd/MM/yyyy\nyyyy-MM-dd"));
}

void TestTransformCompare::cleanupTestCase()
{
    m_test.reset();
}

void TestTransformCompare::parameters()
{
    TransformCompare transform;
    transform.createParameters({}, true);
    QCOMPARE(optionNames(transform), QStringList({"Auto_New_Name", "New_Name", "Column1", "Comparison",
                                                  "Column2", "Case_Sensitive"}));
    const Parameter *comparison = transform.optionByName("Comparison");
    QCOMPARE(comparison->toString(), QStringLiteral("=   Equal to"));
    const QStringList options = comparison->options().toStringList();
    QCOMPARE(options.size(), 19);
    QCOMPARE(options.first(), QStringLiteral("c   Contains"));
    QCOMPARE(options.at(13), QStringLiteral("!rx Doesn't match regex"));
    // The symbol is outside ASCII, so the expected text is decoded from UTF-8 explicitly.
    QCOMPARE(options.last(), QString::fromUtf8("≈5  50% fuzzy match"));
    QCOMPARE(transform.optionByName("Column1")->label(), QStringLiteral("Column 1"));
}

void TestTransformCompare::execute_data()
{
    QTest::addColumn<QStringList>("input");
    QTest::addColumn<QVariantMap>("options");
    QTest::addColumn<QStringList>("values");

    QTest::newRow("greater than") << QStringList{"#Price|Cost", "10|9", "5|5", "abc|abd"}
                                  << compare(">   Greater than") << QStringList{"true", "false", "false"};
    // As text, 10 sorts before 9 and the answer would be true; false shows that numeric cells
    // compare by value.
    QTest::newRow("numbers, not text") << QStringList{"#A|B", "10|9"} << compare("<   Less than")
                                       << QStringList{"false"};
    // Case_Sensitive is not set, so the row also shows that case matters by default. The texts 1.0
    // and 1 differ but are equal as numbers.
    QTest::newRow("case sensitive") << QStringList{"#A|B", "ABC|abc", "1.0|1"} << compare("=   Equal to")
                                    << QStringList{"false", "true"};
    QVariantMap insensitive = compare("=   Equal to");
    insensitive.insert(QStringLiteral("Case_Sensitive"), false);
    QTest::newRow("case insensitive") << QStringList{"#A|B", "ABC|abc"} << insensitive << QStringList{"true"};
    QTest::newRow("dates in two formats") << QStringList{"#A|B", "31/01/2024|2024-01-31", "01/02/2024|2024-02-01"}
                                          << compare("=   Equal to") << QStringList{"true", "true"};
    // The x means that B does not consist of dates only. Identical texts must still compare equal.
    QTest::newRow("only one date column") << QStringList{"#A|B", "31/01/2024|x", "01/02/2024|01/02/2024"}
                                          << compare("=   Equal to") << QStringList{"false", "true"};
    // An empty text is contained in any text, another empty one included.
    QTest::newRow("contains empty") << QStringList{"#A|B", "x|", "|"} << compare("c   Contains")
                                    << QStringList{"true", "true"};
    QTest::newRow("empty cells equal") << QStringList{"#A|B", "|"} << compare("=   Equal to") << QStringList{"true"};
    // Each row brings its own pattern in column B. A lone [ is not a valid expression; its row
    // gives false and the rows after it are still compared.
    QTest::newRow("regex from cells") << QStringList{"#A|B", "Apple|^A", "Apple|[", "Pear|^A"}
                                      << compare("rx  Matches regex") << QStringList{"true", "false", "false"};
    // One edit in six letters leaves 83, enough for 80, while the second pair has no letter in
    // common.
    QTest::newRow("fuzzy") << QStringList{"#A|B", "colour|color", "cat|dog"}
                           << compare(QString::fromUtf8("≈8  80% fuzzy match")) << QStringList{"true", "false"};
    // The text == is no entry of the list, so the comparison falls back to the first entry,
    // Contains, and abc contains b.
    QTest::newRow("no option is the first") << QStringList{"#A|B", "abc|b"} << compare("==") << QStringList{"true"};
    QVariantMap same = compare("=   Equal to");
    // Column A is compared with itself, so the differing cells of B play no part.
    same.insert(QStringLiteral("Column2"), 1);
    QTest::newRow("same column") << QStringList{"#A|B", "x|y", "|z"} << same << QStringList{"true", "true"};
}

void TestTransformCompare::execute()
{
    QFETCH(QStringList, input);
    QFETCH(QVariantMap, options);
    QFETCH(QStringList, values);

    auto source = sourceFromLines(input, 3);
    TransformCompare transform;
    const Dataset output = runColumnTransform(transform, *source, options);
    // Cell columns count from 0, unlike the options. Each input has two columns, so the new one is
    // at 2.
    QCOMPARE(cellsOfColumn(output, 2), values);
    const int trueRows = values.count(QStringLiteral("true"));
    QCOMPARE(transform.resultText(),
             QStringLiteral("%1 true, %2 false").arg(trueRows).arg(values.size() - trueRows));
}

void TestTransformCompare::naming_data()
{
    QTest::addColumn<QStringList>("input");
    QTest::addColumn<QVariantMap>("options");
    QTest::addColumn<QStringList>("header");

    // The automatic name sets the symbol that opens the comparison text between the two headings.
    QTest::newRow("automatic") << QStringList{"#Price|Cost", "1|2"} << compare(">   Greater than")
                               << QStringList{"Price", "Cost", "Price > Cost"};
    QTest::newRow("fuzzy symbol") << QStringList{"#A|B", "1|2"} << compare(QString::fromUtf8("≈9  90% fuzzy match"))
                                  << QStringList{"A", "B", QString::fromUtf8("A ≈9 B")};
    QVariantMap manual = compare("=   Equal to");
    manual.insert(QStringLiteral("Auto_New_Name"), false);
    manual.insert(QStringLiteral("New_Name"), QStringLiteral("Same"));
    QTest::newRow("manual") << QStringList{"#A|B", "1|2"} << manual << QStringList{"A", "B", "Same"};
    // Without a header, column positions serve as names, so columns 1 and 3 give 1 < 3. The cells
    // merely hold the same digits.
    QTest::newRow("no header") << QStringList{"1|2|3"}
                               << QVariantMap{{"Column1", 1}, {"Column2", 3}, {"Comparison", "<   Less than"}}
                               << QStringList{"1", "2", "3", "1 < 3"};
    QTest::newRow("no second column") << QStringList{"#A|B", "1|2"} << QVariantMap{{"Column1", 1}}
                                      << QStringList{"A", "B", ""};
}

void TestTransformCompare::naming()
{
    QFETCH(QStringList, input);
    QFETCH(QVariantMap, options);
    QFETCH(QStringList, header);
    auto source = sourceFromLines(input, 3);
    TransformCompare transform;
    const Dataset output = runColumnTransform(transform, *source, options);
    QCOMPARE(output.header(), header);
    // With no second column the new column has neither name nor value, yet its row counts as
    // false. The warning shows the label, Column 2, not the option name Column2.
    if (!options.contains(QStringLiteral("Column2"))) {
        QCOMPARE(cellsOfColumn(output, 2), QStringList({""}));
        QCOMPARE(transform.resultText(), QStringLiteral("0 true, 1 false"));
        transform.unsetOptionsReport();
        QCOMPARE(transform.warnings(), QStringList({"1 option not set ('Column 2')"}));
    }
}

void TestTransformCompare::progressAndCounts()
{
    QStringList lines{QStringLiteral("#A|B")};
    for (int row = 0; row < 1500; ++row)
        lines.append(QStringLiteral("x|x"));
    auto source = sourceFromLines(lines, 3);
    TransformCompare transform;
    QSignalSpy spy(&transform, &Transform::processed);
    runColumnTransform(transform, *source, compare("=   Equal to"));
    // The comma comes from the US English locale set in initTestCase().
    QCOMPARE(transform.resultText(), QStringLiteral("1,500 true, 0 false"));
    // Progress is sent at row 0 and row 1000, so 1500 rows give two signals and none marks the
    // end.
    QCOMPARE(progressFractions(spy), QList<double>({0.0, 1000.0 / 1500}));
}

DARTFOLD_TEST_APPLESS_MAIN(TestTransformCompare)
#include "tst_transformcompare.moc"
