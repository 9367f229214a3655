// Choosing sheets of a workbook: the listed sheets and their labels, the
// messages for files that give none, and the two dialogs.
#include "../core/testapplication.h"
#include "io/excelsheetlist.h"
#include "io/excelworksheetdialog.h"
#include "io/excelworksheetsdialog.h"
#include "io/spreadsheet/spreadsheetbook.h"
#include "io/spreadsheet/spreadsheetsheet.h"
#include "pythonscripts.h"

#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtTest/QtTest>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>

// Checks how the sheets of a workbook are offered for choosing: which are listed and with what
// label, which one is preselected, what the two dialogs give back, and what is shown when there is
// nothing to choose. listExcelSheets does not return while its dialog is open, so a test that
// expects a dialog first queues a zero timer, which finds the dialog, looks at it and closes it.
// The test application lives from initTestCase to cleanupTestCase and collects the messages, and
// its list is emptied before each test.
class TestExcelSheetDialogs : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void listsWorksheetsWithCells();
    void chartSheetsAreNotListed();
    void preselection_data();
    void preselection();
    void oneSheetNeedsNoDialog_data();
    void oneSheetNeedsNoDialog();
    void problemsAreShown_data();
    void problemsAreShown();
    void severalSheetsAreChosenInTheDialog();
    void oneSheetDialogShowsTheCurrentSheet_data();
    void oneSheetDialogShowsTheCurrentSheet();
    void cancellingChoosesNothing();
    void sheetsDialog();
    void sheetDialog();

private:
    QString writeBook(const QString &name, const QStringList &sheets);

    std::unique_ptr<TestApplication> m_application;
    QTemporaryDir m_dir;
};

// The application object has to exist before any dialog is built, as Qt widgets cannot be created
// without one.
void TestExcelSheetDialogs::initTestCase()
{
    m_application = std::make_unique<TestApplication>();
    QVERIFY(m_dir.isValid());
}

// Ends the application as soon as the last test is done, without waiting for the test object to be
// destroyed.
void TestExcelSheetDialogs::cleanupTestCase()
{
    m_application.reset();
}

// Runs before every test and every data row, so a check for one message or for none counts only
// what the current test caused.
void TestExcelSheetDialogs::init()
{
    m_application->messages.clear();
}

// Sheets named as listed; a name ending in "!" stays empty, the others hold B2:D11.
QString TestExcelSheetDialogs::writeBook(const QString &name, const QStringList &sheets)
{
    const QString path = m_dir.filePath(name);
    SpreadsheetBook book(SpreadsheetBook::Kind::Xml);
    for (const QString &sheetName : sheets) {
        // The name is copied because remove() changes the text in place and the list is constant.
        // "Empty!" becomes the sheet "Empty".
        SpreadsheetSheet *sheet = book.addSheet(QString(sheetName).remove(QLatin1Char('!')));
        if (!sheetName.endsWith(QLatin1Char('!'))) {
            // Rows and columns count from 0, so (1, 1) is B2 and (10, 3) is D11. These two corners
            // are enough to make the used range 3 columns by 10 rows.
            sheet->writeText(1, 1, QStringLiteral("top left"));
            sheet->writeNumber(10, 3, 1.0);
        }
    }
    // A failed save is only logged and the path is still returned; the calling test then fails
    // when it uses the file.
    if (!book.save(path))
        qWarning() << book.errorMessage();
    return path;
}

void TestExcelSheetDialogs::listsWorksheetsWithCells()
{
    const QString path = writeBook(QStringLiteral("list.xlsx"), {"Data", "Empty!", "More"});
    SpreadsheetBook book(SpreadsheetBook::Kind::Xml);
    QVERIFY(book.load(path));
    const QList<ExcelSheetEntry> entries = excelSheetEntries(book);
    QCOMPARE(entries.size(), 2);
    QCOMPARE(entries.at(0).name, QStringLiteral("Data"));
    // The label gives the size of the used range itself. For B2:D11 that is 3 by 10, while
    // counting from A1 would give 4 by 11.
    QCOMPARE(entries.at(0).label, QStringLiteral("Data (3 cols x 10 rows)"));
    QCOMPARE(entries.at(0).index, 0);
    QCOMPARE(entries.at(1).label, QStringLiteral("More (3 cols x 10 rows)"));
    // The index is the sheet's place in the workbook, not in the list: the empty sheet holds place
    // 1, so "More" has index 2 although it is the second entry.
    QCOMPARE(entries.at(1).index, 2);
}

