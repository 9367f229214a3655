/*
 * Fills a table with one column per item and one row per column name or column position, then
 * finds the rows where the items' texts differ. The mode combo picks one of two fill functions,
 * and onChangeCompareBy rebuilds everything from the items' datasets, adds a row of column counts,
 * colours the differing rows and records their numbers. The show combo only hides or reveals rows
 * from that record, so it needs a finished rebuild first. Items are kept as plain pointers and
 * read again at each rebuild, so they must stay valid while the dialog is in use.
 */
#include "ui/views/compareheadersdialog.h"

#include "core/appaccess.h"
#include "core/busycursor.h"
#include "core/dataset.h"
#include "core/numbertext.h"
#include "core/settings.h"
#include "core/updateblocker.h"
#include "core/windowutils.h"
#include "graph/node.h"
#include "ui_compareheadersdialog.h"

#include <QHeaderView>
#include <QMap>

namespace {

const QString geometryKey = QStringLiteral("compare_headers_window_geometry");
// With many items the columns keep their widths and the table scrolls.
const int maxStretchedItems = 10;

// The caller passes the new item on to the table, which then owns it; table->clear() deletes it at
// the next rebuild.
QTableWidgetItem *headerItem(const QString &text, const QString &toolTip)
{
    auto *item = new QTableWidgetItem(text);
    item->setToolTip(toolTip);
    return item;
}

} // namespace

CompareHeadersDialog::CompareHeadersDialog(QWidget *parent, const QList<Node *> &nodes)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                  | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint),
      m_ui(std::make_unique<Ui::CompareHeadersDialog>()), m_nodes(nodes)
{
    m_ui->setupUi(this);
    QTableWidget *table = m_ui->m_tableWidget;
    table->setSelectionMode(QAbstractItemView::NoSelection);
    table->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    table->setAlternatingRowColors(true);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Nine items still share the table's width; from ten on the columns are not stretched.
    if (m_nodes.size() < maxStretchedItems)
        table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);

    const Settings *store = settings();
    // Stored indexes are clamped to the combo's entries, so a stored 7 selects the last one. This
    // happens before the signals are connected, so restoring the choices doesn't trigger rebuilds;
    // the one call below does the first fill.
    m_ui->m_byCombo->setCurrentIndex(qBound(0, store->compareHeadersByIndex(), 1));
    m_ui->m_showCombo->setCurrentIndex(qBound(0, store->compareHeadersShowIndex(), 2));
    m_ui->m_colorButton->setColor(store->changedDataColor());

    const auto comboChanged = QOverload<int>::of(&QComboBox::currentIndexChanged);
    connect(m_ui->m_byCombo, comboChanged, this, &CompareHeadersDialog::onChangeCompareBy);
    connect(m_ui->m_showCombo, comboChanged, this, &CompareHeadersDialog::onChangeShow);
    connect(m_ui->m_colorButton, &ColorButton::colorChanged, this, &CompareHeadersDialog::onChangeColor);

    onChangeCompareBy();
    restoreWindowGeometry(this, geometryKey);
}

CompareHeadersDialog::~CompareHeadersDialog()
{
    // The colour isn't stored here because onChangeColor writes it at once.
    Settings *store = settings();
    store->setCompareHeadersByIndex(m_ui->m_byCombo->currentIndex());
    store->setCompareHeadersShowIndex(m_ui->m_showCombo->currentIndex());
    saveWindowGeometry(this, geometryKey);
}

// Leaves one extra row at the bottom without cells, which onChangeCompareBy fills with the column
// counts. fillByIndex does the same.
void CompareHeadersDialog::fillByName()
{
    QTableWidget *table = m_ui->m_tableWidget;
    table->setHorizontalHeaderItem(0, headerItem(QStringLiteral("Column Name"),
                                                 QStringLiteral("The column names in all items, in alphabetical order.")));
    // Name -> item -> its 1-based positions of that name.
    QMap<QString, QHash<int, QStringList>> positions;
    for (int item = 0; item < m_nodes.size(); ++item) {
        const Node *node = m_nodes.at(item);
        table->setHorizontalHeaderItem(
            item + 1, headerItem(QStringLiteral("Index(es) in '%1', Id=%2").arg(node->displayName()).arg(node->id()),
                                 QStringLiteral("Index(es) of the named column in item '%1'.").arg(node->displayName())));
        const QStringList names = node->dataset().columnNames();
        for (int column = 0; column < names.size(); ++column)
            positions[names.at(column)][item].append(QString::number(column + 1));
    }
    QStringList names = positions.keys();
    // The map's keys come in plain string order; this puts them in the order shown.
    sortNumericAware(names);
    table->setRowCount(names.size() + 1);
    for (int row = 0; row < names.size(); ++row) {
        table->setItem(row, 0, new QTableWidgetItem(names.at(row)));
        const QHash<int, QStringList> &byItem = positions[names.at(row)];
        // A name used twice in an item lists both places, such as "1, 3". An item without the name
        // gives an empty list and so an empty cell, which still has to exist for the later
        // comparison.
        for (int item = 0; item < m_nodes.size(); ++item)
            table->setItem(row, item + 1, new QTableWidgetItem(byItem.value(item).join(QStringLiteral(", "))));
    }
}

