// The .xls side of the spreadsheet layer: workbooks made by xlwt read through
// libfreexl, and workbooks the layer writes (binary records in a compound
// file) read back by xlrd and by the layer itself.
#include "io/spreadsheet/spreadsheetbook.h"
#include "io/spreadsheet/spreadsheetfont.h"
#include "io/spreadsheet/spreadsheetformat.h"
#include "io/spreadsheet/spreadsheetsheet.h"
#include "pythonscripts.h"

#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>

// Lets the enum travel in a QVariant, which addColumn() and QFETCH need for the "kind" column.
Q_DECLARE_METATYPE(SpreadsheetCellKind)

class TestSpreadsheetXls : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this once before the other slots and skips them if it fails, so they use m_book
    // and m_data without checking for null.
    void initTestCase();
    void readsCells_data();
    void readsCells();
    void readsDates_data();
    void readsDates();
    void readsSheets();
    void refusesFilesThatAreNoWorkbook();
    void writtenCellsReadBack();
    void writtenLayoutReadsBack();
    void formulasCompile_data();
    void formulasCompile();
    void manyTextsSpanContinueRecords();
    void keptSheetClearsPartOfARecord();
    void formulaTextResultsSpanContinueRecords_data();
    void formulaTextResultsSpanContinueRecords();
    void largeStreamNeedsMoreFatSectors();

private:
    // Runs a Python script over a saved file and returns what it found in one sheet, so that the
    // written bytes are judged by a reader independent of the layer.
    QJsonObject dump(const QString &path, const QString &sheet);

    // Holds the fixture and the files the tests write; it is deleted together with them. Members
    // are destroyed in reverse order, so m_book goes before the directory does.
    QTemporaryDir m_dir;
    std::unique_ptr<SpreadsheetBook> m_book;
    // Points into m_book, which owns the sheet; it is valid only as long as that workbook exists.
    SpreadsheetSheet *m_data = nullptr;
};

namespace {

// Unpacks through the workbook, so its own calendar setting applies. Milliseconds are left out,
// and a serial that cannot be unpacked becomes "invalid", which fails a comparison with readable
// text.
QString dateText(const SpreadsheetBook &book, double serial)
{
    ExcelDateParts parts;
    if (!book.unpackDate(serial, &parts))
        return QStringLiteral("invalid");
    return QStringLiteral("%1-%2-%3 %4:%5:%6")
        .arg(parts.year, 4, 10, QLatin1Char('0'))
        .arg(parts.month, 2, 10, QLatin1Char('0'))
        .arg(parts.day, 2, 10, QLatin1Char('0'))
        .arg(parts.hour, 2, 10, QLatin1Char('0'))
        .arg(parts.minute, 2, 10, QLatin1Char('0'))
        .arg(parts.second, 2, 10, QLatin1Char('0'));
}

} // namespace

void TestSpreadsheetXls::initTestCase()
{
    REQUIRE_PYTHON_MODULE("xlwt");
    REQUIRE_PYTHON_MODULE("xlrd");
    QVERIFY(m_dir.isValid());
    const QString fixture = m_dir.filePath(QStringLiteral("fixture.xls"));
    QByteArray output;
    QVERIFY2(PythonScripts::run(QStringLiteral("make_xls_fixture.py"), {fixture}, &output), output.constData());
    // The fixture is a binary workbook, so the object has to be made with the same kind.
    m_book = std::make_unique<SpreadsheetBook>(SpreadsheetBook::Kind::Binary);
    QVERIFY2(m_book->load(fixture), m_book->errorMessage().constData());
    m_data = m_book->sheet(0);
    QVERIFY(m_data);
}

