// Writing over an .xlsx sheet leaves nothing on it that hides or breaks the
// written data: tables follow the written header or go, pivot tables over
// the written cells go, the sheet's filter follows the header or goes,
// slicers go with their tables, columns that receive data are shown (in an
// .xls too), row and column groups stay, merged ranges away from the written
// cells stay, and an append starts below every merged range, in both formats. Each through a real "-cli" run on a
// workbook made by openpyxl, xlwt or LibreOffice, judged by openpyxl and xlrd.
#include <QtTest>

#include "../io/pythonscripts.h"
#include "programrun.h"

namespace {

const int Csv = 0;
const int Xlsx = 1;
const int Xls = 2;

QString encoded(const QString &text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

struct Write
{
    QString input;
    QString book;
    int writeMode = 1; // Overwrite of the sheet; 2 is Append
    bool header = true;
    QString styleTemplate; // "path[sheet]", or empty for none
    int bookType = Xlsx;
};

QString documentText(const Write &write)
{
    const QString style = write.styleTemplate.isEmpty()
                              ? QString()
                              : QStringLiteral("excel_use_style_template=\"1\" excel_style_template_path=\"%1\"")
                                    .arg(encoded(write.styleTemplate));
    return QStringLiteral("<!DOCTYPE Dartfold>\n<root>\n<meta><version value=\"81\"/><auto_run_on value=\"1\"/></meta>\n"
                          "<inputs><input medium=\"0\" id=\"0\" name=\"in\" header=\"1\" path=\"%1\" "
                          "file_type=\"%2\" alias=\"in\" pos=\"0^0\"/></inputs>\n<transforms></transforms>\n"
                          "<outputs><output id=\"10\" name=\"out\" pos=\"480^0\" path=\"%3\" worksheet=\"Out\" "
                          "file_type=\"%4\" alias=\"out\" excel_output=\"0\" enable_output=\"%5\" "
                          "overwrite_sheet=\"1\" write_header=\"%6\" %7 line_endings=\"2\"/></outputs>\n"
                          "<connections><connection start_id=\"0\" end_id=\"10\"/></connections>\n</root>\n")
        .arg(encoded(write.input), QString::number(Csv), encoded(write.book), QString::number(write.bookType),
             QString::number(write.writeMode), write.header ? QStringLiteral("1") : QStringLiteral("0"), style);
}

QByteArray compact(const QJsonValue &value)
{
    if (value.isArray())
        return QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact);
    if (value.isObject())
        return QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
    return value.isNull() ? QByteArray("null") : value.toVariant().toString().toUtf8();
}

// The rows of in.csv as the sheet shows them, with or without their header.
QString writtenRows(const QStringList &lines, bool header)
{
    QJsonArray rows;
    for (int i = header ? 0 : 1; i < lines.size(); ++i)
        rows.append(QJsonArray::fromStringList(lines.at(i).split(QLatin1Char(','))));
    return QString::fromUtf8(QJsonDocument(rows).toJson(QJsonDocument::Compact));
}

const QStringList Lines = {QStringLiteral("x,y,z"),    QStringLiteral("r1,p1,q1"), QStringLiteral("r2,p2,q2"),
                           QStringLiteral("r3,p3,q3"), QStringLiteral("r4,p4,q4"), QStringLiteral("r5,p5,q5"),
                           QStringLiteral("r6,p6,q6"), QStringLiteral("r7,p7,q7")};

QString removed(const QString &table, const QString &reason)
{
    return QStringLiteral("The table '%1' on sheet 'Out' was removed: %2").arg(table, reason);
}

const QString NoHeader = QStringLiteral("its header row does not hold the names of its columns after the write.");

} // namespace

class TestOverwrittenSheet : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void structuresFollowOrGo_data();
    void structuresFollowOrGo();
    void headerNamesWithLineBreaks();
    void mergedRangesAwayFromTheWriteStay_data();
    void mergedRangesAwayFromTheWriteStay();
    void appendBelowMergedRanges_data();
    void appendBelowMergedRanges();
    void appendBelowTheLastCell_data();
    void appendBelowTheLastCell();
    void styleTemplateKeepsAppendedSheet();
    void templateMergesStayOutOfTables();

