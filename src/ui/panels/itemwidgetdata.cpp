// The lower half of an item panel: the tabs with the dataset and the item's
// messages, the status row, the Data tab's tool buttons with the data filter
// and the scroll buttons, and their refresh from the item.
#include "ui/panels/itemwidget.h"

#include "core/appaccess.h"
#include "core/busycursor.h"
#include "core/enums.h"
#include "core/settings.h"
#include "core/signalblockerlist.h"
#include "core/textutilities.h"
#include "core/theme.h"
#include "core/updateblocker.h"
#include "graph/node.h"
#include "graph/undocheckpoint.h"
#include "ui/panels/panelviews.h"
#include "ui/views/charswidget.h"
#include "ui/views/datatablemodel.h"
#include "ui/views/datatableview.h"
#include "ui/widgets/delayededitplaintextedit.h"
#include "ui/widgets/delayedfilteredit.h"

#include <QComboBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Builds the widgets of the panel's lower half and keeps them in step with m_node, which holds the
// state, texts and dataset they show. The create and add methods make the widgets and connect
// their signals. createTabs must run before createDataView, because the view goes into the Data
// page's layout. After that, updateStatus is the broad refresh: it renews the table, the texts and
// the filter, and then the button states. Changes to the filter text or mode and requests from the
// table all end in reapplyDataFilter, while scroll bar changes end in onUpdateDataScrollButtons.
// Many methods check their widgets for null, so they can be called on a panel that lacks some of
// them.
QWidget *newPage(QTabWidget *tabs, const QString &title, QVBoxLayout **layout)
{
    auto *page = new QWidget(tabs);
    auto *pageLayout = new QVBoxLayout(page);
    pageLayout->setSpacing(4);
    pageLayout->setContentsMargins(1, 1, 1, 1);
    tabs->addTab(page, title);
    if (layout)
        *layout = pageLayout;
    return page;
}

// Makes a read-only pane on a page of its own and returns the pane, not the page, because
// setTabText later fills it through that pointer.
QPlainTextEdit *newMessagePane(QTabWidget *tabs, const QString &title, const QString &toolTip)
{
    QVBoxLayout *layout = nullptr;
    QWidget *page = newPage(tabs, title, &layout);
    auto *pane = new QPlainTextEdit(page);
    pane->setReadOnly(true);
    pane->setToolTip(toolTip);
    layout->addWidget(pane);
    return pane;
}

// Keeps a computed position inside the bar's range. With a range of 0 to 100 and a page step of
// 30, a step forward from 90 asks for 120 and lands on 100.
void scrollTo(QScrollBar *bar, int value)
{
    bar->setValue(qBound(bar->minimum(), value, bar->maximum()));
}

// The one whole row or column that is selected, else -1.
int singleSelectedSection(const QItemSelectionModel *selection, bool rows)
{
    if (!selection)
        return -1;
    // selectedRows and selectedColumns list only sections selected over their full length, so a
    // few marked cells give an empty list. Two whole rows give a list of two and so -1, just like
    // no selection, and the callers then fall back to the first section.
    const QModelIndexList whole = rows ? selection->selectedRows() : selection->selectedColumns();
    return whole.size() == 1 ? (rows ? whole.first().row() : whole.first().column()) : -1;
}

} // namespace