void TestExcelSheetDialogs::chartSheetsAreNotListed()
{
    REQUIRE_PYTHON_MODULE("openpyxl");
    const QString path = m_dir.filePath(QStringLiteral("chart.xlsx"));
    const QString code = QStringLiteral(
        "import sys, openpyxl\n"
        "from openpyxl.chart import BarChart, Reference\n"
        "book = openpyxl.Workbook()\n"
        "data = book.active\n"
        "data.title = 'Data'\n"
        "data.append([1, 2])\n"
        "chart = BarChart()\n"
        "chart.add_data(Reference(data, min_col=1, min_row=1, max_row=1))\n"
        "book.create_chartsheet('Chart').add_chart(chart)\n"
        "book.save(sys.argv[1])\n");
    QByteArray output;
    QVERIFY2(PythonScripts::runCode(code, {path}, &output), output.constData());
    SpreadsheetBook book(SpreadsheetBook::Kind::Xml);
    QVERIFY(book.load(path));
    // The workbook does load both sheets, so the single entry below comes from leaving out the
    // chart sheet and not from failing to see it.
    QCOMPARE(book.sheetCount(), 2);
    QCOMPARE(book.sheetKind(1), SpreadsheetBook::SheetKind::Chart);
    const QList<ExcelSheetEntry> entries = excelSheetEntries(book);
    QCOMPARE(entries.size(), 1);
    QCOMPARE(entries.at(0).label, QStringLiteral("Data (2 cols x 1 rows)"));
    // With the chart sheet left out only one choice remains, and it is returned without a dialog.
    QCOMPARE(listExcelSheets(nullptr, FileFormat::ExcelXlsx, path, false, QString(), QString()), QStringList{"Data"});
}

void TestExcelSheetDialogs::preselection_data()
{
    QTest::addColumn<QString>("current");
    QTest::addColumn<int>("index");
    QTest::newRow("same name") << "More" << 1;
    QTest::newRow("another letter case") << "more" << -1;
    QTest::newRow("no current sheet") << "" << -1;
    QTest::newRow("unknown") << "Other" << -1;
}

void TestExcelSheetDialogs::preselection()
{
    QFETCH(QString, current);
    QFETCH(int, index);
    // The result is a position in this list and not the entry's own index, which is why "More"
    // gives 1 although its index is 2. Names must match in letter case too, and -1 stands for no
    // match.
    const QList<ExcelSheetEntry> entries = {{"Data", "Data (1 cols x 1 rows)", 0}, {"More", "More (1 cols x 1 rows)", 2}};
    QCOMPARE(excelSheetPreselection(entries, current), index);
}

void TestExcelSheetDialogs::oneSheetNeedsNoDialog_data()
{
    QTest::addColumn<bool>("oneSheetOnly");
    QTest::newRow("one sheet only") << true;
    QTest::newRow("several sheets allowed") << false;
}

void TestExcelSheetDialogs::oneSheetNeedsNoDialog()
{
    QFETCH(bool, oneSheetOnly);
    // The empty sheet is not a choice, so one remains and no dialog may open, whichever way
    // oneSheetOnly is set. No timer is queued here, so a dialog would stay open and hold up the
    // test.
    const QString path = writeBook(QStringLiteral("one.xlsx"), {"Empty!", "Only"});
    QCOMPARE(listExcelSheets(nullptr, FileFormat::ExcelXlsx, path, oneSheetOnly, QString(), QString()),
             QStringList{"Only"});
    QVERIFY(m_application->messages.isEmpty());
}

void TestExcelSheetDialogs::problemsAreShown_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("message"); // <path> stands for the file

    // The content picks the case: a null QByteArray creates no file, an empty one that is not null
    // creates a file of size 0, and "book" asks for a workbook whose sheets are all empty.
    QTest::newRow("missing") << "missing.xlsx" << QByteArray() << "File '<path>' not found.";
    QTest::newRow("empty file") << "zero.xlsx" << QByteArray("") << "Unable to open Excel document '<path>' as size is 0.";
    QTest::newRow("no workbook") << "text.xlsx" << QByteArray("a,b\n")
                                 << "Unable to get sheets from '<path>'.\nError: not a zip container";
    QTest::newRow("only empty sheets") << "empty.xlsx" << QByteArray("book")
                                       << "Can't import any sheets. The spreadsheet may be empty or the sheets might be "
                                          "too large to import - check you don't have thousands of empty rows or "
                                          "columns.";
}

