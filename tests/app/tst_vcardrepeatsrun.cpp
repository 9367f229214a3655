// Real "-cli" runs of vCards whose properties repeat beside names whose own
// parameter values end in "." and a number, through every way columns of
// two files or options meet (Stack, Join, "Ignore empty columns", Remove
// Cols and Rename Cols of a first value's column, a new column named as
// one, JSON arrays read wide, names a CSV file kept from before), written
// back as vCard straight and through CSV, .xlsx and JSON files: vobject
// (data/judge_vcard_cards.py) reads every property, parameter and value
// as it must be, and what changed is told with its reason.
#include <QtTest>

#include "core/enums.h"
#include "core/fileformatkind.h"
#include "graph/connection.h"
#include "graph/graphscene.h"
#include "graph/transformnode.h"
#include "io/inputnode.h"
#include "io/outputnode.h"
#include "io/transformdocument.h"
#include "transform/renameentry.h"
#include "transform/transformregistry.h"
#include "transforms/transformkinds.h"

#include "../core/testapplication.h"
#include "../io/pythonscripts.h"
#include "optionvalues.h"
#include "programrun.h"

#include <functional>

namespace {

// Repeats of names with and without parameters, beside names whose own
// last parameter value ends in a number, bare and quoted; a first value
// left empty in every card.
const char FirstFile[] = "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Ann\r\n"
                         "EMAIL;PID=1:a1@example.org\r\nEMAIL;PID=1:a2@example.org\r\n"
                         "EMAIL;PID=1.1:own@example.org\r\nEMAIL;PID=\"1.1\":quoted@example.org\r\n"
                         "EMAIL;PID=1.1.1:deep@example.org\r\n"
                         "X-APP;X-V=1:one\r\nX-APP;X-V=1:one again\r\nX-APP;X-V=1.1:own value\r\n"
                         "X-APP;X-V=2.1:two one\r\n"
                         "TEL;TYPE=CELL:\r\nTEL;TYPE=CELL:+1 555 0100\r\n"
                         "EMAIL:plain1@example.org\r\nEMAIL:plain2@example.org\r\nEND:VCARD\r\n"
                         "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Bob\r\nEMAIL;PID=1.1:bob-own@example.org\r\n"
                         "TEL;TYPE=CELL:\r\nTEL;TYPE=CELL:+1 555 0200\r\nX-APP;X-V=2.1:bob two one\r\nEND:VCARD\r\n";

// A second such file: a repeat's column of the name the first file's own
// value has, and a name whose own value ends in a number beside the repeat
// of the name without it.
const char SecondFile[] = "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Ann\r\n"
                          "X-APP;X-V=1:b one\r\nX-APP;X-V=1:b one again\r\n"
                          "EMAIL;PID=1:b1@example.org\r\nEMAIL;PID=1:b2@example.org\r\n"
                          "TEL;TYPE=CELL:+1 555 0300\r\nEND:VCARD\r\n"
                          "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Cat\r\n"
                          "X-APP;X-V=2.1:cat own\r\nX-APP;X-V=2:cat two\r\nX-APP;X-V=2:cat two again\r\nEND:VCARD\r\n";

// Numbers after numbers, a value's own number bare and in quotes in two
// cards, and one beside no name without it.
const char NumbersFile[] = "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Dan\r\nEMAIL;PID=1:d1@example.org\r\n"
                           "EMAIL;PID=1.1:d11@example.org\r\nEMAIL;PID=1.1.1:d111@example.org\r\nEND:VCARD\r\n"
                           "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Eve\r\nEMAIL;PID=\"1.1\":e11@example.org\r\n"
                           "X-APP;X-V=1.1:e own\r\nEND:VCARD\r\n";

// The first file's cards as vobject must read them back.
const char FirstCards[] = "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Ann\r\n"
                          "EMAIL;PID=1:a1@example.org\r\nEMAIL;PID=1:a2@example.org\r\n"
                          "EMAIL;PID=1.1:own@example.org\r\nEMAIL;PID=1.1:quoted@example.org\r\n"
                          "EMAIL;PID=1.1.1:deep@example.org\r\n"
                          "X-APP;X-V=1:one\r\nX-APP;X-V=1:one again\r\nX-APP;X-V=1.1:own value\r\n"
                          "X-APP;X-V=2.1:two one\r\nTEL;TYPE=CELL:+1 555 0100\r\n"
                          "EMAIL:plain1@example.org\r\nEMAIL:plain2@example.org\r\nEND:VCARD\r\n"
                          "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Bob\r\nEMAIL;PID=1.1:bob-own@example.org\r\n"
                          "TEL;TYPE=CELL:+1 555 0200\r\nX-APP;X-V=2.1:bob two one\r\nEND:VCARD\r\n";

// Arrays read wide: the elements' columns EMAIL.0, EMAIL.1, ...
const char WideJson[] = "[{\"FN\": \"Ann\", \"EMAIL\": [\"a@example.org\", \"b@example.org\"],\n"
                        "  \"TEL;TYPE=CELL\": [\"+1 555 0100\", \"+1 555 0101\"],\n"
                        "  \"item1\": {\"EMAIL;TYPE=WORK\": [\"w@example.org\"]}},\n"
                        " {\"FN\": \"Bob\", \"EMAIL\": [\"c@example.org\"]}]\n";

// Columns a vCard read by the earlier naming gave, kept in a CSV file: the
// quoted value's own number, a repeat beside its first value, and numbers
// after plain values beside no column of the name without them.
const char KeptCsv[] = "FN,EMAIL;PID=1,EMAIL;PID=1.1,\"EMAIL;PID=\"\"1.1\"\"\",EMAIL;PID=2.1,TEL;TYPE=CELL.1\n"
                       "Ann,a1@example.org,a2@example.org,own@example.org,lone@example.org,+1 555 0100\n";

const QString Repeated = QStringLiteral("property line(s) repeat a property of the same card");
const QString Quoted = QStringLiteral("property name(s) end in a parameter value with '.' and a number");
const QString Lone = QStringLiteral("column name(s) end in '.' and a number after a parameter value, which names a "
                                    "repeated property's column, though no column of the name without the number "
                                    "stands beside them: the first '%1' is written as '%2'.");
const QString Duplicate = QStringLiteral("Duplicate column header names");

enum class Flow {
    Copy,
    CopyNumbers,
    Stack,
    Join,
    IgnoreEmpty,
    RemoveFirst,
    RenameFirst,
    NewColumn,
    Calculated,
    Scripted,
    NewColumnOfAName,
    WideJson,
    KeptCsv
};

// The texts of a table of new names, by the input's column numbers.
QVariant renames(const InputNode *in, const QList<QPair<int, QString>> &names)
{
    QList<RenameEntry> entries;
    for (const auto &name : names)
        entries.append({in->dataset().columnId(name.first - 1), name.second});
    return renameEntriesToVariant(entries);
}

// The input's columns but the one of the number.
QVariant allBut(const InputNode *in, int number)
{
    QList<ColumnId> kept = in->dataset().columnIds();
    kept.removeAt(number - 1);
    return ColumnId::listToVariant(kept);
}

} // namespace