private:
    ProgramResult run(const Write &write);
    QJsonObject judge(const QString &book, int firstRow, bool header, const QString &rows);
    void make(const QString &book, const QString &structure);

    ProgramRunner m_runner;
};

void TestOverwrittenSheet::initTestCase()
{
    if (!PythonScripts::hasModule(QStringLiteral("openpyxl")) || !PythonScripts::hasModule(QStringLiteral("xlrd"))
        || !PythonScripts::hasModule(QStringLiteral("xlwt")))
        QSKIP("python3-openpyxl, python3-xlrd and python3-xlwt are needed (scripts/setup.sh installs them)");
    m_runner.writeFile(QStringLiteral("in.csv"), Lines.join(QLatin1Char('\n')).toUtf8() + '\n');
}

ProgramResult TestOverwrittenSheet::run(const Write &write)
{
    m_runner.writeFile(QStringLiteral("write.transform"), documentText(write).toUtf8());
    return m_runner.run({m_runner.path(QStringLiteral("write.transform")), QStringLiteral("-cli"),
                         QStringLiteral("-verbose")});
}

QJsonObject TestOverwrittenSheet::judge(const QString &book, int firstRow, bool header, const QString &rows)
{
    QByteArray output;
    if (!PythonScripts::run(QStringLiteral("../../io/data/judge_overwritten_sheet.py"),
                            {book, QStringLiteral("Out"), QString::number(firstRow),
                             header ? QStringLiteral("1") : QStringLiteral("0"), rows},
                            &output))
        qWarning().noquote() << QString::fromUtf8(output);
    return QJsonDocument::fromJson(output).object();
}

void TestOverwrittenSheet::make(const QString &book, const QString &structure)
{
    QFile::remove(book);
    QByteArray output;
    QVERIFY2(PythonScripts::run(QStringLiteral("../../io/data/make_overwritten_sheet.py"), {book, structure}, &output),
             output.constData());
}

