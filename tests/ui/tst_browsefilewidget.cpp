// The location field: what a typed or browsed location reports, refused
// extensions, sheets of workbooks and the question before replacing a file.
#include <QtTest>

#include "../core/testapplication.h"

#include "core/dataset.h"
#include "core/settings.h"
#include "io/excelsheetwriter.h"
#include "io/fileformat.h"
#include "ui/panels/browsefilewidget.h"

#include <QLineEdit>

namespace {

// Answers the file dialog instead of showing it.
class AnsweredBrowseFileWidget : public BrowseFileWidget
{
public:
    using BrowseFileWidget::BrowseFileWidget;
    // What the replaced dialog returns; empty text stands for a dialog that was cancelled.
    QString answer;

protected:
    // Only the asking is replaced, so onBrowseClicked() still runs the widget's own handling of
    // the chosen file.
    QString askForFile(const QString &) override { return answer; }
};

} // namespace

// The typing and browsing cases share one pattern: a widget starts with a known location, gets a
// new one, and is then judged by three things: the text shown, the number of pathChanged signals
// and the message boxes recorded in m_application.messages.
class TestBrowseFileWidget : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void textParts_data();
    void textParts();
    void typing_data();
    void typing();
    void keystrokesReportNothing();
    void browsing_data();
    void browsing();

private:
    QString file(const QString &name) const { return m_dir.filePath(name); }
    // Types the text and finishes editing as Enter does.
    static void type(BrowseFileWidget &widget, const QString &text);

    TestApplication m_application;
    QTemporaryDir m_dir;
    // What the message box handler returns. init() sets it to OK before each test function and
    // data row, and typing() then changes it for its row.
    QMessageBox::StandardButton m_answer = QMessageBox::Ok;
};

// Creates the files the data rows name. Whether a file exists decides several outcomes, so adding
// or removing one here can change what a row must expect.
void TestBrowseFileWidget::initTestCase()
{
    Settings::setFileFormatCatalog(fileFormatCatalog());
    QFile csv(file(QStringLiteral("in.csv")));
    QVERIFY(csv.open(QIODevice::WriteOnly));
    csv.write("a,b\n1,2\n");
    // Closing flushes the text to disk; the copies made next would otherwise risk being empty.
    csv.close();
    QVERIFY(QFile::copy(file(QStringLiteral("in.csv")), file(QStringLiteral("old.csv"))));
    // Only the extension matters here, not the content. The file has to exist, because typing a
    // blocked input that does not exist yet is accepted, as the nothere.bat row shows.
    QVERIFY(QFile::copy(file(QStringLiteral("in.csv")), file(QStringLiteral("run.exe"))));
    Dataset table;
    table.setColumnCount(1);
    table.setHeader({QStringLiteral("name")});
    table.appendRow({QStringLiteral("Apple")}, true);
    QString error;
    // The sheet name matters: rows that give only book.xlsx expect the widget to add [Sheet1] by
    // itself.
    QVERIFY2(writeExcelSheet(FileFormat::ExcelXlsx, file(QStringLiteral("book.xlsx")), QStringLiteral("Sheet1"), false,
                             false, table, {}, {}, true, &error),
             qPrintable(error));
}

// Runs before each data row, so messages and answers of one row cannot leak into the next.
void TestBrowseFileWidget::init()
{
    m_application.messages.clear();
    m_answer = QMessageBox::Ok;
    // Message boxes are recorded and answered at once instead of being shown. The handler reads
    // m_answer when it is called, so a test may still change the answer after init().
    setMessageBoxHandler([this](QMessageBox::Icon icon, QWidget *, const QString &title, const QString &text,
                                QMessageBox::StandardButtons, QMessageBox::StandardButton) {
        m_application.messages.append({icon, title, text});
        return m_answer;
    });
}

// The old text is selected first, so that the keys replace it rather than add to it.
void TestBrowseFileWidget::type(BrowseFileWidget &widget, const QString &text)
{
    QLineEdit *edit = widget.lineEdit();
    edit->selectAll();
    // Empty text gives keyClicks() no key to send and would leave the old location in place, so
    // Delete removes the selection.
    if (text.isEmpty())
        QTest::keyClick(edit, Qt::Key_Delete);
    else
        QTest::keyClicks(edit, text);
    // Return ends the edit; until then the widget reports nothing, as keystrokesReportNothing()
    // checks.
    QTest::keyClick(edit, Qt::Key_Return);
}

