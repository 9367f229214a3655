// A kept .xls written through real "-cli" runs: every other sheet stays as
// it was, record for record, as xlrd reads it, and a sheet appended to keeps
// its own records; kept writes reuse the file's formats; the .xls reader
// reads what xlrd reads; the writer never splits a character nor a link's
// record, nor gives a formula a false result.
#include <QtTest>

#include "core/enums.h"
#include "graph/connection.h"
#include "graph/graphscene.h"
#include "io/batchvalues.h"
#include "io/fileformat.h"
#include "io/inputnode.h"
#include "io/outputnode.h"
#include "io/spreadsheet/spreadsheetbook.h"
#include "io/spreadsheet/spreadsheetsheet.h"
#include "io/transformdocument.h"

#include "../core/testapplication.h"
#include "../io/pythonscripts.h"
#include "keptxlsrun.h"
#include "programrun.h"

using KeptXlsRun::Run;

using KeptXlsRun::BookScript;
using KeptXlsRun::dump;
using KeptXlsRun::sheetOf;

class TestKeptXlsWorkbook : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void otherSheetsStayAsTheyWere_data();
    void otherSheetsStayAsTheyWere();
    void workbookWithChartsIsRead_data();
    void workbookWithChartsIsRead();
    void readsTextsAsXlrdDoes_data();
    void readsTextsAsXlrdDoes();
    void charactersStayWholeAcrossRecords();
    void formulasCarryNoFalseResult();
    void readUnderAddressLimits();
    void appendKeepsTheSheet_data();
    void appendKeepsTheSheet();
    void writtenRowsAreShown();
    void linksLongerThanARecord_data();
    void linksLongerThanARecord();

private:
    ProgramResult run(const Run &run);
    QByteArray python(const QString &code, const QStringList &arguments = {});
    void writeCsv(const QString &name, const QStringList &lines);

    TestApplication m_application;
    ProgramRunner m_runner;
};

void TestKeptXlsWorkbook::initTestCase()
{
    if (!PythonScripts::hasModule(QStringLiteral("xlrd")) || !PythonScripts::hasModule(QStringLiteral("xlwt")))
        QSKIP("python3-xlrd and python3-xlwt are needed (scripts/setup.sh installs them)");
}

ProgramResult TestKeptXlsWorkbook::run(const Run &run)
{
    return runKeptXlsFlow(m_runner, run);
}

QByteArray TestKeptXlsWorkbook::python(const QString &code, const QStringList &arguments)
{
    return KeptXlsRun::python(code, arguments);
}

void TestKeptXlsWorkbook::writeCsv(const QString &name, const QStringList &lines)
{
    m_runner.writeFile(name, lines.join(QLatin1Char('\n')).toUtf8() + '\n');
}

void TestKeptXlsWorkbook::otherSheetsStayAsTheyWere_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("added");
    QTest::addColumn<QStringList>("texts"); // of the written sheet's first column, as xlrd gives them

    const QStringList written{"'value'", "'new one'", "'new two'"};
    QTest::newRow("overwrite sheet") << "make" << "Data" << int(WriteMode::Overwrite) << false << written;
    // Below the last row, without a second header; the blank cells of the
    // merged range stay.
    QTest::newRow("append") << "make" << "Data" << int(WriteMode::Append) << false
                            << QStringList{"'merged'", "''", "1.0", "2.0", "'new one'", "'new two'"};
    // Its column widths stay.
    QTest::newRow("overwrite sheet with widths") << "make" << "Calc" << int(WriteMode::Overwrite) << false << written;
    QTest::newRow("new sheet") << "make" << "Added" << int(WriteMode::Overwrite) << true << written;
    // Shared strings with runs and phonetic data keep them, and their places.
    QTest::newRow("new sheet beside phonetic texts")
        << "phonetic" << "Added" << int(WriteMode::Overwrite) << true << written;
}

