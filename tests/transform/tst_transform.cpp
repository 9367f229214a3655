/*
 * Exercises the behaviour that transforms share, mostly through TestStackTransform with FakeSource
 * inputs: generated texts, option handling, input binding, progress and the stacked result.
 * Options are made by createParameters or addOption, tied to inputs by inputsChanged and checked
 * by unsetOptionsReport; execute then reads the inputs, reports progress through the processed
 * signal and leaves its messages on the transform. One application and its settings() serve the
 * whole class, so a default stored by one slot is still there for the next.
 */
#include <QtTest>

#include "../core/testapplication.h"
#include "core/appaccess.h"
#include "core/settings.h"
#include "testtransforms.h"

#include <memory>

namespace {

// Leaves typeName at its default. The default limits mean one input or more.
TestKindInfo kindInfo(const QString &displayName, int category, int minimum = 1,
                      int maximum = Transform::unlimitedInputs)
{
    TestKindInfo info;
    info.displayName = displayName;
    info.category = category;
    info.minimumInputs = minimum;
    info.maximumInputs = maximum;
    return info;
}

} // namespace

// Qt Test runs the slots in declaration order. applyDefault leaves values stored for Test_Stack,
// so the slots after it either pass false to createParameters, use another type name or create no
// parameters that way.
class TestTransform : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void inputsText_data();
    void inputsText();
    void keywords_data();
    void keywords();
    void keywordMatchCount();
    void iconHtml();
    void categoryName_data();
    void categoryName();

    void unsetOptionsReport_data();
    void unsetOptionsReport();
    void applyDefault();
    void secretIsNeverRemembered();

    void createParametersReplacesTheSet();
    void optionLookups();
    void cloneCopiesParametersNotMessages();
    void inputsChangedBindsColumnParameters_data();
    void inputsChangedBindsColumnParameters();

    void progress_data();
    void progress();
    void executesOnTwoSources();

private:
    std::unique_ptr<TestApplication> m_test;
};

void TestTransform::initTestCase()
{
    m_test = std::make_unique<TestApplication>();
}

// Ends the application while Qt Test is still running, not later in the destructor of the test
// object.
void TestTransform::cleanupTestCase()
{
    m_test.reset();
}

// Equal limits give a single number, an open maximum gives "or more" and a larger maximum gives a
// range. A minimum above the maximum, as with 3 and 2, gives an empty text.
void TestTransform::inputsText_data()
{
    QTest::addColumn<int>("minimum");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<QString>("expected");

    const QString wrapper =
        QStringLiteral("Select %1 in the Center pane\nand then click this button to perform this transform.");
    QTest::newRow("one") << 1 << 1
                         << "Select 1 input/transform item in the Center pane\n"
                            "and then click this button to perform this transform.";
    QTest::newRow("exactly two") << 2 << 2 << wrapper.arg(QStringLiteral("2 input/transform items"));
    QTest::newRow("one or more") << 1 << Transform::unlimitedInputs
                                 << "Select 1 or more input/transform items in the Center pane\n"
                                    "and then click this button to perform this transform.";
    QTest::newRow("range") << 2 << 3 << wrapper.arg(QStringLiteral("2 to 3 input/transform items"));
    QTest::newRow("contradicting") << 3 << 2 << QString();
}

void TestTransform::inputsText()
{
    QFETCH(int, minimum);
    QFETCH(int, maximum);
    QFETCH(QString, expected);
    TestStackTransform transform(kindInfo(QStringLiteral("Test Stack"), Transform::Row, minimum, maximum));
    QCOMPARE(transform.inputsText(), expected);
}

// The display name is lower-cased and split at blanks, and categories such as Column or Merge add
// words of their own. "append" and "union" are expected whatever the category.
void TestTransform::keywords_data()
{
    QTest::addColumn<QString>("displayName");
    QTest::addColumn<int>("category");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("column") << "Concat Cols" << int(Transform::Column)
                            << QStringList{"concat", "cols", "columns", "append", "union"};
    QTest::newRow("merge") << "Join" << int(Transform::Merge)
                           << QStringList{"join", "blends", "merges", "append", "union"};
    QTest::newRow("format") << "Pad" << int(Transform::Format)
                            << QStringList{"pad", "formatting", "formats", "append", "union"};
    QTest::newRow("analysis") << "Stats" << int(Transform::Analysis)
                              << QStringList{"stats", "analyse", "analyze", "analysis", "append", "union"};
    QTest::newRow("other adds nothing") << "UUID" << int(Transform::Other)
                                        << QStringList{"uuid", "append", "union"};
    // Splitting keeps empty parts, so a double blank yields the empty word.
    QTest::newRow("double blank") << "Row  Num" << int(Transform::Row)
                                  << QStringList{"row", "", "num", "rows", "append", "union"};
}