void TestOverwrittenSheet::structuresFollowOrGo_data()
{
    QTest::addColumn<QString>("structure");
    QTest::addColumn<bool>("header");
    QTest::addColumn<int>("bookType");
    QTest::addColumn<QStringList>("warnings");
    QTest::addColumn<QString>("tables"); // by sheet, name: range and column names
    QTest::addColumn<QString>("parts");  // pivot and slicer parts left
    QTest::addColumn<QString>("filter"); // the sheet's filter range
    QTest::addColumn<QString>("columns"); // columns with settings: range, group level, hidden, custom width
    QTest::addColumn<QString>("rows");    // rows with settings: group level, hidden, collapsed
    const QString none = QStringLiteral("{}");
    const QString noParts = QStringLiteral("[]");
    for (const bool header : {true, false}) {
        const QString with = header ? QStringLiteral(", with a header") : QStringLiteral(", without a header");
        auto row = [&](const char *structure, int bookType = Xlsx) {
            const QString name = QString::fromLatin1(structure)
                                 + (bookType == Xls ? QStringLiteral(" in an .xls") : QString()) + with;
            return &(QTest::newRow(qPrintable(name)) << QString::fromLatin1(structure) << header << bookType);
        };
        // A table whose header row is not the written header goes; without a
        // written header every table goes.
        *row("table on a data row") << QStringList{removed(QStringLiteral("Sales"), NoHeader)} << none << noParts
                                    << "null" << "[]" << "{}";
        *row("table at A1") << (header ? QStringList() : QStringList{removed(QStringLiteral("Sales"), NoHeader)})
                            << (header ? "{\"Out\":{\"Sales\":[\"A1:C8\",[\"x\",\"y\",\"z\"]]}}" : none) << noParts
                            << "null" << "[]" << "{}";
        *row("table with a totals row")
            << QStringList{removed(QStringLiteral("Sales"),
                                   header ? QStringLiteral("a table with a totals row cannot take the written rows.")
                                          : NoHeader)}
            << none << noParts << "null" << "[]" << "{}";
        // Following the header, the table at A1 would reach over its neighbour.
        *row("tables side by side")
            << (header ? QStringList{removed(QStringLiteral("Left"),
                                             QStringLiteral("following the written header it would overlap the "
                                                            "table 'Right'."))}
                       : QStringList{removed(QStringLiteral("Left"), NoHeader), removed(QStringLiteral("Right"), NoHeader)})
            << (header ? "{\"Out\":{\"Right\":[\"C1:C5\",[\"z\"]]}}" : none) << noParts << "null" << "[]" << "{}";
        // EjLow goes with the write, and is in nobody's way.
        *row("a table beside one removed")
            << (header ? QStringList{removed(QStringLiteral("EjLow"), NoHeader)}
                       : QStringList{removed(QStringLiteral("Top"), NoHeader), removed(QStringLiteral("EjLow"), NoHeader)})
            << (header ? "{\"Out\":{\"Top\":[\"A1:C8\",[\"x\",\"y\",\"z\"]]}}" : none) << noParts << "null" << "[]"
            << "{}";
        // A sheet's filter may not meet a table: the table that takes the
        // written header keeps its own.
        *row("autofilter beside a table")
            << (header ? QStringList{QStringLiteral("The autofilter on sheet 'Out' was removed: the table 'TopT' lies "
                                                    "over the written cells with a filter of its own.")}
                       : QStringList{removed(QStringLiteral("TopT"), NoHeader),
                                     QStringLiteral("The autofilter on sheet 'Out' was removed: the write has no "
                                                    "header row for its buttons.")})
            << (header ? "{\"Out\":{\"TopT\":[\"A1:C8\",[\"x\",\"y\",\"z\"]]}}" : none) << noParts << "null"
            << "[]" << "{}";
        // An escaped "#" begins the column's name.
        *row("formulas naming a column that begins with #")
            << (header ? QStringList{QStringLiteral("The table 'Sales' on sheet 'Out' took its column names from the "
                                                    "written header: formulas that name its old columns no longer "
                                                    "find them, first =SUM(Sales['#Qty]) in cell A1 of sheet 'Sums'.")}
                       : QStringList{removed(QStringLiteral("Sales"), NoHeader)})
            << (header ? "{\"Out\":{\"Sales\":[\"A1:C8\",[\"x\",\"y\",\"z\"]]}}" : none) << noParts << "null"
            << "[]" << "{}";
        *row("formulas naming the columns")
            << (header ? QStringList{QStringLiteral("The table 'Sales' on sheet 'Out' took its column names from the "
                                                    "written header: formulas that name its old columns no longer "
                                                    "find them, first =SUM(Sales[Units]) in cell A1 of sheet 'Sums'.")}
                       : QStringList{removed(QStringLiteral("Sales"), NoHeader)})
            << (header ? "{\"Out\":{\"Sales\":[\"A1:C8\",[\"x\",\"y\",\"z\"]]}}" : none) << noParts << "null" << "[]"
            << "{}";
        // The slicers of the table removed go with it, from both sheets.
        *row("slicers") << QStringList{removed(QStringLiteral("Sales"), NoHeader)} << none << noParts << "null" << "[]"
                        << "{}";
        *row("pivot") << QStringList{QStringLiteral("The pivot table 'Regions' on sheet 'Out' was removed: it lay "
                                                    "over the written cells.")}
                      << none << noParts << "null" << "[]" << "{}";
        // The cache stays for the pivot table on another sheet.
        *row("pivot with a shared cache")
            << QStringList{QStringLiteral("The pivot table 'Regions' on sheet 'Out' was removed: it lay over the "
                                          "written cells.")}
            << none
            << "[\"xl/pivotCache/pivotCacheDefinition1.xml\",\"xl/pivotCache/pivotCacheRecords1.xml\","
               "\"xl/pivotTables/pivotTable2.xml\"]"
            << "null" << "[]" << "{}";
        // Rows the write does not fill keep what the filter hid.
        *row("autofilter")
            << (header ? QStringList()
                       : QStringList{QStringLiteral("The autofilter on sheet 'Out' was removed: the write has no "
                                                    "header row for its buttons.")})
            << none << noParts << (header ? "A1:C8" : "null") << "[]"
            << (header ? "{\"10\":[0,true,false],\"9\":[0,true,false]}"
                       : "{\"10\":[0,true,false],\"8\":[0,true,false],\"9\":[0,true,false]}");
        // B was hidden, C zero wide; E receives nothing and stays hidden.
        *row("hidden columns") << QStringList() << none << noParts << "null"
                               << "[[\"B:B\",0,false,true],[\"C:C\",0,false,false],[\"E:E\",0,true,true]]" << "{}";
        // The same in an .xls made by xlwt: C had a width of 0.
        *row("hidden columns", Xls) << QStringList() << none << noParts << "null"
                                    << "[[\"B:B\",0,false,true],[\"C:C\",0,false,false],[\"E:E\",0,true,false]]"
                                    << "{}";
        // H had no width of its own and gains none.
        *row("groups") << QStringList() << none << noParts << "null"
                       << "[[\"F:G\",1,true,true],[\"H:H\",0,false,false]]"
                       << "{\"12\":[1,true,false],\"13\":[1,true,false],\"14\":[1,true,false],\"15\":[0,false,true],"
                          "\"3\":[1,false,false]}";
    }
}

