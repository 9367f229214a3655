// The Excel route of an output item: write modes, size limits, the default
// sheet, the note on Automatic formats and style templates.
#include "../core/testapplication.h"
#include "core/dataset.h"
#include "core/settings.h"
#include "core/textutilities.h"
#include "io/exceloutput.h"
#include "io/fileformat.h"
#include "io/excelsheetreader.h"
#include "io/excelsheetwriter.h"
#include "io/excelstyletemplate.h"
#include "io/spreadsheetoutput.h"
#include "io/spreadsheet/spreadsheetbook.h"
#include "io/spreadsheet/spreadsheetfont.h"
#include "io/spreadsheet/spreadsheetformat.h"
#include "io/spreadsheet/spreadsheetsheet.h"
#include "pythonscripts.h"

#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>

// Lets a FileFormat travel through QVariant, which the test table's typed columns and QFETCH rely
// on.
Q_DECLARE_METATYPE(FileFormat)

class TestExcelOutput : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void sizeWarnings_data();
    void sizeWarnings();
    void emptySheetNameWritesDartfold();
    void writeModes_data();
    void writeModes();
    void automaticFormatsAreReported();
    void headerOnFirstAppend();
    void styleTemplate_data();
    void styleTemplate();
    void styleTemplateCoversBothRanges();
    void styleTemplateOfTheSameWorkbook();

private:
    static Dataset dataset(const QStringList &header, const QList<QStringList> &rows);
    QString makeTemplate(const QString &name, SpreadsheetBook::Kind kind);
    QStringList sheetNames(const QString &path);

    // Made in initTestCase and destroyed in cleanupTestCase, so it outlives every test but is gone
    // before the test object itself is destroyed.
    std::unique_ptr<TestApplication> m_application;
    // One folder shared by all tests. Files stay in it from test to test, so tests use file names
    // of their own, and the table-driven ones that reuse a name remove the old output first.
    QTemporaryDir m_dir;
};

