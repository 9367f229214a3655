/*
 * Checks the column transforms against a table of expected properties, and then the helpers they
 * share. columnKinds() holds a factory and the expected answers for each kind; the data functions
 * pass on indexes into it, and the tests build a fresh transform from the factory. Other tests
 * call the text functions of ColumnTransform, CappedMessages or a single kind such as
 * TransformMoving directly. initTestCase() sets up the TestApplication and the locale first, as
 * savedDefaults() writes to settings() and some expected texts contain grouped digits.
 */
#include <QtTest>

#include "../core/testapplication.h"
#include "columntables.h"
#include "core/appaccess.h"
#include "core/settings.h"
#include "transforms/column/cappedmessages.h"
#include "transforms/column/transformcalculate.h"
#include "transforms/column/transformcompare.h"
#include "transforms/column/transformconcat.h"
#include "transforms/column/transformcopy.h"
#include "transforms/column/transformgather.h"
#include "transforms/column/transformif.h"
#include "transforms/column/transformmoving.h"
#include "transforms/column/transformnewcol.h"
#include "transforms/column/transformoffset.h"
#include "transforms/column/transformpseudonym.h"
#include "transforms/column/transformremovecols.h"
#include "transforms/column/transformrenamecols.h"
#include "transforms/column/transformreorder.h"
#include "transforms/column/transformreshape.h"
#include "transforms/column/transformsplit.h"
#include "transforms/column/transformsplitname.h"
#include "transforms/column/transformspread.h"

#include <functional>
#include <memory>

namespace {

// The entries of columnKinds() fill these fields by position, so a field that is added or moved
// here has to be added or moved in all of them.
struct ColumnKind
{
    // A factory and not an instance, because the tests need transforms in different states:
    // without parameters, with parameters, or already run.
    std::function<std::unique_ptr<Transform>()> make;
    // Also the means by which the tests pick out kinds that behave differently, such as 36 for
    // Offset or 22 for If.
    int typeId;
    // Its words, in lower case, must be among the keywords, and it is the default text of New_Name
    // for the kinds that newNameStates() goes through.
    const char *displayName;
    // Names the data rows too, and can differ from the display name: "Concat Cols" has the type
    // name "Concat".
    const char *typeName;
    bool advanced;
    bool dependentParameters;
    const char *description;
    // A sample of the keywords, not the full set: identity() checks that these are present and
    // accepts others beside them. They must be in lower case.
    QStringList ownWords;
};

// The lambda captures nothing, since the kind is fixed by the template argument. This gives all
// kinds one factory type, whatever their class.
template <typename Kind>
std::function<std::unique_ptr<Transform>()> maker()
{
    return [] { return std::unique_ptr<Transform>(new Kind); };
}

const QList<ColumnKind> &columnKinds()
{
    // Built on the first call and unchanged after that, so an index from a data function still
    // means the same kind in the test, and references into the list stay valid.
    static const QList<ColumnKind> kinds = {
        {maker<TransformCalculate>(), 0, "Calculate", "Calculate", false, true,
         "Perform calculations on 1 or 2 columns to create a new column.",
         {"levenshtein", "dayofweek", "put", "add", "modulus", "xorbitwise"}},
        {maker<TransformCompare>(), 5, "Compare Cols", "Compare_Cols", true, true,
         "Compare the values of two columns.", {"greater", "2", "compares"}},
        {maker<TransformConcat>(), 6, "Concat Cols", "Concat", false, true,
         "Concatenate selected columns into a single new column.", {"combine", "concatenates"}},
        {maker<TransformCopy>(), 8, "Copy Cols", "Copy", false, false, "Copy selected columns.",
         {"clones", "copy"}},
        {maker<TransformGather>(), 19, "Gather", "Gather", true, false,
         "Gather selected columns into key and value columns.", {"pivot_longer", "unpivots"}},
        {maker<TransformIf>(), 22, "If", "If", true, false,
         "Create a new column with values conditional on other columns.", {"then", "regex"}},
        {maker<TransformMoving>(), 30, "Moving", "Moving", true, true,
         "Add a new column with a moving average/median/sum/min/max/range of the selected "
         "column.",
         {"sma", "rolling", "cumulative"}},
        {maker<TransformNewCol>(), 31, "New Col", "New_Col", false, false,
         "Add a new column filled with a specified value.", {"mutate", "new", "col"}},
        {maker<TransformOffset>(), 36, "Offset", "Offset", true, true,
         "Offset values up or down in the selected column(s).", {"stagger", "shuffle"}},
        {maker<TransformPseudonym>(), 40, "Pseudonym", "Pseudonym", true, true,
         "Add a new column with pseudonymised values for the selected column.",
         {"psuedonym", "masking"}},
        {maker<TransformRemoveCols>(), 42, "Remove Cols", "Remove", false, false,
         "Uncheck the column(s) you wish to remove.", {"choosecols", "remove", "cols"}},
        {maker<TransformRenameCols>(), 44, "Rename Cols", "Rename_Cols", false, false,
         "Rename column headers.", {"headers", "renames"}},
        {maker<TransformReorder>(), 45, "Reorder Cols", "Reorder", false, false,
         "Drag columns to reorder.", {"swaps", "rearranges"}},
        {maker<TransformReshape>(), 48, "Reshape", "Reshape", true, false,
         "Change the number of columns and rows.", {"resize", "shape"}},
        {maker<TransformSplit>(), 56, "Split Col", "Split", false, true,
         "Split a column into multiple new columns.", {"explode", "textsplit"}},
        {maker<TransformSplitName>(), 57, "Split Name", "Split_Name", true, true,
         "Split a column containing people's names into separate columns for first name, last "
         "name etc.",
         {"surname", "honorifics"}},
        {maker<TransformSpread>(), 59, "Spread", "Spread", true, false,
         "Spread the selected key and value columns into multiple columns.",
         {"pivot_wider", "crosstabs"}},
    };
    return kinds;
}

} // namespace

