/*
 * Checks how TransformStack puts several inputs below each other, lining up their columns by
 * header name or by column number. The data table gives the inputs as lists of text lines;
 * sourcesFrom turns them into owned sources and itemsOf lends plain pointers to the transform, so
 * the source list has to outlive each run. Cells are compared together with the information and
 * warning lines, since these tell the user which column went where. Further tests cover separator
 * rows, the limit on log lines, missing options or inputs, and the reordering of inputs.
 */
#include <QtTest>

#include "../core/testapplication.h"
#include "rowtables.h"
#include "slicetestsources.h"
#include "transforms/merge/transformstack.h"

#include <memory>
#include <vector>

class TestTransformStack : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void identityAndParameters();
    void execute_data();
    void execute();
    void separatorRows();
    void logsStopAtTheirLimit();
    void missingParameter();
    void inputOrder();

private:
    // Created once for all tests; the transforms below are built and dropped while it exists.
    std::unique_ptr<TestApplication> m_test;
};

namespace {

using SourceList = std::vector<std::unique_ptr<FakeSource>>;

// The list owns the sources. Item ids are the position plus one, so the first input has id 1,
// which execute relies on when it checks the first column id.
SourceList sourcesFrom(const QList<QStringList> &tables)
{
    SourceList sources;
    for (int i = 0; i < tables.size(); ++i)
        sources.push_back(sourceFromLines(tables.at(i), i + 1));
    return sources;
}

// The pointers are borrowed and become invalid once the list of sources is gone, so callers keep
// that list in a local variable.
QList<SourceItem *> itemsOf(const SourceList &sources)
{
    QList<SourceItem *> items;
    for (const auto &source : sources)
        items.append(source.get());
    return items;
}

} // namespace

