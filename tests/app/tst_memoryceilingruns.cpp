// Every item holds to the memory ceiling as it works, its work on other
// threads and the readers of JSON, XML and fixed-width files included: run by
// the real program with "-cli" under a low ceiling, each ends in error with
// the ceiling's own message long before it grows far past it. An address
// limit stands for a machine that has no more to give: work that went on to
// its end would run out of it and fail with another message.
#include <QtTest>

#include "core/fileformatkind.h"
#include "graph/connection.h"
#include "graph/graphscene.h"
#include "graph/transformnode.h"
#include "io/inputnode.h"
#include "io/outputnode.h"
#include "io/spreadsheet/spreadsheetbook.h"
#include "io/spreadsheet/spreadsheetsheet.h"
#include "io/transformdocument.h"
#include "transform/replaceterm.h"
#include "transform/transform.h"
#include "transform/transformregistry.h"
#include "transforms/transformkinds.h"

#include "../core/testapplication.h"
#include "optionvalues.h"
#include "programrun.h"

namespace {

const QString ceilingText =
    QStringLiteral("Maximum memory exceeded: the item needed more than the 0.2 GB allowed in 'Preferences'.");

const QString spreadText = QStringLiteral("Maximum memory exceeded: a result of 6000 rows x 600001 columns "
                                         "would not fit in the 0.2 GB allowed in 'Preferences'.");

// The fixtures append whole lines: a line built in place would reserve the
// text's exact size and, under AddressSanitizer, copy all of it each time.

// 200,000 rows of 10 keys: joined to itself, 4 billion rows. Enough rows
// that the join works in parts on other threads.
QByteArray duplicateKeys()
{
    QByteArray bytes = "k,v\n";
    for (int row = 0; row < 200000; ++row)
        bytes.append(QByteArray('k' + QByteArray::number(row % 10) + ",value" + QByteArray::number(row) + '\n'));
    return bytes;
}

// A pivot of these has a column per row and 11 rows: few rows of very many cells.
// Looked up with all values, each of 70,000 rows gets the 250 values of its key joined.
QByteArray lookupKeys()
{
    QByteArray bytes = "k,v\n";
    for (int row = 0; row < 70000; ++row)
        bytes.append(QByteArray('k' + QByteArray::number(row % 280) + ",value" + QByteArray::number(row) + '\n'));
    return bytes;
}

QByteArray wideTable(int rows)
{
    QByteArray bytes = "r,c,n\n";
    for (int row = 0; row < rows; ++row)
        bytes.append(QByteArray('r' + QByteArray::number(row % 11) + ",c" + QByteArray::number(row) + ",1\n"));
    return bytes;
}

// Rows of ten short cells, small to read: stacked twice, many more cells.
QByteArray tallTable()
{
    QByteArray bytes = "a,b,c,d,e,f,g,h,i,j\n";
    for (int row = 0; row < 300000; ++row) {
        const QByteArray number = QByteArray::number(row);
        for (int column = 0; column < 10; ++column)
            bytes.append(QByteArray((column > 0 ? "," : "") + number));
        bytes += '\n';
    }
    return bytes;
}

// Spread of each id's key into columns: 100 keys per id.
QByteArray keysAndValues()
{
    QByteArray bytes = "id,key,value\n";
    for (int row = 0; row < 600000; ++row)
        bytes.append(QByteArray('i' + QByteArray::number(row / 100) + ",k" + QByteArray::number(row % 100) + ",v"
                 + QByteArray::number(row) + '\n'));
    return bytes;
}

QByteArray jsonRecords()
{
    QByteArray bytes = "[";
    for (int row = 0; row < 400000; ++row)
        bytes.append(QByteArray(QByteArray(row > 0 ? "," : "") + "{\"id\":" + QByteArray::number(row)
                 + ",\"name\":\"n\",\"tags\":[1,2,3],\"sub\":{\"a\":1,\"b\":\"x\"}}"));
    return bytes + "]";
}

QByteArray xmlRecords()
{
    QByteArray bytes = "<rows>";
    for (int row = 0; row < 400000; ++row)
        bytes.append(QByteArray("<row id=\"" + QByteArray::number(row) + "\"><name>n</name><a>1</a><b>x</b></row>"));
    return bytes + "</rows>";
}

QByteArray fixedWidthLines()
{
    QByteArray bytes;
    for (int row = 0; row < 1000000; ++row)
        bytes.append(QByteArray(QByteArray::number(row).rightJustified(10, '0') + "  name  " + QByteArray::number(row % 97).rightJustified(6)
                 + '\n'));
    return bytes;
}

// Rows of `columns` short numbers.
QByteArray numberRows(int rows, int columns)
{
    QByteArray bytes;
    for (int column = 0; column < columns; ++column)
        bytes.append(QByteArray(column > 0 ? ",c" : "c") + QByteArray::number(column));
    bytes += '\n';
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column)
            bytes.append(QByteArray((column > 0 ? "," : "") + QByteArray::number((row * columns + column) % 1000)));
        bytes += '\n';
    }
    return bytes;
}

