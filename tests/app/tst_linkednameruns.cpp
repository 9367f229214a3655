// Real runs whose output is a file of more than one name (hard links):
// "-cli" runs that overwrite it in every format, that write a workbook's
// sheet and keep the book, that write one file per value through two of its
// names, and the window's Run. Every name reads what was written, read back
// by the format's own reader; a disk that cannot take the result leaves the
// file as it was, by every name.
#include <QtTest>

#include "core/enums.h"
#include "core/fileformatkind.h"
#include "graph/connection.h"
#include "graph/graphscene.h"
#include "io/autorecovery.h"
#include "io/inputnode.h"
#include "io/outputnode.h"
#include "io/transformdocument.h"

#include "../core/testapplication.h"
#include "appendjudges.h"
#include "ordersexample.h"
#include "programrun.h"
#include "windowfixture.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using AppendJudges::Writer;

// Every format the program writes: the judge's text writers and the two workbooks.
QList<Writer> allWriters()
{
    QList<Writer> all(std::begin(AppendJudges::writers), std::end(AppendJudges::writers));
    all.append({int(FileFormat::ExcelXlsx), "xlsx", "xlsx"});
    all.append({int(FileFormat::ExcelXls), "xls", "xls"});
    return all;
}

// The names a case writes: files/first.EXT and its second name
// files/second.EXT, and files/reference.EXT, a file of one name that the
// same run writes.
struct CaseFiles
{
    CaseFiles(const ProgramRunner &runner, const Writer &writer)
        : workbook(isExcelFormat(writer.fileType)),
          first(runner.path(QStringLiteral("files/first.") + QLatin1String(writer.extension))),
          second(runner.path(QStringLiteral("files/second.") + QLatin1String(writer.extension))),
          reference(runner.path(QStringLiteral("files/reference.") + QLatin1String(writer.extension)))
    {
    }

    bool workbook;
    QString first;
    QString second;
    QString reference;
};

const QByteArray newRows = "FN,NOTE,TITLE\nZo\xc3\xab,\"Paris, FR\",1a\n\xc3\x85sa,Oslo,2b\n";
const QByteArray newSheetRows = "[[\"FN\",\"NOTE\",\"TITLE\"],[\"Zo\xc3\xab\",\"Paris, FR\",\"1a\"],"
                                "[\"\xc3\x85sa\",\"Oslo\",\"2b\"]]";

struct stat statusOf(const QString &path)
{
    struct stat status = {};
    ::stat(QFile::encodeName(path).constData(), &status);
    return status;
}

bool makeSecondName(const QString &file, const QString &name)
{
    return ::link(QFile::encodeName(file).constData(), QFile::encodeName(name).constData()) == 0;
}

// The sheet's rows as openpyxl or xlrd read them (tests/io/data/judge_sheet_rows.py).
QByteArray sheetRows(const QString &path, const QString &sheet)
{
    QByteArray output;
    if (!PythonScripts::run(QStringLiteral("../../io/data/judge_sheet_rows.py"), {path, sheet}, &output))
        return "unreadable: " + output;
    return QJsonDocument(QJsonDocument::fromJson(output).object().value(QStringLiteral("rows")).toArray())
        .toJson(QJsonDocument::Compact);
}

// An input reading in.csv into the scene, read once so that its columns are known.
InputNode *addInput(GraphScene &scene, const QString &path)
{
    auto *in = new InputNode(int(FileFormat::DelimitedText), path, QString(), QStringLiteral("in"));
    in->setHasHeader(true);
    scene.addItem(in);
    in->process(false, false);
    return in;
}

OutputNode *addOutput(GraphScene &scene, Node *input, int row, int fileType, const QString &path,
                      const QString &sheet, WriteMode mode, int overwriteSheet)
{
    auto *out = new OutputNode(fileType, path, sheet, QStringLiteral("out%1").arg(row));
    out->setWriteMode(int(mode));
    out->setOverwriteSheet(overwriteSheet);
    out->setEncoding(QStringLiteral("UTF-8"));
    out->setLineEndings(int(LineEnding::Unix));
    // The comment would name the moment of each write.
    out->setFileComment(QString());
    scene.addItem(out);
    out->setCentre({GraphScene::gridColumnSpacing, 100.0 * row});
    scene.addItem(new Connection(input, out));
    return out;
}

} // namespace

