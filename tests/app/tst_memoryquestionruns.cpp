// The memory question in the window, along the ways a person starts a run:
// a document opened with the window with auto run on, its input file changed
// under a document that runs on its own, and Run All with auto run off. At a
// ceiling a little above what the program holds, each reader and each item
// whose work grows asks before it goes far past the ceiling, holds still
// while the question is open, and goes on to the whole result when the
// ceiling is raised; "Exit now" closes the program and keeps the recovery
// document.
#include <QtTest>

#include "app/mainwindow.h"
#include "core/application.h"
#include "core/enums.h"
#include "core/fileformatkind.h"
#include "core/appaccess.h"
#include "core/memoryceiling.h"
#include "core/memoryusage.h"
#include "core/settings.h"
#include "graph/connection.h"
#include "graph/graphscene.h"
#include "graph/transformnode.h"
#include "io/autorecovery.h"
#include "io/inputnode.h"
#include "io/outputnode.h"
#include "io/transformdocument.h"
#include "transform/splitrowssettings.h"
#include "transform/transform.h"
#include "ui/widgets/insufficientmemorydialog.h"

#include "../core/testapplication.h"
#include "../io/pythonscripts.h"
#include "optionvalues.h"
#include "programrun.h"
#include "windowfixture.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#ifdef __SANITIZE_ADDRESS__
extern "C" void __sanitizer_purge_allocator();
#elif defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

// What the run may grow by before it asks: a ceiling this far above what the
// process holds when the run starts.
constexpr double marginGB = 0.04;
// What an item's own work may grow by before it asks.
constexpr double itemMarginGB = 0.01;
// The question comes within a tenth past the ceiling.
constexpr double leeway = 0.1;

// How the run starts.
enum class Start { Opened, FileChanged, RunAll };

// Rows "id,name,amount" in reverse order of their numbers, every id twice.
QByteArray csvRows(int rows)
{
    QByteArray bytes = "id,name,amount\n";
    for (int row = rows; row > 0; --row)
        bytes.append(QByteArray(QByteArray::number(row / 2) + ",name" + QByteArray::number(row) + ','
                                + QByteArray::number(row * 3) + '\n'));
    return bytes;
}

QByteArray jsonRows(int rows)
{
    QByteArray bytes = "[";
    for (int row = 0; row < rows; ++row)
        bytes.append(QByteArray(QByteArray(row > 0 ? "," : "") + "{\"id\":" + QByteArray::number(row)
                                + ",\"name\":\"name" + QByteArray::number(row) + "\",\"amount\":"
                                + QByteArray::number(row * 3) + '}'));
    return bytes + "]";
}

QByteArray xmlRows(int rows)
{
    QByteArray bytes = "<rows>";
    for (int row = 0; row < rows; ++row)
        bytes.append(QByteArray("<row><id>" + QByteArray::number(row) + "</id><name>name" + QByteArray::number(row)
                                + "</name><amount>" + QByteArray::number(row * 3) + "</amount></row>"));
    return bytes + "</rows>";
}

QByteArray fixedWidthRows(int rows)
{
    QByteArray bytes;
    for (int row = 0; row < rows; ++row)
        bytes.append(QByteArray(QByteArray::number(row).rightJustified(10, '0') + "  name  "
                                + QByteArray::number(row % 97).rightJustified(6) + '\n'));
    return bytes;
}

// A sheet "Data" of a header and rows of numbers, columns wide: an .xlsx
// written as its parts, an .xls by xlwt (at most 65,535 rows).
const char WorkbookScript[] =
    "import sys, zipfile\n"
    "path, rows, columns, kind = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), sys.argv[4]\n"
    "if kind == 'xlsx':\n"
    "    main = 'http://schemas.openxmlformats.org/spreadsheetml/2006/main'\n"
    "    package = 'http://schemas.openxmlformats.org/package/2006/relationships'\n"
    "    office = 'http://schemas.openxmlformats.org/officeDocument/2006/relationships'\n"
    "    with zipfile.ZipFile(path, 'w', zipfile.ZIP_DEFLATED) as z:\n"
    "        z.writestr('_rels/.rels', '<Relationships xmlns=\"%s\"><Relationship Id=\"r1\" Type=\"%s/officeDocument\"'\n"
    "                   ' Target=\"xl/workbook.xml\"/></Relationships>' % (package, office))\n"
    "        z.writestr('xl/workbook.xml', '<workbook xmlns=\"%s\" xmlns:r=\"%s\"><sheets><sheet name=\"Data\"'\n"
    "                   ' sheetId=\"1\" r:id=\"r1\"/></sheets></workbook>' % (main, office))\n"
    "        z.writestr('xl/_rels/workbook.xml.rels', '<Relationships xmlns=\"%s\"><Relationship Id=\"r1\"'\n"
    "                   ' Type=\"%s/worksheet\" Target=\"worksheets/sheet1.xml\"/></Relationships>' % (package, office))\n"
    "        lines = ['<row>' + ''.join('<c t=\"inlineStr\"><is><t>c%d</t></is></c>' % c for c in range(columns)) + '</row>']\n"
    "        for r in range(rows):\n"
    "            lines.append('<row>' + ''.join('<c><v>%d</v></c>' % (r * columns + c) for c in range(columns)) + '</row>')\n"
    "        z.writestr('xl/worksheets/sheet1.xml', '<worksheet xmlns=\"%s\"><sheetData>%s</sheetData></worksheet>'\n"
    "                   % (main, ''.join(lines)))\n"
    "else:\n"
    "    import xlwt\n"
    "    book = xlwt.Workbook()\n"
    "    sheet = book.add_sheet('Data')\n"
    "    for c in range(columns):\n"
    "        sheet.write(0, c, 'c%d' % c)\n"
    "    for r in range(rows):\n"
    "        row = sheet.row(r + 1)\n"
    "        for c in range(columns):\n"
    "            row.set_cell_number(c, r * columns + c)\n"
    "    book.save(path)\n";