int fileTypeOf(const QString &name)
{
    if (name.endsWith(QStringLiteral(".json")))
        return int(FileFormat::Json);
    if (name.endsWith(QStringLiteral(".xml")))
        return int(FileFormat::Xml);
    if (name.endsWith(QStringLiteral(".txt")))
        return int(FileFormat::FixedWidth);
    if (name.endsWith(QStringLiteral(".vcf")))
        return int(FileFormat::VCard);
    // Read as plain text: a line a row.
    if (name.endsWith(QStringLiteral(".log")))
        return int(FileFormat::PlainText);
    if (name.endsWith(QStringLiteral(".xls")))
        return int(FileFormat::ExcelXls);
    if (name.endsWith(QStringLiteral(".yaml")))
        return int(FileFormat::Yaml);
    if (name.endsWith(QStringLiteral(".html")))
        return int(FileFormat::Html);
    if (name.endsWith(QStringLiteral(".md")))
        return int(FileFormat::Markdown);
    return int(FileFormat::DelimitedText);
}

// Records of a number and a text, in a JSON array or XML elements.
QByteArray jsonNamedRecords(int rows)
{
    QByteArray bytes = "[";
    for (int row = 0; row < rows; ++row)
        bytes.append(QByteArray(QByteArray(row > 0 ? "," : "") + "{\"id\":" + QByteArray::number(row)
                                + ",\"name\":\"name" + QByteArray::number(row) + "\"}"));
    return bytes + "]";
}

QByteArray xmlNamedRecords(int rows)
{
    QByteArray bytes = "<rows>";
    for (int row = 0; row < rows; ++row)
        bytes.append(QByteArray("<row><id>" + QByteArray::number(row) + "</id><name>name" + QByteArray::number(row)
                                + "</name></row>"));
    return bytes + "</rows>";
}

// Cards of a name, a phone, an e-mail and a street, about 155 bytes each.
QByteArray vCards(int cards)
{
    QByteArray bytes;
    for (int card = 0; card < cards; ++card) {
        const QByteArray number = QByteArray::number(card);
        bytes.append(QByteArray("BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Person " + number + "\r\nN:Family" + number
                                + ";Given;;;\r\nTEL:+1 555 " + number.rightJustified(7, '0') + "\r\nEMAIL:person"
                                + number + "@example.com\r\nADR:;;" + QByteArray::number(card % 1000)
                                + " Main St;Town;;;\r\nEND:VCARD\r\n"));
    }
    return bytes;
}

QByteArray plainLines(int lines)
{
    QByteArray bytes;
    for (int line = 0; line < lines; ++line)
        bytes.append(QByteArray("line " + QByteArray::number(line) + " of the plain text\n"));
    return bytes;
}

// One value of `bytes` bytes: words of a thousand kinds, a blank between two.
QByteArray longValue(int bytes)
{
    QByteArray value;
    value.reserve(bytes + 16);
    for (int word = 0; value.size() < bytes; ++word)
        value.append(QByteArray("word" + QByteArray::number(word % 1000) + ' '));
    return value;
}

// A sheet "Data" of 65,000 rows of 19 cells, numbers and texts in turn.
bool writeWorkbook(const QString &path)
{
    SpreadsheetBook book(SpreadsheetBook::Kind::Binary);
    SpreadsheetSheet *sheet = book.addSheet(QStringLiteral("Data"));
    if (!sheet)
        return false;
    for (int row = 0; row < 65000; ++row) {
        for (int column = 0; column < 19; ++column) {
            const int cell = row * 19 + column;
            if (column % 2)
                sheet->writeText(row, column, QStringLiteral("t%1").arg(cell));
            else
                sheet->writeNumber(row, column, cell + 0.5);
        }
    }
    return book.save(path);
}

} // namespace

class TestMemoryCeilingRuns : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void everyItemHoldsToTheCeiling_data();
    void everyItemHoldsToTheCeiling();
    void wideResultWithinTheCeiling();
    void joinWithinATenthOfTheCeiling_data();
    void joinWithinATenthOfTheCeiling();
    void readersWithinATenthOfTheCeiling_data();
    void readersWithinATenthOfTheCeiling();
    void longLinesWrittenWithinTheCeiling();
    void growingItemsWithinATenthOfTheCeiling_data();
    void growingItemsWithinATenthOfTheCeiling();
    void htmlAppendWithinTheCeiling();
    void longValueWithinATenthOfTheCeiling_data();
    void longValueWithinATenthOfTheCeiling();

