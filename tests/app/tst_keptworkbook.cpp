// Writing one sheet of a workbook another program made: everything else the
// workbook holds stays as it was, the sheet written is cleared whole, texts
// are written as the format holds them, and sheets are told apart by their
// exact names. Each through a real "-cli" run, judged by openpyxl and xlrd.
#include <QtTest>

#include "../io/pythonscripts.h"
#include "programrun.h"

namespace {

// These numbers go as they are into the file_type attributes of the documents built below, so they
// must stay equal to the ones the program reads there.
const int Csv = 0;
const int Xlsx = 1;
const int Xls = 2;
const int Json = 4;

// Percent-encoding leaves only ASCII that an XML attribute can hold. A quote, an ampersand or a
// slash in a path cannot break the document, and a sheet name with NUL or U+0001 travels as %00 or
// %01, although XML itself allows neither character.
QString encoded(const QString &text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

// What one run writes, and where to. The tests fill it by position, as in run({input, Csv, book,
// Xlsx, sheet, 1, true}), so the order of the fields matters: a field put in the middle shifts the
// values of the callers, while one added at the end with a default leaves them alone.
struct Write
{
    QString input;
    int inputType = Csv;
    QString book;
    int bookType = Xlsx;
    QString sheet;
    // The value 3, New, is used too, by macroEnabledWorkbooks.
    int writeMode = 1; // Overwrite; 2 is Append
    // Splits Overwrite in two: with writeMode 1, true replaces the named sheet and keeps the rest
    // of the workbook, while false replaces the whole file.
    bool overwriteSheet = true;
    // Goes into the document without encoding. The one value used here is "8", which makes the
    // first column links.
    QString formats; // the output's manual column formats; empty for Automatic
};

// Builds a project with one input joined straight to one output, without transforms, so what
// reaches the workbook is the input's rows and nothing else has changed them.
QString documentText(const Write &write)
{
    // The values go in through one call of arg() with many arguments, which fills the places in a
    // single pass. Chained calls would scan the encoded paths again and take the "%2" of a "%2F"
    // for a place to fill.
    return QStringLiteral("<!DOCTYPE Dartfold>\n<root>\n<meta><version value=\"81\"/><auto_run_on value=\"1\"/></meta>\n"
                          "<inputs><input medium=\"0\" id=\"0\" name=\"in\" header=\"1\" path=\"%1\" "
                          "file_type=\"%2\" alias=\"in\" pos=\"0^0\"/></inputs>\n<transforms></transforms>\n"
                          "<outputs><output id=\"10\" name=\"out\" pos=\"480^0\" path=\"%3\" worksheet=\"%4\" "
                          "file_type=\"%5\" alias=\"out\" %8 enable_output=\"%6\" overwrite_sheet=\"%7\" "
                          "line_endings=\"2\"/></outputs>\n"
                          "<connections><connection start_id=\"0\" end_id=\"10\"/></connections>\n</root>\n")
        .arg(encoded(write.input), QString::number(write.inputType), encoded(write.book), encoded(write.sheet),
             QString::number(write.bookType), QString::number(write.writeMode),
             QString::number(write.overwriteSheet ? 1 : 0),
             write.formats.isEmpty()
                 ? QStringLiteral("excel_output=\"0\"")
                 : QStringLiteral("excel_output=\"2\" excel_manual_col_formats=\"%1\"").arg(write.formats));
}

} // namespace

// Most tests follow one path: make or remove a workbook, let run() write a sheet of it in a
// separate process, then judge the file through a Python script, firstValue() or both. QtTest
// calls a slot named with _data first and then runs the slot of the same name without it once for
// each row, so the two names must stay a pair, and QFETCH must use the column names and types
// given there.
class TestKeptWorkbook : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void otherPartsStayAsTheyWere_data();
    void otherPartsStayAsTheyWere();
    void textsAsTheFormatHoldsThem_data();
    void textsAsTheFormatHoldsThem();
    void sheetNamesAsTheFormatHoldsThem_data();
    void sheetNamesAsTheFormatHoldsThem();
    void sheetsFoundByExactName();
    void workbookWithoutStyles();
    void appendKeepsTheSheet_data();
    void appendKeepsTheSheet();
    void overwrittenSheetShowsItsData_data();
    void overwrittenSheetShowsItsData();
    void chartSheetNameIsExplained();
    void macroEnabledWorkbooks();
    void workbookKinds_data();
    void workbookKinds();
    void damagedTemplates_data();
    void damagedTemplates();
    void missingStylesKeepTheirNumbers();

private:
    ProgramResult run(const Write &write);
    QJsonObject python(const QString &code, const QStringList &arguments);
    // The first value of a column of a workbook's sheet (the first unless
    // named) as this program reads it, through JSON.
    QString firstValue(const QString &book, int bookType, const QString &sheet = QString(),
                       const QString &column = QStringLiteral("v"));

    // Shared by the tests, so the files they write share one place: in.csv is written once and
    // read by most of them, and tests that use a file name again remove the old file first.
    ProgramRunner m_runner;
};

// QtTest runs this before the other slots, and a skip here skips them all, so no test needs to
// look for the Python modules itself.
void TestKeptWorkbook::initTestCase()
{
    if (!PythonScripts::hasModule(QStringLiteral("openpyxl")) || !PythonScripts::hasModule(QStringLiteral("xlrd")))
        QSKIP("python3-openpyxl and python3-xlrd are needed (scripts/setup.sh installs them)");
    // The values are plain numbers on purpose: the tests expect them back as JSON numbers, [1,2]
    // and not ["1","2"], so they also show that numeric cells were written.
    m_runner.writeFile(QStringLiteral("in.csv"), "x,y\n1,2\n3,4\n");
}

// Writes the document over the one of the last run and starts the program on it. Nothing is judged
// here: a failed run is a valid outcome for several tests, so each caller checks exitCode itself.
ProgramResult TestKeptWorkbook::run(const Write &write)
{
    m_runner.writeFile(QStringLiteral("write.transform"), documentText(write).toUtf8());
    return m_runner.run({m_runner.path(QStringLiteral("write.transform")), QStringLiteral("-cli"),
                         QStringLiteral("-verbose")});
}

// A script that fails, or prints something other than one JSON object, gives an empty object and a
// warning in the log, but does not fail the test. A key then reads as false, 0 or an empty array,
// so a test that expects such a value also needs a check that a failed script cannot pass, such as
// one on the cells.
QJsonObject TestKeptWorkbook::python(const QString &code, const QStringList &arguments)
{
    QByteArray output;
    if (!PythonScripts::runCode(code, arguments, &output))
        qWarning().noquote() << QString::fromUtf8(output);
    return QJsonDocument::fromJson(output).object();
}

