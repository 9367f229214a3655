// A kept .xls written through real "-cli" runs keeps every stream and
// storage of its compound file as it stood: document properties, a macro
// project, embedded objects, with their class ids, state bits and times.
// Only the workbook stream is written anew.
#include <QtTest>

#include "core/enums.h"
#include "graph/connection.h"
#include "graph/graphscene.h"
#include "io/batchvalues.h"
#include "io/fileformat.h"
#include "io/inputnode.h"
#include "io/outputnode.h"
#include "io/transformdocument.h"

#include "../core/testapplication.h"
#include "../io/pythonscripts.h"
#include "programrun.h"

namespace {

// Checks, entry by entry, that a run writing one sheet leaves the rest of the compound file alone.
// Two Python scripts build the workbook and dump its container as JSON; the dump taken before the
// run is compared with the one taken after it. Between the two, a small graph from a CSV input to
// an .xls output is saved as a document and run by the program. The written sheet is then read
// back through xlrd. The CSV and all workbooks lie under the paths of one shared runner, so the
// CSV has to be written before any data row runs.
const QString BookScript = QStringLiteral("../../io/data/kept_xls_book.py");
const QString ContainerScript = QStringLiteral("../../io/data/compound_file.py");

} // namespace

class TestKeptXlsStreams : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void otherStreamsStayAsTheyWere_data();
    void otherStreamsStayAsTheyWere();

private:
    ProgramResult run(const QString &book, const QString &sheet, WriteMode mode);
    QByteArray python(const QString &script, const QStringList &arguments);

    TestApplication m_application;
    ProgramRunner m_runner;
};

void TestKeptXlsStreams::initTestCase()
{
    // A skip here, in initTestCase, skips every test of the class, not just this function.
    for (const QString &module : {QStringLiteral("xlrd"), QStringLiteral("xlwt"), QStringLiteral("olefile")}) {
        if (!PythonScripts::hasModule(module))
            QSKIP("python3-xlrd, python3-xlwt and python3-olefile are needed (scripts/setup.sh installs them)");
    }
    m_runner.writeFile(QStringLiteral("rows.csv"), "value\nnew one\nnew two\n");
}

// A failed script only logs a warning and its output is still returned, so callers must check what
// they get: text that is not JSON parses to an empty array.
QByteArray TestKeptXlsStreams::python(const QString &script, const QStringList &arguments)
{
    QByteArray output;
    if (!PythonScripts::run(script, arguments, &output))
        qWarning().noquote() << QString::fromUtf8(output);
    return output;
}

// Builds the graph in memory and saves it, because the program takes its work from a document on
// disk. The exit code is left for the caller to check.
ProgramResult TestKeptXlsStreams::run(const QString &book, const QString &sheet, WriteMode mode)
{
    GraphScene scene;
    auto *in = new InputNode(int(FileFormat::DelimitedText), m_runner.path(QStringLiteral("rows.csv")), QString(),
                             QStringLiteral("in"));
    in->setHasHeader(true);
    scene.addItem(in);
    auto *out = new OutputNode(int(FileFormat::ExcelXls), book, sheet, QStringLiteral("out"));
    out->setWriteMode(int(mode));
    out->setOverwriteSheet(1);
    scene.addItem(out);
    out->setCentre({240, 0});
    scene.addItem(new Connection(in, out));
    QString error;
    const QString document = m_runner.path(QStringLiteral("streams.transform"));
    if (!saveTransformDocument(scene, QString(), BatchValues(), document, true, &error))
        qWarning() << error;
    return m_runner.run({document, QStringLiteral("-cli")});
}

