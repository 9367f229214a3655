/*
 * Checks the Javascript transform, which evaluates a script for the rows of a dataset and appends
 * the results as a new column. Most tests pass input lines and option values to runOn(), then read
 * the cells, the messages and the error flag. Scripts run in a separate worker process, which one
 * test finds through /proc and holds with signals, so Linux is needed. A row whose script throws
 * leaves the run going, while a time limit, a stop request or a script that does not compile ends
 * it with the error flag set.
 */
#include "othertesting.h"
#include "transforms/other/transformjavascript.h"

#include <QtTest>

#include <signal.h>

namespace {

// The script workers this process has started that still run.
QList<pid_t> scriptWorkers()
{
    QList<pid_t> workers;
    const QByteArray self = QByteArray::number(QCoreApplication::applicationPid());
    for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(entry));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        // "pid (name) state parent ..."
        const QByteArray line = stat.readAll();
        // The name in parentheses may itself hold spaces or a ')', so the split starts two
        // characters after the last ')'. From "42 (dartfold-script) S 7 ..." that leaves "S 7
        // ...", with the state in field 0 and the parent's id in field 1.
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        // The parent check keeps out the workers of other programs, which must not be held. Linux
        // keeps 15 characters of a process name and this one just fits; a longer one would be cut
        // and not be found.
        if (line.contains("(dartfold-script)") && fields.size() > 1 && fields.at(1) == self)
            workers.append(pid_t(entry.toInt()));
    }
    return workers;
}

} // namespace

// Qt Test runs these slots in the order declared and takes a slot ending in _data as the table for
// the slot it is named after, so the names of a pair have to match.
class TestTransformJavascript : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void identity();
    void evaluate_data();
    void evaluate();
    void scriptErrors();
    void typeErrors_data();
    void typeErrors();
    void decimalCommaLocale();
    void globalsLastAcrossRuns();
    void scriptThatDoesNotCompile();
    void endlessScriptIsStopped();
    void endlessConversionIsStopped_data();
    void endlessConversionIsStopped();
    void waitForTheProcessorIsNotTimed();
    void stopRequest();
    void stopRequestEndsALongCall();
    void hostileScriptEnds_data();
    void hostileScriptEnds();
    void names_data();
    void names();
};

void TestTransformJavascript::initTestCase()
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

// Runs after every test function and every data row, also after a failure. The settings are static
// and would carry over to the next test. The stop request sources capture a local counter by
// reference, so one left in place would later be called with a variable that is gone.
void TestTransformJavascript::cleanup()
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    TransformJavascript::setCallTimeLimitForTesting(0);
    TransformJavascript::setMemoryLimitForTesting(0);
    TransformJavascript::setStopRequestSource(nullptr);
}

void TestTransformJavascript::identity()
{
    TransformJavascript transform;
    QCOMPARE(transform.typeId(), 27);
    QCOMPARE(transform.typeName(), QStringLiteral("Javascript"));
    QCOMPARE(transform.description(), QStringLiteral("Script your own custom transform in Javascript."));
    QVERIFY(transform.isAdvanced());
    QVERIFY(!transform.hasDependentParameters());
    for (const char *word : {"javascript", "scripting", "numberic", "ecma", "code"})
        QVERIFY2(transform.keywords().contains(QLatin1String(word)), word);
    FakeSource source({QStringLiteral("A")}, 1);
    transform.createParameters({&source}, true);
    QCOMPARE(optionNames(transform), QStringList({"New_Name", "Type_As", "Script"}));
    QCOMPARE(transform.optionByName("New_Name")->toString(), QStringLiteral("Javascript"));
    QCOMPARE(transform.optionByName("Type_As")->options().toStringList(),
             QStringList({"Number/Boolean/String", "String"}));
    QVERIFY(transform.optionByName("Type_As")->remembersDefault());
    const Parameter *script = transform.optionByName("Script");
    QCOMPARE(script->kind(), ParameterKind::Script);
    QCOMPARE(script->source(), &source);
    QVERIFY(!script->remembersDefault());
    QCOMPARE(script->toString(),
             QStringLiteral("// see help (? button top right) for details\nreturn \"Hello world!\";"));
}