// Runs the program a second time, in the other direction: a document that reads the workbook and
// writes JSON, from which one value is taken. It therefore tests the program's reader against its
// own writer, beside what the Python libraries see.
QString TestKeptWorkbook::firstValue(const QString &book, int bookType, const QString &sheet, const QString &column)
{
    // The document turns trim and simplify off, as the texts compared hold control characters that
    // must come back unchanged.
    const QString json = m_runner.path(QStringLiteral("back.json"));
    // Without this, a run that writes nothing would leave the JSON of an earlier call, and its
    // value would pass for the new one.
    QFile::remove(json);
    const QString document =
        QStringLiteral("<!DOCTYPE Dartfold>\n<root>\n<meta><version value=\"81\"/></meta>\n"
                       "<inputs><input medium=\"0\" id=\"0\" name=\"in\" header=\"1\" path=\"%1\" file_type=\"%2\" "
                       "worksheet=\"%5\" alias=\"in\" trim=\"0\" simplify=\"0\" pos=\"0^0\"/></inputs>\n"
                       "<transforms></transforms>\n"
                       "<outputs><output id=\"10\" name=\"out\" pos=\"480^0\" path=\"%3\" file_type=\"%4\" "
                       "alias=\"out\" bom=\"0\"/></outputs>\n"
                       "<connections><connection start_id=\"0\" end_id=\"10\"/></connections>\n</root>\n")
            .arg(encoded(book), QString::number(bookType), encoded(json), QString::number(Json), encoded(sheet));
    m_runner.writeFile(QStringLiteral("back.transform"), document.toUtf8());
    const ProgramResult result = m_runner.run({m_runner.path(QStringLiteral("back.transform")), QStringLiteral("-cli")});
    if (result.exitCode != 0)
        qWarning().noquote() << result.standardOutput << result.standardError;
    const QJsonArray rows = QJsonDocument::fromJson(m_runner.readFile(json)).array();
    // No file, no rows and no such column all end as an undefined value here, since at(0) of an
    // empty array is undefined and gives an empty object. They return "(none)", which cannot be
    // mistaken for an empty cell text. A number becomes its text, so 1 is returned as "1".
    const QJsonValue value = rows.at(0).toObject().value(column);
    return value.isUndefined() ? QStringLiteral("(none)") : value.toVariant().toString();
}

void TestKeptWorkbook::otherPartsStayAsTheyWere_data()
{
    // Nine rows come of this: three kinds of workbook, each with an overwritten sheet, an appended
    // one and a new one.
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<bool>("prefixed");
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<int>("writeMode");
    QTest::addColumn<QString>("written");
    QTest::addColumn<QString>("merged");
    // Overwriting clears the sheet's cells, links and merged ranges (its
    // "A1:B2" would hide the new header); its column widths stay. Appending
    // keeps them all.
    const QString fresh = QStringLiteral("[[\"x\",\"y\"],[1,2],[3,4]]");
    // The first three rows are what sheet "Out" held before: "old" in A1 and 42 in B3, with null
    // for empty cells. The two rows of in.csv follow from row 4, without their header.
    const QString appended = QStringLiteral("[[\"old\",null],[null,null],[null,42],[1,2],[3,4]]");
    // The last entry carries a flag after the space: ".xlsx prefixed" gives the extension ".xlsx"
    // and prefixed true, while the full text keeps the names of the test rows apart.
    for (const char *suffix : {".xlsx", ".xlsm", ".xlsx prefixed"}) {
        const QString kind = QString::fromLatin1(suffix);
        const QString extension = kind.section(QLatin1Char(' '), 0, 0);
        const bool prefixed = kind.endsWith(QLatin1String("prefixed"));
        QTest::newRow(qPrintable(kind + QStringLiteral(", overwrite sheet")))
            << extension << prefixed << "Out" << 1 << fresh << "[]";
        QTest::newRow(qPrintable(kind + QStringLiteral(", append")))
            << extension << prefixed << "Out" << 2 << appended << "[\"A1:B2\"]";
        // Overwriting a sheet the workbook does not have adds it, so it holds the header and the
        // data alone and has no merged ranges.
        QTest::newRow(qPrintable(kind + QStringLiteral(", a new sheet")))
            << extension << prefixed << "Fresh" << 1 << fresh << "[]";
    }
}

// A workbook with what templates and reports hold (charts, names, tables, an
// external link, an array formula, comments, validation, conditional
// formats, protection, print set-up, a very hidden sheet, rich text, macros)
// has every other part byte for byte as it was, and openpyxl reads every
// other sheet as before; also when its parts name their elements with a
// prefix.
void TestKeptWorkbook::otherPartsStayAsTheyWere()
{
    QFETCH(QString, suffix);
    QFETCH(bool, prefixed);
    QFETCH(QString, sheet);
    QFETCH(int, writeMode);
    QFETCH(QString, written);
    QFETCH(QString, merged);
    // Two files are needed: the program writes to the copy, and the comparison script then sets it
    // beside the untouched original.
    const QString original = m_runner.path(QStringLiteral("original") + suffix);
    const QString book = m_runner.path(QStringLiteral("kept") + suffix);
    QFile::remove(original);
    // Both files must be gone before the copy below: QFile::copy() never overwrites and returns
    // false when the target exists, as it would from the second row with the same suffix on.
    QFile::remove(book);
    QByteArray output;
    QVERIFY2(PythonScripts::run(QStringLiteral("../../io/data/make_kept_workbook.py"),
                                prefixed ? QStringList{original, QStringLiteral("prefixed")} : QStringList{original},
                                &output),
             output.constData());
    QVERIFY(QFile::copy(original, book));

    // Overwrite comes with overwriteSheet set, since replacing the whole file would leave no other
    // parts to compare.
    const ProgramResult result =
        run({m_runner.path(QStringLiteral("in.csv")), Csv, book, Xlsx, sheet, writeMode, writeMode == 1});
    QVERIFY(result.finished);
    QVERIFY2(result.exitCode == 0, qPrintable(result.standardOutput + result.standardError));

    QVERIFY2(PythonScripts::run(QStringLiteral("../../io/data/compare_kept_workbook.py"), {original, book, sheet},
                                &output),
             output.constData());
    const QJsonObject found = QJsonDocument::fromJson(output).object();
    // The script's list is compared as text so that a failure prints the problems it found. A
    // missing key would also give "[]", which is why the script's own success is checked first.
    QCOMPARE(QJsonDocument(found.value(QStringLiteral("problems")).toArray()).toJson(QJsonDocument::Compact),
             QByteArray("[]"));
    QCOMPARE(QString::fromUtf8(
                 QJsonDocument(found.value(QStringLiteral("written")).toArray()).toJson(QJsonDocument::Compact)),
             written);
    QCOMPARE(QString::fromUtf8(
                 QJsonDocument(found.value(QStringLiteral("merged")).toArray()).toJson(QJsonDocument::Compact)),
             merged);
    // Only "Out" has a column width from before the write. It must be 30 after an overwrite as
    // well as after an append; the sheet "Fresh" has none to keep.
    if (sheet == QLatin1String("Out"))
        QCOMPARE(found.value(QStringLiteral("widthA")).toDouble(), 30.0);
}