// Rows and columns count from 0. Each row states both a text and a number, because the test reads
// every cell both ways: a text cell must give the number 0, and a number cell an empty text.
void TestSpreadsheetXls::readsCells_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<SpreadsheetCellKind>("kind");
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("number");

    using Kind = SpreadsheetCellKind;
    QTest::newRow("header") << 0 << 0 << Kind::Text << "Text" << 0.0;
    QTest::newRow("text") << 1 << 0 << Kind::Text << "alpha" << 0.0;
    QTest::newRow("number") << 1 << 1 << Kind::Number << "" << 1234567.25;
    QTest::newRow("negative") << 2 << 1 << Kind::Number << "" << -0.5;
    // Booleans have a kind of their own but are read as numbers, 1 and 0.
    QTest::newRow("true") << 1 << 2 << Kind::Boolean << "" << 1.0;
    QTest::newRow("false") << 2 << 2 << Kind::Boolean << "" << 0.0;
    QTest::newRow("non-ASCII") << 1 << 7 << Kind::Text << QString::fromUtf8("Grüße 日本") << 0.0;
    QTest::newRow("accents") << 2 << 7 << Kind::Text << QString::fromUtf8("naïve") << 0.0;
    // Hiding a row affects how it is shown; its cells are read like the others.
    QTest::newRow("hidden row") << 3 << 0 << Kind::Text << "hidden row" << 0.0;
    QTest::newRow("empty") << 2 << 4 << Kind::Empty << "" << 0.0;
}

void TestSpreadsheetXls::readsCells()
{
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(SpreadsheetCellKind, kind);
    QFETCH(QString, text);
    QFETCH(double, number);

    QCOMPARE(m_data->cellKind(row, column), kind);
    QCOMPARE(m_data->readText(row, column), text);
    QCOMPARE(m_data->readNumber(row, column), number);
    // Numbers without a date format must not pass for dates.
    QVERIFY(!m_data->isDate(row, column));
}

void TestSpreadsheetXls::readsDates_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("expected");

    QTest::newRow("date") << 1 << 3 << "2024-03-05 00:00:00";
    QTest::newRow("date and time") << 1 << 4 << "2024-03-05 14:30:05";
    // A time alone is a serial below 1, so it unpacks to day 0 of January 1900.
    QTest::newRow("time") << 1 << 5 << "1900-01-00 14:30:00";
    QTest::newRow("first day") << 2 << 3 << "1900-01-01 00:00:00";
}

void TestSpreadsheetXls::readsDates()
{
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(QString, expected);
    // A date is stored as an ordinary number. The cell's format alone makes it a date, which is
    // why the kind is Number while isDate() is true.
    QCOMPARE(m_data->cellKind(row, column), SpreadsheetCellKind::Number);
    QVERIFY(m_data->isDate(row, column));
    QCOMPARE(dateText(*m_book, m_data->readNumber(row, column)), expected);
}

void TestSpreadsheetXls::readsSheets()
{
    QCOMPARE(m_book->sheetCount(), 2);
    QCOMPARE(m_book->sheetName(1), QStringLiteral("Offset"));
    // Hidden rows come from the records, which the library does not report.
    QVERIFY(m_data->rowHidden(3));
    QCOMPARE(m_data->hyperlinkCount(), 0);
    const SpreadsheetSheet *offset = m_book->sheet(1);
    // First indexes are included and last ones are one past the end, so this sheet uses rows 2 and
    // 3 and columns 2 and 3. The cells before them must not count.
    QCOMPARE(offset->firstRow(), 2);
    QCOMPARE(offset->firstColumn(), 2);
    QCOMPARE(offset->lastRow(), 4);
    QCOMPARE(offset->lastColumn(), 4);
    QCOMPARE(offset->readText(2, 2), QStringLiteral("first"));
}