void TestTransform::keywords()
{
    QFETCH(QString, displayName);
    QFETCH(int, category);
    QFETCH(QStringList, expected);
    const TestStackTransform transform(kindInfo(displayName, category));
    // Compared as sets, so neither order nor repeated words matter.
    QCOMPARE(transform.keywords(), QSet<QString>(expected.begin(), expected.end()));
}

void TestTransform::keywordMatchCount()
{
    const TestStackTransform transform(kindInfo(QStringLiteral("Concat Cols"), Transform::Column));
    QCOMPARE(transform.keywordMatchCount({"con", "zz"}), 1);
    // Counts the prefixes that match, not the keywords found: "col" begins both "cols" and
    // "columns" but adds one, so the result is 3 and not 4.
    QCOMPARE(transform.keywordMatchCount({"col", "un", "app"}), 3);
    // Prefixes are case-sensitive; the pane lower-cases what the user typed.
    QCOMPARE(transform.keywordMatchCount({"Con"}), 0);
    QCOMPARE(transform.keywordMatchCount({}), 0);
}

void TestTransform::iconHtml()
{
    const TestStackTransform transform;
    QCOMPARE(transform.iconFileName(), QString());
    // With an empty file name the tag is still built and its path ends at the folder.
    QCOMPARE(transform.iconHtml(), QStringLiteral("<img src=':/images/'>"));
}

void TestTransform::categoryName_data()
{
    QTest::addColumn<int>("category");
    QTest::addColumn<QString>("withAccelerator");
    QTest::addColumn<QString>("plain");

    // Plain numbers instead of enum names pin down which number each category name belongs to.
    QTest::newRow("all") << 0 << "&All" << "All";
    QTest::newRow("merge") << 1 << "&Merge" << "Merge";
    QTest::newRow("column") << 2 << "&Column" << "Column";
    QTest::newRow("row") << 3 << "&Row" << "Row";
    QTest::newRow("format") << 4 << "&Format" << "Format";
    // The mark stands before the y because "&All" already takes the A.
    QTest::newRow("analysis") << 5 << "Anal&ysis" << "Analysis";
    QTest::newRow("other") << 6 << "&Other" << "Other";
    // Numbers outside 0 to 6 fall back to Other, on either side of the range.
    QTest::newRow("unknown") << 9 << "&Other" << "Other";
    QTest::newRow("negative") << -1 << "&Other" << "Other";
}

void TestTransform::categoryName()
{
    QFETCH(int, category);
    QFETCH(QString, withAccelerator);
    QFETCH(QString, plain);
    QCOMPARE(transformCategoryName(category, true), withAccelerator);
    QCOMPARE(transformCategoryName(category, false), plain);
}

// Missing options are gathered into one warning, whose count also picks "option" or "options".
// Use_Value is the switch for Value: while it is false, an empty Value goes unreported.
void TestTransform::unsetOptionsReport_data()
{
    QTest::addColumn<bool>("columnSet");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("useValue");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("both missing") << false << QString() << true
                                  << QStringList{"2 options not set ('Column','Value')"};
    QTest::newRow("column missing") << false << "x" << true
                                    << QStringList{"1 option not set ('Column')"};
    QTest::newRow("value missing") << true << QString() << true
                                   << QStringList{"1 option not set ('Value')"};
    QTest::newRow("disabled value not named") << false << QString() << false
                                              << QStringList{"1 option not set ('Column')"};
    QTest::newRow("all set") << true << "x" << true << QStringList();
}

