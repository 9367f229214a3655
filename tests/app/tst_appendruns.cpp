// Real "-cli" runs that append three times to text files of every writer:
// files the program wrote, files other programs wrote (Python's csv, json,
// yaml, lxml and vobject), files without a final line break, with the header
// in another order, in UTF-16 of both byte orders, with CRLF and with LF
// line ends. After every run a strict reader of the format takes each file
// whole: one document holding every old and new row once, under its column,
// in the file's own line ends. A file that cannot take rows keeps its bytes,
// and the item says why.
#include <QtTest>

#include "core/enums.h"
#include "core/fileformatkind.h"
#include "graph/connection.h"
#include "graph/graphscene.h"
#include "io/inputnode.h"
#include "io/outputnode.h"
#include "io/transformdocument.h"

#include "../core/testapplication.h"
#include "appendjudges.h"
#include "programrun.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

namespace {

const int runs = 3;

using AppendJudges::Writer;
using AppendJudges::writers;

// One output item of the table, appending to one file.
struct AppendCase
{
    QString name;      // also the file's name, without its extension
    Writer writer;
    QString fixture;   // the file it starts as: appended_files.py's, "own", or given bytes
    QByteArray bytes;  // the file as it starts, when neither
    QString encoding;  // the item's
    QString warning;   // told on every run (%1: the file's path); with keep, the refusal
    bool keep = false; // the file must stay as it is
    QStringList header = {QStringLiteral("FN"), QStringLiteral("NOTE"), QStringLiteral("TITLE")};
    bool byPosition = false; // the new rows land by position under the header, not by name
    QString location;        // where it writes, when not files/NAME.EXTENSION
    const char *judge = nullptr; // how appended_files.py reads it (KIND or KIND:ENCODING), when not as its writer's kind
    QString path(const ProgramRunner &runner) const
    {
        return runner.path(location.isEmpty() ? QStringLiteral("files/%1.%2").arg(name, QLatin1String(writer.extension))
                                              : location);
    }
};

const QStringList columns = {QStringLiteral("FN"), QStringLiteral("NOTE"), QStringLiteral("TITLE")};
const QList<QStringList> oldRows = {{QStringLiteral("Ann"), QStringLiteral("Nice"), QStringLiteral("o1")},
                                    {QStringLiteral("Bob"), QStringLiteral("Rome"), QStringLiteral("o2")}};
const QList<QStringList> newRows = {{QStringLiteral("Zo\u00eb"), QStringLiteral("Paris, FR"), QStringLiteral("1a")},
                                    {QStringLiteral("\u00c5sa"), QStringLiteral("Oslo"), QStringLiteral("2b")}};

QList<AppendCase> appendCases()
{
    const QString utf8 = QStringLiteral("UTF-8");
    const QString utf16 = QStringLiteral("UTF-16");
    QList<AppendCase> cases;
    for (const Writer &writer : writers) {
        const QString kind = QLatin1String(writer.kind);
        auto add = [&](const QString &variant, const QString &fixture, const QString &encoding) {
            AppendCase c;
            c.name = kind + QLatin1Char('-') + variant;
            c.writer = writer;
            c.fixture = fixture;
            c.encoding = encoding;
            cases.append(c);
            return &cases.last();
        };
        add(QStringLiteral("own"), QStringLiteral("own"), utf8);
        for (const char *variant : {"other", "nobreak", "order", "crlf", "lf"})
            add(QLatin1String(variant), kind + QLatin1Char('-') + QLatin1String(variant), utf8);
        add(QStringLiteral("utf16le"), kind + QStringLiteral("-utf16le"), utf16);
        add(QStringLiteral("utf16be"), kind + QStringLiteral("-utf16be"), utf16);
        // UTF-8 chosen for a UTF-16 file: its rows follow the file.
        add(QStringLiteral("utf8-on-utf16"), kind + QStringLiteral("-utf16le"), utf8)->warning =
            QStringLiteral("'%1' is in UTF-16LE: the rows appended to it are written in UTF-16LE, not in UTF-8, "
                           "so that it stays in one encoding.");
        // UTF-16 chosen for a UTF-8 file: XML and HTML name their encoding,
        // which the rows follow; a file that names none, and cannot be in
        // the chosen one, is left alone.
        AppendCase *narrow = add(QStringLiteral("utf16-on-utf8"), kind + QStringLiteral("-lf"), utf16);
        if (writer.fileType == int(FileFormat::Xml) || writer.fileType == int(FileFormat::Html)) {
            narrow->warning = QStringLiteral("'%1' is in UTF-8: the rows appended to it are written in UTF-8, not in "
                                             "UTF-16, so that it stays in one encoding.");
        } else {
            narrow->keep = true;
            narrow->warning = QStringLiteral("Unable to append to '%1': it has no byte-order mark and its text is "
                                             "not in UTF-16: rows in UTF-16 would make it unreadable. Set "
                                             "'Encoding' to the file's own.");
        }
    }
    // Documents the program wrote in EBCDIC, which their declaration names
    // in the characters its code pages share.
    const struct
    {
        int writer;
        const char *encoding;
        const char *judge;
    } ebcdic[] = {{1, "IBM037", "json:cp037"}, {2, "IBM037", "xml:cp037"}, {5, "IBM037", "html:cp037"},
                  {1, "IBM500", "json:cp500"}};
    for (const auto &document : ebcdic) {
        AppendCase c;
        c.writer = writers[document.writer];
        c.name = QLatin1String(c.writer.kind) + QStringLiteral("-own-") + QLatin1String(document.encoding);
        c.fixture = QStringLiteral("own");
        c.encoding = QLatin1String(document.encoding);
        c.judge = document.judge;
        cases.append(c);
    }
    auto refused = [&](int index, const QString &name, const QByteArray &bytes, const QString &warning) {
        AppendCase c;
        c.name = name;
        c.writer = writers[index];
        c.bytes = bytes;
        c.encoding = QStringLiteral("UTF-8");
        c.warning = warning;
        c.keep = true;
        cases.append(c);
    };
    refused(1, QStringLiteral("json-object"), "{\"FN\": \"Ann\"}\n",
            QStringLiteral("Unable to append to '%1': it holds a JSON object, not an array of records."));
    refused(1, QStringLiteral("json-damaged"), "[{\"FN\": \"Ann\"},\n",
            QStringLiteral("Unable to append to '%1': it is not a JSON document"));
    refused(2, QStringLiteral("xml-damaged"), "<?xml version=\"1.0\"?>\n<root><record><FN>Ann</FN></record>\n",
            QStringLiteral("Unable to append to '%1': it is not an XML document"));
    refused(5, QStringLiteral("html-notable"), "<!DOCTYPE html>\n<html><body><p>No table</p></body></html>\n",
            QStringLiteral("Unable to append to '%1': it holds no HTML table to add the rows to."));
    // Files that end inside a record: the rows would become part of it.
    const QString inside = QStringLiteral("Unable to append to '%1': it ends inside %2: the rows would become part of it.");
    refused(0, QStringLiteral("csv-openquote"), "FN,NOTE,TITLE\nAnn,Nice,o1\nold2,Bob,\"Ni\n",
            inside.arg(QStringLiteral("%1"), QStringLiteral("a quoted field that is not closed")));
    refused(4, QStringLiteral("vcard-noend"), "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Ann\r\nNOTE:Nice\r\n",
            inside.arg(QStringLiteral("%1"), QStringLiteral("a vCard that has no END:VCARD line")));
    refused(3, QStringLiteral("yaml-openquote"), "- FN: 'Ann'\n  NOTE: 'Ni\n",
            inside.arg(QStringLiteral("%1"), QStringLiteral("a quoted value that is not closed")));
    refused(3, QStringLiteral("yaml-opendoublequote"), "- FN: Ann\n  NOTE: \"Nice, \\\"FR\\\"\n    and\n",
            inside.arg(QStringLiteral("%1"), QStringLiteral("a quoted value that is not closed")));
    const QByteArray table = "| FN | NOTE | TITLE |\n|---|---|---|\n| Ann | Nice | o1 |\n| Bob | Rome | o2 |\n";
    refused(6, QStringLiteral("markdown-opencomment"), table + "\n<!-- a note\n\nstill the note\n",
            inside.arg(QStringLiteral("%1"), QStringLiteral("an HTML comment left open")));
    refused(6, QStringLiteral("markdown-openfence"), table + "\n```text\n| x | y |\n",
            inside.arg(QStringLiteral("%1"), QStringLiteral("a code fence (```) left open")));
    // Markdown and HTML take rows into their last table, when they end with it.
    const QString notLast = QStringLiteral("Unable to append to '%1': it does not end with its last table, so the "
                                           "rows cannot go into it.");
    refused(6, QStringLiteral("markdown-endsinparagraph"), "| A | B |\n|---|---|\n| 1 | 2 |\n\n" + table
                                                              + "\nSee a | b for more.\n",
            notLast);
    refused(5, QStringLiteral("html-endsinparagraph"),
            "<!DOCTYPE html>\n<html><body><table><tr><th>FN</th><th>NOTE</th><th>TITLE</th></tr>\n"
            "<tr><td>Ann</td><td>Nice</td><td>o1</td></tr></table>\n<p>Total: 1</p>\n</body></html>\n",
            notLast);
    refused(5, QStringLiteral("html-lasttablenarrow"),
            "<!DOCTYPE html>\n<html><body><table><tr><th>FN</th><th>NOTE</th><th>TITLE</th></tr>\n"
            "<tr><td>Ann</td><td>Nice</td><td>o1</td></tr></table>\n<table><tr><td>notes</td></tr></table>\n"
            "</body></html>\n",
            QStringLiteral("Unable to append to '%1': its last table has 1 column(s) and the rows 3: they would not "
                           "stay under its columns."));
    // Files in an encoding that names itself nowhere: UTF-8 rows would leave
    // them in two.
    const QString twoEncodings = QStringLiteral("Unable to append to '%1': its text is not in UTF-8, and it names no "
                                                "encoding, so that its own cannot be known for sure: rows in UTF-8 "
                                                "would leave it in two encodings. Set 'Encoding' to the file's own.");
    const QByteArray windows1252 = "Nic\xe9";
    const QByteArray shiftJis = "\x93\x8c\x8b\x9e"; // 東京
    for (const auto &encoding : {std::make_pair("win1252", windows1252), std::make_pair("shiftjis", shiftJis)}) {
        const QByteArray value = encoding.second;
        const QString suffix = QLatin1Char('-') + QLatin1String(encoding.first);
        refused(0, QStringLiteral("csv") + suffix, "FN,NOTE,TITLE\nAnn," + value + ",o1\n", twoEncodings);
        refused(3, QStringLiteral("yaml") + suffix, "- FN: Ann\n  NOTE: " + value + "\n  TITLE: o1\n", twoEncodings);
        refused(6, QStringLiteral("markdown") + suffix,
                "| FN | NOTE | TITLE |\n|---|---|---|\n| Ann | " + value + " | o1 |\n", twoEncodings);
        refused(7, QStringLiteral("plain") + suffix, "FNNOTETITLE\nAnn" + value + "o1\n", twoEncodings);
    }
    // Files that end with the table or the document the rows join, after
    // another table or more blanks than one read of the file's end holds.
    auto joined = [&](int index, const QString &name, const QByteArray &bytes, const char *judge) {
        AppendCase c;
        c.name = name;
        c.writer = writers[index];
        c.bytes = bytes;
        c.encoding = QStringLiteral("UTF-8");
        c.judge = judge;
        cases.append(c);
    };
    const QByteArray manyBlankLines(70000, '\n');
    joined(6, QStringLiteral("markdown-twotables"), "| A | B |\n|---|---|\n| 1 | 2 |\n\nThe people:\n\n" + table,
           "markdown-last");
    joined(6, QStringLiteral("markdown-blanktail"), "# People\n\n" + table + manyBlankLines, nullptr);
    joined(5, QStringLiteral("html-twotables"),
           "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"></head><body><table><tr><td>other</td></tr></table>\n"
           "<p>The people:</p>\n"
           "<table><tr><th>FN</th><th>NOTE</th><th>TITLE</th></tr>\n<tr><td>Ann</td><td>Nice</td><td>o1</td></tr>\n"
           "<tr><td>Bob</td><td>Rome</td><td>o2</td></tr></table>\n<!-- end -->\n</body></html>\n" + manyBlankLines,
           "html-last");
    joined(1, QStringLiteral("json-spacetail"),
           "[{\"FN\": \"Ann\", \"NOTE\": \"Nice\", \"TITLE\": \"o1\"}, "
           "{\"FN\": \"Bob\", \"NOTE\": \"Rome\", \"TITLE\": \"o2\"}]\n" + QByteArray(70000, ' '),
           nullptr);
    joined(2, QStringLiteral("xml-spacetail"),
           "<?xml version=\"1.0\"?>\n<root><record><FN>Ann</FN><NOTE>Nice</NOTE><TITLE>o1</TITLE></record>"
           "<record><FN>Bob</FN><NOTE>Rome</NOTE><TITLE>o2</TITLE></record></root>\n" + QByteArray(70000, ' '),
           nullptr);
    // Targets refused before they are opened, with the message of Append.
    refused(0, QStringLiteral("folder"), QByteArray(),
            QStringLiteral("Unable to append to '%1': it is not a regular file."));
    cases.last().location = QStringLiteral("files/folder.csv");
    refused(0, QStringLiteral("own input"), QByteArray(),
            QStringLiteral("Unable to append to '%1': it is an input file of this flow."));
    cases.last().location = QStringLiteral("new.csv");
    // Headers that do not hold the columns as the rows have them.
    AppendCase wider;
    wider.name = QStringLiteral("csv-wider");
    wider.writer = writers[0];
    wider.bytes = "FN,NOTE,TITLE,PHONE\nAnn,Nice,o1,\nBob,Rome,o2,\n";
    wider.encoding = QStringLiteral("UTF-8");
    wider.header = QStringList{columns} << QStringLiteral("PHONE");
    cases.append(wider);
    AppendCase other = wider;
    other.name = QStringLiteral("csv-otherheader");
    other.bytes = "FN,PHONE,TITLE\nAnn,Nice,o1\nBob,Rome,o2\n";
    other.header = QStringList{QStringLiteral("FN"), QStringLiteral("PHONE"), QStringLiteral("TITLE")};
    other.byPosition = true;
    other.warning = QStringLiteral("The header of '%1' differs from the columns appended: the rows' column(s) 'NOTE' "
                                   "are not in it, and its column(s) 'PHONE' are not in the rows. The rows are "
                                   "written in their own order.");
    cases.append(other);
    return cases;
}

QJsonObject record(const QStringList &header, const QStringList &values, bool byPosition)
{
    QJsonObject object;
    for (int c = 0; c < header.size(); ++c) {
        const int column = byPosition ? c : columns.indexOf(header.at(c));
        object.insert(header.at(c), values.value(column));
    }
    return object;
}

// What the file holds after `appends` runs, as appended_files.py reads it.
QJsonArray expectedRecords(const AppendCase &c, int appends)
{
    QJsonArray records;
    const bool plain = c.writer.fileType == int(FileFormat::PlainText);
    const bool otherOrder = c.name.endsWith(QLatin1String("-order"));
    const QStringList oldHeader =
        otherOrder ? QStringList{QStringLiteral("NOTE"), QStringLiteral("TITLE"), QStringLiteral("FN")} : c.header;
    if (plain) {
        auto line = [&](const QStringList &values, const QStringList &names) {
            QString text;
            for (const QString &name : names)
                text += values.value(columns.indexOf(name));
            records.append(QJsonObject{{QStringLiteral("line"), text}});
        };
        records.append(QJsonObject{{QStringLiteral("line"), oldHeader.join(QString())}});
        for (const QStringList &row : oldRows)
            line(row, oldHeader);
        for (int run = 0; run < appends; ++run) {
            for (const QStringList &row : newRows)
                line(row, columns);
        }
        return records;
    }
    for (const QStringList &row : oldRows)
        records.append(record(c.header, row, c.byPosition));
    for (int run = 0; run < appends; ++run) {
        for (const QStringList &row : newRows)
            records.append(record(c.header, row, c.byPosition));
    }
    return records;
}

QByteArray csvOf(const QList<QStringList> &rows)
{
    QString text = columns.join(QLatin1Char(',')) + QLatin1Char('\n');
    for (const QStringList &row : rows) {
        QStringList quoted;
        for (const QString &value : row)
            quoted.append(value.contains(QLatin1Char(',')) ? QLatin1Char('"') + value + QLatin1Char('"') : value);
        text += quoted.join(QLatin1Char(',')) + QLatin1Char('\n');
    }
    return text.toUtf8();
}

} // namespace