int fileTypeOf(const QString &name)
{
    if (name.endsWith(QLatin1String(".json")))
        return int(FileFormat::Json);
    if (name.endsWith(QLatin1String(".xml")))
        return int(FileFormat::Xml);
    if (name.endsWith(QLatin1String(".txt")))
        return int(FileFormat::FixedWidth);
    if (name.endsWith(QLatin1String(".xlsx")))
        return int(FileFormat::ExcelXlsx);
    if (name.endsWith(QLatin1String(".xls")))
        return int(FileFormat::ExcelXls);
    if (name.endsWith(QLatin1String(".html")))
        return int(FileFormat::Html);
    return int(FileFormat::DelimitedText);
}

// Gives what the process freed back to the system, so that what it holds
// is what it uses when the ceiling is set above it.
double heldGB()
{
#ifdef __SANITIZE_ADDRESS__
    // The sanitizer's allocator holds freed memory in quarantine, and hands
    // back what has left it only every few seconds: so the longer an item's
    // work takes, the less the process would seem to grow by it.
    __sanitizer_purge_allocator();
#elif defined(__GLIBC__)
    malloc_trim(0);
#endif
    return processMemoryUsageGB();
}

QStringList uniqueFiles(QStringList files)
{
    files.removeDuplicates();
    return files;
}

// The ceiling for a run whose reader or item (Kind) must pass it: set when
// it starts, a little above what the process holds then, so that it is its
// work (and not the reading before an item) that passes the ceiling. The memory is the
// process's own, as the program measures it.
template <typename Kind>
void setCeilingWhenTheItemStarts(double marginGB)
{
    settings()->setMaxMemoryUsage(Settings::defaultMaxMemoryUsageGB);
    bool set = false;
    MemoryCeiling::setReader([marginGB, set]() mutable {
        const double used = processMemoryUsageGB();
        const auto *window = qobject_cast<MainWindow *>(mainWindow());
        if (set || !window || !window->scene())
            return used;
        for (const Node *node : window->scene()->nodes()) {
            if (dynamic_cast<const Kind *>(node) && node->state() == int(ItemStatus::Updating)) {
                // What the reading freed is given back first: the item's
                // work must take new memory to pass the ceiling.
                settings()->setMaxMemoryUsage(heldGB() + marginGB);
                set = true;
            }
        }
        return used;
    });
}

// What the question saw and what the person answered.
struct Asked
{
    int count = 0;
    double limitGB = 0.0;
    double atOpenGB = 0.0;
    double beforeAnswerGB = 0.0;
};

// Why a run that went on did not ask as it should, or empty: the question
// came once, within a tenth past the ceiling; nothing grew while it was open
// (but for the few batches a script worker holds, which it finishes); and
// the ceiling it raised holds.
QString askedOnceAndRaised(const Asked &asked)
{
    if (asked.count != 1)
        return QStringLiteral("asked %1 times").arg(asked.count);
    if (asked.atOpenGB > asked.limitGB * (1.0 + leeway))
        return QStringLiteral("asked at %1 GB over %2").arg(asked.atOpenGB).arg(asked.limitGB);
    if (asked.beforeAnswerGB > asked.atOpenGB + asked.limitGB * 0.03)
        return QStringLiteral("%1 GB as it opened, %2 GB when answered").arg(asked.atOpenGB).arg(asked.beforeAnswerGB);
    if (settings()->maxMemoryUsage() <= asked.limitGB)
        return QStringLiteral("the ceiling stayed at %1 GB").arg(settings()->maxMemoryUsage());
    return QString();
}

} // namespace

class TestMemoryQuestionRuns : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void raisingTheCeilingGoesOn_data();
    void raisingTheCeilingGoesOn();
    void exitNowClosesTheProgram_data();
    void exitNowClosesTheProgram();
    void refusedResultOffersTheQuestion_data();
    void refusedResultOffersTheQuestion();
    void workbookWriteAsks_data();
    void workbookWriteAsks();
    void longCellWriteAsks_data();
    void longCellWriteAsks();

