// Real "-cli" runs that append twice (the second time with the columns in
// another order) to files whose shape decides whether rows can join them:
// pandas' JSON of every orient (written by hand as pandas writes them), JSON
// arrays of other values than records, vCards whose end is open or followed
// by a stray line, quoted-printable values and folded lines, CSV whose
// header holds a quoted line break of other line ends than its records. A
// file the rows join reads whole afterwards (Python's json, vobject) with
// every old and new row under its column, in the file's own line ends; any
// other stays byte-identical, and the item says why.
#include <QtTest>

#include "core/enums.h"
#include "core/fileformatkind.h"
#include "graph/connection.h"
#include "graph/graphscene.h"
#include "io/inputnode.h"
#include "io/outputnode.h"
#include "io/transformdocument.h"

#include "../core/testapplication.h"
#include "../io/pythonscripts.h"
#include "appendjudges.h"
#include "programrun.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

namespace {

// Raising this takes more than a new number: initTestCase writes input files for runs 1 and 2
// only, and saveDocument looks for one per run.
constexpr int runs = 2;

// One starting file and what must become of it. The test looks at refusal first, then after, then
// appendedAs, and falls back to the judge's reading when those three are empty, so a case should
// fill at most one of the three.
struct ShapeCase
{
    QString name;
    int fileType = 0;
    QString extension;
    QString judge;     // how appended_files.py reads the file after the runs; empty: compared as bytes
    QByteArray bytes;  // the file as it starts (for pandas' shapes: written by the Python below)
    QString refusal;   // the file stays as it is, and the item says why (%1: its path)
    QByteArray after;  // compared as bytes: the file after both runs
    QString appendedAs; // compared as bytes: what was appended to it is what that case's file took
    // The column names of the rows to append, spelled as in the file. An empty list marks a file
    // that starts without records: the inputs then use FN, NOTE and TITLE, and no old rows are
    // expected.
    QStringList header = {QStringLiteral("FN"), QStringLiteral("NOTE"), QStringLiteral("TITLE")};
    QString fileName() const { return name + QLatin1Char('.') + extension; }
};

// These values are repeated in the Python script and in the handwritten files below; a change here
// has to be made there too, or the expected records no longer match.
const QList<QStringList> oldRows = {{QStringLiteral("Ann"), QStringLiteral("Nice"), QStringLiteral("o1")},
                                    {QStringLiteral("Bob"), QStringLiteral("Rome"), QStringLiteral("o2")}};
// The letters outside ASCII and the comma inside a value show whether encoding and quoting survive
// the append.
const QList<QStringList> newRows = {{QStringLiteral("Zo\u00eb"), QStringLiteral("Paris, FR"), QStringLiteral("1a")},
                                    {QStringLiteral("\u00c5sa"), QStringLiteral("Oslo"), QStringLiteral("2b")}};

// pandas' DataFrame of the old rows, as its to_json writes each orient
// (index 0 and 1), and as JSON lines.
const char *const pandasShapes = R"(
import json, sys
folder = sys.argv[1]
columns = ['FN', 'NOTE', 'TITLE']
rows = [['Ann', 'Nice', 'o1'], ['Bob', 'Rome', 'o2']]
records = [dict(zip(columns, row)) for row in rows]
shapes = {
    'records': records,
    'split': {'columns': columns, 'index': [0, 1], 'data': rows},
    'index': {str(i): record for i, record in enumerate(records)},
    'columns': {c: {str(i): row[k] for i, row in enumerate(rows)} for k, c in enumerate(columns)},
    'values': rows,
    'table': {'schema': {'fields': [{'name': 'index', 'type': 'integer'}] +
                         [{'name': c, 'type': 'string'} for c in columns],
                         'primaryKey': ['index'], 'pandas_version': '1.4.0'},
              'data': [dict(index=i, **record) for i, record in enumerate(records)]},
}
for orient, shape in shapes.items():
    with open('%s/pandas-%s.json' % (folder, orient), 'w') as f:
        f.write(json.dumps(shape, separators=(',', ':')))
with open('%s/pandas-records-indented.json' % folder, 'w') as f:
    f.write(json.dumps(records, indent=4))
with open('%s/pandas-lines.json' % folder, 'w') as f:
    f.write(''.join(json.dumps(record, separators=(',', ':')) + '\n' for record in records))
)";