void TestKeptWorkbook::textsAsTheFormatHoldsThem_data()
{
    QTest::addColumn<int>("bookType");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("readBack"); // as this program reads the cell back
    QTest::addColumn<QString>("warning");  // empty for none
    // One character, but two UTF-16 units, which is how QString counts and how the limit below is
    // counted.
    const QString smile = QStringLiteral("\U0001F600");
    // One unit short of the limit of 32767. With the pair after it the text has 32766 + 2 = 32768
    // units; a cut at 32767 would keep half of the pair, so the expected text is these 32766 units
    // alone.
    const QString full = QString(32766, QLatin1Char('a'));
    // The cell is A2 because the column's name takes row 1 and the only value stands below it.
    const QString replaced = QStringLiteral("1 cell(s) held characters the workbook cannot hold; each was replaced "
                                            "with \uFFFD, first in cell A2.");
    // A pair at the limit goes whole: the text ends before it, never in half of it.
    QTest::newRow("a pair at the limit") << Xlsx << full + smile << full
                                         << "1 cell(s) held a text longer than the 32767 characters Excel holds "
                                            "in a cell; the text was cut, first in cell A2.";
    // In Office Open XML texts, _xHHHH_ stands for the character with that hex code. Written
    // without care, _x0041_ would read back as "A" and _x005F_ as an underscore, so the writer has
    // to mark texts that only look like escapes.
    QTest::newRow("escape shaped") << Xlsx << "_x0041_ _x000D_ _x005F_" << "_x0041_ _x000D_ _x005F_" << "";
    // NUL and the control characters of the next row come back unchanged and without a warning,
    // unlike the characters in the rows after them, which are replaced.
    QTest::newRow("NUL") << Xlsx << QStringLiteral("abc") + QChar(0) + QStringLiteral("def")
                         << QStringLiteral("abc") + QChar(0) + QStringLiteral("def") << "";
    QTest::newRow("controls") << Xlsx << "a\x01\x1f\r" "b" << "a\x01\x1f\r" "b" << "";
    // XML 1.0 allows neither U+FFFF nor U+FFFE as a character, so one U+FFFD stands in the place
    // of each, and the text around it stays.
    QTest::newRow("U+FFFF") << Xlsx << QStringLiteral("a\uFFFFb") << QStringLiteral("a\uFFFDb") << replaced;
    QTest::newRow("U+FFFE") << Xlsx << QStringLiteral("\uFFFE") << QStringLiteral("\uFFFD") << replaced;
    // Half of a surrogate pair is no character, but a QString can hold it. The first row has a
    // high half alone in an .xlsx file, the second a low half after a letter in an .xls file; both
    // formats must give the same replacement and the same warning.
    QTest::newRow("a lone surrogate, .xlsx") << Xlsx << QString(QChar(0xD800)) << QStringLiteral("\uFFFD") << replaced;
    QTest::newRow("a lone surrogate, .xls") << Xls << QStringLiteral("a") + QChar(0xDC00)
                                            << QStringLiteral("a\uFFFD") << replaced;
}

// A text reads back as it was written where the format can hold it, else
// as the text writers write it, with a warning naming the cells.
void TestKeptWorkbook::textsAsTheFormatHoldsThem()
{
    QFETCH(int, bookType);
    QFETCH(QString, text);
    QFETCH(QString, readBack);
    QFETCH(QString, warning);
    // JSON carries any character: "\u0000", and even a lone "\ud800".
    QString escaped;
    for (const QChar c : text)
        escaped += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
    // One object in an array gives one column, named v, and one row of data, so the text lands in
    // A2. The Python code below reads it there; xlrd counts from 0, so the same cell is (1, 0).
    m_runner.writeFile(QStringLiteral("texts.json"), "[{\"v\": \"" + escaped.toLatin1() + "\"}]");
    const QString book = m_runner.path(bookType == Xls ? QStringLiteral("texts.xls") : QStringLiteral("texts.xlsx"));
    // The book must be new for each row, or the warnings and the values could come from a sheet
    // written earlier.
    QFile::remove(book);
    const ProgramResult result = run({m_runner.path(QStringLiteral("texts.json")), Json, book, bookType,
                                      QStringLiteral("Texts"), 1, false});
    QVERIFY2(result.exitCode == 0, qPrintable(result.standardOutput + result.standardError));
    QVERIFY2(result.warnsOf(warning), qPrintable(result.standardOutput));

    // Another program reads the workbook whole (openpyxl decodes no escapes
    // of inline texts, so only an .xls value is compared), and this one
    // reads back the text.
    const QJsonObject read = python(
        QStringLiteral("import json, sys, openpyxl, xlrd\n"
                       "if sys.argv[1].endswith('.xls'):\n"
                       "    value = xlrd.open_workbook(sys.argv[1]).sheet_by_name('Texts').cell_value(1, 0)\n"
                       "else:\n"
                       "    value = openpyxl.load_workbook(sys.argv[1])['Texts']['A2'].value\n"
                       "print(json.dumps({'value': value}))\n"),
        {book});
    // For an .xlsx file this is the whole of openpyxl's verdict: the key is there only if the
    // workbook loaded and has a sheet "Texts".
    QVERIFY(read.contains(QStringLiteral("value")));
    if (bookType == Xls)
        QCOMPARE(read.value(QStringLiteral("value")).toString(), readBack);
    // No sheet is named, so the first one is read, and "Texts" is the only sheet of the new book.
    QCOMPARE(firstValue(book, bookType), readBack);
}

void TestKeptWorkbook::sheetNamesAsTheFormatHoldsThem_data()
{
    QTest::addColumn<QString>("name");
    // The literal is in two pieces because a hex escape takes as many hex digits as follow:
    // "\x01b" would be one character, U+001B, and not U+0001 and a "b".
    QTest::newRow("a control character") << QStringLiteral("a\x01" "b");
    QTest::newRow("NUL") << QStringLiteral("a") + QChar(0) + QStringLiteral("b");
    QTest::newRow("U+FFFF") << QStringLiteral("a\uFFFFb");
}

