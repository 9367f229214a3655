// Real "-cli" runs that append twice to Markdown files, the second time
// with the columns in another order: the program's own files with header
// names holding every character Markdown escapes or marks up, files whose
// header cells cmark-gfm decodes (escaped pipes, entities, escapes, emphasis,
// code, links, raw HTML), cmark-gfm's own round trips of the tables of its
// specification, and files whose last table a block quote or a list item
// holds. After every run cmark-gfm (--unsafe, so that a <br> stays) reads
// each file and html5lib its HTML: one table, its header the file's columns,
// every old and new row under its own column, nothing told but the run's
// end. A file that cannot take rows keeps its bytes, and the item says why.
#include <QtTest>

#include "core/enums.h"
#include "core/fileformatkind.h"
#include "graph/graphscene.h"
#include "io/inputnode.h"

#include "../core/testapplication.h"
#include "appendjudges.h"
#include "programrun.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

namespace {

constexpr int runs = 2;

using Rows = QList<QStringList>;

// The tables of a file as cmark-gfm renders it and html5lib reads the HTML:
// how many, and the rows of the last, each cell's text with a <br> as a line feed.
// The first argument is the folder of readback.py, whose cell_text reads a cell.
const char *const judgeCode = R"(
import html5lib, json, subprocess, sys
sys.path.insert(0, sys.argv[1])
from readback import cell_text
NS = '{http://www.w3.org/1999/xhtml}'
readings = []
for path in sys.argv[2:]:
    with open(path, 'rb') as f:
        html = subprocess.run(['cmark-gfm', '--extension', 'table', '--unsafe', '--to', 'html'], input=f.read(),
                              capture_output=True, check=True).stdout
    tables = list(html5lib.parse(html, transport_encoding='utf-8').iter(NS + 'table'))
    rows = [[cell_text(c) for c in tr if c.tag in (NS + 'td', NS + 'th')] for tr in tables[-1].iter(NS + 'tr')] \
        if tables else []
    readings.append({'tables': len(tables), 'rows': rows})
print(json.dumps(readings))
)";

struct MarkdownCase
{
    QString name;
    QByteArray bytes;    // the file as it starts; empty: the program writes it from `columns` and `rows`
    QByteArray source;   // or: cmark-gfm's round trip of this text
    QStringList columns; // the file's header as its reader shows it
    Rows rows;           // its rows, under those columns
    QString refusal;     // the file stays as it is, and the item says why (%1: its path)
    bool newTable = false; // the file holds no table: the first run's rows start one, with their header
    QString fileName() const { return name + QStringLiteral(".md"); }
};

// The columns of the rows appended on a run: all the file's, reversed on
// the first run and turned round by one on the second.
QStringList runColumns(const QStringList &columns, int run)
{
    QStringList order = columns;
    if (run == 1) {
        std::reverse(order.begin(), order.end());
    } else if (order.size() > 1) {
        order.append(order.takeFirst());
        if (order == columns || columns.size() == 2)
            std::reverse(order.begin(), order.end());
    }
    return order;
}

// A value holding markup too, which the writer escapes and cmark-gfm reads back.
QString value(int run, int row, int column)
{
    return QStringLiteral("r%1 #%2 c%3 |*_`<b>&amp;").arg(run).arg(row).arg(column);
}

// The rows appended on a run, in that run's column order.
Rows runRows(const QStringList &columns, int run)
{
    const QStringList order = runColumns(columns, run);
    Rows rows;
    for (int row = 0; row < 2; ++row) {
        QStringList values;
        for (const QString &name : order)
            values.append(value(run, row, columns.indexOf(name)));
        rows.append(values);
    }
    return rows;
}

QByteArray csvField(const QString &text)
{
    QString quoted = text;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return (QLatin1Char('"') + quoted + QLatin1Char('"')).toUtf8();
}

QByteArray csvOf(const QStringList &columns, const Rows &rows)
{
    QByteArray text;
    for (const QStringList &row : QList<QStringList>{columns} + rows) {
        QList<QByteArray> fields;
        for (const QString &field : row)
            fields.append(csvField(field));
        text += fields.join(',') + '\n';
    }
    return text;
}