class TestLinkedNameRuns : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void overwriteReachesEveryName_data();
    void overwriteReachesEveryName();
    void workbookWriteKeepsTheBook_data();
    void workbookWriteKeepsTheBook();
    void oneFilePerValueReachesEveryName_data();
    void oneFilePerValueReachesEveryName();
    void fullDiskLeavesEveryName();
    void windowRunReachesEveryName();

private:
    ProgramResult run(const GraphScene &scene, const QString &setup = QString());

    TestApplication m_application;
    std::unique_ptr<ProgramRunner> m_runner;
};

void TestLinkedNameRuns::initTestCase()
{
    installWindowKinds(*m_application.application());
    const QString missing = AppendJudges::missing();
    if (!missing.isEmpty())
        QSKIP(qPrintable(missing));
    for (const char *module : {"openpyxl", "xlrd", "xlwt"}) {
        if (!PythonScripts::hasModule(QLatin1String(module)))
            QSKIP("a Python module of the judge is missing (scripts/setup.sh installs it)");
    }
}

void TestLinkedNameRuns::init()
{
    m_runner = std::make_unique<ProgramRunner>();
    QDir(m_runner->folder()).mkpath(QStringLiteral("files"));
    m_runner->writeFile(QStringLiteral("in.csv"), newRows);
}

ProgramResult TestLinkedNameRuns::run(const GraphScene &scene, const QString &setup)
{
    const QString document = m_runner->path(QStringLiteral("flow.transform"));
    if (!AppendJudges::saveDocument(scene, document))
        return ProgramResult();
    return m_runner->run({QStringLiteral("-cli"), document, QStringLiteral("-verbose")}, QString(), setup);
}

void TestLinkedNameRuns::overwriteReachesEveryName_data()
{
    QTest::addColumn<int>("writer");
    QTest::addColumn<bool>("bySecondName"); // the document names the file by its second name

    const QList<Writer> writers = allWriters();
    for (int i = 0; i < writers.size(); ++i) {
        QTest::addRow("%s, by its first name", writers.at(i).kind) << i << false;
        QTest::addRow("%s, by its second name", writers.at(i).kind) << i << true;
    }
}