void TestTransform::unsetOptionsReport()
{
    QFETCH(bool, columnSet);
    QFETCH(QString, value);
    QFETCH(bool, useValue);
    QFETCH(QStringList, expected);

    FakeSource source({"A", "B"}, 3);
    TestStackTransform transform;
    // Has to come before the lookups below, which use the result of optionByName unchecked
    // although it is null for a name that isn't found.
    transform.createParameters({&source}, false);
    // A column option holds the id of a column, here that of "B" in this source, and not its name.
    if (columnSet)
        transform.optionByName("Column")->setValue(source.dataset().columnId(DataIndex(1)).toVariant());
    transform.optionByName("Value")->setValue(value);
    transform.optionByName("Use_Value")->setValue(useValue);

    transform.unsetOptionsReport();
    QCOMPARE(transform.warnings(), expected);
    QCOMPARE(transform.hasWarnings(), !expected.isEmpty());

    // The item clears the messages before every run.
    transform.clearMessages();
    QVERIFY(transform.warnings().isEmpty());
}

// Follows one default through its whole round: stored, ignored by a document item, taken by a new
// item, edited, saved and taken by the next transform of the kind.
void TestTransform::applyDefault()
{
    TestStackTransform transform;
    settings()->setTransformDefault(transform.typeName(), QStringLiteral("Value"), QStringLiteral("remembered"));

    // Items read from documents: nothing is read and nothing is marked.
    transform.createParameters({}, false);
    QCOMPARE(transform.optionByName("Value")->toString(), QString());
    QVERIFY(!transform.optionByName("Value")->remembersDefault());

    // New items: the stored value replaces the declared one.
    transform.createParameters({}, true);
    // Looked up again because the second createParameters call has replaced the options; a pointer
    // fetched before it must not be used here.
    QCOMPARE(transform.optionByName("Value")->toString(), QStringLiteral("remembered"));
    QVERIFY(transform.optionByName("Value")->remembersDefault());

    // Nothing stored: only the flag is set.
    Parameter *useValue = transform.optionByName("Use_Value");
    QVERIFY(useValue->toBool());
    QVERIFY(useValue->remembersDefault());

    // An edit is remembered for the next new item of the kind.
    useValue->setValue(false);
    transform.saveDefault(useValue);
    // The key is made of type name and option name, so a default belongs to the kind and not to a
    // single transform.
    QCOMPARE(settings()->value(QStringLiteral("defaults/transforms/Test_Stack/Use_Value")).toBool(), false);
    TestStackTransform next;
    next.createParameters({}, true);
    // Use_Value is declared as true, so false can only come from the stored value.
    QVERIFY(!next.optionByName("Use_Value")->toBool());
}

void TestTransform::secretIsNeverRemembered()
{
    TestKindInfo info;
    // A type name of its own is needed because applyDefault has already stored a Value for
    // Test_Stack; under that name the hasTransformDefault check below would find it.
    info.typeName = QStringLiteral("Test_Secret");
    TestStackTransform transform(info);
    // Passing false leaves the option unmarked, so the last check depends on the direct
    // applyDefault call alone.
    transform.createParameters({}, false);
    Parameter *key = transform.optionByName("Value");
    key->setSecret(true);
    key->setValue(QStringLiteral("my key"));

    transform.saveDefault(key);
    QVERIFY(!settings()->hasTransformDefault(transform.typeName(), QStringLiteral("Value")));

    // A value stored by other means is not given to a secret either.
    settings()->setTransformDefault(transform.typeName(), QStringLiteral("Value"), QStringLiteral("old key"));
    // The first argument stands for a new item, the case in which an ordinary option would take
    // both the stored value and the flag. A secret one must take neither.
    transform.applyDefault(true, key);
    QCOMPARE(key->toString(), QStringLiteral("my key"));
    QVERIFY(!key->remembersDefault());
}

void TestTransform::createParametersReplacesTheSet()
{
    FakeSource source({"A"}, 4);
    TestStackTransform transform;
    transform.createParameters({&source}, false);
    QCOMPARE(transform.options().size(), 3);
    // A second call that added to the set instead of replacing it would give 6 options.
    transform.createParameters({&source}, false);
    QCOMPARE(transform.options().size(), 3);
    QStringList names;
    for (const Parameter *parameter : transform.options())
        names.append(parameter->name());
    // The order is checked too; optionLookups relies on Use_Value coming before Value.
    QCOMPARE(names, (QStringList{"Column", "Use_Value", "Value"}));
}