// A workbook made by xlwt: formulas without results, formats, widths, a
// hidden sheet, a name. Every sheet not written is the same, record for
// record and as xlrd reads it; the written one holds the new rows.
void TestKeptXlsWorkbook::otherSheetsStayAsTheyWere()
{
    QFETCH(QString, fixture);
    QFETCH(QString, sheet);
    QFETCH(int, mode);
    QFETCH(bool, added);
    QFETCH(QStringList, texts);

    const QString book = m_runner.path(QStringLiteral("kept.xls"));
    QFile::remove(book);
    QByteArray output;
    QVERIFY2(PythonScripts::run(BookScript, {fixture, book}, &output), output.constData());
    const QJsonObject before = dump(book);
    const int substreamsBefore = before.value(QStringLiteral("substreams")).toArray().size();
    QVERIFY(substreamsBefore > 0);

    writeCsv(QStringLiteral("rows.csv"), {QStringLiteral("value"), QStringLiteral("new one"), QStringLiteral("new two")});
    const ProgramResult result
        = run({m_runner.path(QStringLiteral("rows.csv")), QString(), book, sheet, WriteMode(mode), true});
    QVERIFY(result.finished);
    QVERIFY2(result.exitCode == 0, qPrintable(result.standardError + result.standardOutput));

    const QJsonObject after = dump(book);
    QCOMPARE(after.value(QStringLiteral("names")), before.value(QStringLiteral("names")));
    for (const QJsonValue &value : before.value(QStringLiteral("sheets")).toArray()) {
        const QJsonObject old = value.toObject();
        const QString name = old.value(QStringLiteral("name")).toString();
        if (name == sheet)
            continue;
        QVERIFY2(sheetOf(after, name) == old, qPrintable(name));
    }
    // Every sheet not written, chart sheets and charts inside sheets too, keeps its records.
    const QJsonArray substreams = after.value(QStringLiteral("substreams")).toArray();
    QCOMPARE(substreams.size(), substreamsBefore + (added ? 1 : 0));
    // Strings keep their places while cells refer to them (the other
    // sheets' records, compared below, refer to the same places and read
    // the same texts); those of the cells written over give theirs up.
    const QJsonArray stringsBefore = before.value(QStringLiteral("strings")).toArray();
    const QJsonArray stringsAfter = after.value(QStringLiteral("strings")).toArray();
    if (mode == int(WriteMode::Append) || added) {
        QVERIFY(stringsAfter.size() >= stringsBefore.size());
        for (int i = 0; i < stringsBefore.size(); ++i)
            QVERIFY2(stringsAfter.at(i) == stringsBefore.at(i), qPrintable(QString::number(i)));
    }
    for (const QJsonValue &value : before.value(QStringLiteral("substreams")).toArray()) {
        const QJsonObject old = value.toObject();
        const QString name = old.value(QStringLiteral("name")).toString();
        if (name == sheet)
            continue;
        bool found = false;
        for (const QJsonValue &now : substreams)
            found = found || now.toObject() == old;
        QVERIFY2(found, qPrintable(name));
    }

    const QJsonObject written = sheetOf(after, sheet);
    QVERIFY(!written.isEmpty());
    QStringList firstColumn;
    for (const QJsonValue &cell : written.value(QStringLiteral("cells")).toArray()) {
        if (cell.toArray().at(1).toInt() == 0)
            firstColumn.append(cell.toArray().at(3).toString());
    }
    QCOMPARE(firstColumn, texts);
    if (mode == int(WriteMode::Overwrite) && !added) {
        // Overwriting clears the sheet's merged ranges with its cells, and keeps its widths.
        QCOMPARE(written.value(QStringLiteral("merges")).toArray(), QJsonArray());
        QCOMPARE(written.value(QStringLiteral("widths")), sheetOf(before, sheet).value(QStringLiteral("widths")));
    }
    if (mode == int(WriteMode::Append))
        QCOMPARE(written.value(QStringLiteral("merges")), sheetOf(before, sheet).value(QStringLiteral("merges")));
}

void TestKeptXlsWorkbook::workbookWithChartsIsRead_data()
{
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<QByteArray>("text");

    QTest::newRow("before the charts") << "Data" << QByteArray("merged");
    QTest::newRow("holding a chart") << "Calc" << QByteArray("text in Calc");
    QTest::newRow("hidden, after a chart") << "Hidden" << QByteArray("secret");
}

