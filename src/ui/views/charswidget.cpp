/*
 * Builds a table with one row per character class and one column per dataset column, counted over
 * the rows that the sampling combo picks. A recount starts from setActive(), from showing the
 * widget or from a new sampling choice, and ends in onSamplesComboChanged(), which fills or
 * empties the table and then applies the column filter and the scroll button states again. The
 * stale flag ties these together: it holds a recount back until the widget is visible and is
 * cleared only once the table has been filled. Bars, filter and scrolling work on the filled table
 * and never count again.
 */
#include "ui/views/charswidget.h"

#include "core/appaccess.h"
#include "core/busycursor.h"
#include "core/charclasscounts.h"
#include "core/characterclasses.h"
#include "core/dataset.h"
#include "core/enums.h"
#include "core/enumtexts.h"
#include "core/numbertext.h"
#include "core/settings.h"
#include "core/signalblockerlist.h"
#include "core/textutilities.h"
#include "core/theme.h"
#include "core/unicodecharacters.h"
#include "core/updateblocker.h"
#include "core/windowutils.h"
#include "graph/node.h"
#include "ui/panels/samplingcombobox.h"
#include "ui/views/bardelegate.h"
#include "ui/views/datasetclipboard.h"
#include "ui/widgets/delayedfilteredit.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

CharsWidget::CharsWidget(QWidget *parent, Node *node) : QWidget(parent), m_node(node)
{
    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(4);
    layout->setContentsMargins(1, 1, 1, 1);
    auto *controls = new QHBoxLayout;
    controls->setSpacing(4);
    layout->addLayout(controls);

    controls->addWidget(new QLabel(QStringLiteral("Sample:"), this));
    m_samplingCombo = new SamplingComboBox(this);
    m_samplingCombo->setToolTip(QStringLiteral("How many rows of the data to sample. Rows are sampled evenly.\n"
                                               "Sampling all rows can be slow for large datasets."));
    controls->addWidget(m_samplingCombo);
    m_barsCheckBox = new QCheckBox(QStringLiteral("show bars"), this);
    m_barsCheckBox->setToolTip(QStringLiteral("Display graphical bars to show % of each character type in each column."));
    // Set before the signals are connected, so onBarsToggled() does not run here; the delegate is
    // given the same state by hand further down.
    m_barsCheckBox->setChecked(settings()->showBarsInCharsTable());
    controls->addWidget(m_barsCheckBox);
    m_copyButton = addToolButton(QStringLiteral("clipboard-arrow-right-circle_2@2x.png"),
                                 QStringLiteral("Copy the characters table to the clipboard.\n"
                                                "Not affected by filtering of the characters table.\n"
                                                "Choose whether to copy to text/plain as Comma or Tab separated in 'Preferences'."));
    controls->addWidget(m_copyButton);
    m_filterButton = addToolButton(QStringLiteral("filter@2x.png"),
                                   QStringLiteral("Show a filter control for the characters table."));
    m_filterButton->setCheckable(true);
    controls->addWidget(m_filterButton);
    m_filterEdit = new DelayedFilterEdit(this, QStringLiteral("Filter columns"));
    m_filterEdit->setToolTip(QStringLiteral("Temporarily hide columns that do not contain this text.\n"
                                            "Not case sensitive. Does *not* change the dataset."));
    // The stretch lets the edit grow up to its 300 pixel maximum. The stretch item added after it
    // takes the remaining space and keeps the scroll buttons at the right edge, also while the
    // edit is hidden.
    QSizePolicy filterPolicy = m_filterEdit->sizePolicy();
    filterPolicy.setHorizontalStretch(1);
    m_filterEdit->setSizePolicy(filterPolicy);
    m_filterEdit->setMaximumWidth(300);
    m_filterEdit->hide();
    controls->addWidget(m_filterEdit);
    controls->addStretch();
    m_scrollXLeftButton = addToolButton(QStringLiteral("arrow-xleft@2x.png"), QStringLiteral("Scroll all the way left."));
    m_scrollLeftButton = addToolButton(QStringLiteral("arrow-left@2x.png"), QStringLiteral("Scroll left."));
    m_scrollRightButton = addToolButton(QStringLiteral("arrow-right@2x.png"), QStringLiteral("Scroll right."));
    m_scrollXRightButton = addToolButton(QStringLiteral("arrow-xright@2x.png"), QStringLiteral("Scroll all the way right."));
    // A button's shortcut works only while the button is visible and enabled. With the filter open
    // the scroll buttons are hidden, so End is left to the text edit.
    m_scrollXRightButton->setShortcut(QKeySequence(Qt::Key_End));
    for (QToolButton *button : {m_scrollXLeftButton, m_scrollLeftButton, m_scrollRightButton, m_scrollXRightButton}) {
        button->setEnabled(false);
        controls->addWidget(button);
    }

    m_table = new QTableWidget(this);
    m_table->setFont(settings()->dataFont());
    m_table->setToolTip(QStringLiteral("The number of each type of character in each column."));
    m_table->setAlternatingRowColors(true);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_table->horizontalHeader()->setTextElideMode(Qt::ElideRight);
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    layout->addWidget(m_table);

    // Parented to this widget because a view does not take ownership of its delegates.
    m_barDelegate = new BarDelegate(this);
    m_barDelegate->setShowBars(m_barsCheckBox->isChecked());

    connect(m_samplingCombo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &CharsWidget::onSamplesComboChanged);
    connect(m_barsCheckBox, &QCheckBox::toggled, this, &CharsWidget::onBarsToggled);
    connect(m_copyButton, &QToolButton::clicked, this, &CharsWidget::onClickedClipboard);
    connect(m_filterButton, &QToolButton::clicked, this, &CharsWidget::onToggledFilterButton);
    connect(m_filterEdit, &DelayedFilterEdit::delayedEditTextChanged, this,
            &CharsWidget::onColumnsFilterTextChanged);
    connect(m_scrollXLeftButton, &QToolButton::clicked, this, &CharsWidget::onScrollXLeft);
    connect(m_scrollLeftButton, &QToolButton::clicked, this, &CharsWidget::onScrollLeft);
    connect(m_scrollRightButton, &QToolButton::clicked, this, &CharsWidget::onScrollRight);
    connect(m_scrollXRightButton, &QToolButton::clicked, this, &CharsWidget::onScrollXRight);
    QScrollBar *bar = m_table->horizontalScrollBar();
    // Both signals are needed: resizing the widget or its columns can change the range, and with
    // it what can be scrolled, while the value stays the same.
    connect(bar, &QScrollBar::valueChanged, this, &CharsWidget::onUpdateScrollButtons);
    connect(bar, &QScrollBar::rangeChanged, this, &CharsWidget::onUpdateScrollButtons);
    m_table->viewport()->update();
}

