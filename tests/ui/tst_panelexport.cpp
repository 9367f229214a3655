// Taking a panel's whole dataset out: the clipboard in its three formats,
// with the question before a million cells, and files in the format of
// their extension, each read back (workbooks with an independent reader).
#include <QtTest>

#include "../core/filesizelimit.h"
#include "../core/testapplication.h"
#include "../io/pythonscripts.h"
#include "modalwatcher.h"
#include "panelfixtures.h"

#include "core/appaccess.h"
#include "core/settings.h"
#include "io/fileformat.h"
#include "ui/panels/transformitemwidget.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMimeData>
#include <QTemporaryDir>
#include <QToolButton>

#include <cstdio>

#include <sys/stat.h>

namespace {

// Two columns whose values need quoting, a tab and a line break.
Dataset exportDataset()
{
    // Each note is special to a different format: the comma to CSV, the tab to TSV, the line break
    // to both. "007" shows whether a value is kept as text, since a number would lose its zeros.
    Dataset dataset;
    dataset.setColumnCount(2);
    dataset.setHeader({QStringLiteral("name"), QStringLiteral("note")});
    dataset.setHasHeader(true);
    dataset.appendRow({QStringLiteral("Ann"), QStringLiteral("a,b")}, true);
    dataset.appendRow({QStringLiteral("Bob"), QStringLiteral("tab\there")}, true);
    dataset.appendRow({QStringLiteral("007"), QStringLiteral("two\nlines")}, true);
    return dataset;
}

QByteArray readAll(const QString &path)
{
    // A file that cannot be opened reads as empty, so callers compare with content that is not
    // empty to notice a missing file.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// Takes the files the panel asks the desktop to open.
class UrlCatcher : public QObject
{
    Q_OBJECT

public:
    QUrl url;

public slots:
    // QDesktopServices calls this by the name "open", so it has to stay a slot taking a QUrl; a
    // rename would not be caught at compile time.
    void open(const QUrl &opened) { url = opened; }
};

// Each test builds a small dataset, gets a panel for it from panelFor() and exports through that
// panel, then reads the clipboard or the file back. Message boxes do not appear: the handler set
// in init() records them and returns m_answer, so a test picks the user's reply before it triggers
// the action.
class TestPanelExport : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void copyAsksFromAMillionCells_data();
    void copyAsksFromAMillionCells();
    void clipboardFormats_data();
    void clipboardFormats();
    void textFiles_data();
    void textFiles();
    void jsonValuesAreStrings();
    void workbookHasOneTextSheet();
    void blockedExtensionIsNotWritten();
    void exportOnAFullDiskKeepsTheFile_data();
    void exportOnAFullDiskKeepsTheFile();
    void openingAMissingFile();
    void exportRefusesWhatIsNotAFile_data();
    void exportRefusesWhatIsNotAFile();
    void editWithoutTemporaryFolder();

private:
    // Replaces m_flow, on whose node the returned panel is built, so a test must hold only one
    // panel at a time.
    std::unique_ptr<TransformItemWidget> panelFor(const Dataset &dataset);

    TestApplication m_application;
    std::unique_ptr<PanelTestWindow> m_window;
    std::unique_ptr<PanelFlow> m_flow;
    // Shared by all the tests and rows, so files of earlier ones are still there. Tests that need
    // a fresh place use a subfolder or remove the path first.
    QTemporaryDir m_dir;
    QMessageBox::StandardButton m_answer = QMessageBox::Ok;
};

void TestPanelExport::initTestCase()
{
    Settings::setFileFormatCatalog(fileFormatCatalog());
}

void TestPanelExport::init()
{
    m_window = std::make_unique<PanelTestWindow>();
    m_application.messages.clear();
    m_answer = QMessageBox::Ok;
    // The lambda reads m_answer when a box is asked for, not now, so a test may still change the
    // reply after init().
    setMessageBoxHandler([this](QMessageBox::Icon icon, QWidget *, const QString &title, const QString &text,
                                QMessageBox::StandardButtons, QMessageBox::StandardButton) {
        m_application.messages.append({icon, title, text});
        return m_answer;
    });
    // Text left by an earlier test would otherwise look like a successful copy.
    QGuiApplication::clipboard()->clear();
}

void TestPanelExport::cleanup()
{
    // Panels are locals of the tests and are gone by now, so the flow beneath them can be
    // released.
    m_flow.reset();
    m_window.reset();
    m_application.recordMessages();
}

std::unique_ptr<TransformItemWidget> TestPanelExport::panelFor(const Dataset &dataset)
{
    m_flow = std::make_unique<PanelFlow>();
    // The source has to be in place before run(), so that the data has passed through the flow
    // when the panel is built on its node.
    m_flow->input->source = dataset;
    m_flow->run();
    return std::make_unique<TransformItemWidget>(nullptr, m_flow->transformNode);
}

void TestPanelExport::copyAsksFromAMillionCells_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<bool>("asks");
    // The limit counts cells and is inclusive: 1000 x 1000 is exactly 1,000,000 and asks, 999 x
    // 1000 is 999,000 and does not.
    QTest::newRow("1000 x 1000") << 1000 << true;
    QTest::newRow("999 x 1000") << 999 << false;
}