// Overwrite writes the file both names lead to: each reads what a file of
// one name gets from the same run.
void TestLinkedNameRuns::overwriteReachesEveryName()
{
    QFETCH(int, writer);
    QFETCH(bool, bySecondName);
    const Writer kind = allWriters().at(writer);
    const CaseFiles files(*m_runner, kind);
    const QString &first = files.first;
    const QString &second = files.second;
    const QString &reference = files.reference;
    m_runner->writeFile(QStringLiteral("files/first.") + QLatin1String(kind.extension), "old content that must go\n");
    QVERIFY(makeSecondName(first, second));

    GraphScene scene;
    InputNode *in = addInput(scene, m_runner->path(QStringLiteral("in.csv")));
    const QString &named = bySecondName ? second : first;
    addOutput(scene, in, 0, kind.fileType, named, QString(), WriteMode::Overwrite, 0);
    addOutput(scene, in, 1, kind.fileType, reference, QString(), WriteMode::Overwrite, 0);
    const ProgramResult result = run(scene);
    QVERIFY2(result.exitCode == 0, qPrintable(result.report()));

    QCOMPARE(statusOf(first).st_ino, statusOf(second).st_ino);
    QCOMPARE(statusOf(first).st_nlink, nlink_t(2));
    if (files.workbook) {
        for (const QString &name : {first, second, reference})
            QCOMPARE(sheetRows(name, QStringLiteral("Dartfold")), newSheetRows);
        return;
    }
    // An HTML page's title is the path the item was given.
    const QByteArray written = m_runner->readFile(reference).replace(QFile::encodeName(reference), QFile::encodeName(named));
    QCOMPARE(m_runner->readFile(first), written);
    QCOMPARE(m_runner->readFile(second), written);
    QString error;
    const QJsonArray judged = AppendJudges::judge({QLatin1String(kind.kind), first}, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    const QJsonObject reading = judged.at(0).toObject();
    QVERIFY2(!reading.contains(QStringLiteral("error")), qPrintable(reading.value(QStringLiteral("error")).toString()));
    // Two records; plain text has its header line too.
    const int plain = kind.fileType == int(FileFormat::PlainText) ? 1 : 0;
    QCOMPARE(reading.value(QStringLiteral("records")).toArray().size(), 2 + plain);
    QVERIFY(!QString::fromUtf8(written).contains(QStringLiteral("old content")));
}

void TestLinkedNameRuns::workbookWriteKeepsTheBook_data()
{
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<int>("writeMode");
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<bool>("bySecondName");
    QTest::addColumn<QByteArray>("outRows"); // the sheet Out afterwards
    QTest::addColumn<QByteArray>("newRows"); // the sheet New afterwards, when there is one

    const QByteArray oldRows = "[[\"name\",\"qty\"],[\"Old1\",\"1\"],[\"Old2\",\"2\"],[\"Old3\",\"3\"],[\"Old4\",\"4\"]";
    const QByteArray added = "[\"New1\",\"5\"],[\"New2\",\"6\"]]";
    const QByteArray alone = "[[\"name\",\"qty\"]," + added;
    for (const char *suffix : {"xlsx", "xls"}) {
        for (bool bySecond : {false, true}) {
            const char *name = bySecond ? "second" : "first";
            QTest::addRow("%s, Append, by its %s name", suffix, name)
                << QString::fromLatin1(suffix) << int(WriteMode::Append) << "Out" << bySecond << oldRows + "," + added
                << QByteArray();
            QTest::addRow("%s, a new sheet, by its %s name", suffix, name)
                << QString::fromLatin1(suffix) << int(WriteMode::Overwrite) << "New" << bySecond << oldRows + "]"
                << alone;
            QTest::addRow("%s, Overwrite of one sheet, by its %s name", suffix, name)
                << QString::fromLatin1(suffix) << int(WriteMode::Overwrite) << "Out" << bySecond << alone
                << QByteArray();
        }
    }
}

// A write that keeps the workbook reaches it by every name: the rows added,
// the sheet made or rewritten, and the other sheet as it was.
void TestLinkedNameRuns::workbookWriteKeepsTheBook()
{
    QFETCH(QString, suffix);
    QFETCH(int, writeMode);
    QFETCH(QString, sheet);
    QFETCH(bool, bySecondName);
    QFETCH(QByteArray, outRows);
    QFETCH(QByteArray, newRows);

    const QString first = m_runner->path(QStringLiteral("files/book.") + suffix);
    const QString second = m_runner->path(QStringLiteral("files/other.") + suffix);
    QByteArray output;
    QVERIFY2(PythonScripts::run(QStringLiteral("../../io/data/make_rows_book.py"), {first, QStringLiteral("plain")},
                                &output),
             output.constData());
    QVERIFY(makeSecondName(first, second));
    m_runner->writeFile(QStringLiteral("in.csv"), "name,qty\nNew1,5\nNew2,6\n");

    GraphScene scene;
    InputNode *in = addInput(scene, m_runner->path(QStringLiteral("in.csv")));
    const int fileType = suffix == QLatin1String("xls") ? int(FileFormat::ExcelXls) : int(FileFormat::ExcelXlsx);
    addOutput(scene, in, 0, fileType, bySecondName ? second : first, sheet, WriteMode(writeMode), 1);
    const ProgramResult result = run(scene);
    QVERIFY2(result.exitCode == 0, qPrintable(result.report()));

    QCOMPARE(statusOf(first).st_ino, statusOf(second).st_ino);
    for (const QString &name : {first, second}) {
        QCOMPARE(sheetRows(name, QStringLiteral("Out")), outRows);
        if (!newRows.isEmpty())
            QCOMPARE(sheetRows(name, QStringLiteral("New")), newRows);
    }
}

void TestLinkedNameRuns::oneFilePerValueReachesEveryName_data()
{
    QTest::addColumn<int>("writer");
    QTest::addColumn<int>("writeMode");

    const QList<Writer> writers = allWriters();
    for (int i = 0; i < writers.size(); ++i) {
        if (i != 0 && i != 1 && !isExcelFormat(writers.at(i).fileType))
            continue; // delimited and JSON stand for the text writers
        QTest::addRow("%s, Overwrite", writers.at(i).kind) << i << int(WriteMode::Overwrite);
        QTest::addRow("%s, Append", writers.at(i).kind) << i << int(WriteMode::Append);
    }
}

// Values that name one file by two of its names write it once, with the
// rows of both, as the item says; every name reads them.
void TestLinkedNameRuns::oneFilePerValueReachesEveryName()
{
    QFETCH(int, writer);
    QFETCH(int, writeMode);
    const Writer kind = allWriters().at(writer);
    const CaseFiles files(*m_runner, kind);
    const QString &first = files.first;
    const QString &second = files.second;
    const QString &reference = files.reference;
    const bool workbook = files.workbook;
    const auto writeInput = [this, &first, &second, &reference, workbook](const QByteArray &rows) {
        QByteArray text(rows);
        text.replace("FIRST", QFile::encodeName(first) + (workbook ? "[S]" : ""));
        text.replace("SECOND", QFile::encodeName(second) + (workbook ? "[S]" : ""));
        text.replace("REFERENCE", QFile::encodeName(reference) + (workbook ? "[S]" : ""));
        m_runner->writeFile(QStringLiteral("in.csv"), text);
    };
    const auto saveFlow = [this, &kind, writeMode](GraphScene &scene) {
        InputNode *in = addInput(scene, m_runner->path(QStringLiteral("in.csv")));
        OutputNode *out = addOutput(scene, in, 0, kind.fileType, m_runner->path(QStringLiteral("files/unused")),
                                    QString(), WriteMode(writeMode), 1);
        out->setSingleOrMulti(int(OutputFileMode::MultipleFiles));
        out->setMultiFileConfirm(false);
        out->setMultiFileColumnRef(in->dataset().columnId(2));
    };
    // The file as an earlier run of the same flow left it, by one name.
    writeInput("FN,NOTE,file\nOld,o,FIRST\nOld,o,REFERENCE\n");
    {
        GraphScene scene;
        saveFlow(scene);
        const ProgramResult earlier = run(scene);
        QVERIFY2(earlier.exitCode == 0, qPrintable(earlier.report()));
    }
    QVERIFY(makeSecondName(first, second));

    writeInput("FN,NOTE,file\nAnn,a,FIRST\nBob,b,SECOND\nCid,c,FIRST\nAnn,a,REFERENCE\nBob,b,REFERENCE\n"
               "Cid,c,REFERENCE\n");
    GraphScene scene;
    saveFlow(scene);
    const ProgramResult result = run(scene);
    QVERIFY2(result.exitCode == 0, qPrintable(result.report()));
    const QString what = workbook ? QStringLiteral("sheet") : QStringLiteral("file");
    const QString bracket = workbook ? QStringLiteral("[S]") : QString();
    const QString met = QStringLiteral("'%1' at row 2 is the same %2 as '%3': their rows are written to it together.")
                            .arg(second + bracket, what, first + bracket);
    QVERIFY2(result.report().contains(met), qPrintable(result.report()));

    QCOMPARE(statusOf(first).st_ino, statusOf(second).st_ino);
    if (workbook) {
        const QByteArray expected = sheetRows(reference, QStringLiteral("S"));
        QVERIFY(expected.contains("Cid"));
        QCOMPARE(expected.contains("Old"), writeMode == int(WriteMode::Append));
        QCOMPARE(sheetRows(first, QStringLiteral("S")), expected);
        QCOMPARE(sheetRows(second, QStringLiteral("S")), expected);
        return;
    }
    const QByteArray expected = m_runner->readFile(reference);
    QVERIFY(expected.contains("Cid"));
    QCOMPARE(expected.contains("Old"), writeMode == int(WriteMode::Append));
    QCOMPARE(m_runner->readFile(first), expected);
    QCOMPARE(m_runner->readFile(second), expected);
}

// A disk that cannot hold the new file beside the old one: the write fails
// with the system's reason before a byte of the file is changed.
void TestLinkedNameRuns::fullDiskLeavesEveryName()
{
    const QString disk = m_runner->path(QStringLiteral("disk"));
    QVERIFY(QDir().mkpath(disk));
    if (::mount("tmpfs", QFile::encodeName(disk).constData(), "tmpfs", 0, "size=256k") != 0)
        QSKIP("no small disk can be mounted here");
    const auto unmount = qScopeGuard([&disk] { ::umount(QFile::encodeName(disk).constData()); });
    const QString first = disk + QStringLiteral("/first.csv");
    const QString second = disk + QStringLiteral("/second.csv");
    QByteArray earlier("FN,NOTE,TITLE\n");
    QByteArray rows("FN,NOTE,TITLE\n");
    // Grown piece by piece: a built row appended reserves only its own room.
    const QByteArray rest(",a longer note to fill the file,t\n");
    for (int i = 0; i < 4000; ++i) {
        if (i < 400)
            earlier.append("old").append(QByteArray::number(i)).append(rest);
        rows.append("new").append(QByteArray::number(i)).append(rest);
    }
    m_runner->writeFile(QStringLiteral("disk/first.csv"), earlier);
    QVERIFY(makeSecondName(first, second));
    m_runner->writeFile(QStringLiteral("in.csv"), rows);

    GraphScene scene;
    InputNode *in = addInput(scene, m_runner->path(QStringLiteral("in.csv")));
    addOutput(scene, in, 0, int(FileFormat::DelimitedText), second, QString(), WriteMode::Overwrite, 0);
    const ProgramResult result = run(scene);
    QCOMPARE(result.exitCode, 1);
    QVERIFY2(result.report().contains(QStringLiteral("Unable to write '%1': No space left on device").arg(second)),
             qPrintable(result.report()));
    QCOMPARE(m_runner->readFile(first), earlier);
    QCOMPARE(m_runner->readFile(second), earlier);
    QCOMPARE(QDir(disk).entryList(QDir::Files | QDir::Hidden, QDir::Name | QDir::IgnoreCase),
             (QStringList{QStringLiteral("first.csv"), QStringLiteral("second.csv")}));
}

// The window's Run writes the example's result into the file both names lead to.
void TestLinkedNameRuns::windowRunReachesEveryName()
{
    const QString document = copyOrdersExample(*m_runner);
    QVERIFY(!document.isEmpty());
    const QString output = m_runner->path(QStringLiteral("examples/top-orders.csv"));
    const QString second = m_runner->path(QStringLiteral("top-orders-for-the-report.csv"));
    m_runner->writeFile(QStringLiteral("examples/top-orders.csv"), "order\nold\n");
    QVERIFY(makeSecondName(output, second));
    removeAutoRecoveryFile();
    MainWindow window(QStringList{QStringLiteral("dartfold")});
    window.resize(1400, 900);
    QVERIFY(window.openDocument(document));
    window.show();
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window, testWaitMs));
    pressKeys(window, QKeySequence(Qt::Key_F5));
    QCOMPARE(window.scene()->nodesInState(int(ItemStatus::UpToDate)).size(), 4);
    QCOMPARE(m_runner->readFile(output), expectedTopOrders());
    QCOMPARE(m_runner->readFile(second), expectedTopOrders());
    QCOMPARE(statusOf(output).st_ino, statusOf(second).st_ino);
    window.setWindowModified(false);
}

DARTFOLD_TEST_APPLESS_MAIN(TestLinkedNameRuns)
#include "tst_linkednameruns.moc"