Q_DECLARE_METATYPE(Flow)

class TestVCardRepeatsRun : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void flows_data();
    void flows();
    void jsonRoute_data();
    void jsonRoute();

private:
    InputNode *addInput(const QString &file, int fileType, double y,
                        const std::function<void(InputNode *)> &options = {});
    void addOutput(Node *from, int fileType, const QString &file, double y);
    TransformNode *addTransform(const QString &kind, const QList<InputNode *> &from, double y);
    // Builds the items of the flow, fed by the files written for it, up to
    // the item that the outputs take; null when the flow cannot be built.
    Node *buildFlow(Flow flow);
    ProgramResult runScene(const QString &document);
    // What the judge says of the written file against the expected cards.
    QByteArray judged(const QByteArray &expected, const QString &written, bool ordered);
    // Whether every warning of the runs is one of the expected ones, and
    // each expected one is told.
    static bool toldAsExpected(const QString &told, const QStringList &warnings, QString *problem);

    TestApplication m_application;
    ProgramRunner m_runner;
    std::unique_ptr<GraphScene> m_scene;
    int m_items = 0;
};

void TestVCardRepeatsRun::initTestCase()
{
    TransformRegistry registry;
    registerTransformKinds(registry);
    registry.installPrototypes(*m_application.application());
    m_runner.writeFile(QStringLiteral("first.vcf"), FirstFile);
    m_runner.writeFile(QStringLiteral("second.vcf"), SecondFile);
    m_runner.writeFile(QStringLiteral("numbers.vcf"), NumbersFile);
    m_runner.writeFile(QStringLiteral("wide.json"), WideJson);
    m_runner.writeFile(QStringLiteral("kept.csv"), KeptCsv);
}

