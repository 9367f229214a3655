// Real "-cli" runs: the program writes its own file in each text format
// whose header names hold the characters the format escapes or marks up,
// appends rows whose columns come in another order, and reads the file back
// with its own reader of the format (PyYAML for YAML, which the program does
// not read): every old and new row under its own column, in one document,
// and no warning on the way.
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

struct HeaderCase
{
    const char *name;
    int fileType;
    const char *extension;
    QStringList columns;
    DelimiterType delimiter = DelimiterType::Comma; // delimited text
};

// What delimited text, JSON and YAML quote or escape, and what Markdown and
// HTML mark up, in a header name: each character, blanks around a name and
// a line break in one.
const QStringList markedNames = {QStringLiteral("F|N"),   QStringLiteral("a\\b"),  QStringLiteral("<5y"),
                                 QStringLiteral("R&D"),   QStringLiteral("a`b"),   QStringLiteral("a~b"),
                                 QStringLiteral("*x*"),   QStringLiteral("_u"),    QStringLiteral("[l]"),
                                 QStringLiteral("q\"t"),  QStringLiteral("c,d"),   QStringLiteral("&amp;"),
                                 QStringLiteral(" lead"), QStringLiteral("trail "), QStringLiteral("li\nne")};

QList<HeaderCase> headerCases()
{
    return {
        {"csv", int(FileFormat::DelimitedText), "csv", markedNames},
        {"tsv", int(FileFormat::DelimitedText), "tsv", QStringList(markedNames) << QStringLiteral("t\tab"),
         DelimiterType::Tab},
        {"json", int(FileFormat::Json), "json", markedNames},
        {"yaml", int(FileFormat::Yaml), "yaml", QStringList(markedNames) << QStringLiteral("x.y")},
        // Element names hold none of these: a dot nests an element, a
        // leading "_" makes an attribute.
        {"xml", int(FileFormat::Xml), "xml",
         {QStringLiteral("F_N"), QStringLiteral("_id"), QStringLiteral("a.b"), QStringLiteral("N\u00e4me"),
          QStringLiteral("x-y")}},
        // Property names hold none of these either: a group, parameters.
        {"vcard", int(FileFormat::VCard), "vcf",
         {QStringLiteral("FN"), QStringLiteral("N"), QStringLiteral("item1.EMAIL"), QStringLiteral("TEL;TYPE=CELL"),
          QStringLiteral("X-NOTE"), QStringLiteral("NOTE")}},
    };
}

QString valueOf(const char *row, int column)
{
    return QStringLiteral("%1c%2").arg(QLatin1String(row)).arg(column);
}

// Two rows of the case's columns, in that order or the other way round.
QByteArray rowsCsv(const QStringList &columns, const char *first, const char *second, bool reversed)
{
    auto quoted = [](const QString &value) -> QString {
        return QLatin1Char('"') + QString(value).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
    };
    QList<int> order;
    for (int c = 0; c < columns.size(); ++c)
        order.append(c);
    if (reversed)
        std::reverse(order.begin(), order.end());
    QStringList header;
    for (const int c : order)
        header.append(quoted(columns.at(c)));
    QString text = header.join(QLatin1Char(',')) + QLatin1Char('\n');
    for (const char *row : {first, second}) {
        QStringList cells;
        for (const int c : order)
            cells.append(quoted(valueOf(row, c)));
        text += cells.join(QLatin1Char(',')) + QLatin1Char('\n');
    }
    return text.toUtf8();
}

QJsonArray expectedRecords(const QStringList &columns)
{
    QJsonArray records;
    for (const char *row : {"o1", "o2", "n1", "n2"}) {
        QJsonObject record;
        for (int c = 0; c < columns.size(); ++c)
            record.insert(columns.at(c), valueOf(row, c));
        records.append(record);
    }
    return records;
}

// The warnings an item's line of the run's report is followed by.
QStringList itemWarnings(const ProgramResult &result, const QString &itemLine)
{
    QStringList warnings;
    const QStringList lines = result.outputLines();
    for (int at = 0; at < lines.size(); ++at) {
        if (!lines.at(at).contains(itemLine))
            continue;
        for (int i = at + 1; i < lines.size() && !lines.at(i).startsWith(QLatin1String(" Output file:"))
                             && !lines.at(i).startsWith(QLatin1String(" Input file:"))
                             && !lines.at(i).startsWith(QLatin1String("Finished"));
             ++i)
            warnings.append(lines.at(i));
    }
    return warnings;
}

} // namespace

