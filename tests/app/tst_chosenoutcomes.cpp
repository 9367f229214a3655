// Outcomes that the options chose, met as a person meets them: a pivot of
// row levels alone neither warns nor asks for pivot columns, and values that
// are not dates are warned about however "Non-date" handles them; the same
// flows saved as documents and run with "-cli".
#include <QtTest>

#include "app/itempane.h"
#include "app/mainwindow.h"
#include "core/appaccess.h"
#include "core/settings.h"
#include "graph/graphscene.h"
#include "graph/ionode.h"
#include "graph/itemfactory.h"
#include "graph/transformnode.h"
#include "io/autorecovery.h"
#include "io/fileformat.h"
#include "io/ioitemfactory.h"
#include "io/transformdocument.h"
#include "transform/parameter.h"
#include "transform/sortlevel.h"
#include "transform/transform.h"
#include "transform/transformregistry.h"
#include "transforms/transformkinds.h"
#include "ui/panels/itemwidget.h"
#include "ui/panels/transformitemwidget.h"
#include "ui/parameters/sortcolumnsparameterwidget.h"
#include "ui/parameters/sortcolumnstablewidget.h"

#include "../core/testapplication.h"
#include "../ui/parameterfixtures.h"
#include "programrun.h"

#include <QPlainTextEdit>
#include <QTabWidget>
#include <QToolButton>

namespace {

// Option values as the tables give them: a pivot-levels option takes a list
// of 1-based column numbers, a single column a number, the rest their value.
using OptionValues = QList<QPair<QString, QVariant>>;

// Column numbers in the options count from 1, so region is 1, year 2 and amount 3. The sums to
// expect are 5 + 7 = 12 for N, 1 for S and 13 in total.
const QByteArray salesCsv = "region,year,amount\nN,2020,5\nN,2021,7\nS,2020,1\n";
// With "d/MM/yyyy" the first value reads as 3 April 2021. The second fits the pattern too, but
// 2023 is no leap year, so it stays unconverted because the day does not exist.
const QByteArray datesCsv = "when\n3/04/2021\n29/02/2023\n";

// %1 takes the format under test. The tests compare the whole text, so the singular "1 value is"
// and the closing line break count; the row number leaves out the header, which makes the leap day
// row 2.
const QString leapReport = QStringLiteral(
    "1 value is not converted. Unconverted values either do not match 'Format from'='%1' or are "
    "non-existent dates for your locale (e.g. 29th February 2023):\n'29/02/2023' at column 'when' row 2\n");

// Turns the plain values of the tables into what each kind of parameter stores. Column numbers are
// resolved through the parameter itself, and buildFlow() calls this after a first run of the
// scene.
void setOption(Parameter *parameter, const QVariant &value)
{
    switch (parameter->kind()) {
    case ParameterKind::PivotColumns: {
        QList<SortLevel> levels;
        // The list order becomes the level order. Each level gets the same flag, so the tables
        // vary nothing but the columns.
        for (const QVariant &number : value.toList())
            levels.append({parameter->columnIdForNumber(number.toInt()), true});
        parameter->setValue(sortLevelsToVariant(levels));
        break;
    }
    case ParameterKind::SingleColumn:
        parameter->setValue(parameter->valueForColumnNumber(value.toInt()));
        break;
    default:
        parameter->setValue(value);
        break;
    }
}

// 5,000 US dates whose day is at most 12 in the first 1,000 rows, with the
// odd cell at the row (1-based; none at 0), or text with a date every tenth row.
QByteArray usDates(const QString &odd, int oddRow)
{
    // Months run from 1 to 12 and days stop at 28, so every date exists, February included. Row 1
    // is 8/6/2020, which reads day first as well as month first; row 1002 is 7/19/2021, the first
    // that can be read month first only.
    QByteArray text = "when\n";
    for (int row = 1; row <= 5000; ++row) {
        const QDate date(2019 + row % 4, 1 + row * 7 % 12, row <= 1000 ? 1 + row * 5 % 12 : 1 + row * 11 % 28);
        QString cell = date.toString(QStringLiteral("M/d/yyyy"));
        // Rows count from 1, so an odd row of 0 matches none. "iso" rewrites the row's own date,
        // 2020-8-6 for row 1, and other words stand in the cell as they are. "text" is used with
        // row 0 and takes the branch below: 4,500 notes and 500 dates.
        if (row == oddRow)
            cell = odd == QLatin1String("iso") ? date.toString(QStringLiteral("yyyy-M-d")) : odd;
        else if (odd == QLatin1String("text") && row % 10 != 0)
            cell = QStringLiteral("note %1").arg(row);
        text += (cell + QLatin1Char('\n')).toUtf8();
    }
    return text;
}

} // namespace