// Each structure on the sheet, written over with and without a header:
// every written cell reads back where it was written and is shown, every
// table's header is its column names and no two overlap, and what went is
// told.
void TestOverwrittenSheet::structuresFollowOrGo()
{
    QFETCH(QString, structure);
    QFETCH(bool, header);
    QFETCH(int, bookType);
    QFETCH(QStringList, warnings);
    QFETCH(QString, tables);
    QFETCH(QString, parts);
    QFETCH(QString, filter);
    QFETCH(QString, columns);
    QFETCH(QString, rows);
    const QString book =
        m_runner.path(bookType == Xls ? QStringLiteral("structure.xls") : QStringLiteral("structure.xlsx"));
    make(book, structure);
    Write write{m_runner.path(QStringLiteral("in.csv")), book, 1, header};
    write.bookType = bookType;
    const ProgramResult result = run(write);
    QVERIFY2(result.exitCode == 0, qPrintable(result.report()));
    for (const QString &warning : warnings)
        QVERIFY2(result.standardOutput.contains(warning), qPrintable(warning + QLatin1Char('\n') + result.report()));
    if (warnings.isEmpty())
        QVERIFY2(result.warnsOf(QString()), qPrintable(result.report()));
    // Nothing else was removed.
    for (const QString &line : result.outputLines()) {
        if (!line.contains(QLatin1String(" was removed: ")))
            continue;
        bool expected = false;
        for (const QString &warning : warnings)
            expected = expected || line.contains(warning);
        QVERIFY2(expected, qPrintable(line + QLatin1Char('\n') + result.report()));
    }

    const QJsonObject found = judge(book, 1, header, writtenRows(Lines, header));
    QCOMPARE(compact(found.value(QStringLiteral("problems"))), QByteArray("[]"));
    QCOMPARE(compact(found.value(QStringLiteral("tables"))), tables.toUtf8());
    QCOMPARE(compact(found.value(QStringLiteral("parts"))), parts.toUtf8());
    QCOMPARE(found.value(QStringLiteral("slicers")).toInt(), 0);
    QCOMPARE(compact(found.value(QStringLiteral("names"))), QByteArray("[]"));
    QCOMPARE(compact(found.value(QStringLiteral("filter"))), filter.toUtf8());
    QCOMPARE(compact(found.value(QStringLiteral("columns"))), columns.toUtf8());
    QCOMPARE(compact(found.value(QStringLiteral("rows"))), rows.toUtf8());
}

// Header names with a line feed, a tab and a carriage return name the
// columns of the table that follows them as they stand in its cells.
void TestOverwrittenSheet::headerNamesWithLineBreaks()
{
    m_runner.writeFile(QStringLiteral("breaks.csv"), "\"a\nb\",\"c\td\",\"e\rf\"\nr1,p1,q1\nr2,p2,q2\n");
    const QString book = m_runner.path(QStringLiteral("breaks.xlsx"));
    make(book, QStringLiteral("line breaks in the header"));
    const ProgramResult result = run({m_runner.path(QStringLiteral("breaks.csv")), book});
    QVERIFY2(result.exitCode == 0 && result.warnsOf(QString()), qPrintable(result.report()));
    const QJsonObject found =
        judge(book, 1, true, QStringLiteral("[[\"a\\nb\",\"c\\td\",\"e\\rf\"],[\"r1\",\"p1\",\"q1\"],[\"r2\",\"p2\",\"q2\"]]"));
    QCOMPARE(compact(found.value(QStringLiteral("problems"))), QByteArray("[]"));
    QCOMPARE(compact(found.value(QStringLiteral("tables"))),
             QByteArray("{\"Out\":{\"Sales\":[\"A1:C3\",[\"a\\nb\",\"c\\td\",\"e\\rf\"]]}}"));
}

