// The formats of a kept .xls through real "-cli" runs: writes into one
// workbook, run after run or many in one run, use the formats the file
// holds, so that its table of formats does not fill up; a full table is told.
#include <QtTest>

#include "../core/testapplication.h"
#include "keptxlsrun.h"

using KeptXlsRun::python;
using KeptXlsRun::Run;

class TestKeptXlsFormats : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void keptWritesReuseFormats();
    void everySheetOfOneRunKeepsItsDates();
    void fullFormatTableIsTold();

private:
    ProgramResult run(const Run &run) { return runKeptXlsFlow(m_runner, run); }
    void writeCsv(const QString &name, const QStringList &lines)
    {
        m_runner.writeFile(name, lines.join(QLatin1Char('\n')).toUtf8() + '\n');
    }

    TestApplication m_application;
    ProgramRunner m_runner;
};

void TestKeptXlsFormats::initTestCase()
{
    if (!PythonScripts::hasModule(QStringLiteral("xlrd")) || !PythonScripts::hasModule(QStringLiteral("xlwt")))
        QSKIP("python3-xlrd and python3-xlwt are needed (scripts/setup.sh installs them)");
}

// 600 kept writes, run after run into one workbook (a sheet appended to and
// a sheet written again), use the formats the file holds once they are
// there: the table of formats, counted by xlrd, stops growing and dates stay
// dates.
void TestKeptXlsFormats::keptWritesReuseFormats()
{
    const QString book = m_runner.path(QStringLiteral("daily.xls"));
    QFile::remove(book);
    python(QStringLiteral("import sys, xlwt\nb = xlwt.Workbook()\n"
                          "b.add_sheet('Log').write(0, 0, 45000, xlwt.easyxf(num_format_str='YYYY-MM-DD'))\n"
                          "b.add_sheet('Day').write(0, 0, 'day')\nb.save(sys.argv[1])\n"),
           {book});
    QVERIFY(QFile::exists(book));
    writeCsv(QStringLiteral("daily.csv"), {QStringLiteral("date,time,amount,note"),
                                           QStringLiteral("2024-01-15,12:30:00,3.5,one")});
    const QString count = QStringLiteral(
        "import sys, xlrd\nb = xlrd.open_workbook(sys.argv[1], formatting_info=True)\n"
        "def kinds(name, first):\n"
        "    s = b.sheet_by_name(name)\n"
        "    return sorted(set(s.cell_type(r, 0) for r in range(first, s.nrows)))\n"
        "print(len(b.xf_list), len(b.font_list), len(b.format_map), kinds('Log', 0), kinds('Day', 1))\n");
    // Each run writes twice: appends to Log, then writes Day again.
    GraphScene scene;
    auto *in = new InputNode(int(FileFormat::DelimitedText), m_runner.path(QStringLiteral("daily.csv")), QString(),
                             QStringLiteral("in"));
    in->setHasHeader(true);
    scene.addItem(in);
    const struct
    {
        const char *sheet;
        WriteMode mode;
        double y;
    } outputs[] = {{"Log", WriteMode::Append, 0.0}, {"Day", WriteMode::Overwrite, 240.0}};
    for (const auto &output : outputs) {
        auto *out = new OutputNode(int(FileFormat::ExcelXls), book, QString::fromLatin1(output.sheet),
                                   QString::fromLatin1(output.sheet).toLower());
        out->setWriteMode(int(output.mode));
        out->setOverwriteSheet(1);
        scene.addItem(out);
        out->setCentre({240, output.y});
        scene.addItem(new Connection(in, out));
    }
    QString error;
    const QString document = m_runner.path(QStringLiteral("daily.transform"));
    QVERIFY2(saveTransformDocument(scene, QString(), BatchValues(), document, true, &error), qPrintable(error));

    QByteArray afterFirst;
#ifdef __SANITIZE_ADDRESS__
    // Each sanitized start takes seconds: fewer runs still show any growth.
    constexpr int Runs = 30;
#else
    constexpr int Runs = 300;
#endif
    for (int i = 0; i < Runs; ++i) {
        const ProgramResult result = m_runner.run({document, QStringLiteral("-cli"), QStringLiteral("-verbose")});
        QVERIFY(result.finished);
        QVERIFY2(result.exitCode == 0, qPrintable(result.standardError + result.standardOutput));
        QVERIFY2(!result.standardOutput.contains(QStringLiteral("full")), qPrintable(result.standardOutput));
        QVERIFY2(result.standardOutput.count(QStringLiteral(", OK")) == 3, qPrintable(result.standardOutput));
        if (i == 0)
            afterFirst = python(count, {book}).trimmed();
    }
    const QByteArray afterLast = python(count, {book}).trimmed();
    QCOMPARE(afterLast, afterFirst);
    // Every row's date, the template's own and those appended, is a date (3).
    QVERIFY2(afterLast.endsWith("[3] [3]"), afterLast.constData());
}