class TestAppendRuns : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void appendedThreeTimes_data();
    void appendedThreeTimes();

private:
    // A document that copies `input` to an item per case, with the case's options.
    bool saveDocument(const QString &name, const QString &input, const QList<AppendCase> &cases, int writeMode);

    TestApplication m_application;
    ProgramRunner m_runner;
    QList<AppendCase> m_cases;
    QVector<ProgramResult> m_results;
    QHash<QString, QByteArray> m_startBytes;
    QHash<QString, QList<QByteArray>> m_keptBytes; // by case, after each run
    // What the judge read of each case's file after each run, by case then run.
    QHash<QString, QVector<QJsonObject>> m_readings;
    QString m_judgeError;
};

bool TestAppendRuns::saveDocument(const QString &name, const QString &input, const QList<AppendCase> &cases,
                                  int writeMode)
{
    GraphScene scene;
    auto *in = new InputNode(int(FileFormat::DelimitedText), m_runner.path(input), QString(), QStringLiteral("in"));
    scene.addItem(in);
    in->setCentre({0, 0});
    int row = 0;
    for (const AppendCase &c : cases) {
        AppendJudges::addOutput(scene, in, row++, c.writer.fileType, c.path(m_runner), WriteMode(writeMode),
                                c.encoding, LineEnding::Automatic);
    }
    return AppendJudges::saveDocument(scene, m_runner.path(name));
}