void TestOverwrittenSheet::mergedRangesAwayFromTheWriteStay_data()
{
    QTest::addColumn<bool>("header");
    QTest::newRow("with a header") << true;
    QTest::newRow("without a header") << false;
}

// Merged ranges beside and below the written cells stay; the one over them
// would hide written values and goes, told. A second run finds nothing more
// to remove.
void TestOverwrittenSheet::mergedRangesAwayFromTheWriteStay()
{
    QFETCH(bool, header);
    const QString book = m_runner.path(QStringLiteral("merges-kept.xlsx"));
    make(book, QStringLiteral("merged ranges"));
    const Write write{m_runner.path(QStringLiteral("in.csv")), book, 1, header};
    for (int run = 0; run < 2; ++run) {
        const ProgramResult result = this->run(write);
        QVERIFY2(result.exitCode == 0, qPrintable(result.report()));
        if (run == 0)
            QVERIFY2(result.warnsOf(QStringLiteral("The merged range 'B3:C4' on sheet 'Out' was removed: it lay over "
                                                   "the written cells.")),
                     qPrintable(result.report()));
        else
            QVERIFY2(result.warnsOf(QString()), qPrintable(result.report()));
        const QJsonObject found = judge(book, 1, header, writtenRows(Lines, header));
        QCOMPARE(compact(found.value(QStringLiteral("problems"))), QByteArray("[]"));
        QCOMPARE(compact(found.value(QStringLiteral("merged"))), QByteArray("[\"A20:B21\",\"F1:G2\"]"));
    }
}

void TestOverwrittenSheet::appendBelowMergedRanges_data()
{
    QTest::addColumn<int>("bookType");
    QTest::newRow(".xlsx, made by openpyxl") << Xlsx;
    QTest::newRow(".xls, made by xlwt") << Xls;
}

// A merged range that reaches below the sheet's last cell (a note on it)
// would hide rows appended under it: they go below it.
void TestOverwrittenSheet::appendBelowMergedRanges()
{
    QFETCH(int, bookType);
    m_runner.writeFile(QStringLiteral("two.csv"), "x,y\nn1,m1\nn2,m2\n");
    const QString book = m_runner.path(bookType == Xls ? QStringLiteral("merged.xls") : QStringLiteral("merged.xlsx"));
    QByteArray output;
    if (bookType == Xls) {
        QFile::remove(book);
        QVERIFY2(PythonScripts::runCode(QStringLiteral("import sys, xlwt\n"
                                                       "book = xlwt.Workbook(); sheet = book.add_sheet('Out')\n"
                                                       "sheet.write(0, 0, 'x'); sheet.write(0, 1, 'y'); sheet.write(1, 0, 'old')\n"
                                                       "sheet.write_merge(2, 5, 0, 1, 'note'); book.save(sys.argv[1])\n"),
                                        {book}, &output),
                 output.constData());
    } else {
        make(book, QStringLiteral("a merged range below the cells"));
    }
    Write write{m_runner.path(QStringLiteral("two.csv")), book, 2};
    write.bookType = bookType;
    const ProgramResult result = run(write);
    QVERIFY2(result.exitCode == 0 && result.warnsOf(QString()), qPrintable(result.report()));
    QVERIFY2(PythonScripts::runCode(
                 QStringLiteral("import json, sys, openpyxl, xlrd\n"
                                "if sys.argv[1].endswith('.xls'):\n"
                                "    sheet = xlrd.open_workbook(sys.argv[1], formatting_info=True).sheet_by_name('Out')\n"
                                "    rows = [sheet.row_values(r) for r in range(sheet.nrows)]\n"
                                "    merged = ['%d:%d' % (m[0] + 1, m[1]) for m in sheet.merged_cells]\n"
                                "else:\n"
                                "    sheet = openpyxl.load_workbook(sys.argv[1])['Out']\n"
                                "    rows = [[c.value or '' for c in r] for r in sheet.iter_rows()]\n"
                                "    merged = ['%d:%d' % (m.min_row, m.max_row) for m in sheet.merged_cells.ranges]\n"
                                "print(json.dumps({'rows': rows, 'merged': merged}))\n"),
                 {book}, &output),
             output.constData());
    const QJsonObject found = QJsonDocument::fromJson(output).object();
    QCOMPARE(compact(found.value(QStringLiteral("rows"))),
             QByteArray("[[\"x\",\"y\"],[\"old\",\"\"],[\"note\",\"\"],[\"\",\"\"],[\"\",\"\"],[\"\",\"\"],"
                        "[\"n1\",\"m1\"],[\"n2\",\"m2\"]]"));
    QCOMPARE(compact(found.value(QStringLiteral("merged"))), QByteArray("[\"3:6\"]"));
    if (bookType == Xls)
        return;
    const QJsonObject judged = judge(book, 7, false, QStringLiteral("[[\"n1\",\"m1\"],[\"n2\",\"m2\"]]"));
    QCOMPARE(compact(judged.value(QStringLiteral("problems"))), QByteArray("[]"));
    QVERIFY(PythonScripts::runCode(QStringLiteral("import sys, openpyxl\n"
                                                  "print(openpyxl.load_workbook(sys.argv[1])['Out']['A3'].comment.text)\n"),
                                   {book}, &output));
    QCOMPARE(output.trimmed(), QByteArray("a note on a merged range"));
}

