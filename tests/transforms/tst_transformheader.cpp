/*
 * Checks the transform that moves the top rows of a table into its column names, replacing the
 * names or adding to them. execute() plays the rows of execute_data() and compares the table, the
 * messages and the result text, and makes sure that the source is left alone. The other tests
 * cover calls that cannot run, the starting options, and when the delimiter applies. Tables are
 * written as lines with cells split by '|', the header marked by a leading '#'.
 */
#include <QtTest>

#include "../core/testapplication.h"
#include "rowtables.h"
#include "transforms/row/transformheader.h"

#include <memory>

class TestTransformHeader : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void execute_data();
    void execute();
    void wrongInputCountOrMissingParameter();
    void parametersAndStates_data();
    void parametersAndStates();

private:
    // Set up before the first test function and released after the last, so the transforms run
    // while it exists.
    std::unique_ptr<TestApplication> m_test;
};

void TestTransformHeader::initTestCase()
{
    m_test = std::make_unique<TestApplication>();
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void TestTransformHeader::cleanupTestCase()
{
    m_test.reset();
}

void TestTransformHeader::execute_data()
{
    QTest::addColumn<QStringList>("input");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("delimiter");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QString>("result");

    QTest::newRow("overwrite, one row")
        << QStringList{"#A|B", "Name|Price", "x|1", "y|2"} << 1 << "Overwrite" << ""
        << QStringList{"#Name|Price", "x|1", "y|2"} << "Header names updated, 1 row removed";
    // Cells of one column are joined from top to bottom, "Unit price" and "EUR". The blank cell
    // under "Name" is left out together with its delimiter, so no trailing space appears.
    QTest::newRow("overwrite, two rows, space delimiter")
        << QStringList{"#A|B", "Unit price|Name", "EUR|", "3|x"} << 2 << "Overwrite" << " "
        << QStringList{"#Unit price EUR|Name", "3|x"} << "Header names updated, 2 rows removed";
    // Appending keeps the old name as the first part: Price and EUR give Price_EUR. The blank cell
    // adds nothing, and Id stays without an underscore.
    QTest::newRow("append, one row, underscore")
        << QStringList{"#Price|Id", "EUR|", "3|x"} << 1 << "Append" << "_"
        << QStringList{"#Price_EUR|Id", "3|x"} << "Header names updated, 1 row removed";
    // Without a header the column numbers act as the old names, so appending gives 1-a and 2-b.
    QTest::newRow("append without header starts from numbers")
        << QStringList{"a|b", "1|2"} << 1 << "Append" << "-" << QStringList{"#1-a|2-b", "1|2"}
        << "Header names updated, 1 row removed";
    // The row is still removed, but as the names come out the same, the result text does not claim
    // an update.
    QTest::newRow("top row equal to the names")
        << QStringList{"#A|B", "A|B", "x|1"} << 1 << "Overwrite" << ""
        << QStringList{"#A|B", "x|1"} << "1 row removed";
    // Overwriting with a blank cell clears the name; the old A is not kept as a fallback.
    QTest::newRow("empty top cells give an empty name")
        << QStringList{"#A|B", "|Name", "x|1"} << 1 << "Overwrite" << ""
        << QStringList{"#|Name", "x|1"} << "Header names updated, 1 row removed";
    // The count is cut to the rows available: 5 asked, 2 moved, and the result text reports 2. The
    // table is left with names and no rows.
    QTest::newRow("more rows than the input has")
        << QStringList{"#A|B", "p|q", "r|s"} << 5 << "Overwrite" << "+"
        << QStringList{"#p+r|q+s"} << "Header names updated, 2 rows removed";
    QTest::newRow("no rows to move") << QStringList{"#A|B", "p|q"} << 0 << "Overwrite" << ""
                                     << QStringList{"#A|B", "p|q"} << "No changes";
    QTest::newRow("negative count") << QStringList{"#A|B", "p|q"} << -3 << "Append" << ""
                                    << QStringList{"#A|B", "p|q"} << "No changes";
    // With no row to take names from, overwriting keeps the old names instead of blanking them.
    QTest::newRow("input without rows") << QStringList{"#A|B"} << 1 << "Overwrite" << ""
                                        << QStringList{"#A|B"} << "No changes";
    // A mode that is not in the list falls back to overwriting, so a bad stored value still gives
    // a usable table.
    QTest::newRow("unknown mode overwrites")
        << QStringList{"#A", "p", "q"} << 1 << "Sideways" << "" << QStringList{"#p", "q"}
        << "Header names updated, 1 row removed";
}

void TestTransformHeader::execute()
{
    QFETCH(QStringList, input);
    QFETCH(int, rows);
    QFETCH(QString, mode);
    QFETCH(QString, delimiter);
    QFETCH(QStringList, expected);
    QFETCH(QString, result);

    const std::unique_ptr<FakeSource> source = sourceFromLines(input, 5);
    TransformHeader header;
    header.createParameters({source.get()}, false);
    header.optionByName("Num_Rows")->setValue(rows);
    header.optionByName("Mode")->setValue(mode);
    header.optionByName("Delimiter")->setValue(delimiter);

    bool error = false;
    const Dataset output = header.execute({source.get()}, error);
    QCOMPARE(linesOf(output), expected);
    // Renaming changes only the text of a column, not its identity, so the ids of the source have
    // to come through untouched.
    QCOMPARE(output.columnIds(), source->dataset().columnIds());
    QCOMPARE(header.warnings(), QStringList());
    QCOMPARE(header.information(), QStringList());
    QCOMPARE(header.resultText(), result);
    QVERIFY(!error);
    // The output is built apart from the source, whose rows and names must be the same after the
    // run.
    QCOMPARE(linesOf(source->dataset()), input);
}

// The transform takes exactly one input: none or two give a table without columns. The result text
// then stays empty, unlike the "No changes" of a run that had nothing to move.
void TestTransformHeader::wrongInputCountOrMissingParameter()
{
    const std::unique_ptr<FakeSource> source = sourceFromLines({"#A", "x"}, 5);
    TransformHeader header;
    header.createParameters({source.get()}, false);
    bool error = false;
    QVERIFY(header.execute({}, error).hasNoColumns());
    QVERIFY(header.execute({source.get(), source.get()}, error).hasNoColumns());
    QCOMPARE(header.resultText(), QString());

    QList<Parameter *> options = header.options();
    // Num_Rows is the first option, so this takes it away from the transform. The local pointer
    // owns it from here and frees it at the end of the test.
    std::unique_ptr<Parameter> removed(options.takeFirst());
    header.setOptions(options);
    QVERIFY(header.execute({source.get()}, error).hasNoColumns());
    QCOMPARE(header.resultText(), QString());
    // The state query also has to cope with the absent option, and reports no states at all.
    QCOMPARE(header.parameterStates(), ParameterStates());
}

void TestTransformHeader::parametersAndStates_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<bool>("delimiterEnabled");

    // The delimiter applies when there can be two parts to join. Overwriting from one row leaves a
    // single part, while appending has the old name as well, and stays enabled even for zero rows.
    QTest::newRow("one row, overwrite") << 1 << "Overwrite" << false;
    QTest::newRow("two rows, overwrite") << 2 << "Overwrite" << true;
    QTest::newRow("one row, append") << 1 << "Append" << true;
    QTest::newRow("no row, append") << 0 << "Append" << true;
}