void TestSpreadsheetXls::refusesFilesThatAreNoWorkbook()
{
    const QString path = m_dir.filePath(QStringLiteral("text.xls"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Larger than the 512-byte header of a compound file, but the bytes are not such a header.
    file.write(QByteArray(2048, 'x'));
    // Closing flushes the buffered bytes; without it load() could find an empty file.
    file.close();
    SpreadsheetBook book(SpreadsheetBook::Kind::Binary);
    QVERIFY(!book.load(path));
    QVERIFY(!book.errorMessage().isEmpty());
    // The same object is used again after a failed load, and a path that does not exist must also
    // come back as false.
    QVERIFY(!book.load(m_dir.filePath(QStringLiteral("missing.xls"))));
}

// If the script fails, its output goes to the log and the result is an empty object. Callers then
// see a sheet without cells, so look for the warning first when a comparison finds nothing.
QJsonObject TestSpreadsheetXls::dump(const QString &path, const QString &sheet)
{
    QByteArray output;
    if (!PythonScripts::run(QStringLiteral("dump_xls.py"), {path}, &output)) {
        qWarning() << output;
        return QJsonObject();
    }
    return PythonScripts::sheetDump(output, sheet);
}

void TestSpreadsheetXls::writtenCellsReadBack()
{
    const QString path = m_dir.filePath(QStringLiteral("written.xls"));
    {
        // This workbook lives in its own block and is gone before the checks start, so they can
        // rest on nothing but the file.
        SpreadsheetBook book(SpreadsheetBook::Kind::Binary);
        // The first sheet puts "Données" at index 1 and shows, further down, that cells of one
        // sheet do not end up in the other.
        book.addSheet(QStringLiteral("First"))->writeText(0, 0, QStringLiteral("other sheet"));
        SpreadsheetSheet *sheet = book.addSheet(QString::fromUtf8("Données"));
        SpreadsheetFont *bold = book.addFont();
        bold->setBold(true);
        SpreadsheetFormat *header = book.addFormat();
        header->setFont(bold);
        header->setNumberFormat(49);
        SpreadsheetFormat *date = book.addFormat();
        // Without a date format the serial written in row 5 would come back as a plain number.
        date->setNumberFormat(14);
        sheet->writeText(0, 0, QStringLiteral("Name"), header);
        sheet->writeText(1, 0, QString::fromUtf8("Grüße 日本"));
        sheet->writeNumber(1, 1, 3.5);
        sheet->writeNumber(2, 1, 42);
        sheet->writeNumber(3, 1, -1e20);
        sheet->writeBoolean(4, 1, true);
        sheet->writeNumber(5, 1, book.packDate(2024, 3, 5, 0, 0, 0, 0), date);
        sheet->writeFormula(6, 1, QStringLiteral("=B2*2"));
        // No sheet is called Other here, so this formula cannot be turned into the format's
        // tokens.
        sheet->writeFormula(7, 1, QStringLiteral("=Other!A1"));
        // A cell with a format and no value still has to be written, or its formatting would be
        // lost.
        sheet->writeBlank(8, 1, date);
        QVERIFY2(book.save(path), book.errorMessage().constData());
    }
    const QJsonObject sheet = dump(path, QString::fromUtf8("Données"));
    QVERIFY(!sheet.isEmpty());
    // The dump counts rows and columns from 1, so cell(2, 1) is what was written at (1, 0). In
    // each entry, item 2 is the kind, item 3 the value and item 4 whether the font is bold.
    auto cell = [&](int row, int column) { return PythonScripts::dumpedCell(sheet, row, column); };
    QCOMPARE(cell(1, 1).at(3).toString(), QStringLiteral("Name"));
    QVERIFY(cell(1, 1).at(4).toBool());
    // Bold belongs to the header's format; a cell written without a format must not pick it up.
    QVERIFY(!cell(2, 1).at(4).toBool());
    QCOMPARE(cell(2, 1).at(3).toString(), QString::fromUtf8("Grüße 日本"));
    QCOMPARE(cell(2, 2).at(2).toString(), QStringLiteral("number"));
    QCOMPARE(cell(2, 2).at(3).toDouble(), 3.5);
    QCOMPARE(cell(3, 2).at(3).toDouble(), 42.0);
    QCOMPARE(cell(4, 2).at(3).toDouble(), -1e20);
    QCOMPARE(cell(5, 2).at(2).toString(), QStringLiteral("bool"));
    QCOMPARE(cell(6, 2).at(2).toString(), QStringLiteral("date"));
    QCOMPARE(cell(6, 2).at(3).toString(), QStringLiteral("2024-03-05T00:00:00"));
    // A formula not yet calculated carries no result: an empty text, never a false 0.
    QCOMPARE(cell(7, 2).at(2).toString(), QStringLiteral("text"));
    QCOMPARE(cell(7, 2).at(3).toString(), QString());
    // A formula the binary format cannot hold stays as its text.
    QCOMPARE(cell(8, 2).at(3).toString(), QStringLiteral("=Other!A1"));
    QCOMPARE(cell(9, 2).at(2).toString(), QStringLiteral("blank"));
    // Looked up by sheet name, unlike the reading below, which goes by index.
    QCOMPARE(PythonScripts::dumpedCell(dump(path, QStringLiteral("First")), 1, 1).at(3).toString(),
             QStringLiteral("other sheet"));

    // And the layer reads its own file back.
    SpreadsheetBook book(SpreadsheetBook::Kind::Binary);
    QVERIFY2(book.load(path), book.errorMessage().constData());
    const SpreadsheetSheet *read = book.sheet(1);
    QCOMPARE(read->readText(1, 0), QString::fromUtf8("Grüße 日本"));
    QCOMPARE(read->readNumber(3, 1), -1e20);
    QVERIFY(read->isDate(5, 1));
    QCOMPARE(dateText(book, read->readNumber(5, 1)), QStringLiteral("2024-03-05 00:00:00"));
}

void TestSpreadsheetXls::writtenLayoutReadsBack()
{
    const QString path = m_dir.filePath(QStringLiteral("layout.xls"));
    SpreadsheetBook book(SpreadsheetBook::Kind::Binary);
    SpreadsheetSheet *sheet = book.addSheet(QStringLiteral("Layout"));
    sheet->writeText(0, 0, QStringLiteral("merged"));
    // Covers rows 0 to 1 and columns 0 to 2, ends included. The dump gives ends one past the last,
    // hence 0, 2, 0, 3 below.
    QVERIFY(sheet->addMerge({0, 1, 0, 2}));
    sheet->writeText(3, 0, QStringLiteral("hidden"));
    sheet->setRow(3, 20.0, nullptr, true);
    // Hides columns 4 and 5, which the dump, counting from 1, lists as 5 and 6.
    sheet->setColumn(4, 5, 15.0, nullptr, true);
    sheet->writeText(5, 0, QStringLiteral("Site"));
    sheet->addHyperlink(QStringLiteral("https://example.com/x"), {5, 5, 0, 0});
    // Row 6 has no cell; a link must be saved even where the sheet is otherwise empty.
    sheet->addHyperlink(QStringLiteral("#Layout!A1"), {6, 6, 0, 0});
    QVERIFY(book.save(path));

    const QJsonObject dumped = dump(path, QStringLiteral("Layout"));
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    QCOMPARE(dumped.value(QStringLiteral("merged")).toArray(), (QJsonArray{QJsonArray{0, 2, 0, 3}}));
    QCOMPARE(dumped.value(QStringLiteral("hiddenRows")).toArray(), QJsonArray{4});
    QCOMPARE(dumped.value(QStringLiteral("hiddenColumns")).toArray(), (QJsonArray{5, 6}));
    const QJsonArray links = dumped.value(QStringLiteral("hyperlinks")).toArray();
    QCOMPARE(links.size(), 2);
    // A link's entry holds row, column, address and place in the workbook. An outside address
    // fills the third item; a "#" target fills the fourth, without its "#".
    QCOMPARE(links.at(0).toArray(), (QJsonArray{6, 1, QStringLiteral("https://example.com/x"), QString()}));
    QCOMPARE(links.at(1).toArray(), (QJsonArray{7, 1, QString(), QStringLiteral("Layout!A1")}));
}

void TestSpreadsheetXls::formulasCompile_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<QString>("decompiled");

    // As xlrd writes tokens back as text: integers with ".0", errors quoted.
    QTest::newRow("product") << "=B2*2" << "B2*2.0";
    QTest::newRow("range") << "=SUM(A1:B3)" << "SUM(A1:B3)";
    QTest::newRow("condition") << "=IF(A1>=1,\"yes\",\"no\")" << "IF(A1>=1.0,\"yes\",\"no\")";
    QTest::newRow("fixed parts") << "=$A$1+A$2+$B3" << "$A$1+A$2+$B3";
    // Tokens are stored in postfix order, so precedence is settled when the formula is compiled.
    // Here the power has to come before the division: 4/5^2 is 4/25, not (4/5)^2.
    QTest::newRow("precedence") << "=(1+2)*3-4/5^2" << "(1.0+2.0)*3.0-4.0/5.0^2.0";
    QTest::newRow("negation and percent") << "=-A1+50%" << "-A1+50.0%";
    QTest::newRow("text") << "=ROUND(1.25,1)&\"x\"" << "ROUND(1.25,1.0)&\"x\"";
    // For functions with a variable number of arguments the token carries the count, 3 in this
    // case.
    QTest::newRow("variable arguments") << "=AVERAGE(A1,B2,3)" << "AVERAGE(A1,B2,3.0)";
    QTest::newRow("no arguments") << "=TODAY()" << "TODAY()";
    QTest::newRow("boolean and error") << "=IF(TRUE,#N/A,FALSE)" << "IF(TRUE,\"#N/A\",FALSE)";
    QTest::newRow("comparison") << "=A1<>B1" << "A1<>B1";
    // The number has a fraction and cannot go into the 16-bit integer token, so it needs the
    // 8-byte one.
    QTest::newRow("large number") << "=A1*123456.5" << "A1*123456.5";
}

void TestSpreadsheetXls::formulasCompile()
{
    QFETCH(QString, formula);
    QFETCH(QString, decompiled);
    // Each row of the table saves over the same file, so save() has to replace what is there.
    const QString path = m_dir.filePath(QStringLiteral("formula.xls"));
    SpreadsheetBook book(SpreadsheetBook::Kind::Binary);
    SpreadsheetSheet *sheet = book.addSheet(QStringLiteral("F"));
    QVERIFY(sheet->writeFormula(2, 3, formula));
    QVERIFY(book.save(path));
    QByteArray output;
    QVERIFY2(PythonScripts::run(QStringLiteral("dump_xls_formulas.py"), {path}, &output), output.constData());
    const QJsonArray formulas = QJsonDocument::fromJson(output).array();
    QCOMPARE(formulas.size(), 1);
    const QJsonArray found = formulas.at(0).toArray();
    // This script counts rows and columns from 0, unlike the dump used for cells: the formula is
    // found at 2, 3, just as it was written.
    QCOMPARE(found.at(1).toInt(), 2);
    QCOMPARE(found.at(2).toInt(), 3);
    QCOMPARE(found.at(3).toString(), decompiled);
}

void TestSpreadsheetXls::manyTextsSpanContinueRecords()
{
    const QString path = m_dir.filePath(QStringLiteral("texts.xls"));
    QStringList texts;
    for (int i = 0; i < 3000; ++i) {
        // The numbers make the texts distinct, so none can share an entry. The padding runs from 0
        // to 299 characters and comes to 448500 in total; at 8224 bytes a record that takes more
        // than fifty records, whose ends fall at many different places inside the texts.
        QString text = QStringLiteral("text %1 ").arg(i) + QString(i % 300, QLatin1Char('a' + i % 26));
        // One character beyond Latin-1 makes the whole text two bytes wide, so narrow and wide
        // texts are mixed across the record ends.
        if (i % 3 == 0)
            text += QString::fromUtf8("日本");
        texts.append(text);
    }
    SpreadsheetBook book(SpreadsheetBook::Kind::Binary);
    SpreadsheetSheet *sheet = book.addSheet(QStringLiteral("Texts"));
    for (int i = 0; i < texts.size(); ++i)
        sheet->writeText(i, 0, texts.at(i));
    QVERIFY(book.save(path));

    const QJsonArray cells = dump(path, QStringLiteral("Texts")).value(QStringLiteral("cells")).toArray();
    // Checked before the loop, which indexes both lists by the same number.
    QCOMPARE(cells.size(), texts.size());
    for (int i = 0; i < texts.size(); ++i)
        QCOMPARE(cells.at(i).toArray().at(3).toString(), texts.at(i));

    SpreadsheetBook read(SpreadsheetBook::Kind::Binary);
    QVERIFY(read.load(path));
    for (int i = 0; i < texts.size(); ++i)
        QCOMPARE(read.sheet(0)->readText(i, 0), texts.at(i));
}

// A sheet of a loaded workbook saved again keeps its cells' records: a
// record of several cells partly cleared keeps the others, in their formats,
// and a cell given a format keeps its value.
void TestSpreadsheetXls::keptSheetClearsPartOfARecord()
{
    const QString path = m_dir.filePath(QStringLiteral("multiple.xls"));
    QByteArray output;
    // Row 0 gets the numbers 1 to 5 and row 1 five yellow cells without a value. The format can
    // hold each such run of neighbours in a single record.
    QVERIFY2(PythonScripts::runCode(QStringLiteral("import sys, xlwt\nb = xlwt.Workbook()\ns = b.add_sheet('S')\n"
                                                   "st = xlwt.easyxf('pattern: pattern solid, fore_colour yellow')\n"
                                                   "for c in range(5):\n"
                                                   "    s.write(0, c, c + 1)\n"
                                                   "    s.write(1, c, None, st)\n"
                                                   "b.save(sys.argv[1])\n"),
                                    {path}, &output),
             output.constData());
    SpreadsheetBook book(SpreadsheetBook::Kind::Binary);
    QVERIFY(book.load(path));
    SpreadsheetSheet *sheet = book.sheet(0);
    // Clears columns 1 and 2 in rows 0 and 1. They lie inside both runs, so column 0 must survive
    // on one side and columns 3 and 4 on the other.
    sheet->clear(0, 1, 1, 2);
    SpreadsheetFormat *bold = book.addFormat();
    SpreadsheetFont *font = book.addFont();
    font->setBold(true);
    bold->setFont(font);
    // Changes the format of the last number in the run; its value 5 has to stay.
    QVERIFY(sheet->setCellFormat(0, 4, bold));
    // Saves over the very file the workbook was loaded from, which the script then opens.
    QVERIFY(book.save(path));

    // xlrd keeps formats and blank cells only when formatting_info is set; without it
    // cell_xf_index() would fail.
    const QString code = QStringLiteral("import sys, xlrd\nb = xlrd.open_workbook(sys.argv[1], formatting_info=True)\n"
                                        "s = b.sheet_by_index(0)\n"
                                        "def look(r, c):\n"
                                        "    xf = b.xf_list[s.cell_xf_index(r, c)]\n"
                                        "    return (s.cell_type(r, c), s.cell_value(r, c), xf.background.pattern_colour_index,\n"
                                        "            b.font_list[xf.font_index].weight)\n"
                                        "print([look(r, c) for r in range(2) for c in (0, 3, 4)], s.row_len(0), s.row_len(1),\n"
                                        "      [s.cell_type(r, c) for r in range(2) for c in (1, 2)])\n");
    QVERIFY2(PythonScripts::runCode(code, {path}, &output), output.constData());
    // Each group is cell type, value, fill colour and font weight. Type 2 is a number, 6 a blank
    // with a format and 0 an empty cell. Weight 700 appears just at the cell made bold, colour 13
    // marks the kept yellow blanks, and the four cleared cells are 0.
    QCOMPARE(output.trimmed(), QByteArray("[(2, 1.0, 64, 400), (2, 4.0, 64, 400), (2, 5.0, 64, 700), (6, '', 13, 400), "
                                          "(6, '', 13, 400), (6, '', 13, 400)] 5 5 [0, 0, 0, 0]"));
}

void TestSpreadsheetXls::formulaTextResultsSpanContinueRecords_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("byXlrd"); // xlrd counts a formula's text in characters, not in UTF-16 units

    // 20000 bytes at no more than 8224 a record need three records.
    QTest::newRow("one-byte characters") << QString(20000, QLatin1Char('x')) << true;
    // U+0101 does not fit into one byte, so these 9000 characters take 18000 bytes, again three
    // records.
    QTest::newRow("two-byte characters") << QString(9000, QChar(0x0101)) << true;
    // Pairs of UTF-16 units at every place a record could end.
    QTest::newRow("characters of two units") << QString::fromUtf8("a\xF0\x9F\x98\x80").repeated(3000) << false;
}