// Lets QFETCH and addColumn carry the option lists. The macro has to stand at global scope, and
// the alias spares it the comma inside the pair type, which the preprocessor would take for a
// second argument.
Q_DECLARE_METATYPE(OptionValues)

class TestChosenOutcomes : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void pivotLevels_data();
    void pivotLevels();
    void addingARowLevelDropsTheFrame();
    void nonDates_data();
    void nonDates();
    void commandLineRuns_data();
    void commandLineRuns();
    void formatFromGuessedFromTheWholeColumn_data();
    void formatFromGuessedFromTheWholeColumn();

private:
    // file -> kind with the options, run; the item selected so that the pane shows its panel.
    TransformNode *buildFlow(const QString &file, const QString &kind, const OptionValues &values);
    // Null when the pane shows something other than a transform's panel.
    TransformItemWidget *panel() const;
    SortColumnsTableWidget *levelsTable(const QString &name) const;

    // Members are destroyed in reverse order, so the window goes before the application object
    // that its widgets need. Keep this one first.
    TestApplication m_application;
    ProgramRunner m_runner;
    // A new window for each data row: init() makes it and cleanup() destroys it, so no flow
    // carries over to the next row.
    std::unique_ptr<MainWindow> m_window;
};

void TestChosenOutcomes::initTestCase()
{
    // Runs once, before the first init(), so the transform kinds, the file formats and the item
    // factory are in place when the first window is made.
    TransformRegistry registry;
    registerTransformKinds(registry);
    registry.installPrototypes(*m_application.application());
    Settings::setFileFormatCatalog(fileFormatCatalog());
    ItemFactory::install(std::make_unique<IOItemFactory>());
    m_runner.writeFile(QStringLiteral("sales.csv"), salesCsv);
    m_runner.writeFile(QStringLiteral("dates.csv"), datesCsv);
}

void TestChosenOutcomes::init()
{
    // Done before the window is made, so that no row starts with a recovery file left behind by an
    // earlier one.
    removeAutoRecoveryFile();
    m_window = std::make_unique<MainWindow>(QStringList{QStringLiteral("dartfold")});
    m_window->resize(1400, 900);
    // addingARowLevelDropsTheFrame() clicks a button and does not call run() afterwards, so it
    // works with automatic running switched on.
    m_window->findChild<QAction *>(QStringLiteral("m_runAutoAction"))->setChecked(true);
}

void TestChosenOutcomes::cleanup()
{
    // Each row leaves an unsaved flow behind; clearing the flag first lets the window go as one
    // with nothing to save.
    m_window->setWindowModified(false);
    m_window.reset();
}

TransformNode *TestChosenOutcomes::buildFlow(const QString &file, const QString &kind, const OptionValues &values)
{
    GraphScene *scene = m_window->scene();
    // Taking the first input node relies on a window without other inputs, so call this once per
    // window.
    m_window->inputDataFromFiles({m_runner.path(file)}, QPointF());
    IONode *input = scene->inputNodes().first();
    // The input has to be the one selected item when the transform is added, since the selection
    // decides what the new item is connected to.
    scene->clearSelection();
    input->setSelected(true);
    TransformNode *item = scene->addTransform(transformByTypeName(kind));
    // This run comes before the options are set, so the item has seen its input's columns by then;
    // the run after the loop applies the options. With an empty list the item keeps what it chose
    // for itself, which the "Format from" test relies on.
    scene->run(GraphScene::Everything, true);
    for (const auto &value : values)
        setOption(item->transform()->optionByName(value.first), value.second);
    scene->run(GraphScene::Everything, true);
    scene->clearSelection();
    item->setSelected(true);
    return item;
}

TransformItemWidget *TestChosenOutcomes::panel() const
{
    return qobject_cast<TransformItemWidget *>(m_window->itemPane()->panel());
}

SortColumnsTableWidget *TestChosenOutcomes::levelsTable(const QString &name) const
{
    // A missing panel or an editor of another type gives null, which is why pivotLevels() verifies
    // the table before asking about its frame.
    auto *editor = panel() ? qobject_cast<SortColumnsParameterWidget *>(panel()->parameterWidgetByName(name))
                           : nullptr;
    return editor ? editor->table() : nullptr;
}