const QString table = QStringLiteral("| FN | NOTE |\n|---|---|\n| Ann | Nice |\n");
const QStringList fnNote = {QStringLiteral("FN"), QStringLiteral("NOTE")};
const Rows annNice = {{QStringLiteral("Ann"), QStringLiteral("Nice")}};

QList<MarkdownCase> markdownCases()
{
    QList<MarkdownCase> cases;
    auto own = [&](const char *name, const QStringList &columns) {
        MarkdownCase c;
        c.name = QLatin1String(name);
        c.columns = columns;
        for (int row = 0; row < 2; ++row) {
            QStringList values;
            for (int column = 0; column < columns.size(); ++column)
                values.append(value(0, row, column));
            c.rows.append(values);
        }
        cases.append(c);
    };
    // Every character Markdown escapes or marks up, in the program's own header.
    own("own-every-markup",
        {QStringLiteral("F|N"), QStringLiteral("back\\slash"), QStringLiteral("end\\"), QStringLiteral("\\|"),
         QStringLiteral("<5y"), QStringLiteral("R&D"), QStringLiteral("a`b"), QStringLiteral("a~b"),
         QStringLiteral("*star*"), QStringLiteral("_under_"), QStringLiteral("[l](u)"),
         QStringLiteral("say \"hi\", ok"), QStringLiteral("&euml;&#0;&copy"), QStringLiteral("  blanks  "),
         QStringLiteral("two\nlines"), QStringLiteral("<br>")});
    own("own-pipe", {QStringLiteral("F|N"), QStringLiteral("NOTE")});
    own("own-markup", {QStringLiteral("R&D"), QStringLiteral("<5y"), QStringLiteral("a`b")});
    own("own-tilde", {QStringLiteral("a~b"), QStringLiteral("NOTE")});

    auto file = [&](const char *name, const QString &bytes, const QStringList &columns, const Rows &rows) {
        MarkdownCase c;
        c.name = QLatin1String(name);
        c.bytes = bytes.toUtf8();
        c.columns = columns;
        c.rows = rows;
        cases.append(c);
    };
    file("escaped-pipe", QStringLiteral("| F\\|N | NOTE |\n| --- | --- |\n| Ann | Nice |\n"),
         {QStringLiteral("F|N"), QStringLiteral("NOTE")}, annNice);
    file("entities", QStringLiteral("| &euml; | &copy; | &#0; |\n|---|---|---|\n| 1 | 2 | 3 |\n"),
         {QStringLiteral("\u00eb"), QStringLiteral("\u00a9"), QStringLiteral("\ufffd")},
         {{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}});
    file("escapes", QStringLiteral("| \\~ | \\^ | \\+ | \\= | \\$ | \\> |\n|---|---|---|---|---|---|\n"),
         {QStringLiteral("~"), QStringLiteral("^"), QStringLiteral("+"), QStringLiteral("="), QStringLiteral("$"),
          QStringLiteral(">")},
         {});
    file("markup",
         QStringLiteral("| *FN* | **NOTE** | `TITLE` | [URL](https://x.org) | <https://x.org/a> | <5y |\n"
                        "|---|---|---|---|---|---|\n"),
         {QStringLiteral("FN"), QStringLiteral("NOTE"), QStringLiteral("TITLE"), QStringLiteral("URL"),
          QStringLiteral("https://x.org/a"), QStringLiteral("<5y")},
         {});
    file("after-paragraph", QStringLiteral("People we met:\n| FN | NOTE |\n|---|---|\n| Ann | Nice |\n"), fnNote, annNice);
    // A file where GFM sees no table gets one.
    file("no-table", QStringLiteral("# Notes\n\nSome text | with a pipe.\n"), fnNote, {});
    cases.last().newTable = true;
    file("table-in-indented-code-only", QStringLiteral("    | FN | NOTE |\n    |---|---|\n\nText.\n"), fnNote, {});
    cases.last().newTable = true;

    // cmark-gfm's own round trips of the tables of its specification.
    auto roundTrip = [&](const char *name, const QByteArray &source, const QStringList &columns, const Rows &rows,
                         const QString &refusal = QString()) {
        MarkdownCase c;
        c.name = QLatin1String(name);
        c.source = source;
        c.columns = columns;
        c.rows = rows;
        c.refusal = refusal;
        cases.append(c);
    };
    roundTrip("cmark-plain", "| foo | bar |\n| --- | --- |\n| baz | bim |\n", {"foo", "bar"}, {{"baz", "bim"}});
    roundTrip("cmark-aligned", "| abc | defghi |\n:-: | -----------:\nbar | baz\n", {"abc", "defghi"},
              {{"bar", "baz"}});
    roundTrip("cmark-escaped-pipes", "| f\\|oo  |\n| ------ |\n| b `\\|` az |\n| b **\\|** im |\n", {"f|oo"},
              {{"b | az"}, {"b | im"}});
    roundTrip("cmark-short-and-long-rows", "| abc | def |\n| --- | --- |\n| bar |\n| bar | baz | boo |\n",
              {"abc", "def"}, {{"bar", ""}, {"bar", "baz"}});
    roundTrip("cmark-header-only", "| abc | def |\n| --- | --- |\n", {"abc", "def"}, {});
    roundTrip("cmark-decoded-header",
              "| R\\&D | \\<5y | a\\`b | &euml; | *FN* | [FN2](u) | <http://x> | a\\~b | a<br>b |\n"
              "|---|---|---|---|---|---|---|---|---|\n| 1 | 2 | 3 | 4 | 5 | 6 | 7 | 8 | 9 |\n",
              {"R&D", "<5y", "a`b", QStringLiteral("\u00eb"), "FN", "FN2", "http://x", "a~b", "a\nb"},
              {{"1", "2", "3", "4", "5", "6", "7", "8", "9"}});
    const QString notLast = QStringLiteral("Unable to append to '%1': it does not end with its last table, so the "
                                           "rows cannot go into it.");
    roundTrip("cmark-quote-after", "| abc | def |\n| --- | --- |\n| bar | baz |\n> bar\n", {"abc", "def"}, {},
              notLast);

    // Tables that a block quote or a list item holds, alike: rows at the margin would not join them.
    auto refused = [&](const char *name, const QString &bytes, const QString &refusal) {
        MarkdownCase c;
        c.name = QLatin1String(name);
        c.bytes = bytes.toUtf8();
        c.columns = fnNote;
        c.refusal = refusal;
        cases.append(c);
    };
    const QString inside = QStringLiteral("Unable to append to '%1': it ends with a table inside %2, which rows "
                                          "written after it would not join.");
    refused("in-block-quote", QStringLiteral("> | FN | NOTE |\n> |---|---|\n> | Ann | Nice |\n"),
            inside.arg(QStringLiteral("%1"), QStringLiteral("a block quote")));
    refused("in-list-item", QStringLiteral("- People:\n\n  | FN | NOTE |\n  |---|---|\n  | Ann | Nice |\n"),
            inside.arg(QStringLiteral("%1"), QStringLiteral("a list item")));
    // What follows a table that rows cannot go after.
    refused("list-after", table + QStringLiteral("\n- a list\n"), notLast);
    refused("fence-after", table + QStringLiteral("\n```\ncode\n```\n"), notLast);
    refused("quote-after", table + QStringLiteral("> a quote\n"), notLast);
    refused("link-reference-after", table + QStringLiteral("\n[FN]: https://x.org\n"), notLast);
    return cases;
}

} // namespace

