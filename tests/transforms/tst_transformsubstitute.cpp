/*
 * Checks how $(...) references in a script are resolved to columns and how the evaluated text is
 * added as a new last column. ColumnReferences is tested directly first: it takes the script and
 * the column names and yields a rewritten script, the columns used and the ambiguous tokens. The
 * later tests run the whole transform on small tables and compare cells, warnings and the count of
 * evaluated rows.
 */
#include "othertesting.h"
#include "transforms/other/columnreferences.h"
#include "transforms/other/transformsubstitute.h"

#include <QtTest>

class TestTransformSubstitute : public QObject
{
    Q_OBJECT

private slots:
    void identity();
    void references_data();
    void references();
    void execute_data();
    void execute();
    void namesAndRows_data();
    void namesAndRows();
};

void TestTransformSubstitute::identity()
{
    TransformSubstitute transform;
    QCOMPARE(transform.typeId(), 63);
    QCOMPARE(transform.typeName(), QStringLiteral("Substitute"));
    QCOMPARE(transform.description(), QStringLiteral("Substitute column values into text."));
    for (const char *word : {"substitute", "templates", "scripting", "replaces"})
        QVERIFY2(transform.keywords().contains(QLatin1String(word)), word);
    FakeSource source({QStringLiteral("A")}, 1);
    transform.createParameters({&source}, true);
    QCOMPARE(optionNames(transform), QStringList({"New_Name", "Script"}));
    const Parameter *script = transform.optionByName("Script");
    QCOMPARE(script->kind(), ParameterKind::Script);
    // Compared by pointer: the Script parameter has to refer to the very source passed to
    // createParameters.
    QCOMPARE(script->source(), &source);
    QCOMPARE(script->toString(), QStringLiteral("First column value is $(1)"));
    QVERIFY(!script->remembersDefault());
    QVERIFY(!transform.optionByName("New_Name")->remembersDefault());
}

void TestTransformSubstitute::references_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("named");
    QTest::addColumn<QList<int>>("columns");
    QTest::addColumn<QStringList>("ambiguous");

    const QStringList abc = {"A", "B", "A"};
    // A name held by two columns resolves to the first and is listed as ambiguous, while $(3)
    // reaches the second A by number. The rewritten names count from 1, the column indexes from 0,
    // so c1 and c3 go with 0 and 2.
    QTest::newRow("names then numbers") << "return $(A) + $(3);" << abc << "return c1 + c3;"
                                        << QList<int>{0, 2} << QStringList{"$(A)"};
    QTest::newRow("no references") << "return 1;" << abc << "return 1;" << QList<int>{} << QStringList{};
    // The columns are listed in ascending order, not in order of appearance: $(2) comes first in
    // the text, yet the list is 0, 1.
    QTest::newRow("numbers as names") << "$(2)$(1)" << QStringList{"1", "2"} << "c2c1" << QList<int>{0, 1}
                                      << QStringList{};
    // A matching name wins over a number: the first column is called 2, so $(2) means c1 and not
    // the second column.
    QTest::newRow("a name that spells another number") << "$(2)" << QStringList{"2", "x"} << "c1"
                                                        << QList<int>{0} << QStringList{};
    QTest::newRow("trimmed names") << "$(Unit price)" << QStringList{" Unit price ", "x"} << "c1"
                                   << QList<int>{0} << QStringList{};
    QTest::newRow("case matters") << "$(price)" << QStringList{"Price"} << "$(price)" << QList<int>{}
                                  << QStringList{};
    // Text that resolves to no column is left as typed: an unknown name, 9 with three columns, and
    // an opening without its end.
    QTest::newRow("unknown names stay") << "$(Nope) $(9) $(" << abc << "$(Nope) $(9) $(" << QList<int>{}
                                        << QStringList{};
    // $(B) and $(2) both mean the second column, which is listed once however often it is used.
    QTest::newRow("repeated reference") << "$(B)-$(B)-$(2)" << abc << "c2-c2-c2" << QList<int>{1}
                                        << QStringList{};
}

void TestTransformSubstitute::references()
{
    QFETCH(QString, text);
    QFETCH(QStringList, names);
    QFETCH(QString, named);
    QFETCH(QList<int>, columns);
    QFETCH(QStringList, ambiguous);

    const ColumnReferences references(text, names);
    QCOMPARE(references.withColumnNames(QStringLiteral("c%1")), named);
    QCOMPARE(references.referencedColumns(), columns);
    QCOMPARE(references.ambiguousTokens(), ambiguous);
}