void TestExcelOutput::initTestCase()
{
    m_application = std::make_unique<TestApplication>();
    // The application layer hands the settings the file formats; here the test does.
    Settings::setFileFormatCatalog(fileFormatCatalog());
    QVERIFY(m_dir.isValid());
    // Pins the default locale, so that text and formats depending on it come out the same on every
    // machine.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void TestExcelOutput::cleanupTestCase()
{
    m_application.reset();
}

// Builds a small dataset for the writers. The width is taken from the header and set before the
// rows go in, so a row should have as many values as the header has names.
Dataset TestExcelOutput::dataset(const QStringList &header, const QList<QStringList> &rows)
{
    Dataset result;
    result.setColumnCount(header.size());
    for (const QStringList &row : rows)
        result.appendRow(row, true);
    result.setHeader(header);
    return result;
}

// Reads the names in sheet order. The suffix, compared with its letter case, picks the format. A
// workbook that cannot be loaded gives an empty list, which then fails the comparison with the
// names expected.
QStringList TestExcelOutput::sheetNames(const QString &path)
{
    SpreadsheetBook book(path.endsWith(QLatin1String(".xls")) ? SpreadsheetBook::Kind::Binary : SpreadsheetBook::Kind::Xml);
    QStringList names;
    if (book.load(path)) {
        for (int i = 0; i < book.sheetCount(); ++i)
            names.append(book.sheetName(i));
    }
    return names;
}

// Each format is tried exactly at its limit and one past it. An empty warning means the data must
// fit without a word.
void TestExcelOutput::sizeWarnings_data()
{
    QTest::addColumn<FileFormat>("type");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("columns");
    QTest::addColumn<bool>("header");
    QTest::addColumn<QString>("warning");

    const QString xlsx = "The output dataset exceeds the maximum size for an Excel .xlsx file of 1048576 rows x 16384 "
                         "columns. It may be truncated by Excel.";
    const QString xls = "The output dataset exceeds the maximum size for an Excel .xls file of 65536 rows x 256 "
                        "columns. It may be truncated by Excel. The Excel .xlsx format supports larger files.";
    // %1 is the first data row left out, counted from 1. With a header on .xlsx, data row 1048576
    // would land on sheet row 1048577, so that one row is dropped and named.
    const QString oneRow = " 1 row(s) were left out, from row %1 of the data on.";
    // %1 is filled in here, but %name only in the test, since the name of an unnamed column comes
    // from the dataset.
    const QString oneColumn = " 1 column(s) were left out, from column %1 ('%name') on.";
    QTest::newRow(".xlsx at the row limit") << FileFormat::ExcelXlsx << 1048576 << 1 << false << "";
    // The header takes a sheet row: the last data row is left out, and told.
    QTest::newRow(".xlsx at the row limit, with a header")
        << FileFormat::ExcelXlsx << 1048576 << 1 << true << xlsx + QString(oneRow).arg(1048576);
    QTest::newRow(".xlsx one row more") << FileFormat::ExcelXlsx << 1048577 << 1 << false
                                        << xlsx + QString(oneRow).arg(1048577);
    QTest::newRow(".xlsx one column more") << FileFormat::ExcelXlsx << 1 << 16385 << false
                                           << xlsx + QString(oneColumn).arg(16385);
    QTest::newRow(".xls at the limits") << FileFormat::ExcelXls << 65536 << 256 << false << "";
    // The header pushes 65536 data rows to 65537 sheet rows, one more than .xls holds, so the last
    // data row is the one reported.
    QTest::newRow(".xls at the row limit, with a header")
        << FileFormat::ExcelXls << 65536 << 1 << true << xls + QString(oneRow).arg(65536);
    QTest::newRow(".xls one row more") << FileFormat::ExcelXls << 65537 << 1 << false << xls + QString(oneRow).arg(65537);
    QTest::newRow(".xls one column more") << FileFormat::ExcelXls << 1 << 257 << false << xls + QString(oneColumn).arg(257);
}

void TestExcelOutput::sizeWarnings()
{
    QFETCH(FileFormat, type);
    QFETCH(int, rows);
    QFETCH(int, columns);
    QFETCH(bool, header);
    QFETCH(QString, warning);

    Dataset data;
    data.setColumnCount(columns);
    data.setRowCount(rows);
    // Only the first and the last row get a value; the rows between stay empty. The value in the
    // last row marks the end of the data, which is the row at or past the limit.
    data.setValue(0, 0, QStringLiteral("first"));
    data.setValue(rows - 1, 0, QStringLiteral("last"));
    warning.replace(QStringLiteral("%name"), data.columnName(columns - 1));
    const QString path = m_dir.filePath(QStringLiteral("size.") + (type == FileFormat::ExcelXls ? "xls" : "xlsx"));
    // The rows of the table share one path per format, so the workbook of the row before must not
    // be there when the write mode is applied.
    QFile::remove(path);
    ExcelOutputOptions options;
    options.fileType = type;
    // Manual formats keep the note on automatic formats out of the result, so the information can
    // be required to be empty.
    options.formatsMode = ExcelFormatsMode::Manual;
    options.writesHeader = [header](const QString &, const QString &) { return header; };
    const ExcelOutputResult result = writeExcelOutput(path, QStringLiteral("Big"), data, {}, {}, options);
    // Data beyond the limits is cut and reported as a warning; the write itself still counts as a
    // success and leaves a file.
    QVERIFY(result.success);
    QCOMPARE(result.warnings, warning.isEmpty() ? QStringList() : QStringList{warning});
    QVERIFY(result.information.isEmpty());
    QVERIFY(QFileInfo(path).size() > 0);
}

void TestExcelOutput::emptySheetNameWritesDartfold()
{
    const QString path = m_dir.filePath(QStringLiteral("default.xlsx"));
    QString headerSheet;
    ExcelOutputOptions options;
    // Keeps the sheet name the writer asks about. It must already be the default name, not the
    // empty one passed in, so the default has to be settled before the header is decided.
    options.writesHeader = [&](const QString &, const QString &sheet) {
        headerSheet = sheet;
        return true;
    };
    const ExcelOutputResult result = writeExcelOutput(path, QString(), dataset({"A"}, {{"1"}}), {}, {}, options);
    QVERIFY(result.success);
    QCOMPARE(defaultExcelSheetName(), QStringLiteral("Dartfold"));
    QCOMPARE(headerSheet, QStringLiteral("Dartfold"));
    QCOMPARE(sheetNames(path), QStringList{"Dartfold"});
}

void TestExcelOutput::writeModes_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("overwriteSheet");
    QTest::addColumn<bool>("success");
    QTest::addColumn<QStringList>("sheets");
    // Rows found in Out afterwards, a header row counted too. Out starts with 2 (O, old) and the
    // write brings 2 without a header (new, rows), so appending gives 4. Both an untouched and a
    // replaced sheet give 2; the success column tells which of them is meant.
    QTest::addColumn<int>("rowsOfOut");
    QTest::addColumn<bool>("warnsExisting");
    QTest::addColumn<bool>("writtenEarlier");

    QTest::newRow("disabled") << int(WriteMode::Disabled) << false << false << QStringList{"Keep", "Out"} << 2 << false
                              << false;
    QTest::newRow("overwrite the file") << int(WriteMode::Overwrite) << false << true << QStringList{"Out"} << 2 << false
                                        << false;
    QTest::newRow("overwrite the sheet") << int(WriteMode::Overwrite) << true << true << QStringList{"Keep", "Out"} << 2
                                         << false << false;
    QTest::newRow("append") << int(WriteMode::Append) << false << true << QStringList{"Keep", "Out"} << 4 << false
                            << false;
    // An existing file makes New fail with a warning, and both sheets must remain as they were.
    QTest::newRow("new") << int(WriteMode::New) << false << false << QStringList{"Keep", "Out"} << 2 << true << false;
    // One file per value: a workbook written by an earlier group keeps that group's sheet.
    QTest::newRow("overwrite the file written this run") << int(WriteMode::Overwrite) << false << true
                                                         << QStringList{"Keep", "Out"} << 2 << false << true;
    // The same mode and the same existing file as the row named "new", but the file counts as this
    // run's own, so the write succeeds, keeps the other sheet and gives no warning.
    QTest::newRow("new file written this run") << int(WriteMode::New) << false << true << QStringList{"Keep", "Out"}
                                               << 2 << false << true;
}