private:
    // "<name>.transform": an input of the file per entry of files (the
    // changed path watches them), the transform of kind fed by all of them,
    // or none, and an output "out.csv"; auto run as given.
    QString writeDocument(const QString &name, const QStringList &files, const QString &kind,
                          const QVariantMap &values, bool autoRun);
    // "<name>.transform": the CSV file read into the sheet "Data" of the
    // workbook, in the write mode (an Overwrite is of the sheet), or written
    // to a file of another type; auto run off.
    QString writeWorkbookDocument(const QString &name, const QString &file, const QString &book, WriteMode mode);
    // Answers the question while it is open: measures the memory as it opens
    // and again after the window has answered for a while, then raises the
    // ceiling or chooses "Exit now".
    void answerQuestions(QTimer &timer, Asked &asked, bool exitNow);
    // Opens the document in a window as each start asks, at a ceiling just
    // above what the process holds before the run; the window is left in
    // window (it may have been closed by "Exit now").
    void startRun(Start start, const QString &document, const QStringList &files,
                  std::unique_ptr<MainWindow> &window);
    // The ceiling just above what the process holds: at once, or for a run
    // with an item, when the item starts.
    void setSmallCeiling();
    void runInWindow(MainWindow &window);
    // Opens the document in a window and runs it all, the ceiling set as its
    // output starts (what the input read is left out): the question comes
    // once, within a tenth past the ceiling, and the ceiling raised, the
    // output ends up to date.
    // asksFirst: the question must come before the memory passes the ceiling.
    void runWriteAsking(const QString &document, std::unique_ptr<MainWindow> &window,
                        double marginGB = itemMarginGB, bool asksFirst = false);

    void stageFile(const QString &file, bool small);

    TestApplication m_application;
    ProgramRunner m_runner;
    QMap<QString, QByteArray> m_small;
    bool m_ceilingAtItem = false;
};

void TestMemoryQuestionRuns::initTestCase()
{
    installWindowKinds(*m_application.application());
    InputNode::setWatchDelays(500, 100);
    // Big enough to pass the margin when read (or when the item works),
    // small enough to read in a moment; a small form of each for a document
    // that runs as it opens without passing it.
    m_runner.writeFile(QStringLiteral("rows.csv.big"), csvRows(3000000));
    m_runner.writeFile(QStringLiteral("rows.json.big"), jsonRows(400000));
    m_runner.writeFile(QStringLiteral("rows.xml.big"), xmlRows(400000));
    m_runner.writeFile(QStringLiteral("rows.txt.big"), fixedWidthRows(1500000));
    m_runner.writeFile(QStringLiteral("items.csv.big"), csvRows(600000));
    // Stacked below the items: a second input on the same file would re-read
    // it on a change of its own, in a run of its own.
    m_runner.writeFile(QStringLiteral("below.csv"), csvRows(600000));
    m_runner.writeFile(QStringLiteral("script.csv.big"), csvRows(40000));
    // A sequence's ends: the integers between them are added.
    m_runner.writeFile(QStringLiteral("ends.csv.big"), "n\n1\n2000000\n");
    // Joined on the key of 4 values: 4 million rows; crossed: 2 million.
    QByteArray keyed = "k,v\n";
    for (int row = 0; row < 4000; ++row)
        keyed.append(QByteArray('k' + QByteArray::number(row % 4) + ",value" + QByteArray::number(row) + '\n'));
    m_runner.writeFile(QStringLiteral("keyed.csv"), keyed);
    m_runner.writeFile(QStringLiteral("thousand.csv"), csvRows(1000));
    m_runner.writeFile(QStringLiteral("twothousand.csv"), csvRows(2000));
    // Spread: 20,000 ids of one key each, of 1,000 keys: 20,000 rows of
    // 1,001 cells. Split Rows: 300,000 rows of ten columns named alike, cut
    // at each into 3 million rows.
    QByteArray spread = "id,key,value\n";
    for (int row = 0; row < 20000; ++row)
        spread.append(QByteArray('i' + QByteArray::number(row) + ",k" + QByteArray::number(row % 1000) + ",v"
                                 + QByteArray::number(row) + '\n'));
    m_runner.writeFile(QStringLiteral("spread.csv"), spread);
    QByteArray tall = "x,x,x,x,x,x,x,x,x,x\n";
    for (int row = 0; row < 300000; ++row) {
        const QByteArray number = QByteArray::number(row);
        tall.append(QByteArray(number + ',' + number + ',' + number + ',' + number + ',' + number + ',' + number + ','
                               + number + ',' + number + ',' + number + ',' + number + '\n'));
    }
    m_runner.writeFile(QStringLiteral("tall.csv"), tall);
    for (const QString &name : {QStringLiteral("rows.xlsx"), QStringLiteral("rows.xls")}) {
        const QString big = m_runner.path(name + QStringLiteral(".big"));
        const QString small = m_runner.path(name + QStringLiteral(".small"));
        const QString kind = name.section(QLatin1Char('.'), 1);
        QByteArray output;
        QVERIFY2(PythonScripts::runCode(QString::fromLatin1(WorkbookScript),
                                        {big, QStringLiteral("65000"), QStringLiteral("30"), kind}, &output),
                 output.constData());
        QVERIFY2(PythonScripts::runCode(QString::fromLatin1(WorkbookScript),
                                        {small, QStringLiteral("3"), QStringLiteral("30"), kind}, &output),
                 output.constData());
    }
    m_small.insert(QStringLiteral("rows.csv"), csvRows(4));
    m_small.insert(QStringLiteral("items.csv"), csvRows(4));
    m_small.insert(QStringLiteral("script.csv"), csvRows(4));
    m_small.insert(QStringLiteral("ends.csv"), "n\n1\n4\n");
    m_small.insert(QStringLiteral("rows.json"), jsonRows(4));
    m_small.insert(QStringLiteral("rows.xml"), xmlRows(4));
    m_small.insert(QStringLiteral("rows.txt"), fixedWidthRows(4));
    m_small.insert(QStringLiteral("rows.xlsx"), m_runner.readFile(QStringLiteral("rows.xlsx.small")));
    m_small.insert(QStringLiteral("rows.xls"), m_runner.readFile(QStringLiteral("rows.xls.small")));
    // The first window costs what later ones find made (fonts, icons).
    MainWindow warm(QStringList{QStringLiteral("dartfold")});
    warm.show();
    QVERIFY(QTest::qWaitForWindowExposed(&warm));
}