InputNode *TestVCardRepeatsRun::addInput(const QString &file, int fileType, double y,
                                         const std::function<void(InputNode *)> &options)
{
    auto *in = new InputNode(fileType, m_runner.path(file), QString(), QStringLiteral("in%1").arg(++m_items));
    // Names and values as the file has them.
    in->setSimplifyWhitespace(false);
    if (fileType == int(FileFormat::DelimitedText) || fileType == int(FileFormat::ExcelXlsx)) {
        in->setHasHeader(true);
        in->setDelimiterType(int(DelimiterType::Comma));
    }
    if (options)
        options(in);
    m_scene->addItem(in);
    in->setCentre({0, y});
    // Read now, so that the options name its columns.
    in->process(false, false);
    return in;
}

void TestVCardRepeatsRun::addOutput(Node *from, int fileType, const QString &file, double y)
{
    QFile::remove(m_runner.path(file));
    auto *out = new OutputNode(fileType, m_runner.path(file), QString(), QStringLiteral("out%1").arg(++m_items));
    out->setEncoding(QStringLiteral("UTF-8"));
    out->setBom(false);
    out->setLineEndings(int(LineEnding::Unix));
    m_scene->addItem(out);
    out->setCentre({2 * GraphScene::gridColumnSpacing, y});
    m_scene->addItem(new Connection(from, out));
}

TransformNode *TestVCardRepeatsRun::addTransform(const QString &kind, const QList<InputNode *> &from, double y)
{
    auto *item = new TransformNode(transformByTypeName(kind)->clone());
    m_scene->addItem(item);
    item->setCentre({GraphScene::gridColumnSpacing, y});
    QList<SourceItem *> sources;
    for (InputNode *in : from) {
        m_scene->addItem(new Connection(in, item));
        sources.append(in);
    }
    item->transform()->createParameters(sources, true);
    return item;
}