class TestColumnTransform : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void identity_data();
    void identity();
    void texts_data();
    void texts();
    void lastColumnName_data();
    void lastColumnName();
    void cappedMessages_data();
    void cappedMessages();
    void wrongInputCount_data();
    void wrongInputCount();
    void missingParameters_data();
    void missingParameters();
    void cloneCopiesParameters();
    void savedDefaults();
    void newNameStates();
    void progress_data();
    void progress();

private:
    // Held by pointer so that it can be created in initTestCase() and destroyed in
    // cleanupTestCase(), not along with the test object.
    std::unique_ptr<TestApplication> m_test;
};

void TestColumnTransform::initTestCase()
{
    m_test = std::make_unique<TestApplication>();
    // The grouped number in "1,234 cols" needs this locale. Qt Test runs initTestCase() before the
    // data functions, so it is in force when texts_data() builds its strings.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void TestColumnTransform::cleanupTestCase()
{
    m_test.reset();
}

// Hands out the position in columnKinds(), not the type id; the two differ from the second entry
// on, where position 1 has type id 5.
void TestColumnTransform::identity_data()
{
    QTest::addColumn<int>("kind");
    for (int kind = 0; kind < columnKinds().size(); ++kind)
        QTest::newRow(columnKinds().at(kind).typeName) << kind;
}

void TestColumnTransform::identity()
{
    QFETCH(int, kind);
    const ColumnKind &expected = columnKinds().at(kind);
    const std::unique_ptr<Transform> transform = expected.make();
    QCOMPARE(transform->typeId(), expected.typeId);
    QCOMPARE(transform->displayName(), QString::fromUtf8(expected.displayName));
    QCOMPARE(transform->typeName(), QString::fromUtf8(expected.typeName));
    QCOMPARE(transform->description(), QString::fromUtf8(expected.description));
    QCOMPARE(transform->category(), int(Transform::Column));
    QCOMPARE(transform->isAdvanced(), expected.advanced);
    QCOMPARE(transform->hasDependentParameters(), expected.dependentParameters);
    // Offset is the one kind in the table that supports comparing changes.
    QCOMPARE(transform->supportsCompareChanges(), expected.typeId == 36);
    QVERIFY(!transform->keepsCellMarks());
    QVERIFY(!transform->hasVerifyResults());
    QVERIFY(!transform->isExcludedFromPalette());
    QVERIFY(!transform->supportsExploreKeys());
    QVERIFY(!transform->supportsExploreDuplicates());
    QVERIFY(transform->iconFileName().isEmpty());
    // With both limits at 1, a run with no input or with two is out of range, which
    // wrongInputCount() tries.
    QCOMPARE(transform->minimumInputs(), 1);
    QCOMPARE(transform->maximumInputs(), 1);
    // The kinds that use date formats are Calculate, Compare Cols and If.
    const bool readsDates = expected.typeId == 0 || expected.typeId == 5 || expected.typeId == 22;
    QCOMPARE(transform->usesDateFormats(), readsDates);
    // A prototype has no parameters, so its states are empty.
    QVERIFY(transform->options().isEmpty());
    QVERIFY(transform->parameterStates().isEmpty());

    const QSet<QString> words = transform->keywords();
    QVERIFY(words.contains(QStringLiteral("columns")));
    // "Compare Cols" must give the keywords "compare" and "cols", so a kind can be found by its
    // own name. The word is passed as the message because a bare failure wouldn't tell which one
    // is missing.
    for (const QString &word : transform->displayName().toLower().split(QLatin1Char(' ')))
        QVERIFY2(words.contains(word), qPrintable(word));
    for (const QString &word : expected.ownWords)
        QVERIFY2(words.contains(word), qPrintable(word));
    // The set is searched by exact text, so a keyword with a capital would never match a
    // lower-case word.
    for (const QString &word : words)
        QCOMPARE(word, word.toLower());
}

// The functions under test are called here, while the rows are built; texts() merely compares the
// finished strings.
void TestColumnTransform::texts_data()
{
    QTest::addColumn<QString>("actual");
    QTest::addColumn<QString>("expected");

    QTest::newRow("one col") << ColumnTransform::colsText(1) << "1 col";
    QTest::newRow("grouped cols") << ColumnTransform::colsText(1234) << "1,234 cols";
    QTest::newRow("no rows") << ColumnTransform::rowsText(0) << "0 rows";
    // Fifteen significant digits, which is where the row of threes ends.
    QTest::newRow("real") << ColumnTransform::realText(1.0 / 3) << "0.333333333333333";
    QTest::newRow("whole real") << ColumnTransform::realText(2.0) << "2";
    // Infinity is written as NaN too, so a reader of the text can't tell the two apart.
    QTest::newRow("infinite real") << ColumnTransform::realText(qInf()) << "NaN";
    QTest::newRow("not a number") << ColumnTransform::realText(qQNaN()) << "NaN";
    // Unlike the counts of cols and rows, a real number gets no grouping, and at this size no
    // exponent either.
    QTest::newRow("big real") << ColumnTransform::realText(1234567.5) << "1234567.5";

    Dataset three;
    three.setColumnCount(3);
    three.appendRow({"a", "b", "c"}, false);
    // An independent copy: removing a column from it leaves three with its 3 columns and 1 row, on
    // which the comparisons below depend. longer likewise ends up with 3 columns and 3 rows.
    Dataset two = three;
    two.removeColumn(2);
    Dataset longer = three;
    longer.appendRow({"d", "e", "f"}, false);
    longer.appendRow({"g", "h", "i"}, false);
    // The arguments are the table before and after. Equal shapes give an empty text, not a mention
    // of zero changes.
    QTest::newRow("same shape") << ColumnTransform::shapeChangeText(three, three) << "";
    QTest::newRow("col removed") << ColumnTransform::shapeChangeText(three, two) << "1 col removed";
    QTest::newRow("rows added") << ColumnTransform::shapeChangeText(three, longer)
                                << "2 rows added";
    // Columns are named before rows: going from 3 by 3 to 2 columns and 1 row removes 1 col and 2
    // rows.
    QTest::newRow("both") << ColumnTransform::shapeChangeText(longer, two)
                          << "1 col removed, 2 rows removed";
}

void TestColumnTransform::texts()
{
    QFETCH(QString, actual);
    QFETCH(QString, expected);
    QCOMPARE(actual, expected);
}

void TestColumnTransform::lastColumnName_data()
{
    QTest::addColumn<QStringList>("input");
    QTest::addColumn<QStringList>("header");

    // The trailing bar gives the input a third column without a name, which is the one to be
    // named.
    QTest::newRow("header") << QStringList{"#A|B|", "1|2|"} << QStringList{"A", "B", "New"};
    // Without a header one is created, and the other columns are named by their number, counted
    // from 1.
    QTest::newRow("no header") << QStringList{"1|2|"} << QStringList{"1", "2", "New"};
    // An empty name is filled with the column's number, while B keeps its name.
    QTest::newRow("empty names numbered") << QStringList{"#|B|", "1|2|"}
                                          << QStringList{"1", "B", "New"};
}

void TestColumnTransform::lastColumnName()
{
    QFETCH(QStringList, input);
    QFETCH(QStringList, header);
    auto source = sourceFromLines(input, 3);
    // setLastColumnName() changes the table it is given, so the test works on its own Dataset
    // variable.
    Dataset dataset = source->dataset();
    ColumnTransform::setLastColumnName(dataset, QStringLiteral("New"));
    QVERIFY(dataset.hasHeader());
    QCOMPARE(dataset.header(), header);
}

void TestColumnTransform::cappedMessages_data()
{
    QTest::addColumn<int>("problems");
    QTest::addColumn<QStringList>("lines");

    QTest::newRow("none") << 0 << QStringList();
    QTest::newRow("within the limit") << 2 << QStringList{"problem 1", "problem 2"};
    QTest::newRow("one other") << 4 << QStringList{"problem 1", "problem 2", "problem 3", "+ 1 other"};
    // 1003 problems less the 3 shown leave 1000 others, written without a grouping comma.
    QTest::newRow("others") << 1003
                            << QStringList{"problem 1", "problem 2", "problem 3", "+ 1000 others"};
}

void TestColumnTransform::cappedMessages()
{
    QFETCH(int, problems);
    QFETCH(QStringList, lines);
    CappedMessages messages(3);
    for (int problem = 1; problem <= problems; ++problem) {
        // Shows how a caller uses the class: it asks first, so that a message is built just while
        // there is room, and otherwise counts. A problem goes to add() or to count(), never both,
        // since add() counts as well: 2 problems make two add() calls and a problemCount() of 2.
        if (messages.wantsMessage())
            messages.add(QStringLiteral("problem %1").arg(problem));
        else
            messages.count();
    }
    QCOMPARE(messages.problemCount(), problems);
    QCOMPARE(messages.lines(), lines);
}

void TestColumnTransform::wrongInputCount_data()
{
    identity_data();
}

void TestColumnTransform::wrongInputCount()
{
    QFETCH(int, kind);
    auto first = sourceFromLines({"#A|B|C", "1|2|3"}, 3);
    auto second = sourceFromLines({"#A|B|C", "4|5|6"}, 4);
    const std::unique_ptr<Transform> transform = columnKinds().at(kind).make();
    // The parameters are made from one valid input, so the number of inputs is the sole thing
    // wrong in the runs below.
    transform->createParameters({first.get()}, false);
    bool error = false;
    QVERIFY(transform->execute({}, error).hasNoColumns());
    QVERIFY(transform->execute({first.get(), second.get()}, error).hasNoColumns());
    // One flag serves both runs and is checked after them: a wrong number of inputs yields a table
    // without columns, but is not reported as an error.
    QVERIFY(!error);
    QVERIFY(transform->resultText().isEmpty());
    QVERIFY(transform->warnings().isEmpty());
    QVERIFY(transform->information().isEmpty());
}

void TestColumnTransform::missingParameters_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("inputCopied");
    QTest::addColumn<QString>("resultText");

    for (int kind = 0; kind < columnKinds().size(); ++kind) {
        const int id = columnKinds().at(kind).typeId;
        QString text;
        // Calculate, Compare Cols and Rename Cols still write their summary, with zero counts or
        // no changes. The other kinds are expected to leave it empty.
        if (id == 0)
            text = QStringLiteral("0 calculations succeeded, 0 failed");
        else if (id == 5)
            text = QStringLiteral("0 true, 0 false");
        else if (id == 44)
            text = QStringLiteral("No changes");
        // If is the one kind that hands back its input when its parameters are missing; the others
        // return a table without columns.
        QTest::newRow(columnKinds().at(kind).typeName) << kind << (id == 22) << text;
    }
}