void TestMemoryQuestionRuns::cleanup()
{
    MemoryCeiling::setDialog(nullptr);
    MemoryCeiling::setReader(nullptr);
    MemoryCeiling::reset();
    m_ceilingAtItem = false;
    Node::setStopRequest(false);
    settings()->setMaxMemoryUsage(Settings::defaultMaxMemoryUsageGB);
    removeAutoRecoveryFile();
}

void TestMemoryQuestionRuns::stageFile(const QString &file, bool small)
{
    // A file of one size only stays as it is.
    if (!m_small.contains(file))
        return;
    if (small) {
        m_runner.writeFile(file, m_small.value(file));
        return;
    }
    // Written whole beside it and moved in: the watch sees one change.
    const QString path = m_runner.path(file);
    QFile::remove(path + QStringLiteral(".new"));
    QVERIFY(QFile::copy(path + QStringLiteral(".big"), path + QStringLiteral(".new")));
    QFile::remove(path);
    QVERIFY(QFile::rename(path + QStringLiteral(".new"), path));
}

QString TestMemoryQuestionRuns::writeDocument(const QString &name, const QStringList &files, const QString &kind,
                                              const QVariantMap &values, bool autoRun)
{
    GraphScene scene;
    QList<SourceItem *> inputs;
    QList<Node *> inputNodes;
    for (int i = 0; i < files.size(); ++i) {
        const QString file = files.at(i);
        const bool workbook = file.contains(QLatin1String(".xls"));
        auto *in = new InputNode(fileTypeOf(file), m_runner.path(file), workbook ? QStringLiteral("Data") : QString(),
                                 QStringLiteral("in%1").arg(i + 1));
        scene.addItem(in);
        in->setCentre({0, i * GraphScene::gridRowSpacing});
        in->setWatching(true);
        in->process(false, false);
        inputs.append(in);
        inputNodes.append(in);
    }
    auto *out = new OutputNode(0, m_runner.path(QStringLiteral("out.csv")), QString(), QStringLiteral("out"));
    scene.addItem(out);
    out->setCentre({2 * GraphScene::gridColumnSpacing, 0});
    if (kind.isEmpty()) {
        scene.addItem(new Connection(inputNodes.first(), out));
    } else {
        const Transform *prototype = transformByTypeName(kind);
        if (!prototype)
            return QString();
        auto *item = new TransformNode(prototype->clone());
        scene.addItem(item);
        item->setCentre({GraphScene::gridColumnSpacing, 0});
        for (Node *in : qAsConst(inputNodes))
            scene.addItem(new Connection(in, item));
        scene.addItem(new Connection(item, out));
        Transform *transform = item->transform();
        transform->createParameters(inputs, true);
        QString missing;
        if (!setOptionValues(transform, values, &missing)) {
            qWarning() << "no option" << missing;
            return QString();
        }
    }
    QString error;
    const QString path = m_runner.path(name + QStringLiteral(".transform"));
    if (!saveTransformDocument(scene, QString(), BatchValues(), path, autoRun, &error)) {
        qWarning() << error;
        return QString();
    }
    return path;
}

QString TestMemoryQuestionRuns::writeWorkbookDocument(const QString &name, const QString &file, const QString &book,
                                                      WriteMode mode)
{
    GraphScene scene;
    auto *in = new InputNode(int(FileFormat::DelimitedText), m_runner.path(file), QString(), QStringLiteral("in"));
    in->setHasHeader(true);
    scene.addItem(in);
    auto *out = new OutputNode(fileTypeOf(book), m_runner.path(book), QStringLiteral("Data"), QStringLiteral("out"));
    out->setWriteMode(int(mode));
    out->setOverwriteSheet(1);
    scene.addItem(out);
    out->setCentre({2 * GraphScene::gridColumnSpacing, 0});
    scene.addItem(new Connection(in, out));
    QString error;
    const QString path = m_runner.path(name + QStringLiteral(".transform"));
    if (!saveTransformDocument(scene, QString(), BatchValues(), path, false, &error)) {
        qWarning() << error;
        return QString();
    }
    return path;
}

