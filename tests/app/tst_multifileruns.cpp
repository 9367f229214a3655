// Real "-cli" runs of one file per value whose values collide: a workbook
// named with and without its default sheet, sheet names in other letter
// case, a macro beside its expansion (in the name, the sheet and the
// folder), a text file named with and without a bracketed part. Each write
// mode writes every row to the target its value names, counted against a
// group-by of the input by target, and the values that met are named.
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

#include <QtCore/QDate>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

namespace {

struct Kind
{
    int fileType;
    const char *name; // also the input's column of the values, and the extension
};

// The order matters: initTestCase() builds the judge's requests by walking modes and then kinds,
// and reads the replies back by position in the same nesting. A name that begins with "xls" is
// treated as a workbook in valuesOf() and in the expected warnings.
const Kind kinds[] = {{int(FileFormat::DelimitedText), "csv"}, {int(FileFormat::Json), "json"},
                      {int(FileFormat::Xml), "xml"},           {int(FileFormat::ExcelXlsx), "xlsx"},
                      {int(FileFormat::ExcelXls), "xls"}};

QString year()
{
    return QString::number(QDate::currentDate().year());
}

// The values of one kind's column, row by row; %1 is the extension, %2 the year.
QStringList valuesOf(const QString &extension)
{
    // The prefix matches both "xlsx" and "xls".
    const bool workbook = extension.startsWith(QLatin1String("xls"));
    // Positions are load-bearing: index n becomes row n + 1 of the input, and
    // everyRowInItsTarget_data() refers to these entries by index and row number. The last value
    // repeats the first exactly, and no warning is expected for it.
    QStringList values{QStringLiteral("out/a.%1"), QStringLiteral("out/a.%1[Dartfold]"),
                       QStringLiteral("out/b.%1[Sales]"), QStringLiteral("out/b.%1[SALES]"),
                       QStringLiteral("out/c.%1[y{year}]"), QStringLiteral("out/c.%1[y%2]"),
                       QStringLiteral("out/{transformfname}.%1[S]"), QStringLiteral("out/collide.%1[S]"),
                       QStringLiteral("out_{year}/e.%1"), QStringLiteral("out_%2/e.%1"),
                       QStringLiteral("out/{in.fname}.%1"), QStringLiteral("out/collide_in.%1[x]"),
                       QStringLiteral("out/a.%1[dartfold]"), QStringLiteral("out/c.%1[Other]"),
                       QStringLiteral("out/a.%1")};
    if (!workbook) {
        // A text file has no sheets: the bracketed part names the same file.
        values.replace(11, QStringLiteral("out/collide_in.%1"));
    }
    // Plain replacement suits values that hold only one of the markers, where QString::arg() would
    // complain about a missing one. {year} and the other macros stay in the text for the program
    // to expand.
    for (QString &value : values)
        value.replace(QLatin1String("%1"), extension).replace(QLatin1String("%2"), year());
    return values;
}

} // namespace

// The expensive work happens once, in initTestCase(): one program run per write mode and one judge
// call for all of them. The data rows then only look up the stored result by mode, and the counts
// by "mode/kind".
class TestMultiFileRuns : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void everyRowInItsTarget_data();
    void everyRowInItsTarget();

private:
    bool saveDocument(const QString &folder, int writeMode, int overwriteSheet);

    TestApplication m_application;
    ProgramRunner m_runner;
    QHash<QString, ProgramResult> m_results; // by write mode's row name
    QHash<QString, QJsonObject> m_counts;   // by row name and kind
    // Holds the judge's output when its script failed; empty otherwise.
    QString m_judgeError;
};

namespace {

struct ModeRow
{
    const char *name;
    int writeMode;
    int overwriteSheet;
};

// The first two rows share a write mode and differ only in the overwrite-sheet flag. The name
// identifies the test row, is the key of the stored results and gives the folder its name.
const ModeRow modes[] = {{"overwrite sheet", int(WriteMode::Overwrite), 1},
                         {"overwrite file", int(WriteMode::Overwrite), 0},
                         {"append", int(WriteMode::Append), 1},
                         {"new", int(WriteMode::New), 1}};

// Turns "overwrite sheet" into "overwrite-sheet". everyRowInItsTarget() repeats this replacement
// to find the folder, so the two must change together.
QString folderOf(const ModeRow &mode)
{
    return QString::fromLatin1(mode.name).replace(QLatin1Char(' '), QLatin1Char('-'));
}

} // namespace

