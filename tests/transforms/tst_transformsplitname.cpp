/*
 * Checks how TransformSplitName cuts a full name into honorific, first, middle, last and suffix
 * columns. The table of names is run through partsOf, which builds a one-row source, runs the
 * transform on it and joins the added cells into one string that can be compared at a glance.
 * Other tests look at the option list, the word tables behind the cutting, the header and messages
 * of the result, and the cases where the data must come back unchanged. The tests share just the
 * application object, which is created before the first test and released after the last.
 */
#include <QtTest>

#include "../core/testapplication.h"
#include "columntables.h"
#include "transforms/column/transformsplitname.h"

#include <memory>

namespace {

// Honorific, First, Middle, Last and Suffix joined by "|".
QString partsOf(const QString &name, const QVariantMap &options)
{
    // The line starting with "#" becomes the header, so the name itself is row 0 of the data.
    auto source = sourceFromLines({QStringLiteral("#Name"), name}, 3);
    TransformSplitName transform;
    QVariantMap all = options;
    // Inserted after the copy, so it replaces a Column entry in the options. Column numbers count
    // from 1.
    all.insert(QStringLiteral("Column"), 1);
    const Dataset result = runColumnTransform(transform, *source, all);
    // The first cell is still the original name. It is dropped so that only the added cells are
    // joined; a column that is switched off leaves no cell, so the number of "|" shrinks with it.
    QStringList cells = result.constRow(0);
    cells.removeFirst();
    return cells.join(QLatin1Char('|'));
}

} // namespace

class TestTransformSplitName : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void parameters();
    void wordTables();
    void names_data();
    void names();
    void columnsAndEmptyCounts();
    void nothingToDo();

private:
    // Owns the application for the whole run, from initTestCase to cleanupTestCase.
    std::unique_ptr<TestApplication> m_test;
};

void TestTransformSplitName::initTestCase()
{
    m_test = std::make_unique<TestApplication>();
}

void TestTransformSplitName::cleanupTestCase()
{
    // Releases the application here rather than in the destructor of the test object, which runs
    // later.
    m_test.reset();
}

void TestTransformSplitName::parameters()
{
    TransformSplitName transform;
    transform.createParameters({}, true);
    // List equality depends on order, so this fixes the order of the options as well as their
    // names.
    QCOMPARE(optionNames(transform),
             QStringList({"Column", "Label", "Title", "Custom_Title", "First", "Middle", "Last", "Num_Last",
                          "Suffix", "Custom_Suffix"}));
    QCOMPARE(transform.optionByName("Label")->kind(), ParameterKind::Label);
    QCOMPARE(transform.optionByName("Label")->label(), QStringLiteral("Names may contain"));
    QCOMPARE(transform.optionByName("Num_Last")->minimum(), 1);
    QCOMPARE(transform.optionByName("Num_Last")->maximum(), 2);
    // An untouched custom word list counts as filled in, so it does not block the transform.
    QVERIFY(!transform.optionByName("Custom_Title")->isValueMissing());
    QCOMPARE(transform.parameterStates(),
             ParameterStates({{"Custom_Title", true}, {"Num_Last", true}, {"Custom_Suffix", true}}));
    // Num_Last and Custom_Title become disabled once Last and Title are off. Suffix is not
    // touched, so Custom_Suffix stays enabled.
    transform.optionByName("Last")->setValue(false);
    transform.optionByName("Title")->setValue(false);
    QCOMPARE(transform.parameterStates(),
             ParameterStates({{"Custom_Title", false}, {"Num_Last", false}, {"Custom_Suffix", true}}));
}