void TestPanelExport::copyAsksFromAMillionCells()
{
    QFETCH(int, rows);
    QFETCH(bool, asks);
    Dataset dataset;
    dataset.setColumnCount(1000);
    const QStringList row = QVector<QString>(1000, QStringLiteral("v")).toList();
    for (int i = 0; i < rows; ++i)
        dataset.appendRow(row, true);
    auto panel = panelFor(dataset);
    // Cancel is set for both rows. With the question it stops the copy; without one it is never
    // consulted and the copy goes ahead.
    m_answer = QMessageBox::Cancel;
    panel->onClickedClipboard();
    QCOMPARE(m_application.messages.size(), asks ? 1 : 0);
    if (asks) {
        QCOMPARE(m_application.messages.first().text,
                 QStringLiteral("Are you sure you want to copy 1000 rows x 1000 cols into the clipboard?"));
    }
    const QMimeData *copied = QGuiApplication::clipboard()->mimeData();
    // The mime data may be null after a cancelled copy, hence the pointer test before hasText().
    QCOMPARE(copied && copied->hasText(), !asks);
}

void TestPanelExport::clipboardFormats_data()
{
    QTest::addColumn<int>("copyDataAs");
    QTest::addColumn<QString>("plainText");
    // Only the values with a comma or a line break are quoted; a tab is harmless in CSV. Rows are
    // joined by CR LF with none after the last, unlike in the exported files.
    const QString csv = QStringLiteral("name,note\r\nAnn,\"a,b\"\r\nBob,tab\there\r\n007,\"two\nlines\"");
    QTest::newRow("comma separated") << 0 << csv;
    // Tab-separated text has no quoting here, so a tab or line break inside a value becomes a
    // space: "two\nlines" turns into "two lines" and the row stays whole.
    QTest::newRow("tab separated") << 1 << QStringLiteral("name\tnote\r\nAnn\ta,b\r\nBob\ttab here\r\n007\ttwo lines");
    // Plain text puts nothing between the columns and changes no value, so "Ann" and "a,b" run
    // together as "Anna,b".
    QTest::newRow("plain text") << 2 << QStringLiteral("namenote\r\nAnna,b\r\nBobtab\there\r\n007two\nlines");
}