// A chart sheet and a chart inside a sheet neither stop the read nor show in it.
void TestKeptXlsWorkbook::workbookWithChartsIsRead()
{
    QFETCH(QString, sheet);
    QFETCH(QByteArray, text);

    const QString book = m_runner.path(QStringLiteral("charts.xls"));
    if (!QFile::exists(book)) {
        QByteArray output;
        QVERIFY2(PythonScripts::run(BookScript, {QStringLiteral("make"), book}, &output), output.constData());
    }
    const QString csv = m_runner.path(QStringLiteral("charts.csv"));
    QFile::remove(csv);
    const ProgramResult result = run({book, sheet, csv, QString()});
    QVERIFY(result.finished);
    QVERIFY2(result.exitCode == 0, qPrintable(result.standardError + result.standardOutput));
    QVERIFY(m_runner.readFile(csv).contains(text));
}

void TestKeptXlsWorkbook::readsTextsAsXlrdDoes_data()
{
    QTest::addColumn<QString>("code");

    // Texts longer than one record, in one-byte and two-byte characters.
    QTest::newRow("long texts") << "s.write(0, 0, 'x' * 17000); s.write(1, 0, '\\u0101' * 17000);"
                                   "s.write(2, 0, 'y' * 32767); s.write(3, 0, 'after')";
    // Rich texts whose runs fall across the record ends at many places.
    QTest::newRow("rich texts") << "f = xlwt.Font(); f.bold = True; st = xlwt.Style.easyxf('');\n"
                                   "for i in range(1500):\n"
                                   "    s.write_rich_text(i, 0, ['p' * (i % 13), ('bold%d' % i, f), 'q' * (i % 5)])";
    // Only the sheet asked for is read among many.
    QTest::newRow("many sheets") << "[b.add_sheet('Other%d' % i).write(0, 0, 'other') for i in range(5)];"
                                    "s.write(0, 0, 'mine')";
    // Phonetic data and runs that begin in one record and go on in the next.
    QTest::newRow("phonetic texts") << QString();
}

// The program's CSV of sheet "S" holds the texts xlrd reads in it.
void TestKeptXlsWorkbook::readsTextsAsXlrdDoes()
{
    QFETCH(QString, code);

    const QString book = m_runner.path(QStringLiteral("texts.xls"));
    QFile::remove(book);
    if (code.isEmpty()) {
        QByteArray output;
        QVERIFY2(PythonScripts::run(BookScript, {QStringLiteral("phonetic"), book}, &output), output.constData());
    } else {
        python(QStringLiteral("import sys, xlwt\nb = xlwt.Workbook()\ns = b.add_sheet('S')\n") + code
                   + QStringLiteral("\nb.save(sys.argv[1])\n"),
               {book});
    }
    QVERIFY(QFile::exists(book));
    const QByteArray expected = python(QStringLiteral("import sys, xlrd\ns = xlrd.open_workbook(sys.argv[1]).sheet_by_name('S')\n"
                                                      "for r in range(s.nrows):\n"
                                                      "    sys.stdout.buffer.write((s.cell_value(r, 0) + '\\n').encode('utf-8'))\n"),
                                       {book});
    QVERIFY(!expected.isEmpty());

    const QString csv = m_runner.path(QStringLiteral("texts.csv"));
    QFile::remove(csv);
    const ProgramResult result = run({book, QStringLiteral("S"), csv, QString()});
    QVERIFY(result.finished);
    QVERIFY2(result.exitCode == 0, qPrintable(result.standardError + result.standardOutput));
    QByteArray written = m_runner.readFile(csv);
    written.replace('"', "");
    written = written.mid(written.indexOf('\n') + 1); // without the line of column names
    QCOMPARE(written.size(), expected.size());
    QVERIFY(written == expected);
}

// Texts of characters outside the first plane, placed so that record ends
// fall at every place of a pair: xlrd reads each one whole.
void TestKeptXlsWorkbook::charactersStayWholeAcrossRecords()
{
    QStringList lines{QStringLiteral("value")};
    const QString face = QString::fromUtf8("\xF0\x9F\x98\x80");
    for (int i = 0; i < 3000; ++i)
        lines.append(QString::number(i) + QStringLiteral("a").repeated(i % 3) + face.repeated(10 + i % 7));
    writeCsv(QStringLiteral("faces.csv"), lines);
    const QString book = m_runner.path(QStringLiteral("faces.xls"));
    QFile::remove(book);
    const ProgramResult result = run({m_runner.path(QStringLiteral("faces.csv")), QString(), book, QStringLiteral("S")});
    QVERIFY(result.finished);
    QVERIFY2(result.exitCode == 0, qPrintable(result.standardError + result.standardOutput));
    const QByteArray read = python(QStringLiteral("import sys, xlrd\ns = xlrd.open_workbook(sys.argv[1]).sheet_by_index(0)\n"
                                                  "for r in range(s.nrows):\n"
                                                  "    sys.stdout.buffer.write((s.cell_value(r, 0) + '\\n').encode('utf-8'))\n"),
                                   {book});
    QCOMPARE(QString::fromUtf8(read).split(QLatin1Char('\n'), Qt::SkipEmptyParts), lines);
}