// Adds the pages in a fixed order: Data, Characters, Warnings, Info, Comment, Details.
// WarningsTab, InfoTab and CommentTab are used as positions in this widget, so a page that is
// inserted or moved here needs those constants changed to match.
void ItemWidget::createTabs()
{
    m_tabWidget = new QTabWidget(this);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    policy.setHorizontalStretch(1);
    policy.setVerticalStretch(1);
    m_tabWidget->setSizePolicy(policy);
    // Sets m_dataLayout, which createStatusRow uses on the next line and createDataView uses
    // later.
    newPage(m_tabWidget, QStringLiteral("Data"), &m_dataLayout);
    createStatusRow();
    QVBoxLayout *charsLayout = nullptr;
    newPage(m_tabWidget, QStringLiteral("Characters"), &charsLayout);
    m_charsWidget = new CharsWidget(this, m_node);
    // A hidden page still sets the tabs' least size: the counts table scrolls instead of widening the pane.
    m_charsWidget->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    charsLayout->addWidget(m_charsWidget);
    m_charsWidget->setActive(true);
    m_warningsPane = newMessagePane(m_tabWidget, QStringLiteral("Warnings"),
                                    QStringLiteral("Warnings from the most recent processing."));
    m_infoPane = newMessagePane(m_tabWidget, QStringLiteral("Info"),
                                QStringLiteral("Information from the most recent processing."));
    QVBoxLayout *commentLayout = nullptr;
    // The title starts empty because updateCommentTabTitle sets it below, once the editor exists
    // and its text can be tested.
    QWidget *commentPage = newPage(m_tabWidget, QString(), &commentLayout);
    m_commentEdit = new DelayedEditPlainTextEdit(commentPage, m_node->comment());
    m_commentEdit->setTabChangesFocus(true);
    m_commentEdit->setToolTip(QStringLiteral("Add a useful comment for a colleague or your future self."));
    commentLayout->addWidget(m_commentEdit);
    connect(m_commentEdit, &DelayedEditPlainTextEdit::delayedEditTextChanged, this, &ItemWidget::onCommentChanged);
    updateCommentTabTitle();
    QVBoxLayout *detailsLayout = nullptr;
    QWidget *detailsPage = newPage(m_tabWidget, QStringLiteral("Details"), &detailsLayout);
    m_detailsPane = new QTextEdit(detailsPage);
    m_detailsPane->setReadOnly(true);
    m_detailsPane->setToolTip(QStringLiteral("Details of the most recent processing."));
    detailsLayout->addWidget(m_detailsPane);
    // Connected after the pages are added. QTabWidget emits currentChanged when its first page
    // becomes current, and that should not be passed on as a tab change by the user.
    connect(m_tabWidget, &QTabWidget::currentChanged, this, &ItemWidget::currentTabChanged);
    m_mainLayout->addWidget(m_tabWidget);
    // The item may have run before its panel was made.
    updateMessageTabs();
}

// Puts the result size on the left and the state icon with its text on the right, above the table.
// The row goes into m_dataLayout, so the Data page must exist first.
void ItemWidget::createStatusRow()
{
    auto *row = new QHBoxLayout;
    m_resultLabel = new QLabel(this);
    m_resultLabel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
    row->addWidget(m_resultLabel);
    row->addStretch();
    m_statusIconLabel = new QLabel(this);
    m_statusIconLabel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    row->addWidget(m_statusIconLabel);
    m_statusTextLabel = new QLabel(this);
    m_statusTextLabel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    row->addWidget(m_statusTextLabel);
    m_dataLayout->addLayout(row);
    // updateStatusText tests only m_statusTextLabel but also writes to m_statusIconLabel, so both
    // labels must have been made before this call.
    updateStatusText();
    updateResultText();
}

void ItemWidget::createDataView(Node *node)
{
    m_dataView = new DataTableView(this, true);
    const QList<Node *> upstream = node->upstreamNodes(false);
    // A comparison dataset makes sense only with exactly one input. With no input, or with two or
    // more, there is no single dataset to compare with and the view gets null.
    const Dataset *compare = upstream.size() == 1 ? &upstream.first()->dataset() : nullptr;
    m_dataView->setDataset(&node->dataset(), node, compare);
    m_dataLayout->addWidget(m_dataView);
    m_dataLayout->addStretch();
    // Both signals are needed. The value changes when the user scrolls, but a resize or a change
    // of content can alter the range while the value stays the same, and the scroll buttons depend
    // on both.
    for (QScrollBar *bar : {m_dataView->horizontalScrollBar(), m_dataView->verticalScrollBar()}) {
        connect(bar, &QScrollBar::valueChanged, this, &ItemWidget::onUpdateDataScrollButtons);
        connect(bar, &QScrollBar::rangeChanged, this, &ItemWidget::onUpdateDataScrollButtons);
    }
    connect(m_dataView, &DataTableView::selectedDataCellsChanged, this, &ItemWidget::selectedDataCellsChanged);
    connect(m_dataView, &DataTableView::filterRowColContains, this, &ItemWidget::onFilterRowColContains);
    updateDataButtons();
    updateEnabled();
}

