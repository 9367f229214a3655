/*
 * Lets the user order columns by dragging, by buttons or keys, or by sorting, and stores the
 * result as a list of column ids. The list widget holds the order itself: fillList() writes a
 * value into it, with each id in its entry's user data, and value() reads the ids back from top to
 * bottom. Moves, sorts, resets and drops all end in onChanged(), which updates the buttons,
 * commits and notifies. Signals of the list are held back during most of these steps, so the
 * button states are brought up to date explicitly afterwards.
 */
#include "ui/parameters/reordercolumnsparameterwidget.h"

#include "core/appaccess.h"
#include "core/dataset.h"
#include "core/settings.h"
#include "core/signalblockerlist.h"
#include "core/updateblocker.h"
#include "core/windowutils.h"
#include "transform/parameter.h"
#include "transform/sourceitem.h"
#include "ui/parameters/iconbuttons.h"
#include "ui/parameters/sourcecolumns.h"
#include "ui/widgets/attentioncolor.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QScrollBar>
#include <QSet>
#include <QShortcut>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

namespace {

constexpr int leastListHeight = 50;

QString shortcutText(const QKeySequence &keys)
{
    return keys.toString(QKeySequence::NativeText);
}

} // namespace

// The sort key is made once from the text, so the many comparisons of a sort can share it.
SmartSortListWidgetitem::SmartSortListWidgetitem(const QString &text, const QStringList &dateFormats)
    : QListWidgetItem(text), m_key(text, dateFormats)
{
}

bool SmartSortListWidgetitem::operator<(const QListWidgetItem &other) const
{
    // An entry of another kind has no such key, so the plain comparison of the base class decides.
    if (const auto *entry = dynamic_cast<const SmartSortListWidgetitem *>(&other))
        return m_key.lessThan(entry->m_key);
    return QListWidgetItem::operator<(other);
}

ReorderListWidget::ReorderListWidget(QWidget *parent) : QListWidget(parent)
{
    setDragDropMode(QAbstractItemView::InternalMove);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSizePolicy(stretchingPolicy());
    // The buttons take entries out and insert them again, which the model reports as removals and
    // insertions. They therefore don't set off onRowsMoved().
    connect(model(), &QAbstractItemModel::rowsMoved, this, &ReorderListWidget::onRowsMoved);
}

QSize ReorderListWidget::sizeHint() const
{
    const int width = QListWidget::sizeHint().width();
    if (count() == 0)
        return QSize(width, leastListHeight);
    // Takes the first row's height for all rows. Ten rows of 20 pixels ask for 202, while a single
    // one asks for 22 and is raised to the least height of 50.
    int height = sizeHintForRow(0) * count() + 2;
    if (horizontalScrollBar()->isVisible())
        height += horizontalScrollBar()->height();
    height = std::max(height, leastListHeight);
    const int screen = availableScreenHeight(this);
    // A screen height of zero or less sets no upper limit.
    return QSize(width, screen > 0 ? std::min(height, screen) : height);
}

void ReorderListWidget::onRowsMoved()
{
    // A drop moves each dragged row on its own; the editor commits once, after.
    if (m_dropPending)
        return;
    m_dropPending = true;
    // A zero timer fires once control is back in the event loop, after the moves of the drop.
    // Three dragged rows thus give one dropped(). With this as context, the call lapses if the
    // list is destroyed first.
    QTimer::singleShot(0, this, [this] {
        m_dropPending = false;
        emit dropped();
    });
}

void ReorderListWidget::paintEvent(QPaintEvent *event)
{
    QListWidget::paintEvent(event);
    // Drawn after the base class has painted, so that the text lies on top of the empty
    // background.
    if (count() == 0)
        drawTextInRect(viewport(), QStringLiteral("No columns"), false);
}