void TestTransformJavascript::evaluate_data()
{
    QTest::addColumn<QStringList>("input");
    QTest::addColumn<QVariantMap>("options");
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<QStringList>("information");
    QTest::addColumn<QStringList>("warnings");

    QTest::newRow("default script") << QStringList{"#A", "1", "2"} << QVariantMap{}
                                    << QStringList{"Hello world!", "Hello world!"} << QStringList{} << QStringList{};
    // $(A) takes the first column of that name and $(3) is a column number counted from 1, so the
    // rows give 1 + 3 = 4 and 10 + 30 = 40. Both columns are called A, hence the same information
    // twice.
    QTest::newRow("first of two names")
        << QStringList{"#A|B|A", "1|2|3", "10|20|30"} << QVariantMap{{"Script", "return $(A) + $(3);"}}
        << QStringList{"4", "40"}
        << QStringList{"Column 'A' passed as Javascript Number type", "Column 'A' passed as Javascript Number type"}
        << QStringList{"Ambiguous column name(s): $(A), first column with name used"};
    QTest::newRow("numbers without header") << QStringList{"1|2"} << QVariantMap{{"Script", "return $(2) * 2;"}}
                                            << QStringList{"4"}
                                            << QStringList{"Column '2' passed as Javascript Number type"}
                                            << QStringList{};
    // The name in the script matches the header without its outer spaces, while the message quotes
    // the header as it stands. Column x is not used by the script and so not reported.
    QTest::newRow("trimmed name") << QStringList{"# Unit price |x", "2.5|y"} << QVariantMap{{"Script", "return $(Unit price) * 2;"}}
                                  << QStringList{"5"}
                                  << QStringList{"Column ' Unit price ' passed as Javascript Number type"}
                                  << QStringList{};
    // As strings, 1 + 2 joins to 12; passed as numbers the same script would give 3.
    QTest::newRow("strings only") << QStringList{"#A|B", "1|2"}
                                  << QVariantMap{{"Script", "return $(1) + $(2);"}, {"Type_As", "String"}}
                                  << QStringList{"12"}
                                  << QStringList{"Column 'A' passed as Javascript String type",
                                                 "Column 'B' passed as Javascript String type"}
                                  << QStringList{};
    // The spaces around false do not keep the cell from being converted.
    QTest::newRow("booleans") << QStringList{"#Flag", "true", " false "} << QVariantMap{{"Script", "return !$(Flag);"}}
                              << QStringList{"false", "true"}
                              << QStringList{"Column 'Flag' passed as Javascript Boolean type"} << QStringList{};
    QTest::newRow("text") << QStringList{"#Name", "ann", "bob"} << QVariantMap{{"Script", "return $(Name).toUpperCase();"}}
                          << QStringList{"ANN", "BOB"}
                          << QStringList{"Column 'Name' passed as Javascript String type"} << QStringList{};
    // The script text becomes the body of a function, so what closes the function has to follow on
    // a new line. On the same line it would be swallowed by the comment.
    QTest::newRow("ends in a line comment") << QStringList{"#A", "1"} << QVariantMap{{"Script", "return $(A) + 1; // next"}}
                                            << QStringList{"2"}
                                            << QStringList{"Column 'A' passed as Javascript Number type"}
                                            << QStringList{};
    // Results are stored as their Javascript text, null included. Row 5 reaches no return
    // statement and gives undefined.
    QTest::newRow("result forms") << QStringList{"#A", "1", "2", "3", "4", "5"}
                                  << QVariantMap{{"Script", "if ($(A) == 1) return 2.5;\nif ($(A) == 2) return 3;\n"
                                                            "if ($(A) == 3) return null;\nif ($(A) == 4) return true;"}}
                                  << QStringList{"2.5", "3", "null", "true", "undefined"}
                                  << QStringList{"Column 'A' passed as Javascript Number type"} << QStringList{};
}

