// The row transforms end to end: a document per kind (a CSV input, the
// transform, a CSV output) built with the program's own items, run by the real
// program with "-cli", and read back and saved again by the program.
#include <QtTest>

#include "core/enums.h"
#include "core/enumtexts.h"
#include "graph/connection.h"
#include "graph/graphscene.h"
#include "graph/ionode.h"
#include "graph/transformnode.h"
#include "io/inputnode.h"
#include "io/outputnode.h"
#include "io/transformdocument.h"
#include "transform/parameter.h"
#include "transform/transform.h"
#include "transform/transformregistry.h"
#include "transforms/transformkinds.h"

#include "../core/testapplication.h"
#include "../io/documentlines.h"
#include "onetransformdocument.h"
#include "programrun.h"

#include <QRandomGenerator>

#include <algorithm>

namespace {

// The data has ties in score (12 three times, 7 twice), a city in two spellings of case and quoted
// fields with commas, so that sorting, filtering and quoting on output each have something to get
// wrong.
const QByteArray peopleCsv = "name,city,score\n"
                             "Dora,\"Oslo, NO\",7\n"
                             "Ann,Bergen,12\n"
                             "Carl,OSLO,7\n"
                             "Bob,\"Lyon, FR\",12\n"
                             "Eve,Paris,3.5\n"
                             "Abe,Rome,12\n";

// Column names that span two lines, the second only partly filled.
const QByteArray pricesCsv = "Item,Unit price,Stock\n"
                             ",EUR,units\n"
                             "Pen,1.50,20\n"
                             "Ink,7.25,3\n";

// North and South come twice and West once, which gives the grouping both merged rows and a row
// that passes through alone.
const QByteArray ordersCsv = "region,item,amount\n"
                             "North,pen,2.5\n"
                             "South,ink,4\n"
                             "North,pad,1\n"
                             "South,pen,3\n"
                             "West,ink,10\n";

const int numberRows = 100;

// Takes a zero-based row, while the number written counts from one: row 9 gives "10,w70".
QByteArray numberLine(int row)
{
    return QByteArray::number(row + 1) + ",w" + QByteArray::number((row + 1) * 7 % 100) + '\n';
}

// Builds both the input file and the expected outputs, so a row that is picked must come out byte
// for byte as it went in, below the same header.
QByteArray numbersCsv(const QList<int> &rows)
{
    QByteArray bytes = "n,word\n";
    for (int row : rows)
        bytes += numberLine(row);
    return bytes;
}

// Both ends are included; a last below first gives an empty list.
QList<int> rowRange(int first, int last)
{
    QList<int> rows;
    for (int row = first; row <= last; ++row)
        rows.append(row);
    return rows;
}

// The rows a seeded draw without replacement takes, worked out the plain way.
QList<int> drawnRows(int count, int wanted, quint32 seed)
{
    // The expected rows depend on the order in which the generator is used: one 32-bit number per
    // draw, with nothing taken from it in between.
    QRandomGenerator generator(seed);
    QList<int> left = rowRange(0, count - 1);
    QList<int> drawn;
    for (int i = 0; i < wanted; ++i) {
        // Scales a 32-bit number to a position from 0 to size - 1: with 100 rows left, 2147483648
        // gives 50. The product needs 64 bits, as it can exceed 32 before the shift.
        const quint64 position = (quint64(left.size()) * generator.generate()) >> 32;
        // Taking the row out of the list prevents a second draw of it and shrinks the range of the
        // next draw. The count wanted must not exceed the rows there are, or the list runs empty.
        drawn.append(left.takeAt(int(position)));
    }
    // The draws come in random order, but the expected file lists the rows in input order.
    std::sort(drawn.begin(), drawn.end());
    return drawn;
}

// The rows a seeded one-pass selection takes.
QList<int> selectedRows(int count, int wanted, quint32 seed)
{
    QRandomGenerator generator(seed);
    QList<quint32> values;
    // Every row gets its number up front, so the number that decides on a row depends on the seed
    // and its index alone, not on earlier choices.
    for (int row = 0; row < count; ++row)
        values.append(generator.generate());
    QList<int> selected;
    for (int row = 0; row < count && selected.size() < wanted; ++row) {
        // A row is taken with the chance of rows still wanted over rows still left. For 10 of 100
        // the first row is taken when its number, scaled to 0 to 1, is at most 0.1. Once as many
        // are wanted as are left the ratio is 1 and each remaining row is taken, so exactly the
        // wanted count results, provided it is not above count. The cast to double avoids an
        // integer division.
        if (double(wanted - selected.size()) / (count - row) >= values.at(row) / 4294967295.0)
            selected.append(row);
    }
    return selected;
}

// One filter condition as the parameter stores it: the column counted from one, the operator as a
// plain int, and the text to compare with.
QVariantList term(int column, ComparisonOperator op, const QString &value)
{
    return {column, int(op), value};
}

} // namespace