private:
    // "<name>.transform": an input per file (read once, so that parameters
    // name their columns), the transform of kind fed by all of them, or none,
    // and an output, "out.csv" unless named, of the type of its extension.
    void writeDocument(const QString &name, const QStringList &files, const QString &kind,
                       const QVariantMap &values, const QString &output = QStringLiteral("out.csv"));
    // Runs "<name>.transform" with "-cli" under the ceiling, without an
    // output file beforehand; peakGB: the program's peak resident memory.
    ProgramResult runMeasured(const QString &name, double ceilingGB, double *peakGB);

    TestApplication m_application;
    ProgramRunner m_runner;
};

void TestMemoryCeilingRuns::initTestCase()
{
    TransformRegistry registry;
    registerTransformKinds(registry);
    registry.installPrototypes(*m_application.application());
    m_runner.writeFile(QStringLiteral("duplicates.csv"), duplicateKeys());
    m_runner.writeFile(QStringLiteral("lookup.csv"), lookupKeys());
    m_runner.writeFile(QStringLiteral("wide.csv"), wideTable(600000));
    m_runner.writeFile(QStringLiteral("narrower.csv"), wideTable(300000));
    m_runner.writeFile(QStringLiteral("tall.csv"), tallTable());
    m_runner.writeFile(QStringLiteral("keys.csv"), keysAndValues());
    m_runner.writeFile(QStringLiteral("records.json"), jsonRecords());
    m_runner.writeFile(QStringLiteral("records.xml"), xmlRecords());
    m_runner.writeFile(QStringLiteral("lines.txt"), fixedWidthLines());
}

void TestMemoryCeilingRuns::writeDocument(const QString &name, const QStringList &files, const QString &kind,
                                          const QVariantMap &values, const QString &output)
{
    GraphScene scene;
    QList<SourceItem *> inputs;
    QList<Node *> inputNodes;
    for (int i = 0; i < files.size(); ++i) {
        auto *in = new InputNode(fileTypeOf(files.at(i)), m_runner.path(files.at(i)), QString(),
                                 QStringLiteral("in%1").arg(i + 1));
        scene.addItem(in);
        in->setCentre({0, i * GraphScene::gridRowSpacing});
        if (!kind.isEmpty())
            in->process(false, false);
        inputs.append(in);
        inputNodes.append(in);
    }
    auto *out = new OutputNode(fileTypeOf(output), m_runner.path(output), QString(), QStringLiteral("out"));
    scene.addItem(out);
    out->setCentre({2 * GraphScene::gridColumnSpacing, 0});
    if (kind.isEmpty()) {
        scene.addItem(new Connection(inputNodes.first(), out));
    } else {
        const Transform *prototype = transformByTypeName(kind);
        QVERIFY2(prototype, qPrintable(kind));
        auto *item = new TransformNode(prototype->clone());
        scene.addItem(item);
        item->setCentre({GraphScene::gridColumnSpacing, 0});
        for (Node *in : qAsConst(inputNodes))
            scene.addItem(new Connection(in, item));
        scene.addItem(new Connection(item, out));
        Transform *transform = item->transform();
        transform->createParameters(inputs, true);
        QString missing;
        QVERIFY2(setOptionValues(transform, values, &missing), qPrintable(missing));
    }
    QString error;
    QVERIFY2(saveTransformDocument(scene, QString(), BatchValues(), m_runner.path(name + QStringLiteral(".transform")),
                                   true, &error),
             qPrintable(error));
}

void TestMemoryCeilingRuns::everyItemHoldsToTheCeiling_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("kind"); // empty: the input goes straight to the output
    QTest::addColumn<QVariantMap>("values");
    // Kilobytes of address space: room for the work under the ceiling, not for
    // work that goes far past it.
    QTest::addColumn<int>("addressLimit");

    QTest::newRow("join on a key with many duplicates")
        << QStringList{"duplicates.csv", "duplicates.csv"} << "Join"
        << QVariantMap{{"Column_1", 1}, {"Column_2", 1}} << 3000000;
    // Each of its 600,000 columns holds 12 cells.
    QTest::newRow("pivot to a very wide table")
        << QStringList{"wide.csv"} << "Pivot" << QVariantMap{{"Rows", 2}, {"Columns", 1}, {"Sum", 3}}
        << 1000000;
    QTest::newRow("stack") << QStringList{"tall.csv", "tall.csv"} << "Stack" << QVariantMap() << 3000000;
    QTest::newRow("spread")
        << QStringList{"keys.csv"} << "Spread"
        << QVariantMap{{"Key_Column", 3}, {"Value_Column", 2}, {"Max_New_Cols", 1000000}} << 3000000;
    QTest::newRow("JSON input") << QStringList{"records.json"} << QString() << QVariantMap() << 3000000;
    QTest::newRow("XML input") << QStringList{"records.xml"} << QString() << QVariantMap() << 3000000;
    QTest::newRow("fixed-width input") << QStringList{"lines.txt"} << QString() << QVariantMap() << 3000000;
}