// A sheet name with what an .xlsx workbook cannot hold loses neither the
// workbook nor the rest of the name: each such character is replaced.
void TestKeptWorkbook::sheetNamesAsTheFormatHoldsThem()
{
    QFETCH(QString, name);
    const QString book = m_runner.path(QStringLiteral("named.xlsx"));
    QFile::remove(book);
    const ProgramResult result = run({m_runner.path(QStringLiteral("in.csv")), Csv, book, Xlsx, name, 1, false});
    QVERIFY2(result.exitCode == 0, qPrintable(result.standardOutput + result.standardError));
    // One expected name serves all rows, since each name is an "a", one character that cannot be
    // held, and a "b".
    const QString written = QStringLiteral("a\uFFFDb");
    QVERIFY2(result.standardOutput.contains(QStringLiteral("  Warning: The sheet name held characters the workbook "
                                                           "cannot hold; each was replaced with \uFFFD: '%1'.")
                                                .arg(written)),
             qPrintable(result.standardOutput));
    const QJsonObject read = python(QStringLiteral("import json, sys, openpyxl\n"
                                                   "print(json.dumps({'names': openpyxl.load_workbook(sys.argv[1]).sheetnames}))\n"),
                                    {book});
    // The whole list is compared, so the name must be replaced as expected and the workbook must
    // hold no second sheet.
    QCOMPARE(read.value(QStringLiteral("names")).toArray(), QJsonArray({written}));
}

// Writing sheet "data" into a workbook that has "Data" replaces nothing:
// the workbook refuses a second name that differs only in letter case, and
// the item says so. Reading "data" still reads "Data".
void TestKeptWorkbook::sheetsFoundByExactName()
{
    const QString book = m_runner.path(QStringLiteral("cases.xlsx"));
    QFile::remove(book);
    // "v" in A1 serves as the column's name for firstValue(), which looks for a column "v" unless
    // told otherwise; "keep me" is then its first value.
    python(QStringLiteral("import openpyxl, sys\n"
                          "book = openpyxl.Workbook(); sheet = book.active; sheet.title = 'Data'\n"
                          "sheet['A1'] = 'v'; sheet['A2'] = 'keep me'; book.create_sheet('Other'); book.save(sys.argv[1])\n"),
           {book});
    QVERIFY(QFile::exists(book));
    // The workbook is made once, before the loop, and judged after it, so the cells and names
    // checked below must have come through both the refused overwrite and the refused append.
    for (const bool append : {false, true}) {
        const ProgramResult result = run({m_runner.path(QStringLiteral("in.csv")), Csv, book, Xlsx,
                                          QStringLiteral("data"), append ? 2 : 1, !append});
        QVERIFY(result.finished);
        QVERIFY(result.exitCode != 0);
        QVERIFY2(result.standardOutput.contains(QStringLiteral("Unable to add sheet to '%1'.").arg(book)),
                 qPrintable(result.standardOutput));
    }
    const QJsonObject read = python(QStringLiteral("import json, sys, openpyxl\n"
                                                   "book = openpyxl.load_workbook(sys.argv[1])\n"
                                                   "print(json.dumps({'names': book.sheetnames, "
                                                   "'cells': [[c.value for c in r] for r in book['Data'].iter_rows()]}))\n"),
                                    {book});
    QCOMPARE(read.value(QStringLiteral("names")).toArray(), QJsonArray({QStringLiteral("Data"), QStringLiteral("Other")}));
    QCOMPARE(QJsonDocument(read.value(QStringLiteral("cells")).toArray()).toJson(QJsonDocument::Compact),
             QByteArray("[[\"v\"],[\"keep me\"]]"));
    // Reading is looser than writing: the name "data", refused above as a sheet to write, finds
    // the sheet "Data" here.
    QCOMPARE(firstValue(book, Xlsx, QStringLiteral("data")), QStringLiteral("keep me"));
}

// A workbook may come without a styles part (only its workbook and sheet
// parts): the formats of the new cells get one of their own.
void TestKeptWorkbook::workbookWithoutStyles()
{
    const QString book = m_runner.path(QStringLiteral("bare.xlsx"));
    QFile::remove(book);
    // The package is put together by hand from five parts, because a workbook saved by openpyxl
    // has a styles part. None of these parts mentions styles: there is no relationship to one, no
    // content type for one, and cell A1 has no style number.
    python(QStringLiteral(
               "import sys, zipfile\n"
               "main = 'http://schemas.openxmlformats.org/spreadsheetml/2006/main'\n"
               "rel = 'http://schemas.openxmlformats.org/officeDocument/2006/relationships'\n"
               "pkg = 'http://schemas.openxmlformats.org/package/2006/'\n"
               "with zipfile.ZipFile(sys.argv[1], 'w') as z:\n"
               "    z.writestr('[Content_Types].xml', '<Types xmlns=\"%scontent-types\"><Default Extension=\"rels\" '\n"
               "        'ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/><Default Extension=\"xml\" '\n"
               "        'ContentType=\"application/xml\"/><Override PartName=\"/xl/workbook.xml\" ContentType=\"application/'\n"
               "        'vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/><Override PartName=\"/xl/worksheets/'\n"
               "        'sheet1.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>'\n"
               "        '</Types>' % pkg)\n"
               "    z.writestr('_rels/.rels', '<Relationships xmlns=\"%srelationships\"><Relationship Id=\"rId1\" '\n"
               "        'Type=\"%s/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>' % (pkg, rel))\n"
               "    z.writestr('xl/workbook.xml', '<workbook xmlns=\"%s\" xmlns:r=\"%s\"><sheets><sheet name=\"One\" '\n"
               "        'sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>' % (main, rel))\n"
               "    z.writestr('xl/_rels/workbook.xml.rels', '<Relationships xmlns=\"%srelationships\"><Relationship '\n"
               "        'Id=\"rId1\" Type=\"%s/worksheet\" Target=\"worksheets/sheet1.xml\"/></Relationships>' % (pkg, rel))\n"
               "    z.writestr('xl/worksheets/sheet1.xml', '<worksheet xmlns=\"%s\"><sheetData><row r=\"1\"><c r=\"A1\">'\n"
               "        '<v>7</v></c></row></sheetData></worksheet>' % main)\n"),
           {book});
    QVERIFY(QFile::exists(book));
    // "Two" is not in the workbook, so it is added, and sheet "One" must stay beside it.
    const ProgramResult result = run({m_runner.path(QStringLiteral("in.csv")), Csv, book, Xlsx, QStringLiteral("Two"), 1, true});
    QVERIFY2(result.exitCode == 0, qPrintable(result.standardOutput + result.standardError));
    const QJsonObject read = python(QStringLiteral("import json, sys, openpyxl\n"
                                                   "book = openpyxl.load_workbook(sys.argv[1])\n"
                                                   "print(json.dumps({'cells': [[c.value for c in r] for s in book.worksheets "
                                                   "for r in s.iter_rows()], 'bold': book['Two']['A1'].font.b}))\n"),
                                    {book});
    // The rows of all sheets come in one list, in sheet order: the 7 of sheet "One" first, then
    // the header and the two rows of "Two".
    QCOMPARE(QJsonDocument(read.value(QStringLiteral("cells")).toArray()).toJson(QJsonDocument::Compact),
             QByteArray("[[7],[\"x\",\"y\"],[1,2],[3,4]]"));
    // The header can be bold only if the new styles part is found through the package and the
    // header cell's style number leads to a font in it.
    QVERIFY(read.value(QStringLiteral("bold")).toBool());
    // A column is named because the sheet has x and y but no "v". The value is the number 1, which
    // firstValue() returns as text.
    QCOMPARE(firstValue(book, Xlsx, QStringLiteral("Two"), QStringLiteral("x")), QStringLiteral("1"));
}