void TestMemoryQuestionRuns::answerQuestions(QTimer &timer, Asked &asked, bool exitNow)
{
    timer.setInterval(10);
    connect(&timer, &QTimer::timeout, this, [&asked, exitNow] {
        auto *dialog = qobject_cast<InsufficientMemoryDialog *>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        ++asked.count;
        asked.limitGB = settings()->maxMemoryUsage();
        // Once the window has drawn the question (and, at start-up, itself).
        QTest::qWait(200);
        asked.atOpenGB = MemoryCeiling::usedGB();
        // The person reads the question while the window goes on answering.
        QTest::qWait(400);
        asked.beforeAnswerGB = MemoryCeiling::usedGB();
        if (exitNow) {
            auto *exit = dialog->findChild<QRadioButton *>(QStringLiteral("m_exitNowRadioButton"));
            QTest::mouseClick(exit, Qt::LeftButton, Qt::NoModifier, QPoint(6, exit->height() / 2));
        }
        QTest::mouseClick(dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
    });
    timer.start();
}

void TestMemoryQuestionRuns::setSmallCeiling()
{
    // Set as the item at work starts, what the window took before it
    // (drawing itself, the first time) is left out.
    if (m_ceilingAtItem)
        setCeilingWhenTheItemStarts<TransformNode>(itemMarginGB);
    else
        setCeilingWhenTheItemStarts<InputNode>(marginGB);
}

void TestMemoryQuestionRuns::startRun(Start start, const QString &document, const QStringList &files,
                                      std::unique_ptr<MainWindow> &window)
{
    if (start == Start::Opened) {
        for (const QString &file : uniqueFiles(files))
            stageFile(file, false);
        setSmallCeiling();
        // Opened as from the command line: the document runs as it opens.
        window = std::make_unique<MainWindow>(QStringList{QStringLiteral("dartfold"), document});
        return;
    }
    for (const QString &file : uniqueFiles(files))
        stageFile(file, start == Start::FileChanged);
    window = std::make_unique<MainWindow>(QStringList{QStringLiteral("dartfold"), document});
    window->show();
    QApplication::setActiveWindow(window.get());
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    QVERIFY(!window->scene()->isRunning());
    setSmallCeiling();
    if (start == Start::FileChanged) {
        // The watch re-reads the changed file and auto run runs what follows,
        // all inside the wait that lets the window answer.
        bool ran = false;
        connect(window->scene(), &GraphScene::completedTransforms, this, [&ran] { ran = true; });
        for (const QString &file : uniqueFiles(files))
            stageFile(file, false);
        QTRY_VERIFY_WITH_TIMEOUT(ran && !window->scene()->isRunning(), 300000);
        return;
    }
    pressKeys(*window, windowAction(*window, "m_runEverythingAction")->shortcut());
}

void TestMemoryQuestionRuns::runWriteAsking(const QString &document, std::unique_ptr<MainWindow> &window,
                                            double marginGB, bool asksFirst)
{
    Asked asked;
    QTimer answer;
    answerQuestions(answer, asked, false);
    window = std::make_unique<MainWindow>(QStringList{QStringLiteral("dartfold"), document});
    window->show();
    QApplication::setActiveWindow(window.get());
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    setCeilingWhenTheItemStarts<OutputNode>(marginGB);
    pressKeys(*window, windowAction(*window, "m_runEverythingAction")->shortcut());
    QTRY_VERIFY_WITH_TIMEOUT(!window->scene()->isRunning(), 300000);
    answer.stop();

    const QString failure = askedOnceAndRaised(asked);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    QVERIFY2(!asksFirst || asked.atOpenGB <= asked.limitGB,
             qPrintable(QStringLiteral("asked at %1 GB over %2").arg(asked.atOpenGB).arg(asked.limitGB)));
    const Node *out = window->scene()->outputNodes().first();
    QCOMPARE(out->state(), int(ItemStatus::UpToDate));
}

void TestMemoryQuestionRuns::raisingTheCeilingGoesOn_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("kind"); // empty: the input goes straight to the output
    QTest::addColumn<QVariantMap>("values");
    QTest::addColumn<int>("rows");     // the output's rows when the run goes on to its end

    struct Kind
    {
        const char *name;
        QStringList files;
        QString kind;
        QVariantMap values;
        int rows;
    };
    const QString script = QStringLiteral("return 'x'.repeat(2000) + $(name);");
    const QList<Kind> kinds = {
        {"CSV", {"rows.csv"}, QString(), {}, 3000000},
        {"JSON", {"rows.json"}, QString(), {}, 400000},
        {"XML", {"rows.xml"}, QString(), {}, 400000},
        {"fixed width", {"rows.txt"}, QString(), {}, 1499999}, // the first line names the columns
        {"xlsx", {"rows.xlsx"}, QString(), {}, 65000},
        {"xls", {"rows.xls"}, QString(), {}, 65000},
        {"Sort", {"items.csv"}, "Sort", {{"Columns", 3}}, 600000},
        // Dedupe's work on the 600,000 rows of items.csv takes about the
        // item's margin: after a row that read millions of rows the C library
        // keeps tens of megabytes free but held (having raised its thresholds
        // for large blocks, in heaps malloc_trim does not empty), the work
        // took them instead of new memory, and the question never came. On
        // millions of rows it takes several times the margin, whatever the
        // rows before it left.
        {"Dedupe", {"rows.csv"}, "Dedupe", {{"Columns", 1}}, 1500001},
        {"Stack", {"items.csv", "below.csv"}, "Stack", {}, 1200000},
        {"Transpose", {"items.csv"}, "Transpose", {}, 3},
        {"Reshape", {"items.csv"}, "Reshape", {{"New_Size", 1}}, 1800000},
        {"Sequence", {"ends.csv"}, "Sequence", {{"Col_Name", 1}}, 2000000},
        {"Sort with a rank", {"items.csv"}, "Sort", {{"Columns", 3}, {"Rank_Add", true}}, 600000},
        {"JavaScript", {"script.csv"}, "Javascript", {{"Script", script}}, 40000},
    };
    for (const Kind &kind : kinds) {
        for (const char *start : {"opened with auto run", "file changed", "Run All"}) {
            QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(QLatin1String(kind.name), QLatin1String(start))))
                << kind.files << kind.kind << kind.values << kind.rows;
        }
    }
}