Node *TestVCardRepeatsRun::buildFlow(Flow flow)
{
    const int vCard = int(FileFormat::VCard);
    const double below = GraphScene::gridColumnSpacing;
    switch (flow) {
    case Flow::Copy:
        return addInput(QStringLiteral("first.vcf"), vCard, 0);
    case Flow::CopyNumbers:
        return addInput(QStringLiteral("numbers.vcf"), vCard, 0);
    case Flow::Stack:
    case Flow::Join: {
        const QList<InputNode *> inputs{addInput(QStringLiteral("first.vcf"), vCard, 0),
                                        addInput(QStringLiteral("second.vcf"), vCard, below)};
        TransformNode *item = addTransform(flow == Flow::Stack ? QStringLiteral("Stack") : QStringLiteral("Join"),
                                           inputs, 0);
        // Stack aligns by name by default; Join by the names, FN.
        QString missing;
        if (flow == Flow::Join
            && !setOptionValues(item->transform(), {{"Column_1", 1}, {"Column_2", 1}}, &missing))
            return nullptr;
        return item;
    }
    case Flow::IgnoreEmpty:
        return addInput(QStringLiteral("first.vcf"), vCard, 0,
                        [](InputNode *in) { in->setIgnoreEmptyColumns(true); });
    case Flow::RemoveFirst:
    case Flow::RenameFirst:
    case Flow::NewColumn:
    case Flow::Calculated:
    case Flow::Scripted:
    case Flow::NewColumnOfAName: {
        InputNode *in = addInput(QStringLiteral("first.vcf"), vCard, 0);
        // Columns 2 and 3: EMAIL;PID=1 and its repeat; 11 and 12: TEL;TYPE=CELL
        // and its repeat; 13: EMAIL.
        if (in->dataset().columnName(1) != QLatin1String("EMAIL;PID=1")
            || in->dataset().columnName(12) != QLatin1String("EMAIL"))
            return nullptr;
        if (flow == Flow::RemoveFirst) {
            TransformNode *item = addTransform(QStringLiteral("Remove"), {in}, 0);
            item->transform()->optionByName(QStringLiteral("Columns"))->setValue(allBut(in, 2));
            return item;
        }
        if (flow == Flow::RenameFirst) {
            TransformNode *item = addTransform(QStringLiteral("Rename_Cols"), {in}, 0);
            item->transform()
                ->optionByName(QStringLiteral("RenameColumns"))
                ->setValue(renames(in, {{2, QStringLiteral("EMAIL;PID=2")},
                                        {11, QStringLiteral("TEL;TYPE=WORK")},
                                        {13, QStringLiteral("Mobile")}}));
            return item;
        }
        // Named as the first file's own X-APP;X-V=2.1 would be without its
        // number, or as a column it has.
        const QString named = flow == Flow::NewColumnOfAName ? QStringLiteral("EMAIL;PID=1") : QStringLiteral("X-APP;X-V=2");
        QVariantMap options{{"New_Name", named}};
        QString kind = QStringLiteral("New_Col");
        if (flow == Flow::Calculated) {
            kind = QStringLiteral("Calculate");
            options.insert({{"Auto_New_Name", false}, {"Operation", "WordCount"}, {"Column1", 1}});
        } else if (flow == Flow::Scripted) {
            kind = QStringLiteral("Javascript");
            options.insert("Script", "return 'new';");
        } else {
            options.insert("New_Value", flow == Flow::NewColumn ? "new" : "new@example.org");
        }
        TransformNode *item = addTransform(kind, {in}, 0);
        QString missing;
        if (!setOptionValues(item->transform(), options, &missing))
            return nullptr;
        return item;
    }
    case Flow::WideJson:
        return addInput(QStringLiteral("wide.json"), int(FileFormat::Json), 0,
                        [](InputNode *in) { in->setJsonArraysAsRows(int(ReshapeDirection::Wide)); });
    case Flow::KeptCsv:
        return addInput(QStringLiteral("kept.csv"), int(FileFormat::DelimitedText), 0);
    }
    return nullptr;
}

ProgramResult TestVCardRepeatsRun::runScene(const QString &document)
{
    QString error;
    if (!saveTransformDocument(*m_scene, QString(), BatchValues(), m_runner.path(document), true, &error))
        qWarning("%s", qPrintable(error));
    // "-verbose" reports the warnings of items that did not fail.
    return m_runner.run({document, QStringLiteral("-cli"), QStringLiteral("-verbose")});
}

QByteArray TestVCardRepeatsRun::judged(const QByteArray &expected, const QString &written, bool ordered)
{
    m_runner.writeFile(QStringLiteral("expected.vcf"), expected);
    QByteArray output;
    if (!PythonScripts::run(QStringLiteral("judge_vcard_cards.py"),
                            {m_runner.path(QStringLiteral("expected.vcf")), m_runner.path(written),
                             ordered ? QStringLiteral("ordered") : QStringLiteral("any")},
                            &output))
        return output;
    return output.trimmed();
}