// For each kind the data row gives the parameter values and the exact bytes expected. The document
// is written in this process, run twice by the real program, then loaded and saved twice here,
// where it must come out unchanged.
class TestRowTransformsRun : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void runsAndSavesAlike_data();
    void runsAndSavesAlike();

private:
    // Writes "<name>.transform": input "in" reading the file, the transform
    // with the values set through its parameters, output "out" writing "<name>.csv".
    void writeDocument(const QString &name, const QString &kind, const QString &input,
                       const ParameterValues &values);
    // A failed check is recorded but does not stop the caller, which has to look at
    // QTest::currentTestFailed() after the call. The same holds for writeDocument and loadAndSave.
    QByteArray runProgram(const QString &name);
    // Saves over the file at path, so a later call starts from what the earlier one wrote.
    void loadAndSave(const QString &path, bool decodeFirst);

    TestApplication m_application;
    ProgramRunner m_runner;
};

void TestRowTransformsRun::initTestCase()
{
    TransformRegistry registry;
    // The kinds have to be in the registry before its prototypes are installed in the application;
    // this process builds and loads transforms itself, beside the program it starts.
    registerTransformKinds(registry);
    registry.installPrototypes(*m_application.application());
    m_runner.writeFile(QStringLiteral("people.csv"), peopleCsv);
    m_runner.writeFile(QStringLiteral("prices.csv"), pricesCsv);
    m_runner.writeFile(QStringLiteral("orders.csv"), ordersCsv);
    m_runner.writeFile(QStringLiteral("numbers.csv"), numbersCsv(rowRange(0, numberRows - 1)));
}

void TestRowTransformsRun::writeDocument(const QString &name, const QString &kind, const QString &input,
                                         const ParameterValues &values)
{
    const QString error = writeOneTransformDocument(m_runner.path(name + QStringLiteral(".transform")),
                                                    m_runner.path(input), kind, values,
                                                    m_runner.path(name + QStringLiteral(".csv")));
    // The helper reports failure as a text, so an empty one means that the document was written.
    QVERIFY2(error.isEmpty(), qPrintable(error));
}

QByteArray TestRowTransformsRun::runProgram(const QString &name)
{
    const QString output = m_runner.path(name + QStringLiteral(".csv"));
    // Without this the second run of a document could pass on the file that the first one left.
    QFile::remove(output);
    const ProgramResult result = m_runner.run({name + QStringLiteral(".transform"), QStringLiteral("-cli")});
    // The QTest macros leave the enclosing function with a plain return, which a function
    // returning QByteArray cannot have. Inside the lambda they end only the lambda, so the output
    // is still read after a failed check.
    [&] {
        QVERIFY(result.finished);
        QVERIFY2(result.exitCode == 0, qPrintable(result.standardError + result.standardOutput));
        QCOMPARE(result.standardError, QString());
        QCOMPARE(result.standardOutput, QString());
    }();
    return m_runner.readFile(output);
}