void TestExcelOutput::writeModes()
{
    QFETCH(int, mode);
    QFETCH(bool, overwriteSheet);
    QFETCH(bool, success);
    QFETCH(QStringList, sheets);
    QFETCH(int, rowsOfOut);
    QFETCH(bool, warnsExisting);
    QFETCH(bool, writtenEarlier);

    const QString path = m_dir.filePath(QStringLiteral("modes.xlsx"));
    QFile::remove(path);
    QString error;
    // Sets up the starting workbook again for each row. The first call makes the file with Keep;
    // the second passes true after the sheet name, which adds Out to the file instead of replacing
    // it.
    QVERIFY(writeExcelSheet(FileFormat::ExcelXlsx, path, QStringLiteral("Keep"), false, false,
                            dataset({"K"}, {{"kept"}}), {}, {}, true, &error));
    QVERIFY(writeExcelSheet(FileFormat::ExcelXlsx, path, QStringLiteral("Out"), true, false,
                            dataset({"O"}, {{"old"}}), {}, {}, true, &error));

    ExcelOutputOptions options;
    // The table carries the mode as an int, so only FileFormat needs declaring as a metatype; it
    // is turned back into the enum here.
    options.writeMode = WriteMode(mode);
    options.overwriteSheet = overwriteSheet;
    options.writtenEarlierThisRun = writtenEarlier;
    options.formatsMode = ExcelFormatsMode::General;
    // No header is written, so the two data rows are all that the write can add to the count.
    options.writesHeader = [](const QString &, const QString &) { return false; };
    const ExcelOutputResult result = writeExcelOutput(path, QStringLiteral("Out"), dataset({"O"}, {{"new"}, {"rows"}}),
                                                      {{0, ExcelCellFormat::General}}, {}, options);
    QCOMPARE(result.success, success);
    QCOMPARE(result.warnings, warnsExisting ? QStringList{QStringLiteral("Write mode='New' and '%1' already exists").arg(path)}
                                            : QStringList());
    QCOMPARE(sheetNames(path), sheets);
    ExcelSheetRead read;
    // Out must be readable in every case, after a refused write as well, since the sheet written
    // at the start is then still there.
    QVERIFY(readExcelSheet(FileFormat::ExcelXlsx, path, QStringLiteral("Out"), ExcelReadOptions(), read));
    QCOMPARE(read.dataset.rowCount(), rowsOfOut);
}