// A formula the program writes has no result until a reader calculates it:
// xlrd, which never does, reads an empty text rather than 0.
void TestKeptXlsWorkbook::formulasCarryNoFalseResult()
{
    writeCsv(QStringLiteral("formulas.csv"), {QStringLiteral("f"), QStringLiteral("=1+1"), QStringLiteral("=\"\"\"a\"\"&\"\"b\"\"\"")});
    const QString book = m_runner.path(QStringLiteral("formulas.xls"));
    QFile::remove(book);
    Run formulas{m_runner.path(QStringLiteral("formulas.csv")), QString(), book, QStringLiteral("S")};
    formulas.formulas = true;
    const ProgramResult result = run(formulas);
    QVERIFY(result.finished);
    QVERIFY2(result.exitCode == 0, qPrintable(result.standardError + result.standardOutput));
    const QByteArray read = python(QStringLiteral("import sys, xlrd\ns = xlrd.open_workbook(sys.argv[1]).sheet_by_index(0)\n"
                                                  "print([(s.cell_type(r, 0), s.cell_value(r, 0)) for r in range(1, s.nrows)])\n"),
                                   {book});
    QCOMPARE(read.trimmed(), QByteArray("[(1, ''), (1, '')]"));
}

// Whatever the address space allowed, reading a sheet ends well or with the
// item's message: a failed allocation is never an abort.
void TestKeptXlsWorkbook::readUnderAddressLimits()
{
#ifdef __SANITIZE_ADDRESS__
    QSKIP("the sanitizer reserves far more address space than it uses");
#endif
    // Six sheets of 20,000 rows of 30 numbers.
    const QString book = m_runner.path(QStringLiteral("wide.xls"));
    {
        SpreadsheetBook wide(SpreadsheetBook::Kind::Binary);
        for (int s = 1; s <= 6; ++s) {
            SpreadsheetSheet *sheet = wide.addSheet(QStringLiteral("S%1").arg(s));
            QVERIFY(sheet);
            for (int r = 0; r < 20000; ++r) {
                for (int c = 0; c < 30; ++c)
                    sheet->writeNumber(r, c, r * 100.0 + c + s / 10.0);
            }
        }
        QVERIFY2(wide.save(book), wide.errorMessage().constData());
    }

    const QString csv = m_runner.path(QStringLiteral("wide_read.csv"));
    int refused = 0;
    int read = 0;
    // The sheet's cells take their room once, so the read needs little more
    // than the sheet: the limits go down to where it no longer fits.
    for (int megabytes = 750; megabytes >= 125; megabytes -= 25) {
        Run reading{book, QStringLiteral("S2"), csv, QString()};
        reading.shellSetup = QStringLiteral("ulimit -v %1").arg(megabytes * 1000);
        const ProgramResult result = run(reading);
        QVERIFY(result.finished);
        const QString where = QStringLiteral("%1 MB: ").arg(megabytes);
        if (result.exitCode == 0) {
            ++read;
            continue;
        }
        QVERIFY2(result.exitCode == 1, qPrintable(where + result.standardError + result.standardOutput));
        QVERIFY2(result.standardOutput.contains(QStringLiteral("is too big for Dartfold to read")),
                 qPrintable(where + result.standardOutput));
        ++refused;
    }
    QVERIFY(read > 0);
    QVERIFY(refused > 0);
}

