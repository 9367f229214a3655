/*
 * Checks how TransformSplitRows cuts each row into several shorter rows at chosen columns. Three
 * helpers build the packed settings for the three ways to choose the cuts: by a matching column
 * name, where column names repeat, or at every n-th column. The data table passes these settings
 * to execute, which compares cells, result text, warnings and column ids. Separate tests cover the
 * options, runs with unusable input and the progress signal. Sources and start columns share one
 * item id, because a column is found by item id and number together.
 */
#include <QtTest>

#include "../core/testapplication.h"
#include "core/appaccess.h"
#include "core/enums.h"
#include "core/settings.h"
#include "rowtables.h"
#include "slicetestsources.h"
#include "transforms/row/transformsplitrows.h"

#include <memory>

namespace {

// Used for the sources and in the ColumnId of a start column. If the two differed, the start
// column would not be found in the input.
const int itemId = 8;

QVariant byName(int op, const QString &value)
{
    SplitRowsSettings settings;
    settings.mode = SplitRowsSettings::MatchingColumnName;
    settings.matchOperator = op;
    settings.matchValue = value;
    // The option holds its settings as one QVariant, so they are packed here and not set field by
    // field.
    return splitRowsSettingsToVariant(settings);
}

QVariant repeatedNames()
{
    SplitRowsSettings settings;
    settings.mode = SplitRowsSettings::RepeatedColumnNames;
    return splitRowsSettingsToVariant(settings);
}

// Start numbers count from 1: 3 gives ColumnId(8, 3). Zero or less gives an empty ColumnId,
// meaning no start column, and so never reaches the cast to uint.
QVariant everyColumns(int startNumber, int every, int times)
{
    SplitRowsSettings settings;
    settings.mode = SplitRowsSettings::EveryNColumns;
    settings.startColumn = startNumber > 0 ? ColumnId(itemId, uint(startNumber)) : ColumnId();
    settings.every = every;
    settings.times = times;
    return splitRowsSettingsToVariant(settings);
}

} // namespace

class TestTransformSplitRows : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void identityAndParameters();
    void execute_data();
    void execute();
    void wrongInputsOrMissingParameters();
    void progress();

private:
    // Must exist before the first transform is created and lives until cleanupTestCase.
    std::unique_ptr<TestApplication> m_test;
};