void TestRowTransformsRun::loadAndSave(const QString &path, bool decodeFirst)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The bytes are kept in memory because the save below replaces this same file.
    const QByteArray before = file.readAll();
    file.close();

    GraphScene scene;
    DocumentContent content;
    QString error;
    QVERIFY2(loadTransformDocument(&scene, path, &content, &error), qPrintable(error));
    QCOMPARE(content.warnings, QString());
    // Read against the input's columns, the stored texts become values, and
    // the values are what is written next.
    if (decodeFirst) {
        // The inputs go first: the transforms' stored texts can only be read against columns that
        // a processed input provides.
        for (IONode *input : scene.inputNodes()) {
            input->process(false, false);
            QCOMPARE(input->state(), int(ItemStatus::UpToDate));
        }
        for (TransformNode *item : scene.transformNodes()) {
            item->refreshParameters();
            // A value still pending would be saved from its stored text, and the comparison below
            // would then prove nothing about the decoded values.
            for (const Parameter *parameter : item->transform()->options())
                QVERIFY2(!parameter->pendingValue(), qPrintable(parameter->name()));
        }
    }
    // Notes, batch values and the auto-run setting are held in content, not in the scene, so they
    // are handed back here for the file to keep them.
    QVERIFY2(saveTransformDocument(scene, content.notes, content.batchValues, path, content.autoRun, &error),
             qPrintable(error));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray after = file.readAll();
    // Both sides go through withoutStamp, so what it removes may differ between the two saves;
    // everything else must match exactly.
    QCOMPARE(withoutStamp(after), withoutStamp(before));
}

void TestRowTransformsRun::runsAndSavesAlike_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("input");
    QTest::addColumn<ParameterValues>("values");
    QTest::addColumn<QByteArray>("expected");

    // Columns count from one and a minus sign means descending: -3 is score downwards, 1 is name
    // upwards. Scores of 12 ahead of 7 show a comparison as numbers, since as text "7" would come
    // first; the names then settle the ties, Abe, Ann, Bob.
    QTest::newRow("sort by a number descending, then a text ascending")
        << QStringLiteral("Sort") << QStringLiteral("people.csv")
        << ParameterValues{{QStringLiteral("Columns"), QVariantList{-3, 1}}}
        << QByteArray("name,city,score\n"
                      "Abe,Rome,12\n"
                      "Ann,Bergen,12\n"
                      "Bob,\"Lyon, FR\",12\n"
                      "Carl,OSLO,7\n"
                      "Dora,\"Oslo, NO\",7\n"
                      "Eve,Paris,3.5\n");
    // Column 2 is the city. With Case_Sensitive off, "oslo" matches both "Oslo, NO" and "OSLO",
    // and the two rows keep their input order.
    QTest::newRow("filter keeping the rows containing a text, any case")
        << QStringLiteral("Filter") << QStringLiteral("people.csv")
        << ParameterValues{{QStringLiteral("Columns"),
                            QVariantList{true, true, term(2, ComparisonOperator::Contains, QStringLiteral("oslo"))}},
                           {QStringLiteral("Case_Sensitive"), false}}
        << QByteArray("name,city,score\n"
                      "Dora,\"Oslo, NO\",7\n"
                      "Carl,OSLO,7\n");
    // Both end rows belong to the slice. The values 10 and 20 stand in the zero-based rows 9 and
    // 19, so eleven rows are expected.
    QTest::newRow("slice of rows 10 to 20")
        << QStringLiteral("Slice") << QStringLiteral("numbers.csv")
        << ParameterValues{{QStringLiteral("From_Mode"), QStringLiteral("First row where")},
                           {QStringLiteral("From_Column"), 1},
                           {QStringLiteral("From_Operation"), comparisonOperatorText(ComparisonOperator::EqualTo)},
                           {QStringLiteral("From_Value"), QStringLiteral("10")},
                           {QStringLiteral("To_Mode"), QStringLiteral("Next row where")},
                           {QStringLiteral("To_Column"), 1},
                           {QStringLiteral("To_Operation"), comparisonOperatorText(ComparisonOperator::EqualTo)},
                           {QStringLiteral("To_Value"), QStringLiteral("20")}}
        << numbersCsv(rowRange(9, 19));

    const int tenPercent = numberRows / 10;
    const int seed = 4242;
    // This row and the next differ only in Spread. Same seed and same count, yet each way uses the
    // generator differently, hence a separate helper for each expectation.
    QTest::newRow("sample of 10 %, drawn with a fixed seed")
        << QStringLiteral("Sample") << QStringLiteral("numbers.csv")
        << ParameterValues{{QStringLiteral("Rows"), tenPercent},
                           {QStringLiteral("Spread"), QStringLiteral("Randomly (for quality)")},
                           {QStringLiteral("Seed"), seed}}
        << numbersCsv(drawnRows(numberRows, tenPercent, seed));
    QTest::newRow("sample of 10 %, one pass with a fixed seed")
        << QStringLiteral("Sample") << QStringLiteral("numbers.csv")
        << ParameterValues{{QStringLiteral("Rows"), tenPercent},
                           {QStringLiteral("Spread"), QStringLiteral("Randomly (for speed)")},
                           {QStringLiteral("Seed"), seed}}
        << numbersCsv(selectedRows(numberRows, tenPercent, seed));

    // The number is 10 + 5 * (row / 2) in whole-number division, with rows from zero: rows 0 and 1
    // get 10, rows 2 and 3 get 15, rows 4 and 5 get 20.
    QTest::newRow("row numbers from 10, up 5 every two rows")
        << QStringLiteral("Row_Num") << QStringLiteral("people.csv")
        << ParameterValues{{QStringLiteral("New_Name"), QStringLiteral("No.")},
                           {QStringLiteral("Start_At"), 10},
                           {QStringLiteral("Increment"), 5},
                           {QStringLiteral("Every"), 2}}
        << QByteArray("name,city,score,No.\n"
                      "Dora,\"Oslo, NO\",7,10\n"
                      "Ann,Bergen,12,10\n"
                      "Carl,OSLO,7,15\n"
                      "Bob,\"Lyon, FR\",12,15\n"
                      "Eve,Paris,3.5,20\n"
                      "Abe,Rome,12,20\n");
    // The first data row moves into the header and is gone from the data. "Unit price" and "EUR"
    // join to "Unit price EUR", while "Item" meets an empty cell and gets no trailing delimiter.
    QTest::newRow("header appending the first row")
        << QStringLiteral("Header") << QStringLiteral("prices.csv")
        << ParameterValues{{QStringLiteral("Num_Rows"), 1},
                           {QStringLiteral("Mode"), QStringLiteral("Append")},
                           {QStringLiteral("Delimiter"), QStringLiteral(" ")}}
        << QByteArray("Item,Unit price EUR,Stock units\n"
                      "Pen,1.50,20\n"
                      "Ink,7.25,3\n");
    // The list holds one aggregate per column, in column order. North sums 2.5 + 1 to 3.5 over two
    // rows; its joined items contain a comma, so the field is quoted. Groups come in the order in
    // which they first appear.
    QTest::newRow("unique regions, items joined, amounts summed and counted")
        << QStringLiteral("Unique") << QStringLiteral("orders.csv")
        << ParameterValues{{QStringLiteral("Column_Options"),
                            QVariantList{int(Aggregate::KeepUnique), int(Aggregate::Concat), int(Aggregate::Sum)}},
                           {QStringLiteral("Count"), true}}
        << QByteArray("region,item,amount,Count\n"
                      "North,\"pen,pad\",3.5,2\n"
                      "South,\"ink,pen\",7,2\n"
                      "West,ink,10,1\n");
}