// The options are left at their defaults for the first write, which shows that Automatic is the
// default. The note has a heading, one line per column in column order, with the pattern after a
// date, and a closing hint that ends in a line feed.
void TestExcelOutput::automaticFormatsAreReported()
{
    const QString path = m_dir.filePath(QStringLiteral("automatic.xlsx"));
    const Dataset data = dataset({"Amount", "When", "Note"}, {{"1.5", "2024-03-05", "=1+1"}});
    ExcelOutputOptions options;
    const ExcelOutputResult result = writeExcelOutput(
        path, QStringLiteral("S"), data,
        {{0, ExcelCellFormat::Number}, {1, ExcelCellFormat::Date}, {2, ExcelCellFormat::Text}},
        {{1, QStringLiteral("yyyy-MM-dd")}}, options);
    QVERIFY(result.success);
    QCOMPARE(result.information, (QStringList{"Formatting=Automatic sets Excel column formats as:", "Amount: Number",
                                              "When: Date (yyyy-MM-dd)", "Note: Text",
                                              "Set 'Formatting' option to change.\n"}));

    // The same data once more: with Manual formats nothing was chosen for the user, so there is
    // nothing to report.
    options.formatsMode = ExcelFormatsMode::Manual;
    QVERIFY(writeExcelOutput(path, QStringLiteral("S"), data, {}, {}, options).information.isEmpty());
}

// Covers the question of whether a sheet is still empty, as a first append needs to know. A sheet
// with data is not empty, its name is matched in any letter case, and a sheet that the workbook
// lacks counts as empty.
void TestExcelOutput::headerOnFirstAppend()
{
    const QString path = m_dir.filePath(QStringLiteral("append.xlsx"));
    QString error;
    QVERIFY(writeExcelSheet(FileFormat::ExcelXlsx, path, QStringLiteral("Full"), false, false,
                            dataset({"A"}, {{"1"}}), {}, {}, true, &error));
    QVERIFY(!spreadsheetSheetIsEmpty(path, QStringLiteral("Full")));
    QVERIFY(!spreadsheetSheetIsEmpty(path, QStringLiteral("full")));
    QVERIFY(spreadsheetSheetIsEmpty(path, QStringLiteral("Missing")));
    const QString text = m_dir.filePath(QStringLiteral("append.csv"));
    QFile file(text);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("a,b\n");
    // Closed before the check, so that the text is on disk when the file is opened again.
    file.close();
    // A file that is not a workbook must count as not empty, although it has no sheet of that
    // name.
    QVERIFY(!spreadsheetSheetIsEmpty(text, QStringLiteral("Full")));
}

// Makes the template workbook the style tests copy from, with one sheet, Layout, that holds a
// sample of each thing to be copied: a bold yellow format, widths, a hidden column, a row height
// and a merge.
QString TestExcelOutput::makeTemplate(const QString &name, SpreadsheetBook::Kind kind)
{
    const QString path = m_dir.filePath(name);
    SpreadsheetBook book(kind);
    SpreadsheetSheet *sheet = book.addSheet(QStringLiteral("Layout"));
    SpreadsheetFont *bold = book.addFont();
    bold->setBold(true);
    SpreadsheetFormat *header = book.addFormat();
    header->setFont(bold);
    header->setFillPattern(1);
    header->setPatternForeground(QColor(255, 255, 0));
    sheet->writeText(0, 0, QStringLiteral("template value"), header);
    // A format on a cell without a value; such cells must be copied too. The one at row 5, column
    // 3 below lies outside the two rows and two columns that styleTemplate writes.
    sheet->setCellFormat(0, 1, header);
    sheet->setColumn(0, 0, 30.0, nullptr, false);
    sheet->setColumn(2, 2, 5.0, nullptr, true);
    sheet->setRow(0, 25.0, nullptr, false);
    // The range gives first and last row, then first and last column: row 3, columns 0 and 1.
    sheet->addMerge({3, 3, 0, 1});
    sheet->setCellFormat(5, 3, header);
    // A failed save is only logged and the path is returned all the same, so the failure shows up
    // in the test that uses the template.
    if (!book.save(path))
        qWarning() << book.errorMessage();
    return path;
}

