/*
 * Lists the nodes of a scene in a sortable table, a row for each, and copies or exports that table
 * as a dataset. The constructor fills it once through fillTable. Each cell keeps its raw value in
 * a data role chosen by its kind, so that sorting compares numbers and id lists and not their
 * text. Hovering and double clicking lead from a row back to its node through the Id cell. Column
 * order, widths and sorting are read from the settings in fillTable and written back by the
 * destructor.
 */
#include "ui/widgets/nodesummarydialog.h"

#include "core/appaccess.h"
#include "core/application.h"
#include "core/busycursor.h"
#include "core/dataset.h"
#include "core/enums.h"
#include "core/enumtexts.h"
#include "core/filedialogs.h"
#include "core/messagebox.h"
#include "core/numbertext.h"
#include "core/paths.h"
#include "core/settings.h"
#include "core/textutilities.h"
#include "core/theme.h"
#include "core/updateblocker.h"
#include "core/windowutils.h"
#include "graph/connection.h"
#include "graph/graphscene.h"
#include "graph/node.h"
#include "io/outputfile.h"
#include "io/textwriters.h"
#include "ui/widgets/tips.h"
#include "ui_nodesummarydialog.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QGraphicsView>
#include <QHeaderView>
#include <QMimeData>
#include <QTextStream>
#include <QTimer>

#include <algorithm>