// Called once for the data rows and once for the runs. The data rows carry an index into the other
// list, so each call has to give the same cases in the same order.
QList<ShapeCase> shapeCases()
{
    QList<ShapeCase> cases;
    // Returns a pointer into the list so that a caller can adjust the case just added. It is to be
    // used before the next add, as a later append may move the elements.
    auto add = [&](const QString &name, int type, const char *extension, const QByteArray &bytes,
                   const QString &refusal = QString()) {
        ShapeCase c;
        c.name = name;
        c.fileType = type;
        c.extension = QLatin1String(extension);
        c.bytes = bytes;
        c.refusal = refusal;
        // Any type but JSON gets the vCard judge here; the CSV cases clear it again afterwards.
        c.judge = type == int(FileFormat::Json) ? QStringLiteral("json") : QStringLiteral("vcard");
        cases.append(c);
        return &cases.last();
    };
    // The %1 stays in the text until the test puts the file's path there.
    const QString refused = QStringLiteral("Unable to append to '%1': ");
    const QString object = refused + QStringLiteral("it holds a JSON object, not an array of records.");
    const int json = int(FileFormat::Json);
    // Empty bytes mean that the Python script writes the file, so the name given here must be the
    // one the script uses, such as pandas-records.json.
    add(QStringLiteral("pandas-records"), json, "json", QByteArray());
    add(QStringLiteral("pandas-records-indented"), json, "json", QByteArray());
    for (const char *orient : {"split", "index", "columns", "table"})
        add(QStringLiteral("pandas-") + QLatin1String(orient), json, "json", QByteArray(), object);
    // The three-argument arg() replaces all markers in one pass, so passing "%1" for the first
    // leaves a marker for the path. Elements are counted from 1.
    const QString notRecord = refused + QStringLiteral("it holds a JSON array whose element %2 is %3, not a record "
                                                       "(an object), so the rows cannot go into it.");
    add(QStringLiteral("pandas-values"), json, "json", QByteArray(),
        notRecord.arg(QStringLiteral("%1"), QStringLiteral("1"), QStringLiteral("an array")));
    // The first record takes 39 bytes and its line break one more, so the second record, which no
    // longer belongs to the document, starts at offset 40.
    add(QStringLiteral("pandas-lines"), json, "json", QByteArray(),
        refused + QStringLiteral("it is not a JSON document (garbage at the end of the document at byte 40), so the "
                                 "rows cannot go inside it."));
    add(QStringLiteral("json-strings"), json, "json", "[\"Ann\", \"Bob\"]\n",
        notRecord.arg(QStringLiteral("%1"), QStringLiteral("1"), QStringLiteral("a string")));
    // The first element is a proper record and the second is not, so a look at the first alone
    // would not be enough to refuse this file.
    add(QStringLiteral("json-records-then-null"), json, "json",
        "[{\"FN\": \"Ann\", \"NOTE\": \"Nice\", \"TITLE\": \"o1\"}, null]",
        notRecord.arg(QStringLiteral("%1"), QStringLiteral("2"), QStringLiteral("null")));
    // An empty array has no record to contradict the rows, so they join it; the cleared header
    // keeps the old rows out of what is expected.
    add(QStringLiteral("json-empty-array"), json, "json", "[]\n")->header.clear();

    const int vcard = int(FileFormat::VCard);
    // Left without its END:VCARD line, so that the cases below can close the card properly or fail
    // to.
    const QByteArray annCard = "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Ann\r\nNOTE:Nice\r\nTITLE:o1\r\n";
    const QByteArray cards = annCard + "END:VCARD\r\nBEGIN:VCARD\r\nVERSION:3.0\r\nFN:Bob\r\nNOTE:Rome\r\nTITLE:o2\r\n"
                                       "END:VCARD\r\n";
    const QString inside =
        refused + QStringLiteral("it ends inside a vCard that has no END:VCARD line: the rows would become part of it.");
    // The leading space makes this line a continuation of TITLE:o1, so the text END:VCARD becomes
    // part of a value and the card stays open.
    add(QStringLiteral("vcard-folded-end"), vcard, "vcf", annCard + " END:VCARD\r\n", inside);
    // The "=" at the end of the quoted-printable value is a soft line break, which draws the
    // END:VCARD line into the note.
    add(QStringLiteral("vcard-soft-break-end"), vcard, "vcf",
        "BEGIN:VCARD\r\nVERSION:2.1\r\nFN:Ann\r\nNOTE;ENCODING=QUOTED-PRINTABLE:Ni=\r\nEND:VCARD\r\n", inside);
    add(QStringLiteral("vcard-stray-line"), vcard, "vcf", cards + "Bob Rome\r\n",
        refused + QStringLiteral("its line 13, after its last END:VCARD line, belongs to no vCard, so the rows cannot "
                                 "follow its cards."));
    add(QStringLiteral("vcard-stray-line-blanks-after"), vcard, "vcf", cards + "NOTE:x\r\n\r\n\r\n",
        refused + QStringLiteral("its line 13, after its last END:VCARD line, belongs to no vCard, so the rows cannot "
                                 "follow its cards."));
    add(QStringLiteral("vcard-no-card"), vcard, "vcf", "Ann, Nice, o1\n",
        refused + QStringLiteral("it holds no vCard (no BEGIN:VCARD line), so the rows cannot join its cards."));
    // A line break followed by a space or a tab continues the line, so these values unfold to Ann
    // and Nice. Both cards are closed and the rows can join.
    add(QStringLiteral("vcard-folded-lines"), vcard, "vcf",
        "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:A\r\n nn\r\nNOTE:Ni\r\n\tce\r\nTITLE:o1\r\nEND:VCARD\r\n"
        "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Bob\r\nNOTE:Rome\r\nTITLE:o2\r\nEND:VCARD\r\n");
    // vobject reads no soft line break: the cards go in as into the file above.
    add(QStringLiteral("vcard-soft-breaks"), vcard, "vcf",
        "BEGIN:VCARD\r\nVERSION:2.1\r\nFN:Ann\r\nNOTE;ENCODING=QUOTED-PRINTABLE:Ni=\r\nce\r\nTITLE:o1\r\nEND:VCARD\r\n"
        "BEGIN:VCARD\r\nVERSION:2.1\r\nFN:Bob\r\nNOTE;QUOTED-PRINTABLE:Ro=\r\n=\r\nme\r\nTITLE:o2\r\nEND:VCARD\r\n")
        ->appendedAs = QStringLiteral("vcard-folded-lines");

    // A quoted line break of the header is the header's own; its records'
    // line ends are the file's.
    const QString wrapped = QStringLiteral("F\nN");
    // Builds the exact bytes expected after both runs. The second input has its columns in another
    // order, yet its rows must come out the same as the first's, because values go by column name.
    // Of the new values only "Paris, FR" needs quotes.
    auto csv = [&](const QString &name, const QByteArray &bytes, const QByteArray &eol) {
        ShapeCase *c = add(name, int(FileFormat::DelimitedText), "csv", bytes);
        c->judge.clear();
        c->header = QStringList{wrapped, QStringLiteral("NOTE"), QStringLiteral("TITLE")};
        QByteArray rows;
        for (int run = 0; run < runs; ++run)
            rows += "Zo\xc3\xab,\"Paris, FR\",1a" + eol + "\xc3\x85sa,Oslo,2b" + eol;
        c->after = bytes + rows;
    };
    // The header's quoted break is LF and the records end in CRLF, so the appended rows must end
    // in CRLF; the next case is the reverse.
    csv(QStringLiteral("csv-crlf-wrapped-header"), "\"F\nN\",NOTE,TITLE\r\nAnn,Nice,o1\r\nBob,Rome,o2\r\n", "\r\n");
    csv(QStringLiteral("csv-lf-wrapped-header"), "\"F\r\nN\",NOTE,TITLE\nAnn,Nice,o1\nBob,Rome,o2\n", "\n");
    // This file's first column name holds CRLF where the helper set LF. The input has to carry the
    // same name for its column to be found.
    cases[cases.size() - 1].header[0] = QStringLiteral("F\r\nN");
    // With no records, the end of the header line itself is what shows the file's line ends.
    csv(QStringLiteral("csv-crlf-wrapped-header-no-rows"), "\"F\nN\",NOTE,TITLE\r\n", "\r\n");
    return cases;
}