void TestMemoryCeilingRuns::everyItemHoldsToTheCeiling()
{
#ifdef __SANITIZE_ADDRESS__
    QSKIP("AddressSanitizer holds freed memory in quarantine and cannot run under an address limit.");
#endif
    QFETCH(QStringList, files);
    QFETCH(QString, kind);
    QFETCH(QVariantMap, values);
    QFETCH(int, addressLimit);
    const QString name = QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('_'));
    writeDocument(name, files, kind, values);
    QFile::remove(m_runner.path(QStringLiteral("out.csv")));
    QDir(m_runner.folder()).mkpath(QStringLiteral(".config/Penwick"));
    m_runner.writeFile(QStringLiteral(".config/Penwick/Dartfold.conf"), "[General]\nmax_memory_usage=0.2\n");
    const ProgramResult result = m_runner.run({name + QStringLiteral(".transform"), QStringLiteral("-cli")},
                                              QString(), QStringLiteral("ulimit -v %1").arg(addressLimit));
    QFile::remove(m_runner.path(QStringLiteral(".config/Penwick/Dartfold.conf")));
    QVERIFY(result.finished);
    QVERIFY2(result.exitCode == 1, qPrintable(result.report()));
    // Spread refuses a result it can size in advance with its own form of the message.
    const QString text = kind == QLatin1String("Spread") ? spreadText : ceilingText;
    QVERIFY2(result.standardOutput.contains(text) || result.standardError.contains(text),
             qPrintable(result.standardOutput + result.standardError));
    QVERIFY(!QFile::exists(m_runner.path(QStringLiteral("out.csv"))));
}

ProgramResult TestMemoryCeilingRuns::runMeasured(const QString &name, double ceilingGB, double *peakGB)
{
    QFile::remove(m_runner.path(QStringLiteral("out.csv")));
    return m_runner.runMeasured({name + QStringLiteral(".transform"), QStringLiteral("-cli")}, ceilingGB, peakGB);
}

void TestMemoryCeilingRuns::joinWithinATenthOfTheCeiling_data()
{
    QTest::addColumn<int>("rows"); // on each side
    QTest::addColumn<int>("keys"); // distinct values of the key
    QTest::addColumn<double>("ceiling");
    QTest::addColumn<bool>("fits");
    // At 0.5 GB 10 million rows of three short columns fit (about 0.3 GB).
    for (const int rows : {10000, 40000, 200000}) {
        for (const int keys : {2, 10}) {
            QTest::addRow("%d rows a side, %d keys", rows, keys)
                << rows << keys << 0.5 << (qint64(rows) * rows / keys <= 10000000);
        }
    }
    // 6 million rows take about 0.17 GB: beside what the program holds they
    // fit under a quarter GB, and are not refused.
    QTest::newRow("24,500 rows a side, 100 keys, at a quarter GB") << 24500 << 100 << 0.25 << true;
}

namespace {

// The join of `rows` rows with a key of `keys` values with itself.
qint64 joinedRows(int rows, int keys)
{
    return qint64(rows) * rows / keys;
}

} // namespace

// A join of few rows on a key of few values makes a result of many rows
// from each one: at any size it ends with the ceiling's message before its
// peak goes a tenth past the ceiling, or, when the result fits, writes it
// whole under it.
void TestMemoryCeilingRuns::joinWithinATenthOfTheCeiling()
{
#ifdef __SANITIZE_ADDRESS__
    QSKIP("AddressSanitizer holds freed memory in quarantine, more than the ceiling of this run.");
#endif
    QFETCH(int, rows);
    QFETCH(int, keys);
    QFETCH(double, ceiling);
    QFETCH(bool, fits);
    const QString file = QStringLiteral("join_%1_%2.csv").arg(rows).arg(keys);
    QByteArray bytes = "k,v\n";
    for (int row = 0; row < rows; ++row)
        bytes.append(QByteArray('k' + QByteArray::number(row % keys) + ",value" + QByteArray::number(row) + '\n'));
    m_runner.writeFile(file, bytes);
    const QString name = QStringLiteral("join_%1_%2").arg(rows).arg(keys);
    writeDocument(name, {file, file}, QStringLiteral("Join"), QVariantMap{{"Column_1", 1}, {"Column_2", 1}});
    double peakGB = 0.0;
    const ProgramResult result = runMeasured(name, ceiling, &peakGB);
    QFile::remove(m_runner.path(file));
    QVERIFY(result.finished);
    QVERIFY2(result.exitCode == (fits ? 0 : 1), qPrintable(result.standardOutput + result.standardError));
    const QString text = QStringLiteral("Maximum memory exceeded: the item needed more than the %1 GB allowed in "
                                        "'Preferences'.")
                             .arg(ceiling);
    QCOMPARE(result.standardOutput.contains(text) || result.standardError.contains(text), !fits);
    if (fits) {
        QFile out(m_runner.path(QStringLiteral("out.csv")));
        QVERIFY(out.open(QIODevice::ReadOnly));
        qint64 lines = 0;
        while (!out.atEnd())
            lines += out.read(1 << 20).count('\n');
        QCOMPARE(lines, joinedRows(rows, keys) + 1);
        out.close();
        QFile::remove(out.fileName());
    } else {
        QVERIFY(!QFile::exists(m_runner.path(QStringLiteral("out.csv"))));
    }
    QVERIFY2(peakGB > 0.0 && peakGB <= ceiling * 1.1, qPrintable(QString::number(peakGB)));
}