void TestKeptWorkbook::appendKeepsTheSheet_data()
{
    QTest::addColumn<bool>("settingsBelow");
    QTest::addColumn<bool>("links"); // the first column written as links
    // Each row sets at most one of the flags; the rows expected in the sheet are the same unless
    // links are written.
    QTest::newRow("cells only") << false << false;
    // Rows of settings alone lie below the cells: the new rows go below the
    // cells, and a hidden row that receives them is shown.
    QTest::newRow("rows of settings below the cells") << true << false;
    // The new links join the sheet's own.
    QTest::newRow("links added") << false << true;
}

// Appending carries the sheet's part over as it stands, rich text, array and
// shared formulas included, with the new rows below its last row; every
// other part keeps its bytes.
void TestKeptWorkbook::appendKeepsTheSheet()
{
    QFETCH(bool, settingsBelow);
    QFETCH(bool, links);
    const QString original = m_runner.path(QStringLiteral("appended-original.xlsx"));
    const QString book = m_runner.path(QStringLiteral("appended.xlsx"));
    QFile::remove(original);
    QFile::remove(book);
    QByteArray output;
    QVERIFY2(PythonScripts::run(QStringLiteral("../../io/data/make_appended_sheet.py"),
                                settingsBelow ? QStringList{original, QStringLiteral("settings")} : QStringList{original},
                                &output),
             output.constData());
    QVERIFY(QFile::copy(original, book));
    if (links)
        m_runner.writeFile(QStringLiteral("links.csv"), "x,y\nhttps://one.example/,2\nhttps://two.example/,4\n");
    const QString input = m_runner.path(links ? QStringLiteral("links.csv") : QStringLiteral("in.csv"));
    // Mode 2 appends, and "8" makes the first column links. Without links the formats stay empty,
    // which leaves them automatic.
    const ProgramResult result =
        run({input, Csv, book, Xlsx, QStringLiteral("Out"), 2, false, links ? QStringLiteral("8") : QString()});
    QVERIFY2(result.exitCode == 0, qPrintable(result.standardOutput + result.standardError));

    QVERIFY2(PythonScripts::run(QStringLiteral("../../io/data/compare_appended_sheet.py"),
                                {original, book, QStringLiteral("Out")}, &output),
             output.constData());
    const QJsonObject found = QJsonDocument::fromJson(output).object();
    QCOMPARE(QJsonDocument(found.value(QStringLiteral("problems")).toArray()).toJson(QJsonDocument::Compact),
             QByteArray("[]"));
    // The sheet has its header in row 1 and its data in rows 2 to 4, so the new rows are rows 5
    // and 6. The header of the input is not written a second time.
    QCOMPARE(QJsonDocument(found.value(QStringLiteral("values")).toArray()).toJson(QJsonDocument::Compact),
             links ? QByteArray("[[\"x\",\"y\"],[1,10],[2,20],[3,30],[\"https://one.example/\",2],"
                                "[\"https://two.example/\",4]]")
                   : QByteArray("[[\"x\",\"y\"],[1,10],[2,20],[3,30],[1,2],[3,4]]"));
    // Row 3 was hidden before and stays so, as nothing is written to it. A row that receives new
    // cells must not be in this list, also where settings hid it before.
    QCOMPARE(QJsonDocument(found.value(QStringLiteral("hidden")).toArray()).toJson(QJsonDocument::Compact),
             QByteArray("[3]"));
    // These three must be true for an append that only copied values to fail: it would lose the
    // rich text, the array formula or the shared formula while the values above still matched.
    QVERIFY(found.value(QStringLiteral("rich")).toBool());
    QVERIFY(found.value(QStringLiteral("array")).toBool());
    QVERIFY(found.value(QStringLiteral("shared")).toBool());
    // D3 is the sheet's own link and must be there in all cases. The appended ones are in A5 and
    // A6, the first column of the two new rows.
    QCOMPARE(QJsonDocument(found.value(QStringLiteral("links")).toArray()).toJson(QJsonDocument::Compact),
             links ? QByteArray("[\"A5\",\"A6\",\"D3\"]") : QByteArray("[\"D3\"]"));
}

void TestKeptWorkbook::overwrittenSheetShowsItsData_data()
{
    // The tables are expected as JSON text with the range after the write and the column names;
    // "{}" means that the table was removed.
    QTest::addColumn<QString>("table");  // the table's range on sheet "Out"
    QTest::addColumn<QString>("tables"); // name: range and columns after the write
    QTest::addColumn<QString>("warning"); // empty for none
    // in.csv is x,y with two rows: written with its header from A1.
    QTest::newRow("a table at A1 follows the header and the data")
        << "A1:C6" << "{\"Sales\":[\"A1:B3\",[\"x\",\"y\"]]}" << "";
    // The range grows here: one column and two rows become A1:B3, the area written, and the second
    // column takes the name y.
    QTest::newRow("a table at A1 narrower than the data") << "A1:A2" << "{\"Sales\":[\"A1:B3\",[\"x\",\"y\"]]}" << "";
    // The table starts in B1, where the write puts the header y, so its one column is renamed. The
    // range is kept as it was, down to row 9, although the data ends in row 3.
    QTest::newRow("a table on the header row beside the data")
        << "B1:B9" << "{\"Sales\":[\"B1:B9\",[\"y\"]]}" << "";
    // The table's header row is row 1, but the write fills only A1:B1 of it and the sheet's old
    // cells are cleared, so D1 and E1 no longer hold names for its columns.
    QTest::newRow("a table beside the header row")
        << "D1:E3" << "{}"
        << "The table 'Sales' on sheet 'Out' was removed: its header row does not hold the names of its columns "
           "after the write.";
    // The write covers rows 1 to 3 and clears the rest, so the table's header row, row 6, is empty
    // afterwards.
    QTest::newRow("a table below the data")
        << "A6:B8" << "{}"
        << "The table 'Sales' on sheet 'Out' was removed: its header row does not hold the names of its columns "
           "after the write.";
}