void TestChosenOutcomes::pivotLevels_data()
{
    QTest::addColumn<OptionValues>("values");
    QTest::addColumn<QString>("warnings");
    QTest::addColumn<bool>("columnsFramed");
    QTest::addColumn<bool>("rowsFramed");

    // "Columns" holds the row levels and "Rows" the column levels.
    QTest::newRow("row levels alone")
        << OptionValues{{"Columns", QVariantList{1}}, {"Sum", 3}} << QString() << false << false;
    QTest::newRow("column levels alone")
        << OptionValues{{"Rows", QVariantList{2}}, {"Sum", 3}} << QString() << false << false;
    // With both level lists empty, both options are named in the warning and both tables are
    // framed. One level in either list, as in the rows above, clears the two together.
    QTest::newRow("no levels") << OptionValues{{"Sum", 3}}
                               << "2 options not set ('Pivot columns','Pivot rows')" << true << true;
}

void TestChosenOutcomes::pivotLevels()
{
    QFETCH(OptionValues, values);
    QFETCH(QString, warnings);
    QFETCH(bool, columnsFramed);
    QFETCH(bool, rowsFramed);

    TransformNode *pivot = buildFlow(QStringLiteral("sales.csv"), QStringLiteral("Pivot"), values);
    QCOMPARE(pivot->warningsText(false), warnings);
    // Comparing two truth values checks both directions: icon 3 has to show with a warning and
    // must not show without one.
    QCOMPARE(pivot->statusIcon() == 3, !warnings.isEmpty());
    QVERIFY(levelsTable(QStringLiteral("Rows")));
    // The names cross over here: the frame for pivot columns is on the table called "Rows", and
    // the one for pivot rows on "Columns".
    QCOMPARE(showsAttentionFrame(levelsTable(QStringLiteral("Rows"))), columnsFramed);
    QCOMPARE(showsAttentionFrame(levelsTable(QStringLiteral("Columns"))), rowsFramed);
}

void TestChosenOutcomes::addingARowLevelDropsTheFrame()
{
    buildFlow(QStringLiteral("sales.csv"), QStringLiteral("Pivot"), {{"Sum", 3}});
    QVERIFY(showsAttentionFrame(levelsTable(QStringLiteral("Rows"))));
    auto *rowsEditor = panel()->parameterWidgetByName(QStringLiteral("Columns"));
    QToolButton *add = nullptr;
    // The button is known by its tooltip alone, so a new wording of the tooltip makes the check
    // below fail.
    for (QToolButton *button : rowsEditor->findChildren<QToolButton *>()) {
        if (button->toolTip().startsWith(QLatin1String("Add a pivot level")))
            add = button;
    }
    QVERIFY(add);
    add->click();
    // Checked straight after the click without waiting, so the frames have to be updated within
    // it. The level went into "Columns", yet the frame on "Rows" must go as well.
    QVERIFY(!showsAttentionFrame(levelsTable(QStringLiteral("Rows"))));
    QVERIFY(!showsAttentionFrame(levelsTable(QStringLiteral("Columns"))));
}

void TestChosenOutcomes::nonDates_data()
{
    QTest::addColumn<OptionValues>("values");
    QTest::addColumn<QString>("warnings");
    QTest::addColumn<QString>("information");

    const OptionValues iso{{"Input", "d/MM/yyyy"}, {"Output", "yyyy-MM-dd"}};
    QTest::newRow("left") << iso << leapReport.arg(QStringLiteral("d/MM/yyyy")) << QString();
    // Emptying the cell changes the output but not the report, so the expected text is the same as
    // for "left".
    QTest::newRow("emptied") << iso + OptionValues{{"Non_Date", "Change to empty"}}
                             << leapReport.arg(QStringLiteral("d/MM/yyyy")) << QString();
    // A format that reads no value at all is likelier wrong than the data.
    QTest::newRow("no value reads")
        << OptionValues{{"Input", "yyyy"}, {"Output", "yyyy-MM-dd"}}
        << QStringLiteral("2 values are not converted. Unconverted values either do not match 'Format from'='yyyy' "
                          "or are non-existent dates for your locale (e.g. 29th February 2023):\n"
                          "'3/04/2021' at column 'when' row 1\n'29/02/2023' at column 'when' row 2\n")
        << QString();
}

void TestChosenOutcomes::nonDates()
{
    QFETCH(OptionValues, values);
    QFETCH(QString, warnings);
    QFETCH(QString, information);

    TransformNode *dates = buildFlow(QStringLiteral("dates.csv"), QStringLiteral("Date_Format"), values);
    QCOMPARE(dates->warningsText(false), warnings);
    QCOMPARE(dates->informationText(false), information);
    QCOMPARE(dates->statusIcon() == 3, !warnings.isEmpty());
    QVERIFY(panel());
    // An empty text appears in the pane as "No messages", so the panes are compared with that in
    // place of an empty string.
    QCOMPARE(panel()->warningsPane()->toPlainText(), warnings.isEmpty() ? QStringLiteral("No messages") : warnings);
    QCOMPARE(panel()->infoPane()->toPlainText(), information.isEmpty() ? QStringLiteral("No messages") : information);
}

