// Real "-cli" runs that append twice to files whose header, line ends,
// table or closing bracket lie far from where a read of a fixed size would
// find them (just within 64 KB, just past it, ten times past it), to the
// program's own large HTML pages, to its own files with record separators
// for line ends, and to files that end inside something the rows would join.
// After every run Python's reader of the format takes each file whole: one
// document holding every old and new row once, under its column, in the
// file's own line ends. A file that cannot take rows keeps its bytes.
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

constexpr int runs = 2;
constexpr int window = 1 << 16;

using Rows = QList<QStringList>;

const QStringList names = {QStringLiteral("FN"), QStringLiteral("NOTE")};
const Rows oldRows = {{QStringLiteral("Ann"), QStringLiteral("Nice")}, {QStringLiteral("Bob"), QStringLiteral("Rome")}};
const Rows newRows = {{QStringLiteral("Zo\u00eb"), QStringLiteral("Paris, FR")},
                      {QStringLiteral("\u00c5sa"), QStringLiteral("Oslo")}};

// One output item, appending to one file.
struct EndCase
{
    QString name;
    int fileType = 0;
    QString extension;
    QString judge;     // how appended_files.py reads it
    QByteArray bytes;  // the file as it starts; empty: the program writes ownRows first
    Rows ownRows;
    LineEnding ownLineEnding = LineEnding::Automatic;
    QStringList columns = names; // of the rows appended, and of ownRows
    Rows rows = newRows;         // appended on each run
    QJsonArray before;           // the file's records as it starts
    QString refusal;             // the file must stay as it is, and the item says why (%1: its path)
    QString fileName() const { return name + QLatin1Char('.') + extension; }
};

QJsonObject record(const QStringList &columns, const QStringList &values)
{
    QJsonObject object;
    for (int c = 0; c < columns.size(); ++c)
        object.insert(columns.at(c), values.value(c));
    return object;
}

QJsonArray records(const QStringList &columns, const Rows &rows)
{
    QJsonArray array;
    for (const QStringList &row : rows)
        array.append(record(columns, row));
    return array;
}

QByteArray csvOf(const QStringList &columns, const Rows &rows)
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

const struct
{
    const char *name;
    int bytes;
} sizes[] = {{"below", window - 512}, {"past", window + 512}, {"tenfold", 10 * window}};

// A file smaller than two reads of a fixed size is taken whole: the files
// of the scans of the file's start are made larger with a line of `filler`
// after their first line.
QByteArray padded(const QByteArray &first, const QByteArray &filler, const QByteArray &rest)
{
    const int length = qMax(0, 2 * window + 512 - first.size() - rest.size());
    return first + filler + QByteArray(length, 'y') + '\n' + rest;
}

