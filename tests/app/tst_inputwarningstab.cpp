// The Warnings tab of an input item added to the window, as a person sees it
// after selecting the item: the ragged-rows report of a text file whose
// dropped empty line counts as a row of 1 value, with the header on and off;
// and a small .xls workbook with an empty text cell, which reads without a
// warning.
#include <QtTest>

#include "app/itempane.h"
#include "app/mainwindow.h"
#include "core/appaccess.h"
#include "core/enums.h"
#include "core/settings.h"
#include "graph/graphscene.h"
#include "graph/itemfactory.h"
#include "io/autorecovery.h"
#include "io/fileformat.h"
#include "io/inputnode.h"
#include "io/ioitemfactory.h"
#include "transform/transformregistry.h"
#include "transforms/transformkinds.h"
#include "ui/panels/inputitemwidget.h"

#include "../core/testapplication.h"
#include "../io/emptytextworkbook.h"
#include "testwaits.h"

#include <QCheckBox>
#include <QPlainTextEdit>
#include <QTemporaryDir>

// Drives a real main window: a file is written to a temporary folder, added as an input and
// selected, and the text of its panel's warnings pane is compared with the expected report. Each
// data row gets its own window from init and loses it in cleanup, while the application, the
// installed factories and the folder are shared by all of them. Both tests go through
// addAndSelect, which relies on init having switched automatic running on.
class TestInputWarningsTab : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void raggedRowsReport_data();
    void raggedRowsReport();
    void workbookWithEmptyText_data();
    void workbookWithEmptyText();

private:
    // The one input item added from the file, selected, and its panel.
    InputItemWidget *addAndSelect(const QString &name, const QByteArray &bytes);
    InputNode *input() const;
    QString warningsTabText() const;

    // Members are destroyed in reverse order, so a window still alive at the end goes before the
    // folder and the application it depends on.
    TestApplication m_application;
    QTemporaryDir m_dir;
    std::unique_ptr<MainWindow> m_window;
};

// Runs once, before the first window is built, because the transform prototypes, the format
// catalog and the item factory are application-wide and the windows made later share them.
void TestInputWarningsTab::initTestCase()
{
    TransformRegistry registry;
    registerTransformKinds(registry);
    registry.installPrototypes(*m_application.application());
    Settings::setFileFormatCatalog(fileFormatCatalog());
    ItemFactory::install(std::make_unique<IOItemFactory>());
    QVERIFY(m_dir.isValid());
}

void TestInputWarningsTab::init()
{
    settings()->setProcessingDelay(0.2);
    removeAutoRecoveryFile();
    m_window = std::make_unique<MainWindow>(QStringList{QStringLiteral("dartfold")});
    m_window->resize(1400, 900);
    // The action is found by its object name, so renaming it in the window breaks this line.
    // Without automatic running, the added file would not be read by itself.
    m_window->findChild<QAction *>(QStringLiteral("m_runAutoAction"))->setChecked(true);
}

// Called after each data row, also when that row failed, so the next init does not start with a
// used window.
void TestInputWarningsTab::cleanup()
{
    m_window->setWindowModified(false);
    m_window.reset();
}

InputNode *TestInputWarningsTab::input() const
{
    const QList<IONode *> inputs = m_window->scene()->inputNodes();
    // Null unless the scene holds exactly one input, so a file that was not added and one that was
    // added twice both show up as a failure in addAndSelect.
    return inputs.size() == 1 ? qobject_cast<InputNode *>(inputs.first()) : nullptr;
}

QString TestInputWarningsTab::warningsTabText() const
{
    // Looks the panel up afresh on each call, which lets a retrying comparison see the current
    // text. Without a panel the result is empty, which matches neither expected report.
    ItemWidget *panel = m_window->itemPane()->panel();
    return panel ? panel->warningsPane()->toPlainText() : QString();
}