void TestTransformJavascript::evaluate()
{
    QFETCH(QStringList, input);
    QFETCH(QVariantMap, options);
    QFETCH(QStringList, values);
    QFETCH(QStringList, information);
    QFETCH(QStringList, warnings);

    TransformJavascript transform;
    const TransformRun run = runOn(transform, input, options);
    QCOMPARE(columnOf(run.output, run.output.columnCount() - 1), values);
    QCOMPARE(transform.information(), information);
    QCOMPARE(transform.warnings(), warnings);
    QCOMPARE(transform.resultText(), QStringLiteral("%1 evaluated, 0 Javascript errors").arg(values.size()));
    QVERIFY(!run.error);
}

void TestTransformJavascript::scriptErrors()
{
    QStringList lines = {"#N"};
    for (int row = 1; row <= 100; ++row)
        lines.append(QString::number(row));
    TransformJavascript transform;
    // Of the numbers 1 to 100 the seven multiples of 14 fail. Five are listed, and "..." stands
    // for rows 84 and 98. The bad name is on the second line as typed, so the reported line must
    // not count anything put in front of the script.
    const TransformRun run = runOn(transform, lines, {{"Script", "if ($(N) % 14 == 0)\n  return missing;\nreturn $(N);"}});
    QStringList expected = {"7 Javascript error(s)."};
    for (const int row : {14, 28, 42, 56, 70})
        expected.append(QStringLiteral("Error: ReferenceError: missing is not defined at script line 2 for dataset row %1.")
                            .arg(row));
    expected.append(QStringLiteral("..."));
    QCOMPARE(transform.warnings(), expected);
    // Indexes start at 0, so 13 is dataset row 14. The error text takes the place of the value,
    // and row 15 is evaluated as usual.
    QCOMPARE(run.output.cell(DataIndex(13), DataIndex(1)), QStringLiteral("ReferenceError: missing is not defined"));
    QCOMPARE(run.output.cell(DataIndex(14), DataIndex(1)), QStringLiteral("15"));
    QCOMPARE(transform.resultText(), QStringLiteral("93 evaluated, 7 Javascript errors"));
    QVERIFY(!run.error);
}

void TestTransformJavascript::typeErrors_data()
{
    QTest::addColumn<QStringList>("input");
    QTest::addColumn<QStringList>("warnings");

    // One empty cell does not keep the column from being passed as Number; just that cell fails to
    // convert.
    QTest::newRow("empty number") << QStringList{"#Qty", "1", "2", "3", ""}
                                  << QStringList{"1 type error(s):", "Cannot convert value '' in column 'Qty' row 4 to Number"};
    // Index 0 is the header, so upper.at(row) is the cell of the dataset row counted from 1. The
    // upper-case words make this a Boolean column but do not convert, which gives six errors, five
    // of them listed.
    QStringList upper = {"#Qty", "TRUE", "FALSE", "TRUE", "TRUE", "FALSE", "TRUE"};
    QStringList upperWarnings = {"6 type error(s):"};
    for (int row = 1; row <= 5; ++row)
        upperWarnings.append(QStringLiteral("Cannot convert value '%1' in column 'Qty' row %2 to Boolean")
                                 .arg(upper.at(row)).arg(row));
    upperWarnings.append(QStringLiteral("..."));
    QTest::newRow("upper-case booleans") << upper << upperWarnings;
}

void TestTransformJavascript::typeErrors()
{
    QFETCH(QStringList, input);
    QFETCH(QStringList, warnings);
    TransformJavascript transform;
    // A cell that fails to convert does not skip its row. The script runs with undefined in its
    // place, which typeof turns into text.
    const TransformRun run = runOn(transform, input, {{"Script", "return typeof $(Qty);"}});
    QCOMPARE(transform.warnings(), warnings);
    QVERIFY(columnOf(run.output, 1).contains(QStringLiteral("undefined")));
}

