// Writing a dataset to a sheet: typed cells by column format, the bold
// header, new, kept and appended workbooks, refused sheet names, read back by
// openpyxl (.xlsx) and xlrd (.xls).
#include "core/dataset.h"
#include "io/excelsheetreader.h"
#include "io/excelsheetwriter.h"
#include "io/progressreporter.h"
#include "io/spreadsheet/spreadsheetrange.h"
#include "pythonscripts.h"

#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>

// QTest::addColumn and QFETCH carry these two enumerations through the test tables as meta types,
// so both have to be declared to that system before the slots below use them.
Q_DECLARE_METATYPE(ExcelCellFormat)
Q_DECLARE_METATYPE(FileFormat)

class TestExcelWriting : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void typedCells_data();
    void typedCells();
    void guessedColumnsHoldToTheGuess_data();
    void guessedColumnsHoldToTheGuess();
    void headerIsBoldAndNamesColumns_data();
    void headerIsBoldAndNamesColumns();
    void datasetWithoutRows();
    void appendsBelowTheLastRow_data();
    void appendsBelowTheLastRow();
    void rewritingASheetKeepsTheOthers_data();
    void rewritingASheetKeepsTheOthers();
    void workbookThatDoesNotLoadIsNeverReplaced();
    void refusedSheetNames_data();
    void refusedSheetNames();
    void failures();
    void reportsProgress();

private:
    QJsonObject dump(FileFormat type, const QString &path, const QString &sheet);
    // Writes the text in the first cell of a column with the format, and
    // returns the sheet as read back.
    QJsonObject writtenSheet(FileFormat type, ExcelCellFormat format, const QString &pattern, const QString &text);
    static QString readText(const QJsonArray &cell);
    static Dataset dataset(const QStringList &header, const QList<QStringList> &rows);
    static QString extension(FileFormat type) { return type == FileFormat::ExcelXls ? "xls" : "xlsx"; }

    // One folder serves all the slots and goes away with the test object. The slots don't disturb
    // each other because each writes under a file name of its own, and where both file types are
    // tested the extension keeps them apart.
    QTemporaryDir m_dir;
    // QtTest runs all data rows on the same object, so this count goes on from row to row and
    // gives writtenSheet() a new file name each time.
    int m_files = 0;
    // Per file type, the sheet of the guessed cases as read back, and the writer's warnings.
    QMap<FileFormat, QPair<QJsonObject, QStringList>> m_guessedSheets;
};

namespace {

// Keeps each progress call as one line of text, so that reportsProgress() can compare the whole
// sequence, its order and its length in a single check.
class RecordingReporter : public ProgressReporter
{
public:
    void reportProgress(qint64 index, qint64 count, int step, double start, double end) override
    {
        // Zero and one print without decimals, so a call with 1000, 2500, 1000, 0.0 and 1.0
        // becomes "1000/2500 every 1000 from 0 to 1".
        calls.append(QStringLiteral("%1/%2 every %3 from %4 to %5").arg(index).arg(count).arg(step).arg(start).arg(end));
    }
    QStringList calls;
};

} // namespace