void TestBrowseFileWidget::textParts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<QStringList>("sheets");
    QTest::newRow("plain") << "/d/in.csv" << "/d/in.csv" << "" << QStringList();
    QTest::newRow("one sheet") << "/d/b.xlsx[ Sales ]" << "/d/b.xlsx" << "Sales" << QStringList{"Sales"};
    QTest::newRow("two sheets") << "/d/b.xlsx[Sheet1, Sheet2]" << "/d/b.xlsx" << "Sheet1, Sheet2"
                                << QStringList{"Sheet1", "Sheet2"};
    // sheet() keeps the text between the brackets with its empty parts, while sheets() splits it
    // at the commas and drops them: "a,,b," gives just a and b.
    QTest::newRow("empty parts dropped") << "/d/b.xlsx[a,,b,]" << "/d/b.xlsx" << "a,,b," << QStringList{"a", "b"};
    // A single bracket marks no sheet, so it stays part of the file name.
    QTest::newRow("only opening") << "/d/b[x.csv" << "/d/b[x.csv" << "" << QStringList();
    QTest::newRow("only closing") << "/d/b]x.csv" << "/d/b]x.csv" << "" << QStringList();
}

// The text is given to the constructor, with no typing. path(true) returns it whole, even with the
// spaces in "[ Sales ]", path(false) cuts the brackets off, and sheet() trims to "Sales".
void TestBrowseFileWidget::textParts()
{
    QFETCH(QString, text);
    QFETCH(QString, path);
    QFETCH(QString, sheet);
    QFETCH(QStringList, sheets);
    BrowseFileWidget widget(nullptr, text, BrowseFileWidget::Read, true);
    QCOMPARE(widget.path(true), text);
    QCOMPARE(widget.path(false), path);
    QCOMPARE(widget.sheet(), sheet);
    QCOMPARE(widget.sheets(), sheets);
}

// Each row starts from old.csv in the test's folder. A row that shows old.csv afterwards with 0
// reports was refused, cancelled or brought no change.
void TestBrowseFileWidget::typing_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("multipleSheets");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("reports");
    QTest::addColumn<QString>("message");
    const int read = BrowseFileWidget::Read;
    const int write = BrowseFileWidget::Write;
    const int ok = QMessageBox::Ok;
    const int cancel = QMessageBox::Cancel;
    // The question names the file without its folder, so this text has no %1 to fill in.
    const QString exists = QStringLiteral("in.csv already exists.\nDo you want to replace it?");
    // %1 stands for the test's folder.
    QTest::newRow("new file") << read << false << "%1/in.csv" << ok << "%1/in.csv" << 1 << "";
    QTest::newRow("file that does not exist") << read << false << "%1/none.csv" << ok << "%1/none.csv" << 1 << "";
    QTest::newRow("same text") << read << false << "%1/old.csv" << ok << "%1/old.csv" << 0 << "";
    // An emptied field goes back to the previous location without a message.
    QTest::newRow("emptied") << read << false << "" << ok << "%1/old.csv" << 0 << "";
    QTest::newRow("blocked input") << read << false << "%1/run.exe" << ok << "%1/old.csv" << 0
                                   << "The extension for this file is blocked in 'Preferences>Input Extensions':\n"
                                      "%1/run.exe";
    // Unlike run.exe above, this file does not exist, so the location is accepted and reported
    // with no message. For output the extension alone is enough: out.bat is refused although it
    // does not exist.
    QTest::newRow("blocked input not there yet") << read << false << "%1/nothere.bat" << ok << "%1/nothere.bat" << 1
                                                 << "";
    QTest::newRow("workbook gets its sheet") << read << false << "%1/book.xlsx" << ok << "%1/book.xlsx[Sheet1]" << 1
                                             << "";
    QTest::newRow("empty brackets") << read << false << "%1/book.xlsx[]" << ok << "%1/book.xlsx[Sheet1]" << 1 << "";
    QTest::newRow("several sheets named") << read << true << "%1/book.xlsx[Sheet1, Sheet2]" << ok
                                          << "%1/book.xlsx[Sheet1, Sheet2]" << 1 << "";
    QTest::newRow("replace, OK") << write << false << "%1/in.csv" << ok << "%1/in.csv" << 1 << exists;
    QTest::newRow("replace, cancelled") << write << false << "%1/in.csv" << cancel << "%1/old.csv" << 0 << exists;
    // The prepared answer is Cancel, so a question asked by mistake would bring old.csv back and
    // fail the row as well as record a message. The macro row below works the same way.
    QTest::newRow("new output") << write << false << "%1/new.csv" << cancel << "%1/new.csv" << 1 << "";
    QTest::newRow("macro never asks") << write << false << "%1/in{datetime}.csv" << cancel << "%1/in{datetime}.csv"
                                      << 1 << "";
    QTest::newRow("blocked output") << write << false << "%1/out.bat" << ok << "%1/old.csv" << 0
                                    << "The extension for this file is blocked in 'Preferences>Output Extensions':\n"
                                       "%1/out.bat";
}