void TestTransform::optionLookups()
{
    FakeSource top({"A"}, 1);
    FakeSource bottom({"B"}, 2);
    TestStackTransform transform;
    transform.createParameters({&top}, false);
    // Gives the transform two options with the same name but different sources and labels, so that
    // the lookups by name and by source can be told apart.
    transform.addOption(std::make_unique<Parameter>(ParameterKind::SingleColumn, QStringLiteral("Column"),
                                                    QStringLiteral("Second"), &bottom));

    // With a repeated name the option added first is found.
    QCOMPARE(transform.optionByName("Column")->label(), QStringLiteral("Column"));
    // Names are case-sensitive, and a miss returns null.
    QCOMPARE(transform.optionByName("column"), nullptr);
    QCOMPARE(transform.optionBySource(&bottom)->label(), QStringLiteral("Second"));
    QCOMPARE(transform.optionsBySource(&top).size(), 1);
    // The plain parameters have no source.
    QCOMPARE(transform.optionsBySource(nullptr).size(), 2);
    // Of the two options without a source, the single lookup returns the first.
    QCOMPARE(transform.optionBySource(nullptr)->name(), QStringLiteral("Use_Value"));
}

void TestTransform::cloneCopiesParametersNotMessages()
{
    FakeSource source({"A", "B"}, 5);
    TestStackTransform original;
    original.createParameters({&source}, false);
    original.optionByName("Value")->setValue(QStringLiteral("v"));
    // Column is still unset, so this leaves a warning on the original. Without one, the empty list
    // in the copy would prove nothing.
    original.unsetOptionsReport();
    QVERIFY(original.hasWarnings());

    const std::unique_ptr<Transform> copy = original.clone();
    QCOMPARE(copy->typeName(), original.typeName());
    QVERIFY(copy->warnings().isEmpty());
    const QList<Parameter *> originals = original.options();
    const QList<Parameter *> copies = copy->options();
    // Must stand before the loop: QCOMPARE leaves the function on a mismatch, so index i is valid
    // in both lists.
    QCOMPARE(copies.size(), originals.size());
    for (int i = 0; i < copies.size(); ++i) {
        QVERIFY(copies.at(i) != originals.at(i));
        QCOMPARE(copies.at(i)->name(), originals.at(i)->name());
        QCOMPARE(copies.at(i)->value(), originals.at(i)->value());
        // The source item itself isn't duplicated: both parameters point to the same one.
        QCOMPARE(copies.at(i)->source(), originals.at(i)->source());
    }
    // The copies are independent records.
    copy->optionByName("Value")->setValue(QStringLiteral("w"));
    QCOMPARE(original.optionByName("Value")->toString(), QStringLiteral("v"));
}

// When several inputs are allowed, the column parameters take them in order and any left over get
// none: inputs 1 and 2 give 1, 2, -1. With a maximum of 1, all parameters share the first input,
// even if two are passed.
void TestTransform::inputsChangedBindsColumnParameters_data()
{
    QTest::addColumn<int>("maximumInputs");
    QTest::addColumn<int>("inputCount");
    QTest::addColumn<QList<int>>("expectedSources"); // item id per column parameter, -1 none

    QTest::newRow("two inputs, three parameters") << 2 << 2 << QList<int>{1, 2, -1};
    QTest::newRow("one input kind") << 1 << 2 << QList<int>{1, 1, 1};
    QTest::newRow("no inputs") << 2 << 0 << QList<int>{-1, -1, -1};
    QTest::newRow("unlimited") << Transform::unlimitedInputs << 3 << QList<int>{1, 2, 3};
}