InputItemWidget *TestInputWarningsTab::addAndSelect(const QString &name, const QByteArray &bytes)
{
    const QString path = m_dir.filePath(name);
    // Data rows of one test reuse the same file name in the shared folder, so the old content is
    // truncated. Null is returned if the file cannot be opened or is written only in part.
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        return nullptr;
    // Flushes the buffered bytes to disk before the window opens the file.
    file.close();
    // Auto run reads the file as it is added.
    m_window->inputDataFromFiles({path}, QPointF());
    if (!input())
        return nullptr;
    // Leaves the new input as the sole selected item, so the pane shows its panel. The cast gives
    // null if some other kind of panel is there.
    m_window->scene()->clearSelection();
    input()->setSelected(true);
    return qobject_cast<InputItemWidget *>(m_window->itemPane()->panel());
}

void TestInputWarningsTab::raggedRowsReport_data()
{
    QTest::addColumn<bool>("header");
    QTest::addColumn<int>("dataRows");
    // The file has three lines and the empty one is dropped, leaving 2 data rows; with the header
    // on, "a,b,c" is taken as the header and 1 is left.
    QTest::newRow("no header") << false << 2;
    QTest::newRow("header") << true << 1;
}

void TestInputWarningsTab::raggedRowsReport()
{
    QFETCH(bool, header);
    QFETCH(int, dataRows);
    InputItemWidget *panel = addAndSelect(QStringLiteral("empty_line.csv"), "a,b,c\n\nd,e,f\n");
    QVERIFY(panel);
    QVERIFY(input()->ignoreEmptyRows());
    // A click toggles the box, so it is made only when the initial setting differs from the wanted
    // one. The input takes the change over later, hence the wait.
    if (panel->hasHeaderCheckBox()->isChecked() != header) {
        panel->hasHeaderCheckBox()->click();
        QTRY_COMPARE_WITH_TIMEOUT(input()->hasHeader(), header, testWaitMs);
    }
    // The row count below is compared once without retrying, so the new read has to be complete
    // first.
    QTRY_COMPARE_WITH_TIMEOUT(input()->state(), int(ItemStatus::UpToDate), testWaitMs);
    QCOMPARE(input()->rowCount(), dataRows);
    // The header is an ordinary row of the read: the numbers count it.
    QTRY_COMPARE_WITH_TIMEOUT(warningsTabText(),
                              QStringLiteral("Number of values per row vary:\n"
                                             "1 input row has 1 value: E.g. input row 2\n"
                                             "2 input rows have 3 values: E.g. input row 1"),
                              testWaitMs);
    QVERIFY(input()->information().contains(QStringLiteral("1 empty row(s) ignored")));
}

void TestInputWarningsTab::workbookWithEmptyText_data()
{
    QTest::addColumn<emptytext::Layout>("layout");
    // An .xls file can hold a text in the cell's own record or as an index into a table of shared
    // strings; the two rows cover an empty text in either form.
    QTest::newRow("empty LABEL") << emptytext::Layout::Labels;
    QTest::newRow("empty shared string") << emptytext::Layout::SharedStrings;
}

void TestInputWarningsTab::workbookWithEmptyText()
{
    QFETCH(emptytext::Layout, layout);
    InputItemWidget *panel = addAndSelect(QStringLiteral("empty.xls"), emptytext::workbook(layout));
    QVERIFY(panel);
    QCOMPARE(input()->fileType(), int(FileFormat::ExcelXls));
    // Compared without waiting, so the read must be complete by the time addAndSelect returns.
    QCOMPARE(input()->state(), int(ItemStatus::UpToDate));
    QCOMPARE(warningsTabText(), QStringLiteral("No messages"));
    QVERIFY(input()->hasHeader());
    QCOMPARE(input()->dataset().header(), (QStringList{"Name", "City"}));
    // The empty text cell still counts as a value: the row keeps two entries, the second an empty
    // string, and so is as long as the header.
    QCOMPARE(input()->dataset().constRow(0), (QStringList{"Ann", ""}));
    QCOMPARE(input()->dataset().constRow(1), (QStringList{"Bob", "Oslo"}));
}

DARTFOLD_TEST_APPLESS_MAIN(TestInputWarningsTab)
#include "tst_inputwarningstab.moc"