void TestOverwrittenSheet::appendBelowTheLastCell_data()
{
    QTest::addColumn<int>("bookType");
    QTest::addColumn<QString>("warning"); // empty for none
    QTest::newRow(".xls, made by xlwt") << Xls << QString();
    QTest::newRow(".xlsx, made by openpyxl")
        << Xlsx << QStringLiteral("The merged range 'A5:B6' on sheet 'Out' was removed: it lay over the written cells.");
}

// In either format rows appended go right below the sheet's last cell: rows
// that hold only settings hold no cells. The rows written are shown at the
// sheet's height whatever the rows they land on were; the settings below
// them stay. A merged range that lies wholly below the cells holds nothing:
// it is written over and goes, told, as an overwrite of the sheet does.
void TestOverwrittenSheet::appendBelowTheLastCell()
{
    QFETCH(int, bookType);
    QFETCH(QString, warning);
    m_runner.writeFile(QStringLiteral("two.csv"), "x,y\nn1,m1\nn2,m2\n");
    const QString book = m_runner.path(bookType == Xls ? QStringLiteral("below.xls") : QStringLiteral("below.xlsx"));
    QFile::remove(book);
    QByteArray output;
    QVERIFY2(PythonScripts::run(QStringLiteral("../../io/data/make_rows_book.py"), {book, QStringLiteral("below")},
                                &output),
             output.constData());
    Write write{m_runner.path(QStringLiteral("two.csv")), book, 2};
    write.bookType = bookType;
    const ProgramResult result = run(write);
    QVERIFY2(result.exitCode == 0 && result.warnsOf(warning), qPrintable(result.report()));
    QVERIFY2(PythonScripts::run(QStringLiteral("../../io/data/judge_sheet_rows.py"), {book, QStringLiteral("Out")},
                                &output),
             output.constData());
    const QJsonObject found = QJsonDocument::fromJson(output).object();
    QCOMPARE(compact(found.value(QStringLiteral("rows"))),
             QByteArray("[[\"name\",\"qty\"],[\"Old1\",\"1\"],[\"Old2\",\"2\"],[\"n1\",\"m1\"],"
                        "[\"n2\",\"m2\"]]"));
    QCOMPARE(compact(found.value(QStringLiteral("merged"))), QByteArray("[]"));
    QCOMPARE(compact(found.value(QStringLiteral("hidden"))), QByteArray("[6,8]"));
    QCOMPARE(compact(found.value(QStringLiteral("tall"))), QByteArray("[7]"));
}