void TestPanelExport::clipboardFormats()
{
    QFETCH(int, copyDataAs);
    QFETCH(QString, plainText);
    settings()->setCopyDataAs(copyDataAs);
    auto panel = panelFor(exportDataset());
    panel->onClickedClipboard();
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    QCOMPARE(data->text(), plainText);
    // The setting changes only the plain text. The CSV and HTML forms go along with it and are the
    // same in all three rows.
    QCOMPARE(QString::fromUtf8(data->data(QStringLiteral("text/csv"))),
             QStringLiteral("name,note\r\nAnn,\"a,b\"\r\nBob,tab\there\r\n007,\"two\nlines\""));
    QVERIFY(data->html().contains(QStringLiteral("<td>007</td>")));
    // The setting outlives this test, so the comma-separated choice is put back.
    settings()->setCopyDataAs(0);
}

void TestPanelExport::textFiles_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("note");
    // The file starts with a byte-order mark and ends with a line break, neither of which the
    // clipboard text has. The escape \xBF ends at the "n" because that is no hex digit; a header
    // starting with a to f would be swallowed by it and would need a split literal.
    QTest::newRow("csv: quoted as needed, with a byte-order mark")
        << "data.csv" << QByteArray("\xEF\xBB\xBFname,note\r\nAnn,\"a,b\"\r\nBob,tab\there\r\n007,\"two\nlines\"\r\n")
        << "";
    // Two values are altered, one for its tab and one for its line break, and the message must
    // contain that number.
    QTest::newRow("tsv: tabs and line breaks replaced, with a note")
        << "data.tsv" << QByteArray("\xEF\xBB\xBFname\tnote\r\nAnn\ta,b\r\nBob\ttab here\r\n007\ttwo lines\r\n")
        << "2";
}

void TestPanelExport::textFiles()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(QString, note);
    auto panel = panelFor(exportDataset());
    const QString path = m_dir.filePath(name);
    QVERIFY(panel->writeDataToFile(path));
    QCOMPARE(readAll(path), content);
    // An empty note stands for an export that loses nothing, and then no box may appear.
    QCOMPARE(m_application.messages.size(), note.isEmpty() ? 0 : 1);
    if (!note.isEmpty())
        QVERIFY(m_application.messages.first().text.contains(note));
}

void TestPanelExport::jsonValuesAreStrings()
{
    Dataset numbers;
    numbers.setColumnCount(2);
    numbers.setHeader({QStringLiteral("id"), QStringLiteral("ok")});
    numbers.setHasHeader(true);
    numbers.appendRow({QStringLiteral("7"), QStringLiteral("true")}, true);
    auto panel = panelFor(numbers);
    const QString path = m_dir.filePath(QStringLiteral("data.json"));
    QVERIFY(panel->writeDataToFile(path));
    const QByteArray bytes = readAll(path);
    // Unlike the text files, JSON is written without a byte-order mark.
    QVERIFY(!bytes.startsWith("\xEF\xBB\xBF"));
    const QJsonDocument document = QJsonDocument::fromJson(bytes);
    const QJsonObject record = document.array().first().toObject();
    // QJsonValue compares the type as well, so a number 7 or a bare true in the file would fail
    // here.
    QCOMPARE(record.value(QStringLiteral("id")), QJsonValue(QStringLiteral("7")));
    QCOMPARE(record.value(QStringLiteral("ok")), QJsonValue(QStringLiteral("true")));
}