void TestExcelSheetDialogs::problemsAreShown()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, content);
    QFETCH(QString, message);

    QString path = m_dir.filePath(file);
    if (content == "book") {
        path = writeBook(file, {"A!", "B!"});
    } else if (!content.isNull()) {
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(content);
    }
    // Each problem gives an empty list and exactly one warning, so the caller needs no message of
    // its own.
    QVERIFY(listExcelSheets(nullptr, FileFormat::ExcelXlsx, path, false, QString(), QString()).isEmpty());
    QCOMPARE(m_application->messages.size(), 1);
    QCOMPARE(m_application->messages.at(0).icon, QMessageBox::Warning);
    // The real path is known only at run time, so it replaces the <path> mark here.
    QCOMPARE(m_application->messages.at(0).text, QString(message).replace(QLatin1String("<path>"), path));
}

void TestExcelSheetDialogs::severalSheetsAreChosenInTheDialog()
{
    const QString path = writeBook(QStringLiteral("several.xlsx"), {"First", "Empty!", "Third"});
    QString label;
    // The timer fires once the dialog's own event loop runs. Capturing the label by reference is
    // sound because listExcelSheets returns only after the dialog has closed.
    QTimer::singleShot(0, [&label] {
        auto *dialog = qobject_cast<ExcelWorksheetsDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        label = dialog->findChild<QLabel *>(QStringLiteral("m_label"))->text();
        dialog->accept();
    });
    // Accepting the untouched dialog gives both sheets, since all of them start checked. The
    // result holds plain sheet names, not the labels with sizes that the dialog lists.
    QCOMPARE(listExcelSheets(nullptr, FileFormat::ExcelXlsx, path, false, QStringLiteral(" from several.xlsx"), QString()),
             (QStringList{"First", "Third"}));
    QCOMPARE(label, QStringLiteral("Check Excel sheets to input from several.xlsx"));
}

void TestExcelSheetDialogs::oneSheetDialogShowsTheCurrentSheet_data()
{
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("shown");
    QTest::newRow("the same name") << "Third" << "Third";
    // A sheet name is told apart by its letter case too.
    QTest::newRow("another letter case") << "third" << "First";
    QTest::newRow("none") << "" << "First";
}

void TestExcelSheetDialogs::oneSheetDialogShowsTheCurrentSheet()
{
    QFETCH(QString, current);
    QFETCH(QString, shown);
    const QString path = writeBook(QStringLiteral("current.xlsx"), {"First", "Empty!", "Third"});
    QString text;
    QTimer::singleShot(0, [&text] {
        if (auto *dialog = qobject_cast<ExcelWorksheetDialog *>(QApplication::activeModalWidget())) {
            // The text is read before accept(), while the dialog is still open.
            text = dialog->findChild<QComboBox *>(QStringLiteral("m_comboBox"))->currentText();
            dialog->accept();
        }
    });
    QCOMPARE(listExcelSheets(nullptr, FileFormat::ExcelXlsx, path, true, QString(), current), QStringList{shown});
    // The box shows the label, such as "Third (3 cols x 10 rows)", while the returned value is the
    // name alone. Comparing up to " (" shows that both mean the same sheet.
    QVERIFY2(text.startsWith(shown + QStringLiteral(" (")), qPrintable(text));
}

void TestExcelSheetDialogs::cancellingChoosesNothing()
{
    const QString path = writeBook(QStringLiteral("cancel.xlsx"), {"First", "Second"});
    for (const bool oneSheetOnly : {false, true}) {
        QTimer::singleShot(0, [] {
            // The cast to QDialog fits both dialog classes, so one handler serves both rounds of
            // the loop.
            if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
                dialog->reject();
        });
        QVERIFY(listExcelSheets(nullptr, FileFormat::ExcelXlsx, path, oneSheetOnly, QString(), QString()).isEmpty());
    }
    // An empty list alone could also mean a problem with the file; cancelling differs from that by
    // showing no message.
    QVERIFY(m_application->messages.isEmpty());
}