void ItemWidget::addRunButton(QBoxLayout *layout)
{
    m_runButton = addToolButton(layout, QStringLiteral("run-selected@2x.png"), QString());
    connect(m_runButton, &QToolButton::clicked, this, &ItemWidget::onClickedRunButton);
}

void ItemWidget::addClipboardButton(QBoxLayout *layout)
{
    m_clipboardButton = addToolButton(
        layout, QStringLiteral("clipboard-arrow-right-circle_2@2x.png"),
        QStringLiteral("Copy the dataset to the clipboard.\nNot affected by filtering of the data table.\nChoose "
                       "whether to copy to text/plain as Comma or Tab separated in 'Preferences'."));
    connect(m_clipboardButton, &QToolButton::clicked, this, &ItemWidget::onClickedClipboard);
}

void ItemWidget::addShowWhitespaceButton(QBoxLayout *layout)
{
    m_showWhitespaceButton = addToolButton(layout, QStringLiteral("eye@2x.png"), invisibleCharactersTooltip());
    // The button itself holds the on or off state. Qt flips the check mark before it emits
    // clicked, so onClickedShowWhitespace reads the new state.
    m_showWhitespaceButton->setCheckable(true);
    connect(m_showWhitespaceButton, &QToolButton::clicked, this, &ItemWidget::onClickedShowWhitespace);
}

void ItemWidget::addColumnValuesButton(QBoxLayout *layout)
{
    m_columnValuesButton = addToolButton(
        layout, QStringLiteral("column@2x.png"),
        QStringLiteral("Show column values in the selected column (or column 1, if no column selected).\nYou can "
                       "also double click the column header.\nNot affected by filtering of the data table."));
    // Hidden until the column-values window is installed: a button that opens nothing would mislead.
    m_columnValuesButton->setVisible(bool(PanelViews::installed().showColumnFrequencies));
    connect(m_columnValuesButton, &QToolButton::clicked, this, &ItemWidget::onShowSelectedColData);
}

void ItemWidget::addRowValuesButton(QBoxLayout *layout)
{
    m_rowValuesButton = addToolButton(
        layout, QStringLiteral("row@2x.png"),
        QStringLiteral("Show row values in the selected row (or row 1, if no row selected).\nYou can also double "
                       "click the row header.\nNot affected by filtering of the data table."));
    connect(m_rowValuesButton, &QToolButton::clicked, this, &ItemWidget::onShowSelectedRowData);
}