void TestKeptXlsWorkbook::appendKeepsTheSheet_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("runs");

    // Formulas without results, bold, fills, borders, a number format, a
    // row height and a chart inside the sheet.
    QTest::newRow("formulas, formats, chart") << "make" << "Calc" << 3 << 1;
    // A rich text, a date, an image, an autofilter and Excel's row index,
    // whose blocks the new rows continue, twice.
    QTest::newRow("rich text, image, row index") << "records" << "Rich" << 40 << 2;
    QTest::newRow("a row index over many blocks") << "records" << "Rich" << 300 << 1;
}

// Append carries the sheet's records over as they stand and adds the new
// rows below; its DIMENSIONS, INDEX and DBCELL records match what it holds.
void TestKeptXlsWorkbook::appendKeepsTheSheet()
{
    QFETCH(QString, fixture);
    QFETCH(QString, sheet);
    QFETCH(int, rows);
    QFETCH(int, runs);

    const QString book = m_runner.path(QStringLiteral("appended.xls"));
    const QString original = m_runner.path(QStringLiteral("original.xls"));
    QFile::remove(book);
    QFile::remove(original);
    QByteArray output;
    QVERIFY2(PythonScripts::run(BookScript, {fixture, book}, &output), output.constData());
    QVERIFY(QFile::copy(book, original));
    const QJsonObject before = dump(book);
    const QJsonArray cellsBefore = sheetOf(before, sheet).value(QStringLiteral("cells")).toArray();
    int rowsBefore = 0;
    for (const QJsonValue &cell : cellsBefore)
        rowsBefore = qMax(rowsBefore, cell.toArray().at(0).toInt() + 1);

    QStringList lines{QStringLiteral("value")};
    for (int r = 0; r < rows; ++r)
        lines.append(QStringLiteral("added %1").arg(r));
    writeCsv(QStringLiteral("added.csv"), lines);
    for (int i = 0; i < runs; ++i) {
        const ProgramResult result
            = run({m_runner.path(QStringLiteral("added.csv")), QString(), book, sheet, WriteMode::Append, true});
        QVERIFY(result.finished);
        QVERIFY2(result.exitCode == 0, qPrintable(result.standardError + result.standardOutput));
    }

    output.clear();
    QVERIFY2(PythonScripts::run(BookScript, {QStringLiteral("check"), original, book, sheet}, &output),
             output.constData());
    QCOMPARE(QJsonDocument::fromJson(output).object().value(QStringLiteral("problems")).toArray(), QJsonArray());

    // xlrd reads every old cell as it was, formats included, and the new
    // rows below them, once per run.
    const QJsonObject after = dump(book);
    QJsonArray cellsAfter = sheetOf(after, sheet).value(QStringLiteral("cells")).toArray();
    for (const QJsonValue &cell : cellsBefore)
        QVERIFY2(cellsAfter.contains(cell), qPrintable(QJsonDocument(cell.toArray()).toJson()));
    QStringList added;
    for (const QJsonValue &cell : qAsConst(cellsAfter)) {
        const QJsonArray values = cell.toArray();
        if (values.at(0).toInt() >= rowsBefore) {
            QCOMPARE(values.at(1).toInt(), 0);
            QCOMPARE(values.at(0).toInt(), rowsBefore + added.size());
            added.append(values.at(3).toString());
        }
    }
    QCOMPARE(added.size(), rows * runs);
    QCOMPARE(added.first(), QStringLiteral("'added 0'"));
    QCOMPARE(added.last(), QStringLiteral("'added %1'").arg(rows - 1));
    const QJsonArray stringsBefore = before.value(QStringLiteral("strings")).toArray();
    const QJsonArray stringsAfter = after.value(QStringLiteral("strings")).toArray();
    for (int i = 0; i < stringsBefore.size(); ++i)
        QVERIFY2(stringsAfter.at(i) == stringsBefore.at(i), qPrintable(QString::number(i)));
}