// Overwriting a sheet leaves nothing that hides or breaks the written data:
// its rows are shown at the default height, and each table follows the
// header row written or is removed with a warning naming it.
void TestKeptWorkbook::overwrittenSheetShowsItsData()
{
    QFETCH(QString, table);
    QFETCH(QString, tables);
    QFETCH(QString, warning);
    const QString book = m_runner.path(QStringLiteral("tables.xlsx"));
    QFile::remove(book);
    // The table's first row gets texts such as "h1", as its headers must be text, and the other
    // cells get numbers. Row 2 is hidden and row 3 is 50 high; both lie inside A1:B3, so settings
    // left over from the old sheet would show on the written rows.
    python(QStringLiteral("import sys, openpyxl\n"
                          "from openpyxl.worksheet.table import Table\n"
                          "from openpyxl.utils.cell import range_boundaries\n"
                          "book = openpyxl.Workbook(); sheet = book.active; sheet.title = 'Out'\n"
                          "c1, r1, c2, r2 = range_boundaries(sys.argv[2])\n"
                          "for r in range(r1, r2 + 1):\n"
                          "    for c in range(c1, c2 + 1):\n"
                          "        sheet.cell(r, c, 'h%d' % c if r == r1 else r * c)\n"
                          "sheet.add_table(Table(displayName='Sales', ref=sys.argv[2]))\n"
                          "sheet.row_dimensions[2].hidden = True\n"
                          "sheet.row_dimensions[3].height = 50\n"
                          "book.create_sheet('Other')['A1'] = 'stays'\n"
                          "book.save(sys.argv[1])\n"),
           {book, table});
    QVERIFY(QFile::exists(book));
    const ProgramResult result = run({m_runner.path(QStringLiteral("in.csv")), Csv, book, Xlsx, QStringLiteral("Out"), 1, true});
    QVERIFY2(result.exitCode == 0, qPrintable(result.standardOutput + result.standardError));
    QVERIFY2(result.warnsOf(warning), qPrintable(result.standardOutput));
    const QJsonObject read = python(
        QStringLiteral("import json, sys, zipfile, openpyxl\n"
                       "book = openpyxl.load_workbook(sys.argv[1]); sheet = book['Out']\n"
                       "names = zipfile.ZipFile(sys.argv[1]).namelist()\n"
                       "print(json.dumps({'tables': {t.displayName: [t.ref, [c.name for c in t.tableColumns]] "
                       "for t in sheet.tables.values()},\n"
                       "  'parts': sum(1 for n in names if n.startswith('xl/tables/')),\n"
                       "  'cells': [[c.value for c in r] for r in sheet.iter_rows(max_col=2)],\n"
                       "  'hidden': [r for r, d in sheet.row_dimensions.items() if d.hidden or d.customHeight]}))\n"),
        {book});
    QCOMPARE(QJsonDocument(read.value(QStringLiteral("tables")).toObject()).toJson(QJsonDocument::Compact),
             tables.toUtf8());
    // The table's part is counted in the package itself: a removed table has to take its part
    // along, and a table that was kept must not leave an old part beside the new one.
    QCOMPARE(read.value(QStringLiteral("parts")).toInt(), tables == QLatin1String("{}") ? 0 : 1);
    // iter_rows() goes to the last row the sheet has, which can lie below the data, so only the
    // three rows that were written are compared.
    QJsonArray cells = read.value(QStringLiteral("cells")).toArray();
    while (cells.size() > 3)
        cells.removeLast();
    QCOMPARE(QJsonDocument(cells).toJson(QJsonDocument::Compact), QByteArray("[[\"x\",\"y\"],[1,2],[3,4]]"));
    // The script lists a row here if it is hidden or has a height of its own, so an empty list
    // covers both row 2 and row 3 from the set-up.
    QCOMPARE(read.value(QStringLiteral("hidden")).toArray(), QJsonArray());
}

// A chart sheet holds no cells: writing to its name fails, and says why.
void TestKeptWorkbook::chartSheetNameIsExplained()
{
    const QString original = m_runner.path(QStringLiteral("charted-original.xlsx"));
    const QString book = m_runner.path(QStringLiteral("charted.xlsx"));
    QFile::remove(original);
    QFile::remove(book);
    QByteArray output;
    QVERIFY2(PythonScripts::run(QStringLiteral("../../io/data/make_kept_workbook.py"), {original}, &output),
             output.constData());
    QVERIFY(QFile::copy(original, book));
    // The same workbook is used for Overwrite and for Append, and its bytes are compared after the
    // loop, so neither refused write may have touched the file.
    for (const int writeMode : {1, 2}) {
        const ProgramResult result =
            run({m_runner.path(QStringLiteral("in.csv")), Csv, book, Xlsx, QStringLiteral("Chart1"), writeMode, true});
        QVERIFY(result.exitCode != 0);
        QVERIFY2(result.standardOutput.contains(QStringLiteral("The workbook's sheet 'Chart1' is a chart sheet, which "
                                                               "holds no cells; write to a sheet of another name.")),
                 qPrintable(result.standardOutput));
    }
    QFile before(original);
    QFile after(book);
    QVERIFY(before.open(QIODevice::ReadOnly) && after.open(QIODevice::ReadOnly));
    QVERIFY(before.readAll() == after.readAll());
}

