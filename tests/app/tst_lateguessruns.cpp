// The real program started with "-cli" on files whose unusual values come
// after the rows a guess looks at first: the decimal separator of Num Format,
// the base of Num Base and the widths of fixed-width text. Python's csv
// module reads back what was written: every value is what the file meant or
// is kept as written (which the transform's own tests see told), never
// changed into anything else.
#include <QtTest>

#include "core/enums.h"
#include "graph/connection.h"
#include "graph/graphscene.h"
#include "graph/transformnode.h"
#include "io/fileformat.h"
#include "io/inputnode.h"
#include "io/outputnode.h"
#include "io/transformdocument.h"
#include "transform/transform.h"
#include "transform/transformregistry.h"
#include "transforms/transformkinds.h"

#include "../core/testapplication.h"
#include "../io/pythonscripts.h"
#include "optionvalues.h"
#include "programrun.h"

namespace {

const int manyRows = 100000;

// Reads in.csv (the values), meant.csv (what each value means) and out.csv:
// prints how many values were written as meant, how many were kept as
// written and the first of those (1-based), and how many were changed into
// anything else. "number" values are meant with three decimals, "base16"
// values are written in hexadecimal.
const char *judgeConversions = R"(
import csv, sys
def column(path):
    with open(path, newline='', encoding='utf-8') as f:
        return [row[0] for row in list(csv.reader(f))[1:]]
values, meant, written = column(sys.argv[1]), column(sys.argv[2]), column(sys.argv[3])
assert len(values) == len(meant) == len(written)
convert = (lambda m: format(float(m), '.3f')) if sys.argv[4] == 'number' else (lambda m: format(int(m), 'x'))
right = kept = wrong = first_kept = 0
for row, (value, means, out) in enumerate(zip(values, meant, written), 1):
    if out == convert(means):
        right += 1
    elif out == value:
        kept += 1
        first_kept = first_kept or row
    else:
        wrong += 1
print(right, kept, first_kept, wrong)
)";

// Reads the fixed-width text and the CSV file it was copied to: prints how
// many lines lost a value or had one cut between two cells.
const char *judgeWidths = R"(
import csv, sys
with open(sys.argv[1], encoding='utf-8') as f:
    lines = [line for line in f.read().split('\n') if line.strip()]
with open(sys.argv[2], newline='', encoding='utf-8') as f:
    rows = list(csv.reader(f))[1:]
assert len(rows) == len(lines), (len(rows), len(lines))
print(sum(1 for line, row in zip(lines, rows) if [v for cell in row for v in cell.split()] != line.split()))
)";

// A column "v" of values and one of what they mean, as CSV files.
struct Column
{
    QByteArray values = "v\n";
    QByteArray meant = "v\n";
    // Piece by piece: a whole built line appended reserves only what it
    // needs, so that each line would copy the column so far.
    void add(const QByteArray &value, const QByteArray &means)
    {
        values.append('"').append(value).append("\"\n");
        meant.append(means).append('\n');
    }
};

// Decimals with the separator; at the given rows (1-based) the given values, which
// mean the given numbers.
Column decimals(char separator, const QList<int> &rows, const QList<QByteArray> &values,
                const QList<QByteArray> &meant)
{
    Column column;
    for (int row = 1; row <= manyRows; ++row) {
        const int at = rows.indexOf(row);
        if (at >= 0) {
            column.add(values.at(at), meant.at(at));
            continue;
        }
        QByteArray value = QByteArray::number(row % 977) + '.' + QByteArray::number(row % 10) + '5';
        column.add(value.replace('.', separator), QByteArray::number(row % 977) + '.' + QByteArray::number(row % 10)
                                                      + '5');
    }
    return column;
}

QByteArray processListing()
{
    QByteArray text = "USER       PID %CPU COMMAND\nroot     77608  0.2 /sbin/init splash\n";
    for (int i = 1; i < 300; ++i)
        text += QStringLiteral("user%1 %2  0.0 /usr/bin/worker --id %3\n")
                    .arg(i % 10, -4)
                    .arg(i * 31 % 9999, 5)
                    .arg(i)
                    .toUtf8();
    return text;
}