// A formula's text result longer than a record goes on in CONTINUE records,
// each starting with the width of its characters: xlrd, and the layer,
// read it whole.
void TestSpreadsheetXls::formulaTextResultsSpanContinueRecords()
{
    QFETCH(QString, text);
    QFETCH(bool, byXlrd);
    const QString path = m_dir.filePath(QStringLiteral("results.xls"));
    SpreadsheetBook book(SpreadsheetBook::Kind::Binary);
    SpreadsheetSheet *sheet = book.addSheet(QStringLiteral("Results"));
    // As a reader gives a formula with its last result.
    SpreadsheetCell cell;
    // The cell is built by hand because writeFormula() leaves a formula without a result, and the
    // long result is what this test needs.
    cell.kind = quint8(SpreadsheetCellKind::Text);
    cell.text = text;
    cell.formula = true;
    // The cell is moved into the sheet and must not be used afterwards. Its column is left unset,
    // and the next call addresses it as column 0.
    sheet->appendCell(0, std::move(cell));
    // The stored result does not match what this formula would give, "ab". Nothing recalculates
    // it, so the long text must come back as it was put in.
    sheet->setFormulaText(0, 0, QStringLiteral("\"a\"&\"b\""));
    // A cell after the long result shows that reading resumes at the right record once the
    // continued text ends.
    sheet->writeText(1, 0, QStringLiteral("after"));
    QVERIFY(book.save(path));

    if (byXlrd) {
        QByteArray output;
        // Writes UTF-8 bytes directly, so neither the console's encoding nor its line ends can
        // change the text being compared.
        const QString code = QStringLiteral("import sys, xlrd\n"
                                            "s = xlrd.open_workbook(sys.argv[1]).sheet_by_index(0)\n"
                                            "sys.stdout.buffer.write('\\n'.join(s.cell_value(r, 0) for r in range(s.nrows)).encode('utf-8'))\n");
        QVERIFY2(PythonScripts::runCode(code, {path}, &output), output.constData());
        QCOMPARE(QString::fromUtf8(output), text + QStringLiteral("\nafter"));
    }
    SpreadsheetBook read(SpreadsheetBook::Kind::Binary);
    QVERIFY(read.load(path));
    QCOMPARE(read.sheet(0)->readText(0, 0), text);
    QCOMPARE(read.sheet(0)->readText(1, 0), QStringLiteral("after"));
}