namespace {

Start startOfRow()
{
    const QString tag = QString::fromLatin1(QTest::currentDataTag());
    if (tag.endsWith(QLatin1String("opened with auto run")))
        return Start::Opened;
    return tag.endsWith(QLatin1String("file changed")) ? Start::FileChanged : Start::RunAll;
}

} // namespace

void TestMemoryQuestionRuns::raisingTheCeilingGoesOn()
{
#ifdef __SANITIZE_ADDRESS__
    QSKIP("AddressSanitizer holds freed memory in quarantine: what the process holds is not what the item's work takes.");
#endif
    QFETCH(QStringList, files);
    QFETCH(QString, kind);
    QFETCH(QVariantMap, values);
    QFETCH(int, rows);
    const Start start = startOfRow();
    m_ceilingAtItem = !kind.isEmpty();
    for (const QString &file : files)
        stageFile(file, true);
    const QString document = writeDocument(QStringLiteral("raise"), files, kind, values, start != Start::RunAll);
    QVERIFY(!document.isEmpty());

    Asked asked;
    QTimer answer;
    answerQuestions(answer, asked, false);
    std::unique_ptr<MainWindow> window;
    startRun(start, document, files, window);
    answer.stop();
    QVERIFY(window);
    QTRY_VERIFY_WITH_TIMEOUT(!window->scene()->isRunning(), 300000);

    const QString failure = askedOnceAndRaised(asked);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    // The run went on to the whole result.
    Node *out = window->scene()->outputNodes().first();
    QCOMPARE(out->state(), int(ItemStatus::UpToDate));
    QCOMPARE(out->rowCount(), rows);
    window->setWindowModified(false);
}

void TestMemoryQuestionRuns::exitNowClosesTheProgram_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QVariantMap>("values");
    // Dedupe works on rows.csv, as in the rows above.
    for (const char *start : {"opened with auto run", "file changed", "Run All"}) {
        QTest::newRow(qPrintable(QStringLiteral("CSV, %1").arg(QLatin1String(start))))
            << QStringList{"rows.csv"} << QString() << QVariantMap();
        QTest::newRow(qPrintable(QStringLiteral("Dedupe, %1").arg(QLatin1String(start))))
            << QStringList{"rows.csv"} << "Dedupe" << QVariantMap{{"Columns", 1}};
    }
}