bool TestVCardRepeatsRun::toldAsExpected(const QString &told, const QStringList &warnings, QString *problem)
{
    for (const QString &warning : warnings) {
        if (!told.contains(warning)) {
            *problem = QStringLiteral("not told: ") + warning;
            return false;
        }
    }
    for (const QString &line : told.split(QLatin1Char('\n'))) {
        if (!line.contains(QLatin1String("Warning:")))
            continue;
        if (std::none_of(warnings.begin(), warnings.end(),
                         [&line](const QString &warning) { return line.contains(warning.left(60)); })) {
            *problem = QStringLiteral("told besides: ") + line;
            return false;
        }
    }
    return true;
}

void TestVCardRepeatsRun::flows_data()
{
    QTest::addColumn<Flow>("flow");
    QTest::addColumn<QByteArray>("expected");
    QTest::addColumn<QStringList>("warnings");

    const QByteArray first(FirstCards);
    const QStringList firstRead{QStringLiteral("6 ") + Repeated, QStringLiteral("4 ") + Quoted};
    const QStringList bothRead =
        firstRead + QStringList{QStringLiteral("3 ") + Repeated, QStringLiteral("1 ") + Quoted};
    QTest::newRow("copied") << Flow::Copy << first << firstRead;
    // One column for a value's own number, bare or quoted, written bare.
    QTest::newRow("copied, numbers after numbers")
        << Flow::CopyNumbers
        << QByteArray("BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Dan\r\nEMAIL;PID=1:d1@example.org\r\n"
                      "EMAIL;PID=1.1:d11@example.org\r\nEMAIL;PID=1.1.1:d111@example.org\r\nEND:VCARD\r\n"
                      "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Eve\r\nEMAIL;PID=1.1:e11@example.org\r\n"
                      "X-APP;X-V=1.1:e own\r\nEND:VCARD\r\n")
        << QStringList{QStringLiteral("3 ") + Quoted};
    QTest::newRow("Stack") << Flow::Stack
                           << first
                                  + "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Ann\r\n"
                                    "X-APP;X-V=1:b one\r\nX-APP;X-V=1:b one again\r\n"
                                    "EMAIL;PID=1:b1@example.org\r\nEMAIL;PID=1:b2@example.org\r\n"
                                    "TEL;TYPE=CELL:+1 555 0300\r\nEND:VCARD\r\n"
                                    "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Cat\r\nX-APP;X-V=2.1:cat own\r\n"
                                    "X-APP;X-V=2:cat two\r\nX-APP;X-V=2:cat two again\r\nEND:VCARD\r\n"
                           << bothRead;
    QTest::newRow("Join") << Flow::Join
                          << QByteArray("BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Ann\r\n"
                                        "EMAIL;PID=1:a1@example.org\r\nEMAIL;PID=1:a2@example.org\r\n"
                                        "EMAIL;PID=1.1:own@example.org\r\nEMAIL;PID=1.1:quoted@example.org\r\n"
                                        "EMAIL;PID=1.1.1:deep@example.org\r\n"
                                        "X-APP;X-V=1:one\r\nX-APP;X-V=1:one again\r\nX-APP;X-V=1.1:own value\r\n"
                                        "X-APP;X-V=2.1:two one\r\nTEL;TYPE=CELL:+1 555 0100\r\n"
                                        "EMAIL:plain1@example.org\r\nEMAIL:plain2@example.org\r\n"
                                        "X-APP;X-V=1:b one\r\nX-APP;X-V=1:b one again\r\n"
                                        "EMAIL;PID=1:b1@example.org\r\nEMAIL;PID=1:b2@example.org\r\n"
                                        "TEL;TYPE=CELL:+1 555 0300\r\nEND:VCARD\r\n")
                          << bothRead + QStringList{Duplicate};
    QTest::newRow("Ignore empty columns")
        << Flow::IgnoreEmpty << first
        << firstRead + QStringList{QStringLiteral("1 ") + Lone.arg("TEL;TYPE=CELL.1", "TEL;TYPE=CELL")};
    QByteArray removed = first;
    removed.replace("EMAIL;PID=1:a1@example.org\r\n", "");
    QTest::newRow("Remove Cols of a first value")
        << Flow::RemoveFirst << removed
        << firstRead + QStringList{QStringLiteral("1 ") + Lone.arg("EMAIL;PID=1.1", "EMAIL;PID=1")};
    QByteArray renamed = first;
    renamed.replace("EMAIL;PID=1:a1@", "EMAIL;PID=2:a1@").replace("EMAIL:plain1@", "Mobile:plain1@");
    QTest::newRow("Rename Cols of first values")
        << Flow::RenameFirst << renamed
        << firstRead + QStringList{QStringLiteral("2 ") + Lone.arg("EMAIL;PID=1.1", "EMAIL;PID=1")};
    // A column named as the first file's own X-APP;X-V=2.1 without its
    // number, as New Col, Calculate and JavaScript name theirs.
    QByteArray added = first;
    added.replace("END:VCARD", "X-APP;X-V=2:new\r\nEND:VCARD");
    QTest::newRow("New Col named as a value's own number's first value") << Flow::NewColumn << added << firstRead;
    QTest::newRow("JavaScript names its column so") << Flow::Scripted << added << firstRead;
    added = first;
    added.replace("END:VCARD", "X-APP;X-V=2:1\r\nEND:VCARD");
    QTest::newRow("Calculate names its column so") << Flow::Calculated << added << firstRead;
    added = first;
    added.replace("END:VCARD", "EMAIL;PID=1:new@example.org\r\nEND:VCARD");
    QTest::newRow("New Col named as a first value") << Flow::NewColumnOfAName << added
                                                    << firstRead + QStringList{Duplicate};
    QTest::newRow("JSON arrays wide")
        << Flow::WideJson
        << QByteArray("BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Ann\r\nEMAIL:a@example.org\r\nEMAIL:b@example.org\r\n"
                      "TEL;TYPE=CELL:+1 555 0100\r\nTEL;TYPE=CELL:+1 555 0101\r\n"
                      "item1.EMAIL;TYPE=WORK:w@example.org\r\nEND:VCARD\r\n"
                      "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Bob\r\nEMAIL:c@example.org\r\nEND:VCARD\r\n")
        << QStringList{QStringLiteral("2 ") + Lone.arg("item1.EMAIL;TYPE=WORK.0", "item1.EMAIL;TYPE=WORK")};
    QTest::newRow("CSV kept from the earlier naming")
        << Flow::KeptCsv
        << QByteArray("BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Ann\r\nEMAIL;PID=1:a1@example.org\r\n"
                      "EMAIL;PID=1:a2@example.org\r\nEMAIL;PID=1.1:own@example.org\r\n"
                      "EMAIL;PID=2:lone@example.org\r\nTEL;TYPE=CELL:+1 555 0100\r\nEND:VCARD\r\n")
        << QStringList{QStringLiteral("2 ") + Lone.arg("EMAIL;PID=2.1", "EMAIL;PID=2")};
}

