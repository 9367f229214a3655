/*
 * Checks how the Whitespace transform cleans text, with all its cleanups on and with one at a
 * time. Each data row is run twice, once through the static clean function and once through
 * execute with the same switches set as options, so the two paths have to agree. switchNames ties
 * them together: it names the options and also gives the order in which only() finds the matching
 * flag. Further tests cover result counts, progress, column selection and option defaults.
 */
#include "formatruns.h"
#include "transforms/format/transformwhitespace.h"

#include <QtTest>

class TestTransformWhitespace : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void clean_data();
    void clean();
    void execute();
    void options();
};

namespace {

// The order must match the flags array in only(), which is indexed by position in this list.
const QStringList switchNames{"Trim", "Line_Feed", "Tab", "Non_Standard_Spaces",
                              "Carriage_Return", "Consecutive_Spaces", "Non_Printable"};

// Returns cleanups with just the named one on. The name must be in switchNames, since indexOf
// gives -1 for others and that is no valid index.
TransformWhitespace::Cleanups only(const QString &name)
{
    TransformWhitespace::Cleanups none{false, false, false, false, false, false, false};
    bool *flags[] = {&none.trim, &none.lineFeed, &none.tab, &none.nonStandardSpaces,
                     &none.carriageReturn, &none.consecutiveSpaces, &none.nonPrintable};
    *flags[switchNames.indexOf(name)] = true;
    return none;
}

} // namespace