void TestTransformSplitRows::initTestCase()
{
    m_test = std::make_unique<TestApplication>();
    // Fixes the default locale, so that text formatted through QLocale() does not depend on the
    // machine running the tests.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void TestTransformSplitRows::cleanupTestCase()
{
    m_test.reset();
}

void TestTransformSplitRows::identityAndParameters()
{
    TransformSplitRows transform;
    QCOMPARE(transform.typeId(), 58);
    QCOMPARE(transform.category(), int(Transform::Row));
    QCOMPARE(transform.displayName(), QStringLiteral("Split Rows"));
    QCOMPARE(transform.typeName(), QStringLiteral("Split_Rows"));
    QCOMPARE(transform.description(), QStringLiteral("Split each row into multiple rows."));
    QVERIFY(transform.isAdvanced());
    QVERIFY(!transform.hasDependentParameters());
    // Passing the word as the message makes a failure name the missing keyword.
    for (const char *word : {"split", "rows", "wraprows", "splitting", "splitter", "breaks", "splits"})
        QVERIFY2(transform.keywords().contains(QLatin1String(word)), word);

    auto source = sourceFromLines({"#a|b", "1|2"}, itemId);
    transform.createParameters({source.get()}, true);
    QCOMPARE(optionNames(transform), QStringList({"Split_Rows", "Case_Sensitive"}));
    // A new option holds default-constructed settings.
    QCOMPARE(transform.optionByName("Split_Rows")->toSplitRowsSettings(), SplitRowsSettings());
    // The two options differ here: the split settings start afresh, while the choice for letter
    // case is remembered.
    QVERIFY(!transform.optionByName("Split_Rows")->remembersDefault());
    QVERIFY(transform.optionByName("Case_Sensitive")->remembersDefault());

    const ParameterStates enabled{{QStringLiteral("Case_Sensitive"), true}};
    QCOMPARE(transform.parameterStates(), enabled);
    // Cutting at every n-th column compares no names, so Case_Sensitive is disabled in that mode.
    setOptions(transform, {{"Split_Rows", everyColumns(1, 1, 1)}});
    const ParameterStates disabled{{QStringLiteral("Case_Sensitive"), false}};
    QCOMPARE(transform.parameterStates(), disabled);
}

void TestTransformSplitRows::execute_data()
{
    QTest::addColumn<QStringList>("input");
    QTest::addColumn<QVariantMap>("options");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QString>("result");

    // "Name" comes back at column 3, so each row is cut there into two pieces: 3 rows become 6.
    // The header of the first piece serves them all.
    QTest::newRow("repeated names") << QStringList{"#Name|Phone|Name|Phone", "a|1|b|2", "c|3|d|4", "e|5|f|6"}
                                    << QVariantMap{{"Split_Rows", repeatedNames()}}
                                    << QStringList{"#Name|Phone", "a|1", "b|2", "c|3", "d|4", "e|5", "f|6"}
                                    << "3 rows split into 6";
    // Without a header there are no repeated names to find, even with four columns.
    QTest::newRow("repeated names need a header") << QStringList{"a|1|b|2"}
                                                  << QVariantMap{{"Split_Rows", repeatedNames()}}
                                                  << QStringList{"a|1|b|2"} << "No changes";
    const QStringList six{"#a|b|c|d|e|f", "1|2|3|4|5|6"};
    // Start 3, every 2, times 2 cuts before columns 3 and 5. That leaves a-b, c-d and e-f, three
    // rows from one.
    QTest::newRow("every 2 from the third") << six << QVariantMap{{"Split_Rows", everyColumns(3, 2, 2)}}
                                            << QStringList{"#a|b", "1|2", "3|4", "5|6"} << "1 row split into 3";
    // Further cuts would fall at 7, 9 and so on, past the sixth column, and are ignored. The
    // result equals the row above.
    QTest::newRow("more times than columns") << six << QVariantMap{{"Split_Rows", everyColumns(3, 2, 10)}}
                                             << QStringList{"#a|b", "1|2", "3|4", "5|6"} << "1 row split into 3";
    // The cuts fall at columns 1 and 4. The one at column 1 has nothing before it and makes no
    // extra piece, but it still uses up one of the two times, so two rows result.
    QTest::newRow("the first column counts as a cut") << six << QVariantMap{{"Split_Rows", everyColumns(1, 3, 2)}}
                                                      << QStringList{"#a|b|c", "1|2|3", "4|5|6"}
                                                      << "1 row split into 2";
    // Start number 0 becomes an empty ColumnId, and the input passes through as it is.
    QTest::newRow("no start column") << six << QVariantMap{{"Split_Rows", everyColumns(0, 2, 2)}} << six
                                     << "No changes";
    // The input has six columns, so number 9 does not exist; this is treated like a missing start
    // column.
    QTest::newRow("start column gone") << six << QVariantMap{{"Split_Rows", everyColumns(9, 2, 2)}} << six
                                       << "No changes";
    // Cuts before columns 4 and 6 give pieces of 3, 2 and 2 cells. The output is as wide as the
    // widest piece, and shorter ones are filled with empty cells.
    QTest::newRow("pieces of different widths")
        << QStringList{"#a|b|c|X|e|X|g", "1|2|3|4|5|6|7"} << QVariantMap{{"Split_Rows", byName(1, "X")}}
        << QStringList{"#a|b|c", "1|2|3", "4|5|", "6|7|"} << "1 row split into 3";
    // Columns 1, 3 and 5 match. The match at column 1 makes no empty piece in front, so each row
    // gives three pieces and two rows give six.
    QTest::newRow("names ignoring case, never before the first column")
        << QStringList{"#phone|x|Phone|y|PHONE|z", "1|2|3|4|5|6", "a|b|c|d|e|f"}
        << QVariantMap{{"Split_Rows", byName(1, "Phone")}, {"Case_Sensitive", false}}
        << QStringList{"#phone|x", "1|2", "3|4", "5|6", "a|b", "c|d", "e|f"} << "2 rows split into 6";
    // Case_Sensitive is not set here, so its default applies: only column 1 matches "phone", and a
    // match there cuts nothing.
    QTest::newRow("names, case sensitive") << QStringList{"#phone|x|Phone|y", "1|2|3|4"}
                                           << QVariantMap{{"Split_Rows", byName(1, "phone")}}
                                           << QStringList{"#phone|x|Phone|y", "1|2|3|4"} << "No changes";
    // The header is still cut down to the first piece, but the result text goes by rows and
    // reports no changes.
    QTest::newRow("no rows") << QStringList{"#n|v|n|v"} << QVariantMap{{"Split_Rows", repeatedNames()}}
                             << QStringList{"#n|v"} << "No changes";
}

void TestTransformSplitRows::execute()
{
    QFETCH(QStringList, input);
    QFETCH(QVariantMap, options);
    QFETCH(QStringList, expected);
    QFETCH(QString, result);

    auto source = sourceFromLines(input, itemId);
    TransformSplitRows transform;
    // Parameters must exist before setOptions can give them values.
    transform.createParameters({source.get()}, false);
    setOptions(transform, options);
    bool error = false;
    const Dataset output = transform.execute({source.get()}, error);
    QCOMPARE(linesOf(output), expected);
    QCOMPARE(transform.resultText(), result);
    QVERIFY(transform.warnings().isEmpty());
    // Output columns are numbered anew from 1 under the item id of the source, also where the
    // output is narrower than the input.
    for (int column = 0; column < output.columnCount(); ++column)
        QCOMPARE(output.columnId(column), ColumnId(itemId, uint(column + 1)));
}

void TestTransformSplitRows::wrongInputsOrMissingParameters()
{
    auto source = sourceFromLines({"#a|a", "1|2"}, itemId);
    TransformSplitRows transform;
    transform.createParameters({source.get()}, false);
    bool error = false;
    // With no input at all the result has no columns and no result text is written.
    QCOMPARE(transform.execute({}, error).columnCount(), 0);
    QVERIFY(transform.resultText().isEmpty());

    // createParameters is not called for this one, so its options are missing. It gives an empty
    // dataset, but the text still counts the one input row against zero output rows.
    TransformSplitRows bare;
    QCOMPARE(bare.execute({source.get()}, error).columnCount(), 0);
    QCOMPARE(bare.resultText(), QStringLiteral("1 row split into 0"));

    // An input without columns differs from no input: here a result text is written.
    FakeSource empty({}, itemId);
    QCOMPARE(transform.execute({&empty}, error).columnCount(), 0);
    QCOMPARE(transform.resultText(), QStringLiteral("No changes"));
}

void TestTransformSplitRows::progress()
{
    // Two columns with the same name, so each of the 1500 rows is cut in two and 3000 come out.
    auto source = std::make_unique<FakeSource>(QStringList{"v", "v"}, itemId);
    source->appendRows(1500);
    TransformSplitRows transform;
    transform.createParameters({source.get()}, false);
    setOptions(transform, {{"Split_Rows", repeatedNames()}});
    // The spy has to be connected before execute, which sends the signals while it runs.
    QSignalSpy spy(&transform, &Transform::processed);
    bool error = false;
    QCOMPARE(transform.execute({source.get()}, error).rowCount(), 3000);
    // Two signals for 1500 rows show that progress is sent in large steps, not per row. The second
    // carries 1000 / 1500, about 0.67, so the last signal does not reach 1.
    QCOMPARE(spy.size(), 2);
    QCOMPARE(spy.at(1).first().toDouble(), 1000.0 / 1500);
}

DARTFOLD_TEST_APPLESS_MAIN(TestTransformSplitRows)
#include "tst_transformsplitrows.moc"