void TestTransformHeader::parametersAndStates()
{
    QFETCH(int, rows);
    QFETCH(QString, mode);
    QFETCH(bool, delimiterEnabled);

    TransformHeader header;
    header.createParameters({}, true);
    QStringList names;
    for (const Parameter *parameter : header.options()) {
        names.append(parameter->name());
        QVERIFY(parameter->remembersDefault());
    }
    QCOMPARE(names, QStringList({"Num_Rows", "Mode", "Delimiter"}));
    QCOMPARE(header.optionByName("Num_Rows")->toInt(), 1);
    QVERIFY(header.optionByName("Num_Rows")->highlightZero());
    QVERIFY(!header.optionByName("Delimiter")->highlightText());
    QCOMPARE(header.optionByName("Mode")->options().toStringList(),
             QStringList({"Overwrite", "Append"}));
    QVERIFY(header.isAdvanced());
    QCOMPARE(header.typeId(), 21);

    header.optionByName("Num_Rows")->setValue(rows);
    header.optionByName("Mode")->setValue(mode);
    // The outer parentheses are needed: the preprocessor does not group by braces and would split
    // the macro argument at the comma inside them.
    QCOMPARE(header.parameterStates(), (ParameterStates{{"Delimiter", delimiterEnabled}}));
}

DARTFOLD_TEST_APPLESS_MAIN(TestTransformHeader)
#include "tst_transformheader.moc"
