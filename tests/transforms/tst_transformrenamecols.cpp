/*
 * Tests the transform that gives columns new names while leaving ids and cells alone. Each row of
 * execute_data() supplies source lines and a list of renames built by renames(), and execute()
 * checks header, ids, cells, summary and information. Names need not be unique: shared ones are
 * reported as information, never as a warning. Renames are tied to column ids, so an entry for a
 * column that is gone is passed over.
 */
#include <QtTest>

#include "../core/testapplication.h"
#include "columntables.h"
#include "transforms/column/transformrenamecols.h"

#include <memory>

namespace {

// New names by 1-based column number of the source.
QVariant renames(const QList<QPair<int, QString>> &names)
{
    QList<RenameEntry> entries;
    for (const auto &name : names)
        entries.append({ColumnId(3, uint(name.first)), name.second});
    return renameEntriesToVariant(entries);
}

} // namespace

class TestTransformRenameCols : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void parameters();
    void execute_data();
    void execute();

private:
    std::unique_ptr<TestApplication> m_test;
};

void TestTransformRenameCols::initTestCase()
{
    m_test = std::make_unique<TestApplication>();
    // The compared texts contain counts, so number formatting is fixed rather than taken from the
    // machine.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void TestTransformRenameCols::cleanupTestCase()
{
    m_test.reset();
}

void TestTransformRenameCols::parameters()
{
    TransformRenameCols transform;
    transform.createParameters({}, true);
    QCOMPARE(optionNames(transform), QStringList({"RenameColumns"}));
    // The option is looked up by "RenameColumns", while the user sees "Columns"; changing one does
    // not change the other.
    QCOMPARE(transform.optionByName("RenameColumns")->label(), QStringLiteral("Columns"));
    QCOMPARE(transform.optionByName("RenameColumns")->toolTip(), QStringLiteral("Columns to be renamed."));
    // Renaming nothing is a valid setting, so an empty value is not missing.
    QVERIFY(!transform.optionByName("RenameColumns")->isValueMissing());
}

void TestTransformRenameCols::execute_data()
{
    QTest::addColumn<QStringList>("input");
    QTest::addColumn<QVariant>("names");
    QTest::addColumn<QStringList>("header");
    QTest::addColumn<QString>("result");
    QTest::addColumn<QStringList>("information");

    QTest::newRow("one") << QStringList{"#a|b|c"} << renames({{2, "Beta"}})
                         << QStringList{"a", "Beta", "c"} << "1 col renamed" << QStringList();
    // Taking a name already in use is allowed. Both columns end up as "a" and the clash is only
    // reported.
    QTest::newRow("onto another name") << QStringList{"#a|b|c"} << renames({{2, "a"}})
                                       << QStringList{"a", "a", "c"} << "1 col renamed"
                                       << QStringList{"2 columns named 'a'"};
    // Clashes are reported even when nothing was renamed. They are listed by name, not by
    // position, so B comes before x although x stands first; the single c is left out.
    QTest::newRow("shared names in code order")
        << QStringList{"#x|x|x|B|B|c"} << QVariant() << QStringList{"x", "x", "x", "B", "B", "c"}
        << "No changes" << QStringList{"2 columns named 'B'", "3 columns named 'x'"};
    // Columns without a header name get their number, and a rename replaces just its own.
    QTest::newRow("no header") << QStringList{"1|2|3"} << renames({{2, "Name"}})
                               << QStringList{"1", "Name", "3"} << "1 col renamed" << QStringList();
    QTest::newRow("no header, no renames") << QStringList{"1|2"} << QVariant()
                                           << QStringList{"1", "2"} << "No changes" << QStringList();
    // Giving a column the name it already has does not count as a rename.
    QTest::newRow("same name") << QStringList{"#a|b"} << renames({{1, "a"}})
                               << QStringList{"a", "b"} << "No changes" << QStringList();
    // The source has no column 7. That entry is skipped without a warning and without stopping the
    // two after it, and the summary counts only those two.
    QTest::newRow("column gone upstream") << QStringList{"#a|b"} << renames({{7, "z"}, {1, "A"}, {2, "B"}})
                                          << QStringList{"A", "B"} << "2 cols renamed" << QStringList();
}

void TestTransformRenameCols::execute()
{
    QFETCH(QStringList, input);
    QFETCH(QVariant, names);
    QFETCH(QStringList, header);
    QFETCH(QString, result);
    QFETCH(QStringList, information);

    auto source = sourceFromLines(input, 3);
    TransformRenameCols transform;
    transform.createParameters({source.get()}, false);
    // The parameter exists only after createParameters(), so the value has to be set between that
    // call and execute().
    transform.optionByName("RenameColumns")->setValue(names);
    bool error = false;
    const Dataset renamed = transform.execute({source.get()}, error);
    // The result has a header even when the source had none.
    QVERIFY(renamed.hasHeader());
    QCOMPARE(renamed.header(), header);
    // Ids must survive the renaming, since selections in other transforms refer to columns by id.
    QCOMPARE(renamed.columnIds(), source->dataset().columnIds());
    QCOMPARE(rowsOf(renamed), rowsOf(source->dataset()));
    QCOMPARE(transform.resultText(), result);
    QCOMPARE(transform.information(), information);
    QVERIFY(transform.warnings().isEmpty());
}

DARTFOLD_TEST_APPLESS_MAIN(TestTransformRenameCols)
#include "tst_transformrenamecols.moc"