// A document edited by hand may lack a parameter a kind looks up.
void TestColumnTransform::missingParameters()
{
    QFETCH(int, kind);
    QFETCH(bool, inputCopied);
    QFETCH(QString, resultText);
    auto source = sourceFromLines({"#A|B|C", "1|2|3"}, 3);
    // createParameters() is left out on purpose, so a lookup by name finds no parameter at all.
    // The run must get through that without an error or a warning.
    const std::unique_ptr<Transform> transform = columnKinds().at(kind).make();
    bool error = false;
    const Dataset result = transform->execute({source.get()}, error);
    QVERIFY(!error);
    if (inputCopied)
        QCOMPARE(result, source->dataset());
    else
        QVERIFY(result.hasNoColumns());
    QCOMPARE(transform->resultText(), resultText);
    QVERIFY(transform->warnings().isEmpty());
}

void TestColumnTransform::cloneCopiesParameters()
{
    auto source = sourceFromLines({"#A|B", "1|2"}, 3);
    TransformMoving original;
    original.createParameters({source.get()}, false);
    // Values other than the defaults, such as 3 for an Interval that starts at 7, so a clone that
    // merely created fresh parameters would fail.
    setColumnTransformOptions(original, {{"Column", 2}, {"Interval", 3}, {"Calculation", "Sum"}});
    const std::unique_ptr<Transform> copy = original.clone();
    QVERIFY(dynamic_cast<TransformMoving *>(copy.get()));
    // Comes before the loop because a failed comparison ends the test; past this point each name
    // looked up in the copy is known to exist.
    QCOMPARE(optionNames(*copy), optionNames(original));
    for (const Parameter *parameter : original.options()) {
        const Parameter *copied = copy->optionByName(parameter->name());
        // The copy needs parameter objects of its own, or a change to one transform would show in
        // the other.
        QVERIFY(copied != parameter);
        QCOMPARE(copied->value(), parameter->value());
        QCOMPARE(copied->source(), parameter->source());
    }
}