QByteArray fileListing()
{
    QByteArray text = "total 769636\n";
    for (int i = 1; i <= 1500; ++i) {
        const int links = i == 9 ? 35 : 1 + i % 3;
        const qint64 size = i == 1470 ? 109967296 : i * 37 % 99999;
        text += QStringLiteral("-rw-r--r-- %1 root root %2 Dec 17 09:21 file%3\n")
                    .arg(links, 2)
                    .arg(size, 9)
                    .arg(i)
                    .toUtf8();
    }
    return text;
}

QByteArray lastLineLongest()
{
    QByteArray text;
    for (int i = 1; i < 25; ++i)
        text += QStringLiteral("item%1 %2\n").arg(i, -2).arg(i * 397 % 9999, 4).toUtf8();
    return text + "item25 12345\n";
}

QByteArray longLineOutsideTheSample()
{
    QByteArray text = "name     count state\n";
    for (int i = 1; i <= manyRows; ++i) {
        if (i == manyRows / 2)
            text += "n50000   50000 ok and a note longer than any line the guess looks at\n";
        else if (i == manyRows - 3)
            text += "n99997 1234567 ok\n";
        else
            text += QStringLiteral("n%1 %2 ok\n").arg(i, -7).arg(i % 1000, 5).toUtf8();
    }
    return text;
}

} // namespace

class TestLateGuessRuns : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void conversions_data();
    void conversions();
    void fixedWidths_data();
    void fixedWidths();

private:
    // Writes "<name>.transform": input "in" reading the file of the type,
    // then the transform of kind with the values (none when empty), then
    // output "out" writing "<name>_out.csv".
    QString writeDocument(const QString &name, const QString &input, int fileType, const QString &kind,
                          const QVariantMap &values);
    QByteArray python(const char *code, const QStringList &arguments);
    // Runs the document with "-cli": whether it ended well and warned of
    // nothing.
    bool runsClean(const QString &document);

    TestApplication m_application;
    ProgramRunner m_runner;
};

void TestLateGuessRuns::initTestCase()
{
    if (!QFile::exists(QLatin1String(PythonScripts::interpreter())))
        QSKIP("/usr/bin/python3 is needed");
    TransformRegistry registry;
    registerTransformKinds(registry);
    registry.installPrototypes(*m_application.application());
}

QString TestLateGuessRuns::writeDocument(const QString &name, const QString &input, int fileType, const QString &kind,
                                         const QVariantMap &values)
{
    GraphScene scene;
    auto *in = new InputNode(fileType, input, QString(), QStringLiteral("in"));
    in->setHasHeader(fileType != int(FileFormat::FixedWidth));
    in->setTrimWhitespace(true);
    in->setSimplifyWhitespace(false);
    scene.addItem(in);
    in->process(false, false);
    auto *out = new OutputNode(int(FileFormat::DelimitedText), m_runner.path(name + QStringLiteral("_out.csv")),
                               QString(), QStringLiteral("out"));
    out->setBom(false);
    out->setLineEndings(int(LineEnding::Unix));
    scene.addItem(out);
    out->setCentre({2 * GraphScene::gridColumnSpacing, 0});
    if (kind.isEmpty()) {
        scene.addItem(new Connection(in, out));
    } else {
        auto *item = new TransformNode(transformByTypeName(kind)->clone());
        scene.addItem(item);
        item->setCentre({GraphScene::gridColumnSpacing, 0});
        scene.addItem(new Connection(in, item));
        scene.addItem(new Connection(item, out));
        item->transform()->createParameters({in}, false);
        QString missing;
        if (!setOptionValues(item->transform(), values, &missing))
            qWarning() << "no option" << missing;
    }
    const QString path = m_runner.path(name + QStringLiteral(".transform"));
    QString error;
    if (!saveTransformDocument(scene, QString(), BatchValues(), path, true, &error))
        qWarning() << error;
    return path;
}

QByteArray TestLateGuessRuns::python(const char *code, const QStringList &arguments)
{
    QByteArray output;
    if (!PythonScripts::runCode(QString::fromUtf8(code), arguments, &output))
        qWarning() << output;
    return output.trimmed();
}

bool TestLateGuessRuns::runsClean(const QString &document)
{
    const ProgramResult result = m_runner.run({document, QStringLiteral("-cli"), QStringLiteral("-verbose")});
    const QString printed = result.standardOutput + result.standardError;
    const bool clean = result.finished && result.exitCode == 0 && !printed.contains(QLatin1String("Warning"));
    if (!clean)
        qWarning().noquote() << result.report();
    return clean;
}