void TestRowTransformsRun::runsAndSavesAlike()
{
    QFETCH(QString, kind);
    QFETCH(QString, input);
    QFETCH(ParameterValues, values);
    QFETCH(QByteArray, expected);

    // Each run of characters other than letters, digits and underscores becomes one underscore, as
    // in "slice_of_rows_10_to_20". Tags must still differ after this, since the name decides which
    // document and output file a row uses.
    const QString name = QString::fromLatin1(QTest::currentDataTag()).replace(QRegularExpression(QStringLiteral("\\W+")),
                                                                              QStringLiteral("_"));
    writeDocument(name, kind, input, values);
    if (QTest::currentTestFailed())
        return;

    // The same document gives the same file on every run.
    for (int run = 0; run < 2; ++run) {
        const QByteArray written = runProgram(name);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(written, expected);
    }

    const QString document = m_runner.path(name + QStringLiteral(".transform"));
    // First the stored texts are written back as they were loaded, with no input processed; the
    // call after it decodes them to values first. Both ways must give the same file.
    loadAndSave(document, false);
    if (QTest::currentTestFailed())
        return;
    loadAndSave(document, true);
}

DARTFOLD_TEST_APPLESS_MAIN(TestRowTransformsRun)
#include "tst_rowtransformsrun.moc"