void TestMemoryCeilingRuns::readersWithinATenthOfTheCeiling_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<double>("ceiling");
    // Each is read whole into memory before its rows are made: about 0.1 GB
    // of text, 27 MB of workbook records and 1.2 million cells (a list of
    // 32 MB when it doubles, near the ceiling).
    QTest::newRow("JSON") << "named.json" << 0.15;
    QTest::newRow("XML") << "named.xml" << 0.15;
    QTest::newRow("xls") << "named.xls" << 0.16;
    // 47 MB of cards, which held as lines and strings took 0.4 GB; and 78 MB
    // of lines, whose list of rows copies 16 MB at once as it grows.
    QTest::newRow("vCard") << "named.vcf" << 0.12;
    QTest::newRow("plain text") << "named.log" << 0.1;
}

// A reader that takes the whole file into memory first ends with the
// ceiling's message before its peak goes a tenth past the ceiling: its text
// or its records take their room once instead of doubling past it between
// two checks.
void TestMemoryCeilingRuns::readersWithinATenthOfTheCeiling()
{
#ifdef __SANITIZE_ADDRESS__
    QSKIP("AddressSanitizer holds freed memory in quarantine, more than the ceiling of this run.");
#endif
    QFETCH(QString, file);
    QFETCH(double, ceiling);
    if (file.endsWith(QLatin1String(".json")))
        m_runner.writeFile(file, jsonNamedRecords(1000000));
    else if (file.endsWith(QLatin1String(".xml")))
        m_runner.writeFile(file, xmlNamedRecords(700000));
    else if (file.endsWith(QLatin1String(".vcf")))
        m_runner.writeFile(file, vCards(300000));
    else if (file.endsWith(QLatin1String(".log")))
        m_runner.writeFile(file, plainLines(2500000));
    else
        QVERIFY(writeWorkbook(m_runner.path(file)));
    const QString name = QStringLiteral("read_") + QString::fromLatin1(QTest::currentDataTag());
    GraphScene scene;
    auto *in = new InputNode(fileTypeOf(file), m_runner.path(file),
                             file.endsWith(QLatin1String(".xls")) ? QStringLiteral("Data") : QString(),
                             QStringLiteral("in"));
    scene.addItem(in);
    auto *out = new OutputNode(0, m_runner.path(QStringLiteral("out.csv")), QString(), QStringLiteral("out"));
    scene.addItem(out);
    out->setCentre({GraphScene::gridColumnSpacing, 0});
    scene.addItem(new Connection(in, out));
    QString error;
    QVERIFY2(saveTransformDocument(scene, QString(), BatchValues(), m_runner.path(name + QStringLiteral(".transform")),
                                   true, &error),
             qPrintable(error));
    double peakGB = 0.0;
    const ProgramResult result = runMeasured(name, ceiling, &peakGB);
    QFile::remove(m_runner.path(file));
    QVERIFY(result.finished);
    QVERIFY2(result.exitCode == 1, qPrintable(result.report()));
    const QString text = QStringLiteral("Maximum memory exceeded: the item needed more than the %1 GB allowed in "
                                        "'Preferences'.")
                             .arg(ceiling);
    QVERIFY2(result.standardOutput.contains(text) || result.standardError.contains(text), qPrintable(result.report()));
    QVERIFY(!QFile::exists(m_runner.path(QStringLiteral("out.csv"))));
    QVERIFY2(peakGB > 0.0 && peakGB <= ceiling * 1.1, qPrintable(QString::number(peakGB)));
}