CharsWidget::~CharsWidget()
{
    // The table's scroll bar still emits while the base class hides it.
    disconnectChildren(this);
    // The check box can still be read here, since child widgets are deleted only later, by the
    // base class destructor. The saved state is what the next widget starts with.
    settings()->setShowBarsInCharsTable(m_barsCheckBox->isChecked());
}

// Creates the button and remembers its icon name, so that updateIcons() can load the icon again.
// The caller still has to add the button to a layout.
QToolButton *CharsWidget::addToolButton(const QString &iconName, const QString &toolTip)
{
    auto *button = new QToolButton(this);
    button->setIcon(themedIcon(iconName));
    button->setToolTip(toolTip);
    m_buttonIcons.insert(button, iconName);
    return button;
}

// When the widget is hidden this only records the flag; showEvent() then does the recount.
void CharsWidget::setActive(bool stale)
{
    m_stale = stale;
    recountIfVisible();
}

// Show events also arrive when nothing has changed, for instance on returning to a tab; the stale
// check keeps those from counting again.
void CharsWidget::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    recountIfVisible();
}

void CharsWidget::recountIfVisible()
{
    if (!m_stale || !isVisible())
        return;
    // The combo must know the row count before fillTable() asks it for the sample rows. Without a
    // node the count is 0.
    m_samplingCombo->setTotalRows(m_node ? m_node->dataset().rowCount() : 0);
    // Called directly, because a changed dataset does not by itself change the combo's index.
    onSamplesComboChanged();
}

void CharsWidget::setDataFont(const QFont &font)
{
    m_table->setFont(font);
}

void CharsWidget::updateIcons()
{
    m_filterEdit->updateIcons();
    for (auto it = m_buttonIcons.cbegin(); it != m_buttonIcons.cend(); ++it)
        it.key()->setIcon(themedIcon(it.value()));
}