// Writes the columns in the given order: {2, 0, 1} turns FN, NOTE, TITLE into TITLE, FN, NOTE, for
// the header and each row alike. Every cell is quoted, so commas and line breaks inside a value or
// a column name stay within one cell.
QByteArray csvOf(const QStringList &header, const QList<QStringList> &rows, const QList<int> &order)
{
    auto quoted = [](const QString &value) -> QString {
        return QLatin1Char('"') + QString(value).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
    };
    QStringList cells;
    for (const int c : order)
        cells.append(quoted(header.at(c)));
    QString text = cells.join(QLatin1Char(',')) + QLatin1Char('\n');
    for (const QStringList &row : rows) {
        cells.clear();
        for (const int c : order)
            cells.append(quoted(row.at(c)));
        text += cells.join(QLatin1Char(',')) + QLatin1Char('\n');
    }
    return text.toUtf8();
}

// Keys each value by its column name. JSON objects compare without regard to key order, so the
// order of columns in a file does not affect the comparison.
QJsonArray recordsOf(const QStringList &header, const QList<QStringList> &rows)
{
    QJsonArray records;
    for (const QStringList &row : rows) {
        QJsonObject record;
        for (int c = 0; c < header.size(); ++c)
            record.insert(header.at(c), row.at(c));
        records.append(record);
    }
    return records;
}

} // namespace