// A wide table costs little more than its cells: a pivot to 300,000 columns
// of 12 cells fits well under 0.5 GB and is written whole. What a column costs
// beyond its cells, a few kilobytes each, would take it far past the ceiling.
void TestMemoryCeilingRuns::wideResultWithinTheCeiling()
{
#ifdef __SANITIZE_ADDRESS__
    QSKIP("AddressSanitizer holds freed memory in quarantine and cannot run under an address limit.");
#endif
    const QString name = QStringLiteral("wide_result");
    writeDocument(name, {QStringLiteral("narrower.csv")}, QStringLiteral("Pivot"),
                  QVariantMap{{"Rows", 2}, {"Columns", 1}, {"Sum", 3}});
    QFile::remove(m_runner.path(QStringLiteral("out.csv")));
    QDir(m_runner.folder()).mkpath(QStringLiteral(".config/Penwick"));
    m_runner.writeFile(QStringLiteral(".config/Penwick/Dartfold.conf"), "[General]\nmax_memory_usage=0.5\n");
    const ProgramResult result = m_runner.run({name + QStringLiteral(".transform"), QStringLiteral("-cli")},
                                              QString(), QStringLiteral("ulimit -v 1500000"));
    QFile::remove(m_runner.path(QStringLiteral(".config/Penwick/Dartfold.conf")));
    QVERIFY(result.finished);
    QVERIFY2(result.exitCode == 0, qPrintable(result.report()));
    QFile out(m_runner.path(QStringLiteral("out.csv")));
    QVERIFY(out.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = out.readAll().split('\n');
    QCOMPARE(lines.size(), 14); // the header, 11 rows, the totals and the last line end
    QVERIFY(lines.at(0).startsWith("\xEF\xBB\xBFr,c0,c1,c10,c100,"));
    QCOMPARE(lines.at(0).count(','), 300001);
    QVERIFY(lines.at(12).startsWith("Grand Sum,1,1,1,"));
    QVERIFY(lines.at(12).endsWith(",300000\r"));
}

// Rows whose lines are long (a lookup of all the values of a key, each
// line near 2.8 KB) are written a few at a time, whatever the number of
// threads that make them: a file larger than the ceiling is written whole
// under it.
void TestMemoryCeilingRuns::longLinesWrittenWithinTheCeiling()
{
#ifdef __SANITIZE_ADDRESS__
    QSKIP("AddressSanitizer holds freed memory in quarantine, more than the ceiling of this run.");
#endif
    const QString name = QStringLiteral("long_lines");
    writeDocument(name, {QStringLiteral("lookup.csv"), QStringLiteral("lookup.csv")}, QStringLiteral("Lookup"),
                  QVariantMap{{"Top_Lookup_Column", 1}, {"Bottom_Lookup_Column", 1}, {"Bottom_Value_Column", 2},
                              {"Bottom_Values_Used", QStringLiteral("All")}});
    const QString out = m_runner.path(QStringLiteral("out.csv"));
    QFile::remove(out);
    QDir(m_runner.folder()).mkpath(QStringLiteral(".config/Penwick"));
    m_runner.writeFile(QStringLiteral(".config/Penwick/Dartfold.conf"), "[General]\nmax_memory_usage=0.15\n");
    const ProgramResult result = m_runner.run({name + QStringLiteral(".transform"), QStringLiteral("-cli")});
    QFile::remove(m_runner.path(QStringLiteral(".config/Penwick/Dartfold.conf")));
    const qint64 size = QFileInfo(out).size();
    QFile::remove(out);
    QVERIFY(result.finished);
    QVERIFY2(result.exitCode == 0, qPrintable(result.report()));
    QVERIFY2(size > qint64(0.15 * (1 << 30)), qPrintable(QString::number(size)));
}

void TestMemoryCeilingRuns::growingItemsWithinATenthOfTheCeiling_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QVariantMap>("values");
    // 500,000 rows of 16 small numbers (about 14 MB) reshaped to 8 million
    // rows of one column.
    QTest::newRow("Reshape") << "sixteen.csv" << numberRows(500000, 16) << "Reshape"
                             << QVariantMap{{"New_Size", 1}};
    // 1 and 8 million: the missing integers between them, sorted in parts on
    // other threads without reports of their own.
    QTest::newRow("Sequence") << "ends.csv" << QByteArray("n\n1\n8000000\n") << "Sequence"
                              << QVariantMap{{"Col_Name", 1}};
    // 3 million rows, sorted and ranked: a rank a row, and each row stored again.
    QTest::newRow("Sort with a rank") << "pairs.csv" << numberRows(3000000, 2) << "Sort"
                                      << QVariantMap{{"Columns", 1}, {"Rank_Add", true}};
    // 40,000 ids of one key each, of 2,000 keys: 40,000 rows of 2,001 cells.
    QByteArray spread = "id,key,value\n";
    for (int row = 0; row < 40000; ++row)
        spread.append(QByteArray('i' + QByteArray::number(row) + ",k" + QByteArray::number(row % 2000) + ",v"
                                 + QByteArray::number(row) + '\n'));
    QTest::newRow("Spread") << "ids.csv" << spread << "Spread"
                            << QVariantMap{{"Key_Column", 2}, {"Value_Column", 3}, {"Max_New_Cols", 1000000}};
}