void CharsWidget::onSamplesComboChanged()
{
    const BusyCursor busy;
    const UpdateBlocker blocker(m_table);
    // Lets the busy cursor show before the work starts.
    QCoreApplication::processEvents();
    // Without a node the table is left as it is. For an unfinished node it is emptied and m_stale
    // keeps its value, so a pending recount is tried again at the next show or setActive(true).
    if (m_node) {
        if (m_node->isFinished()) {
            fillTable();
        } else {
            m_table->setColumnCount(0);
            m_table->setRowCount(0);
        }
    }
    // Applied after each fill because the columns may be new or renamed, while the hidden state
    // belongs to the column position and not to its name.
    onColumnsFilterTextChanged();
    onUpdateScrollButtons();
}

// Requires a non-null, finished node; onSamplesComboChanged() checks both. Row numbers in the
// table are positions in the list from characterClassValues(), which the last loop relies on to
// hide the right rows.
void CharsWidget::fillTable()
{
    // Drops the old items, so that a cell skipped below for a zero count does not go on showing
    // its earlier number.
    m_table->clear();
    const Dataset &dataset = m_node->dataset();
    const QList<DataIndex> sample = m_samplingCombo->sampleRows();
    const CharacterClassCounts counts = dataset.characterClassCounts(sample);
    const QStringList names = dataset.columnNames();
    const QList<int> classes = characterClassValues();
    // The column and row counts are set before their labels, since QTableWidget ignores labels
    // beyond its current size.
    m_table->setColumnCount(dataset.columnCount());
    m_table->setHorizontalHeaderLabels(names);
    m_table->setRowCount(classes.size());
    QStringList classNames;
    for (const int characterClass : classes)
        classNames.append(characterClassText(characterClass));
    m_table->setVerticalHeaderLabels(classNames);
    const QString sampledText = sample.size() == dataset.rowCount() ? QStringLiteral("all")
                                                                    : formatInt(sample.size(), true);
    for (int column = 0; column < dataset.columnCount(); ++column) {
        // All columns share one delegate, so a single setShowBars() call switches the bars of the
        // whole table.
        m_table->setItemDelegateForColumn(column, m_barDelegate);
        const DataIndex columnIndex(column);
        const int characters = counts.count(columnIndex, characterClassAll);
        for (int row = 0; row < classes.size(); ++row) {
            const int characterClass = classes.at(row);
            const int count = counts.count(columnIndex, characterClass);
            // Zero counts leave the cell without an item, hence blank and without a bar or
            // tooltip. This also keeps a column without characters away from the division below.
            if (count <= 0)
                continue;
            // The share is taken within the column, not the whole table: 30 digits among 120
            // characters give 0.25, which is both the tooltip's percentage and the bar's width.
            const double share = double(count) / characters;
            QString tip = QStringLiteral("%1 %2 character(s) out of %3 character(s)\n"
                                         "sampled from %4 row(s) in column '%5' (%6 of all).")
                              .arg(formatInt(count, true), classNames.at(row), formatInt(characters, true),
                                   sampledText, names.value(column), percentageText(share, 0.01, 2, true));
            const QList<DataIndex> examples = counts.examples(columnIndex, characterClass);
            if (!examples.isEmpty()) {
                tip += QStringLiteral("\nExample(s):");
                // Row indexes start at 0 but are shown from 1, so index 0 reads "Row 1". Long cell
                // texts are clipped to keep the tooltip small.
                for (const DataIndex example : examples)
                    tip += QStringLiteral("\nRow %1: %2")
                               .arg(example.value() + 1)
                               .arg(clipText(dataset.cell(example, columnIndex), 128, true));
            }
            auto *item = new QTableWidgetItem(formatInt(count, true));
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            item->setData(BarDelegate::fractionRole, share);
            item->setToolTip(tip);
            m_table->setItem(row, column, item);
        }
    }
    // Sets the state of each row both ways, so a class that was absent in the last sample comes
    // back when the new one contains it.
    for (int row = 0; row < classes.size(); ++row)
        m_table->setRowHidden(row, counts.total(classes.at(row)) == 0);
    fitColumnWidths(m_table, 50);
    // Cleared only after a complete fill, so an unfinished node never counts as up to date.
    m_stale = false;
}