void TestExcelSheetDialogs::sheetsDialog()
{
    ExcelWorksheetsDialog dialog(nullptr, {"A (1 cols x 1 rows)", "B (2 cols x 2 rows)"}, QString());
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Choose Excel sheets"));
    QCOMPARE(dialog.minimumSize(), QSize(400, 400));
    QVERIFY(!(dialog.windowFlags() & Qt::WindowContextHelpButtonHint));
    // The widgets are found by object name. Renaming one in the dialog makes findChild return
    // null, and the lines below would then crash.
    auto *list = dialog.findChild<QListWidget *>(QStringLiteral("m_listWidget"));
    auto *selectAll = dialog.findChild<QToolButton *>(QStringLiteral("m_selectAllButton"));
    auto *unselectAll = dialog.findChild<QToolButton *>(QStringLiteral("m_unselectAllButton"));
    QPushButton *ok = dialog.findChild<QDialogButtonBox *>(QStringLiteral("m_buttonBox"))->button(QDialogButtonBox::Ok);
    QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("m_label"))->text(), QStringLiteral("Check Excel sheets to input"));
    QCOMPARE(list->count(), 2);
    QCOMPARE(list->item(1)->data(Qt::UserRole).toString(), QStringLiteral("B (2 cols x 2 rows)"));
    // All sheets start checked, so there is nothing left to select and only the unselect button is
    // enabled.
    QCOMPARE(dialog.checkedSheets(), (QStringList{"A (1 cols x 1 rows)", "B (2 cols x 2 rows)"}));
    QVERIFY(!selectAll->isEnabled());
    QVERIFY(unselectAll->isEnabled());

    list->item(0)->setCheckState(Qt::Unchecked);
    list->item(1)->setCheckState(Qt::Unchecked);
    // With nothing checked the dialog cannot be accepted, and the two buttons swap their states.
    // This has to follow each change of a check mark, not only clicks on the buttons.
    QVERIFY(!ok->isEnabled());
    QVERIFY(!unselectAll->isEnabled());
    QVERIFY(selectAll->isEnabled());
    QVERIFY(dialog.checkedSheets().isEmpty());

    list->item(1)->setCheckState(Qt::Checked);
    QVERIFY(ok->isEnabled());
    QVERIFY(unselectAll->isEnabled());
    QCOMPARE(dialog.checkedSheets(), QStringList{"B (2 cols x 2 rows)"});

    // click() does nothing on a disabled button, so this also shows that selecting all is possible
    // while just one of the two sheets is checked.
    selectAll->click();
    QCOMPARE(dialog.checkedSheets().size(), 2);
    QVERIFY(!selectAll->isEnabled());
    unselectAll->click();
    QVERIFY(dialog.checkedSheets().isEmpty());
    QVERIFY(!ok->isEnabled());
}

void TestExcelSheetDialogs::sheetDialog()
{
    // The index -1, which excelSheetPreselection gives for no match, leaves the first sheet
    // selected.
    ExcelWorksheetDialog first(nullptr, {"A", "B", "C"}, QStringLiteral(" for the input"), -1);
    QCOMPARE(first.windowTitle(), QStringLiteral("Choose Excel sheets"));
    QCOMPARE(first.findChild<QLabel *>(QStringLiteral("m_label"))->text(),
             QStringLiteral("Select Excel sheet to input for the input"));
    QCOMPARE(first.sheet(), QStringLiteral("A"));
    auto *combo = first.findChild<QComboBox *>(QStringLiteral("m_comboBox"));
    QCOMPARE(combo->toolTip(), QStringLiteral("Select an Excel sheet."));
    QCOMPARE(combo->focusPolicy(), Qt::StrongFocus);

    ExcelWorksheetDialog preselected(nullptr, {"A", "B", "C"}, QString(), 2);
    QCOMPARE(preselected.sheet(), QStringLiteral("C"));
    // An index past the end, here 5 with two sheets, falls back to the first sheet just as -1
    // does.
    ExcelWorksheetDialog outOfRange(nullptr, {"A", "B"}, QString(), 5);
    QCOMPARE(outOfRange.sheet(), QStringLiteral("A"));
}

DARTFOLD_TEST_APPLESS_MAIN(TestExcelSheetDialogs)
#include "tst_excelsheetdialogs.moc"