void ItemWidget::addDataFilter(QBoxLayout *layout)
{
    m_filterButton = addToolButton(layout, QStringLiteral("filter@2x.png"),
                                   QStringLiteral("Show a filter control for the data table."));
    m_filterButton->setCheckable(true);
    // The clicked signal comes from the user and not from setChecked, so code that checks this
    // button itself, as onFilterRowColContains does, must also call setFilterControlsShown.
    connect(m_filterButton, &QToolButton::clicked, this, &ItemWidget::onToggledDataFilterButton);

    m_filterEdit = new DelayedFilterEdit(this, QStringLiteral("Filter table by"));
    QSizePolicy policy = m_filterEdit->sizePolicy();
    policy.setHorizontalStretch(1);
    m_filterEdit->setSizePolicy(policy);
    m_filterEdit->setMaximumWidth(300);
    m_filterEdit->setToolTip(QStringLiteral("Temporarily hide data rows/columns that do not contain this text.\nNot "
                                            "case sensitive. Does *not* change the dataset."));
    // The edit and the mode box start hidden because they share the row with the scroll buttons,
    // and setFilterControlsShown shows one group or the other.
    m_filterEdit->hide();
    layout->addWidget(m_filterEdit);
    connect(m_filterEdit, &DelayedFilterEdit::delayedEditTextChanged, this, &ItemWidget::onDataFilterTextChanged);

    m_filterModeCombo = new QComboBox(this);
    // The order of these entries carries meaning: reapplyDataFilter casts the current index
    // straight to DataTableFilterMode, so the entries and that enum must stay in the same order.
    m_filterModeCombo->addItems(
        {QStringLiteral("Column name"), QStringLiteral("Row data"), QStringLiteral("Column data")});
    m_filterModeCombo->setToolTip(QStringLiteral("The type of filtering."));
    // Without settings the first mode is used. A stored index outside 0 to 2 is ignored, which
    // also leaves the box on its first entry.
    const int stored = settings() ? settings()->filterDataIndex() : 0;
    if (stored >= 0 && stored < m_filterModeCombo->count())
        m_filterModeCombo->setCurrentIndex(stored);
    m_filterModeCombo->hide();
    layout->addWidget(m_filterModeCombo);
    // Connected after the stored mode is set, so that restoring it does not count as a change by
    // the user.
    connect(m_filterModeCombo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &ItemWidget::onDataFilterComboChanged);
}

void ItemWidget::addDataViewButtons(QBoxLayout *layout)
{
    addShowWhitespaceButton(layout);
    addColumnValuesButton(layout);
    addRowValuesButton(layout);
    addDataFilter(layout);
    // The stretch pushes the scroll buttons to the far end of the row, away from the view buttons.
    layout->addStretch();
    addScrollButtons(layout);
}

// Creates the eight buttons from one table, so that icon, tip, slot and member stay together. A
// button added here must also be added to scrollButtons, or it stays visible while the filter is
// shown.
void ItemWidget::addScrollButtons(QBoxLayout *layout)
{
    struct ScrollButton
    {
        // The address of the member, not its value, because the loop creates the button and stores
        // it through this pointer.
        QToolButton **button;
        const char *icon;
        const char *tip;
        void (ItemWidget::*slot)();
    };
    const QList<ScrollButton> buttons{
        {&m_scrollXLeftButton, "arrow-xleft@2x.png", "Scroll data all the way left.", &ItemWidget::onScrollXLeft},
        {&m_scrollLeftButton, "arrow-left@2x.png", "Scroll data left.", &ItemWidget::onScrollLeft},
        {&m_scrollRightButton, "arrow-right@2x.png", "Scroll data right.", &ItemWidget::onScrollRight},
        {&m_scrollXRightButton, "arrow-xright@2x.png", "Scroll data all the way right.", &ItemWidget::onScrollXRight},
        {&m_scrollTopButton, "arrow-top@2x.png", "Scroll data to top.", &ItemWidget::onScrollTop},
        {&m_scrollUpButton, "arrow-up@2x.png", "Scroll data up.", &ItemWidget::onScrollUp},
        {&m_scrollDownButton, "arrow-down@2x.png", "Scroll data down.", &ItemWidget::onScrollDown},
        {&m_scrollBottomButton, "arrow-end@2x.png", "Scroll data to bottom.", &ItemWidget::onScrollBottom},
    };
    for (const ScrollButton &scroll : buttons) {
        QToolButton *button = addToolButton(layout, QLatin1String(scroll.icon), QLatin1String(scroll.tip));
        // Disabled until onUpdateDataScrollButtons has looked at a real scroll range, since this
        // method does not need a data view.
        button->setEnabled(false);
        connect(button, &QToolButton::clicked, this, scroll.slot);
        *scroll.button = button;
    }
    // Has to follow the loop, which is where m_scrollXRightButton is set.
    m_scrollXRightButton->setShortcut(QKeySequence(Qt::Key_End));
}