void TestTransformJavascript::decimalCommaLocale()
{
    // Under this locale 1,5 is recognised as a number, so the column is typed Number. The
    // conversion of the single cells does not take the comma, and both rows see undefined.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    TransformJavascript transform;
    const TransformRun run = runOn(transform, {"#X", "1,5", "2,5"}, {{"Script", "return $(X);"}});
    QCOMPARE(transform.information(), QStringList({"Column 'X' passed as Javascript Number type"}));
    QCOMPARE(columnOf(run.output, 1), QStringList({"undefined", "undefined"}));
    QCOMPARE(transform.warnings().first(), QStringLiteral("2 type error(s):"));
}

void TestTransformJavascript::globalsLastAcrossRuns()
{
    TransformJavascript transform;
    const QStringList input = {"#A", "x", "y"};
    // Assigning to the undeclared name calls creates a global, which outlives both the call and
    // the run: the first run ends at 2 and the second goes on with 3.
    const QVariantMap options = {{"Script", "if (typeof calls === 'undefined') calls = 0;\nreturn ++calls;"}};
    QCOMPARE(columnOf(runOn(transform, input, options).output, 1), QStringList({"1", "2"}));
    QCOMPARE(columnOf(runOn(transform, input, options).output, 1), QStringList({"3", "4"}));
    // A copy starts with an engine of its own.
    auto copy = transform.clone();
    QCOMPARE(columnOf(runOn(*copy, input, options).output, 1), QStringList({"1", "2"}));
}

void TestTransformJavascript::scriptThatDoesNotCompile()
{
    TransformJavascript transform;
    const TransformRun run = runOn(transform, {"#A", "1", "2"}, {{"Script", "return 1 +;"}});
    QCOMPARE(transform.warnings().size(), 1);
    // Just the start and the end of the message are compared, as the part between them is the
    // engine's own wording.
    QVERIFY2(transform.warnings().first().startsWith(QStringLiteral("Error: SyntaxError")),
             qPrintable(transform.warnings().first()));
    QVERIFY(transform.warnings().first().endsWith(QStringLiteral("at script line 1.")));
    // The new column is added and named although no row could run, so the output has the same
    // shape as after a successful run.
    QCOMPARE(columnOf(run.output, 1), QStringList({"", ""}));
    QCOMPARE(run.output.header(), QStringList({"A", "Javascript"}));
    QCOMPARE(transform.resultText(), QStringLiteral("Script error"));
    QVERIFY(run.error);
}

void TestTransformJavascript::endlessScriptIsStopped()
{
    TransformJavascript::setCallTimeLimitForTesting(300);
    TransformJavascript transform;
    const QStringList input = {"#A", "1", "2", "3"};
    // Row 1 is done before row 2 uses up its 300 ms. The limit ends the whole run and not just
    // that row, so row 3 stays empty although its call would return at once.
    TransformRun run = runOn(transform, input, {{"Script", "if ($(A) == 2) while (true) {}\nreturn $(A);"}});
    QCOMPARE(transform.warnings(),
             QStringList({"Javascript stopped: dataset row 2 ran for more than 0.3 seconds."}));
    QCOMPARE(columnOf(run.output, 1), QStringList({"1", "", ""}));
    QCOMPARE(transform.resultText(), QStringLiteral("1 evaluated, 0 Javascript errors"));
    QVERIFY(run.error);

    // The engine works again on the next run.
    run = runOn(transform, input, {{"Script", "return $(A) * 2;"}});
    QCOMPARE(columnOf(run.output, 1), QStringList({"2", "4", "6"}));
    QVERIFY(!run.error);

    // Code that runs while the function is made is watched too.
    run = runOn(transform, input, {{"Script", "}); while (true) {} (function() {"}});
    // The script closes the function it is wrapped in, loops, and opens another function so that
    // the whole text still parses. The loop therefore starts before any row does, and the message
    // names the script instead of a row.
    QCOMPARE(transform.warnings(), QStringList({"Javascript stopped: the script ran for more than 0.3 seconds."}));
    QVERIFY(run.error);
}