// Items whose result grows far beyond their input end with one of the
// ceiling's messages (a result refused by its size, or the item stopped as
// it passes the ceiling) before the program's peak goes a tenth past it,
// without a stall: the sort's parts in a Sequence check the memory though
// nothing else does while they work.
void TestMemoryCeilingRuns::growingItemsWithinATenthOfTheCeiling()
{
#ifdef __SANITIZE_ADDRESS__
    QSKIP("AddressSanitizer holds freed memory in quarantine, more than the ceiling of this run.");
#endif
    QFETCH(QString, file);
    QFETCH(QByteArray, content);
    QFETCH(QString, kind);
    QFETCH(QVariantMap, values);
    constexpr double ceiling = 0.2;
    m_runner.writeFile(file, content);
    const QString name = QStringLiteral("grow_") + kind;
    writeDocument(name, {file}, kind, values);
    double peakGB = 0.0;
    const ProgramResult result = runMeasured(name, ceiling, &peakGB);
    QFile::remove(m_runner.path(file));
    QVERIFY(result.finished);
    QVERIFY2(result.exitCode == 1, qPrintable(result.report()));
    const QString output = result.standardOutput + result.standardError;
    QVERIFY2(output.contains(QStringLiteral("Maximum memory exceeded: the item needed more than the 0.2 GB allowed"))
                 || output.contains(QStringLiteral("would not fit in the 0.2 GB allowed in 'Preferences'.")),
             qPrintable(output));
    QVERIFY(!QFile::exists(m_runner.path(QStringLiteral("out.csv"))));
    QVERIFY2(peakGB > 0.0 && peakGB <= ceiling * 1.1, qPrintable(QString::number(peakGB)));
}

// Rows appended to an HTML page go into its last table wherever it starts:
// the page is read piece by piece, as JSON and XML are, not whole. A page
// whose bytes and text together would pass the ceiling takes two rows
// under it.
void TestMemoryCeilingRuns::htmlAppendWithinTheCeiling()
{
#ifdef __SANITIZE_ADDRESS__
    QSKIP("AddressSanitizer holds freed memory in quarantine, more than the ceiling of this run.");
#endif
    constexpr double ceiling = 0.15;
    const QByteArray end = "      </tbody>\n    </table>\n  </body>\n</html>\n";
    QByteArray page = "<!DOCTYPE html>\n<html>\n  <head>\n    <meta charset=\"UTF-8\">\n  </head>\n  <body>\n"
                      "    <table>\n      <thead>\n        <tr>\n          <th>FN</th>\n          <th>NOTE</th>\n"
                      "        </tr>\n      </thead>\n      <tbody>\n";
    for (int row = 0; page.size() < 45 * (1 << 20); ++row) {
        const QByteArray number = QByteArray::number(row);
        page.append(QByteArray("        <tr>\n          <td>name" + number + "</td>\n          <td>note " + number
                               + "</td>\n        </tr>\n"));
    }
    const qint64 body = page.size();
    m_runner.writeFile(QStringLiteral("large.html"), page + end);
    page.clear();
    m_runner.writeFile(QStringLiteral("two.csv"), "FN,NOTE\nZo\xc3\xab,Paris\n\xc3\x85sa,Oslo\n");
    GraphScene scene;
    auto *in = new InputNode(int(FileFormat::DelimitedText), m_runner.path(QStringLiteral("two.csv")), QString(),
                             QStringLiteral("in"));
    scene.addItem(in);
    auto *out = new OutputNode(int(FileFormat::Html), m_runner.path(QStringLiteral("large.html")), QString(),
                               QStringLiteral("out"));
    out->setWriteMode(int(WriteMode::Append));
    scene.addItem(out);
    out->setCentre({GraphScene::gridColumnSpacing, 0});
    scene.addItem(new Connection(in, out));
    QString error;
    QVERIFY2(saveTransformDocument(scene, QString(), BatchValues(), m_runner.path(QStringLiteral("html.transform")),
                                   true, &error),
             qPrintable(error));
    double peakGB = 0.0;
    const ProgramResult result = runMeasured(QStringLiteral("html"), ceiling, &peakGB);
    QFile file(m_runner.path(QStringLiteral("large.html")));
    QVERIFY(file.open(QIODevice::ReadOnly) && file.seek(body));
    const QByteArray rows = file.readAll();
    file.close();
    file.remove();
    QVERIFY(result.finished);
    QVERIFY2(peakGB > 0.0 && peakGB <= ceiling, qPrintable(QString::number(peakGB)));
    QVERIFY2(result.exitCode == 0, qPrintable(result.report()));
    QCOMPARE(rows, QByteArray("        <tr>\n          <td>Zo\xc3\xab</td>\n          <td>Paris</td>\n        </tr>\n"
                              "        <tr>\n          <td>\xc3\x85sa</td>\n          <td>Oslo</td>\n        </tr>\n")
                       + end);
}