void TestTransformStack::initTestCase()
{
    m_test = std::make_unique<TestApplication>();
    // The expected messages are fixed English text, so the default locale must not come from the
    // machine.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void TestTransformStack::cleanupTestCase()
{
    m_test.reset();
}

void TestTransformStack::identityAndParameters()
{
    TransformStack stack;
    QCOMPARE(stack.typeId(), 60);
    QCOMPARE(stack.category(), int(Transform::Merge));
    QCOMPARE(stack.typeName(), QStringLiteral("Stack"));
    QCOMPARE(stack.iconFileName(), QStringLiteral("stack.png"));
    QVERIFY(!stack.isAdvanced());
    QVERIFY(stack.hasDependentParameters());
    QCOMPARE(stack.minimumInputs(), 1);
    QCOMPARE(stack.maximumInputs(), Transform::unlimitedInputs);
    for (const char *word : {"stack", "vstack", "union", "appends", "stacks", "below"})
        QVERIFY2(stack.keywords().contains(QLatin1String(word)), word);

    stack.createParameters({}, true);
    // The order matters beyond this test: missingParameter removes the last option and counts on
    // User_Defined_Row_Value or another needed one being there.
    QCOMPARE(optionNames(stack), QStringList({"Align_Cols", "Only_First_Cols", "Add_Separators",
                                              "User_Defined_Row_Value"}));
    QCOMPARE(stack.optionByName("Align_Cols")->options().toStringList(),
             QStringList({"Header name", "Column number"}));
    QCOMPARE(stack.optionByName("User_Defined_Row_Value")->toString(), QStringLiteral("---"));
    for (const Parameter *parameter : stack.options())
        QVERIFY(parameter->remembersDefault());
    // The separator text can be edited only while separators are switched on, which they are not
    // by default.
    QCOMPARE(stack.parameterStates(), (ParameterStates{{"User_Defined_Row_Value", false}}));
    stack.optionByName("Add_Separators")->setValue(true);
    QCOMPARE(stack.parameterStates(), (ParameterStates{{"User_Defined_Row_Value", true}}));
}

void TestTransformStack::execute_data()
{
    QTest::addColumn<QList<QStringList>>("inputs");
    QTest::addColumn<QVariantMap>("values");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QStringList>("information");
    QTest::addColumn<QStringList>("warnings");
    QTest::addColumn<QString>("result");

    // Rows that pass an empty map instead use the default, alignment by header name.
    const QVariantMap byNumber{{"Align_Cols", "Column number"}};

    // A single input is passed through, but its columns are still logged as added. An empty line
    // closes the block of each input.
    QTest::newRow("one input") << QList<QStringList>{{"#a|b", "1|2"}} << QVariantMap()
                               << QStringList{"#a|b", "1|2"}
                               << QStringList{"Input 1 (fake, 2 cols x 1 row):", "Added 'a' (column 1)",
                                              "Added 'b' (column 2)", ""}
                               << QStringList() << "1 input stacked";
    // "name" and "ID" find their columns by lower case, so the row y, 2, e is rearranged to 2, y,
    // e. "extra" is new and goes to the end; input 1 has no such column, so its cell is empty and
    // a warning lists the name.
    QTest::newRow("by name: lower case, then a new column")
        << QList<QStringList>{{"#id|Name", "1|x"}, {"#name|ID|extra", "y|2|e"}} << QVariantMap()
        << QStringList{"#id|Name|extra", "1|x|", "2|y|e"}
        << QStringList{"Input 1 (fake, 2 cols x 1 row):", "Added 'id' (column 1)", "Added 'Name' (column 2)", "",
                       "Input 2 (fake, 3 cols x 1 row):", "Aligned 'name' (column 1) under 'Name' (column 2)",
                       "Aligned 'ID' (column 2) under 'id' (column 1)", "Added 'extra' (column 3) from dataset 2", ""}
        << QStringList{"Input 1 (fake, 2 cols x 1 row) missing 1 column(s) in the final dataset:", "extra", ""}
        << "2 inputs stacked";
    // "name" would fit both "Name" and "name" in lower case, but the exact match wins and it goes
    // to column 2. "ID " matches "id" only after trimming and lowering. Nothing is left for
    // "Name", so the second row starts with an empty cell and input 2 gets a warning too.
    QTest::newRow("by name: exact before lower case, trimmed last")
        << QList<QStringList>{{"#Name|name|id", "1|2|3"}, {"#name|ID |x", "a|b|c"}} << QVariantMap()
        << QStringList{"#Name|name|id|x", "1|2|3|", "|a|b|c"}
        << QStringList{"Input 1 (fake, 3 cols x 1 row):", "Added 'Name' (column 1)", "Added 'name' (column 2)",
                       "Added 'id' (column 3)", "", "Input 2 (fake, 3 cols x 1 row):",
                       "Aligned 'name' (column 1) under 'name' (column 2)",
                       "Aligned 'ID ' (column 2) under 'id' (column 3)", "Added 'x' (column 4) from dataset 2",
                       "No match for 'Name' (column 1)", ""}
        << QStringList{"Input 1 (fake, 3 cols x 1 row) missing 1 column(s) in the final dataset:", "x", "",
                       "Input 2 (fake, 3 cols x 1 row) missing 1 column(s) in the final dataset:", "Name", ""}
        << "2 inputs stacked";
    // The trailing space alone is no reason for a new column or a warning, but the log shows the
    // name as it was written.
    QTest::newRow("by name: trimmed")
        << QList<QStringList>{{"#id|ref", "1|2"}, {"#id |ref", "3|4"}} << QVariantMap()
        << QStringList{"#id|ref", "1|2", "3|4"}
        << QStringList{"Input 1 (fake, 2 cols x 1 row):", "Added 'id' (column 1)", "Added 'ref' (column 2)", "",
                       "Input 2 (fake, 2 cols x 1 row):", "Aligned 'id ' (column 1) under 'id' (column 1)",
                       "Aligned 'ref' (column 2) under 'ref' (column 2)", ""}
        << QStringList() << "2 inputs stacked";
    // "x" has no partner in the first input and is left out instead of added. Being ignored is
    // logged as information, not as a warning, and the value of "ID" moves to column 1.
    QTest::newRow("by name, top columns only: others are ignored")
        << QList<QStringList>{{"#id", "1"}, {"#x|ID", "a|2"}} << QVariantMap{{"Only_First_Cols", true}}
        << QStringList{"#id", "1", "2"}
        << QStringList{"Input 1 (fake, 1 col x 1 row):", "Added 'id' (column 1)", "",
                       "Input 2 (fake, 2 cols x 1 row):", "Ignored 'x' (column 1) from dataset 2",
                       "Aligned 'ID' (column 2) under 'id' (column 1)", ""}
        << QStringList() << "2 inputs stacked";
    // An output column takes one column from each input. The first "x" uses up the existing one,
    // so the second gets a column of its own, and the warning about the repeated name comes before
    // those about missing columns.
    QTest::newRow("by name: a repeated name makes a second column")
        << QList<QStringList>{{"#x", "1"}, {"#x|x", "2|3"}} << QVariantMap()
        << QStringList{"#x|x", "1|", "2|3"}
        << QStringList{"Input 1 (fake, 1 col x 1 row):", "Added 'x' (column 1)", "",
                       "Input 2 (fake, 2 cols x 1 row):", "Aligned 'x' (column 1) under 'x' (column 1)",
                       "Added 'x' (column 2) from dataset 2", ""}
        << QStringList{"2 column(s) named 'x' in input datatset 2\n",
                       "Input 1 (fake, 1 col x 1 row) missing 1 column(s) in the final dataset:", "x", ""}
        << "2 inputs stacked";
    // This header is ordinary data: it must get its own column and keep the value 4, while the
    // cell under "b" stays empty for the second input.
    QTest::newRow("by name: a column named like a marker keeps its cells")
        << QList<QStringList>{{"#a|b", "1|2"}, {"#A|_deadbeef_", "3|4"}} << QVariantMap()
        << QStringList{"#a|b|_deadbeef_", "1|2|", "3||4"}
        << QStringList{"Input 1 (fake, 2 cols x 1 row):", "Added 'a' (column 1)", "Added 'b' (column 2)", "",
                       "Input 2 (fake, 2 cols x 1 row):", "Aligned 'A' (column 1) under 'a' (column 1)",
                       "Added '_deadbeef_' (column 3) from dataset 2", "No match for 'b' (column 2)", ""}
        << QStringList{"Input 1 (fake, 2 cols x 1 row) missing 1 column(s) in the final dataset:", "_deadbeef_", "",
                       "Input 2 (fake, 2 cols x 1 row) missing 1 column(s) in the final dataset:", "b", ""}
        << "2 inputs stacked";
    // Position alone decides here, so "x" lands under "a". Since the names differ, each such pair
    // is also reported as a warning.
    QTest::newRow("by number: names may differ")
        << QList<QStringList>{{"#a|b", "1|2"}, {"#x|y", "3|4"}} << byNumber << QStringList{"#a|b", "1|2", "3|4"}
        << QStringList{"Input 1 (fake, 2 cols x 1 row):", "Added 'a' (column 1)", "Added 'b' (column 2)", "",
                       "Input 2 (fake, 2 cols x 1 row):", "Aligned 'x' under 'a' (column 1)",
                       "Aligned 'y' under 'b' (column 2)", ""}
        << QStringList{"Input 2 (fake, 2 cols x 1 row) aligned 'x' under 'a' (column 1)\n",
                       "Input 2 (fake, 2 cols x 1 row) aligned 'y' under 'b' (column 2)\n"}
        << "2 inputs stacked";
    // Equal names raise no warning in this mode. The extra column widens the output, and the
    // warning for the first input gives a count of columns, where alignment by name would list
    // them.
    QTest::newRow("by number: a wider input adds its columns")
        << QList<QStringList>{{"#a", "1"}, {"#a|c", "2|3"}} << byNumber << QStringList{"#a|c", "1|", "2|3"}
        << QStringList{"Input 1 (fake, 1 col x 1 row):", "Added 'a' (column 1)", "",
                       "Input 2 (fake, 2 cols x 1 row):", "Aligned 'a' under 'a' (column 1)",
                       "Added 'c' (column 2) from dataset 2", ""}
        << QStringList{"Input 1 (fake, 1 col x 1 row) has 1 column(s) less than the final dataset\n"}
        << "2 inputs stacked";
    // The value 3 is dropped along with its column. As this was asked for, it appears in the
    // information but not in the warnings.
    QTest::newRow("by number, top columns only: a wider input is cut")
        << QList<QStringList>{{"#a", "1"}, {"#a|c", "2|3"}}
        << QVariantMap{{"Align_Cols", "Column number"}, {"Only_First_Cols", true}} << QStringList{"#a", "1", "2"}
        << QStringList{"Input 1 (fake, 1 col x 1 row):", "Added 'a' (column 1)", "",
                       "Input 2 (fake, 2 cols x 1 row):", "Aligned 'a' under 'a' (column 1)",
                       "Ignore last 1 columns in dataset 2", ""}
        << QStringList() << "2 inputs stacked";
    // The output keeps both columns and the short row is filled with an empty cell. The log names
    // the column that got no data, and the warning gives the count.
    QTest::newRow("by number: a narrower input")
        << QList<QStringList>{{"#a|b", "1|2"}, {"#a", "3"}} << byNumber << QStringList{"#a|b", "1|2", "3|"}
        << QStringList{"Input 1 (fake, 2 cols x 1 row):", "Added 'a' (column 1)", "Added 'b' (column 2)", "",
                       "Input 2 (fake, 1 col x 1 row):", "Aligned 'a' under 'a' (column 1)",
                       "Not enough columns for 'b' (column 2)", ""}
        << QStringList{"Input 2 (fake, 1 col x 1 row) has 1 column(s) less than the final dataset\n"}
        << "2 inputs stacked";
}

void TestTransformStack::execute()
{
    QFETCH(QList<QStringList>, inputs);
    QFETCH(QVariantMap, values);
    QFETCH(QStringList, expected);
    QFETCH(QStringList, information);
    QFETCH(QStringList, warnings);
    QFETCH(QString, result);

    // Must stay alive until the last check, as the transform works with plain pointers to these
    // sources.
    const SourceList sources = sourcesFrom(inputs);
    TransformStack stack;
    stack.createParameters(itemsOf(sources), false);
    setOptions(stack, values);
    bool error = false;
    const Dataset output = stack.execute(itemsOf(sources), error);
    QCOMPARE(linesOf(output), expected);
    // The messages are compared as whole lists, so their order, the empty lines between blocks and
    // the closing line breaks count too.
    QCOMPARE(stack.information(), information);
    QCOMPARE(stack.warnings(), warnings);
    QCOMPARE(stack.resultText(), result);
    // The first output column keeps the id it has in the first input: item 1, column 1.
    QCOMPARE(output.columnId(0), ColumnId(1, 1));
}

void TestTransformStack::separatorRows()
{
    // Three inputs need two separators. Column "b" arrives only with the last input, yet the
    // separator rows above it fill that column as well, so the full width must be known before
    // rows are written.
    const SourceList sources = sourcesFrom({{"#a", "1"}, {"#a", "2"}, {"#a|b", "3|4"}});
    TransformStack stack;
    stack.createParameters(itemsOf(sources), false);
    setOptions(stack, {{"Add_Separators", true}});
    bool error = false;
    QCOMPARE(linesOf(stack.execute(itemsOf(sources), error)),
             QStringList({"#a|b", "1|", "---|---", "2|", "---|---", "3|4"}));

    // An input without columns contributes only its separator row.
    const SourceList withEmpty = sourcesFrom({{"#a", "1"}, {}, {"#a", "2"}});
    // The same transform is used again with other inputs, so its parameters are created anew and
    // the options set after that.
    stack.createParameters(itemsOf(withEmpty), false);
    setOptions(stack, {{"Add_Separators", true}, {"User_Defined_Row_Value", "=="}});
    stack.clearMessages();
    // One separator stands before the empty input and one before the third, so two follow each
    // other with nothing between them.
    QCOMPARE(linesOf(stack.execute(itemsOf(withEmpty), error)), QStringList({"#a", "1", "==", "==", "2"}));

    // Before the first input with columns there is nothing to separate.
    const SourceList emptyFirst = sourcesFrom({{}, {"#a", "1"}});
    stack.createParameters(itemsOf(emptyFirst), false);
    setOptions(stack, {{"Add_Separators", true}});
    QCOMPARE(linesOf(stack.execute(itemsOf(emptyFirst), error)), QStringList({"#a", "1"}));
}

// The limit applies to the log only: all 600 rows must still arrive in the output.
void TestTransformStack::logsStopAtTheirLimit()
{
    QList<QStringList> tables;
    // Each input logs four lines: its heading, two columns and an empty line. With 600 inputs that
    // would be 2400, well over the limit.
    for (int i = 0; i < 600; ++i)
        tables.append({"#a|b", QString::number(i) + "|x"});
    const SourceList sources = sourcesFrom(tables);
    TransformStack stack;
    stack.createParameters(itemsOf(sources), false);
    setOptions(stack, {{"Align_Cols", "Column number"}, {"Only_First_Cols", true}});
    bool error = false;
    const Dataset output = stack.execute(itemsOf(sources), error);
    QCOMPARE(output.rowCount(), 600);
    // Row 599 comes from the last input, which shows that stacking goes on after the log is full.
    QCOMPARE(output.cell(599, 0), QStringLiteral("599"));
    // 1000 lines are kept, and one closing line tells the reader that more were left out.
    QCOMPARE(stack.information().size(), 1001);
    QCOMPARE(stack.information().last(), QStringLiteral("\n...etc"));
    // The headers are the same in every input, so alignment by number has no differing names to
    // report.
    QCOMPARE(stack.warnings(), QStringList());
    QCOMPARE(stack.resultText(), QStringLiteral("600 inputs stacked"));
}

void TestTransformStack::missingParameter()
{
    const SourceList sources = sourcesFrom({{"#a", "1"}, {"#a", "2"}});
    TransformStack stack;
    stack.createParameters(itemsOf(sources), false);
    QList<Parameter *> options = stack.options();
    // Once taken off the list the parameter no longer belongs to the transform, so the pointer
    // here owns it and frees it at the end of the test.
    std::unique_ptr<Parameter> removed(options.takeLast());
    stack.setOptions(options);
    bool error = false;
    // With an option missing, execute gives a dataset without columns instead of stacking with a
    // guessed value.
    QVERIFY(stack.execute(itemsOf(sources), error).hasNoColumns());
    // The text counts the inputs that were passed in, whatever came out of them.
    QCOMPARE(stack.resultText(), QStringLiteral("2 inputs stacked"));
    // Starts the next run without the messages of the last one. The blank text below then shows
    // that a run without inputs reports nothing, not even a count of zero.
    stack.clearMessages();
    QVERIFY(stack.execute({}, error).hasNoColumns());
    QCOMPARE(stack.resultText(), QString());
}

// orderInputs returns whether the order has changed, and remembers the new order for the next
// call.
void TestTransformStack::inputOrder()
{
    const SourceList sources = sourcesFrom({{"#a", "1"}, {"#a", "2"}});
    TransformStack stack;
    // Works before any parameters exist: an empty list changes nothing.
    QVERIFY(!stack.orderInputs({}));
    stack.createParameters(itemsOf(sources), false);
    // createParameters was given this same order, so there is no change to report.
    QVERIFY(!stack.orderInputs({sources[0].get(), sources[1].get()}));
    // The swapped order counts as a change once. The same call repeated on the next line returns
    // false, because the order is now known.
    QVERIFY(stack.orderInputs({sources[1].get(), sources[0].get()}));
    QVERIFY(!stack.orderInputs({sources[1].get(), sources[0].get()}));
    // The copy takes over the current order, which is the swapped one. So the swapped list is no
    // change for it, while the original order is.
    const std::unique_ptr<Transform> copy = stack.clone();
    QVERIFY(!copy->orderInputs({sources[1].get(), sources[0].get()}));
    QVERIFY(copy->orderInputs({sources[0].get(), sources[1].get()}));
}

DARTFOLD_TEST_APPLESS_MAIN(TestTransformStack)
#include "tst_transformstack.moc"