void TestMemoryQuestionRuns::exitNowClosesTheProgram()
{
    QFETCH(QStringList, files);
    QFETCH(QString, kind);
    QFETCH(QVariantMap, values);
    const Start start = startOfRow();
    m_ceilingAtItem = !kind.isEmpty();
    removeAutoRecoveryFile();
    for (const QString &file : files)
        stageFile(file, true);
    const QString document = writeDocument(QStringLiteral("exit"), files, kind, values, start != Start::RunAll);
    QVERIFY(!document.isEmpty());

    Asked asked;
    QTimer answer;
    answerQuestions(answer, asked, true);
    m_application.messages.clear();
    std::unique_ptr<MainWindow> window;
    int exitCode = -1;
    if (start == Start::RunAll) {
        // The run starts from the event loop that "Exit now" ends.
        for (const QString &file : files)
            stageFile(file, false);
        window = std::make_unique<MainWindow>(QStringList{QStringLiteral("dartfold"), document});
        window->show();
        QApplication::setActiveWindow(window.get());
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        // A change not saved, which the recovery document keeps.
        window->setWindowModified(true);
        setSmallCeiling();
        QTimer::singleShot(0, window.get(), [this, &window] {
            pressKeys(*window, windowAction(*window, "m_runEverythingAction")->shortcut());
            // A run that ends without closing the program ends the wait.
            if (m_application.messages.isEmpty())
                QCoreApplication::exit(-1);
        });
        exitCode = m_application.application()->exec();
    } else if (start == Start::Opened) {
        startRun(start, document, files, window);
        QVERIFY(window);
        // The program closes once its event loop runs; one that would not
        // ends the wait.
        QTimer notClosed;
        notClosed.setSingleShot(true);
        connect(&notClosed, &QTimer::timeout, this, [] { QCoreApplication::exit(-1); });
        notClosed.start(testWaitMs);
        exitCode = m_application.application()->exec();
    } else {
        for (const QString &file : files)
            stageFile(file, true);
        window = std::make_unique<MainWindow>(QStringList{QStringLiteral("dartfold"), document});
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        // The run of the small files ends first, or its end would end the wait.
        QTRY_VERIFY_WITH_TIMEOUT(!window->scene()->isRunning(), testWaitMs);
        window->setWindowModified(true);
        setSmallCeiling();
        QTimer::singleShot(0, window.get(), [this, &files] {
            for (const QString &file : uniqueFiles(files))
                stageFile(file, false);
        });
        // A run that ends without closing the program ends the wait.
        connect(window->scene(), &GraphScene::completedTransforms, this, [this] {
            if (m_application.messages.isEmpty())
                QCoreApplication::exit(-1);
        });
        exitCode = m_application.application()->exec();
    }
    answer.stop();

    QCOMPARE(asked.count, 1);
    QVERIFY2(asked.atOpenGB <= asked.limitGB * (1.0 + leeway),
             qPrintable(QStringLiteral("asked at %1 GB over %2").arg(asked.atOpenGB).arg(asked.limitGB)));
    QCOMPARE(exitCode, int(Application::MaxMemoryExitCode));
    QCOMPARE(m_application.messages.size(), 1);
    QCOMPARE(m_application.messages.first().text,
             QStringLiteral("Dartfold has exceeded the memory allocation set in 'Preferences' and will close."));
    QVERIFY(QFile::exists(autoRecoveryFilePath()));
    window->setWindowModified(false);
}

void TestMemoryQuestionRuns::refusedResultOffersTheQuestion_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QVariantMap>("values");
    QTest::addColumn<int>("rows");
    QTest::newRow("Join") << QStringList{"keyed.csv", "keyed.csv"} << "Join"
                          << QVariantMap{{"Column_1", 1}, {"Column_2", 1}} << 4000000;
    QTest::newRow("Cross") << QStringList{"twothousand.csv", "thousand.csv"} << "Cross" << QVariantMap() << 2000000;
    QTest::newRow("Spread") << QStringList{"spread.csv"} << "Spread"
                            << QVariantMap{{"Key_Column", 2}, {"Value_Column", 3}, {"Max_New_Cols", 1000}} << 20000;
    SplitRowsSettings atEachColumn;
    atEachColumn.matchValue = QStringLiteral("x");
    QTest::newRow("Split Rows") << QStringList{"tall.csv"} << "Split_Rows"
                                << QVariantMap{{"Split_Rows", splitRowsSettingsToVariant(atEachColumn)}} << 3000000;
}

// A result sized before it is built and found too large for the ceiling
// asks in the window too, before the process holds it, and offers a ceiling
// that holds it: raised to that, the run goes on to the whole result.
void TestMemoryQuestionRuns::refusedResultOffersTheQuestion()
{
    QFETCH(QStringList, files);
    QFETCH(QString, kind);
    QFETCH(QVariantMap, values);
    QFETCH(int, rows);
    // Set as the item starts: what the inputs read is left out, the result
    // alone passes the ceiling.
    m_ceilingAtItem = true;
    const QString document = writeDocument(QStringLiteral("sized"), files, kind, values, false);
    QVERIFY(!document.isEmpty());
    Asked asked;
    QTimer answer;
    answerQuestions(answer, asked, false);
    std::unique_ptr<MainWindow> window;
    startRun(Start::RunAll, document, {}, window);
    QVERIFY(window);
    QTRY_VERIFY_WITH_TIMEOUT(!window->scene()->isRunning(), 300000);
    answer.stop();

    // Asked once: the ceiling offered held the result.
    QCOMPARE(asked.count, 1);
    QVERIFY2(asked.atOpenGB <= asked.limitGB * (1.0 + leeway),
             qPrintable(QStringLiteral("asked at %1 GB over %2").arg(asked.atOpenGB).arg(asked.limitGB)));
    Node *out = window->scene()->outputNodes().first();
    QCOMPARE(out->state(), int(ItemStatus::UpToDate));
    QCOMPARE(out->rowCount(), rows);
    window->setWindowModified(false);
}

