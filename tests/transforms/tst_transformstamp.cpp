/*
 * Checks how the stamp transform turns a format into text and where that text lands in a table.
 * stampText is tested alone with a fixed moment, so dates compare exactly; the table tests use a
 * format that yields a plain S, which leaves placement, naming and result texts to vary. Options
 * have to be created before parameterStates lists anything or execute adds a stamp.
 */
#include "core/paths.h"
#include "othertesting.h"
#include "transforms/other/transformstamp.h"

#include <QtTest>

class TestTransformStamp : public QObject
{
    Q_OBJECT

private slots:
    void identity();
    void stampText_data();
    void stampText();
    void positions_data();
    void positions();
    void dependentName();
    void wrongInputsOrMissingOptions();
};

void TestTransformStamp::identity()
{
    TransformStamp transform;
    QCOMPARE(transform.typeId(), 61);
    QCOMPARE(transform.typeName(), QStringLiteral("Stamp"));
    QCOMPARE(transform.description(),
             QStringLiteral("Add a stamp with processing date, time and other information."));
    QVERIFY(transform.isAdvanced());
    QVERIFY(transform.hasDependentParameters());
    for (const char *word : {"stamp", "created", "datestamp", "timestamp", "stamps"})
        QVERIFY2(transform.keywords().contains(QLatin1String(word)), word);
    transform.createParameters({}, true);
    QCOMPARE(optionNames(transform), QStringList({"Format", "Position", "New_Name"}));
    QCOMPARE(transform.optionByName("Format")->toString(), QStringLiteral("-- d/M/yyyy HH:mm:ss --"));
    QCOMPARE(transform.optionByName("Position")->options().toStringList(),
             QStringList({"At start", "At end", "Every row"}));
    QCOMPARE(transform.optionByName("New_Name")->toString(), QStringLiteral("Stamp"));
    for (const Parameter *parameter : transform.options())
        QVERIFY(parameter->remembersDefault());
}

void TestTransformStamp::stampText_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("expected");

    // Both values depend on the machine running the test, so the expected text is assembled from
    // these helpers instead of being spelled out.
    const QString user = userName();
    const QString host = hostNameForFileName();
    QTest::newRow("default") << "-- d/M/yyyy HH:mm:ss --" << "-- 5/3/2026 06:03:15 --";
    // The exclamation mark ends the formatted part: the date codes before it are expanded, the
    // mark is dropped and $(u) after it stays as typed.
    QTest::newRow("literal after the mark") << "yyyy-MM-dd!$(u)" << "2026-03-05$(u)";
    QTest::newRow("user and host") << "$(u) on $(c)" << user + " on " + host;
    // Date codes are found inside words too: in Processed the ss becomes the seconds 15 and the
    // final d the day 5, giving Proce15e5. Single quotes, as in the next row, keep such letters.
    QTest::newRow("codes inside words") << "Processed d/M" << "Proce15e5 5/3";
    QTest::newRow("quoted text") << "'day' d" << "day 5";
    QTest::newRow("no document") << "[$(f)]" << "[]";
    QTest::newRow("only literal") << "!as is: d" << "as is: d";
}

void TestTransformStamp::stampText()
{
    QFETCH(QString, format);
    QFETCH(QString, expected);
    const QDateTime moment(QDate(2026, 3, 5), QTime(6, 3, 15));
    QCOMPARE(TransformStamp::stampText(format, moment), expected);
}

void TestTransformStamp::positions_data()
{
    QTest::addColumn<QStringList>("input");
    QTest::addColumn<QString>("position");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QString>("result");

    const QStringList table = {"#A|B|C", "1|2|3"};
    QTest::newRow("at start") << table << "At start" << "" << QStringList{"#A|B|C", "S||", "1|2|3"}
                              << "1 row added";
    QTest::newRow("at end") << table << "At end" << "" << QStringList{"#A|B|C", "1|2|3", "S||"}
                            << "1 row added";
    // With rows present, an unknown position is handled as At start; without rows, the last case
    // below leaves the table alone.
    QTest::newRow("unknown position at start") << table << "Middle" << ""
                                               << QStringList{"#A|B|C", "S||", "1|2|3"} << "1 row added";
    QTest::newRow("every row") << table << "Every row" << "When"
                               << QStringList{"#A|B|C|When", "1|2|3|S"} << "1 col added";
    QTest::newRow("every row, empty name") << table << "Every row" << ""
                                           << QStringList{"#A|B|C|", "1|2|3|S"} << "1 col added";
    // Naming the new column brings in a header, so the old columns get their numbers as names: 1|2
    // becomes #1|2|When.
    QTest::newRow("every row, no header") << QStringList{"1|2"} << "Every row" << "When"
                                          << QStringList{"#1|2|When", "1|2|S"} << "1 col added";
    // A table without rows is replaced, not extended: three columns shrink to the one holding the
    // stamp, and the result text no longer counts a row.
    QTest::newRow("no rows, at end") << QStringList{"#A|B|C"} << "At end" << ""
                                     << QStringList{"#A", "S"} << "Stamp added";
    QTest::newRow("no rows, every row") << QStringList{"#A|B|C"} << "Every row" << "When"
                                        << QStringList{"#A|B|C"} << "No changes";
    QTest::newRow("no rows, unknown position") << QStringList{"#A|B|C"} << "Middle" << "When"
                                               << QStringList{"#A|B|C"} << "No changes";
}

void TestTransformStamp::positions()
{
    QFETCH(QStringList, input);
    QFETCH(QString, position);
    QFETCH(QString, name);
    QFETCH(QStringList, expected);
    QFETCH(QString, result);

    TransformStamp transform;
    // Text after the exclamation mark is literal, so !S stamps a bare S and the outcome does not
    // depend on the clock.
    const TransformRun run = runOn(transform, input,
                                   {{"Format", "!S"}, {"Position", position}, {"New_Name", name}});
    QCOMPARE(linesOf(run.output), expected);
    QCOMPARE(transform.resultText(), result);
    QVERIFY(transform.warnings().isEmpty());
}

void TestTransformStamp::dependentName()
{
    TransformStamp transform;
    transform.createParameters({}, false);
    // New_Name applies when a column is added, so its state is false until Position becomes Every
    // row. The states follow the current value without another createParameters call.
    QCOMPARE(transform.parameterStates(), ParameterStates({qMakePair(QStringLiteral("New_Name"), false)}));
    transform.optionByName("Position")->setValue(QStringLiteral("Every row"));
    QCOMPARE(transform.parameterStates(), ParameterStates({qMakePair(QStringLiteral("New_Name"), true)}));
    TransformStamp bare;
    QVERIFY(bare.parameterStates().isEmpty());
}

void TestTransformStamp::wrongInputsOrMissingOptions()
{
    FakeSource source({QStringLiteral("A")}, 1);
    source.appendRows(2);
    bool error = false;
    // Without created options execute gives back a dataset with no columns and sets no result
    // text. Two inputs, tried below, end the same way although the options exist.
    TransformStamp bare;
    QCOMPARE(bare.execute({&source}, error).columnCount(), 0);
    QVERIFY(bare.resultText().isEmpty());
    TransformStamp transform;
    transform.createParameters({&source}, false);
    QCOMPARE(transform.execute({&source, &source}, error).columnCount(), 0);
    QVERIFY(transform.resultText().isEmpty());
}

DARTFOLD_TEST_APPLESS_MAIN(TestTransformStamp)
#include "tst_transformstamp.moc"