// Lists the buttons in the order of their creation. The caller tests each entry for null, because
// the scroll buttons may not have been added.
QList<QToolButton *> ItemWidget::scrollButtons() const
{
    return {m_scrollXLeftButton, m_scrollLeftButton,  m_scrollRightButton, m_scrollXRightButton,
            m_scrollTopButton,   m_scrollUpButton,    m_scrollDownButton,  m_scrollBottomButton};
}

// Changes the page from code without reporting it. An index that is out of range or already
// current is ignored.
void ItemWidget::setCurrentTab(int index)
{
    if (!m_tabWidget || index < 0 || index >= m_tabWidget->count() || index == m_tabWidget->currentIndex())
        return;
    // Blocks only the tab widget's own signals: the page still switches, but currentTabChanged is
    // not emitted, so a caller that reacts to that signal is not called back.
    const QSignalBlocker blocker(m_tabWidget);
    m_tabWidget->setCurrentIndex(index);
}

// The two widgets are handled separately, so the characters table still gets the font when the
// panel has no data view.
void ItemWidget::setDataFont(const QFont &font)
{
    if (m_charsWidget)
        m_charsWidget->setDataFont(font);
    if (!m_dataView)
        return;
    m_dataView->setFont(font);
    m_dataView->updateRowHeight();
}

void ItemWidget::fitDataColumns()
{
    if (m_dataView)
        m_dataView->fitColumnWidths();
}

// Returns an empty string while the table is not on screen, which includes the time when another
// tab is in front, so no summary is given for a selection the user cannot see.
QString ItemWidget::selectionSummary() const
{
    return m_dataView && m_dataView->isVisible() ? m_dataView->selectionSummary() : QString();
}

// Refresh from the item.

void ItemWidget::updateStatus()
{
    const BusyCursor busy;
    const UpdateBlocker blocker(this);
    // The table is refreshed before reapplyDataFilter runs below, so that the filter is matched
    // against the new data and not the old.
    if (m_dataView)
        m_dataView->refresh();
    updateStatusText();
    updateResultText();
    reapplyDataFilter();
    if (m_charsWidget)
        m_charsWidget->setActive(true);
    updateMessageTabs();
    updateGeometry();
    updateDataButtons();
    // Called directly because the scroll bars emit a signal only when their value or range
    // changes, and a refresh may leave both as they were.
    onUpdateDataScrollButtons();
    updateEnabled();
}

// Derives the text and the icon from the node's state. Waiting and running items get fixed texts,
// while finished and failed ones show the node's own summary.
void ItemWidget::updateStatusText()
{
    if (!m_statusTextLabel)
        return;
    QString text;
    switch (m_node->state()) {
    case int(ItemStatus::NeedsUpdating):
        // The wording depends on who has to act: with automatic running the item is merely
        // waiting, otherwise the user must start it.
        text = isAutoRunChecked() ? QStringLiteral("Awaiting update") : QStringLiteral("Run to update");
        break;
    case int(ItemStatus::Updating):
        text = QStringLiteral("Processing...");
        break;
    case int(ItemStatus::UpToDate):
    case int(ItemStatus::Error):
        text = m_node->resultSummary();
        break;
    // Other states leave the text empty, and the label is then hidden so that it takes no space in
    // the row.
    default:
        break;
    }
    m_statusTextLabel->setText(text);
    m_statusTextLabel->setVisible(!text.isEmpty());
    // Scales the icon to nine tenths of the text height, rounded down, so that it follows the
    // font: a height of 20 gives 18, and 17 gives 15.
    const int size = int(m_statusTextLabel->fontMetrics().height() * 0.9);
    m_statusIconLabel->setPixmap(Node::statusIconPixmap(m_node->statusIcon(), size));
}

// Clears the size while the item is unfinished, so that the size of an earlier result does not
// stand beside a text such as "Processing...".
void ItemWidget::updateResultText()
{
    if (m_resultLabel)
        m_resultLabel->setText(m_node->isFinished() ? m_node->resultSizeText() : QString());
}