// The flow's result written as vCard straight, and to CSV and .xlsx files
// that a second run writes as vCard: vobject reads every card as expected,
// the three files are the same bytes, and only the expected changes are
// told.
void TestVCardRepeatsRun::flows()
{
    QFETCH(Flow, flow);
    QFETCH(QByteArray, expected);
    QFETCH(QStringList, warnings);
    if (!PythonScripts::hasModule(QStringLiteral("vobject")))
        QSKIP("python3-vobject is missing (scripts/setup.sh installs it)");
    m_scene = std::make_unique<GraphScene>();
    Node *result = buildFlow(flow);
    QVERIFY(result);
    addOutput(result, int(FileFormat::VCard), QStringLiteral("out.vcf"), 0);
    addOutput(result, int(FileFormat::DelimitedText), QStringLiteral("middle.csv"), GraphScene::gridColumnSpacing);
    addOutput(result, int(FileFormat::ExcelXlsx), QStringLiteral("middle.xlsx"), 2 * GraphScene::gridColumnSpacing);
    const ProgramResult written = runScene(QStringLiteral("flow.transform"));
    QVERIFY2(written.finished && written.exitCode == 0, qPrintable(written.report()));

    m_scene = std::make_unique<GraphScene>();
    addOutput(addInput(QStringLiteral("middle.csv"), int(FileFormat::DelimitedText), 0), int(FileFormat::VCard),
              QStringLiteral("csv.vcf"), 0);
    addOutput(addInput(QStringLiteral("middle.xlsx"), int(FileFormat::ExcelXlsx), GraphScene::gridColumnSpacing),
              int(FileFormat::VCard), QStringLiteral("xlsx.vcf"), GraphScene::gridColumnSpacing);
    const ProgramResult back = runScene(QStringLiteral("back.transform"));
    QVERIFY2(back.finished && back.exitCode == 0, qPrintable(back.report()));

    QString problem;
    QVERIFY2(toldAsExpected(written.standardOutput + back.standardOutput, warnings, &problem),
             qPrintable(problem + QLatin1Char('\n') + written.standardOutput + back.standardOutput));
    const QByteArray straight = m_runner.readFile(QStringLiteral("out.vcf"));
    QVERIFY2(!straight.isEmpty(), qPrintable(written.report()));
    QCOMPARE(m_runner.readFile(QStringLiteral("csv.vcf")), straight);
    QCOMPARE(m_runner.readFile(QStringLiteral("xlsx.vcf")), straight);
    // Each line as written in the cards expected, byte for byte.
    const QList<QByteArray> writtenLines = straight.split('\n');
    for (const QByteArray &line : expected.split('\n')) {
        const QByteArray property = line.trimmed();
        if (property.isEmpty() || property.startsWith("BEGIN:") || property.startsWith("VERSION:")
            || property.startsWith("END:"))
            continue;
        QVERIFY2(writtenLines.count(property) >= expected.split('\n').count(property + '\r'),
                 qPrintable(QString::fromUtf8(property + "\n" + straight)));
    }
    const QByteArray judgement = judged(expected, QStringLiteral("out.vcf"), true);
    if (judgement != "same")
        qInfo("%s\n%s", judgement.constData(), straight.constData());
    QVERIFY(judgement == "same");
}