// The folder is known only at run time, so <dir> stands for it in the location, the document path
// and the warning, and the test puts the real path in.
void TestExcelOutput::styleTemplate_data()
{
    QTest::addColumn<QString>("templateFile");  // made as .xlsx unless it ends in xls
    QTest::addColumn<QString>("location");      // the option; <dir> is the template's folder
    QTest::addColumn<QString>("documentPath");
    QTest::addColumn<QString>("warning");
    QTest::addColumn<bool>("styled");

    QTest::newRow("absolute") << "template.xlsx" << "<dir>/template.xlsx[Layout]" << "" << "" << true;
    QTest::newRow("sheet in another letter case") << "template.xlsx" << "<dir>/template.xlsx[LAYOUT]" << "" << "" << true;
    // Only the folder of the document counts here; the test never creates flow.transform.
    QTest::newRow("relative to the document") << "template.xlsx" << "template.xlsx[Layout]"
                                              << "<dir>/flow.transform" << "" << true;
    // Without a document path there is no folder to resolve the template against, so the output is
    // written unstyled with a warning.
    QTest::newRow("relative without a saved document")
        << "template.xlsx" << "template.xlsx[Layout]" << ""
        << "Relative file path for 'template.xlsx[Layout]', but .transform not saved for it to be relative to."
        << false;
    QTest::newRow("suffix in capitals is .xls") << "TEMPLATE.XLS" << "<dir>/TEMPLATE.XLS[Layout]" << "" << "" << true;
    // A missing file and a missing sheet share the first line of the warning; the second line
    // tells which of the two could not be read.
    QTest::newRow("missing template") << "template.xlsx" << "<dir>/missing.xlsx[Layout]" << ""
                                      << "Unable to copy styling from '<dir>/missing.xlsx[Layout].\nUnable to read "
                                         "'<dir>/missing.xlsx'."
                                      << false;
    QTest::newRow("missing sheet") << "template.xlsx" << "<dir>/template.xlsx[Nope]" << ""
                                   << "Unable to copy styling from '<dir>/template.xlsx[Nope].\nUnable to read sheet "
                                      "'Nope' from '<dir>/template.xlsx'."
                                   << false;
}

void TestExcelOutput::styleTemplate()
{
    QFETCH(QString, templateFile);
    QFETCH(QString, location);
    QFETCH(QString, documentPath);
    QFETCH(QString, warning);
    QFETCH(bool, styled);

    // Ignores letter case, so TEMPLATE.XLS is really made as a binary workbook and the test does
    // not rest on the name alone.
    const bool binary = templateFile.endsWith(QLatin1String("xls"), Qt::CaseInsensitive);
    const QString made = makeTemplate(templateFile, binary ? SpreadsheetBook::Kind::Binary : SpreadsheetBook::Kind::Xml);
    // The output is .xlsx for every row, so an .xls template also tests copying formats from one
    // kind of workbook to the other.
    const QString path = m_dir.filePath(QStringLiteral("styled.xlsx"));
    QFile::remove(path);
    ExcelOutputOptions options;
    options.formatsMode = ExcelFormatsMode::Manual;
    options.useStyleTemplate = true;
    // Takes the text by value, because replace() changes the string it is called on.
    const auto inFolder = [&](QString text) { return text.replace(QLatin1String("<dir>"), m_dir.path()); };
    options.styleTemplatePath = inFolder(location);
    options.documentPath = inFolder(documentPath);
    const ExcelOutputResult result = writeExcelOutput(path, QStringLiteral("Report"),
                                                      dataset({"Name", "Value"}, {{"a", "1"}}), {}, {}, options);
    // Holds for the rows with a warning too: a template that cannot be used costs the styling, not
    // the output.
    QVERIFY(result.success);
    QCOMPARE(result.warnings, warning.isEmpty() ? QStringList() : QStringList{inFolder(warning)});
    // The sheet is named as the option spells it, so the row with [LAYOUT] expects LAYOUT in the
    // message although the sheet is called Layout.
    QCOMPARE(result.information,
             styled ? QStringList{QStringLiteral("Copied styling from '%1[%2]'.")
                                      .arg(made, textInBrackets(location))}
                    : QStringList());

    SpreadsheetBook book(SpreadsheetBook::Kind::Xml);
    QVERIFY(book.load(path));
    const SpreadsheetSheet *sheet = book.sheet(0);
    QCOMPARE(sheet->readText(0, 0), QStringLiteral("Name")); // values stay the target's
    QCOMPARE(sheet->readText(1, 1), QStringLiteral("1"));
    QCOMPARE(sheet->cellFormat(0, 1)->font()->bold(), true);  // the bold header the writer made
    // Without a template the sheet must have no merge, which shows that nothing was copied in
    // part.
    if (!styled) {
        QCOMPARE(sheet->mergeCount(), 0);
        return;
    }
    // Of an .xls template the merged ranges are read, not its widths; its
    // formats whole, of the cells without a value too.
    if (binary) {
        QCOMPARE(sheet->mergeCount(), 1);
        QCOMPARE(sheet->merge(0), (SpreadsheetRange{3, 3, 0, 1}));
        QCOMPARE(sheet->cellFormat(0, 0)->font()->bold(), true);
        QCOMPARE(sheet->cellFormat(0, 0)->fillPattern(), 1);
        QCOMPARE(sheet->cellFormat(0, 0)->patternForeground(), QColor(255, 255, 0));
        QCOMPARE(sheet->cellFormat(5, 3)->fillPattern(), 1);
        return;
    }
    QCOMPARE(sheet->cellFormat(0, 0)->font()->bold(), true);
    QCOMPARE(sheet->cellFormat(0, 0)->fillPattern(), 1);
    QCOMPARE(sheet->columnWidth(0), 30.0);
    // Column 2 lies beyond the two columns of data, so column settings must be copied past the
    // written range.
    QVERIFY(sheet->columnHidden(2));
    QCOMPARE(sheet->rowHeight(0), 25.0);
    QCOMPARE(sheet->mergeCount(), 1);
    QCOMPARE(sheet->merge(0), (SpreadsheetRange{3, 3, 0, 1}));
}