void TestTransformJavascript::endlessConversionIsStopped_data()
{
    QTest::addColumn<QString>("script");
    const QString endless = QStringLiteral("function() { while (true) {} }");
    // In these scripts the loop does not start until the returned or thrown value is asked for its
    // text. On the Error object the assigned toString hides the inherited one.
    QTest::newRow("result turned into text") << QStringLiteral("return {toString: %1};").arg(endless);
    QTest::newRow("thrown value turned into text") << QStringLiteral("throw {toString: %1};").arg(endless);
    QTest::newRow("thrown error turned into text")
        << QStringLiteral("var e = new Error('x'); e.toString = %1; throw e;").arg(endless);
}

// Turning a script's value into the cell's text runs script code too.
void TestTransformJavascript::endlessConversionIsStopped()
{
    QFETCH(QString, script);
    TransformJavascript::setCallTimeLimitForTesting(300);
    TransformJavascript transform;
    const TransformRun run = runOn(transform, {"#A", "1", "2"}, {{"Script", script}});
    QCOMPARE(transform.warnings(),
             QStringList({"Javascript stopped: dataset row 1 ran for more than 0.3 seconds."}));
    // The time for making the text counts towards the row the value belongs to. The run ends
    // there, so row 1 has no text and row 2 is not started.
    QCOMPARE(columnOf(run.output, 1), QStringList({"", ""}));
    QVERIFY(run.error);
}

// A call's time is the processor time it uses: one that waits for the
// processor, as on a busy machine, is not stopped for that. The worker is held
// still for twice the limit in the middle of the first row's call, which then
// goes on for what is left of its 300 ms of running.
void TestTransformJavascript::waitForTheProcessorIsNotTimed()
{
    // The limit lies between the 300 ms the script runs and the 2000 ms it is held, so the call
    // would be stopped if the waiting were counted.
    TransformJavascript::setCallTimeLimitForTesting(1000);
    int reports = 0;
    TransformJavascript::setStopRequestSource([&reports] {
        // The second report comes while the first call runs (or, on a busy
        // machine, before it starts).
        if (++reports == 2) {
            // The list is kept so that SIGCONT goes to the same processes that got SIGSTOP; a
            // worker left stopped would not finish its row.
            const QList<pid_t> workers = scriptWorkers();
            for (const pid_t worker : workers)
                kill(worker, SIGSTOP);
            QThread::msleep(2000);
            for (const pid_t worker : workers)
                kill(worker, SIGCONT);
        }
        return false;
    });
    // Counts only the time it runs: a gap of 50 ms or more is time held still.
    const QString script = QStringLiteral(
        "if ($(A) == 1) {\n"
        "  var ran = 0, last = Date.now();\n"
        "  while (ran < 300) { var now = Date.now(); if (now - last < 50) ran += now - last; last = now; }\n"
        "}\nreturn $(A);");
    TransformJavascript transform;
    // Say 120 ms were counted before the hold: the next step sees a gap of about 2000 ms and adds
    // nothing, and the loop goes on for the missing 180 ms. Row 2 skips the loop.
    const TransformRun run = runOn(transform, {"#A", "1", "2"}, {{"Script", script}});
    // Without a second report the worker was not held, and the checks below would pass without
    // showing anything.
    QVERIFY(reports >= 2);
    QCOMPARE(transform.warnings(), QStringList());
    QCOMPARE(columnOf(run.output, 1), QStringList({"1", "2"}));
    QVERIFY(!run.error);
}