void TestVCardRepeatsRun::jsonRoute_data()
{
    QTest::addColumn<QByteArray>("vCard");
    QTest::addColumn<bool>("ignoreEmptyColumns");
    QTest::addColumn<QByteArray>("expected");
    QTest::addColumn<bool>("ordered");
    QTest::addColumn<QStringList>("warnings");

    // JSON holds no value beside members: a first value whose repeats
    // make its member an object is lost, and told.
    QTest::newRow("first file")
        << QByteArray(FirstFile) << false
        << QByteArray("BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Ann\r\nEMAIL;PID=1:a2@example.org\r\n"
                      "EMAIL;PID=1.1:quoted@example.org\r\nEMAIL;PID=1.1.1:deep@example.org\r\n"
                      "X-APP;X-V=1:one again\r\nX-APP;X-V=1.1:own value\r\nX-APP;X-V=2.1:two one\r\n"
                      "TEL;TYPE=CELL:+1 555 0100\r\nEMAIL:plain2@example.org\r\nEND:VCARD\r\n"
                      "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Bob\r\nEMAIL;PID=1.1:bob-own@example.org\r\n"
                      "TEL;TYPE=CELL:+1 555 0200\r\nX-APP;X-V=2.1:bob two one\r\nEND:VCARD\r\n")
        << true
        << QStringList{QStringLiteral("6 ") + Repeated, QStringLiteral("4 ") + Quoted,
                       QStringLiteral("not written: JSON cannot hold a value and the members"),
                       QStringLiteral("3 ") + Lone.arg("EMAIL;PID=1.1", "EMAIL;PID=1")};
    // Twelve values, the first empty in every card: the empty column is
    // left out. JSON readers order members by their keys, so the numbers
    // come back as 1, 10, 11, 2, ...: the values' order is not kept.
    QByteArray twelve;
    QByteArray eleven;
    for (const char *name : {"Ann", "Bob"}) {
        twelve += QByteArray("BEGIN:VCARD\r\nVERSION:3.0\r\nFN:") + name + "\r\nTEL;TYPE=CELL:\r\n";
        eleven += QByteArray("BEGIN:VCARD\r\nVERSION:3.0\r\nFN:") + name + "\r\n";
        for (int n = 1; n <= 11; ++n) {
            const QByteArray line = "TEL;TYPE=CELL:+1 555 " + QByteArray(name) + QByteArray::number(n) + "\r\n";
            twelve += line;
            eleven += line;
        }
        twelve += "END:VCARD\r\n";
        eleven += "END:VCARD\r\n";
    }
    QTest::newRow("twelve repeats, the first empty")
        << twelve << true << eleven << false
        << QStringList{QStringLiteral("22 ") + Repeated,
                       QStringLiteral("1 ") + Lone.arg("TEL;TYPE=CELL.1", "TEL;TYPE=CELL")};
}