void TestSpreadsheetXls::largeStreamNeedsMoreFatSectors()
{
    // Over 7 MB of records: the sector table no longer fits the header's list.
    const QString path = m_dir.filePath(QStringLiteral("large.xls"));
    SpreadsheetBook book(SpreadsheetBook::Kind::Binary);
    SpreadsheetSheet *sheet = book.addSheet(QStringLiteral("Large"));
    // 65536 rows of 8 cells make 524288 cells and fill the sheet to its last row. Each value tells
    // its own place: row 1234, column 3 holds 1234.3.
    for (int r = 0; r < 65536; ++r) {
        for (int c = 0; c < 8; ++c)
            sheet->writeNumber(r, c, r + c / 10.0);
    }
    QVERIFY(book.save(path));
    // The header lists 109 table sectors, each covering 128 sectors of 512 bytes: 109 × 128 × 512
    // = 7143424 bytes. Passing 8 MB proves that limit was crossed; if cells were ever stored more
    // compactly, this check would fail and more data would be needed.
    QVERIFY(QFileInfo(path).size() > 8 * 1024 * 1024);

    QByteArray output;
    const QString code = QStringLiteral(
        "import sys, xlrd\n"
        "s = xlrd.open_workbook(sys.argv[1]).sheet_by_index(0)\n"
        "print(s.nrows, s.ncols, s.cell_value(65535, 7), s.cell_value(1234, 3))\n");
    QVERIFY2(PythonScripts::runCode(code, {path}, &output), output.constData());
    // The last cell lies at the far end of the stream, so a break in the chain of sectors would
    // show up here.
    QCOMPARE(output.trimmed(), QByteArray("65536 8 65535.7 1234.3"));

    SpreadsheetBook read(SpreadsheetBook::Kind::Binary);
    QVERIFY(read.load(path));
    // One past the last row, whose index is 65535.
    QCOMPARE(read.sheet(0)->lastRow(), 65536);
    QCOMPARE(read.sheet(0)->readNumber(65535, 7), 65535.7);
}

// As this class also uses Q_OBJECT in a .cpp, the .moc included below has to stay.
DARTFOLD_TEST_GUILESS_MAIN(TestSpreadsheetXls)
#include "tst_spreadsheetxls.moc"