void TestTransformJavascript::stopRequest()
{
    int reports = 0;
    // The first report lets the run go on and the second one stops it, so some rows are done
    // before the end.
    TransformJavascript::setStopRequestSource([&reports] { return ++reports > 1; });
    QStringList lines = {"#A"};
    for (int row = 0; row < 2500; ++row)
        lines.append(QString::number(row));
    TransformJavascript transform;
    const TransformRun run = runOn(transform, lines, {{"Script", "return $(A);"}});
    // The second report comes after 1000 rows, or sooner on a slow machine.
    QCOMPARE(transform.warnings().size(), 1);
    const QRegularExpression stopped(QStringLiteral("^Javascript stopped at dataset row (\\d+)\\.$"));
    const QRegularExpressionMatch match = stopped.match(transform.warnings().first());
    QVERIFY2(match.hasMatch(), qPrintable(transform.warnings().first()));
    // The message counts rows from 1, so one less is both the number of rows done and the index of
    // the first row not done. For "row 1001" it is 1000: index 999 holds 999 and index 1000 is
    // empty.
    const int row = match.captured(1).toInt() - 1;
    QVERIFY(row > 0 && row <= 1000);
    QCOMPARE(run.output.cell(DataIndex(row - 1), DataIndex(1)), QString::number(row - 1));
    QCOMPARE(run.output.cell(DataIndex(row), DataIndex(1)), QString());
    QCOMPARE(transform.resultText(),
             QStringLiteral("%1 evaluated, 0 Javascript errors").arg(QLocale().toString(row)));
    QVERIFY(run.error);
}

// A stop is seen while a call runs, not only between two calls.
void TestTransformJavascript::stopRequestEndsALongCall()
{
    int reports = 0;
    TransformJavascript::setStopRequestSource([&reports] { return ++reports > 1; });
    TransformJavascript transform;
    const TransformRun run = runOn(transform, {"#A", "1", "2"}, {{"Script", "if ($(A) == 1) while (true) {}\nreturn $(A);"}});
    // The row named is the one that was cut short. It leaves its cell empty, and the message
    // speaks of a stop, not of a time limit.
    QCOMPARE(transform.warnings(), QStringList({"Javascript stopped at dataset row 1."}));
    QCOMPARE(columnOf(run.output, 1), QStringList({"", ""}));
    QVERIFY(run.error);
}

void TestTransformJavascript::hostileScriptEnds_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<int>("memoryMegabytes");
    QTest::addColumn<int>("timeLimit");
    // The values of rows 1999 to 2001.
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<QStringList>("warnings");

    const QString doubling = QStringLiteral("var s = \"x\"; while (true) { s = s + s; }");
    const QString filling = QStringLiteral("var a = []; a.length = 300000000; a.fill(1);");
    // Counts its calls in a global, and runs the hostile code in row 2000,
    // well after the first batches of rows.
    const QString counting = QStringLiteral("if (typeof calls === 'undefined') calls = 0;\n++calls;\n"
                                            "if ($(A) == 2000) { %1 }\nreturn calls;");
    const QString memory = QStringLiteral("Error: the script used more memory than allowed");
    // The worker that ran out of memory took its globals with it.
    const QStringList memoryValues = {"1999", memory, "1"};
    // Running out of memory is an error of that one row: its cell holds the text, the warning adds
    // the row number, and the rows after it are still evaluated.
    const QStringList memoryWarnings = {"1 Javascript error(s).", memory + " at dataset row 2000."};
    QTest::newRow("string doubling past the memory cap")
        << counting.arg(doubling) << 48 << 0 << memoryValues << memoryWarnings;
    QTest::newRow("array filling past the memory cap")
        << counting.arg(filling) << 48 << 0 << memoryValues << memoryWarnings;
    // One built-in call that the engine cannot interrupt.
    QTest::newRow("array filling past the time limit")
        << counting.arg(filling) << 1024 << 300 << QStringList{"1999", "", ""}
        << QStringList{"Javascript stopped: dataset row 2000 ran for more than 0.3 seconds."};
}