void CompareHeadersDialog::fillByIndex()
{
    QTableWidget *table = m_ui->m_tableWidget;
    table->setHorizontalHeaderItem(0, headerItem(QStringLiteral("Column Index"),
                                                 QStringLiteral("The column index in all items.")));
    int columns = 0;
    for (int item = 0; item < m_nodes.size(); ++item) {
        const Node *node = m_nodes.at(item);
        table->setHorizontalHeaderItem(
            item + 1, headerItem(QStringLiteral("Name in '%1', Id=%2").arg(node->displayName()).arg(node->id()),
                                 QStringLiteral("The name of the column at this index in '%1'.").arg(node->displayName())));
        columns = qMax(columns, node->dataset().columnCount());
    }
    table->setRowCount(columns + 1);
    for (int row = 0; row < columns; ++row) {
        table->setItem(row, 0, new QTableWidgetItem(QString::number(row + 1)));
        for (int item = 0; item < m_nodes.size(); ++item) {
            const Dataset &dataset = m_nodes.at(item)->dataset();
            // The row count follows the widest item, so shorter items get an empty text past their
            // last column.
            const QString name = row < dataset.columnCount() ? dataset.columnName(DataIndex(row)) : QString();
            table->setItem(row, item + 1, new QTableWidgetItem(name));
        }
    }
}

void CompareHeadersDialog::onChangeCompareBy()
{
    const BusyCursor busy;
    const UpdateBlocker blocker(m_ui->m_tableWidget);
    TableWidgetWithBorders *table = m_ui->m_tableWidget;
    table->clear();
    table->setRowCount(0);
    table->setColumnCount(m_nodes.size() + 1);
    if (m_ui->m_byCombo->currentIndex() == 0)
        fillByName();
    else
        fillByIndex();

    const int countRow = table->rowCount() - 1;
    table->setItem(countRow, 0, new QTableWidgetItem(QStringLiteral("Column Count")));
    for (int item = 0; item < m_nodes.size(); ++item)
        table->setItem(countRow, item + 1, new QTableWidgetItem(QString::number(m_nodes.at(item)->dataset().columnCount())));
    table->setBorderRows({countRow});

    const QColor color = m_ui->m_colorButton->color();
    m_differingRows.clear();
    // Comparing neighbours is enough: if each equals the one before, all are equal. Column 0 holds
    // the label, so comparison starts with columns 2 and 1, and a single item never differs. By
    // name, texts are positions, so a column that merely moved counts as differing. Every cell
    // must hold an item here, as item() returns null for an unset one.
    for (int row = 0; row < table->rowCount(); ++row) {
        bool differs = false;
        for (int column = 2; column <= m_nodes.size() && !differs; ++column)
            differs = table->item(row, column)->text() != table->item(row, column - 1)->text();
        if (!differs)
            continue;
        m_differingRows.insert(row);
        for (int column = 0; column < table->columnCount(); ++column) {
            QTableWidgetItem *item = table->item(row, column);
            // An empty text gets a hatched fill, which sets a missing column apart from a
            // differing value.
            item->setBackground(item->text().isEmpty() ? QBrush(color, Qt::BDiagPattern) : QBrush(color));
        }
    }
    // The count row is coloured but not counted. With columns a, b, c against a, c compared by
    // name, b (2 and empty), c (3 and 2) and the count row (3 and 2) differ: three rows recorded,
    // 2 shown.
    const int counted = m_differingRows.size() - (m_differingRows.contains(countRow) ? 1 : 0);
    m_ui->m_sameLabel->setText(formatInt(counted, true));
    onChangeShow();
    table->setCurrentCell(-1, -1);
}

void CompareHeadersDialog::onChangeShow()
{
    const BusyCursor busy;
    const UpdateBlocker blocker(m_ui->m_tableWidget);
    const int show = m_ui->m_showCombo->currentIndex();
    for (int row = 0; row < m_ui->m_tableWidget->rowCount(); ++row) {
        const bool differs = m_differingRows.contains(row);
        // Index 1 hides differing rows, 2 hides equal ones and 0 shows all. Setting every row both
        // ways also undoes the previous choice. The count row is filtered like the others.
        m_ui->m_tableWidget->setRowHidden(row, (show == 1 && differs) || (show == 2 && !differs));
    }
}

void CompareHeadersDialog::onChangeColor(const QColor &color)
{
    settings()->setChangedDataColor(color);
    // The button must hold the new colour before the rebuild, which reads it from there.
    m_ui->m_colorButton->setColor(color);
    onChangeCompareBy();
}