void TestChosenOutcomes::commandLineRuns_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<OptionValues>("values");
    QTest::addColumn<bool>("warns");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("pivot of row levels alone")
        << "sales.csv" << "Pivot" << OptionValues{{"Columns", QVariantList{1}}, {"Sum", 3}} << false
        << QByteArray("region,Grand Sum\r\nN,12\r\nS,1\r\nGrand Sum,13\r\n");
    QTest::newRow("non-dates left")
        << "dates.csv" << "Date_Format" << OptionValues{{"Input", "d/MM/yyyy"}, {"Output", "yyyy-MM-dd"}} << true
        << QByteArray("when\r\n2021-04-03\r\n29/02/2023\r\n");
}

// The flow saved as a document and run by the real program: the run ends
// well, reports no item in error (a warning is no error) and writes what the
// window showed.
void TestChosenOutcomes::commandLineRuns()
{
    QFETCH(QString, file);
    QFETCH(QString, kind);
    QFETCH(OptionValues, values);
    QFETCH(bool, warns);
    QFETCH(QByteArray, expected);

    TransformNode *item = buildFlow(file, kind, values);
    QCOMPARE(item->hasWarnings(), warns);
    const QString output = m_runner.path(QStringLiteral("out.csv"));
    // buildFlow() leaves the transform selected, and the output is added to that selection; the
    // run that follows writes the file.
    QVERIFY(m_window->addOutputToFile(output));
    m_window->scene()->run(GraphScene::Everything, true);
    const QByteArray written = m_runner.readFile(output);
    // Compares the end of the file, so bytes ahead of the table do not matter here. The last check
    // of the test compares the whole file.
    QCOMPARE(written.right(expected.size()), expected);
    const QString document = m_runner.path(QStringLiteral("flow.transform"));
    QString error;
    QVERIFY2(saveTransformDocument(*m_window->scene(), QString(), BatchValues(), document, true, &error),
             qPrintable(error));
    // Without this the last comparison could pass on the file the window wrote, even if the
    // program wrote nothing.
    QFile::remove(output);

    const ProgramResult result = m_runner.run({document, QStringLiteral("-cli"), QStringLiteral("-verbose")});
    QVERIFY(result.finished);
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(result.errorLines(), QStringList());
    QVERIFY2(!result.standardOutput.contains(QLatin1String("Error")), qPrintable(result.standardOutput));
    QVERIFY2(result.standardOutput.contains(QLatin1String(" Output file: ")), qPrintable(result.standardOutput));
    QCOMPARE(m_runner.readFile(output), written);
}

void TestChosenOutcomes::formatFromGuessedFromTheWholeColumn_data()
{
    QTest::addColumn<QString>("odd");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("formatFrom");

    QTest::newRow("no odd cell") << "" << 0 << "M/d/yyyy";
    // One odd cell, wherever it stands among these early rows, must not change the guess. The
    // first 1,000 dates fit both orders, so the answer has to come from rows further down.
    for (const int row : {1, 11, 40, 50, 60, 101}) {
        for (const char *odd : {"n/a", "-", "iso"})
            QTest::newRow(qPrintable(QStringLiteral("%1 at row %2").arg(QLatin1String(odd)).arg(row)))
                << odd << row << "M/d/yyyy";
    }
    // Dates in a tenth of the rows: no format is handed on.
    QTest::newRow("text with a few dates") << "text" << 0 << "d/MM/yyyy";
}

// DateTime Format added after its input is selected guesses "Format from"
// from the whole column when one leading cell is odd.
void TestChosenOutcomes::formatFromGuessedFromTheWholeColumn()
{
    QFETCH(QString, odd);
    QFETCH(int, row);
    QFETCH(QString, formatFrom);

    // The settings are shared by the whole test program. They are put back before the comparison,
    // because a failing QCOMPARE returns at once and would leave the day-first list to later
    // tests.
    const QStringList formats = settings()->dateFormatList();
    settings()->setDateFormats(Settings::defaultDayFirstDateFormats());
    m_runner.writeFile(QStringLiteral("us.csv"), usDates(odd, row));
    // No options are passed, so "Input" holds what the item found for itself.
    TransformNode *item = buildFlow(QStringLiteral("us.csv"), QStringLiteral("Date_Format"), {});
    settings()->setDateFormats(formats.join(QLatin1Char('\n')));
    QCOMPARE(item->transform()->optionByName(QStringLiteral("Input"))->toString(), formatFrom);
}

DARTFOLD_TEST_APPLESS_MAIN(TestChosenOutcomes)
#include "tst_chosenoutcomes.moc"