void TestTransformWhitespace::initTestCase()
{
    // The result text groups digits, as in "1,234 changed", which depends on the default locale.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void TestTransformWhitespace::clean_data()
{
    QTest::addColumn<QString>("switchedOn"); // empty: all of them
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    QTest::newRow("line feed") << "" << "a\nb" << "a b";
    // Both line feeds become spaces and the carriage return is dropped, which leaves two spaces;
    // these then collapse into one.
    QTest::newRow("line feed, CR, line feed") << "" << "a\n\r\nb" << "a b";
    QTest::newRow("leading no-break space trimmed") << "" << "\u00a0a" << "a";
    // The zero-width space is not whitespace to the trim, so it shields the space behind it. It is
    // removed later as non-printable, and the space stays.
    QTest::newRow("zero-width space is not trimmed") << "" << "\u200b word" << " word";
    QTest::newRow("only whitespace") << "" << " \t\n\u3000 " << "";
    // Shows the order of steps: trimming comes before the removal of non-printable characters, and
    // spaces uncovered by that removal are not trimmed again.
    QTest::newRow("spaces uncovered at the ends stay") << "" << "\u0001 a \u0001" << " a ";
    QTest::newRow("thin and ideographic spaces") << "" << "a\u2009b\u3000c" << "a b c";
    QTest::newRow("clean") << "" << "a b" << "a b";
    QTest::newRow("empty") << "" << "" << "";
    // With the other switches off, tabs and line breaks are deleted rather than turned into
    // spaces.
    QTest::newRow("only non-printable: controls go") << "Non_Printable" << "a\tb\nc\rd\u0007"
                                                     << "abcd";
    // U+00AD and U+FEFF are format characters (Cf) and U+E000 is private use (Co), all in the
    // Other group.
    QTest::newRow("only non-printable: format and private use go")
        << "Non_Printable" << "a\u00adb\ue000c\ufeff" << "abc";
    // Judged as whole characters: an emoji (So) and a CJK Extension B ideograph (Lo) stay.
    QTest::newRow("only non-printable: emoji and ideograph stay")
        << "Non_Printable" << "ok \U0001F600\U00020000!" << "ok \U0001F600\U00020000!";
    QTest::newRow("only non-printable: lone surrogate goes")
        << "Non_Printable" << QString(QStringLiteral("a")) + QChar(0xD800) + QStringLiteral("b")
        << "ab";
    // Each tab gives one space, and runs are not collapsed without Consecutive_Spaces.
    QTest::newRow("only tab") << "Tab" << "a\t\tb  c" << "a  b  c";
    QTest::newRow("only trim") << "Trim" << " a \t" << "a";
    QTest::newRow("only line feed") << "Line_Feed" << "a\nb\r" << "a b\r";
    // The vertical tab U+000B counts as a non-standard space, but the ordinary tab does not.
    QTest::newRow("only non-standard spaces") << "Non_Standard_Spaces" << "a\u00a0b\u000bc\td"
                                              << "a b c\td";
    QTest::newRow("only carriage return") << "Carriage_Return" << "a\r\nb" << "a\nb";
    // Only runs of plain spaces shrink, and to one space even at the start; the two tabs stay.
    QTest::newRow("only consecutive spaces") << "Consecutive_Spaces" << "  a   b\t\tc "
                                             << " a b\t\tc ";
}

void TestTransformWhitespace::clean()
{
    QFETCH(QString, switchedOn);
    QFETCH(QString, text);
    QFETCH(QString, expected);
    // Default-constructed cleanups have everything switched on, which is what an empty name stands
    // for.
    const TransformWhitespace::Cleanups cleanups =
        switchedOn.isEmpty() ? TransformWhitespace::Cleanups() : only(switchedOn);
    QCOMPARE(TransformWhitespace::clean(text, cleanups), expected);

    // The same through a run with the switches as options.
    QVariantMap options;
    for (const QString &name : switchNames)
        options.insert(name, switchedOn.isEmpty() || name == switchedOn);
    TransformWhitespace transform;
    const std::unique_ptr<FakeSource> source = sourceFromLines({"#A"}, formatItemId);
    // The text goes in directly as a cell, so its line breaks and control characters need not
    // survive the parsing of a text line.
    source->mutableDataset().appendRow({text}, true);
    transform.createParameters({source.get()}, false);
    for (auto it = options.cbegin(); it != options.cend(); ++it)
        transform.optionByName(it.key())->setValue(it.value());
    bool error = false;
    const Dataset output = transform.execute({source.get()}, error);
    QCOMPARE(output.cell(0, 0), expected);
    QCOMPARE(transform.resultText(), expected == text ? QStringLiteral("No changes")
                                                      : QStringLiteral("1 changed, 0 unchanged"));
}

void TestTransformWhitespace::execute()
{
    QStringList values;
    for (int i = 0; i < 1234; ++i)
        values.append(QStringLiteral(" x"));
    for (int i = 0; i < 5; ++i)
        values.append(QStringLiteral("x"));
    TransformWhitespace transform;
    FormatRun run = runFormat(transform, columnA(values), {1});
    QCOMPARE(run.result, QStringLiteral("1,234 changed, 5 unchanged"));
    for (const QString &line : run.output.mid(1))
        QCOMPARE(line, QStringLiteral("x"));
    // Progress is a fraction of the 1234 + 5 = 1239 rows, reported here at row 0 and again at row
    // 1000.
    QCOMPARE(run.progress, QList<double>({0.0, 1000.0 / 1239}));
    QVERIFY(run.warnings.isEmpty());

    // Other columns keep their whitespace.
    run = runFormat(transform, {"#A|B", " a | b "}, {2});
    // The columns to clean are given by number from 1, so {2} means B, and the spaces around "a"
    // stay.
    QCOMPARE(run.output, QStringList({"#A|B", " a |b"}));
    QCOMPARE(run.result, QStringLiteral("1 changed, 0 unchanged"));

    // No rows.
    run = runFormat(transform, {"#A"}, {1});
    // The same transform is used again, so this also shows that the counts of the previous run do
    // not linger.
    QCOMPARE(run.result, QStringLiteral("No changes"));
}

void TestTransformWhitespace::options()
{
    TransformWhitespace transform;
    transform.createParameters({}, false);
    for (const QString &name : switchNames) {
        const Parameter *option = transform.optionByName(name);
        QCOMPARE(option->kind(), ParameterKind::Bool);
        QVERIFY(option->toBool());
        QVERIFY(!option->toolTip().isEmpty());
    }
    QCOMPARE(transform.optionByName("Non_Standard_Spaces")->label(),
             QStringLiteral("replace non-standard Spaces with Spaces"));
    QCOMPARE(transform.optionByName("Non_Printable")->toolTip(),
             QStringLiteral("Remove non-printable characters such as Tab, Line Feed, Carriage "
                            "Return, Bell and Backspace.\nNon-printable characters are of Unicode "
                            "type Other_* and include ASCII codes 0 to 31."));
    // No switch depends on another, so there are no enabled states to report.
    QVERIFY(transform.parameterStates().isEmpty());
}

DARTFOLD_TEST_APPLESS_MAIN(TestTransformWhitespace)
#include "tst_transformwhitespace.moc"