// One run splitting its rows into 800 sheets of one workbook: each write
// keeps the workbook, and every sheet holds its date as a date.
void TestKeptXlsFormats::everySheetOfOneRunKeepsItsDates()
{
    const QString book = m_runner.path(QStringLiteral("split.xls"));
    QFile::remove(book);
    QStringList lines{QStringLiteral("target,date")};
    for (int i = 0; i < 800; ++i)
        lines.append(QStringLiteral("%1[S%2],2024-01-%3").arg(book).arg(i).arg(1 + i % 28, 2, 10, QLatin1Char('0')));
    writeCsv(QStringLiteral("split.csv"), lines);

    GraphScene scene;
    auto *in = new InputNode(int(FileFormat::DelimitedText), m_runner.path(QStringLiteral("split.csv")), QString(),
                             QStringLiteral("in"));
    in->setHasHeader(true);
    scene.addItem(in);
    auto *out = new OutputNode(int(FileFormat::ExcelXls), book, QString(), QStringLiteral("out"));
    out->setSingleOrMulti(int(OutputFileMode::MultipleFiles));
    out->setMultiFileConfirm(false);
    out->setWriteMode(int(WriteMode::Overwrite));
    out->setOverwriteSheet(1);
    scene.addItem(out);
    out->setCentre({240, 0});
    scene.addItem(new Connection(in, out));
    in->process(false, false);
    out->setMultiFileColumnRef(in->dataset().columnId(0));
    QString error;
    const QString document = m_runner.path(QStringLiteral("split.transform"));
    QVERIFY2(saveTransformDocument(scene, QString(), BatchValues(), document, true, &error), qPrintable(error));
    const ProgramResult result = m_runner.run({document, QStringLiteral("-cli")});
    QVERIFY(result.finished);
    QVERIFY2(result.exitCode == 0, qPrintable(result.standardError + result.standardOutput));

    const QByteArray read = python(QStringLiteral("import sys, xlrd\nb = xlrd.open_workbook(sys.argv[1], formatting_info=True)\n"
                                                  "print(b.nsheets, sorted(set(s.cell_type(1, 0) for s in b.sheets())), len(b.xf_list))\n"),
                                   {book});
    QVERIFY2(read.startsWith("800 [3] "), read.constData());
}

// A workbook whose table of formats is full (4,050 XF records): the dates
// written into it go in as numbers in the default format, and a warning
// says so; the file keeps a table that Excel opens.
void TestKeptXlsFormats::fullFormatTableIsTold()
{
    const QString book = m_runner.path(QStringLiteral("full.xls"));
    QFile::remove(book);
    python(QStringLiteral("import sys, itertools, xlwt\nb = xlwt.Workbook()\ns = b.add_sheet('Full')\n"
                          "combos = itertools.product(range(8, 64), range(14), range(7))\n"
                          "for i, (colour, border, horz) in enumerate(itertools.islice(combos, 4033)):\n"
                          "    st = xlwt.XFStyle()\n"
                          "    st.pattern.pattern = 1\n"
                          "    st.pattern.pattern_fore_colour = colour\n"
                          "    st.borders.left = border\n"
                          "    st.alignment.horz = horz\n"
                          "    s.write(i // 200, i % 200, i, st)\n"
                          "b.save(sys.argv[1])\n"),
           {book});
    const QString count = QStringLiteral("import sys, xlrd\nb = xlrd.open_workbook(sys.argv[1], formatting_info=True)\n"
                                         "s = b.sheet_by_name(sys.argv[2]) if sys.argv[2] in b.sheet_names() else None\n"
                                         "print(len(b.xf_list), s and s.cell_type(1, 0))\n");
    QCOMPARE(python(count, {book, QStringLiteral("Added")}).trimmed(), QByteArray("4050 None"));
    writeCsv(QStringLiteral("dates.csv"), {QStringLiteral("date"), QStringLiteral("2024-01-15")});
    Run dates{m_runner.path(QStringLiteral("dates.csv")), QString(), book, QStringLiteral("Added"),
              WriteMode::Overwrite, true};
    dates.verbose = true;
    const ProgramResult result = run(dates);
    QVERIFY(result.finished);
    QVERIFY2(result.exitCode == 0, qPrintable(result.standardError + result.standardOutput));
    QVERIFY2(result.standardOutput.contains(QStringLiteral("The workbook's table of cell formats is full (4050, the most "
                                                           "an .xls file holds): 2 cell format(s) could not be added")),
             qPrintable(result.standardOutput));
    // The date as its number (2).
    QCOMPARE(python(count, {book, QStringLiteral("Added")}).trimmed(), QByteArray("4050 2"));
}

DARTFOLD_TEST_APPLESS_MAIN(TestKeptXlsFormats)
#include "tst_keptxlsformats.moc"
