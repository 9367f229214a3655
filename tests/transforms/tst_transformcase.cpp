/*
 * Checks how TransformCase rewrites cell text under each case choice, and the summary, progress,
 * tool tips and option states that go with it. The execution tests pass a new transform, input
 * rows, column numbers and settings to runFormat, then compare the fields of the FormatRun it
 * returns. The option tests skip the run and query the transform directly once its parameters
 * exist. Two tests are table driven: QtTest calls the slot ending in _data first, then the
 * matching slot once per row. The one state shared between tests is the default locale, set before
 * they start.
 */
#include "formatruns.h"
#include "transforms/format/transformcase.h"

#include <QtTest>

class TestTransformCase : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void execute_data();
    void execute();
    void onlySelectedColumnsAndCounts();
    void groupedCounts();
    void caseToolTip();
    void keepUpperState_data();
    void keepUpperState();
};

void TestTransformCase::initTestCase()
{
    // The summary groups digits by locale, so without a fixed default the "1,234" that
    // groupedCounts expects would depend on the machine running the test.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void TestTransformCase::execute_data()
{
    // Names and types here must match the QFETCH calls in execute(), and each row must stream its
    // values in this order.
    QTest::addColumn<QString>("choice");
    QTest::addColumn<bool>("keepUpper");
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QString>("result");

    // The empty cell counts as unchanged rather than being skipped, which gives 1 changed and 2
    // unchanged for three values.
    QTest::newRow("lower") << "Lower case" << false << QStringList{"MiXed Ä", "", "low"}
                           << QStringList{"mixed ä", "", "low"} << "1 changed, 2 unchanged";
    // One character may become two: ß turns into SS, so the result can be longer than the input.
    QTest::newRow("upper, full mapping") << "Upper case" << false << QStringList{"straße"}
                                         << QStringList{"STRASSE"} << "1 changed, 0 unchanged";
    // A letter after a digit, hyphen or underscore starts a new word, so 3rd becomes 3Rd. After an
    // apostrophe the letter keeps the case it had: o'neil gives O'neil, but O'NEIL gives O'Neil.
    QTest::newRow("title")
        << "Title case" << false
        << QStringList{"o'neil", "O'NEIL", "3rd", "hello-world", "hello_world", "McDONALD smith"}
        << QStringList{"O'neil", "O'Neil", "3Rd", "Hello-World", "Hello_World", "Mcdonald Smith"}
        << "6 changed, 0 unchanged";
    QTest::newRow("title, keep upper") << "Title case" << true << QStringList{"McDONALD smith"}
                                       << QStringList{"McDONALD Smith"} << "1 changed, 0 unchanged";
    // Only the start of the cell is capitalised. A full stop does not begin a new sentence, so
    // "bye" stays lower case.
    QTest::newRow("sentence") << "Sentence case" << false << QStringList{"hello World. bye"}
                              << QStringList{"Hello world. bye"} << "1 changed, 0 unchanged";
    QTest::newRow("sentence, keep upper") << "Sentence case" << true << QStringList{"hello World"}
                                          << QStringList{"Hello World"} << "1 changed, 0 unchanged";
    // Leading and trailing white space is dropped along with the gaps between words, so a cell of
    // white space alone becomes empty and counts as changed.
    QTest::newRow("lower camel") << "Lower camel case" << false
                                 << QStringList{"Hello big WORLD", "  a b  ", " \t "}
                                 << QStringList{"helloBigWorld", "aB", ""}
                                 << "3 changed, 0 unchanged";
    // The camel cases title-case their pieces without keeping upper case.
    QTest::newRow("upper camel ignores keep upper") << "Upper camel case" << true
                                                    << QStringList{"hello big WORLD"}
                                                    << QStringList{"HelloBigWorld"}
                                                    << "1 changed, 0 unchanged";
    // Each run of white space becomes a single hyphen, at the ends too, and letters keep their
    // case: " a  b " gives -a-b-.
    QTest::newRow("kebab") << "Kebab case" << false << QStringList{" a  b ", "Hello World"}
                           << QStringList{"-a-b-", "Hello-World"} << "2 changed, 0 unchanged";
    QTest::newRow("snake") << "Snake case" << false << QStringList{"a \t b"}
                           << QStringList{"a_b"} << "1 changed, 0 unchanged";
    QTest::newRow("inverted") << "Inverted case" << false << QStringList{"aBc 1"}
                              << QStringList{"AbC 1"} << "1 changed, 0 unchanged";
    // When no cell changes, the summary is "No changes" instead of a pair of counts.
    QTest::newRow("already in case") << "Upper case" << false << QStringList{"ABC", "", "1"}
                                     << QStringList{"ABC", "", "1"} << "No changes";
    // Only a document can hold it: it counts as the first choice.
    QTest::newRow("unknown choice is lower case") << "Shouting" << false << QStringList{"ABC"}
                                                  << QStringList{"abc"}
                                                  << "1 changed, 0 unchanged";
}

void TestTransformCase::execute()
{
    QFETCH(QString, choice);
    QFETCH(bool, keepUpper);
    QFETCH(QStringList, values);
    QFETCH(QStringList, expected);
    QFETCH(QString, result);

    TransformCase transform;
    const FormatRun run = runFormat(transform, columnA(values), {1},
                                    {{"Case", choice}, {"Keep_Upper", keepUpper}});
    QCOMPARE(run.output, columnA(expected));
    QCOMPARE(run.result, result);
    QVERIFY(run.warnings.isEmpty());
    QVERIFY(run.information.isEmpty());
    QVERIFY(!run.error);
    QVERIFY(run.inputKept);
}

void TestTransformCase::onlySelectedColumnsAndCounts()
{
    TransformCase transform;
    // Columns are numbered from 1 and may be given in any order. Of the four cells in A and C, ab
    // and ef change while GH and the empty cell do not, hence 2 and 2. Column B is neither altered
    // nor counted, although cd and ij are lower case.
    const FormatRun run = runFormat(transform, {"#A|B|C", "ab|cd|ef", "GH|ij|"}, {3, 1},
                                    {{"Case", "Upper case"}});
    QCOMPARE(run.output, QStringList({"#A|B|C", "AB|cd|EF", "GH|ij|"}));
    QCOMPARE(run.result, QStringLiteral("2 changed, 2 unchanged"));
    QCOMPARE(run.progress, QList<double>{0.0});
}

void TestTransformCase::groupedCounts()
{
    QStringList values;
    for (int i = 0; i < 1234; ++i)
        values.append(QStringLiteral("x"));
    for (int i = 0; i < 5; ++i)
        values.append(QStringLiteral("X"));
    TransformCase transform;
    const FormatRun run = runFormat(transform, columnA(values), {1}, {{"Case", "Upper case"}});
    QCOMPARE(run.result, QStringLiteral("1,234 changed, 5 unchanged"));
    // With 1,239 rows, progress is reported at the start and again after 1000 rows, as a fraction
    // of the total. The two-row run above reports only 0.0.
    QCOMPARE(run.progress, QList<double>({0.0, 1000.0 / 1239}));
}

void TestTransformCase::caseToolTip()
{
    TransformCase transform;
    // The options have to be created before optionByName() is used, as its result is dereferenced
    // here without a null check. No case is set, so the first comparison also pins the default
    // choice.
    transform.createParameters({}, false);
    const Parameter *option = transform.optionByName("Case");
    QCOMPARE(option->toSelection(), QStringLiteral("Lower case"));
    // Each example line applies a choice to its own name, so Kebab and Snake keep their capital
    // while Inverted flips every letter.
    QCOMPARE(option->toolTip(),
             QStringLiteral("Select the new case.\n\nE.g:\nLower case -> lower case\n"
                            "Upper case -> UPPER CASE\nTitle case -> Title Case\n"
                            "Sentence case -> Sentence case\nLower camel case -> lowerCamelCase\n"
                            "Upper camel case -> UpperCamelCase\nKebab case -> Kebab-case\n"
                            "Snake case -> Snake_case\nInverted case -> iNVERTED CASE\n\n"
                            "Click the ? button for more details."));
    QCOMPARE(transform.optionByName("Keep_Upper")->toolTip(),
             QStringLiteral("Check to leave existing upper case letters unchanged."));
    QCOMPARE(transform.optionByName("Keep_Upper")->label(), QStringLiteral("keep upper case"));
}

void TestTransformCase::keepUpperState_data()
{
    QTest::addColumn<QString>("choice");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("lower") << "Lower case" << false;
    QTest::newRow("title") << "Title case" << true;
    QTest::newRow("sentence") << "Sentence case" << true;
    // Disabled because the camel cases ignore the option, as the "upper camel ignores keep upper"
    // row of execute_data() shows.
    QTest::newRow("upper camel") << "Upper camel case" << false;
}

void TestTransformCase::keepUpperState()
{
    QFETCH(QString, choice);
    QFETCH(bool, enabled);
    TransformCase transform;
    // Before createParameters() there are no options to describe, so the state map must be empty
    // rather than hold a default entry.
    QVERIFY(transform.parameterStates().isEmpty());
    transform.createParameters({}, false);
    transform.optionByName("Case")->setValue(choice);
    QCOMPARE(transform.parameterStates(), ParameterStates({qMakePair(QStringLiteral("Keep_Upper"),
                                                                     enabled)}));
}

// The class is declared in a source file, so the moc output included below supplies the
// meta-object code through which QtTest finds the private slots.
DARTFOLD_TEST_APPLESS_MAIN(TestTransformCase)
#include "tst_transformcase.moc"