// A new workbook under an .xlsm name is a macro-enabled workbook, and the
// first append into a new sheet of an .xlsm workbook writes its header.
void TestKeptWorkbook::macroEnabledWorkbooks()
{
    const QString book = m_runner.path(QStringLiteral("macros.xlsm"));
    // The two content types are looked for separately, because the name of the plain one is not
    // contained in the name of the macro-enabled one. The sheet to read is the second argument, as
    // the code serves both halves of the test.
    const QString code = QStringLiteral(
        "import json, sys, zipfile, openpyxl\n"
        "types = zipfile.ZipFile(sys.argv[1]).read('[Content_Types].xml').decode()\n"
        "book = openpyxl.load_workbook(sys.argv[1], keep_vba=True)\n"
        "print(json.dumps({'macroEnabled': 'application/vnd.ms-excel.sheet.macroEnabled.main+xml' in types,\n"
        "  'plain': 'spreadsheetml.sheet.main+xml' in types,\n"
        "  'cells': [[c.value for c in r] for r in book[sys.argv[2]].iter_rows()]}))\n");
    const QByteArray written("[[\"x\",\"y\"],[1,2],[3,4]]");
    // Overwrite of the whole file, then New.
    for (const int writeMode : {1, 3}) {
        // Each mode must create the file itself. With the book of the first turn still there, the
        // second would say nothing about a new workbook.
        QFile::remove(book);
        const ProgramResult result =
            run({m_runner.path(QStringLiteral("in.csv")), Csv, book, Xlsx, QStringLiteral("Out"), writeMode, false});
        QVERIFY2(result.exitCode == 0, qPrintable(result.standardOutput + result.standardError));
        const QJsonObject read = python(code, {book, QStringLiteral("Out")});
        QVERIFY(read.value(QStringLiteral("macroEnabled")).toBool());
        QVERIFY(!read.value(QStringLiteral("plain")).toBool());
        QCOMPARE(QJsonDocument(read.value(QStringLiteral("cells")).toArray()).toJson(QJsonDocument::Compact), written);
    }
    QFile::remove(book);
    QByteArray output;
    // From here on the workbook is one that already exists. It is written straight to its final
    // name, as no original is needed for a comparison.
    QVERIFY2(PythonScripts::run(QStringLiteral("../../io/data/make_kept_workbook.py"), {book}, &output),
             output.constData());
    // An append adds rows without a header to a sheet that has cells, but "Fresh" does not exist
    // yet, so the result must equal that of an overwrite, header included.
    const ProgramResult result =
        run({m_runner.path(QStringLiteral("in.csv")), Csv, book, Xlsx, QStringLiteral("Fresh"), 2, false});
    QVERIFY2(result.exitCode == 0, qPrintable(result.standardOutput + result.standardError));
    const QJsonObject read = python(code, {book, QStringLiteral("Fresh")});
    QVERIFY(read.value(QStringLiteral("macroEnabled")).toBool());
    QCOMPARE(QJsonDocument(read.value(QStringLiteral("cells")).toArray()).toJson(QJsonDocument::Compact), written);
}

void TestKeptWorkbook::workbookKinds_data()
{
    // The suffixes here have no dot; the test puts "kind." before them.
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QString>("contentType"); // of the workbook part; empty when refused
    QTest::addColumn<QString>("refusal");
    QTest::newRow("a template") << "xltx" << "application/vnd.openxmlformats-officedocument.spreadsheetml.template.main+xml"
                                << "";
    QTest::newRow("a macro-enabled template") << "xltm" << "application/vnd.ms-excel.template.macroEnabled.main+xml"
                                              << "";
    // The '%1' in a refusal is filled with the workbook's path in the test, since the path is not
    // known when the rows are made.
    QTest::newRow("an add-in") << "xlam" << ""
                               << "Unable to create '%1': an Excel add-in (.xlam) holds macros for other workbooks and "
                                  "shows none of its sheets. Write to an .xlsx, .xlsm, .xltx or .xltm file.";
    QTest::newRow("a binary workbook") << "xlsb" << ""
                                       << "Unable to create '%1': an Excel binary workbook (.xlsb) is a format this "
                                          "program does not write. Write to an .xlsx file.";
}

// A new workbook is the kind of workbook its extension names, which is the
// only kind Excel opens under it; a kind the program cannot write is
// refused, saying why, and no file is made.
void TestKeptWorkbook::workbookKinds()
{
    QFETCH(QString, suffix);
    QFETCH(QString, contentType);
    QFETCH(QString, refusal);
    const QString book = m_runner.path(QStringLiteral("kind.") + suffix);
    QFile::remove(book);
    const ProgramResult result =
        run({m_runner.path(QStringLiteral("in.csv")), Csv, book, Xlsx, QStringLiteral("Out"), 1, false});
    // For a refused kind the run must fail, give the full reason and leave no file. There is no
    // workbook to open then, so the row ends here.
    if (!refusal.isEmpty()) {
        QVERIFY(result.exitCode != 0);
        QVERIFY2(result.warnsOf(refusal.arg(book)), qPrintable(result.standardOutput));
        QVERIFY(!QFile::exists(book));
        return;
    }
    QVERIFY2(result.exitCode == 0, qPrintable(result.standardOutput + result.standardError));
    // The pattern reads the type from the entry for /xl/workbook.xml and so expects PartName
    // before ContentType. Without a match the script fails, python() returns an empty object, and
    // the comparison below fails in turn.
    const QJsonObject read = python(
        QStringLiteral("import json, re, sys, zipfile, openpyxl\n"
                       "types = zipfile.ZipFile(sys.argv[1]).read('[Content_Types].xml').decode()\n"
                       "book = openpyxl.load_workbook(sys.argv[1], keep_vba=True)\n"
                       "print(json.dumps({'type': re.search(r'PartName=\"/xl/workbook.xml\" ContentType=\"([^\"]*)\"', "
                       "types).group(1),\n"
                       "  'cells': [[c.value for c in r] for r in book['Out'].iter_rows()]}))\n"),
        {book});
    // The full type is compared, because the template types differ from the plain ones by only a
    // word.
    QCOMPARE(read.value(QStringLiteral("type")).toString(), contentType);
    QCOMPARE(QJsonDocument(read.value(QStringLiteral("cells")).toArray()).toJson(QJsonDocument::Compact),
             QByteArray("[[\"x\",\"y\"],[1,2],[3,4]]"));
}

void TestKeptWorkbook::damagedTemplates_data()
{
    QTest::addColumn<QString>("missing"); // the part taken out of the package
    QTest::addColumn<QString>("failure"); // empty when the write succeeds
    // An empty failure text makes the test take the path where the write must succeed.
    QTest::newRow("the styles part") << "xl/styles.xml" << "";
    QTest::newRow("the content types")
        << "[Content_Types].xml" << "Unable to load Excel workbook '%1' information: its part [Content_Types].xml is missing.";
}