void TestPanelExport::workbookHasOneTextSheet()
{
    if (!PythonScripts::hasModule(QStringLiteral("openpyxl")))
        QSKIP("python3-openpyxl is not installed");
    auto panel = panelFor(exportDataset());
    const QString path = m_dir.filePath(QStringLiteral("data.xlsx"));
    QVERIFY(panel->writeDataToFile(path));
    QByteArray output;
    // The script prints one line each for the sheet names, the cell values and the set of number
    // formats. The formats start at row 2 to leave out the header; as a set, cells that agree
    // collapse into one entry.
    const QString code = QStringLiteral(
        "import sys, openpyxl\n"
        "book = openpyxl.load_workbook(sys.argv[1])\n"
        "sheet = book.active\n"
        "print(book.sheetnames)\n"
        "print([[c.value for c in row] for row in sheet.iter_rows()])\n"
        "print(sorted({c.number_format for row in sheet.iter_rows(min_row=2) for c in row}))\n");
    QVERIFY2(PythonScripts::runCode(code, {path}, &output), output.constData());
    const QStringList lines = QString::fromUtf8(output).trimmed().split(QLatin1Char('\n'));
    QCOMPARE(lines.value(0), QStringLiteral("['Dartfold']"));
    // These are Python's printed forms, so the tab shows as backslash and t, and the quotes around
    // 007 prove that it was stored as text.
    QCOMPARE(lines.value(1), QStringLiteral("[['name', 'note'], ['Ann', 'a,b'], ['Bob', 'tab\\there'], "
                                            "['007', 'two\\nlines']]"));
    // "@" is the text format of a cell; being the only entry, it holds for every data cell.
    QCOMPARE(lines.value(2), QStringLiteral("['@']"));
}

void TestPanelExport::blockedExtensionIsNotWritten()
{
    auto panel = panelFor(exportDataset());
    const QString path = m_dir.filePath(QStringLiteral("data.exe"));
    QVERIFY(!panel->writeDataToFile(path));
    // The refusal must come before the file is created, so not even an empty one may be left.
    QVERIFY(!QFile::exists(path));
}

void TestPanelExport::exportOnAFullDiskKeepsTheFile_data()
{
    QTest::addColumn<QString>("name");

    QTest::newRow("delimited") << "data.csv";
    QTest::newRow("JSON") << "data.json";
    QTest::newRow("HTML") << "data.html";
    QTest::newRow("Excel .xlsx") << "data.xlsx";
    QTest::newRow("Excel .xls") << "data.xls";
}

// The Export button on a full disk: the file already there stays as it was,
// and the box says why.
void TestPanelExport::exportOnAFullDiskKeepsTheFile()
{
    QFETCH(QString, name);

    auto panel = panelFor(exportDataset());
    QToolButton *exportButton = nullptr;
    for (QToolButton *button : panel->findChildren<QToolButton *>()) {
        if (button->toolTip().startsWith(QStringLiteral("Export the dataset to a file.")))
            exportButton = button;
    }
    QVERIFY(exportButton);
    // A folder named after the data row starts out empty, which lets the listing at the end count
    // exactly what this export left.
    const QDir folder(m_dir.filePath(QString::fromLatin1(QTest::currentDataTag())));
    QVERIFY(folder.mkpath(QStringLiteral(".")));
    const QString path = folder.filePath(name);
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("earlier\n");
    file.close();
    {
        // The click blocks in the file dialog, so the watcher that answers it has to exist first.
        // The block also ends the limit before the checks below.
        const ModalWatcher watcher(choosingFile(path));
        // The exports are longer than 16 bytes, so writing fails partway. The earlier content was
        // written before the limit applies.
        const FileSizeLimit limit(16);
        QVERIFY(limit.isSet());
        QTest::mouseClick(exportButton, Qt::LeftButton);
    }
    QCOMPARE(readAll(path), QByteArray("earlier\n"));
    QCOMPARE(m_application.messages.size(), 1);
    QCOMPARE(m_application.messages.first().icon, QMessageBox::Critical);
    QCOMPARE(m_application.messages.first().text,
             QStringLiteral("Unable to write to '%1'. %2").arg(path, FileSizeLimit::reason()));
    // Hidden files are listed too, so a partly written temporary file left beside the target would
    // show up.
    QCOMPARE(folder.entryList(QDir::Files | QDir::Hidden), QStringList{name});
}