// The delegate does not tell the view about its new state, so the viewport must be repainted by
// hand. The fractions are already stored in the items and need no recount.
void CharsWidget::onBarsToggled()
{
    m_barDelegate->setShowBars(m_barsCheckBox->isChecked());
    m_table->viewport()->update();
}

void CharsWidget::onColumnsFilterTextChanged()
{
    const BusyCursor busy;
    const UpdateBlocker blocker(m_table);
    SignalBlockerList signalBlockers;
    signalBlockers.add(m_table);
    signalBlockers.add(m_table->horizontalHeader());
    const QString text = m_filterEdit->text();
    for (int column = 0; column < m_table->columnCount(); ++column) {
        const QTableWidgetItem *header = m_table->horizontalHeaderItem(column);
        // An empty filter shows all columns. Otherwise "na" keeps "Name" and hides "Date"; a
        // column without a header item is hidden.
        const bool show = text.isEmpty() || (header && containsText(header->text(), text, Qt::CaseInsensitive));
        m_table->setColumnHidden(column, !show);
    }
}

// The filter edit and the scroll buttons take turns in the same row of controls.
void CharsWidget::onToggledFilterButton()
{
    const bool filtering = m_filterButton->isChecked();
    for (QToolButton *button : {m_scrollXLeftButton, m_scrollLeftButton, m_scrollRightButton, m_scrollXRightButton})
        button->setVisible(!filtering);
    m_filterEdit->setVisible(filtering);
    // Text left in the hidden edit would still be applied at the next recount and hide columns
    // with no visible cause.
    if (!filtering)
        m_filterEdit->clear();
}

void CharsWidget::onUpdateScrollButtons()
{
    const QScrollBar *bar = m_table->horizontalScrollBar();
    const bool left = bar->value() > bar->minimum();
    const bool right = bar->value() < bar->maximum();
    m_scrollXLeftButton->setEnabled(left);
    m_scrollLeftButton->setEnabled(left);
    m_scrollRightButton->setEnabled(right);
    m_scrollXRightButton->setEnabled(right);
}

void CharsWidget::onScrollXLeft()
{
    m_table->horizontalScrollBar()->setValue(m_table->horizontalScrollBar()->minimum());
}

// Moves by one page and stops at the minimum: from 3 with a page step of 5 and a minimum of 0, the
// result is 0, not -2.
void CharsWidget::onScrollLeft()
{
    QScrollBar *bar = m_table->horizontalScrollBar();
    bar->setValue(qMax(bar->minimum(), bar->value() - bar->pageStep()));
}

// The mirror of onScrollLeft(): from 7 with a page step of 5 and a maximum of 10, the result is
// 10, not 12.
void CharsWidget::onScrollRight()
{
    QScrollBar *bar = m_table->horizontalScrollBar();
    bar->setValue(qMin(bar->maximum(), bar->value() + bar->pageStep()));
}

void CharsWidget::onScrollXRight()
{
    m_table->horizontalScrollBar()->setValue(m_table->horizontalScrollBar()->maximum());
}

void CharsWidget::onClickedClipboard()
{
    Dataset copy;
    // One column more than the table, for the class names that the table keeps in its vertical
    // header.
    copy.setColumnCount(m_table->columnCount() + 1);
    QStringList header{QStringLiteral("Characters")};
    for (int column = 0; column < m_table->columnCount(); ++column) {
        const QTableWidgetItem *item = m_table->horizontalHeaderItem(column);
        header.append(item ? item->text() : QString());
    }
    copy.setHeader(header);
    copy.setHasHeader(true);
    for (int row = 0; row < m_table->rowCount(); ++row) {
        // Hidden rows are classes with no characters in the sample and are left out. Hidden
        // columns come from the filter, which must not affect the copy, so the loops over columns
        // do not test for them.
        if (m_table->isRowHidden(row))
            continue;
        const QTableWidgetItem *label = m_table->verticalHeaderItem(row);
        QStringList values{label ? label->text() : QString()};
        for (int column = 0; column < m_table->columnCount(); ++column) {
            const QTableWidgetItem *item = m_table->item(row, column);
            // A blank cell still adds an empty text; without it the later values of the row would
            // slide into the wrong columns.
            values.append(item ? item->text() : QString());
        }
        copy.appendRow(values, false);
    }
    copyDatasetToClipboard(this, copy);
}