// A template that lacks a part: a styles part its workbook names is made as
// for a workbook without one; without content types it is damaged, said so,
// and left as it was.
void TestKeptWorkbook::damagedTemplates()
{
    QFETCH(QString, missing);
    QFETCH(QString, failure);
    const QString book = m_runner.path(QStringLiteral("damaged.xlsx"));
    QFile::remove(book);
    // The workbook is saved to memory first and its parts are then copied to the file, all but the
    // one named. Only that part is gone: the relationships and, where they remain, the content
    // types still name it.
    python(QStringLiteral("import io, sys, zipfile, openpyxl\n"
                          "book = openpyxl.Workbook(); book.active.title = 'One'; book.active['A1'] = 7\n"
                          "data = io.BytesIO(); book.save(data)\n"
                          "with zipfile.ZipFile(data) as source, zipfile.ZipFile(sys.argv[1], 'w') as target:\n"
                          "    for name in source.namelist():\n"
                          "        if name != sys.argv[2]:\n"
                          "            target.writestr(name, source.read(name))\n"),
           {book, missing});
    QVERIFY(QFile::exists(book));
    QFile file(book);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Taken after the part was removed, so this is the damaged file itself, which a refused write
    // must leave byte for byte.
    const QByteArray before = file.readAll();
    // Closed for the run and opened again after it, so that the second read starts at the
    // beginning of the file as the program left it.
    file.close();
    const ProgramResult result = run({m_runner.path(QStringLiteral("in.csv")), Csv, book, Xlsx, QStringLiteral("Two"), 1, true});
    if (!failure.isEmpty()) {
        QVERIFY(result.exitCode != 0);
        QVERIFY2(result.standardOutput.contains(failure.arg(book)), qPrintable(result.standardOutput));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.readAll() == before);
        return;
    }
    QVERIFY2(result.exitCode == 0, qPrintable(result.standardOutput + result.standardError));
    const QJsonObject read = python(QStringLiteral("import json, sys, zipfile, openpyxl\n"
                                                   "book = openpyxl.load_workbook(sys.argv[1])\n"
                                                   "print(json.dumps({'cells': [[c.value for c in r] for s in book.worksheets "
                                                   "for r in s.iter_rows()], 'bold': book['Two']['A1'].font.b,\n"
                                                   "  'styles': sys.argv[2] in zipfile.ZipFile(sys.argv[1]).namelist()}))\n"),
                                    {book, missing});
    QCOMPARE(QJsonDocument(read.value(QStringLiteral("cells")).toArray()).toJson(QJsonDocument::Compact),
             QByteArray("[[7],[\"x\",\"y\"],[1,2],[3,4]]"));
    // As in workbookWithoutStyles(), a bold header shows that the written cells' formats can be
    // found.
    QVERIFY(read.value(QStringLiteral("bold")).toBool());
    // The part named by the row must be in the package again: here that is the styles part the
    // template lacked.
    QVERIFY(read.value(QStringLiteral("styles")).toBool());
}

// A template whose workbook names a styles part the package lacks: the
// style numbers its sheets use keep meaning General (no number reads as a
// date or a time), its conditional format still finds a format, and the
// written cells' formats come after them.
void TestKeptWorkbook::missingStylesKeepTheirNumbers()
{
    const QString book = m_runner.path(QStringLiteral("unstyled.xlsx"));
    QFile::remove(book);
    // The three cells get three different formats, so each is saved with a style number other than
    // 0, and the conditional format refers to a format in the same part. Once xl/styles.xml is
    // left out, these numbers stay in the sheet and point to nothing, which is the state the
    // program has to deal with.
    python(QStringLiteral("import io, sys, zipfile, openpyxl\n"
                          "from openpyxl.formatting.rule import CellIsRule\n"
                          "from openpyxl.styles import Font, PatternFill\n"
                          "book = openpyxl.Workbook(); sheet = book.active; sheet.title = 'One'\n"
                          "for row, value in enumerate((12, 3, 4), start=1):\n"
                          "    sheet.cell(row, 1, value)\n"
                          "sheet['A1'].number_format = '0.00'; sheet['A1'].font = Font(bold=True)\n"
                          "sheet['A2'].fill = PatternFill('solid', fgColor='FFFF00')\n"
                          "sheet['A3'].number_format = '0%'\n"
                          "sheet.conditional_formatting.add('A1:A3', CellIsRule(operator='greaterThan', formula=['2'],\n"
                          "    fill=PatternFill('solid', fgColor='00FF00')))\n"
                          "data = io.BytesIO(); book.save(data)\n"
                          "with zipfile.ZipFile(data) as source, zipfile.ZipFile(sys.argv[1], 'w') as target:\n"
                          "    for name in source.namelist():\n"
                          "        if name != 'xl/styles.xml':\n"
                          "            target.writestr(name, source.read(name))\n"),
           {book});
    QVERIFY(QFile::exists(book));
    const ProgramResult result = run({m_runner.path(QStringLiteral("in.csv")), Csv, book, Xlsx, QStringLiteral("Two"), 1, true});
    QVERIFY2(result.exitCode == 0, qPrintable(result.standardOutput + result.standardError));
    const QJsonObject read = python(QStringLiteral("import json, sys, openpyxl\n"
                                                   "book = openpyxl.load_workbook(sys.argv[1])\n"
                                                   "one = book['One']; two = book['Two']\n"
                                                   "print(json.dumps({'one': [[c.value, c.number_format, c.is_date] "
                                                   "for c in one['A']],\n"
                                                   "  'rules': len(one.conditional_formatting),\n"
                                                   "  'two': [[c.value for c in r] for r in two.iter_rows()],\n"
                                                   "  'bold': two['A1'].font.b, 'text': two['A1'].number_format}))\n"),
                                    {book});
    // If the new styles began at the numbers the old cells use, 12, 3 and 4 would take on the
    // formats of the written cells. General and not a date for all three shows that their numbers
    // were set aside.
    QCOMPARE(QJsonDocument(read.value(QStringLiteral("one")).toArray()).toJson(QJsonDocument::Compact),
             QByteArray("[[12,\"General\",false],[3,\"General\",false],[4,\"General\",false]]"));
    // openpyxl must still load the sheet's one rule, with the format it refers to.
    QCOMPARE(read.value(QStringLiteral("rules")).toInt(), 1);
    QCOMPARE(QJsonDocument(read.value(QStringLiteral("two")).toArray()).toJson(QJsonDocument::Compact),
             QByteArray("[[\"x\",\"y\"],[1,2],[3,4]]"));
    QVERIFY(read.value(QStringLiteral("bold")).toBool());
    // "@" is Excel's Text format. With the bold font it shows that the header cell of "Two"
    // reaches its own format, placed after those kept for sheet "One".
    QCOMPARE(read.value(QStringLiteral("text")).toString(), QStringLiteral("@"));
}

// The class is declared in this .cpp file, so the code moc makes for it has to be included at the
// end; without it the class has no meta-object, by which QtTest finds the slots.
DARTFOLD_TEST_APPLESS_MAIN(TestKeptWorkbook)
#include "tst_keptworkbook.moc"
