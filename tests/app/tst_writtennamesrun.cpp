// Real "-cli" runs of a document that reads a CSV file and writes it as XML,
// vCard or CSV: the names and values that readers used to refuse or misread
// are written so that a strict reader of the format takes them back, and what
// had to change is told.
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
#include "programrun.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

class TestWrittenNamesRun : public QObject
{
    Q_OBJECT

private slots:
    void xmlNames_data();
    void xmlNames();
    void vCardNames();
    void csvFirstFieldAndQuotes_data();
    void csvFirstFieldAndQuotes();

private:
    // Writes the CSV text, a document copying it to `output` with the
    // format's options, and runs it.
    ProgramResult run(const QByteArray &csv, int fileType, const QString &output,
                      const std::function<void(OutputNode *)> &options = {},
                      const QString &input = QStringLiteral("in.csv"));
    // What readback.py reads of the written file.
    QJsonArray readBack(const QString &format, const QString &encoding, const QString &output, QByteArray *error);

    TestApplication m_application;
    ProgramRunner m_runner;
};

ProgramResult TestWrittenNamesRun::run(const QByteArray &csv, int fileType, const QString &output,
                                       const std::function<void(OutputNode *)> &options, const QString &input)
{
    m_runner.writeFile(input, csv);
    QFile::remove(m_runner.path(output));
    GraphScene scene;
    const int inputType = input.endsWith(QLatin1String(".json")) ? int(FileFormat::Json) : 0;
    auto *in = new InputNode(inputType, m_runner.path(input), QString(), QStringLiteral("in"));
    // Names and values as the file has them, line breaks too.
    in->setSimplifyWhitespace(false);
    scene.addItem(in);
    in->setCentre({0, 0});
    auto *out = new OutputNode(fileType, m_runner.path(output), QString(), QStringLiteral("out"));
    out->setEncoding(QStringLiteral("UTF-8"));
    out->setBom(false);
    out->setLineEndings(int(LineEnding::Unix));
    if (options)
        options(out);
    scene.addItem(out);
    out->setCentre({GraphScene::gridColumnSpacing, 0});
    scene.addItem(new Connection(in, out));
    QString error;
    if (!saveTransformDocument(scene, QString(), BatchValues(), m_runner.path(QStringLiteral("names.transform")), true,
                               &error))
        qWarning("%s", qPrintable(error));
    // "-verbose" reports the warnings of items that did not fail.
    return m_runner.run({QStringLiteral("names.transform"), QStringLiteral("-cli"), QStringLiteral("-verbose")});
}

QJsonArray TestWrittenNamesRun::readBack(const QString &format, const QString &encoding, const QString &output,
                                         QByteArray *error)
{
    QByteArray read;
    if (!PythonScripts::run(QStringLiteral("../../io/data/readback.py"), {format, encoding, m_runner.path(output)},
                            &read)) {
        *error = read;
        return {};
    }
    return QJsonDocument::fromJson(read).object().value(QStringLiteral("rows")).toArray();
}

namespace {

QString textOf(const QJsonValue &points)
{
    QVector<uint> codes;
    for (const QJsonValue &point : points.toArray())
        codes.append(uint(point.toInt()));
    return QString::fromUcs4(codes.constData(), codes.size());
}

} // namespace

void TestWrittenNamesRun::xmlNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("element");
    // Letters that XML's names do not hold, and letters they do that the
    // toolkit's tables do not know.
    QTest::newRow("micro sign") << QStringLiteral("\u00b5") << QStringLiteral("_-");
    QTest::newRow("feminine ordinal") << QStringLiteral("a\u00aa") << QStringLiteral("a-");
    QTest::newRow("masculine ordinal") << QStringLiteral("\u00bax") << QStringLiteral("_-x");
    QTest::newRow("Unicode 14 letter") << QStringLiteral("\ua7c1x") << QStringLiteral("\ua7c1x");
    QTest::newRow("Glagolitic") << QStringLiteral("\u2c00") << QStringLiteral("\u2c00");
    QTest::newRow("space and colon") << QStringLiteral("a b:c") << QStringLiteral("a-b-c");
}