void TestAppendRuns::initTestCase()
{
    const QString missing = AppendJudges::missing();
    if (!missing.isEmpty())
        QSKIP(qPrintable(missing));
    m_cases = appendCases();
    const QString files = m_runner.path(QStringLiteral("fixtures"));
    QVERIFY(QDir().mkpath(files));
    QVERIFY(QDir().mkpath(m_runner.path(QStringLiteral("files"))));
    QByteArray output;
    QVERIFY2(PythonScripts::run(QStringLiteral("../../io/data/appended_files.py"), {QStringLiteral("make"), files},
                                &output),
             output.constData());
    m_runner.writeFile(QStringLiteral("old.csv"), csvOf(oldRows));
    m_runner.writeFile(QStringLiteral("new.csv"), csvOf(newRows));

    // The program's own files first, written whole.
    QList<AppendCase> own;
    for (const AppendCase &c : qAsConst(m_cases)) {
        if (c.fixture == QLatin1String("own"))
            own.append(c);
    }
    QVERIFY(saveDocument(QStringLiteral("own.transform"), QStringLiteral("old.csv"), own, int(WriteMode::Overwrite)));
    const ProgramResult written = m_runner.run({QStringLiteral("own.transform"), QStringLiteral("-cli")});
    QVERIFY2(written.finished && written.exitCode == 0, qPrintable(written.report()));

    QVERIFY(QDir().mkpath(m_runner.path(QStringLiteral("files/folder.csv"))));
    for (const AppendCase &c : qAsConst(m_cases)) {
        const QString path = c.path(m_runner);
        if (!c.bytes.isEmpty()) {
            m_runner.writeFile(QStringLiteral("files/") + QFileInfo(path).fileName(), c.bytes);
        } else if (!c.location.isEmpty()) {
        } else if (c.fixture != QLatin1String("own")) {
            const QString from = QStringLiteral("%1/%2.%3").arg(files, c.fixture, QLatin1String(c.writer.extension));
            QVERIFY2(QFile::copy(from, path), qPrintable(from));
        }
        m_startBytes.insert(c.name, m_runner.readFile(path));
    }
    QVERIFY(saveDocument(QStringLiteral("append.transform"), QStringLiteral("new.csv"), m_cases,
                         int(WriteMode::Append)));

    // Each file as it starts and after each run, kept under its own name for
    // the judge; a file that must stay as it is is compared here.
    QStringList judged;
    auto keep = [&](int run) {
        for (const AppendCase &c : qAsConst(m_cases)) {
            if (c.keep) {
                m_keptBytes[c.name].append(m_runner.readFile(c.path(m_runner)));
                continue;
            }
            const QString copy = m_runner.path(
                QStringLiteral("runs/%1/%2.%3").arg(run).arg(c.name, QLatin1String(c.writer.extension)));
            QVERIFY(QDir().mkpath(QFileInfo(copy).path()));
            QVERIFY(QFile::copy(c.path(m_runner), copy));
            judged << QLatin1String(c.judge ? c.judge : c.writer.kind) << copy;
        }
    };
    keep(0);
    for (int run = 1; run <= runs; ++run) {
        m_results.append(
            m_runner.run({QStringLiteral("append.transform"), QStringLiteral("-cli"), QStringLiteral("-verbose")}));
        QVERIFY2(m_results.last().finished, qPrintable(m_results.last().report()));
        keep(run);
    }
    const QJsonArray readings = AppendJudges::judge(judged, &m_judgeError);
    int index = 0;
    for (int run = 0; run <= runs; ++run) {
        for (const AppendCase &c : qAsConst(m_cases)) {
            if (!c.keep)
                m_readings[c.name].append(readings.at(index++).toObject());
        }
    }
}