class TestAppendedHeaderRuns : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void everyRowUnderItsColumn_data();
    void everyRowUnderItsColumn();

private:
    QString filePath(const HeaderCase &c) const
    {
        return m_runner.path(QStringLiteral("files/%1.%2").arg(QLatin1String(c.name), QLatin1String(c.extension)));
    }
    // A document of an item per case: from the case's CSV of `rows` into
    // its file with the write mode.
    bool saveWriteDocument(const QString &name, const QString &rows, WriteMode mode);
    // A document that reads each file the program reads into CSV.
    bool saveReadDocument(const QString &name);

    TestApplication m_application;
    ProgramRunner m_runner;
    QList<HeaderCase> m_cases;
    QVector<ProgramResult> m_results; // writing, appending, reading back
    QHash<QString, QJsonArray> m_read; // by case
    QString m_readError;
};

bool TestAppendedHeaderRuns::saveWriteDocument(const QString &name, const QString &rows, WriteMode mode)
{
    GraphScene scene;
    int row = 0;
    for (const HeaderCase &c : qAsConst(m_cases)) {
        auto *in = new InputNode(int(FileFormat::DelimitedText),
                                 m_runner.path(QStringLiteral("%1-%2.csv").arg(rows, QLatin1String(c.name))),
                                 QString(), QStringLiteral("in%1").arg(row));
        in->setHasHeader(true);
        in->setTrimWhitespace(false);
        in->setSimplifyWhitespace(false);
        in->setDelimiterType(int(DelimiterType::Comma));
        scene.addItem(in);
        in->setCentre({0, 100.0 * row});
        auto *out = new OutputNode(c.fileType, filePath(c), QString(), QStringLiteral("out%1").arg(row));
        out->setWriteMode(int(mode));
        out->setDelimiterType(int(c.delimiter));
        out->setQuote(int(OutputQuoting::AsNeeded));
        out->setEncoding(QStringLiteral("UTF-8"));
        out->setBom(false);
        out->setFileComment(QString());
        scene.addItem(out);
        out->setCentre({240, 100.0 * row});
        scene.addItem(new Connection(in, out));
        ++row;
    }
    return AppendJudges::saveDocument(scene, m_runner.path(name));
}

bool TestAppendedHeaderRuns::saveReadDocument(const QString &name)
{
    GraphScene scene;
    int row = 0;
    for (const HeaderCase &c : qAsConst(m_cases)) {
        if (c.fileType == int(FileFormat::Yaml))
            continue;
        auto *in = new InputNode(c.fileType, filePath(c), QString(), QStringLiteral("file%1").arg(row));
        in->setHasHeader(true);
        in->setTrimWhitespace(false);
        in->setSimplifyWhitespace(false);
        in->setIgnoreEmptyRows(true);
        in->setIgnoreEmptyColumns(false);
        in->setEncoding(QStringLiteral("UTF-8"));
        in->setDelimiterType(int(c.delimiter));
        // Values of a line break come quoted in every delimiter.
        in->setQuoting(int(Quoting::Quoted));
        scene.addItem(in);
        in->setCentre({0, 100.0 * row});
        auto *out = new OutputNode(int(FileFormat::DelimitedText),
                                   m_runner.path(QStringLiteral("read/%1.csv").arg(QLatin1String(c.name))), QString(),
                                   QStringLiteral("read%1").arg(row));
        out->setEncoding(QStringLiteral("UTF-8"));
        out->setBom(false);
        scene.addItem(out);
        out->setCentre({240, 100.0 * row});
        scene.addItem(new Connection(in, out));
        ++row;
    }
    return AppendJudges::saveDocument(scene, m_runner.path(name));
}