// Appending with a style template carries the sheet's own rows as a plain
// append does (rich text, array and shared formulas as they stand); the
// template styles the rows added.
void TestOverwrittenSheet::styleTemplateKeepsAppendedSheet()
{
    const QString original = m_runner.path(QStringLiteral("styled-original.xlsx"));
    const QString book = m_runner.path(QStringLiteral("styled.xlsx"));
    const QString look = m_runner.path(QStringLiteral("look.xlsx"));
    QFile::remove(original);
    QFile::remove(book);
    QByteArray output;
    QVERIFY2(PythonScripts::run(QStringLiteral("../../io/data/make_appended_sheet.py"), {original}, &output),
             output.constData());
    QVERIFY(QFile::copy(original, book));
    QVERIFY2(PythonScripts::runCode(QStringLiteral("import sys, openpyxl\n"
                                                   "from openpyxl.styles import Font\n"
                                                   "book = openpyxl.Workbook(); sheet = book.active; sheet.title = 'Look'\n"
                                                   "sheet['A1'].font = Font(italic=True); sheet['A6'].font = Font(bold=True)\n"
                                                   "book.save(sys.argv[1])\n"),
                                    {look}, &output),
             output.constData());
    m_runner.writeFile(QStringLiteral("two.csv"), "x,y\n1,2\n3,4\n");
    const ProgramResult result = run({m_runner.path(QStringLiteral("two.csv")), book, 2, true,
                                      look + QStringLiteral("[Look]")});
    QVERIFY2(result.exitCode == 0 && result.warnsOf(QString()), qPrintable(result.report()));

    QVERIFY2(PythonScripts::run(QStringLiteral("../../io/data/compare_appended_sheet.py"),
                                {original, book, QStringLiteral("Out")}, &output),
             output.constData());
    const QJsonObject found = QJsonDocument::fromJson(output).object();
    QCOMPARE(compact(found.value(QStringLiteral("problems"))), QByteArray("[]"));
    QCOMPARE(compact(found.value(QStringLiteral("values"))),
             QByteArray("[[\"x\",\"y\"],[1,10],[2,20],[3,30],[1,2],[3,4]]"));
    QVERIFY(found.value(QStringLiteral("rich")).toBool());
    QVERIFY(found.value(QStringLiteral("array")).toBool());
    QVERIFY(found.value(QStringLiteral("shared")).toBool());
    QVERIFY(PythonScripts::runCode(QStringLiteral("import json, sys, openpyxl\n"
                                                  "sheet = openpyxl.load_workbook(sys.argv[1])['Out']\n"
                                                  "print(json.dumps([sheet['A1'].font.i, sheet['A6'].font.b]))\n"),
                                   {book}, &output));
    QCOMPARE(output.trimmed(), QByteArray("[false, true]"));
}

// A merged range of the template that would lie over a table of the
// written sheet is left out, told; the others are copied.
void TestOverwrittenSheet::templateMergesStayOutOfTables()
{
    const QString book = m_runner.path(QStringLiteral("merges.xlsx"));
    const QString look = m_runner.path(QStringLiteral("merging.xlsx"));
    make(book, QStringLiteral("table at A1"));
    QByteArray output;
    QVERIFY2(PythonScripts::runCode(QStringLiteral("import sys, openpyxl\n"
                                                   "book = openpyxl.Workbook(); sheet = book.active; sheet.title = 'Look'\n"
                                                   "sheet.merge_cells('A2:B3'); sheet.merge_cells('E1:F1')\n"
                                                   "book.save(sys.argv[1])\n"),
                                    {look}, &output),
             output.constData());
    const ProgramResult result =
        run({m_runner.path(QStringLiteral("in.csv")), book, 1, true, look + QStringLiteral("[Look]")});
    QVERIFY2(result.exitCode == 0, qPrintable(result.report()));
    QVERIFY2(result.warnsOf(QStringLiteral("The merged range A2:B3 was left out: it would lie over the table "
                                           "'Sales' on sheet 'Out'.")),
             qPrintable(result.report()));
    const QJsonObject found = judge(book, 1, true, writtenRows(Lines, true));
    QCOMPARE(compact(found.value(QStringLiteral("problems"))), QByteArray("[]"));
    QCOMPARE(compact(found.value(QStringLiteral("tables"))),
             QByteArray("{\"Out\":{\"Sales\":[\"A1:C8\",[\"x\",\"y\",\"z\"]]}}"));
    QVERIFY(PythonScripts::runCode(QStringLiteral("import json, sys, openpyxl\n"
                                                  "sheet = openpyxl.load_workbook(sys.argv[1])['Out']\n"
                                                  "print(json.dumps([str(r) for r in sheet.merged_cells.ranges]))\n"),
                                   {book}, &output));
    QCOMPARE(output.trimmed(), QByteArray("[\"E1:F1\"]"));
}

DARTFOLD_TEST_APPLESS_MAIN(TestOverwrittenSheet)
#include "tst_overwrittensheet.moc"