void TestWrittenNamesRun::xmlNames()
{
    QFETCH(QString, name);
    QFETCH(QString, element);
    if (!PythonScripts::hasModule(QStringLiteral("lxml")))
        QSKIP("python3-lxml is missing (scripts/setup.sh installs it)");
    const ProgramResult result =
        run((QStringLiteral("id,") + name + QStringLiteral("\n1,x\n")).toUtf8(), int(FileFormat::Xml),
            QStringLiteral("out.xml"));
    QVERIFY(result.finished);
    QVERIFY2(result.exitCode == 0, qPrintable(result.standardError + result.standardOutput));
    // lxml judges names by XML 1.0's fifth edition, as the writer does.
    QByteArray error;
    const QJsonArray rows = readBack(QStringLiteral("xml-lxml"), QStringLiteral("UTF-8"), QStringLiteral("out.xml"),
                                     &error);
    QVERIFY2(!rows.isEmpty(), error.constData());
    QCOMPARE(textOf(rows.at(0).toArray().at(1)), element);
    QCOMPARE(textOf(rows.at(1).toArray().at(1)), QStringLiteral("x"));
}

void TestWrittenNamesRun::vCardNames()
{
    if (!PythonScripts::hasModule(QStringLiteral("vobject")))
        QSKIP("python3-vobject is missing (scripts/setup.sh installs it)");
    // A property name with its parameter is kept; a name holding a line break
    // would split its line.
    const ProgramResult result = run("[{\"FN\": \"Ann\", \"TEL;TYPE=CELL\": \"123\", \"a\\nb\": \"x\"}]",
                                     int(FileFormat::VCard), QStringLiteral("out.vcf"), {}, QStringLiteral("in.json"));
    QVERIFY(result.finished);
    QVERIFY2(result.exitCode == 0, qPrintable(result.standardError + result.standardOutput));
    const QString text = QString::fromUtf8(m_runner.readFile(QStringLiteral("out.vcf")));
    QVERIFY2(text.contains(QStringLiteral("\nTEL;TYPE=CELL:123\n")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("\na-b:x\n")), qPrintable(text));
    QVERIFY2(result.standardOutput.contains(QStringLiteral("Column name 'a\nb' is not a vCard property name")),
             qPrintable(result.standardOutput));
    QByteArray error;
    const QJsonArray rows = readBack(QStringLiteral("vcard"), QStringLiteral("UTF-8"), QStringLiteral("out.vcf"), &error);
    QVERIFY2(rows.size() == 2, error.constData());
    QStringList names;
    for (const QJsonValue &name : rows.at(0).toArray())
        names.append(textOf(name));
    QCOMPARE(names, QStringList({QStringLiteral("FN"), QStringLiteral("TEL"), QStringLiteral("A-B")}));
    QCOMPARE(textOf(rows.at(1).toArray().at(2)), QStringLiteral("x"));
}

void TestWrittenNamesRun::csvFirstFieldAndQuotes_data()
{
    QTest::addColumn<QByteArray>("csv");
    QTest::addColumn<int>("quoting");
    QTest::addColumn<QByteArray>("written");
    QTest::addColumn<QString>("warning");
    // The input's byte-order mark is its own; the second U+FEFF belongs to
    // the first name.
    QTest::newRow("first name starts with U+FEFF")
        << QByteArray("\xef\xbb\xbf\xef\xbb\xbfid,v\n1,x\n") << int(OutputQuoting::AsNeeded)
        << QByteArray("\"\xef\xbb\xbfid\",v\n1,x\n") << QString();
    QTest::newRow("quote first, quoting never")
        << QByteArray("id,v\n1,\"\"\"tea\"\" time\"\n2,x\n") << int(OutputQuoting::Never)
        << QByteArray("id,v\n1,\"tea\" time\n2,x\n")
        << QStringLiteral("1 unquoted data value(s) begin with a quote character, written as it is");
}

void TestWrittenNamesRun::csvFirstFieldAndQuotes()
{
    QFETCH(QByteArray, csv);
    QFETCH(int, quoting);
    QFETCH(QByteArray, written);
    QFETCH(QString, warning);
    const ProgramResult result = run(csv, int(FileFormat::DelimitedText), QStringLiteral("out.csv"),
                                     [quoting](OutputNode *out) { out->setQuote(quoting); });
    QVERIFY(result.finished);
    QVERIFY2(result.exitCode == 0, qPrintable(result.standardError + result.standardOutput));
    QCOMPARE(m_runner.readFile(QStringLiteral("out.csv")), written);
    if (warning.isEmpty())
        QVERIFY2(!result.standardOutput.contains(QStringLiteral("Warning")), qPrintable(result.standardOutput));
    else
        QVERIFY2(result.standardOutput.contains(warning), qPrintable(result.standardOutput));
}

DARTFOLD_TEST_APPLESS_MAIN(TestWrittenNamesRun)
#include "tst_writtennamesrun.moc"