void TestLateGuessRuns::conversions_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QVariantMap>("values");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("meant");
    QTest::addColumn<QString>("judge");    // "number" or "base16"
    QTest::addColumn<QByteArray>("judged"); // written as meant, kept, first kept, changed otherwise

    const QVariantMap numberFormat{{"Columns", 1}};
    Column column = decimals('.', {}, {}, {});
    QTest::newRow("Num Format, dots throughout") << "Num_Format" << numberFormat << column.values << column.meant
                                                 << "number" << QByteArray("100000 0 0 0");
    column = decimals('.', {99001}, {"7,5"}, {"7.5"});
    QTest::newRow("Num Format, a late comma among dots")
        << "Num_Format" << numberFormat << column.values << column.meant << "number" << QByteArray("99999 1 99001 0");
    column = decimals(',', {60000, 80000, 90000}, {"1.5", "1,234.56", "1.234,5"}, {"1.5", "1234.56", "1234.5"});
    QTest::newRow("Num Format, a late dot and grouping among commas")
        << "Num_Format" << numberFormat << column.values << column.meant << "number" << QByteArray("99998 2 60000 0");

    const QVariantMap numBase{{"Columns", 1}, {"To", 16}};
    Column counts;
    for (int row = 1; row <= manyRows; ++row) {
        const QByteArray count = QByteArray::number(row <= 25 ? row % 8 : row % 5000);
        counts.add(count, count);
    }
    QTest::newRow("Num Base, small counts first") << "Num_Base" << numBase << counts.values << counts.meant
                                                  << "base16" << QByteArray("100000 0 0 0");
    Column binary;
    for (int row = 1; row <= manyRows; ++row)
        binary.add(QByteArray::number(row % 64, 2), QByteArray::number(row % 64));
    QTest::newRow("Num Base, binary throughout") << "Num_Base" << numBase << binary.values << binary.meant << "base16"
                                                 << QByteArray("100000 0 0 0");
}

void TestLateGuessRuns::conversions()
{
    QFETCH(QString, kind);
    QFETCH(QVariantMap, values);
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, meant);
    QFETCH(QString, judge);
    QFETCH(QByteArray, judged);

    m_runner.writeFile(QStringLiteral("in.csv"), input);
    m_runner.writeFile(QStringLiteral("meant.csv"), meant);
    const QString document =
        writeDocument(QStringLiteral("convert"), m_runner.path(QStringLiteral("in.csv")), 0, kind, values);
    QVERIFY(runsClean(document));
    QCOMPARE(python(judgeConversions, {m_runner.path(QStringLiteral("in.csv")), m_runner.path(QStringLiteral("meant.csv")),
                                       m_runner.path(QStringLiteral("convert_out.csv")), judge}),
             judged);
}

void TestLateGuessRuns::fixedWidths_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("lines");

    QTest::newRow("process listing, first process widest") << processListing() << 301;
    QTest::newRow("long file listing") << fileListing() << 1501;
    QTest::newRow("last of 25 lines longest") << lastLineLongest() << 25;
    QTest::newRow("lines longer and wider than the sampled ones") << longLineOutsideTheSample() << manyRows + 1;
}

void TestLateGuessRuns::fixedWidths()
{
    QFETCH(QByteArray, text);
    QFETCH(int, lines);
    m_runner.writeFile(QStringLiteral("listing.txt"), text);
    const QString document = writeDocument(QStringLiteral("widths"), m_runner.path(QStringLiteral("listing.txt")),
                                           int(FileFormat::FixedWidth), QString(), QVariantMap());
    QVERIFY(runsClean(document));
    QCOMPARE(m_runner.readFile(QStringLiteral("widths_out.csv")).count('\n'), lines + 1);
    QCOMPARE(python(judgeWidths, {m_runner.path(QStringLiteral("listing.txt")),
                                  m_runner.path(QStringLiteral("widths_out.csv"))}),
             QByteArray("0"));
}

DARTFOLD_TEST_APPLESS_MAIN(TestLateGuessRuns)
#include "tst_lateguessruns.moc"