// The scans of a whole file at three sizes: the CSV header (its columns in
// another order, the line ends of a first line that long), the blank lines
// before it, the blanks before a JSON array's bracket, the first line end
// of plain text, YAML and Markdown.
void addScans(QList<EndCase> &cases)
{
    for (const auto &size : sizes) {
        const QString suffix = QLatin1Char('-') + QLatin1String(size.name);
        EndCase wide;
        wide.name = QStringLiteral("csv-header") + suffix;
        wide.extension = QStringLiteral("csv");
        wide.judge = QStringLiteral("csv");
        QStringList fillers;
        // "NOTE,", each filler and its comma, "FN".
        for (int i = 0, length = 7; length < size.bytes; ++i, length += 37)
            fillers.append(QStringLiteral("a column of a wide file number %1").arg(i, 5, 10, QLatin1Char('0')));
        wide.columns = names + fillers;
        for (QStringList &row : wide.rows) {
            row += QVector<QString>(fillers.size() - 1).toList();
            row += QStringLiteral("last");
        }
        QStringList fileColumns = fillers;
        std::reverse(fileColumns.begin(), fileColumns.end());
        fileColumns = QStringList{QStringLiteral("NOTE")} + fileColumns + QStringList{QStringLiteral("FN")};
        Rows fileRows;
        for (const QStringList &row : oldRows)
            fileRows.append(QStringList{row.at(1)} + QVector<QString>(fillers.size()).toList() + QStringList{row.at(0)});
        // A row of long values (within Python's limit of a field) makes the file large.
        QStringList longRow = QStringList{QStringLiteral("long")} + QVector<QString>(fillers.size()).toList()
                              + QStringList{QStringLiteral("Cy")};
        for (int c = 1; c <= 4; ++c)
            longRow[c] = QString(window / 2 + 512, QLatin1Char('y'));
        fileRows.append(longRow);
        wide.bytes = csvOf(fileColumns, fileRows);
        wide.before = records(fileColumns, fileRows);
        cases.append(wide);

        EndCase blank;
        blank.name = QStringLiteral("csv-blanklines") + suffix;
        blank.extension = QStringLiteral("csv");
        blank.judge = QStringLiteral("csv");
        const QStringList otherOrder = {QStringLiteral("NOTE"), QStringLiteral("FN")};
        const Rows swapped = {{oldRows.at(0).at(1), oldRows.at(0).at(0)}, {oldRows.at(1).at(1), oldRows.at(1).at(0)}};
        blank.bytes = QByteArray(size.bytes, '\n') + csvOf(otherOrder, swapped);
        blank.before = records(otherOrder, swapped);
        cases.append(blank);

        EndCase json;
        json.name = QStringLiteral("json-blanks") + suffix;
        json.fileType = int(FileFormat::Json);
        json.extension = json.judge = QStringLiteral("json");
        json.bytes = "[{\"FN\": \"Ann\", \"NOTE\": \"Nice\"}, {\"FN\": \"Bob\", \"NOTE\": \"Rome\"}\n"
                     + QByteArray(size.bytes, ' ') + "]\n";
        json.before = records(names, oldRows);
        cases.append(json);

        const QByteArray line(size.bytes, 'x');
        EndCase plain;
        plain.name = QStringLiteral("plain-longline") + suffix;
        plain.fileType = int(FileFormat::PlainText);
        plain.extension = QStringLiteral("txt");
        plain.judge = QStringLiteral("plain");
        plain.bytes = padded(line + '\n', QByteArray(), "AnnNice\n");
        plain.before = QJsonArray{QJsonObject{{QStringLiteral("line"), QString::fromLatin1(line)}},
                                  QJsonObject{{QStringLiteral("line"), QString::fromLatin1(plain.bytes.split('\n').at(1))}},
                                  QJsonObject{{QStringLiteral("line"), QStringLiteral("AnnNice")}}};
        cases.append(plain);

        EndCase yaml;
        yaml.name = QStringLiteral("yaml-longline") + suffix;
        yaml.fileType = int(FileFormat::Yaml);
        yaml.extension = yaml.judge = QStringLiteral("yaml");
        yaml.bytes = padded("# " + line + '\n', "# ", "- FN: Ann\n  NOTE: Nice\n- FN: Bob\n  NOTE: Rome\n");
        yaml.before = records(names, oldRows);
        cases.append(yaml);

        EndCase markdown;
        markdown.name = QStringLiteral("markdown-longline") + suffix;
        markdown.fileType = int(FileFormat::Markdown);
        markdown.extension = QStringLiteral("md");
        markdown.judge = QStringLiteral("markdown");
        markdown.bytes = padded(line + "\n\n", QByteArray(),
                                "\n| FN | NOTE |\n|---|---|\n| Ann | Nice |\n| Bob | Rome |\n");
        markdown.before = records(names, oldRows);
        cases.append(markdown);
    }
}

QList<EndCase> endCases()
{
    QList<EndCase> cases;
    addScans(cases);
    // The program's own pages, whose table starts far before their end.
    for (const int count : {1300, 3000}) {
        EndCase html;
        html.name = QStringLiteral("html-own-%1").arg(count);
        html.fileType = int(FileFormat::Html);
        html.extension = html.judge = QStringLiteral("html");
        for (int row = 0; row < count; ++row)
            html.ownRows.append({QStringLiteral("name%1").arg(row), QStringLiteral("note %1").arg(row)});
        html.before = records(names, html.ownRows);
        cases.append(html);
    }
    // The program's own documents with record separators for line ends.
    const struct
    {
        FileFormat type;
        const char *extension;
        const char *judge;
    } separated[] = {{FileFormat::Json, "json", "json"}, {FileFormat::Xml, "xml", "xml"},
                     {FileFormat::VCard, "vcf", "vcard"}};
    for (const auto &document : separated) {
        EndCase own;
        own.name = QLatin1String(document.judge) + QStringLiteral("-own-separated");
        own.fileType = int(document.type);
        own.extension = QLatin1String(document.extension);
        own.judge = QLatin1String(document.judge);
        own.ownRows = oldRows;
        own.ownLineEnding = LineEnding::RecordSeparator;
        own.before = records(names, oldRows);
        cases.append(own);
    }
    EndCase comment;
    comment.name = QStringLiteral("markdown-comment");
    comment.fileType = int(FileFormat::Markdown);
    comment.extension = QStringLiteral("md");
    comment.judge = QStringLiteral("markdown");
    comment.bytes = "| FN | NOTE |\n|---|---|\n| Ann | Nice |\n| Bob | Rome |\n\n<!-- written by hand -->\n";
    comment.before = records(names, oldRows);
    cases.append(comment);
    // Ends that rows would become part of, or not join.
    const QString inside = QStringLiteral("Unable to append to '%1': it ends inside %2: the rows would become part of it.");
    const struct
    {
        const char *name;
        FileFormat type;
        const char *extension;
        QByteArray bytes;
        QString refusal;
    } broken[] = {
        {"yaml-openflow", FileFormat::Yaml, "yaml", "- FN: Ann\n  NOTE: Nice\n- {FN: a, NOTE: b,",
         inside.arg(QStringLiteral("%1"), QStringLiteral("a flow mapping ('{') that is not closed"))},
        {"xml-opencomment", FileFormat::Xml, "xml",
         "<?xml version=\"1.0\"?>\n<root><record><FN>Ann</FN></record></root>\n<!-- not closed\n",
         QStringLiteral("Unable to append to '%1': it is not an XML document (a comment after the root element is not "
                        "closed at line 3), so the rows cannot go inside it.")},
        {"markdown-indentedcode", FileFormat::Markdown, "md",
         "# People\n\n    | FN | NOTE |\n    |---|---|\n    | Ann | Nice |\n",
         QStringLiteral("Unable to append to '%1': it ends with an indented code block shaped like a table, which rows "
                        "written after it would not join.")},
    };
    for (const auto &end : broken) {
        EndCase refused;
        refused.name = QLatin1String(end.name);
        refused.fileType = int(end.type);
        refused.extension = QLatin1String(end.extension);
        refused.bytes = end.bytes;
        refused.refusal = end.refusal;
        cases.append(refused);
    }
    return cases;
}

} // namespace

