// The item summary window: the cells each kind of item gets, sorting by the
// kind of value, the export, the counts line and what it remembers.
#include <QtTest>

#include "../core/filesizelimit.h"
#include "../core/testapplication.h"
#include "../graph/testnodes.h"
#include "core/appaccess.h"
#include "core/settings.h"
#include "graph/notenode.h"
#include "ui/widgets/nodesummarydialog.h"
#include "modalwatcher.h"
#include "viewtables.h"

#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QToolButton>

#include <sys/stat.h>

namespace {

// The texts of one column, by header name, in the rows' current order.
QStringList columnByName(const QTableWidget *table, const QString &header)
{
    // Stays -1 for a header that does not exist. The table then returns no item for any row, and
    // the result is a "-" for each, the same mark as for a cell without an item.
    int column = -1;
    for (int index = 0; index < table->columnCount(); ++index) {
        if (table->horizontalHeaderItem(index)->text() == header)
            column = index;
    }
    QStringList texts;
    for (int row = 0; row < table->rowCount(); ++row) {
        const QTableWidgetItem *item = table->item(row, column);
        texts.append(item ? item->text() : QStringLiteral("-"));
    }
    return texts;
}

} // namespace

// Each test opens the summary on a scene of four items: an input linked to a transform, the
// transform linked to an output, and a note on its own. The scene is new for every test and every
// data row, since init() runs before each of them.
class TestNodeSummary : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cellsPerKind();
    void sortsByKindOfValue_data();
    void sortsByKindOfValue();
    void exportAndMemory();
    void exportWritesTheFileWhole_data();
    void exportWritesTheFileWhole();

private:
    void buildScene();

    TestApplication m_application;
    std::unique_ptr<TestScene> m_scene;
    // Plain pointers into the current scene. They go stale when buildScene() replaces it, and
    // buildScene() sets them all again.
    FakeInputNode *m_input = nullptr;
    TransformNode *m_transform = nullptr;
    FakeOutputNode *m_output = nullptr;
    NoteNode *m_note = nullptr;
};

void TestNodeSummary::init()
{
    // The dialog remembers its layout in the settings, so a test would otherwise start with what
    // the one before left behind. Column 1 is "Type" and order 1 is descending, which fixes the
    // row order that cellsPerKind() expects.
    Settings *store = settings();
    store->setItemSummaryColOrder({});
    store->setItemSummaryColWidths({});
    store->setItemSummarySortCol(1);
    store->setItemSummarySortOrder(1);
    buildScene();
}

void TestNodeSummary::buildScene()
{
    m_scene = std::make_unique<TestScene>();
    m_input = m_scene->placeInput(QPointF(0, 0));
    m_transform = m_scene->placeTransform(QPointF(200, 0));
    m_output = m_scene->placeOutput(QPointF(400, 0));
    m_note = new NoteNode(-1, QStringLiteral("a note that is long enough"), 0, Qt::yellow);
    m_scene->addItem(m_note);
    m_scene->link(m_input, m_transform);
    m_scene->link(m_transform, m_output);
    m_input->dataset() = tableOf({"a|b"});
    // Steps of 1000 from 0 to 1,234,000 add 1235 rows. Four digits are enough to show the
    // thousands separator in the "Rows" column.
    for (int row = 0; row < 1234567; row += 1000)
        m_input->dataset().appendRow({QStringLiteral("1"), QStringLiteral("2")}, false);
    m_input->setState(int(ItemStatus::UpToDate), false);
    m_transform->setState(int(ItemStatus::Error), false);
}