void TestBrowseFileWidget::typing()
{
    QFETCH(int, mode);
    QFETCH(bool, multipleSheets);
    QFETCH(QString, typed);
    QFETCH(int, answer);
    QFETCH(QString, shown);
    QFETCH(int, reports);
    QFETCH(QString, message);
    const QString folder = m_dir.path();
    m_answer = QMessageBox::StandardButton(answer);
    BrowseFileWidget widget(nullptr, file(QStringLiteral("old.csv")), mode, multipleSheets);
    QSignalSpy changed(&widget, &BrowseFileWidget::pathChanged);
    type(widget, typed.arg(folder));
    // The text is compared before the count, so that an unexpected message shows its wording in
    // the failure. value(0) gives an empty record when nothing was recorded, where at(0) would
    // stop the test.
    if (!message.isEmpty() || !m_application.messages.isEmpty())
        QCOMPARE(m_application.messages.value(0).text, message.arg(folder));
    QCOMPARE(m_application.messages.size(), message.isEmpty() ? 0 : 1);
    QCOMPARE(changed.count(), reports);
    QCOMPARE(widget.path(true), shown.arg(folder));
    // Finishing again without a change reports nothing more.
    QTest::keyClick(widget.lineEdit(), Qt::Key_Return);
    // The widget must remember the location it last reported or restored; otherwise the second
    // Return would count as another change.
    QCOMPARE(changed.count(), reports);
}

// Keys alone must not report, or each half-typed path would count as a new location. Key_Enter,
// the keypad's key, ends the edit here, while type() uses Key_Return.
void TestBrowseFileWidget::keystrokesReportNothing()
{
    BrowseFileWidget widget(nullptr, file(QStringLiteral("old.csv")), BrowseFileWidget::Read, false);
    QSignalSpy changed(&widget, &BrowseFileWidget::pathChanged);
    widget.lineEdit()->selectAll();
    QTest::keyClicks(widget.lineEdit(), file(QStringLiteral("in.csv")));
    QCOMPARE(changed.count(), 0);
    QTest::keyClick(widget.lineEdit(), Qt::Key_Enter);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(widget.path(false), file(QStringLiteral("in.csv")));
}

// "messages" counts the recorded boxes. The output row that chooses the existing in.csv expects 0,
// so browsing asks no question about replacing, unlike typing.
void TestBrowseFileWidget::browsing_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("previous");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("messages");
    QTest::addColumn<int>("reports");
    const int read = BrowseFileWidget::Read;
    const int write = BrowseFileWidget::Write;
    QTest::newRow("cancelled") << read << "%1/old.csv" << "" << "%1/old.csv" << 0 << 0;
    // The sheet belongs to the old workbook, so the new location must not keep its brackets.
    QTest::newRow("new file drops the old sheet") << read << "%1/book.xlsx[Sheet1]" << "%1/in.csv" << "%1/in.csv" << 0
                                                  << 1;
    QTest::newRow("workbook with its sheet") << read << "%1/old.csv" << "%1/book.xlsx" << "%1/book.xlsx[Sheet1]" << 0
                                             << 1;
    // Choosing the file already shown is no change and gives no report.
    QTest::newRow("same file") << read << "%1/in.csv" << "%1/in.csv" << "%1/in.csv" << 0 << 0;
    QTest::newRow("blocked input") << read << "%1/old.csv" << "%1/run.exe" << "%1/old.csv" << 1 << 0;
    QTest::newRow("output drops the old sheet") << write << "%1/out.xlsx[Data]" << "%1/in.csv" << "%1/in.csv" << 0
                                                << 1;
    QTest::newRow("blocked output") << write << "%1/old.csv" << "%1/x.com" << "%1/old.csv" << 1 << 0;
}

void TestBrowseFileWidget::browsing()
{
    QFETCH(int, mode);
    QFETCH(QString, previous);
    QFETCH(QString, chosen);
    QFETCH(QString, shown);
    QFETCH(int, messages);
    QFETCH(int, reports);
    const QString folder = m_dir.path();
    AnsweredBrowseFileWidget widget(nullptr, previous.arg(folder), mode, false);
    // The cancelled row has empty text without %1, for which arg() would print a warning, so it is
    // passed on as it is.
    widget.answer = chosen.contains(QLatin1String("%1")) ? chosen.arg(folder) : chosen;
    QSignalSpy changed(&widget, &BrowseFileWidget::pathChanged);
    // The slot is called directly, so the test does not depend on finding the browse button.
    widget.onBrowseClicked();
    QCOMPARE(changed.count(), reports);
    QCOMPARE(widget.path(true), shown.arg(folder));
    QCOMPARE(m_application.messages.size(), messages);
}

DARTFOLD_TEST_APPLESS_MAIN(TestBrowseFileWidget)
#include "tst_browsefilewidget.moc"