class TestMarkdownAppendRuns : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void appendedTwice_data();
    void appendedTwice();

private:
    // Writes "<name>.transform": an output item per case, fed by the case's input.
    bool saveDocument(const QString &name, const QList<MarkdownCase> &cases, const QString &inputSuffix,
                      WriteMode mode);

    TestApplication m_application;
    ProgramRunner m_runner;
    QList<MarkdownCase> m_cases;
    QVector<ProgramResult> m_results;
    QHash<QString, QList<QByteArray>> m_bytes; // by case, as it starts and after each run
    QHash<QString, QList<QJsonObject>> m_readings;
    QString m_judgeError;
};

bool TestMarkdownAppendRuns::saveDocument(const QString &name, const QList<MarkdownCase> &cases,
                                          const QString &inputSuffix, WriteMode mode)
{
    GraphScene scene;
    int row = 0;
    for (const MarkdownCase &c : cases) {
        auto *in = new InputNode(int(FileFormat::DelimitedText),
                                 m_runner.path(QStringLiteral("inputs/") + c.name + inputSuffix), QString(),
                                 QStringLiteral("in%1").arg(row));
        in->setHasHeader(true);
        // Values full of punctuation would make a guess of the delimiter hard.
        in->setDelimiterType(int(DelimiterType::Comma));
        in->setEncoding(QStringLiteral("UTF-8"));
        in->setIgnoreEmptyColumns(false);
        in->setTrimWhitespace(false);
        in->setSimplifyWhitespace(false);
        scene.addItem(in);
        in->setCentre({0, 100.0 * row});
        AppendJudges::addOutput(scene, in, row++, int(FileFormat::Markdown),
                                m_runner.path(QStringLiteral("files/") + c.fileName()), mode, QStringLiteral("UTF-8"),
                                LineEnding::Unix);
    }
    return AppendJudges::saveDocument(scene, m_runner.path(name));
}