// Needs collide_in.csv to exist already, because the input is read here. It reports failure
// through its return value, since QVERIFY contains a bare return and does not compile in a
// function that returns bool.
bool TestMultiFileRuns::saveDocument(const QString &folder, int writeMode, int overwriteSheet)
{
    GraphScene scene;
    auto *in = new InputNode(int(FileFormat::DelimitedText), m_runner.path(QStringLiteral("collide_in.csv")), QString(),
                             QStringLiteral("in"));
    in->setHasHeader(true);
    scene.addItem(in);
    // Reading the input now makes its columns known, so that the loop below can look up their
    // names and ids.
    in->process(false, false);
    int row = 0;
    for (const Kind &kind : kinds) {
        // The targets come from the column's values, such as "out/a.csv", which the expected
        // warnings place under the mode's folder.
        auto *out = new OutputNode(kind.fileType, QStringLiteral("%1/out/unused").arg(folder), QString(),
                                   QStringLiteral("out%1").arg(row));
        out->setSingleOrMulti(int(OutputFileMode::MultipleFiles));
        out->setMultiFileConfirm(false);
        out->setWriteMode(writeMode);
        out->setOverwriteSheet(overwriteSheet);
        out->setEncoding(QStringLiteral("UTF-8"));
        // The CSV header is made from the same kind names, so each output finds its own column.
        const int column = in->dataset().columnNames().indexOf(QLatin1String(kind.name));
        out->setMultiFileColumnRef(in->dataset().columnId(column));
        scene.addItem(out);
        // The counter advances only here, after the node's name has used it, so names run from
        // out0 to out4 and match the vertical positions.
        out->setCentre({GraphScene::gridColumnSpacing, 100.0 * row++});
        scene.addItem(new Connection(in, out));
    }
    QString error;
    if (!saveTransformDocument(scene, QString(), BatchValues(), QStringLiteral("%1/collide.transform").arg(folder),
                               true, &error)) {
        qWarning("%s", qPrintable(error));
        return false;
    }
    return true;
}

void TestMultiFileRuns::initTestCase()
{
    for (const char *module : {"lxml", "openpyxl", "xlrd"}) {
        if (!PythonScripts::hasModule(QLatin1String(module)))
            QSKIP("a Python module of the judge is missing (scripts/setup.sh installs it)");
    }
    QStringList header{QStringLiteral("id")};
    QList<QStringList> columns;
    for (const Kind &kind : kinds) {
        header.append(QLatin1String(kind.name));
        columns.append(valuesOf(QLatin1String(kind.name)));
    }
    // Cells are joined without quoting, which holds only while no value contains a comma, a quote
    // or a line break.
    QString csv = header.join(QLatin1Char(',')) + QLatin1Char('\n');
    // The first column's length sets the row count, so valuesOf() must return equally long lists
    // for each kind.
    for (int r = 0; r < columns.first().size(); ++r) {
        QStringList line{QString::number(r + 1)};
        for (const QStringList &values : qAsConst(columns))
            line.append(values.at(r));
        csv += line.join(QLatin1Char(',')) + QLatin1Char('\n');
    }
    m_runner.writeFile(QStringLiteral("collide_in.csv"), csv.toUtf8());

    QStringList runs;
    // Each mode gets a folder of its own, so one mode's files cannot be mistaken for another's.
    for (const ModeRow &mode : modes) {
        const QString folder = m_runner.path(folderOf(mode));
        QVERIFY(QDir().mkpath(folder + QStringLiteral("/out")));
        QVERIFY(QDir().mkpath(folder + QStringLiteral("/out_") + year()));
        QVERIFY(saveDocument(folder, mode.writeMode, mode.overwriteSheet));
        const ProgramResult result = m_runner.run(
            {folder + QStringLiteral("/collide.transform"), QStringLiteral("-cli"), QStringLiteral("-verbose")});
        // Only completion is required here. The exit code is checked in everyRowInItsTarget(), so
        // a failing mode fails its own rows and the other modes are still run and judged.
        QVERIFY2(result.finished, qPrintable(result.report()));
        m_results.insert(QLatin1String(mode.name), result);
        for (const Kind &kind : kinds)
            runs.append(QStringLiteral("%1:%1:%2").arg(QLatin1String(kind.name), folder));
    }
    // The expansions the judge applies to the values. "collide" is the base name of the saved
    // document and "collide_in" that of the input file.
    const QJsonObject macros{{QStringLiteral("{year}"), year()},
                             {QStringLiteral("{transformfname}"), QStringLiteral("collide")},
                             {QStringLiteral("{in.fname}"), QStringLiteral("collide_in")}};
    QByteArray read;
    if (!PythonScripts::run(QStringLiteral("../../io/data/multifile_targets.py"),
                            QStringList{m_runner.path(QStringLiteral("collide_in.csv")),
                                        QString::fromUtf8(QJsonDocument(macros).toJson(QJsonDocument::Compact))}
                                + runs,
                            &read)) {
        // The failure is kept instead of raised, so each data row reports the judge's message.
        m_judgeError = QString::fromUtf8(read);
        return;
    }
    const QJsonArray counts = QJsonDocument::fromJson(read).array();
    int index = 0;
    // Same nesting as the requests: reply 7 is mode 1, kind 2 (1 * 5 + 2), which is "overwrite
    // file/xml". A missing reply becomes an empty object, which the test rejects.
    for (const ModeRow &mode : modes) {
        for (const Kind &kind : kinds)
            m_counts.insert(QStringLiteral("%1/%2").arg(QLatin1String(mode.name), QLatin1String(kind.name)),
                            counts.at(index++).toObject());
    }
}