// The program runs happen once, in initTestCase, for all cases together; each data row afterwards
// only inspects the files, reports and readings kept in the members.
class TestAppendShapeRuns : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void appendedOrRefused_data();
    void appendedOrRefused();

private:
    bool saveDocument(const QString &name, int run);

    TestApplication m_application;
    ProgramRunner m_runner;
    QList<ShapeCase> m_cases;
    // Each file's content before the first run, by case name; refused files and appended tails are
    // measured against it.
    QHash<QString, QByteArray> m_startBytes;
    QVector<ProgramResult> m_results;
    QHash<QString, QJsonObject> m_readings;
    // Kept instead of failing at once; each data row checks it first.
    QString m_judgeError;
};

// Saves one document with an input and an Append output for each case. The documents of two runs
// differ in their input files, while the output files are the same, so the second run appends to
// what the first left.
bool TestAppendShapeRuns::saveDocument(const QString &name, int run)
{
    GraphScene scene;
    int row = 0;
    for (const ShapeCase &c : qAsConst(m_cases)) {
        auto *in = new InputNode(int(FileFormat::DelimitedText),
                                 m_runner.path(QStringLiteral("inputs/%1-%2.csv").arg(c.name).arg(run)), QString(),
                                 QStringLiteral("in%1").arg(row));
        in->setHasHeader(true);
        // Both whitespace treatments are off, so that values and the line break within a column
        // name such as "F\nN" are not tidied on the way.
        in->setTrimWhitespace(false);
        in->setSimplifyWhitespace(false);
        in->setDelimiterType(int(DelimiterType::Comma));
        scene.addItem(in);
        in->setCentre({0, 100.0 * row});
        // This call advances row, so the item's name and position, which use it, are set before.
        // The line ends are left to the program, which is what the CSV cases test.
        AppendJudges::addOutput(scene, in, row++, c.fileType, m_runner.path(QStringLiteral("files/") + c.fileName()),
                                WriteMode::Append, QStringLiteral("UTF-8"), LineEnding::Automatic);
    }
    return AppendJudges::saveDocument(scene, m_runner.path(name));
}

// The order matters: the files are written, their starting bytes are recorded, then the runs
// change them, and the judge reads the result last.
void TestAppendShapeRuns::initTestCase()
{
    const QString missing = AppendJudges::missing();
    if (!missing.isEmpty())
        QSKIP(qPrintable(missing));
    m_cases = shapeCases();
    for (const char *folder : {"files", "inputs"})
        QVERIFY(QDir().mkpath(m_runner.path(QLatin1String(folder))));
    QByteArray output;
    QVERIFY2(PythonScripts::runCode(QLatin1String(pandasShapes), {m_runner.path(QStringLiteral("files"))}, &output),
             output.constData());
    for (const ShapeCase &c : qAsConst(m_cases)) {
        // Writing empty bytes here would wipe the files the script has just made.
        if (!c.bytes.isEmpty())
            m_runner.writeFile(QStringLiteral("files/") + c.fileName(), c.bytes);
        m_startBytes.insert(c.name, m_runner.readFile(QStringLiteral("files/") + c.fileName()));
        // Also catches a pandas case whose name matches no file from the script.
        QVERIFY2(!m_startBytes.value(c.name).isEmpty(), qPrintable(c.name));
        // The columns in the file's order, then another.
        const QStringList header = c.header.isEmpty() ? QStringList{QStringLiteral("FN"), QStringLiteral("NOTE"),
                                                                    QStringLiteral("TITLE")}
                                                      : c.header;
        m_runner.writeFile(QStringLiteral("inputs/%1-1.csv").arg(c.name), csvOf(header, newRows, {0, 1, 2}));
        m_runner.writeFile(QStringLiteral("inputs/%1-2.csv").arg(c.name), csvOf(header, newRows, {2, 0, 1}));
    }
    QStringList judged;
    for (int run = 1; run <= runs; ++run) {
        const QString document = QStringLiteral("append%1.transform").arg(run);
        QVERIFY(saveDocument(document, run));
        // One run holds both items that succeed and items that are refused, so what is required
        // here is that the program finished; the state of each item is checked per data row.
        m_results.append(m_runner.run({m_runner.path(document), QStringLiteral("-cli"), QStringLiteral("-verbose")}));
        QVERIFY2(m_results.last().finished, qPrintable(m_results.last().report()));
    }
    // The judge takes a flat list of pairs, a kind and then a path. The loop after it uses the
    // same condition, so that the nth reading goes to the nth judged case; change both together.
    for (const ShapeCase &c : qAsConst(m_cases)) {
        if (c.refusal.isEmpty() && !c.judge.isEmpty() && c.appendedAs.isEmpty())
            judged << c.judge << m_runner.path(QStringLiteral("files/") + c.fileName());
    }
    const QJsonArray readings = AppendJudges::judge(judged, &m_judgeError);
    int index = 0;
    for (const ShapeCase &c : qAsConst(m_cases)) {
        if (c.refusal.isEmpty() && !c.judge.isEmpty() && c.appendedAs.isEmpty())
            m_readings.insert(c.name, readings.at(index++).toObject());
    }
}