void TestMemoryQuestionRuns::workbookWriteAsks_data()
{
    QTest::addColumn<QString>("file");   // the rows written
    QTest::addColumn<QString>("book");   // the workbook written into, a copy of it
    QTest::addColumn<int>("writeMode");
    QTest::addColumn<int>("sheetRows");  // the sheet's rows once written
    QTest::addColumn<bool>("asksFirst"); // the question comes before the memory passes the ceiling
    // The .xls is read whole to be written into; many rows written take
    // room of their own in either format.
    QTest::newRow("four rows appended to an .xls of 65,000") << "four.csv" << "rows.xls.big" << int(WriteMode::Append)
                                                             << 65005 << false;
    // Rows appended below many take a place in the sheet's table of rows
    // for each row above them.
    QTest::newRow("four rows appended to an .xlsx of 600,000") << "four.csv" << "tall.xlsx.big"
                                                               << int(WriteMode::Append) << 600005 << true;
    QTest::newRow("four rows over the sheet of an .xls of 65,000")
        << "four.csv" << "rows.xls.big" << int(WriteMode::Overwrite) << 5 << false;
    QTest::newRow("600,000 rows appended to an .xlsx of 65,000")
        << "below.csv" << "large.xlsx.big" << int(WriteMode::Append) << 665001 << false;
    QTest::newRow("600,000 rows over the sheet of an .xlsx of 65,000")
        << "below.csv" << "large.xlsx.big" << int(WriteMode::Overwrite) << 600001 << false;
}

// A write into a workbook asks in the window before it goes a tenth past
// the ceiling, holds still while the question is open, and, the ceiling
// raised, writes the workbook whole.
void TestMemoryQuestionRuns::workbookWriteAsks()
{
#ifdef __SANITIZE_ADDRESS__
    QSKIP("AddressSanitizer holds freed memory in quarantine: what the process holds is not what the item's work takes.");
#endif
    QFETCH(QString, file);
    QFETCH(QString, book);
    QFETCH(int, writeMode);
    QFETCH(int, sheetRows);
    QFETCH(bool, asksFirst);
    const QString target = QStringLiteral("written.") + QFileInfo(book.chopped(4)).suffix();
    // A whole package, as programs write them, made once: wide, or tall.
    if (!QFile::exists(m_runner.path(book))) {
        const bool tall = book.startsWith(QLatin1String("tall"));
        QByteArray output;
        QVERIFY2(PythonScripts::run(QStringLiteral("../../io/data/make_large_book.py"),
                                    {m_runner.path(QStringLiteral("large.xlsx")),
                                     tall ? QStringLiteral("600000") : QStringLiteral("65000"),
                                     tall ? QStringLiteral("1") : QStringLiteral("30")},
                                    &output),
                 output.constData());
        QVERIFY(QFile::rename(m_runner.path(QStringLiteral("large.xlsx")), m_runner.path(book)));
    }
    QFile::remove(m_runner.path(target));
    QVERIFY(QFile::copy(m_runner.path(book), m_runner.path(target)));
    m_runner.writeFile(QStringLiteral("four.csv"), csvRows(4));
    const QString document = writeWorkbookDocument(QStringLiteral("workbook"), file, target, WriteMode(writeMode));
    QVERIFY(!document.isEmpty());
    std::unique_ptr<MainWindow> window;
    // Room for the reading of the sheet appended to, not for its table of rows.
    runWriteAsking(document, window, asksFirst ? 0.025 : itemMarginGB, asksFirst);
    if (QTest::currentTestFailed())
        return;
    QByteArray output;
    QVERIFY2(PythonScripts::run(QStringLiteral("../../io/data/judge_large_book.py"), {m_runner.path(target)}, &output),
             output.constData());
    QCOMPARE(QJsonDocument::fromJson(output).object().value(QStringLiteral("rows")).toInt(), sheetRows);
    window->setWindowModified(false);
}

void TestMemoryQuestionRuns::longCellWriteAsks_data()
{
    QTest::addColumn<QString>("output");
    QTest::newRow("JSON") << "long.json";
    QTest::newRow("XML") << "long.xml";
    QTest::newRow("HTML") << "long.html";
}

// A writer that escapes one cell of 20 MB asks in the window before its copy
// of it takes the process a tenth past the ceiling, and, the ceiling raised,
// writes the file whole.
void TestMemoryQuestionRuns::longCellWriteAsks()
{
#ifdef __SANITIZE_ADDRESS__
    QSKIP("AddressSanitizer holds freed memory in quarantine: what the process holds is not what the item's work takes.");
#endif
    QFETCH(QString, output);
    // Escaped by XML and HTML every 64 bytes.
    QByteArray value(20 << 20, 'x');
    for (int at = 0; at < value.size(); at += 64)
        value[at] = '<';
    m_runner.writeFile(QStringLiteral("longcell.csv"), "key,text\nk," + value + "\n");
    QFile::remove(m_runner.path(output));
    const QString document =
        writeWorkbookDocument(QStringLiteral("longcell"), QStringLiteral("longcell.csv"), output, WriteMode::Overwrite);
    QVERIFY(!document.isEmpty());
    std::unique_ptr<MainWindow> window;
    runWriteAsking(document, window);
    if (QTest::currentTestFailed())
        return;
    QVERIFY2(QFileInfo(m_runner.path(output)).size() > value.size(),
             qPrintable(QString::number(QFileInfo(m_runner.path(output)).size())));
    QFile::remove(m_runner.path(output));
    window->setWindowModified(false);
}

DARTFOLD_TEST_APPLESS_MAIN(TestMemoryQuestionRuns)
#include "tst_memoryquestionruns.moc"