void TestMarkdownAppendRuns::initTestCase()
{
    const QString missing = AppendJudges::missing();
    if (!missing.isEmpty())
        QSKIP(qPrintable(missing));
    m_cases = markdownCases();
    QVERIFY(QDir().mkpath(m_runner.path(QStringLiteral("files"))));
    QVERIFY(QDir().mkpath(m_runner.path(QStringLiteral("inputs"))));
    QList<MarkdownCase> own;
    for (MarkdownCase &c : m_cases) {
        for (int run = 1; run <= runs; ++run) {
            m_runner.writeFile(QStringLiteral("inputs/%1-%2.csv").arg(c.name).arg(run),
                               csvOf(runColumns(c.columns, run), runRows(c.columns, run)));
        }
        if (!c.source.isEmpty()) {
            QProcess cmark;
            cmark.start(QStringLiteral("cmark-gfm"), {QStringLiteral("-e"), QStringLiteral("table"),
                                                      QStringLiteral("-t"), QStringLiteral("commonmark")});
            cmark.write(c.source);
            cmark.closeWriteChannel();
            QVERIFY(cmark.waitForFinished(programRunMs) && cmark.exitCode() == 0);
            c.bytes = cmark.readAllStandardOutput();
        }
        if (c.bytes.isEmpty() && c.refusal.isEmpty()) {
            m_runner.writeFile(QStringLiteral("inputs/%1-0.csv").arg(c.name), csvOf(c.columns, c.rows));
            own.append(c);
        } else {
            m_runner.writeFile(QStringLiteral("files/") + c.fileName(), c.bytes);
        }
    }
    QVERIFY(saveDocument(QStringLiteral("own.transform"), own, QStringLiteral("-0.csv"), WriteMode::Overwrite));
    const ProgramResult written = m_runner.run({QStringLiteral("own.transform"), QStringLiteral("-cli")});
    QVERIFY2(written.finished && written.exitCode == 0, qPrintable(written.report()));

    QStringList paths;
    auto keep = [&] {
        for (const MarkdownCase &c : qAsConst(m_cases)) {
            m_bytes[c.name].append(m_runner.readFile(QStringLiteral("files/") + c.fileName()));
            const QString copy = QStringLiteral("runs/%1/%2").arg(m_bytes.value(c.name).size() - 1).arg(c.fileName());
            QVERIFY(QDir().mkpath(QFileInfo(m_runner.path(copy)).path()));
            m_runner.writeFile(copy, m_bytes.value(c.name).last());
            paths.append(m_runner.path(copy));
        }
    };
    keep();
    for (int run = 1; run <= runs; ++run) {
        const QString document = QStringLiteral("append%1.transform").arg(run);
        QVERIFY(saveDocument(document, m_cases, QStringLiteral("-%1.csv").arg(run), WriteMode::Append));
        m_results.append(m_runner.run({document, QStringLiteral("-cli"), QStringLiteral("-verbose")}));
        QVERIFY2(m_results.last().finished, qPrintable(m_results.last().report()));
        keep();
    }
    QByteArray output;
    const QString readback = QStringLiteral(TEST_DATA_DIR "/../../io/data");
    if (!PythonScripts::runCode(QString::fromUtf8(judgeCode), QStringList{readback} + paths, &output)) {
        m_judgeError = QString::fromUtf8(output);
        return;
    }
    const QJsonArray readings = QJsonDocument::fromJson(output).array();
    for (int i = 0; i < readings.size(); ++i)
        m_readings[m_cases.at(i % m_cases.size()).name].append(readings.at(i).toObject());
}