void TestTransformSplitName::wordTables()
{
    // Title words match with any letter case, also outside ASCII, and with one dot at the end. A
    // dot inside the word, as in "sig.ra", is accepted too, but a second closing dot is not.
    QVERIFY(TransformSplitName::isTitle(QStringLiteral("Dr.")));
    QVERIFY(TransformSplitName::isTitle(QStringLiteral("FRÄULEIN")));
    QVERIFY(TransformSplitName::isTitle(QStringLiteral("sig.ra")));
    QVERIFY(!TransformSplitName::isTitle(QStringLiteral("Dr..")));
    QVERIFY(TransformSplitName::isSuffix(QStringLiteral("Ph.D.")));
    QVERIFY(TransformSplitName::isSuffix(QStringLiteral("(Hons)")));
    QVERIFY(TransformSplitName::isSuffix(QStringLiteral("III")));
    QVERIFY(!TransformSplitName::isSuffix(QStringLiteral("Smith")));
    // Particles ignore case as well, but unlike titles they do not accept a closing dot.
    QVERIFY(TransformSplitName::isParticle(QStringLiteral("VAN")));
    QVERIFY(!TransformSplitName::isParticle(QStringLiteral("van.")));
    // A word may stand in both tables, so the tables alone cannot decide its role; its place in
    // the name has to.
    QVERIFY(TransformSplitName::isTitle(QStringLiteral("Lt")) && TransformSplitName::isSuffix(QStringLiteral("Lt")));
    // Space, comma and tab all separate words. Runs such as ",, " give empty parts, which
    // SkipEmptyParts removes.
    QCOMPARE(QStringLiteral(" a,, b\tc").split(TransformSplitName::nameSeparator(), Qt::SkipEmptyParts),
             QStringList({"a", "b", "c"}));
}

void TestTransformSplitName::names_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QVariantMap>("options");
    QTest::addColumn<QString>("parts");

    // No options set, so the defaults apply and all five columns are added.
    const QVariantMap all;
    QTest::newRow("everything") << "Dr. Alan Jay Smith Jr." << all << "Dr.|Alan|Jay|Smith|Jr.";
    QTest::newRow("long honorific") << "The Right Honourable Jane Doe" << all
                                    << "The Right Honourable|Jane||Doe|";
    // A particle pulls the last name wider: "van Dalen" stays together although just one last name
    // is asked for.
    QTest::newRow("particle") << "Pieter van Dalen" << all << "|Pieter||van Dalen|";
    QTest::newRow("two particles") << "Marie de la Croix" << all << "|Marie||de la Croix|";
    // With a particle in front, both words go to the last name and First stays empty.
    QTest::newRow("particle first") << "Van Ostra" << all << "|||Van Ostra|";
    // One last name is the default. Of the four words the first and the last are taken, and the
    // two between them become the middle name.
    QTest::newRow("one last name") << "Ana Lucía Pérez Ortega" << all << "|Ana|Lucía Pérez|Ortega|";
    QTest::newRow("two last names") << "Ana Lucía Pérez Ortega" << QVariantMap{{"Num_Last", 2}}
                                    << "|Ana|Lucía|Pérez Ortega|";
    // A comma does not turn the order round: "Smith" comes first, so it is the first name.
    QTest::newRow("comma separates only") << "Smith, John" << all << "|Smith||John|";
    QTest::newRow("suffix after a comma") << "John Smith, PhD" << all << "|John||Smith|PhD";
    QTest::newRow("dotted suffix") << "John Smith Ph.D." << all << "|John||Smith|Ph.D.";
    // After the honorific one word is left, and it goes to Last, not to First.
    QTest::newRow("don") << "Don Parry" << all << "Don|||Parry|";
    QTest::newRow("initials") << "A. B. C. Morrow" << all << "|A.|B. C.|Morrow|";
    // Without a Middle column its words move to First. Only four columns are added, hence three
    // separators.
    QTest::newRow("no middle") << "Alan Jay Smith" << QVariantMap{{"Middle", false}} << "|Alan Jay|Smith|";
    // With First off as well, the words move on to Last, so nothing of the name is lost.
    QTest::newRow("only last") << "Alan Jay Smith" << QVariantMap{{"Middle", false}, {"First", false}}
                               << "|Alan Jay Smith|";
    // With First, Middle and Last all off, the name words have no column left to go to and are
    // dropped.
    QTest::newRow("rest dropped") << "Mr Alan Jay Smith Jr"
                                  << QVariantMap{{"Middle", false}, {"First", false}, {"Last", false}}
                                  << "Mr|Jr";
    // "Mr" is no longer recognised with Title off. It counts as an ordinary first word and pushes
    // "John" into the middle name.
    QTest::newRow("no honorifics") << "Mr John Smith" << QVariantMap{{"Title", false}} << "Mr|John|Smith|";
    // The custom list is split at the comma and compared ignoring case, while the cell keeps the
    // spelling of the name, "ING".
    QTest::newRow("custom honorific") << "ING Hans Meier" << QVariantMap{{"Custom_Title", "Ing, dipl"}}
                                      << "ING|Hans||Meier|";
    // The closing dot that "Dr." may have is not accepted for custom words, so "Ing." becomes the
    // first name and "Hans" the middle one.
    QTest::newRow("custom words have no dots") << "Ing. Hans Meier" << QVariantMap{{"Custom_Title", "Ing, dipl"}}
                                               << "|Ing.|Hans|Meier|";
    QTest::newRow("custom suffix") << "Hans Meier MdB" << QVariantMap{{"Custom_Suffix", "mdb"}}
                                   << "|Hans||Meier|MdB";
    // A custom word meets the name's word by each character's folding.
    QTest::newRow("Greek custom honorific") << QStringLiteral("ΚΟΣ Νικος Παππας")
                                            << QVariantMap{{"Custom_Title", QStringLiteral("κος")}}
                                            << QStringLiteral("ΚΟΣ|Νικος||Παππας|");
    // The same word is an honorific at the start and a suffix at the end.
    QTest::newRow("same word both ends") << "MS Jane Smith MS" << all << "MS|Jane||Smith|MS";
    // Five empty cells joined give four separators.
    QTest::newRow("empty") << "" << all << "||||";
}