// Options of method carry over to new items; column choices and names do not.
void TestColumnTransform::savedDefaults()
{
    // Defaults are stored under the type name and the option name. They stay in the settings after
    // this test, but newNameStates() creates its parameters with false and so isn't affected.
    settings()->setTransformDefault(QStringLiteral("Moving"), QStringLiteral("Interval"), 12);
    // Stored to show that it is ignored: New_Name must still come out as "Moving" below.
    settings()->setTransformDefault(QStringLiteral("Moving"), QStringLiteral("New_Name"),
                                    QStringLiteral("Remembered"));
    TransformMoving fresh;
    // True asks for the saved defaults, as for a new item, so Interval starts at the stored 12.
    fresh.createParameters({}, true);
    QCOMPARE(fresh.optionByName("Interval")->toInt(), 12);
    QVERIFY(fresh.optionByName("Interval")->remembersDefault());
    QCOMPARE(fresh.optionByName("New_Name")->toString(), QStringLiteral("Moving"));
    QVERIFY(!fresh.optionByName("New_Name")->remembersDefault());
    QVERIFY(!fresh.optionByName("Column")->remembersDefault());

    TransformMoving loaded;
    // With false the stored 12 is passed over and Interval has the built-in 7, so what a user last
    // chose can't alter an item that is loaded.
    loaded.createParameters({}, false);
    QCOMPARE(loaded.optionByName("Interval")->toInt(), 7);
    QVERIFY(!loaded.optionByName("Interval")->remembersDefault());
}