void TestPanelExport::openingAMissingFile()
{
    const QString path = m_dir.filePath(QStringLiteral("gone.csv"));
    ItemWidget::openFileInEditor(nullptr, path);
    QCOMPARE(m_application.messages.last().text, QStringLiteral("File '%1' not found.").arg(path));
    // A file path is passed in, but the message names the folder that holds it: "none/x.csv" is
    // reported as "none".
    ItemWidget::openFolder(nullptr, m_dir.filePath(QStringLiteral("none/x.csv")));
    QCOMPARE(m_application.messages.last().text,
             QStringLiteral("Folder '%1' not found.").arg(m_dir.filePath(QStringLiteral("none"))));
}

namespace {

// Finds a button by the start of its tool tip, so the rest of the tip may change. The first match
// is returned, or null, which callers check before clicking.
QToolButton *buttonWithTip(QWidget *panel, const QString &tipStart)
{
    for (QToolButton *button : panel->findChildren<QToolButton *>()) {
        if (button->toolTip().startsWith(tipStart))
            return button;
    }
    return nullptr;
}

} // namespace

void TestPanelExport::exportRefusesWhatIsNotAFile_data()
{
    QTest::addColumn<QString>("name");

    QTest::newRow("delimited") << "pipe.csv";
    QTest::newRow("Excel .xlsx") << "pipe.xlsx";
}

// Export never puts a regular file in place of a pipe or a device.
void TestPanelExport::exportRefusesWhatIsNotAFile()
{
    QFETCH(QString, name);

    auto panel = panelFor(exportDataset());
    QToolButton *exportButton = buttonWithTip(panel.get(), QStringLiteral("Export the dataset to a file."));
    QVERIFY(exportButton);
    const QString path = m_dir.filePath(name);
    // mkfifo() fails if the path exists, so whatever is there goes first.
    QFile::remove(path);
    QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    {
        // Nothing reads from the pipe, and opening a pipe for writing normally waits for a reader.
        // The export has to notice the file type before it opens the path, or the click would
        // hang.
        const ModalWatcher watcher(choosingFile(path));
        QTest::mouseClick(exportButton, Qt::LeftButton);
    }
    // The path must still exist and still not be a regular file; an export that wrote a new file
    // and renamed it over the pipe would fail here.
    QVERIFY(QFileInfo(path).exists() && !QFileInfo(path).isFile());
    QCOMPARE(m_application.messages.size(), 1);
    QCOMPARE(m_application.messages.first().text,
             QStringLiteral("Unable to write to '%1'. It is not a regular file.").arg(path));
    QFile::remove(path);
}

// A TMPDIR that names no folder: the temporary file goes to the system's
// temporary folder.
void TestPanelExport::editWithoutTemporaryFolder()
{
    auto panel = panelFor(exportDataset());
    QToolButton *editButton = buttonWithTip(panel.get(), QStringLiteral("Open the whole dataset as a temporary"));
    QVERIFY(editButton);
    const QByteArray kept = qgetenv("TMPDIR");
    // The folder is never created, so TMPDIR holds a well-formed path that leads nowhere.
    qputenv("TMPDIR", QFile::encodeName(m_dir.filePath(QStringLiteral("missing"))));
    UrlCatcher catcher;
    // While this handler is set, file URLs go to the catcher and no editor is started. It is unset
    // before the catcher goes out of scope.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "open");
    QTest::mouseClick(editButton, Qt::LeftButton);
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    // Restored before the checks, because a failing one returns at once and would leave the wrong
    // TMPDIR to whatever runs next.
    qputenv("TMPDIR", kept);
    QCOMPARE(m_application.messages.size(), 0);
    const QString opened = catcher.url.toLocalFile();
    // P_tmpdir is the C library's default folder for temporary files, independent of the
    // environment.
    QCOMPARE(QFileInfo(opened).absolutePath(), QStringLiteral(P_tmpdir));
    // Reading a value back shows that the file was really written, not just named in the URL.
    QVERIFY2(readAll(opened).contains("Ann"), qPrintable(opened));
}

DARTFOLD_TEST_APPLESS_MAIN(TestPanelExport)
#include "tst_panelexport.moc"
