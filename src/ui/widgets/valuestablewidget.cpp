/*
 * Sets up a read-only table whose columns share the width and whose preferred height follows its
 * row count. Copying can start from the keyboard or from a menu opened over the cells or the
 * header; these paths meet in copySelected(), which puts the selection on the clipboard as plain
 * text and as HTML. The selection mode set in the constructor matters to that method, as it copies
 * a single rectangle.
 */
#include "ui/widgets/valuestablewidget.h"

#include "core/appaccess.h"
#include "core/settings.h"
#include "core/textutilities.h"
#include "core/windowutils.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>

ValuesTableWidget::ValuesTableWidget(QWidget *parent) : TableWidgetWithBorders(parent)
{
    // With the Maximum policy the height from sizeHint() is an upper limit, so a short table does
    // not grow into spare space below its rows.
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Maximum);
    policy.setHorizontalStretch(1);
    policy.setVerticalStretch(1);
    setSizePolicy(policy);
    verticalHeader()->hide();
    horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    const Settings *store = settings();
    if (store)
        setFont(store->dataFont());
    // The padding counts above and below the text: a font 16 pixels high with the fallback of 10
    // gives rows of 36. The vertical header sets the row height even though it is hidden.
    const int padding = store ? store->dataFontVerticalPadding() : 10;
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 2 * padding);
    setAlternatingRowColors(true);
    // Keeps the selection to one block of adjacent cells; copySelected() reads only the first
    // range and would drop others.
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft);
    if (store && store->sessions() < 3)
        setToolTip(QStringLiteral("Data values.\nSelect cell(s) and %1+C to copy to clipboard.")
                       .arg(QStringLiteral("Ctrl")));
    // The header is a widget of its own, so its right clicks do not reach mouseReleaseEvent() and
    // are connected separately.
    horizontalHeader()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(horizontalHeader(), &QWidget::customContextMenuRequested, this,
            &ValuesTableWidget::onHorizontalHeaderRightClicked);
}

QSize ValuesTableWidget::sizeHint() const
{
    const int rowHeight = verticalHeader()->defaultSectionSize();
    const int headerHeight = horizontalHeader()->height();
    int height = verticalHeader()->count() * rowHeight + headerHeight;
    const QScrollBar *bar = horizontalScrollBar();
    // The constructor switches this scroll bar off, so its height counts only if the policy is
    // changed later.
    if (bar && bar->isVisible() && horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff)
        height += bar->height();
    // Leaves room for at least two rows and at most 90 percent of the screen height. With rows of
    // 30 and a header of 25, three rows give 115 + 2 = 117, while an empty table gets 2 * 30 + 25
    // = 85.
    height = qMax(height + 2, 2 * rowHeight + headerHeight);
    height = qMin(height, int(0.9 * availableScreenHeight(this)));
    return QSize(QAbstractScrollArea::sizeHint().width(), height);
}

void ValuesTableWidget::paintEvent(QPaintEvent *event)
{
    TableWidgetWithBorders::paintEvent(event);
    // Drawn after the base class has painted, so that the message lies on top of the empty table.
    if (rowCount() == 0)
        drawTextInRect(viewport(), m_emptyText, false);
}

// Builds both formats in one pass over the selected rectangle, leaving out hidden columns. A
// header "Name", "Age" above one row "Ann", "30" gives the text "Name,Age", a line break and
// "Ann,30". Without a selection both strings stay empty and still replace the clipboard's content.
void ValuesTableWidget::copySelected(bool withHeader)
{
    const QString lineBreak = QStringLiteral("\r\n");
    QString text;
    QString html;
    const QList<QTableWidgetSelectionRange> ranges = selectedRanges();
    if (!ranges.isEmpty()) {
        const QTableWidgetSelectionRange range = ranges.first();
        if (withHeader && horizontalHeader()) {
            QStringList names;
            QString cells;
            for (int column = range.leftColumn(); column <= range.rightColumn(); ++column) {
                if (isColumnHidden(column))
                    continue;
                const QTableWidgetItem *header = horizontalHeaderItem(column);
                // A column without a header item adds an empty name, which keeps the later names
                // above their own values.
                const QString name = header ? header->text() : QString();
                names.append(name);
                cells += wrapInTag(QStringLiteral("th"), name);
            }
            text = names.join(QLatin1Char(',')) + lineBreak;
            html += wrapInTag(QStringLiteral("tr"), cells);
        }
        for (int row = range.topRow(); row <= range.bottomRow(); ++row) {
            QStringList values;
            QString cells;
            for (int column = range.leftColumn(); column <= range.rightColumn(); ++column) {
                if (isRowHidden(row) || isColumnHidden(column))
                    continue;
                const QTableWidgetItem *cell = item(row, column);
                QString value = cell ? cell->data(Qt::UserRole).toString() : QString();
                if (value.isEmpty() && cell)
                    value = cell->text();
                values.append(value);
                cells += wrapInTag(QStringLiteral("td"), value);
            }
            // The break goes before each row but the first, so the text does not end in one; the
            // header line has already added its own.
            if (row != range.topRow())
                text += lineBreak;
            text += values.join(QLatin1Char(','));
            html += wrapInTag(QStringLiteral("tr"), cells);
        }
        html = wrapInTag(QStringLiteral("table"), html);
    }
    // The clipboard takes ownership of the data object, so it must not be deleted here.
    auto *data = new QMimeData;
    data->setText(text);
    data->setHtml(html);
    QApplication::clipboard()->setMimeData(data, QClipboard::Clipboard);
}

void ValuesTableWidget::onCopySelectedWithHeader()
{
    copySelected(true);
}

void ValuesTableWidget::onCopySelectedWithoutHeader()
{
    copySelected(false);
}

void ValuesTableWidget::keyPressEvent(QKeyEvent *event)
{
    // Ctrl+C copies with the header and Ctrl+Shift+C without it. Returning here matters: the base
    // class has its own copy handling, which would replace the clipboard with the current cell
    // alone.
    if (event->key() == Qt::Key_C && (event->modifiers() & Qt::ControlModifier)) {
        copySelected(!(event->modifiers() & Qt::ShiftModifier));
        return;
    }
    QAbstractItemView::keyPressEvent(event);
}

void ValuesTableWidget::mouseReleaseEvent(QMouseEvent *event)
{
    // The base class finishes its handling of the click first, so the menu sees the resulting
    // selection.
    TableWidgetWithBorders::mouseReleaseEvent(event);
    if (event->button() == Qt::RightButton)
        showCopyMenu(viewport()->mapToGlobal(event->pos()));
}

void ValuesTableWidget::onHorizontalHeaderRightClicked(const QPoint &position)
{
    showCopyMenu(horizontalHeader()->mapToGlobal(position));
}

void ValuesTableWidget::showCopyMenu(const QPoint &globalPosition)
{
    const bool hasSelection = selectionModel() && selectionModel()->hasSelection();
    QMenu menu(this);
    // The text after the tab only displays the shortcut; keyPressEvent() is what reacts to the
    // keys, so the two must be changed together.
    menu.addAction(QStringLiteral("&Copy Selected With Header\tCtrl+C"), this,
                   &ValuesTableWidget::onCopySelectedWithHeader)
        ->setEnabled(hasSelection);
    menu.addAction(QStringLiteral("Copy Selected &Without Header\tCtrl+Shift+C"), this,
                   &ValuesTableWidget::onCopySelectedWithoutHeader)
        ->setEnabled(hasSelection);
    menu.exec(globalPosition);
}