class TestAppendEndRuns : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void appendedTwice_data();
    void appendedTwice();

private:
    // Writes "<name>.transform": an input per case, from `inputs` (by case
    // name), copied to the case's file with the write mode.
    bool saveDocument(const QString &name, const QHash<QString, QString> &inputs, const QList<EndCase> &cases,
                      WriteMode mode);

    TestApplication m_application;
    ProgramRunner m_runner;
    QList<EndCase> m_cases;
    QVector<ProgramResult> m_results;
    QHash<QString, QByteArray> m_startBytes;
    QHash<QString, QList<QByteArray>> m_bytes; // by case, after each run
    QHash<QString, QVector<QJsonObject>> m_readings;
    QString m_judgeError;
};

bool TestAppendEndRuns::saveDocument(const QString &name, const QHash<QString, QString> &inputs,
                                     const QList<EndCase> &cases, WriteMode mode)
{
    GraphScene scene;
    int row = 0;
    for (const EndCase &c : cases) {
        auto *in = new InputNode(int(FileFormat::DelimitedText), m_runner.path(inputs.value(c.name)), QString(),
                                 QStringLiteral("in%1").arg(row));
        in->setHasHeader(true);
        in->setIgnoreEmptyColumns(false);
        scene.addItem(in);
        in->setCentre({0, 100.0 * row});
        AppendJudges::addOutput(scene, in, row++, c.fileType, m_runner.path(QStringLiteral("files/") + c.fileName()),
                                mode, QStringLiteral("UTF-8"),
                                mode == WriteMode::Append ? LineEnding::Automatic : c.ownLineEnding);
    }
    return AppendJudges::saveDocument(scene, m_runner.path(name));
}