// A script that takes all the memory it can, or one built-in call that never
// ends, ends its row or the run, never the program.
void TestTransformJavascript::hostileScriptEnds()
{
    QFETCH(QString, script);
    QFETCH(int, memoryMegabytes);
    QFETCH(int, timeLimit);
    QFETCH(QStringList, values);
    QFETCH(QStringList, warnings);
#ifdef __SANITIZE_ADDRESS__
    // The rows without a time limit of their own are those that depend on the memory cap.
    if (timeLimit == 0)
        QSKIP("Under AddressSanitizer the worker runs without a memory cap.");
#endif
    // Turns megabytes into bytes. The value is widened before the shift, since 2048 << 20 would
    // already be out of range for an int.
    TransformJavascript::setMemoryLimitForTesting(qint64(memoryMegabytes) << 20);
    TransformJavascript::setCallTimeLimitForTesting(timeLimit);
    TransformJavascript transform;
    QStringList input = {"#A"};
    for (int row = 1; row <= 3000; ++row)
        input.append(QString::number(row));
    TransformRun run = runOn(transform, input, {{"Script", script}});
    // Index 1998 is dataset row 1999, the last one before the hostile code runs.
    QCOMPARE(columnOf(run.output, 1).mid(1998, 3), values);
    QCOMPARE(transform.warnings(), warnings);
    // Row 2001 tells the two outcomes apart: it has a value if only row 2000 was lost to the
    // memory cap and is empty if the time limit ended the run.
    const bool stopped = values.last().isEmpty();
    QCOMPARE(run.error, stopped);
    // A new worker begins to count at row 2001, so row 3000 is its call number 1000. A run ended
    // by the time limit does not get that far.
    QCOMPARE(run.output.cell(DataIndex(2999), DataIndex(1)), stopped ? QString() : QStringLiteral("1000"));
    QCOMPARE(transform.resultText(), stopped ? QStringLiteral("1,999 evaluated, 0 Javascript errors")
                                             : QStringLiteral("2,999 evaluated, 1 Javascript errors"));

    // The next run works.
    run = runOn(transform, {"#A", "1", "2"}, {{"Script", "return $(A) * 10;"}});
    QCOMPARE(columnOf(run.output, 1), QStringList({"10", "20"}));
    QVERIFY(!run.error);
}

// For input without a header, a new name brings one in, with column numbers for the old columns,
// while an empty name leaves the output without any header.
void TestTransformJavascript::names_data()
{
    QTest::addColumn<QStringList>("input");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("header");

    QTest::newRow("empty name") << QStringList{"#A", "1"} << "" << QStringList{"A", ""};
    QTest::newRow("no header, named") << QStringList{"1|2"} << "J" << QStringList{"1", "2", "J"};
    QTest::newRow("no header, empty name") << QStringList{"1|2"} << "" << QStringList{};
    QTest::newRow("no rows") << QStringList{"#A"} << "J" << QStringList{"A", "J"};
}

void TestTransformJavascript::names()
{
    QFETCH(QStringList, input);
    QFETCH(QString, name);
    QFETCH(QStringList, header);
    TransformJavascript transform;
    // Only the name is set, so the default script runs and every row counts as evaluated; for the
    // input with just a header that is 0.
    const TransformRun run = runOn(transform, input, {{"New_Name", name}});
    QCOMPARE(run.output.header(), header);
    // The column is added in every case, also when the output has no header to show it.
    QCOMPARE(run.output.columnCount(), run.source->dataset().columnCount() + 1);
    QCOMPARE(transform.resultText(),
             QStringLiteral("%1 evaluated, 0 Javascript errors").arg(run.source->dataset().rowCount()));

    bool error = false;
    // Without createParameters() the transform has no options, and execute() gives the input back
    // unchanged. The call with no input at all returns a dataset without columns.
    TransformJavascript bare;
    QCOMPARE(bare.execute({run.source.get()}, error), run.source->dataset());
    QCOMPARE(transform.execute({}, error).columnCount(), 0);
}

DARTFOLD_TEST_GUILESS_MAIN(TestTransformJavascript)
#include "tst_transformjavascript.moc"