// Neither range contains the other: the output has one row of seven columns, while the template's
// formats reach down to row 5 but only to column 3.
void TestExcelOutput::styleTemplateCoversBothRanges()
{
    const QString templatePath = makeTemplate(QStringLiteral("ranges.xlsx"), SpreadsheetBook::Kind::Xml);
    const QString path = m_dir.filePath(QStringLiteral("wide.xlsx"));
    QString error;
    QVERIFY(writeExcelSheet(FileFormat::ExcelXlsx, path, QStringLiteral("Wide"), false, false,
                            dataset({"A", "B", "C", "D", "E", "F", "G"}, {{"1", "2", "3", "4", "5", "6", "7"}}), {}, {},
                            false, &error));
    QVERIFY(applyExcelStyleTemplate(FileFormat::ExcelXlsx, templatePath, QStringLiteral("Layout"), FileFormat::ExcelXlsx,
                                    path, QStringLiteral("Wide"), &error));
    SpreadsheetBook book(SpreadsheetBook::Kind::Xml);
    QVERIFY(book.load(path));
    const SpreadsheetSheet *sheet = book.sheet(0);
    // The template's formats beyond the written cells, and widths for every column of the sheet.
    QVERIFY(sheet->cellFormat(5, 3)->font()->bold());
    QCOMPARE(sheet->readText(0, 6), QStringLiteral("7"));
    // The template sets no width for column 6, which must read 8.43, while column 0 takes the
    // template's 30.
    QCOMPARE(sheet->columnWidth(6), 8.43);
    QCOMPARE(sheet->columnWidth(0), 30.0);
}

// Template and target may be two sheets of one file, where the target is changed in the workbook
// the styles are read from.
void TestExcelOutput::styleTemplateOfTheSameWorkbook()
{
    const QString path = makeTemplate(QStringLiteral("same.xlsx"), SpreadsheetBook::Kind::Xml);
    QString error;
    // Passing true after the sheet name keeps Layout, so Data becomes the second sheet of the
    // template's own workbook.
    QVERIFY(writeExcelSheet(FileFormat::ExcelXlsx, path, QStringLiteral("Data"), true, false,
                            dataset({"A"}, {{"1"}}), {}, {}, false, &error));
    QVERIFY2(applyExcelStyleTemplate(FileFormat::ExcelXlsx, path, QStringLiteral("Layout"), FileFormat::ExcelXlsx,
                                     path, QStringLiteral("Data"), &error), qPrintable(error));
    // The target "layout" is the same sheet as "Layout" despite the letter case, so it must be
    // refused with an error of its own.
    QVERIFY(!applyExcelStyleTemplate(FileFormat::ExcelXlsx, path, QStringLiteral("Layout"), FileFormat::ExcelXlsx,
                                     path, QStringLiteral("layout"), &error));
    QCOMPARE(error, QStringLiteral("Cannot use a sheet as it's own style template."));
    // Neither the copy nor the refused call may add, drop or reorder sheets.
    QCOMPARE(sheetNames(path), (QStringList{"Layout", "Data"}));
}

DARTFOLD_TEST_APPLESS_MAIN(TestExcelOutput)
#include "tst_exceloutput.moc"