void TestAppendEndRuns::initTestCase()
{
    const QString missing = AppendJudges::missing();
    if (!missing.isEmpty())
        QSKIP(qPrintable(missing));
    m_cases = endCases();
    QVERIFY(QDir().mkpath(m_runner.path(QStringLiteral("files"))));
    QVERIFY(QDir().mkpath(m_runner.path(QStringLiteral("inputs"))));
    QHash<QString, QString> ownInputs;
    QHash<QString, QString> newInputs;
    QList<EndCase> own;
    for (const EndCase &c : qAsConst(m_cases)) {
        const QString input = QStringLiteral("inputs/") + c.name + QStringLiteral(".csv");
        m_runner.writeFile(input, csvOf(c.columns, c.rows));
        newInputs.insert(c.name, input);
        if (c.bytes.isEmpty()) {
            const QString old = QStringLiteral("inputs/") + c.name + QStringLiteral("-old.csv");
            m_runner.writeFile(old, csvOf(c.columns, c.ownRows));
            ownInputs.insert(c.name, old);
            own.append(c);
        } else {
            m_runner.writeFile(QStringLiteral("files/") + c.fileName(), c.bytes);
        }
    }
    QVERIFY(saveDocument(QStringLiteral("own.transform"), ownInputs, own, WriteMode::Overwrite));
    const ProgramResult written = m_runner.run({QStringLiteral("own.transform"), QStringLiteral("-cli")});
    QVERIFY2(written.finished && written.exitCode == 0, qPrintable(written.report()));
    QVERIFY(saveDocument(QStringLiteral("append.transform"), newInputs, m_cases, WriteMode::Append));

    // Each file as it starts and after each run, kept for the judge; one
    // whose lines end with record separators is judged with line feeds
    // in their place.
    QStringList judged;
    QStringList judgedCases;
    auto keep = [&](int run) {
        for (const EndCase &c : qAsConst(m_cases)) {
            const QByteArray bytes = m_runner.readFile(QStringLiteral("files/") + c.fileName());
            m_bytes[c.name].append(bytes);
            if (run == 0)
                m_startBytes.insert(c.name, bytes);
            if (!c.refusal.isEmpty())
                continue;
            const QString copy = QStringLiteral("runs/%1/%2").arg(run).arg(c.fileName());
            QVERIFY(QDir().mkpath(QFileInfo(m_runner.path(copy)).path()));
            QByteArray read = bytes;
            if (c.ownLineEnding == LineEnding::RecordSeparator)
                read.replace('\x1e', '\n');
            m_runner.writeFile(copy, read);
            judged << c.judge << m_runner.path(copy);
            judgedCases << c.name;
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
    for (int i = 0; i < readings.size(); ++i)
        m_readings[judgedCases.at(i)].append(readings.at(i).toObject());
}

void TestAppendEndRuns::appendedTwice_data()
{
    QTest::addColumn<int>("index");
    int index = 0;
    for (const EndCase &c : endCases())
        QTest::newRow(qPrintable(c.name)) << index++;
}

void TestAppendEndRuns::appendedTwice()
{
    QFETCH(int, index);
    QVERIFY2(m_judgeError.isEmpty(), qPrintable(m_judgeError));
    const EndCase &c = m_cases.at(index);
    const QString path = m_runner.path(QStringLiteral("files/") + c.fileName());
    const QVector<QJsonObject> readings = m_readings.value(c.name);
    QCOMPARE(readings.size(), c.refusal.isEmpty() ? runs + 1 : 0);
    if (!c.refusal.isEmpty()) {
        for (int run = 1; run <= runs; ++run) {
            const ProgramResult &result = m_results.at(run - 1);
            const QString context = QStringLiteral("run %1 of %2:\n%3").arg(run).arg(c.name, result.report());
            // A failed item is reported on the standard error.
            QVERIFY2(result.standardError.contains(QStringLiteral("Output file: %1, Append, Error").arg(path)),
                     qPrintable(context));
            QVERIFY2(result.warnsOf(c.refusal.arg(path)), qPrintable(context));
            QCOMPARE(m_bytes.value(c.name).value(run), m_startBytes.value(c.name));
        }
        return;
    }
    QJsonArray expected = c.before;
    for (int run = 0; run <= runs; ++run) {
        const QByteArray bytes = m_bytes.value(c.name).value(run);
        if (run > 0) {
            const ProgramResult &result = m_results.at(run - 1);
            const QString context = QStringLiteral("run %1 of %2:\n%3").arg(run).arg(c.name, result.report());
            QVERIFY2(result.standardOutput.contains(QStringLiteral("Output file: %1, Append, OK").arg(path)),
                     qPrintable(context));
            QVERIFY2(!result.standardOutput.contains(QStringLiteral("The header of '%1' differs").arg(path)),
                     qPrintable(context));
            for (const QStringList &row : c.rows) {
                if (c.fileType == int(FileFormat::PlainText))
                    expected.append(QJsonObject{{QStringLiteral("line"), row.join(QString())}});
                else
                    expected.append(record(c.columns, row));
            }
        }
        const QJsonObject reading = readings.at(run);
        QVERIFY2(!reading.contains(QStringLiteral("error")),
                 qPrintable(QStringLiteral("run %1: %2").arg(run).arg(reading.value(QStringLiteral("error")).toString())));
        QVERIFY2(reading.value(QStringLiteral("records")).toArray() == expected, qPrintable(QString::number(run)));
        // The file's own line ends, record separators included.
        const QString ends = reading.value(QStringLiteral("eol")).toString();
        QCOMPARE(ends, readings.at(0).value(QStringLiteral("eol")).toString());
        QVERIFY2(ends == QLatin1String(c.bytes.isEmpty() && c.ownLineEnding == LineEnding::Automatic ? "CRLF" : "LF"),
                 qPrintable(ends));
        if (c.ownLineEnding == LineEnding::RecordSeparator)
            QVERIFY(!bytes.contains('\n') && !bytes.contains('\r') && bytes.contains('\x1e'));
    }
    if (c.name == QLatin1String("markdown-comment"))
        QVERIFY(m_bytes.value(c.name).last().endsWith("\n\n<!-- written by hand -->\n"));
}

DARTFOLD_TEST_APPLESS_MAIN(TestAppendEndRuns)
#include "tst_appendendruns.moc"