void TestAppendedHeaderRuns::initTestCase()
{
    const QString missing = AppendJudges::missing();
    if (!missing.isEmpty())
        QSKIP(qPrintable(missing));
    m_cases = headerCases();
    QVERIFY(QDir().mkpath(m_runner.path(QStringLiteral("files"))));
    QVERIFY(QDir().mkpath(m_runner.path(QStringLiteral("read"))));
    for (const HeaderCase &c : qAsConst(m_cases)) {
        const QString name = QLatin1String(c.name);
        m_runner.writeFile(QStringLiteral("old-%1.csv").arg(name), rowsCsv(c.columns, "o1", "o2", false));
        m_runner.writeFile(QStringLiteral("new-%1.csv").arg(name), rowsCsv(c.columns, "n1", "n2", true));
    }
    QVERIFY(saveWriteDocument(QStringLiteral("write.transform"), QStringLiteral("old"), WriteMode::Overwrite));
    QVERIFY(saveWriteDocument(QStringLiteral("append.transform"), QStringLiteral("new"), WriteMode::Append));
    QVERIFY(saveReadDocument(QStringLiteral("read.transform")));
    for (const char *document : {"write.transform", "append.transform", "read.transform"}) {
        m_results.append(m_runner.run({m_runner.path(QLatin1String(document)), QStringLiteral("-cli"),
                                       QStringLiteral("-verbose")}));
        QVERIFY2(m_results.last().finished && m_results.last().exitCode == 0, qPrintable(m_results.last().report()));
    }
    // The files read back as Python's csv reads the program's CSV, and YAML
    // as PyYAML reads it.
    QStringList judged;
    for (const HeaderCase &c : qAsConst(m_cases)) {
        if (c.fileType == int(FileFormat::Yaml))
            judged << QStringLiteral("yaml") << filePath(c);
        else
            judged << QStringLiteral("csv") << m_runner.path(QStringLiteral("read/%1.csv").arg(QLatin1String(c.name)));
    }
    const QJsonArray readings = AppendJudges::judge(judged, &m_readError);
    for (int i = 0; i < m_cases.size() && i < readings.size(); ++i) {
        const QJsonObject reading = readings.at(i).toObject();
        if (reading.contains(QStringLiteral("error")))
            m_readError += QStringLiteral("%1: %2\n").arg(QLatin1String(m_cases.at(i).name),
                                                           reading.value(QStringLiteral("error")).toString());
        m_read.insert(QLatin1String(m_cases.at(i).name), reading.value(QStringLiteral("records")).toArray());
    }
}

void TestAppendedHeaderRuns::everyRowUnderItsColumn_data()
{
    QTest::addColumn<int>("index");
    const QList<HeaderCase> cases = headerCases();
    for (int i = 0; i < cases.size(); ++i)
        QTest::newRow(cases.at(i).name) << i;
}

void TestAppendedHeaderRuns::everyRowUnderItsColumn()
{
    QFETCH(int, index);
    QVERIFY2(m_readError.isEmpty(), qPrintable(m_readError));
    const HeaderCase &c = m_cases.at(index);
    const QString path = filePath(c);
    // Written, appended to and read without a word.
    const QStringList said =
        itemWarnings(m_results.at(0), QStringLiteral("Output file: %1, Overwrite, OK").arg(path))
        + itemWarnings(m_results.at(1), QStringLiteral("Output file: %1, Append, OK").arg(path))
        + (c.fileType == int(FileFormat::Yaml)
               ? QStringList()
               : itemWarnings(m_results.at(2), QStringLiteral("Input file: %1, OK").arg(path)));
    QVERIFY2(said.isEmpty(), qPrintable(said.join(QLatin1Char('\n'))));
    // Each record under its names; a reader's columns of its own (the XML
    // reader's of a parent element) stay empty.
    const QJsonArray read = m_read.value(QLatin1String(c.name));
    const QJsonArray expected = expectedRecords(c.columns);
    QCOMPARE(read.size(), expected.size());
    for (int r = 0; r < read.size(); ++r) {
        QJsonObject record = read.at(r).toObject();
        for (auto it = record.begin(); it != record.end();) {
            if (!c.columns.contains(it.key()) && it.value().toString().isEmpty())
                it = record.erase(it);
            else
                ++it;
        }
        QCOMPARE(record, expected.at(r).toObject());
    }
}

DARTFOLD_TEST_APPLESS_MAIN(TestAppendedHeaderRuns)
#include "tst_appendedheaderruns.moc"