void TestMultiFileRuns::everyRowInItsTarget_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QStringList>("warnings"); // <folder>: the mode's folder
    for (const ModeRow &mode : modes) {
        for (const Kind &kind : kinds) {
            const QString extension = QLatin1String(kind.name);
            const bool workbook = extension.startsWith(QLatin1String("xls"));
            const QString noun = workbook ? QStringLiteral("sheet") : QStringLiteral("file");
            const QStringList values = valuesOf(extension);
            // For xlsx, met(2, key(1), key(0)) gives "'<folder>/out/a.xlsx[Dartfold]' at row 2 is
            // the same sheet as '<folder>/out/a.xlsx': ...".
            auto met = [&](int row, const QString &key, const QString &firstKey) {
                return QStringLiteral("'%1' at row %2 is the same %3 as '%4': their rows are written to it together.")
                    .arg(key)
                    .arg(row)
                    .arg(noun, firstKey);
            };
            const QString out = QStringLiteral("<folder>/out/");
            // Drops the leading "out/" (4 characters) and puts the full folder in front, so it
            // fits only values that start that way, not the "out_" ones.
            auto key = [&](int index) -> QString { return out + values.at(index).mid(4); };
            // The same sheet (or file) through the default sheet, through
            // letter case and through a bracketed part: the keys differ.
            QStringList warnings{met(2, key(1), key(0)), met(4, key(3), key(2)), met(13, key(12), key(0))};
            // A macro and its expansion: the same key, so the values are named.
            warnings << met(6, values.at(5), values.at(4)) << met(8, values.at(7), values.at(6))
                     << met(10, values.at(9), values.at(8));
            // These pairs meet only in text files: in a workbook, [x] and [Other] are separate
            // sheets. Row 14 is matched against the expanded form of row 5, with the year in place
            // of {year}.
            if (!workbook) {
                warnings << met(12, values.at(11), values.at(10))
                         << met(14, key(13), out + QStringLiteral("c.%1[y%2]").arg(extension, year()));
            }
            QTest::addRow("%s, %s", mode.name, kind.name) << QString::fromLatin1(mode.name) << extension << warnings;
        }
    }
}

void TestMultiFileRuns::everyRowInItsTarget()
{
    QFETCH(QString, mode);
    QFETCH(QString, kind);
    QFETCH(QStringList, warnings);
    QVERIFY2(m_judgeError.isEmpty(), qPrintable(m_judgeError));
    const ProgramResult result = m_results.value(mode);
    // Colliding values are warned about but must not make the run fail.
    QVERIFY2(result.exitCode == 0, qPrintable(result.report()));
    const QJsonObject counts = m_counts.value(mode + QLatin1Char('/') + kind);
    const QJsonObject expected = counts.value(QStringLiteral("expected")).toObject();
    // Without this check, two empty objects would compare equal and a missing judgement would
    // pass.
    QVERIFY(!expected.isEmpty());
    QCOMPARE(counts.value(QStringLiteral("actual")).toObject(), expected);
    const QString folder = m_runner.path(QString(mode).replace(QLatin1Char(' '), QLatin1Char('-')));
    // Taken by value because replace() edits the string in place.
    for (QString warning : warnings) {
        warning.replace(QLatin1String("<folder>"), folder);
        QVERIFY2(result.standardOutput.contains(warning), qPrintable(warning + QLatin1Char('\n') + result.report()));
    }
}

DARTFOLD_TEST_APPLESS_MAIN(TestMultiFileRuns)
#include "tst_multifileruns.moc"