void TestTransform::inputsChangedBindsColumnParameters()
{
    QFETCH(int, maximumInputs);
    QFETCH(int, inputCount);
    QFETCH(QList<int>, expectedSources);

    FakeSource first({"A"}, 1);
    FakeSource second({"B"}, 2);
    FakeSource third({"C"}, 3);
    const QList<SourceItem *> all{&first, &second, &third};

    TestKindInfo info;
    info.maximumInputs = maximumInputs;
    TestStackTransform transform(info);
    // Plain pointers returned by addOption; the transform owns the parameters, so the list is only
    // usable while it lives.
    QList<Parameter *> columns;
    for (int i = 0; i < 3; ++i) {
        columns.append(transform.addOption(std::make_unique<Parameter>(
            ParameterKind::SingleColumn, QStringLiteral("Column_%1").arg(i + 1), QString(), nullptr)));
        // Plain parameters in between take no source and don't use up an input.
        transform.addOption(std::make_unique<Parameter>(ParameterKind::Int, QStringLiteral("N"), QString(), 0));
    }
    // The id belongs to item 9, which is none of the inputs. The value has to survive the binding
    // anyway, also in the row where the parameter ends up without a source.
    columns.first()->setValue(ColumnId(9, 1).toVariant());

    transform.inputsChanged(all.mid(0, inputCount), false);
    for (int i = 0; i < 3; ++i) {
        const SourceItem *source = columns.at(i)->source();
        QCOMPARE(source ? source->id() : -1, expectedSources.at(i));
    }
    // Binding never resets a value.
    QCOMPARE(columns.first()->columnId(), ColumnId(9, 1));
}

// A signal is sent at row 0 and then every 1000 rows, carrying row / row count: 2500 rows give
// 0/2500, 1000/2500 and 2000/2500. With 1000 rows the last index is 999, so only the first signal
// comes. No closing 1.0 is expected.
void TestTransform::progress_data()
{
    QTest::addColumn<int>("rowCount");
    QTest::addColumn<QList<double>>("expected");

    QTest::newRow("no rows") << 0 << QList<double>();
    QTest::newRow("one row") << 1 << QList<double>{0.0};
    QTest::newRow("just below a step") << 1000 << QList<double>{0.0};
    QTest::newRow("steps") << 2500 << QList<double>{0.0, 0.4, 0.8};
}

void TestTransform::progress()
{
    QFETCH(int, rowCount);
    QFETCH(QList<double>, expected);

    FakeSource source({"A"}, 1);
    source.appendRows(rowCount);
    TestStackTransform transform;
    // The spy records only what is emitted after its construction, so it has to exist before
    // execute runs.
    QSignalSpy spy(&transform, &Transform::processed);
    bool error = false;
    transform.execute({&source}, error);

    QList<double> fractions;
    for (const QList<QVariant> &arguments : spy)
        fractions.append(arguments.at(0).toDouble());
    QCOMPARE(fractions, expected);
}

void TestTransform::executesOnTwoSources()
{
    FakeSource top({"A", "B"}, 1);
    top.appendRows(1500);
    FakeSource bottom({"A", "B", "C"}, 2);
    bottom.appendRows(3);

    // The temporary is gone at the end of this statement, so the clone has to work without its
    // original. From here on it is used through the base class.
    const std::unique_ptr<Transform> transform = TestStackTransform().clone();
    transform->createParameters({&top, &bottom}, false);
    QSignalSpy spy(transform.get(), &Transform::processed);
    bool error = false;
    const Dataset result = transform->execute({&top, &bottom}, error);

    // The extra column in the second input leads to a warning only and doesn't count as an error.
    QVERIFY(!error);
    QCOMPARE(result.rowCount(), 1503);
    // The first input sets the width, so the third column of the second one is dropped.
    QCOMPARE(result.columnCount(), 2);
    // Rows 0 to 1499 come from the first input, which makes 1500 the first row of the second.
    QCOMPARE(result.cell(DataIndex(1500), DataIndex(1)), QStringLiteral("1"));
    QCOMPARE(transform->warnings(), QStringList{"Input 2 has 3 columns"});
    QCOMPARE(transform->resultText(), QStringLiteral("Stacked 1503 rows"));
    // Each input covers half of the run: rows 0 and 1000 of the first, row 0 of the second.
    QList<double> fractions;
    for (const QList<QVariant> &arguments : spy)
        fractions.append(arguments.at(0).toDouble());
    // Each value is (input index + row / rows) / 2: (0 + 1000/1500) / 2 is a third and (1 + 0/3) /
    // 2 is 0.5. The third is written as a division because no decimal gives it exactly.
    QCOMPARE(fractions, (QList<double>{0.0, 1000.0 / 1500 / 2, 0.5}));
}

// The class with Q_OBJECT is defined in a source file, so its moc output has to be included below,
// after the class.
DARTFOLD_TEST_APPLESS_MAIN(TestTransform)
#include "tst_transform.moc"