void TestNodeSummary::cellsPerKind()
{
    NodeSummaryDialog dialog(nullptr, m_scene.get());
    const auto *table = dialog.findChild<QTableWidget *>();
    // Sorted by type, descending: transforms, outputs, notes, inputs.
    QCOMPARE(columnByName(table, "Type"), QStringList({"Transform", "Output", "Note", "Input"}));
    // Rows come in the order transform, output, note, input. The first two have one item upstream
    // each; the note and the input have none and show a dash, not a zero.
    QCOMPARE(columnByName(table, "Upstream"), QStringList({"1", "1", "-", "-"}));
    // The input is the last row, and the transform is the one item it feeds.
    QCOMPARE(columnByName(table, "Downstream Ids").last(), QString::number(m_transform->id()));
    QCOMPARE(columnByName(table, "Downstream").at(1), QStringLiteral("-"));
    // Only the input holds a table, so the other three rows show a dash.
    QCOMPARE(columnByName(table, "Rows"), QStringList({"-", "-", "-", "1,235"}));
    QCOMPARE(columnByName(table, "Name").at(2), QStringLiteral("-"));
    QCOMPARE(columnByName(table, "Status").first(), QStringLiteral("Error"));
    QCOMPARE(columnByName(table, "Processing").last(), QStringLiteral("0.000"));
    QCOMPARE(columnByName(table, "Comment").at(2), QStringLiteral("a note that is long enough"));
    // Row 2 is the note under this sort order. The tool tip repeats the comment in full, for when
    // the column is too narrow to show it.
    QCOMPARE(table->item(2, 15)->toolTip(), QStringLiteral("a note that is long enough"));
    QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("m_label"))->text(),
             QStringLiteral("Inputs: 1, Transforms: 1, Outputs: 1, Notes: 1"));
    QCOMPARE(table->horizontalHeaderItem(6)->toolTip(),
             QStringLiteral("Ids of items downstream.\nClick header to sort by this column."));
}

void TestNodeSummary::sortsByKindOfValue_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QVariant>("smaller");
    QTest::addColumn<QVariant>("larger");
    // Compared as text, "10" would come before "9".
    QTest::newRow("integers by value") << 1 << QVariant(9) << QVariant(10);
    QTest::newRow("reals by value") << 2 << QVariant(0.25) << QVariant(1.5);
    // The first elements decide, 2 before 3, although the first list is the longer one.
    QTest::newRow("lists element-wise") << 3 << QVariant(QVariantList{2, 5}) << QVariant(QVariantList{3});
    // When one list is the beginning of the other, the longer one sorts first.
    QTest::newRow("a list before its own start") << 3 << QVariant(QVariantList{2, 5}) << QVariant(QVariantList{2});
    // "Z" has a lower code than "a", so capitals come before small letters.
    QTest::newRow("texts by code unit") << 0 << QVariant(QStringLiteral("Z")) << QVariant(QStringLiteral("a"));
}

void TestNodeSummary::sortsByKindOfValue()
{
    QFETCH(int, kind);
    QFETCH(QVariant, smaller);
    QFETCH(QVariant, larger);
    SortableWidgetItem first{SortableWidgetItem::Kind(kind)};
    SortableWidgetItem second{SortableWidgetItem::Kind(kind)};
    // Each kind reads its value from its own data role, Qt::UserRole plus the kind, so the value
    // has to be stored under the matching one.
    first.setData(Qt::UserRole + kind, smaller);
    second.setData(Qt::UserRole + kind, larger);
    QVERIFY(first < second);
    // Asking the other way round shows that the order is strict and does not just answer yes to
    // every pair.
    QVERIFY(!(second < first));
}

void TestNodeSummary::exportAndMemory()
{
    {
        NodeSummaryDialog dialog(nullptr, m_scene.get());
        auto *table = dialog.findChild<QTableWidget *>();
        // Id first on screen, ascending.
        table->horizontalHeader()->moveSection(table->horizontalHeader()->visualIndex(0), 1);
        table->sortItems(0, Qt::AscendingOrder);
        // The copy follows what is on screen: section 0 was moved to place 1, so "Type" comes
        // first and "Id" second, and the rows are in the sorted order. Cells are copied as shown,
        // with the separator in "1,235".
        const Dataset copy = dialog.tableToDataset();
        QCOMPARE(copy.columnName(DataIndex(0)), QStringLiteral("Type"));
        QCOMPARE(copy.columnName(DataIndex(1)), QStringLiteral("Id"));
        QCOMPARE(copy.cell(DataIndex(0), DataIndex(0)), QStringLiteral("Input"));
        QCOMPARE(copy.cell(DataIndex(0), DataIndex(8)), QStringLiteral("1,235"));
    }
    // The block above ends the first dialog, and that is when its layout is stored. Both values
    // differ from the 1 that init() had set, so they come from the dialog.
    QCOMPARE(settings()->itemSummarySortCol(1), 0);
    QCOMPARE(settings()->itemSummarySortOrder(), 0);
    NodeSummaryDialog again(nullptr, m_scene.get());
    const auto *table = again.findChild<QTableWidget *>();
    // A new dialog restores the moved columns: the first place on screen belongs to section 1,
    // "Type".
    QCOMPARE(table->horizontalHeader()->logicalIndex(0), 1);
    QCOMPARE(columnByName(table, "Type").first(), QStringLiteral("Input"));
}