void TestAppendRuns::appendedThreeTimes_data()
{
    QTest::addColumn<int>("index");
    const QList<AppendCase> cases = appendCases();
    for (int i = 0; i < cases.size(); ++i)
        QTest::newRow(qPrintable(cases.at(i).name)) << i;
}

void TestAppendRuns::appendedThreeTimes()
{
    QFETCH(int, index);
    QVERIFY2(m_judgeError.isEmpty(), qPrintable(m_judgeError));
    const AppendCase &c = m_cases.at(index);
    const QString path = c.path(m_runner);
    const QVector<QJsonObject> readings = m_readings.value(c.name);
    QCOMPARE(readings.size(), c.keep ? 0 : runs + 1);
    const QString startEnds = c.keep ? QString() : readings.at(0).value(QStringLiteral("eol")).toString();
    for (int run = 1; run <= runs; ++run) {
        const ProgramResult &result = m_results.at(run - 1);
        const QString context = QStringLiteral("run %1 of %2:\n%3").arg(run).arg(c.name, result.report());
        const QString state = c.keep ? QStringLiteral("Error") : QStringLiteral("OK");
        QVERIFY2(result.standardOutput.contains(QStringLiteral("Output file: %1, Append, %2").arg(path, state))
                     || result.standardError.contains(QStringLiteral("Output file: %1, Append, %2").arg(path, state)),
                 qPrintable(context));
        if (!c.warning.isEmpty())
            QVERIFY2(result.warnsOf(c.warning.arg(path)) || result.standardOutput.contains(c.warning.arg(path)),
                     qPrintable(context));
        if (c.keep) {
            QCOMPARE(m_keptBytes.value(c.name).value(run), m_startBytes.value(c.name));
            continue;
        }
        const QJsonObject reading = readings.at(run);
        QVERIFY2(!reading.contains(QStringLiteral("error")),
                 qPrintable(QStringLiteral("%1\n%2").arg(reading.value(QStringLiteral("error")).toString(), context)));
        QCOMPARE(reading.value(QStringLiteral("records")).toArray(), expectedRecords(c, run));
        QCOMPARE(reading.value(QStringLiteral("marks")).toInt(), 0);
        // The file's own line ends; a file that had none takes the chosen ones.
        const QString ends = reading.value(QStringLiteral("eol")).toString();
        QCOMPARE(ends, startEnds == QLatin1String("none") ? QStringLiteral("CRLF") : startEnds);
    }
}

DARTFOLD_TEST_APPLESS_MAIN(TestAppendRuns)
#include "tst_appendruns.moc"