// Sets a tab's icon and the text of its pane; the tab's title is left alone. An unfinished item
// gets an empty pane, a finished one without messages gets "No messages", and only real messages
// bring the icon. The tab index and the pane must belong to the same page, because nothing here
// checks it.
void ItemWidget::setTabText(int tab, QPlainTextEdit *pane, const QString &text, const QString &iconFile)
{
    if (!m_tabWidget || !pane)
        return;
    QString shown;
    QIcon icon;
    if (m_node->isFinished()) {
        shown = text.isEmpty() ? QStringLiteral("No messages") : text;
        if (!text.isEmpty())
            icon = themedIcon(iconFile);
    }
    // A null icon is passed on purpose in the cases without messages, as it removes the icon left
    // from the previous run.
    m_tabWidget->setTabIcon(tab, icon);
    pane->setPlainText(shown);
}

void ItemWidget::updateWarningsTab()
{
    setTabText(WarningsTab, m_warningsPane, m_node->warningsText(false), QStringLiteral("warning-button@1x.png"));
}

void ItemWidget::updateInfoTab()
{
    setTabText(InfoTab, m_infoPane, m_node->informationText(false), QStringLiteral("info-button@1x.png"));
}

void ItemWidget::updateMessageTabs()
{
    updateDetails();
    updateWarningsTab();
    updateInfoTab();
}

void ItemWidget::updateDetails()
{
    if (m_detailsPane)
        m_detailsPane->setHtml(m_node->summaryTableHtml(false, true, -1, -1, -1));
}

// Marks the title with an asterisk when there is a comment. The text is trimmed first, so a
// comment of only spaces or line breaks counts as none. It reads the editor and not the node.
void ItemWidget::updateCommentTabTitle()
{
    if (!m_tabWidget || !m_commentEdit)
        return;
    const bool hasComment = !m_commentEdit->toPlainText().trimmed().isEmpty();
    m_tabWidget->setTabText(CommentTab, hasComment ? QStringLiteral("Comment*") : QStringLiteral("Comment"));
}

// Locks the options and the tabs together when the node cannot be processed. The tabs may be
// missing, but m_optionsArea is used without a test and so must exist before the first call, which
// createDataView also makes.
void ItemWidget::updateEnabled()
{
    const bool enabled = m_node->canProcess();
    m_optionsArea->setEnabled(enabled);
    if (m_tabWidget)
        m_tabWidget->setEnabled(enabled);
}

// Enables the given buttons only when there is a view and a finished result with at least one
// column. Null entries in the list are skipped.
void ItemWidget::enableResultButtons(const QList<QWidget *> &buttons)
{
    const bool hasResult = m_dataView && m_node->isFinished() && m_node->dataset().hasColumns();
    for (QWidget *button : buttons) {
        if (button)
            button->setEnabled(hasResult);
    }
    // These two come last because they have a stricter rule: they need rows as well. A result with
    // three columns and no rows enables the buttons of the list but leaves the row and column
    // values buttons disabled, even if the list contains them.
    onUpdateRowValuesButtonStatus();
    onUpdateColFrequencyButtonStatus();
}

void ItemWidget::onCommentChanged()
{
    // Created before setComment, so that the checkpoint is in place when the node changes, and it
    // lives until the end of the method.
    UndoCheckpoint checkpoint(QStringLiteral("comment changed"));
    m_node->setComment(m_commentEdit->toPlainText());
    emit nodeCommentChanged(m_node);
    updateCommentTabTitle();
    emit changeNeedsSave();
}

// The data filter.

void ItemWidget::setFilterControlsShown(bool filterShown)
{
    // Scroll buttons and filter controls take turns in the same row. Hiding the buttons does not
    // stop the scroll bars from working.
    for (QToolButton *button : scrollButtons()) {
        if (button)
            button->setVisible(!filterShown);
    }
    if (m_filterEdit)
        m_filterEdit->setVisible(filterShown);
    if (m_filterModeCombo)
        m_filterModeCombo->setVisible(filterShown);
}