void TestNodeSummary::exportWritesTheFileWhole_data()
{
    QTest::addColumn<QString>("target");

    QTest::newRow("written") << "file";
    QTest::newRow("a full disk keeps the old file") << "full disk";
    // The file it would write in its place would cut the pipe from its reader.
    QTest::newRow("a pipe is refused") << "pipe";
}

void TestNodeSummary::exportWritesTheFileWhole()
{
    QFETCH(QString, target);

    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("summary.csv"));
    QFile file(path);
    if (target == QLatin1String("pipe")) {
        // Made under the same name the export will be given, so the dialog meets a pipe where it
        // expects a file.
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    } else {
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Known content that shows later whether a failed export left the old file alone.
        file.write("earlier\n");
        file.close();
    }
    NodeSummaryDialog dialog(nullptr, m_scene.get());
    auto *exportButton = dialog.findChild<QToolButton *>(QStringLiteral("m_exportButton"));
    QVERIFY(exportButton);
    // Messages from the setup must not be counted as messages of the export.
    m_application.messages.clear();
    {
        // Set up before the click, because the click blocks in the file dialog until the path has
        // been chosen.
        const ModalWatcher watcher(choosingFile(path));
        std::unique_ptr<FileSizeLimit> limit;
        // The limit of 16 bytes is less than the export needs, so writing fails partway. It starts
        // after the old file is written and ends with this block, before the result is read.
        if (target == QLatin1String("full disk"))
            limit = std::make_unique<FileSizeLimit>(16);
        QTest::mouseClick(exportButton, Qt::LeftButton);
    }
    // Nothing else may remain in the folder, such as a half-written temporary file. Hidden entries
    // are listed for that reason, and system ones because a pipe is listed as such.
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden | QDir::System),
             QStringList{QStringLiteral("summary.csv")});
    if (target == QLatin1String("pipe")) {
        QVERIFY(!QFileInfo(path).isFile());
        QCOMPARE(m_application.messages.size(), 1);
        QCOMPARE(m_application.messages.first().text,
                 QStringLiteral("Unable to save '%1'. It is not a regular file.").arg(path));
        // Has to leave here: opening a pipe for reading would block, as nobody writes to it.
        return;
    }
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    if (target == QLatin1String("full disk")) {
        QCOMPARE(bytes, QByteArray("earlier\n"));
        QCOMPARE(m_application.messages.size(), 1);
        QCOMPARE(m_application.messages.first().icon, QMessageBox::Critical);
        QCOMPARE(m_application.messages.first().text,
                 QStringLiteral("Unable to save '%1'. %2").arg(path, FileSizeLimit::reason()));
    } else {
        // The file starts with the UTF-8 byte order mark, followed by the headers in their default
        // order with "Id" first.
        QVERIFY2(bytes.startsWith("\xEF\xBB\xBFId,Type,Name,"), bytes.constData());
        // One line per item plus the header line, each ended by a carriage return and a line feed,
        // the last one included.
        QCOMPARE(bytes.count("\r\n"), m_scene->nodes().size() + 1);
        QCOMPARE(m_application.messages.size(), 0);
    }
}

DARTFOLD_TEST_APPLESS_MAIN(TestNodeSummary)
#include "tst_nodesummary.moc"