void TestMarkdownAppendRuns::appendedTwice_data()
{
    QTest::addColumn<int>("index");
    int index = 0;
    for (const MarkdownCase &c : markdownCases())
        QTest::newRow(qPrintable(c.name)) << index++;
}

void TestMarkdownAppendRuns::appendedTwice()
{
    QFETCH(int, index);
    QVERIFY2(m_judgeError.isEmpty(), qPrintable(m_judgeError));
    const MarkdownCase &c = m_cases.at(index);
    const QString path = m_runner.path(QStringLiteral("files/") + c.fileName());
    const QList<QByteArray> bytes = m_bytes.value(c.name);
    QCOMPARE(bytes.size(), runs + 1);
    // A table the first run starts has that run's columns.
    const QStringList header = c.newTable ? runColumns(c.columns, 1) : c.columns;
    QJsonArray expected{QJsonArray::fromStringList(header)};
    for (const QStringList &row : c.rows)
        expected.append(QJsonArray::fromStringList(row));
    for (int run = 1; run <= runs; ++run) {
        const ProgramResult &result = m_results.at(run - 1);
        const QString context = QStringLiteral("run %1 of %2:\n%3").arg(run).arg(c.name, result.report());
        if (!c.refusal.isEmpty()) {
            QVERIFY2(result.standardError.contains(QStringLiteral("Output file: %1, Append, Error").arg(path)),
                     qPrintable(context));
            QVERIFY2(result.warnsOf(c.refusal.arg(path)), qPrintable(context));
            QCOMPARE(bytes.at(run), bytes.at(0));
            continue;
        }
        QVERIFY2(result.standardOutput.contains(QStringLiteral("Output file: %1, Append, OK").arg(path)),
                 qPrintable(context));
        // Nothing told of this file: no header that differs, no column left empty.
        QVERIFY2(!result.standardOutput.contains(path + QLatin1Char('\'')), qPrintable(context));
        const QStringList order = runColumns(c.columns, run);
        for (const QStringList &values : runRows(c.columns, run)) {
            QStringList row;
            for (const QString &name : header)
                row.append(values.at(order.indexOf(name)));
            expected.append(QJsonArray::fromStringList(row));
        }
        const QJsonObject reading = m_readings.value(c.name).value(run);
        QCOMPARE(reading.value(QStringLiteral("tables")).toInt(), 1);
        const QJsonArray rows = reading.value(QStringLiteral("rows")).toArray();
        const QByteArray found = QJsonDocument(rows).toJson(QJsonDocument::Compact) + "\nexpected\n"
                                 + QJsonDocument(expected).toJson(QJsonDocument::Compact);
        QVERIFY2(rows == expected, found.constData());
    }
}

DARTFOLD_TEST_APPLESS_MAIN(TestMarkdownAppendRuns)
#include "tst_markdownappendruns.moc"