void TestMemoryCeilingRuns::longValueWithinATenthOfTheCeiling_data()
{
    QTest::addColumn<QString>("files"); // "," between two
    QTest::addColumn<QString>("kind"); // empty: the input goes straight to the output
    QTest::addColumn<QVariantMap>("values");
    QTest::addColumn<QString>("output");
    // "long.csv": a key and a text of 20 MB, and a short row; "named.csv": a
    // column named with the 20 MB text; "keys.csv": the long row's key and
    // another; "escaped.csv": a key and 20 MB of characters that writers
    // escape.
    const QVariant upperCase = QStringLiteral("Upper case");
    const QVariant replaceWord = replaceTermsToVariant({{0, QStringLiteral("word"), QStringLiteral("term")}});
    const QList<QPair<const char *, QPair<QString, QVariantMap>>> transforms{
        {"Ngram", {"Ngram", {{"Column", 2}}}},
        {"Concat Cols", {"Concat", {{"Columns", QVariantList{1, 2}}, {"Delimiter", " "}}}},
        {"Split Cols", {"Split", {{"Columns", 2}, {"Delimiter", " "}}}},
        {"Replace", {"Replace_Multi", {{"Columns", 2}, {"Replace", replaceWord}}}},
        {"Case", {"Case", {{"Columns", 2}, {"Case", upperCase}}}},
        {"Lookup", {"Lookup", {{"Top_Lookup_Column", 1}, {"Bottom_Lookup_Column", 1}, {"Bottom_Value_Column", 2}}}},
    };
    for (const auto &transform : transforms) {
        // Lookup finds the long value by a short key.
        const QString files = transform.second.first == QLatin1String("Lookup") ? "keys.csv,long.csv" : "long.csv";
        QTest::newRow(transform.first) << files << transform.second.first << transform.second.second << "out.csv";
    }
    for (const char *output : {"out.json", "out.xml", "out.yaml", "out.html", "out.md", "out.log", "out.csv"})
        QTest::addRow("a cell to %s", output) << "long.csv" << QString() << QVariantMap() << output;
    for (const char *output : {"out.json", "out.xml"})
        QTest::addRow("a column name to %s", output) << "named.csv" << QString() << QVariantMap() << output;
    // Escaped, each character takes two to five.
    for (const char *output : {"out.json", "out.xml", "out.yaml", "out.html", "out.md"})
        QTest::addRow("escapes to %s", output) << "escaped.csv" << QString() << QVariantMap() << output;
}

// One value of 20 MB made into a result by a transform or written by a
// writer: each copy of it is counted before it is made, so that the run
// stops with the ceiling's message before the peak goes a tenth past the
// ceiling, or ends with the value written whole, under the ceiling.
void TestMemoryCeilingRuns::longValueWithinATenthOfTheCeiling()
{
#ifdef __SANITIZE_ADDRESS__
    QSKIP("AddressSanitizer holds freed memory in quarantine, more than the ceiling of this run.");
#endif
    QFETCH(QString, files);
    QFETCH(QString, kind);
    QFETCH(QVariantMap, values);
    QFETCH(QString, output);
    constexpr double ceiling = 0.15;
    const QByteArray value = longValue(20 << 20);
    const QMap<QString, QByteArray> contents{{"long.csv", "key,text\nk," + value + "\nshort,row\n"},
                                             {"named.csv", "id," + value + "\n1,2\n"},
                                             {"keys.csv", "key\nk\nother\n"},
                                             {"escaped.csv", "key,text\nk," + QByteArray(5 << 20, '<').replace("<", "</&\\") + '\n'}};
    const QStringList fileList = files.split(QLatin1Char(','));
    for (const QString &file : fileList)
        m_runner.writeFile(file, contents.value(file));
    const QString tag = QString::fromLatin1(QTest::currentDataTag());
    const QString name = QStringLiteral("long_") + QString(tag).replace(QLatin1Char(' '), QLatin1Char('_'));
    writeDocument(name, fileList, kind, values, output);
    QFile::remove(m_runner.path(output));
    double peakGB = 0.0;
    const ProgramResult result = runMeasured(name, ceiling, &peakGB);
    for (const QString &file : fileList)
        QFile::remove(m_runner.path(file));
    const qint64 written = QFileInfo(m_runner.path(output)).size();
    QFile::remove(m_runner.path(output));
    QVERIFY(result.finished);
    QVERIFY2(peakGB > 0.0 && peakGB <= ceiling * 1.1, qPrintable(QString::number(peakGB)));
    // A run that ends well has kept under the ceiling all along.
    if (result.exitCode == 0) {
        QVERIFY2(peakGB <= ceiling, qPrintable(QString::number(peakGB)));
        QVERIFY2(written > value.size(), qPrintable(QString::number(written)));
        return;
    }
    QVERIFY2(result.exitCode == 1, qPrintable(result.report()));
    const QString text = QStringLiteral("Maximum memory exceeded: the item needed more than the 0.15 GB allowed in "
                                        "'Preferences'.");
    QVERIFY2(result.standardOutput.contains(text) || result.standardError.contains(text), qPrintable(result.report()));
    QCOMPARE(written, qint64(0));
}

DARTFOLD_TEST_APPLESS_MAIN(TestMemoryCeilingRuns)
#include "tst_memoryceilingruns.moc"