namespace {

const QString geometryKey = QStringLiteral("item_summary_window_geometry");
const int columnCount = 16;
const int statusIconSize = 24;
const int longTextLength = 512;
const int toolTipFromLength = 16;

// These are logical column numbers: they must match the order of headers and stay below
// columnCount. The settings store them too, so renumbering would apply a user's saved order,
// widths and sort column to the wrong columns.
enum Column {
    IdColumn, TypeColumn, NameColumn, UpstreamColumn, UpstreamIdsColumn, DownstreamColumn,
    DownstreamIdsColumn, ColumnsColumn, RowsColumn, StatusColumn, ProcessingColumn, ResultColumn,
    WarningsColumn, InfoColumn, LastProcessedColumn, CommentColumn
};

struct ColumnHeader
{
    const char *text;
    const char *description;
};

const ColumnHeader headers[columnCount] = {
    {"Id", "Item Id."},
    {"Type", "Item type."},
    {"Name", "Item name."},
    {"Upstream", "Number of items upstream."},
    {"Upstream Ids", "Ids of items upstream."},
    {"Downstream", "Number of items downstream."},
    {"Downstream Ids", "Ids of items downstream."},
    {"Columns", "Number of columns in dataset."},
    {"Rows", "Number of rows in dataset."},
    {"Status", "Item status."},
    {"Processing", "Processing time in seconds."},
    {"Result", "Processing result."},
    {"Warnings", "Warnings."},
    {"Info", "Info."},
    {"Last Processed", "DateTime last processed in current session."},
    {"Comment", "Item comment."},
};

// The raw number goes into role UserRole + 1, where operator< looks for an Integer. It is kept
// apart from the text, which may contain group separators. The other makers below pair their own
// kind and role in the same way, so a role must be changed in both places.
QTableWidgetItem *integerItem(qint64 value, bool groupSeparators)
{
    auto *item = new SortableWidgetItem(SortableWidgetItem::Integer);
    item->setData(Qt::UserRole + 1, value);
    item->setText(formatInt(value, groupSeparators));
    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

QTableWidgetItem *realItem(double value)
{
    auto *item = new SortableWidgetItem(SortableWidgetItem::Real);
    item->setData(Qt::UserRole + 2, value);
    item->setText(formatDouble(value, true, 3, false));
    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

// The list is taken by value, so sorting it leaves the caller's list alone. Ids 7, 2 and 5 are
// shown as "2,5,7", and two cells are compared from their smallest ids on.
QTableWidgetItem *listItem(QList<int> values)
{
    std::sort(values.begin(), values.end());
    auto *item = new SortableWidgetItem(SortableWidgetItem::IntegerList);
    QVariantList list;
    QStringList texts;
    for (const int value : qAsConst(values)) {
        list.append(value);
        texts.append(QString::number(value));
    }
    item->setData(Qt::UserRole + 3, list);
    item->setText(texts.join(QLatin1Char(',')));
    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

QTableWidgetItem *textItem(const QString &text)
{
    auto *item = new SortableWidgetItem(SortableWidgetItem::Text);
    item->setData(Qt::UserRole, text);
    item->setText(text);
    item->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Texts of up to 15 characters get no tool tip.
    if (text.size() >= toolTipFromLength)
        item->setToolTip(clipText(text, longTextLength, true));
    return item;
}

// The neighbour is at the start of an incoming connection and at the end of an outgoing one. There
// is one entry per connection, so a neighbour joined by two connections is listed and counted
// twice.
QList<int> connectedIds(const Node *node, int direction)
{
    QList<int> ids;
    for (const Connection *connection : node->connections(direction))
        ids.append(direction == Node::Incoming ? connection->startNodeId() : connection->endNodeId());
    return ids;
}

} // namespace

// The kind of this item alone picks the role, which relies on all cells of a column being of one
// kind. Rows without a cell in the sorted column are not compared; Qt puts them last.
bool SortableWidgetItem::operator<(const QTableWidgetItem &other) const
{
    switch (type()) {
    case Integer:
        return data(Qt::UserRole + 1).toLongLong() < other.data(Qt::UserRole + 1).toLongLong();
    case Real:
        return data(Qt::UserRole + 2).toDouble() < other.data(Qt::UserRole + 2).toDouble();
    case IntegerList: {
        const QVariantList mine = data(Qt::UserRole + 3).toList();
        const QVariantList theirs = other.data(Qt::UserRole + 3).toList();
        // The first differing id decides: 2,5 comes before 2,7. If there is none, the longer list
        // is the lesser, so 2,5 also comes before 2. Equal lists give false both ways, as sorting
        // requires.
        for (int index = 0; index < mine.size() && index < theirs.size(); ++index) {
            if (mine.at(index).toInt() != theirs.at(index).toInt())
                return mine.at(index).toInt() < theirs.at(index).toInt();
        }
        // A list comes before every shorter list it begins with.
        return theirs.size() < mine.size();
    }
    default:
        // This compares character codes, so capitals come before small letters: "Zoo" sorts before
        // "apple".
        return data(Qt::UserRole).toString() < other.data(Qt::UserRole).toString();
    }
}

NodeSummaryDialog::NodeSummaryDialog(QWidget *parent, GraphScene *scene)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                  | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint),
      m_ui(std::make_unique<Ui::NodeSummaryDialog>()), m_scene(scene)
{
    m_ui->setupUi(this);
    m_ui->m_exportButton->setIcon(themedIcon(QStringLiteral("document-corner-arrow-right-circle@2x.png")));
    m_ui->m_exportButton->setToolTip(QStringLiteral("Export the summary data to a file."));
    m_ui->m_clipboardButton->setIcon(themedIcon(QStringLiteral("clipboard-arrow-right-circle_2@2x.png")));
    m_ui->m_clipboardButton->setToolTip(QStringLiteral("Copy the summary data to the clipboard."));
    connect(m_ui->m_exportButton, &QToolButton::clicked, this, &NodeSummaryDialog::onClickedExport);
    connect(m_ui->m_clipboardButton, &QToolButton::clicked, this, &NodeSummaryDialog::onClickedClipboard);
    QTableWidget *table = m_ui->m_tableWidget;
    table->setDropIndicatorShown(false);
    // Without mouse tracking, itemEntered would come only while a mouse button is held down, and
    // hovering would highlight nothing.
    table->setMouseTracking(true);
    table->horizontalHeader()->setSectionsMovable(true);
    table->horizontalHeader()->setStretchLastSection(true);
    fillTable();
    connect(table, &QTableWidget::itemEntered, this, &NodeSummaryDialog::onItemEntered);
    connect(table, &QTableWidget::itemDoubleClicked, this, &NodeSummaryDialog::onItemDoubleClicked);
    restoreWindowGeometry(this, geometryKey);
}

NodeSummaryDialog::~NodeSummaryDialog()
{
    // The highlight is set on the node in the scene, not in this dialog, so it would stay after
    // closing if it were not taken off here. The table and its items still exist at this point,
    // since m_ui is destroyed after this body.
    if (m_hoveredItem)
        setItemHighlighted(m_hoveredItem, false);
    const QHeaderView *header = m_ui->m_tableWidget->horizontalHeader();
    QList<int> order;
    QList<int> widths;
    // One index serves two meanings. For the order it is a place on screen, giving the column
    // shown there; for the widths it is the logical column. If Name is dragged to the front, the
    // order starts 2, 0, 1, while its width is still entry 2. fillTable reads both lists the same
    // way.
    for (int position = 0; position < columnCount; ++position) {
        order.append(header->logicalIndex(position));
        widths.append(header->sectionSize(position));
    }
    Settings *store = settings();
    store->setItemSummaryColOrder(order);
    store->setItemSummarySortCol(header->sortIndicatorSection());
    store->setItemSummarySortOrder(int(header->sortIndicatorOrder()));
    store->setItemSummaryColWidths(widths);
    saveWindowGeometry(this, geometryKey);
}

void NodeSummaryDialog::fillTable()
{
    const BusyCursor busy;
    QTableWidget *table = m_ui->m_tableWidget;
    const UpdateBlocker blocker(table);
    // With sorting on, setting a cell in the sort column could move its row at once, and the
    // remaining cells would land in another node's row.
    table->setSortingEnabled(false);
    const QList<Node *> nodes = m_scene ? m_scene->nodes() : QList<Node *>();
    table->setColumnCount(columnCount);
    table->setRowCount(nodes.size());

    const Settings *store = settings();
    QHeaderView *header = table->horizontalHeader();
    const QList<int> order = store->itemSummaryColOrder();
    // Working from the last place to the first keeps the places already set, as each later move
    // happens to their left. With three columns and a stored order of 2, 0, 1, column 1 goes last,
    // giving 0, 2, 1, and then column 0 goes to the middle, giving 2, 0, 1. Places beyond the
    // stored list and column numbers out of range are skipped.
    for (int position = columnCount - 1; position >= 0; --position) {
        if (position >= order.size())
            continue;
        const int logical = order.at(position);
        if (logical >= 0 && logical < columnCount)
            header->moveSection(header->visualIndex(logical), position);
    }
    const QList<int> widths = store->itemSummaryColWidths();
    // Columns without a stored width get the width of this header text plus a tenth.
    const int defaultWidth = int(table->fontMetrics().horizontalAdvance(QStringLiteral("Downstream Ids")) * 1.1);
    for (int column = 0; column < columnCount; ++column)
        header->resizeSection(column, column < widths.size() ? widths.at(column) : defaultWidth);
    for (int column = 0; column < columnCount; ++column) {
        auto *item = new QTableWidgetItem(QString::fromLatin1(headers[column].text));
        item->setToolTip(QString::fromLatin1(headers[column].description)
                         + QStringLiteral("\nClick header to sort by this column."));
        table->setHorizontalHeaderItem(column, item);
    }

    int kinds[4] = {0, 0, 0, 0};
    for (int row = 0; row < nodes.size(); ++row) {
        const Node *node = nodes.at(row);
        const int type = node->type();
        const bool note = type == Node::NoteType;
        const bool input = type == Node::InputType;
        const bool output = type == Node::OutputType;
        table->setItem(row, IdColumn, integerItem(node->id(), false));
        table->setItem(row, TypeColumn, textItem(node->typeLabel()));
        table->setItem(row, ResultColumn, textItem(node->resultSummary()));
        const QDateTime processed = node->lastProcessed();
        // The ISO form starts with the year and goes down to milliseconds, so sorting this column
        // as text orders it by date and time. An item without a valid time gets an empty text.
        table->setItem(row, LastProcessedColumn,
                       textItem(processed.isValid() ? processed.toString(Qt::ISODateWithMs) : QString()));
        table->setItem(row, CommentColumn, textItem(node->comment()));
        // The count is kept at the distance from InputType, so the four types must have
        // consecutive values in the order of kindNames below.
        if (type >= Node::InputType && type <= Node::NoteType)
            ++kinds[type - Node::InputType];
        // A note keeps just its id, type, result, last processed and comment cells. The others
        // stay null, so code that reads cells has to check for that.
        if (note)
            continue;
        table->setItem(row, NameColumn, textItem(node->displayName()));
        if (!input) {
            const QList<int> upstream = connectedIds(node, Node::Incoming);
            table->setItem(row, UpstreamColumn, integerItem(upstream.size(), true));
            if (!upstream.isEmpty())
                table->setItem(row, UpstreamIdsColumn, listItem(upstream));
        }
        if (!output) {
            const QList<int> downstream = connectedIds(node, Node::Outgoing);
            table->setItem(row, DownstreamColumn, integerItem(downstream.size(), true));
            if (!downstream.isEmpty())
                table->setItem(row, DownstreamIdsColumn, listItem(downstream));
        }
        // In any other state the two cells are left out, so the table shows a blank and not a size
        // of 0.
        if (node->state() == int(ItemStatus::UpToDate)) {
            table->setItem(row, ColumnsColumn, integerItem(node->columnCount(), true));
            table->setItem(row, RowsColumn, integerItem(node->rowCount(), true));
        }
        QTableWidgetItem *status = textItem(itemStatusText(node->state()));
        status->setIcon(QIcon(Node::statusIconPixmap(node->statusIcon(), statusIconSize)));
        table->setItem(row, StatusColumn, status);
        table->setItem(row, ProcessingColumn, realItem(node->processingMsecs() / 1000.0));
        table->setItem(row, WarningsColumn, textItem(node->warningsText(true)));
        table->setItem(row, InfoColumn, textItem(node->informationText(true)));
    }
    // The stored column is clamped to 0 to 15, so a stored 20 would sort by Comment.
    table->sortItems(qBound(0, store->itemSummarySortCol(TypeColumn), columnCount - 1),
                     store->itemSummarySortOrder() == 0 ? Qt::AscendingOrder : Qt::DescendingOrder);
    // Turning sorting on sorts at once by the header's indicator. sortItems has just set that to
    // the stored choice, so it must come first.
    table->setSortingEnabled(true);
    table->setCurrentItem(nullptr);

    const char *kindNames[4] = {"Inputs: %1", "Transforms: %1", "Outputs: %1", "Notes: %1"};
    QStringList counts;
    // Kinds without items are left out: two inputs and one note give "Inputs: 2, Notes: 1".
    for (int kind = 0; kind < 4; ++kind) {
        if (kinds[kind] > 0)
            counts.append(QString::fromLatin1(kindNames[kind]).arg(kinds[kind]));
    }
    m_ui->m_label->setText(counts.join(QStringLiteral(", ")));
    table->setToolTip(QStringLiteral("Click a header to sort.\nDrag columns to a different order.\n"
                                     "Hover over a row to highlight that item in the Center pane.\n"
                                     "Double click a row to select that item in the Center pane."));
}

// Copies the table as the user has arranged it: rows in their sorted order, columns by their place
// on screen, and the displayed text rather than the raw values. A column dragged to the front
// becomes column 0 of the dataset. Null cells are not written.
Dataset NodeSummaryDialog::tableToDataset() const
{
    const BusyCursor busy;
    const QTableWidget *table = m_ui->m_tableWidget;
    Dataset dataset;
    dataset.resize(table->rowCount(), table->columnCount());
    const QHeaderView *header = table->horizontalHeader();
    for (int column = 0; column < table->columnCount(); ++column) {
        const DataIndex position(header->visualIndex(column));
        const QTableWidgetItem *headerItem = table->horizontalHeaderItem(column);
        dataset.setColumnName(position, headerItem ? headerItem->text() : QString());
        for (int row = 0; row < table->rowCount(); ++row) {
            if (const QTableWidgetItem *item = table->item(row, column))
                dataset.setValue(DataIndex(row), position, item->text());
        }
    }
    return dataset;
}

void NodeSummaryDialog::onClickedClipboard()
{
    const Dataset dataset = tableToDataset();
    // The clipboard takes ownership of the mime data, so it must not be deleted here.
    QApplication::clipboard()->setMimeData(dataset.toMimeData(settings()->copyDataAs()), QClipboard::Clipboard);
}

void NodeSummaryDialog::onClickedExport()
{
    // The file name is appended to the folder as it is, so the folder has to end in a separator;
    // the home path gets one for that reason.
    const QString folder = app() ? app()->documentFolder() : QDir::homePath() + QDir::separator();
    const QString name = QDir::toNativeSeparators(
        chooseSaveFileName(this, QStringLiteral("Save"), folder + QStringLiteral("summary.csv"),
                                     QStringLiteral("Summary data (*.csv)"), nullptr, fileDialogOptions()));
    // An empty name means that the user cancelled, so no message is shown.
    if (name.isEmpty())
        return;
    const Dataset dataset = tableToDataset();
    QString reason;
    const bool written = writeWholeTextFile(name, [&dataset](QTextStream &stream) {
        writeDelimited(stream, dataset, true, QStringLiteral("UTF-8"), DelimiterType::Comma, QString(),
                       OutputQuoting::AsNeeded, LineEnding::Windows, true, nullptr, nullptr);
        return true;
    }, &reason);
    if (!written)
        criticalMessage(this, QStringLiteral("Unable to save '%1'. %2").arg(name, reason));
}

// Finds the node by the id in the row, since sorting moves rows and the row number says nothing
// about the node. The Id cells are made without group separators for toInt to read them: "1234"
// converts, "1,234" would not. A missing cell, an unreadable id or a null scene gives null.
Node *NodeSummaryDialog::nodeOfRow(int row) const
{
    const QTableWidgetItem *id = m_ui->m_tableWidget->item(row, IdColumn);
    bool ok = false;
    const int value = id ? id->text().toInt(&ok) : 0;
    return ok && m_scene ? m_scene->findNodeById(value) : nullptr;
}

void NodeSummaryDialog::setItemHighlighted(QTableWidgetItem *item, bool on)
{
    if (!item || item->tableWidget() != m_ui->m_tableWidget)
        return;
    if (Node *node = nodeOfRow(item->row())) {
        node->setHighlighted(on);
        node->update();
    }
}

// The old highlight goes off before the new one comes on, so moving between two cells of one row
// leaves its node highlighted. The last one stays until another cell is entered or the dialog is
// destroyed.
void NodeSummaryDialog::onItemEntered(QTableWidgetItem *item)
{
    if (m_hoveredItem)
        setItemHighlighted(m_hoveredItem, false);
    m_hoveredItem = item;
    if (m_hoveredItem)
        setItemHighlighted(m_hoveredItem, true);
}

void NodeSummaryDialog::onItemDoubleClicked(QTableWidgetItem *item)
{
    if (!item || item->tableWidget() != m_ui->m_tableWidget)
        return;
    Node *node = nodeOfRow(item->row());
    // A node was found, so m_scene is not null and can be used unchecked from here on.
    if (!node)
        return;
    // Selecting a node adds to the selection, so the old one is cleared first to leave this node
    // alone selected.
    m_scene->clearSelection();
    node->setSelected(true);
    const QList<QGraphicsView *> views = m_scene->views();
    // Just the first view scrolls, and only as far as needed to show the node with a margin of 50
    // pixels.
    if (!views.isEmpty())
        views.first()->ensureVisible(node, 50, 50);
    close();
}

void NodeSummaryDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The dialog is the timer's context object, so the call is dropped if the dialog is destroyed
    // within that second.
    QTimer::singleShot(1000, this, &NodeSummaryDialog::onShowTip);
}

void NodeSummaryDialog::onShowTip()
{
    QTableWidget *table = m_ui->m_tableWidget;
    // The double click tip is tried only when the call for the hover tip returns false, so one
    // showing of the dialog does not bring up both.
    if (!showTipOnce(table, nullptr, TipKeys::summaryHover, QStringLiteral("Hover"),
                     QStringLiteral("Hover over a row to highlight the item in the Center pane."), QString(), 20000,
                     true, true, false))
        showTipOnce(table, nullptr, TipKeys::summaryDoubleClick, QStringLiteral("Double click"),
                    QStringLiteral("Double click a row to select the item in the Center pane and close this window."),
                    QString(), 20000, true, true, false);
}