// vCard to JSON and, read with arrays wide, back to vCard: every value JSON
// holds comes back as its property, and what it cannot hold is told.
void TestVCardRepeatsRun::jsonRoute()
{
    QFETCH(QByteArray, vCard);
    QFETCH(bool, ignoreEmptyColumns);
    QFETCH(QByteArray, expected);
    QFETCH(bool, ordered);
    QFETCH(QStringList, warnings);
    if (!PythonScripts::hasModule(QStringLiteral("vobject")))
        QSKIP("python3-vobject is missing (scripts/setup.sh installs it)");
    m_runner.writeFile(QStringLiteral("route.vcf"), vCard);
    m_scene = std::make_unique<GraphScene>();
    addOutput(addInput(QStringLiteral("route.vcf"), int(FileFormat::VCard), 0,
                       [=](InputNode *in) { in->setIgnoreEmptyColumns(ignoreEmptyColumns); }),
              int(FileFormat::Json), QStringLiteral("middle.json"), 0);
    const ProgramResult written = runScene(QStringLiteral("json.transform"));
    QVERIFY2(written.finished && written.exitCode == 0, qPrintable(written.report()));
    m_scene = std::make_unique<GraphScene>();
    addOutput(addInput(QStringLiteral("middle.json"), int(FileFormat::Json), 0,
                       [](InputNode *in) { in->setJsonArraysAsRows(int(ReshapeDirection::Wide)); }),
              int(FileFormat::VCard), QStringLiteral("json.vcf"), 0);
    const ProgramResult back = runScene(QStringLiteral("jsonback.transform"));
    QVERIFY2(back.finished && back.exitCode == 0, qPrintable(back.report()));
    QString problem;
    QVERIFY2(toldAsExpected(written.standardOutput + back.standardOutput, warnings, &problem),
             qPrintable(problem + QLatin1Char('\n') + written.standardOutput + back.standardOutput));
    const QByteArray judgement = judged(expected, QStringLiteral("json.vcf"), ordered);
    if (judgement != "same")
        qInfo("%s\n%s", judgement.constData(), m_runner.readFile(QStringLiteral("json.vcf")).constData());
    QVERIFY(judgement == "same");
}

DARTFOLD_TEST_APPLESS_MAIN(TestVCardRepeatsRun)
#include "tst_vcardrepeatsrun.moc"