void TestColumnTransform::newNameStates()
{
    for (const int id : {0, 5, 6, 30, 40}) {
        // The ids are not positions in the table, so the matching entry has to be searched for.
        for (const ColumnKind &kind : columnKinds()) {
            if (kind.typeId != id)
                continue;
            const std::unique_ptr<Transform> transform = kind.make();
            transform->createParameters({}, false);
            QCOMPARE(transform->optionByName("New_Name")->toString(), transform->displayName());
            QVERIFY(transform->optionByName("Auto_New_Name")->toBool());
            const ParameterStates states = transform->parameterStates();
            // While the name is automatic its state is false. Switching Auto_New_Name off turns it
            // true, and parameterStates() is called again for that because the list taken here is
            // from before the change.
            QVERIFY(states.contains(qMakePair(QStringLiteral("New_Name"), false)));
            transform->optionByName("Auto_New_Name")->setValue(false);
            QVERIFY(transform->parameterStates().contains(qMakePair(QStringLiteral("New_Name"), true)));
        }
    }
}

// Progress is reported at row 0 and then every 1000 rows, as row divided by row count. With 1000
// rows the last index is 999, so one report is made; with 1001 rows index 1000 adds 1000/1001. An
// empty table reports nothing.
void TestColumnTransform::progress_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<QList<double>>("fractions");

    QTest::newRow("none") << 0 << QList<double>();
    QTest::newRow("999") << 999 << QList<double>{0.0};
    QTest::newRow("1000") << 1000 << QList<double>{0.0};
    QTest::newRow("1001") << 1001 << QList<double>{0.0, 1000.0 / 1001};
}

void TestColumnTransform::progress()
{
    QFETCH(int, rows);
    QFETCH(QList<double>, fractions);
    // The header line is not a data row, so the table has exactly as many rows as the test asks
    // for.
    QStringList lines{QStringLiteral("#A")};
    for (int row = 0; row < rows; ++row)
        lines.append(QString::number(row));
    auto source = sourceFromLines(lines, 3);
    TransformNewCol transform;
    // The spy must be connected before the run, as it records just the signals sent after that.
    QSignalSpy spy(&transform, &Transform::processed);
    runColumnTransform(transform, *source, {{"New_Value", "x"}});
    QCOMPARE(progressFractions(spy), fractions);
}

// The test class is declared in this source file, so the moc output has to be included below it;
// without that the program would not link.
DARTFOLD_TEST_APPLESS_MAIN(TestColumnTransform)
#include "tst_columntransform.moc"