ReorderColumnsParameterWidget::ReorderColumnsParameterWidget(QWidget *parent, Parameter *parameter)
    : QWidget(parent), ParameterWidget(parameter)
{
    const QKeySequence firstKeys(Qt::ALT + Qt::Key_Up);
    const QKeySequence lastKeys(Qt::ALT + Qt::Key_Down);
    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(4);
    layout->setContentsMargins(1, 1, 1, 1);
    auto *tools = new QHBoxLayout;
    m_firstButton = addIconButton(
        this, tools, QStringLiteral("arrow-top@2x.png"),
        QStringLiteral("Move selected column(s) first in column order. (%1)").arg(shortcutText(firstKeys)));
    m_upButton = addIconButton(this, tools, QStringLiteral("arrow-up@2x.png"),
                               QStringLiteral("Move selected column(s) up column order."));
    m_downButton = addIconButton(this, tools, QStringLiteral("arrow-down@2x.png"),
                                 QStringLiteral("Move selected column(s) down column order."));
    m_lastButton = addIconButton(
        this, tools, QStringLiteral("arrow-end@2x.png"),
        QStringLiteral("Move selected column(s) last in column order (%1).").arg(shortcutText(lastKeys)));
    m_sortAscendingButton = addIconButton(this, tools, QStringLiteral("sort-down@2x.png"),
                                          QStringLiteral("Sort columns in ascending order of name."));
    m_sortDescendingButton = addIconButton(this, tools, QStringLiteral("sort-up@2x.png"),
                                           QStringLiteral("Sort columns in descending order of name."));
    m_resetButton = addIconButton(this, tools, QStringLiteral("refresh@2x.png"),
                                  QStringLiteral("Reset column order to original."));
    tools->addStretch();
    layout->addLayout(tools);
    m_list = new ReorderListWidget(this);
    m_list->setToolTip(QStringLiteral("Drag columns to re-order."));
    layout->addWidget(m_list);
    setSizePolicy(stretchingPolicy());

    // The keys act while the focus is inside the editor, not anywhere in the window.
    auto *first = new QShortcut(firstKeys, this, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
    auto *last = new QShortcut(lastKeys, this, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
    // Goes through the button because click() does nothing while it is disabled, so the key
    // follows the same conditions as the mouse.
    connect(first, &QShortcut::activated, m_firstButton, &QToolButton::click);
    connect(last, &QShortcut::activated, m_lastButton, &QToolButton::click);

    // Taken once, when the editor is made. Reset returns to this value however often the parameter
    // is committed or refreshed later.
    if (parameter)
        m_resetValue = parameter->value();
    refresh();
    // refresh() leaves early without a parameter, so the button states are set here for that case.
    onUpdateButtonStatus();
    connect(m_firstButton, &QToolButton::clicked, this, &ReorderColumnsParameterWidget::onMoveTop);
    connect(m_upButton, &QToolButton::clicked, this, &ReorderColumnsParameterWidget::onMoveUp);
    connect(m_downButton, &QToolButton::clicked, this, &ReorderColumnsParameterWidget::onMoveDown);
    connect(m_lastButton, &QToolButton::clicked, this, &ReorderColumnsParameterWidget::onMoveBottom);
    connect(m_sortAscendingButton, &QToolButton::clicked, this, &ReorderColumnsParameterWidget::onSortAscending);
    connect(m_sortDescendingButton, &QToolButton::clicked, this, &ReorderColumnsParameterWidget::onSortDescending);
    connect(m_resetButton, &QToolButton::clicked, this, &ReorderColumnsParameterWidget::onReset);
    connect(m_list, &ReorderListWidget::dropped, this, &ReorderColumnsParameterWidget::onChanged);
    connect(m_list, &QListWidget::itemSelectionChanged, this, &ReorderColumnsParameterWidget::onUpdateButtonStatus);
}

void ReorderColumnsParameterWidget::fillList(const QVariant &value)
{
    if (!parameter() || !parameter()->source())
        return;
    SignalBlockerList blockers;
    blockers.add(m_list);
    const UpdateBlocker frozen(m_list);
    m_list->clear();
    const Dataset &dataset = parameter()->source()->dataset();
    const QStringList dateFormats = settings() ? settings()->dateFormatList() : QStringList();
    // The stored order first, missing columns in their places; then the new columns.
    QList<ColumnId> order;
    QSet<ColumnId> listed;
    // Null and repeated ids are skipped. With C, X, A stored and a dataset of A, B, C, the list
    // becomes C, X, A, B, where X is shown as missing.
    for (ColumnId id : ColumnId::listFromVariant(value)) {
        if (!id.isNull() && !listed.contains(id)) {
            order.append(id);
            listed.insert(id);
        }
    }
    for (ColumnId id : dataset.columnIds()) {
        if (!listed.contains(id)) {
            order.append(id);
            listed.insert(id);
        }
    }
    for (ColumnId id : qAsConst(order)) {
        const DataIndex index = dataset.columnIndex(id);
        const bool present = index.isValid();
        auto *entry = new SmartSortListWidgetitem(present ? dataset.columnName(index) : missingColumnName(), dateFormats);
        // The id, not the text, identifies the entry. Missing columns all show the same name, and
        // value() can still tell them apart and keep them.
        entry->setData(Qt::UserRole, id.toVariant());
        if (!present) {
            entry->setForeground(attentionColor());
            entry->setToolTip(missingColumnSamples());
        }
        m_list->addItem(entry);
    }
}

QVariant ReorderColumnsParameterWidget::value() const
{
    QList<ColumnId> ids;
    ids.reserve(m_list->count());
    // Missing columns are included, so a commit doesn't lose their places.
    for (int row = 0; row < m_list->count(); ++row)
        ids.append(ColumnId::fromVariant(m_list->item(row)->data(Qt::UserRole)));
    return ColumnId::listToVariant(ids);
}

QList<int> ReorderColumnsParameterWidget::selectedRows() const
{
    QList<int> rows;
    const QModelIndexList indexes = m_list->selectionModel()->selectedRows();
    for (const QModelIndex &index : indexes)
        rows.append(index.row());
    // The selection model promises no order, while the move functions and the button states rely
    // on rows running from top to bottom.
    std::sort(rows.begin(), rows.end());
    return rows;
}

void ReorderColumnsParameterWidget::selectRows(const QList<int> &rows)
{
    const UpdateBlocker frozen(m_list);
    m_list->clearSelection();
    // NoUpdate moves the current row without touching the selection, which is built up entry by
    // entry below.
    if (!rows.isEmpty())
        m_list->setCurrentRow(rows.first(), QItemSelectionModel::NoUpdate);
    for (int row : rows) {
        if (QListWidgetItem *entry = m_list->item(row))
            entry->setSelected(true);
    }
    // Clicking a button can take the focus from the list; giving it back lets the user go on with
    // the keyboard.
    m_list->setFocus();
}

void ReorderColumnsParameterWidget::refresh()
{
    if (!parameter())
        return;
    {
        SignalBlockerList blockers;
        blockers.add(this);
        blockers.add(m_list);
        const UpdateBlocker frozenEditor(this);
        // Remembered as row numbers, since filling the list deletes its entries. The same
        // positions are selected afterwards, whichever columns are there then.
        const QList<int> rows = selectedRows();
        // Until the source is processed the entries stay as they are, because its columns aren't
        // known yet.
        if (isSourceProcessed(parameter()->source()))
            fillList(parameter()->value());
        if (m_list->count() > 0) {
            const int height = m_list->sizeHintForRow(0);
            // Three quarters of a row: a row of 20 pixels gives a margin of 15 in which a drag
            // starts to scroll.
            if (height > 0)
                m_list->setAutoScrollMargin(int(0.75 * height));
        }
        for (int row : rows) {
            if (QListWidgetItem *entry = m_list->item(row))
                entry->setSelected(true);
        }
    }
    // Needed because the blocked list has not reported the changes to its selection.
    onUpdateButtonStatus();
}

bool ReorderColumnsParameterWidget::isPopupOpen() const
{
    // There is no popup here, but a held mouse button may mean a drag in progress, so it counts as
    // one.
    return QApplication::mouseButtons() != Qt::NoButton;
}

void ReorderColumnsParameterWidget::updateIcons()
{
    reloadIconButtons(this);
}

void ReorderColumnsParameterWidget::onChanged()
{
    onUpdateButtonStatus();
    commitValue();
    emit parameterValueChanged(true);
}

// The move function gets the selected rows, at least one and in ascending order, rearranges the
// list and returns the rows where the entries ended up. This function restores the selection from
// them and commits once.
void ReorderColumnsParameterWidget::moveEntries(const std::function<QList<int>(const QList<int> &)> &move)
{
    const QList<int> rows = selectedRows();
    if (rows.isEmpty())
        return;
    {
        const QSignalBlocker blocker(m_list);
        const UpdateBlocker frozen(m_list);
        // The first row returned becomes the current one.
        selectRows(move(rows));
    }
    onChanged();
}

void ReorderColumnsParameterWidget::onMoveTop()
{
    moveEntries([this](const QList<int> &rows) {
        QList<int> moved;
        for (int i = 0; i < rows.size(); ++i) {
            // Ascending order keeps the remaining row numbers right, because an entry taken from
            // further down and put in above them shifts nothing below its old place. Moving C and
            // E in A B C D E gives C A B D E, then C E A B D.
            m_list->insertItem(i, m_list->takeItem(rows.at(i)));
            moved.append(i);
        }
        return moved;
    });
}

void ReorderColumnsParameterWidget::onMoveUp()
{
    // The default of 0 makes an empty selection end here as well, together with one that already
    // touches the top.
    if (selectedRows().value(0, 0) == 0)
        return;
    moveEntries([this](const QList<int> &rows) {
        QList<int> moved;
        // From the top down, so that neighbours don't overtake each other: moving B and C up in A
        // B C gives B A C, then B C A.
        for (int row : rows) {
            m_list->insertItem(row - 1, m_list->takeItem(row));
            moved.append(row - 1);
        }
        return moved;
    });
}

void ReorderColumnsParameterWidget::onMoveDown()
{
    const QList<int> selected = selectedRows();
    if (selected.isEmpty() || selected.last() == m_list->count() - 1)
        return;
    moveEntries([this](const QList<int> &rows) {
        QList<int> moved;
        // From the bottom up, the mirror of onMoveUp(): moving A and B down in A B C gives A C B,
        // then C A B. The lowest entry is thereby returned first and becomes the current one.
        for (auto it = rows.crbegin(); it != rows.crend(); ++it) {
            m_list->insertItem(*it + 1, m_list->takeItem(*it));
            moved.append(*it + 1);
        }
        return moved;
    });
}

void ReorderColumnsParameterWidget::onMoveBottom()
{
    moveEntries([this](const QList<int> &rows) {
        // Each entry taken out shifts the later selected ones up by one.
        for (int i = 0; i < rows.size(); ++i)
            m_list->addItem(m_list->takeItem(rows.at(i) - i));
        const int count = m_list->count();
        // The last row goes first to become the current one, and the others follow in ascending
        // order. Two entries moved in a list of five give 4, 3.
        QList<int> moved{count - 1};
        for (int row = count - rows.size(); row < count - 1; ++row)
            moved.append(row);
        return moved;
    });
}

void ReorderColumnsParameterWidget::sortEntries(Qt::SortOrder order)
{
    {
        const QSignalBlocker blocker(m_list);
        const UpdateBlocker frozen(m_list);
        // Compares entries by their own operator, the one isSorted() uses, so a sort turns off its
        // own button.
        m_list->sortItems(order);
    }
    onChanged();
}

void ReorderColumnsParameterWidget::onSortAscending()
{
    sortEntries(Qt::AscendingOrder);
}

void ReorderColumnsParameterWidget::onSortDescending()
{
    sortEntries(Qt::DescendingOrder);
}

void ReorderColumnsParameterWidget::onReset()
{
    {
        const UpdateBlocker frozen(m_list);
        m_list->clearSelection();
        // Columns that the reset value doesn't name follow in dataset order, so a reset value
        // without columns gives the dataset's own order.
        fillList(m_resetValue);
    }
    onChanged();
}

bool ReorderColumnsParameterWidget::isSorted(Qt::SortOrder order) const
{
    for (int row = 1; row < m_list->count(); ++row) {
        const QListWidgetItem &above = *m_list->item(row - 1);
        const QListWidgetItem &below = *m_list->item(row);
        // Only a neighbour strictly out of order fails, so equal names count as sorted both ways,
        // and so does a list with fewer than two entries.
        if (order == Qt::AscendingOrder ? below < above : above < below)
            return false;
    }
    return true;
}

void ReorderColumnsParameterWidget::onUpdateButtonStatus()
{
    const QList<int> rows = selectedRows();
    const int count = m_list->count();
    // The selection moves as a whole, so its outermost rows decide. With rows 0 and 3 selected out
    // of five, the two upward buttons are off and the two downward ones are on.
    m_firstButton->setEnabled(!rows.isEmpty() && rows.first() != 0);
    m_upButton->setEnabled(!rows.isEmpty() && rows.first() != 0);
    m_downButton->setEnabled(!rows.isEmpty() && rows.last() != count - 1);
    m_lastButton->setEnabled(!rows.isEmpty() && rows.last() != count - 1);
    m_sortAscendingButton->setEnabled(count >= 2 && !isSorted(Qt::AscendingOrder));
    m_sortDescendingButton->setEnabled(count >= 2 && !isSorted(Qt::DescendingOrder));
    // Without entries (no result upstream yet) a reset would store an empty order.
    m_resetButton->setEnabled(count > 0 && value() != m_resetValue);
}