void TestTransformSplitName::names()
{
    QFETCH(QString, name);
    QFETCH(QVariantMap, options);
    QFETCH(QString, parts);
    QCOMPARE(partsOf(name, options), parts);
}

void TestTransformSplitName::columnsAndEmptyCounts()
{
    // Three rows without a header line, each with an empty second cell. Column 2 is split below,
    // so every added cell is empty.
    auto source = sourceFromLines({"x|", "y|", "z|"}, 3);
    TransformSplitName transform;
    const Dataset result = runColumnTransform(transform, *source, {{"Column", 2}});
    // Without a header the existing columns are named by their numbers, but the added ones still
    // get real names.
    QCOMPARE(result.header(), QStringList({"1", "2", "Honorific", "First", "Middle", "Last", "Suffix"}));
    QCOMPARE(transform.information(),
             QStringList({"3 empty Honorific value(s)", "3 empty First value(s)", "3 empty Middle value(s)",
                          "3 empty Last value(s)", "3 empty Suffix value(s)"}));
    QVERIFY(transform.warnings().isEmpty());
    QCOMPARE(transform.resultText(), QStringLiteral("5 cols added"));
    // The original columns must keep their ids; new ids would break whatever refers to those
    // columns.
    QCOMPARE(result.columnIds().mid(0, 2), source->dataset().columnIds());

    auto names = sourceFromLines({"#Name", "Ann Lee"}, 4);
    TransformSplitName some;
    // No Column is given here, yet the split works: the input has a single column. With two
    // columns, as in nothingToDo, leaving it out changes nothing.
    const Dataset fewer = runColumnTransform(some, *names, {{"Title", false}, {"Middle", false}, {"Suffix", false}});
    QCOMPARE(linesOf(fewer), QStringList({"#Name|First|Last", "Ann Lee|Ann|Lee"}));
    QVERIFY(some.information().isEmpty());
    QCOMPARE(some.resultText(), QStringLiteral("2 cols added"));

    auto empty = sourceFromLines({"#Name"}, 5);
    TransformSplitName noRows;
    runColumnTransform(noRows, *empty, {});
    // The columns are added even when there are no rows to fill.
    QCOMPARE(noRows.resultText(), QStringLiteral("5 cols added"));
}

void TestTransformSplitName::nothingToDo()
{
    auto source = sourceFromLines({"#A|B", "Ann Lee|x"}, 3);
    TransformSplitName noColumn;
    // With two columns and none chosen, the dataset must come back equal to the source.
    QCOMPARE(runColumnTransform(noColumn, *source, {}), source->dataset());
    QCOMPARE(noColumn.resultText(), QStringLiteral("No changes"));

    TransformSplitName allOff;
    // A column is chosen here, but with all five parts off there is nothing to add.
    const Dataset result = runColumnTransform(
        allOff, *source,
        {{"Column", 1}, {"Title", false}, {"First", false}, {"Middle", false}, {"Last", false}, {"Suffix", false}});
    QCOMPARE(result, source->dataset());
    QCOMPARE(allOff.resultText(), QStringLiteral("No changes"));
}

// The class is declared in a .cpp file with Q_OBJECT, so its moc output has to be included below
// it.
DARTFOLD_TEST_APPLESS_MAIN(TestTransformSplitName)
#include "tst_transformsplitname.moc"