void TestAppendShapeRuns::appendedOrRefused_data()
{
    QTest::addColumn<int>("index");
    // Built anew, so the rows do not depend on m_cases having been filled.
    const QList<ShapeCase> cases = shapeCases();
    for (int i = 0; i < cases.size(); ++i)
        QTest::newRow(qPrintable(cases.at(i).name)) << i;
}

void TestAppendShapeRuns::appendedOrRefused()
{
    QFETCH(int, index);
    QVERIFY2(m_judgeError.isEmpty(), qPrintable(m_judgeError));
    const ShapeCase &c = m_cases.at(index);
    const QString path = m_runner.path(QStringLiteral("files/") + c.fileName());
    const QByteArray bytes = m_runner.readFile(QStringLiteral("files/") + c.fileName());
    // Both runs have to report the same outcome: a refused file is refused again, and a file that
    // took rows once takes them a second time.
    for (const ProgramResult &result : qAsConst(m_results)) {
        const QString state = c.refusal.isEmpty() ? QStringLiteral("OK") : QStringLiteral("Error");
        // An item that failed is told on the error output too.
        const QString report = result.standardOutput + result.standardError;
        QVERIFY2(report.contains(QStringLiteral("Output file: %1, Append, %2").arg(path, state)),
                 qPrintable(result.report().right(2000)));
        if (!c.refusal.isEmpty())
            QVERIFY2(report.contains(c.refusal.arg(path)), qPrintable(result.report().right(2000)));
        else
            QVERIFY2(!report.contains(QStringLiteral("Unable to append to '%1'").arg(path)),
                     qPrintable(result.report().right(2000)));
    }
    if (!c.refusal.isEmpty()) {
        // Byte for byte, so even a changed line end or an added final line break fails.
        QCOMPARE(bytes, m_startBytes.value(c.name));
        return;
    }
    if (!c.after.isEmpty()) {
        QCOMPARE(bytes, c.after);
        return;
    }
    if (!c.appendedAs.isEmpty()) {
        const QString other = QStringLiteral("files/%1.%2").arg(c.appendedAs, c.extension);
        // What the runs added is the part past the other file's starting length. Were it empty,
        // the comparison below would pass without any append, hence the check in between.
        const QByteArray appended = m_runner.readFile(other).mid(m_startBytes.value(c.appendedAs).size());
        QVERIFY(!appended.isEmpty());
        QCOMPARE(bytes, m_startBytes.value(c.name) + appended);
        return;
    }
    const QJsonObject reading = m_readings.value(c.name);
    QVERIFY2(!reading.contains(QStringLiteral("error")), qPrintable(reading.value(QStringLiteral("error")).toString()));
    const QStringList header = {QStringLiteral("FN"), QStringLiteral("NOTE"), QStringLiteral("TITLE")};
    // Old rows come first, then the new rows once per run: two and twice two make six records, or
    // four for the array that started empty.
    QJsonArray expected = c.header.isEmpty() ? QJsonArray() : recordsOf(header, oldRows);
    for (int run = 0; run < runs; ++run) {
        for (const QJsonValue &record : recordsOf(header, newRows))
            expected.append(record);
    }
    QCOMPARE(reading.value(QStringLiteral("records")).toArray(), expected);
    // The file's own line ends (the program's own line ends where it has none).
    const QString ends = reading.value(QStringLiteral("eol")).toString();
    // Rules out a mixture of line ends; which kind the file uses is not compared here.
    QVERIFY2(ends != QLatin1String("mixed"), qPrintable(QString::fromUtf8(bytes)));
}

DARTFOLD_TEST_APPLESS_MAIN(TestAppendShapeRuns)
#include "tst_appendshaperuns.moc"