void ItemWidget::onToggledDataFilterButton()
{
    const bool on = m_filterButton && m_filterButton->isChecked();
    setFilterControlsShown(on);
    // Switching the filter off also empties the edit. Its change signal leads to
    // reapplyDataFilter, which clears the filter when the text is empty, so no rows or columns
    // stay hidden without a visible control.
    if (!on && m_filterEdit)
        m_filterEdit->clear();
}

// Matches the table with the current text and mode. Refreshes, text changes, mode changes and
// requests from the table all come through here. Testing m_filterEdit covers the mode box too,
// because addDataFilter creates both.
void ItemWidget::reapplyDataFilter()
{
    if (!m_dataView || !m_filterEdit)
        return;
    const BusyCursor busy;
    // Marks the time during which the filter is at work. The old value returns when the method is
    // left by any path, so a nested call does not clear the mark too early.
    const QScopedValueRollback<bool> filtering(m_filtering, true);
    const UpdateBlocker blocker(m_dataView);
    // Hiding and showing sections can make the view and its headers emit signals. They are held
    // back here so that the panel does not react to the filter's own changes.
    SignalBlockerList blockers;
    blockers.add(m_dataView);
    blockers.add(m_dataView->horizontalHeader());
    blockers.add(m_dataView->verticalHeader());
    const QString text = m_filterEdit->text();
    if (text.isEmpty())
        m_dataView->clearFilter();
    else
        m_dataView->applyFilter(text, DataTableFilterMode(m_filterModeCombo->currentIndex()));
}

void ItemWidget::onDataFilterTextChanged()
{
    reapplyDataFilter();
}

void ItemWidget::onDataFilterComboChanged()
{
    // With no text there is nothing to filter, so a change of mode has no effect until the user
    // types.
    if (!m_dataView || !m_filterEdit || m_filterEdit->text().isEmpty())
        return;
    {
        // The old mode may have hidden rows where the new one hides columns, so the new mode
        // starts from an unfiltered table. The inner block ends this update blocker before
        // reapplyDataFilter sets its own.
        const UpdateBlocker blocker(m_dataView);
        m_dataView->clearFilter();
    }
    reapplyDataFilter();
}

// Filters by a value chosen in the table itself. It opens the filter controls if needed, fills in
// mode and text as if the user had done so, and then filters once.
void ItemWidget::onFilterRowColContains(const QString &value, bool row)
{
    if (!m_filterButton || !m_filterEdit)
        return;
    if (!m_filterButton->isChecked()) {
        m_filterButton->setChecked(true);
        setFilterControlsShown(true);
    }
    {
        // Without the blocker the new mode would be applied at once with the text still in the
        // edit, before the chosen value is put in below.
        const QSignalBlocker blocker(m_filterModeCombo);
        m_filterModeCombo->setCurrentIndex(int(row ? DataTableFilterMode::RowData : DataTableFilterMode::ColumnData));
    }
    {
        // Blocked so that the new text does not start a second filtering besides the call at the
        // end.
        const QSignalBlocker blocker(m_filterEdit);
        m_filterEdit->setText(value);
    }
    {
        const UpdateBlocker blocker(m_dataView);
        m_dataView->clearFilter();
    }
    reapplyDataFilter();
}

// Scrolling.

void ItemWidget::scrollData(Qt::Orientation orientation, ScrollStep step)
{
    if (!m_dataView)
        return;
    QScrollBar *bar = orientation == Qt::Horizontal ? m_dataView->horizontalScrollBar()
                                                    : m_dataView->verticalScrollBar();
    switch (step) {
    case ScrollStep::ToStart:
        bar->setValue(bar->minimum());
        break;
    case ScrollStep::PageBack:
        // The page step comes from the bar, so the distance follows the size of the visible part.
        // Going back 20 from position 10 gives -10, which scrollTo raises to the minimum.
        scrollTo(bar, bar->value() - bar->pageStep());
        break;
    case ScrollStep::PageForward:
        scrollTo(bar, bar->value() + bar->pageStep());
        break;
    case ScrollStep::ToEnd:
        bar->setValue(bar->maximum());
        break;
    }
}