// Overwriting a sheet whose rows were hidden or tall: the rows written are
// shown at the sheet's height, a hidden row below them stays hidden.
void TestKeptXlsWorkbook::writtenRowsAreShown()
{
    const QString book = m_runner.path(QStringLiteral("hidden.xls"));
    QFile::remove(book);
    python(QStringLiteral("import sys, xlwt\nb = xlwt.Workbook()\ns = b.add_sheet('S')\n"
                          "for r in range(6):\n"
                          "    s.write(r, 0, 'old %d' % r)\n"
                          "for r in (1, 2, 5):\n"
                          "    s.row(r).hidden = True\n"
                          "s.row(0).height_mismatch = True\ns.row(0).height = 900\nb.save(sys.argv[1])\n"),
           {book});
    QVERIFY(QFile::exists(book));
    writeCsv(QStringLiteral("shown.csv"), {QStringLiteral("value"), QStringLiteral("one"), QStringLiteral("two")});
    const ProgramResult result = run({m_runner.path(QStringLiteral("shown.csv")), QString(), book, QStringLiteral("S"),
                                      WriteMode::Overwrite, true});
    QVERIFY(result.finished);
    QVERIFY2(result.exitCode == 0, qPrintable(result.standardError + result.standardOutput));
    const QByteArray read = python(QStringLiteral("import sys, xlrd\nb = xlrd.open_workbook(sys.argv[1], formatting_info=True)\n"
                                                  "s = b.sheet_by_name('S')\ni = s.rowinfo_map\n"
                                                  "print([(r, i[r].hidden, i[r].height_mismatch) for r in sorted(i)])\n"
                                                  "print([s.cell_value(r, 0) for r in range(s.nrows)])\n"),
                                   {book});
    QCOMPARE(read.trimmed(), QByteArray("[(0, 0, 0), (1, 0, 0), (2, 0, 0), (5, 1, 0)]\n['value', 'one', 'two']"));
}

void TestKeptXlsWorkbook::linksLongerThanARecord_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("keep");

    QTest::newRow("new workbook") << int(WriteMode::Overwrite) << false;
    QTest::newRow("overwrite sheet") << int(WriteMode::Overwrite) << true;
    QTest::newRow("append") << int(WriteMode::Append) << true;
}

// A link longer than one record holds is not written in pieces that readers
// cannot open: its cell keeps the text, and a warning names the cell.
void TestKeptXlsWorkbook::linksLongerThanARecord()
{
    QFETCH(int, mode);
    QFETCH(bool, keep);

    const QString book = m_runner.path(QStringLiteral("links.xls"));
    QFile::remove(book);
    QByteArray output;
    QVERIFY2(PythonScripts::run(BookScript, {QStringLiteral("make"), book}, &output), output.constData());
    const QString longLink = QStringLiteral("https://example.com/") + QStringLiteral("a").repeated(4980);
    writeCsv(QStringLiteral("links.csv"), {QStringLiteral("link"), QStringLiteral("https://example.com/short"),
                                           longLink, longLink, QStringLiteral("https://example.com/last")});
    Run links{m_runner.path(QStringLiteral("links.csv")), QString(), book, QStringLiteral("Data"), WriteMode(mode), keep};
    links.links = true;
    links.verbose = true;
    const ProgramResult result = run(links);
    QVERIFY(result.finished);
    QVERIFY2(result.exitCode == 0, qPrintable(result.standardError + result.standardOutput));
    const int first = mode == int(WriteMode::Append) ? 4 : 1; // Data holds 4 rows
    QVERIFY2(result.standardOutput.contains(QStringLiteral("2 link(s) were longer than an .xls file holds; their "
                                                           "cells keep the text without the link, first in cell A%1.")
                                                .arg(first + 2)),
             qPrintable(result.standardOutput));

    const QByteArray read = python(QStringLiteral("import sys, xlrd\nb = xlrd.open_workbook(sys.argv[1], formatting_info=True)\n"
                                                  "s = b.sheet_by_name('Data')\n"
                                                  "print(sorted((r, l.url_or_path) for (r, c), l in s.hyperlink_map.items()))\n"
                                                  "print([len(s.cell_value(r, 0)) for r in range(int(sys.argv[2]), s.nrows)])\n"),
                                   {book, QString::number(first)});
    const QList<QByteArray> lines = read.trimmed().split('\n');
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines.at(0), QStringLiteral("[(%1, 'https://example.com/short'), (%2, 'https://example.com/last')]")
                              .arg(first).arg(first + 3).toUtf8());
    QCOMPARE(lines.at(1), QByteArray("[25, 5000, 5000, 24]"));
}

DARTFOLD_TEST_APPLESS_MAIN(TestKeptXlsWorkbook)
#include "tst_keptxlsworkbook.moc"