// QtTest runs this slot once before the others and skips them if it fails. Both modules are asked
// for here because the dump scripts read the written workbooks with them.
void TestExcelWriting::initTestCase()
{
    REQUIRE_PYTHON_MODULE("openpyxl");
    REQUIRE_PYTHON_MODULE("xlrd");
    QVERIFY(m_dir.isValid());
    // Fixes the default locale, so that anything converted through QLocale() gives the same result
    // whatever the machine is set to.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

// Builds the input of the writer. The column count comes from the header or, without one, from the
// first row; rows.value(0) is an empty list when there are no rows either, which gives a count of
// 0 rather than a read out of range.
Dataset TestExcelWriting::dataset(const QStringList &header, const QList<QStringList> &rows)
{
    Dataset result;
    result.setColumnCount(header.isEmpty() ? rows.value(0).size() : header.size());
    for (const QStringList &row : rows)
        result.appendRow(row, true);
    // An empty header is not set at all, which leaves the dataset its own column names.
    // headerIsBoldAndNamesColumns() relies on this to find "1" and "2" in the header row.
    if (!header.isEmpty())
        result.setHeader(header);
    return result;
}

// Reads a sheet back through a Python library instead of the program's own reader, so that a
// mistake shared by writer and reader can't hide. If the script fails, its output goes to the log
// and the result is an empty object. A test that expects something to be absent must therefore
// first show that the sheet was read.
QJsonObject TestExcelWriting::dump(FileFormat type, const QString &path, const QString &sheet)
{
    QByteArray output;
    const QString script = type == FileFormat::ExcelXls ? QStringLiteral("dump_xls.py") : QStringLiteral("dump_xlsx.py");
    if (!PythonScripts::run(script, {path}, &output)) {
        qWarning() << output;
        return QJsonObject();
    }
    return PythonScripts::sheetDump(output, sheet);
}

// The columns kind and value hold what must be read back: the cell type as the dump scripts name
// it, and the content in the text form that readText() gives.
void TestExcelWriting::typedCells_data()
{
    QTest::addColumn<FileFormat>("type");
    QTest::addColumn<ExcelCellFormat>("format");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("value");

    using F = ExcelCellFormat;
    // Every case in this loop must hold for both file types. The suffix keeps the row names apart,
    // so a failure tells which of the two it belongs to.
    for (const FileFormat type : {FileFormat::ExcelXlsx, FileFormat::ExcelXls}) {
        const QString suffix = type == FileFormat::ExcelXls ? QStringLiteral(" .xls") : QStringLiteral(" .xlsx");
        // Returns a reference because QTestData can't be copied and the values are streamed into
        // the row that QtTest owns. The lambda holds suffix by reference, so it must not outlive
        // this turn of the loop.
        auto row = [&](const char *name) -> QTestData & { return QTest::newRow(qPrintable(QLatin1String(name) + suffix)); };
        row("number") << type << F::Number << "" << "3.5" << "number" << "3.5";
        row("number with no number") << type << F::Number << "" << "abc" << "text" << "abc";
        // In a Boolean column "Yes" stays text, while "0" becomes false and " TRUE " becomes true
        // despite its capitals and the spaces around it.
        row("boolean Yes is text") << type << F::Boolean << "" << "Yes" << "text" << "Yes";
        row("boolean 0") << type << F::Boolean << "" << "0" << "bool" << "false";
        row("boolean TRUE") << type << F::Boolean << "" << " TRUE " << "bool" << "true";
        // The pattern decides the reading: with the day first, 05/03/2024 is the 5th of March, not
        // the 3rd of May. Without a pattern even 2024-03-05 stays text, as the next row shows.
        row("date") << type << F::Date << "dd/MM/yyyy" << "05/03/2024" << "date" << "2024-03-05T00:00:00";
        row("date without a pattern") << type << F::Date << "" << "2024-03-05" << "text" << "2024-03-05";
        row("date that does not parse") << type << F::Date << "dd/MM/yyyy" << "soon" << "text" << "soon";
        // A General column does not turn digits into a number, so 007 keeps its zeros.
        row("general") << type << F::General << "" << "007" << "text" << "007";
        row("text") << type << F::Text << "" << "12" << "text" << "12";
        row("hyperlink") << type << F::Hyperlink << "" << "https://example.com/" << "text" << "https://example.com/";
        // Text from a dataset must not start to calculate or link by itself: "=1+2" becomes a
        // formula only where the column's format asks for one.
        row("automatic never makes a formula") << type << F::Automatic << "" << "=1+2" << "text" << "=1+2";
        row("automatic never makes a hyperlink") << type << F::Automatic << "" << "https://example.com/" << "text"
                                                 << "https://example.com/";
        row("text never makes a formula") << type << F::Text << "" << "=1+2" << "text" << "=1+2";
        // The Formula format needs the equals sign. Without it the content is written as text,
        // even if it would read as a number.
        row("formula without =") << type << F::Formula << "" << "42" << "text" << "42";
    }
    // The space before the equals sign is dropped, so " =A1+1" still counts as a formula.
    QTest::newRow("formula .xlsx") << FileFormat::ExcelXlsx << F::Formula << "" << " =A1+1" << "formula" << "=A1+1";
    QTest::newRow("time .xlsx") << FileFormat::ExcelXlsx << F::Time << "" << "14:30:15" << "date" << "14:30:15";
    // A time is stored as a part of a day, here 52215 of 86400 seconds or about 0.604. The .xlsx
    // dump gives it back as a bare time, the .xls dump as a moment on 1899-12-31, hence two
    // expectations for one text.
    QTest::newRow("time .xls") << FileFormat::ExcelXls << F::Time << "" << "14:30:15" << "date" << "1899-12-31T14:30:15";
    QTest::newRow("time that does not parse") << FileFormat::ExcelXlsx << F::Time << "" << "noon" << "text" << "noon";
}

// The sheet has a header and two rows. Only the first column gets the format under test; its
// second row is empty and the column beside it has no format, so one file also shows how those two
// are written. An error text counts as a failure even when the writer returns true.
QJsonObject TestExcelWriting::writtenSheet(FileFormat type, ExcelCellFormat format, const QString &pattern,
                                           const QString &text)
{
    const QString path = m_dir.filePath(QStringLiteral("typed%1.%2").arg(++m_files).arg(extension(type)));
    const Dataset data = dataset({"Value", "Other"}, {{text, "x"}, {"", "y"}});
    QString error;
    // Of the two flags after the sheet name, the first keeps the workbook that is already at the
    // path and the second appends to the sheet instead of rewriting it. The flag after the
    // patterns writes the header row. Formats and patterns are keyed by column, counted from 0.
    if (!writeExcelSheet(type, path, QStringLiteral("Typed"), false, false, data, {{0, format}}, {{0, pattern}}, true,
                         &error)
        || !error.isEmpty())
        return QJsonObject();
    return dump(type, path, QStringLiteral("Typed"));
}

// Turns the value of a dumped cell into text, so that booleans, numbers and strings can share one
// expected column. With 17 significant digits a double can be told from its neighbours:
// 0.30000000000000004 does not shrink to 0.3, while 3.5 still prints as "3.5". A large round
// number comes out as "1e+19".
QString TestExcelWriting::readText(const QJsonArray &cell)
{
    const QJsonValue read = cell.at(3);
    return read.isBool() ? (read.toBool() ? "true" : "false")
           : read.isDouble() ? QString::number(read.toDouble(), 'g', 17)
                             : read.toString();
}

void TestExcelWriting::typedCells()
{
    QFETCH(FileFormat, type);
    QFETCH(ExcelCellFormat, format);
    QFETCH(QString, pattern);
    QFETCH(QString, text);
    QFETCH(QString, kind);
    QFETCH(QString, value);

    const QJsonObject sheet = writtenSheet(type, format, pattern, text);
    // Dumped cells are counted from 1 and the header takes row 1, so the first data cell is row 2,
    // column 1. In the cell, element 2 is the kind, 3 the value and 4 whether it is bold.
    const QJsonArray cell = PythonScripts::dumpedCell(sheet, 2, 1);
    QCOMPARE(cell.at(2).toString(), kind);
    QCOMPARE(readText(cell), value);
    // An empty text writes no cell; a column without a format is text.
    QVERIFY(PythonScripts::dumpedCell(sheet, 3, 1).isEmpty());
    QCOMPARE(PythonScripts::dumpedCell(sheet, 3, 2).at(2).toString(), QStringLiteral("text"));
    // A link cell reads back as plain text, so its kind can't show the link. The sheet's list of
    // links does, and it must stay empty for the same address in an Automatic column.
    if (format == ExcelCellFormat::Hyperlink)
        QCOMPARE(sheet.value(QStringLiteral("hyperlinks")).toArray().size(), 1);
    else
        QVERIFY(sheet.value(QStringLiteral("hyperlinks")).toArray().isEmpty());
}

namespace {

// A text written in a column of a format: what the reader finds, and what
// the writer tells of it ("digits", "not read", "outside" or nothing).
struct GuessedCase
{
    // Also names the test row, together with the file type.
    const char *name;
    ExcelCellFormat format;
    // Used for dates and empty for the other formats. It also goes into the expected warning,
    // which says how the value should have read.
    const char *pattern;
    const char *text;
    // Whether the column is handed to the writer as guessed. Some texts appear with both values,
    // because the same format is applied strictly when guessed and loosely when chosen by hand.
    bool guessed;
    const char *kind;
    const char *value;
    const char *told;
};

// The position of a case is its column in the sheet, and its column name, cell and row in the
// table are derived from that, so cases can be added anywhere. What counts is the number of
// significant digits: 15 of them stay a number, 16 become text, and 10000000000000000000 has only
// one. A leading zero also keeps a guessed number as text: 007 stays "007", but chosen by hand it
// becomes 7. A .xls sheet has 256 columns, which limits how many cases fit.
const GuessedCase guessedCases[] = {
    {"a number", ExcelCellFormat::Number, "", "1.50", true, "number", "1.5", ""},
    {"15 significant digits", ExcelCellFormat::Number, "", "123456789012345", true, "number", "123456789012345", ""},
    {"20 digits, one of them significant", ExcelCellFormat::Number, "", "10000000000000000000", true, "number",
     "1e+19", ""},
    // More significant digits than a spreadsheet keeps of a number cell,
    // even where the double gives them back.
    {"a number of 17 digits", ExcelCellFormat::Number, "", "0.30000000000000004", true, "text",
     "0.30000000000000004", "digits"},
    {"a card number of 16 digits", ExcelCellFormat::Number, "", "4111111111111111", true, "text", "4111111111111111",
     "digits"},
    {"16 digits of a fraction", ExcelCellFormat::Number, "", "0.1000000000000001", true, "text", "0.1000000000000001",
     "digits"},
    {"chosen by hand, 17 digits are a number", ExcelCellFormat::Number, "", "0.30000000000000004", false, "number",
     "0.30000000000000004", ""},
    {"a leading zero", ExcelCellFormat::Number, "", "007", true, "text", "007", "digits"},
    {"a negative leading zero", ExcelCellFormat::Number, "", "-0042", true, "text", "-0042", "digits"},
    {"20 digits", ExcelCellFormat::Number, "", "12345678901234567890", true, "text", "12345678901234567890", "digits"},
    {"19 digits", ExcelCellFormat::Number, "", "4111111111111111111", true, "text", "4111111111111111111", "digits"},
    {"chosen by hand, a leading zero is a number", ExcelCellFormat::Number, "", "007", false, "number", "7", ""},
    {"no number", ExcelCellFormat::Number, "", "abc", true, "text", "abc", "not read"},
    {"true", ExcelCellFormat::Boolean, "", " TRUE ", true, "bool", "true", ""},
    {"2 is no truth value", ExcelCellFormat::Boolean, "", "2", true, "text", "2", "not read"},
    {"-1 is no truth value", ExcelCellFormat::Boolean, "", "-1", true, "text", "-1", "not read"},
    {"chosen by hand, 2 is true", ExcelCellFormat::Boolean, "", "2", false, "bool", "true", ""},
    {"a date the pattern does not read", ExcelCellFormat::Date, "M/d/yyyy", "13/6/2024", true, "text", "13/6/2024",
     "not read"},
    {"a date before the calendar's first day", ExcelCellFormat::Date, "yyyy-MM-dd", "1899-12-30", true, "text",
     "1899-12-30", "outside"},
    {"chosen by hand, a date before the first day", ExcelCellFormat::Date, "yyyy-MM-dd", "1850-01-01", false, "text",
     "1850-01-01", ""},
    {"a time that does not read", ExcelCellFormat::Time, "", "noon", true, "text", "noon", "not read"},
    {"chosen by hand, no word about it", ExcelCellFormat::Time, "", "noon", false, "text", "noon", ""},
};

} // namespace

// A row carries just the index of its case; the test looks up the rest in the table and uses the
// index as the column too.
void TestExcelWriting::guessedColumnsHoldToTheGuess_data()
{
    QTest::addColumn<FileFormat>("type");
    QTest::addColumn<int>("index");
    for (const FileFormat type : {FileFormat::ExcelXlsx, FileFormat::ExcelXls}) {
        const QString suffix = type == FileFormat::ExcelXls ? QStringLiteral(" .xls") : QStringLiteral(" .xlsx");
        for (int i = 0; i < int(std::size(guessedCases)); ++i)
            QTest::newRow(qPrintable(QLatin1String(guessedCases[i].name) + suffix)) << type << i;
    }
}

// Values a guessed format does not fit are kept as the texts they are, and
// told; a format chosen by hand converts what it can, as it always did. The
// cases are the columns of one sheet, written and read once per file type.
void TestExcelWriting::guessedColumnsHoldToTheGuess()
{
    QFETCH(FileFormat, type);
    QFETCH(int, index);

    // The first row of a file type writes and reads the sheet, and later rows find it here. Any
    // row can come first, so a single one can also be run alone. If the write fails, QVERIFY
    // leaves the slot before anything is stored and the next row tries again.
    if (!m_guessedSheets.contains(type)) {
        QStringList names;
        QStringList texts;
        ExcelColumnFormats formats;
        ExcelDateFormats patterns;
        GuessedColumns guessed;
        // Turns the table on its side: each case adds one column with a name, a text, a format and
        // a pattern, and all the texts together form the only data row.
        for (int c = 0; c < int(std::size(guessedCases)); ++c) {
            const GuessedCase &item = guessedCases[c];
            names.append(QStringLiteral("c%1").arg(c));
            texts.append(QLatin1String(item.text));
            formats.insert(c, item.format);
            patterns.insert(c, QLatin1String(item.pattern));
            if (item.guessed)
                guessed.insert(c);
        }
        const QString path = m_dir.filePath(QStringLiteral("guessed.%1").arg(extension(type)));
        QString error;
        QStringList warnings;
        QVERIFY(writeExcelSheet(type, path, QStringLiteral("Typed"), false, false, dataset(names, {texts}), formats,
                                patterns, true, &error, nullptr, false, &warnings, nullptr, guessed));
        // The warnings of all columns arrive in one list, so the checks below have to pick out
        // those of their own column by its name.
        m_guessedSheets.insert(type, {dump(type, path, QStringLiteral("Typed")), warnings});
    }
    const auto &written = m_guessedSheets.value(type);
    const GuessedCase &item = guessedCases[index];
    // The dump counts columns from 1, the table and the format maps from 0, hence the added one.
    const QJsonArray cell = PythonScripts::dumpedCell(written.first, 2, index + 1);
    QCOMPARE(cell.at(2).toString(), QLatin1String(item.kind));
    QCOMPARE(readText(cell), QLatin1String(item.value));

    const QString column = QStringLiteral("c%1").arg(index);
    // Here row and column count from 0, so row 1 is the first row below the header. The case at
    // index 3 is column c3 and cell D2.
    const QString cellName = spreadsheetCellName(1, index);
    // All three possible warnings are built for each case, and each must be present or absent as
    // the case says. That way a warning of the wrong kind fails as surely as a missing one. The
    // count in them is 1 because a column holds a single value.
    const QString digits = QStringLiteral("1 number(s) in column '%1' were written as text to keep their digits (a "
                                          "leading zero, or more digits than a number holds), first in cell %2.")
                               .arg(column, cellName);
    const QString notRead =
        QStringLiteral("1 value(s) in column '%1' did not read as %2 and were written as text, first in cell %3.")
            .arg(column, excelColumnFormatText(item.format, QLatin1String(item.pattern)), cellName);
    const QString outside = QStringLiteral("1 date(s) in column '%1' lie outside the dates of the workbook (1900 to "
                                           "9999) and were written as text, first in cell %2.")
                                .arg(column, cellName);
    const QString told = QLatin1String(item.told);
    QCOMPARE(written.second.contains(digits), told == QLatin1String("digits"));
    QCOMPARE(written.second.contains(notRead), told == QLatin1String("not read"));
    QCOMPARE(written.second.contains(outside), told == QLatin1String("outside"));
    // The closing quote belongs to the search text: without it, c1 would also match the warnings
    // of c10 to c19. Counting the matches catches a second warning or one in other words, which
    // the three checks above would let pass.
    const QString named = QStringLiteral("column '%1'").arg(column);
    QCOMPARE(written.second.filter(named).size(), told.isEmpty() ? 0 : 1);
}

// The append and rewrite tests call this for their own rows, so a file type added here is tested
// there as well.
void TestExcelWriting::headerIsBoldAndNamesColumns_data()
{
    QTest::addColumn<FileFormat>("type");
    QTest::newRow(".xlsx") << FileFormat::ExcelXlsx;
    QTest::newRow(".xls") << FileFormat::ExcelXls;
}

void TestExcelWriting::headerIsBoldAndNamesColumns()
{
    QFETCH(FileFormat, type);
    const QString path = m_dir.filePath(QStringLiteral("header.%1").arg(extension(type)));
    QString error;
    QVERIFY(writeExcelSheet(type, path, QStringLiteral("H"), false, false,
                            dataset({"Name", QString::fromUtf8("Größe")}, {{"a", "1"}}),
                            {{1, ExcelCellFormat::Number}}, {}, true, &error));
    // The name with letters outside ASCII must come back unchanged, and bold must stop at the
    // header: both cells of row 1 have it, the cell below does not.
    QJsonObject sheet = dump(type, path, QStringLiteral("H"));
    QCOMPARE(PythonScripts::dumpedCell(sheet, 1, 2).at(3).toString(), QString::fromUtf8("Größe"));
    QVERIFY(PythonScripts::dumpedCell(sheet, 1, 1).at(4).toBool());
    QVERIFY(PythonScripts::dumpedCell(sheet, 1, 2).at(4).toBool());
    QVERIFY(!PythonScripts::dumpedCell(sheet, 2, 1).at(4).toBool());
    QCOMPARE(PythonScripts::dumpedCell(sheet, 2, 2).at(2).toString(), QStringLiteral("number"));

    // Without a header of its own a dataset names its columns 1, 2, ...
    QVERIFY(writeExcelSheet(type, path, QStringLiteral("H"), false, false, dataset({}, {{"a", "b"}}), {}, {},
                            true, &error));
    sheet = dump(type, path, QStringLiteral("H"));
    QCOMPARE(PythonScripts::dumpedCell(sheet, 1, 1).at(3).toString(), QStringLiteral("1"));
    QCOMPARE(PythonScripts::dumpedCell(sheet, 1, 2).at(3).toString(), QStringLiteral("2"));
}

// The header alone makes two cells. Without it the sheet has no cells but must still exist in the
// workbook.
void TestExcelWriting::datasetWithoutRows()
{
    const QString path = m_dir.filePath(QStringLiteral("norows.xlsx"));
    const Dataset data = dataset({"A", "B"}, {});
    QString error;
    QVERIFY(writeExcelSheet(FileFormat::ExcelXlsx, path, QStringLiteral("S"), false, false, data, {}, {}, true, &error));
    QCOMPARE(dump(FileFormat::ExcelXlsx, path, QStringLiteral("S")).value(QStringLiteral("cells")).toArray().size(), 2);
    QVERIFY(writeExcelSheet(FileFormat::ExcelXlsx, path, QStringLiteral("S"), false, false, data, {}, {}, false, &error));
    const QJsonObject sheet = dump(FileFormat::ExcelXlsx, path, QStringLiteral("S"));
    // A dump that failed would also have no cells, so this check has to come before the count of 0
    // means anything.
    QVERIFY(!sheet.isEmpty());
    QCOMPARE(sheet.value(QStringLiteral("cells")).toArray().size(), 0);
}

void TestExcelWriting::appendsBelowTheLastRow_data()
{
    headerIsBoldAndNamesColumns_data();
}

// Five rows are written and two appended without a header, so the texts 6 and 7 must land at row
// indexes 5 and 6 with nothing lost or left blank between them.
void TestExcelWriting::appendsBelowTheLastRow()
{
    QFETCH(FileFormat, type);
    const QString path = m_dir.filePath(QStringLiteral("append.%1").arg(extension(type)));
    QString error;
    const Dataset five = dataset({}, {{"1"}, {"2"}, {"3"}, {"4"}, {"5"}});
    QVERIFY(writeExcelSheet(type, path, QStringLiteral("Log"), false, false, five, {}, {}, false, &error));
    QVERIFY(writeExcelSheet(type, path, QStringLiteral("Log"), true, true, dataset({}, {{"6"}, {"7"}}), {}, {},
                            false, &error));
    // Appending to a sheet that the workbook lacks is no error: the sheet is added and its rows
    // start at row 1.
    QVERIFY2(writeExcelSheet(type, path, QStringLiteral("New"), true, true, dataset({}, {{"first"}}), {}, {},
                             false, &error), qPrintable(error));

    ExcelSheetRead read;
    // Goes through the program's own reader. With default options it takes no row as a header, so
    // all seven rows count as data.
    QVERIFY(readExcelSheet(type, path, QStringLiteral("Log"), ExcelReadOptions(), read));
    QCOMPARE(read.dataset.rowCount(), 7);
    QCOMPARE(read.dataset.cell(5, 0), QStringLiteral("6"));
    QCOMPARE(read.dataset.cell(6, 0), QStringLiteral("7"));
    const QJsonObject added = dump(type, path, QStringLiteral("New"));
    QCOMPARE(PythonScripts::dumpedCell(added, 1, 1).at(3).toString(), QStringLiteral("first"));
}

void TestExcelWriting::rewritingASheetKeepsTheOthers_data()
{
    headerIsBoldAndNamesColumns_data();
}

// Writes Sales, adds Costs, then writes Sales again with less in it. The first version has eight
// cells and a link, the second two cells, so anything left over from the first shows up in the
// counts.
void TestExcelWriting::rewritingASheetKeepsTheOthers()
{
    QFETCH(FileFormat, type);
    const QString path = m_dir.filePath(QStringLiteral("keep.%1").arg(extension(type)));
    QString error;
    QVERIFY(writeExcelSheet(type, path, QStringLiteral("Sales"), false, false,
                            dataset({"Link", "N"}, {{"https://a.example/", "1"}, {"b", "2"}, {"c", "3"}}),
                            {{0, ExcelCellFormat::Hyperlink}, {1, ExcelCellFormat::Number}}, {}, true, &error));
    QVERIFY(writeExcelSheet(type, path, QStringLiteral("Costs"), true, false, dataset({"C"}, {{"9.5"}}),
                            {{0, ExcelCellFormat::Number}}, {}, true, &error));
    // Rewritten, smaller, its old cells and link gone.
    QVERIFY(writeExcelSheet(type, path, QStringLiteral("Sales"), true, false, dataset({"X"}, {{"new"}}), {}, {},
                            true, &error));

    QByteArray output;
    // Runs the script directly, not through dump(), because the number and order of the sheets
    // matter here: Sales must be replaced in its place, neither added a second time nor moved
    // behind Costs.
    QVERIFY(PythonScripts::run(type == FileFormat::ExcelXls ? "dump_xls.py" : "dump_xlsx.py", {path}, &output));
    const QJsonArray sheets = QJsonDocument::fromJson(output).array();
    QCOMPARE(sheets.size(), 2);
    const QJsonObject sales = sheets.at(0).toObject();
    QCOMPARE(sales.value(QStringLiteral("name")).toString(), QStringLiteral("Sales"));
    QCOMPARE(sales.value(QStringLiteral("cells")).toArray().size(), 2);
    QCOMPARE(PythonScripts::dumpedCell(sales, 2, 1).at(3).toString(), QStringLiteral("new"));
    QVERIFY(sales.value(QStringLiteral("hyperlinks")).toArray().isEmpty());
    const QJsonObject costs = sheets.at(1).toObject();
    QCOMPARE(PythonScripts::dumpedCell(costs, 2, 1).at(2).toString(), QStringLiteral("number"));
    QCOMPARE(PythonScripts::dumpedCell(costs, 2, 1).at(3).toDouble(), 9.5);
    // A sheet not written keeps its formats too.
    QVERIFY(PythonScripts::dumpedCell(costs, 1, 1).at(4).toBool());
}

// To keep the other sheets the writer has to load the workbook first. If it can't, it must give up
// and leave the file byte for byte as it was, since writing a new one would destroy what the user
// has.
void TestExcelWriting::workbookThatDoesNotLoadIsNeverReplaced()
{
    const QString path = m_dir.filePath(QStringLiteral("damaged.xlsx"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The bytes begin like a zip file but no container follows. The space after \x04 is needed: a
    // hex escape takes in every hex digit that follows, so a "d" directly behind it would become
    // part of the number.
    file.write("PK\x03\x04 damaged workbook");
    file.close();
    QString error;
    QVERIFY(!writeExcelSheet(FileFormat::ExcelXlsx, path, QStringLiteral("S"), true, false, dataset({"A"}, {{"1"}}),
                             {}, {}, true, &error));
    QCOMPARE(error, QStringLiteral("Unable to load Excel workbook '%1' information: not a zip container.").arg(path));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("PK\x03\x04 damaged workbook"));
}

// Each explanation begins with a line break because it is added to the error's first line. A name
// that breaks several rules gets all of them, the length before the characters.
void TestExcelWriting::refusedSheetNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("explanations");

    // 20 letters, the slash and 19 more letters make the 40 characters in the message.
    QTest::newRow("long with a slash") << QString(20, QLatin1Char('a')) + "/" + QString(19, QLatin1Char('b'))
                                       << "\nSheet name length is 40 characters. Excel maximum sheet name length is "
                                          "31 characters.\n'/' is not allowed in Excel sheet names.";
    // The reserved name is refused in any capitals tried here, and the message spells it in its
    // usual form.
    QTest::newRow("history") << "HISTORY" << "\n'History' is a reserved Excel sheet name.";
    QTest::newRow("apostrophes") << "'quoted'"
                                 << "\nApostrophes (') are not allowed at the start or end of Excel sheet names.";
    // The characters are told in an order of their own, not as they occur in the name: the
    // asterisk comes last in the name but first in the message.
    QTest::newRow("several characters") << "a:b[c]*"
                                        << "\n'*' is not allowed in Excel sheet names.\n':' is not allowed in Excel "
                                           "sheet names.\n'[' is not allowed in Excel sheet names.\n']' is not "
                                           "allowed in Excel sheet names.";
}

void TestExcelWriting::refusedSheetNames()
{
    QFETCH(QString, name);
    QFETCH(QString, explanations);
    const QString path = m_dir.filePath(QStringLiteral("refused.xlsx"));
    QString error;
    QVERIFY(!writeExcelSheet(FileFormat::ExcelXlsx, path, name, false, false, dataset({"A"}, {{"1"}}), {}, {}, true,
                             &error));
    QCOMPARE(error, QStringLiteral("Unable to add sheet to '%1'.").arg(path) + explanations);
    // A refused name must leave no file behind. The rows share one path, so a file left by one of
    // them would also fail the rows after it.
    QVERIFY(!QFile::exists(path));
}

void TestExcelWriting::failures()
{
    QString error;
    QVERIFY(!writeExcelSheet(FileFormat::ExcelXlsx, QStringLiteral("  "), QStringLiteral("S"), false, false,
                             dataset({"A"}, {{"1"}}), {}, {}, true, &error));
    // A blank path is refused without a message, so a caller has to go by the returned value and
    // not by whether there is an error text.
    QVERIFY(error.isEmpty());
    QCOMPARE(excelSheetNameExplanations(QString()), QStringLiteral("\nSheet name cannot be empty."));

    // The folder does not exist and the writer does not create it. The last part of the expected
    // message is the system's own wording, so it depends on the platform.
    const QString path = m_dir.filePath(QStringLiteral("no folder/out.xlsx"));
    QVERIFY(!writeExcelSheet(FileFormat::ExcelXlsx, path, QStringLiteral("S"), false, false, dataset({"A"}, {{"1"}}),
                             {}, {}, true, &error));
    // With the system's reason.
    QCOMPARE(error, QStringLiteral("Unable to save to '%1'. If this file is already open, close it and click the "
                                   "refresh button in the 'Data' tab. Reason: No such file or directory")
                        .arg(path));
}

// 2500 rows are enough to pass the step of 1000 twice. After a first call with a count of 1, the
// rows are reported at 0, 1000 and 2000. The header is not part of the count, and no call follows
// for reaching 2500.
void TestExcelWriting::reportsProgress()
{
    QList<QStringList> rows;
    for (int i = 0; i < 2500; ++i)
        rows.append({QString::number(i)});
    RecordingReporter reporter;
    QString error;
    QVERIFY(writeExcelSheet(FileFormat::ExcelXlsx, m_dir.filePath(QStringLiteral("progress.xlsx")),
                            QStringLiteral("S"), false, false, dataset({"N"}, rows), {}, {}, true, &error, &reporter));
    QCOMPARE(reporter.calls, (QStringList{"0/1 every 1 from 0 to 0", "0/2500 every 1000 from 0 to 1",
                                          "1000/2500 every 1000 from 0 to 1", "2000/2500 every 1000 from 0 to 1"}));
}

// A Q_OBJECT class declared in a .cpp file needs its moc output compiled in that same file, hence
// the .moc include at the end.
DARTFOLD_TEST_GUILESS_MAIN(TestExcelWriting)
#include "tst_excelwriting.moc"