void ItemWidget::onScrollXLeft()
{
    scrollData(Qt::Horizontal, ScrollStep::ToStart);
}

void ItemWidget::onScrollLeft()
{
    scrollData(Qt::Horizontal, ScrollStep::PageBack);
}

void ItemWidget::onScrollRight()
{
    scrollData(Qt::Horizontal, ScrollStep::PageForward);
}

void ItemWidget::onScrollXRight()
{
    scrollData(Qt::Horizontal, ScrollStep::ToEnd);
}

void ItemWidget::onScrollTop()
{
    scrollData(Qt::Vertical, ScrollStep::ToStart);
}

void ItemWidget::onScrollUp()
{
    scrollData(Qt::Vertical, ScrollStep::PageBack);
}

void ItemWidget::onScrollDown()
{
    scrollData(Qt::Vertical, ScrollStep::PageForward);
}

void ItemWidget::onScrollBottom()
{
    scrollData(Qt::Vertical, ScrollStep::ToEnd);
}

// Enables each pair of buttons only while there is room to move in its direction. If all the data
// fits, minimum and maximum are equal and all four buttons of that axis are disabled.
void ItemWidget::onUpdateDataScrollButtons()
{
    if (!m_dataView)
        return;
    const auto follow = [](const QScrollBar *bar, QToolButton *toStart, QToolButton *back, QToolButton *forward,
                           QToolButton *toEnd) {
        // The lambda handles one axis at a time and skips it if its buttons have not been added.
        if (!toStart || !back || !forward || !toEnd)
            return;
        toStart->setEnabled(bar->value() > bar->minimum());
        back->setEnabled(bar->value() > bar->minimum());
        forward->setEnabled(bar->value() < bar->maximum());
        toEnd->setEnabled(bar->value() < bar->maximum());
    };
    follow(m_dataView->horizontalScrollBar(), m_scrollXLeftButton, m_scrollLeftButton, m_scrollRightButton,
           m_scrollXRightButton);
    follow(m_dataView->verticalScrollBar(), m_scrollTopButton, m_scrollUpButton, m_scrollDownButton,
           m_scrollBottomButton);
}

// Row and column values.

void ItemWidget::onShowSelectedColData()
{
    if (!m_dataView || !PanelViews::installed().showColumnFrequencies)
        return;
    int column = singleSelectedSection(m_dataView->selectionModel(), false);
    // Without exactly one whole column selected, the first is used: index 0 here, which the
    // tooltip calls column 1. An empty table has no such column, so nothing opens.
    if (column < 0) {
        if (m_dataView->model()->columnCount() < 1)
            return;
        column = 0;
    }
    PanelViews::installed().showColumnFrequencies(m_dataView, column);
}

void ItemWidget::onShowSelectedRowData()
{
    if (!m_dataView)
        return;
    int row = singleSelectedSection(m_dataView->selectionModel(), true);
    // The same fallback as for columns: no single selected row means the first row, and a table
    // without rows shows nothing.
    if (row < 0) {
        if (m_dataView->model()->rowCount() < 1)
            return;
        row = 0;
    }
    // Goes through the view's own double-click handler, so that the button and the row header give
    // the same result.
    m_dataView->onVerticalHeaderDoubleClicked(row);
}

void ItemWidget::onUpdateRowValuesButtonStatus()
{
    if (m_dataView && m_rowValuesButton)
        m_rowValuesButton->setEnabled(m_node->isFinished() && m_node->dataset().hasRows());
}

// Tests for rows and not for columns, because a column without rows has no values to show.
void ItemWidget::onUpdateColFrequencyButtonStatus()
{
    if (m_dataView && m_columnValuesButton)
        m_columnValuesButton->setEnabled(m_node->isFinished() && m_node->dataset().hasRows());
}

void ItemWidget::onClickedShowWhitespace()
{
    if (m_dataView && m_showWhitespaceButton)
        m_dataView->setShowWhitespace(m_showWhitespaceButton->isChecked());
}