void TestKeptXlsStreams::otherStreamsStayAsTheyWere_data()
{
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QStringList>("texts"); // of the written sheet's first column, as xlrd gives them

    QTest::newRow("overwrite sheet") << "Data" << int(WriteMode::Overwrite)
                                     << QStringList{"value", "new one", "new two"};
    // The sheet's own four rows come first, the second of them empty in this column. The CSV's
    // header "value" is not among the rows added. Numbers read "1.0" because xlrd returns them as
    // floats.
    QTest::newRow("append") << "Data" << int(WriteMode::Append)
                            << QStringList{"merged", "", "1.0", "2.0", "new one", "new two"};
    QTest::newRow("new sheet") << "Added" << int(WriteMode::Overwrite) << QStringList{"value", "new one", "new two"};
}

// xlwt's workbook (charts, a name, a hidden sheet) packed beside property
// streams, a macro project and an embedded workbook, as olefile reads them
// before and after the run: every entry but the root's workbook stream is
// the same, and xlrd reads the workbook with the written rows.
void TestKeptXlsStreams::otherStreamsStayAsTheyWere()
{
    QFETCH(QString, sheet);
    QFETCH(int, mode);
    QFETCH(QStringList, texts);

    const QString book = m_runner.path(QStringLiteral("dressed.xls"));
    // Every data row uses this same path, so the workbook of the row before must go first.
    QFile::remove(book);
    QByteArray output;
    QVERIFY2(PythonScripts::run(BookScript, {QStringLiteral("make"), book}, &output), output.constData());
    // Works on the workbook just made, so it has to follow "make" and come before the first dump.
    QVERIFY2(PythonScripts::run(ContainerScript, {QStringLiteral("dress"), book}, &output), output.constData());
    const QJsonArray before = QJsonDocument::fromJson(python(ContainerScript, {QStringLiteral("dump"), book})).array();
    // Guards against an empty dump: with no entries on either side, the size check and the loop
    // below would pass without comparing anything.
    QVERIFY(before.size() > 10);

    const ProgramResult result = run(book, sheet, WriteMode(mode));
    QVERIFY(result.finished);
    QVERIFY2(result.exitCode == 0, qPrintable(result.standardError + result.standardOutput));

    const QJsonArray after = QJsonDocument::fromJson(python(ContainerScript, {QStringLiteral("dump"), book})).array();
    QCOMPARE(after.size(), before.size());
    // Entries are paired by index, so a changed order fails as well as changed content.
    for (int i = 0; i < before.size(); ++i) {
        const QJsonObject old = before.at(i).toObject();
        QVERIFY2(after.at(i).toObject() == old,
                 qPrintable(QString::fromUtf8(QJsonDocument(old).toJson(QJsonDocument::Compact))
                            + QStringLiteral(" became ")
                            + QString::fromUtf8(QJsonDocument(after.at(i).toObject()).toJson(QJsonDocument::Compact))));
    }

    // The script's result is not checked here; a run that fails to print exactly two lines is
    // caught by the line count below.
    const QByteArray column = [&] {
        QByteArray code = "import sys, xlrd\nb = xlrd.open_workbook(sys.argv[1])\ns = b.sheet_by_name(sys.argv[2])\n"
                          "print('|'.join(str(s.cell_value(r, 0)) for r in range(s.nrows)))\n"
                          "print(sorted(b.sheet_names()))\n";
        QByteArray out;
        PythonScripts::runCode(QString::fromUtf8(code), {book, sheet}, &out);
        return out;
    }();
    // Trimming drops the final line break, which would otherwise give a third, empty element.
    const QList<QByteArray> lines = column.trimmed().split('\n');
    QCOMPARE(lines.size(), 2);
    // For the append row the expected line is "merged||1.0|2.0|new one|new two", the empty cell
    // showing as two bars side by side.
    QCOMPARE(QString::fromUtf8(lines.at(0)), texts.join(QLatin1Char('|')));
    // Python prints the list with quotes around each name, so including them matches whole sheet
    // names only.
    QVERIFY2(lines.at(1).contains("'Calc'") && lines.at(1).contains("'Hidden'"), lines.at(1).constData());
}

DARTFOLD_TEST_APPLESS_MAIN(TestKeptXlsStreams)
#include "tst_keptxlsstreams.moc"