void TestTransformSubstitute::execute_data()
{
    QTest::addColumn<QStringList>("input");
    QTest::addColumn<QString>("script");
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<QStringList>("warnings");

    QTest::newRow("default template") << QStringList{"#Name|Age", "Ann|31", "Bob|27"}
                                      << "First column value is $(1)"
                                      << QStringList{"First column value is Ann", "First column value is Bob"}
                                      << QStringList{};
    QTest::newRow("number without header") << QStringList{"a|b", "c|d"} << "<$(2)>" << QStringList{"<b>", "<d>"}
                                           << QStringList{};
    QTest::newRow("name 2 before number 2") << QStringList{"#2|x", "p|q"} << "$(2)" << QStringList{"p"}
                                            << QStringList{};
    // The ambiguity concerns the script and the header, so two rows still give a single warning.
    QTest::newRow("same name twice") << QStringList{"#Price|Price", "1|2", "3|4"} << "$(Price)"
                                     << QStringList{"1", "3"}
                                     << QStringList{"Ambiguous column name(s): $(Price), first column with name used"};
    // The unresolved name stays in the text without a warning, and the valid reference beside it
    // is still replaced.
    QTest::newRow("misspelt name stays") << QStringList{"#Price", "1"} << "$(Prise) $(Price)"
                                         << QStringList{"$(Prise) 1"} << QStringList{};
    // A value is data: a reference inside it is not expanded again.
    QTest::newRow("values are not expanded") << QStringList{"#A|B", "$(B)|x"} << "$(A)/$(B)"
                                             << QStringList{"$(B)/x"} << QStringList{};
}

void TestTransformSubstitute::execute()
{
    QFETCH(QStringList, input);
    QFETCH(QString, script);
    QFETCH(QStringList, values);
    QFETCH(QStringList, warnings);

    TransformSubstitute transform;
    const TransformRun run = runOn(transform, input, {{"Script", script}});
    // The new column goes to the end, so its index has to equal the input's column count; this
    // also shows that exactly one column was added.
    const int last = run.output.columnCount() - 1;
    QCOMPARE(last, run.source->dataset().columnCount());
    QCOMPARE(columnOf(run.output, last), values);
    QCOMPARE(transform.warnings(), warnings);
    QCOMPARE(transform.resultText(), QStringLiteral("%1 evaluated").arg(values.size()));
}

void TestTransformSubstitute::namesAndRows_data()
{
    QTest::addColumn<QStringList>("input");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QString>("result");

    // $(P) matches both columns, but with no rows to evaluate the ambiguity is not reported. The
    // new column still appears in the header.
    QTest::newRow("no rows, no warning") << QStringList{"#P|P"} << "S" << QStringList{"#P|P|S"} << "0 evaluated";
    QTest::newRow("empty name") << QStringList{"#A", "x"} << "" << QStringList{"#A|", "x|$(P)v"} << "1 evaluated";
    // With neither a header nor a name for the new column, no header is made. No column is called
    // P here, so $(P)v is kept as text.
    QTest::newRow("no header, empty name") << QStringList{"x"} << "" << QStringList{"x|$(P)v"} << "1 evaluated";
}

void TestTransformSubstitute::namesAndRows()
{
    QFETCH(QStringList, input);
    QFETCH(QString, name);
    QFETCH(QStringList, expected);
    QFETCH(QString, result);

    TransformSubstitute transform;
    const TransformRun run = runOn(transform, input, {{"New_Name", name}, {"Script", "$(P)v"}});
    QCOMPARE(linesOf(run.output), expected);
    QVERIFY(transform.warnings().isEmpty());
    QCOMPARE(transform.resultText(), result);

    bool error = false;
    TransformSubstitute bare;
    // Without created options the input comes back unchanged. Without an input there is nothing to
    // return, so the dataset has no columns even though this transform has its options.
    QCOMPARE(bare.execute({run.source.get()}, error), run.source->dataset());
    QCOMPARE(transform.execute({}, error).columnCount(), 0);
}

DARTFOLD_TEST_APPLESS_MAIN(TestTransformSubstitute)
#include "tst_transformsubstitute.moc"
