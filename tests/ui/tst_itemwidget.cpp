// The frame every item panel shares: the option form and its undo names, the
// view modes, full screen, the timer signals, and the data pane with its
// status, message tabs, comment, filter and scroll buttons.
#include <QtTest>

#include "../core/testapplication.h"
#include "panelfixtures.h"

#include "core/appaccess.h"
#include "core/settings.h"
#include "ui/panels/transformitemwidget.h"
#include "ui/parameters/singlecolumnfilteredwidget.h"
#include "ui/widgets/completercombobox.h"
#include "ui/views/charswidget.h"
#include "ui/views/datatablemodel.h"
#include "ui/views/datatableview.h"
#include "ui/widgets/delayededitplaintextedit.h"
#include "ui/widgets/delayedfilteredit.h"
#include "testwaits.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSpacerItem>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Walks back from the end of the layout and stops at the first item that is not a spacer, so
// stretches between widgets do not count: a form followed by two spacers gives 2. The area must
// have a QVBoxLayout, since the result of the cast is used unchecked.
int trailingStretches(QWidget *optionsArea)
{
    auto *layout = qobject_cast<QVBoxLayout *>(optionsArea->layout());
    int count = 0;
    // The index test has to come first: in an empty layout it ends the loop at -1 before itemAt()
    // is asked for an item that does not exist.
    for (int i = layout->count() - 1; i >= 0 && layout->itemAt(i)->spacerItem(); --i)
        ++count;
    return count;
}

} // namespace

// The tests build their own PanelFlow and put a panel on its transform node. The flow is declared
// before the panel or its host, so the panel is destroyed first and does not outlive the node it
// was given.
class TestItemWidget : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void optionChangeText_data();
    void optionChangeText();
    void rowWithoutLabelSpansTheForm();
    void onlyEnabledRowsAreShown();
    void optionsOnlyAddsOneStretch();
    void escapeLeavesFullScreen();
    void timerSignalsOnlyWithAutoRun_data();
    void timerSignalsOnlyWithAutoRun();
    void focusStaysWhenAllFieldsDisabled();
    void statusText_data();
    void statusText();
    void messageTabs_data();
    void messageTabs();
    void commentEditIsOneUndoStep();
    void charactersTabCountsOnlyWhenSeen();
    void compareDatasetOnlyWithOneUpstream();
    void disabledWhileUpstreamNotUpToDate();
    void filterModeChangeReappliesText();
    void scrollButtonsFollowPosition();
    void rowValuesNeedRows();
    void storedFilterModeOutOfRange();
    void optionsBackgroundFollowsTheme_data();
    void optionsBackgroundFollowsTheme();

private:
    std::unique_ptr<TransformItemWidget> makePanel(PanelFlow &flow);

    // Declared ahead of the window so that it is constructed first and destroyed last; widgets may
    // exist only while there is an application object.
    TestApplication m_application;
    // Made anew by init() and dropped by cleanup(), which Qt Test calls around each data row, so
    // recorded undo names do not carry over from one row to the next.
    std::unique_ptr<PanelTestWindow> m_window;
};

// Gives the tests a common start: auto run on and filter mode index 0. The index has to be reset
// because a mode chosen in a panel ends up in the settings, as storedFilterModeOutOfRange() shows,
// and would otherwise reach the next panel.
void TestItemWidget::init()
{
    m_window = std::make_unique<PanelTestWindow>();
    m_window->autoRun->setChecked(true);
    settings()->setFilterDataIndex(0);
}

void TestItemWidget::cleanup()
{
    m_window.reset();
}

// The panel gets no parent, so the returned pointer is its sole owner and the panel is a window of
// its own. It is not shown yet; tests that depend on visibility, focus or scroll ranges call
// show() themselves.
std::unique_ptr<TransformItemWidget> TestItemWidget::makePanel(PanelFlow &flow)
{
    auto panel = std::make_unique<TransformItemWidget>(nullptr, flow.transformNode);
    panel->resize(700, 600);
    return panel;
}

// The undo name comes from the row label without one trailing colon, or from the trimmed check box
// text when the label is blank. "Ratio::" therefore loses a single colon and becomes "'Ratio:'
// change".
void TestItemWidget::optionChangeText_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("checkBoxText");
    QTest::addColumn<bool>("inRow");
    QTest::addColumn<QString>("expected");
    QTest::newRow("label with colon") << "Delimiter:" << "" << true << "'Delimiter' change";
    QTest::newRow("two colons keep one") << "Ratio::" << "" << true << "'Ratio:' change";
    QTest::newRow("check box without label") << "" << "  has header " << true << "'has header' change";
    QTest::newRow("check box beside a blank label") << " " << "trim" << true << "'trim' change";
    // The label is fetched but not used here, because no row is added; a widget the form does not
    // know has an empty undo name.
    QTest::newRow("widget in no row") << "Delimiter:" << "" << false << "";
}

void TestItemWidget::optionChangeText()
{
    QFETCH(QString, label);
    QFETCH(QString, checkBoxText);
    QFETCH(bool, inRow);
    QFETCH(QString, expected);
    PanelFlow flow;
    auto panel = makePanel(flow);
    // An empty check box text selects a combo box, so one column decides both the kind of widget
    // and its text. The cast gives the two branches a common type, which the conditional operator
    // needs.
    QWidget *widget = checkBoxText.isEmpty() ? static_cast<QWidget *>(new QComboBox(panel.get()))
                                             : new QCheckBox(checkBoxText, panel.get());
    if (inRow)
        panel->addOptionRow(label, widget);
    QCOMPARE(panel->optionChangeText(widget), expected);
}

// A row added with an empty label has its widget across both form columns, while a labelled one
// keeps its widget in the field column.
void TestItemWidget::rowWithoutLabelSpansTheForm()
{
    PanelFlow flow;
    auto panel = makePanel(flow);
    auto *wide = new QComboBox(panel.get());
    auto *labelled = new QComboBox(panel.get());
    panel->addOptionRow(QString(), wide);
    panel->addOptionRow(QStringLiteral("Mode:"), labelled);
    // The rows are put into the form before positions are read. The argument false also lets in
    // rows whose widget is disabled.
    panel->updateFormRows(false);
    QFormLayout *form = panel->optionForm();
    int row = -1;
    QFormLayout::ItemRole role;
    form->getWidgetPosition(wide, &row, &role);
    QCOMPARE(role, QFormLayout::SpanningRole);
    form->getWidgetPosition(labelled, &row, &role);
    QCOMPARE(role, QFormLayout::FieldRole);
    // Here row still holds the position of the labelled widget, from the second query, so this
    // reads the label of that same row.
    QCOMPARE(qobject_cast<QLabel *>(form->itemAt(row, QFormLayout::LabelRole)->widget())->text(),
             QStringLiteral("Mode:"));
}

// Passing true leaves out rows with a disabled widget and passing false lists them too. The middle
// step matters most: a row that was left out must come back, so leaving it out may not forget it.
void TestItemWidget::onlyEnabledRowsAreShown()
{
    PanelFlow flow;
    auto panel = makePanel(flow);
    auto *option = new QComboBox(panel.get());
    panel->addOptionRow(QStringLiteral("Option:"), option);
    // Asks whether the widget has a place in the form, not whether it is visible, so the panel
    // need not be shown. Qt sets the row to -1 for a widget that is not in the layout.
    const auto shown = [&] {
        int row = -1;
        QFormLayout::ItemRole role;
        panel->optionForm()->getWidgetPosition(option, &row, &role);
        return row >= 0;
    };
    option->setEnabled(false);
    panel->updateFormRows(true);
    QVERIFY(!shown());
    panel->updateFormRows(false);
    QVERIFY(shown());
    option->setEnabled(true);
    panel->updateFormRows(true);
    QVERIFY(shown());
}

// Goes through the three view modes and checks what they do to the layout, the size policy and the
// buttons. The panel is shown first because isVisible() is false for children of a hidden window,
// which would make the checks for hidden parts pass for the wrong reason.
void TestItemWidget::optionsOnlyAddsOneStretch()
{
    PanelFlow flow;
    auto panel = makePanel(flow);
    panel->show();
    panel->onClickedShowOptions();
    // The second call enters a mode that is already on; the stretch added by the first call must
    // not be joined by another.
    panel->onClickedShowOptions();
    QCOMPARE(trailingStretches(panel->optionsArea()), 1);
    QVERIFY(!panel->tabWidget()->isVisible());
    QCOMPARE(panel->optionsArea()->sizePolicy().verticalPolicy(), QSizePolicy::Expanding);
    // Going back to both parts has to take the stretch out again and return the vertical policy
    // from Expanding to Maximum, or the options would go on claiming the height the data needs.
    panel->onClickedShowOptionsAndData();
    QCOMPARE(trailingStretches(panel->optionsArea()), 0);
    QCOMPARE(panel->optionsArea()->sizePolicy().verticalPolicy(), QSizePolicy::Maximum);
    panel->onClickedShowData();
    QVERIFY(!panel->optionsArea()->isVisible());
    QVERIFY(!panel->optionsAndDataButton()->isChecked());
    QVERIFY(!panel->optionsButton()->isChecked());
}

// Here the panel sits in a host layout, because leaving full screen has to hand it back to the
// parent it came from. The host owns the panel, so it is a plain pointer.
void TestItemWidget::escapeLeavesFullScreen()
{
    PanelFlow flow;
    QWidget host;
    auto *layout = new QVBoxLayout(&host);
    auto *panel = new TransformItemWidget(&host, flow.transformNode);
    layout->addWidget(panel);
    host.show();
    QSignalSpy released(panel, &ItemWidget::fullScreenReleased);
    panel->fullScreenButton()->click();
    QVERIFY(panel->isFullScreenShown());
    QVERIFY(panel->fullScreenButton()->isChecked());
    // A close event starts out accepted, so finding it not accepted proves that the panel refused
    // it. sendEvent() delivers at once, and the checks can follow without waiting.
    QCloseEvent close;
    QApplication::sendEvent(panel, &close);
    QVERIFY(!close.isAccepted());
    QVERIFY(panel->isFullScreenShown());

    // Escape in the open filter box of a column chooser closes the box alone.
    auto *chooser = panel->findChild<SingleColumnFilteredWidget *>();
    QVERIFY(chooser);
    // Keyboard focus needs an active window; without this wait the hasFocus() check below could
    // run too early.
    QVERIFY(QTest::qWaitForWindowActive(panel->window(), testWaitMs));
    QTest::mouseClick(chooser->findChild<QToolButton *>(), Qt::LeftButton);
    QVERIFY(chooser->isFilterOpen());
    auto *filter = chooser->findChild<CompleterComboBox *>();
    QVERIFY(filter->hasFocus());
    QTest::keyClick(filter, Qt::Key_Escape);
    QVERIFY(!chooser->isFilterOpen());
    QVERIFY(panel->isFullScreenShown());

    // The filter box is closed by now, so this second Escape, sent to the panel itself, is the one
    // that ends full screen.
    QTest::keyClick(panel, Qt::Key_Escape);
    QCOMPARE(panel->parentWidget(), &host);
    QVERIFY(!panel->fullScreenButton()->isChecked());
    // One release in total: neither the refused close nor the Escape used up by the filter box may
    // have sent the signal.
    QCOMPARE(released.size(), 1);
}

void TestItemWidget::timerSignalsOnlyWithAutoRun_data()
{
    QTest::addColumn<bool>("autoRun");
    QTest::newRow("auto run on") << true;
    QTest::newRow("auto run off") << false;
}

// Sends a mouse press, a key click, a focus loss and a leave event. With auto run on, the four
// give two restartTimerIfActive and two flushTimer signals; with it off they give none.
void TestItemWidget::timerSignalsOnlyWithAutoRun()
{
    QFETCH(bool, autoRun);
    m_window->autoRun->setChecked(autoRun);
    PanelFlow flow;
    auto panel = makePanel(flow);
    panel->show();
    QSignalSpy ifActive(panel.get(), &ItemWidget::restartTimerIfActive);
    QSignalSpy flush(panel.get(), &ItemWidget::flushTimer);
    QTest::mousePress(panel.get(), Qt::LeftButton, {}, QPoint(2, 2));
    QTest::keyClick(panel.get(), Qt::Key_A);
    // Focus loss and leave are sent as plain events, so the test does not need another window to
    // take the focus or a user to move the mouse.
    QFocusEvent focusOut(QEvent::FocusOut);
    QApplication::sendEvent(panel.get(), &focusOut);
    // Moves the real cursor 50 pixels up and left of the panel's corner, so that its position
    // agrees with the leave event sent next.
    QCursor::setPos(panel->mapToGlobal(QPoint(-50, -50)));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(panel.get(), &leave);
    QCOMPARE(ifActive.size(), autoRun ? 2 : 0);
    QCOMPARE(flush.size(), autoRun ? 2 : 0);
}

// With no enabled editor to go to, focusFirstOption() must leave the focus alone. The filter
// button receives it first so that there is a known place where it has to stay.
void TestItemWidget::focusStaysWhenAllFieldsDisabled()
{
    PanelFlow flow;
    auto panel = makePanel(flow);
    panel->show();
    QVERIFY(QTest::qWaitForWindowExposed(panel.get(), testWaitMs));
    for (QWidget *editor : panel->parameterWidgets())
        editor->setEnabled(false);
    panel->filterButton()->setFocus();
    panel->focusFirstOption();
    QCOMPARE(QApplication::focusWidget(), panel->filterButton());
    panel->parameterWidgets().first()->setEnabled(true);
    panel->focusFirstOption();
    // An editor may be made of several widgets, with the focus on an inner one. isAncestorOf()
    // does not count the widget itself, hence the second comparison.
    QVERIFY(panel->parameterWidgets().first()->isAncestorOf(QApplication::focusWidget())
            || panel->parameterWidgets().first() == QApplication::focusWidget());
}

// The same state reads differently with auto run: a node that needs updating waits by itself when
// it is on and asks for a run when it is off. The last row expects the text of the node's own
// result.
void TestItemWidget::statusText_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<bool>("autoRun");
    QTest::addColumn<QString>("expected");
    QTest::newRow("needs updating, auto run") << int(ItemStatus::NeedsUpdating) << true << "Awaiting update";
    QTest::newRow("needs updating, manual") << int(ItemStatus::NeedsUpdating) << false << "Run to update";
    QTest::newRow("updating") << int(ItemStatus::Updating) << true << "Processing...";
    QTest::newRow("up to date") << int(ItemStatus::UpToDate) << true << "Stacked 1 rows";
}

void TestItemWidget::statusText()
{
    QFETCH(int, state);
    QFETCH(bool, autoRun);
    QFETCH(QString, expected);
    m_window->autoRun->setChecked(autoRun);
    PanelFlow flow;
    auto panel = makePanel(flow);
    // The state changes after the panel was built, so the label compared below shows what
    // updateStatus() makes of it and not what the constructor left behind.
    flow.transformNode->setState(state, false);
    panel->updateStatus();
    QCOMPARE(panel->statusTextLabel()->text(), expected);
}

// Tells two kinds of silence apart: a processed node without messages says so, while a node that
// was never processed leaves both panes blank. Neither case puts an icon on the warnings tab.
void TestItemWidget::messageTabs_data()
{
    QTest::addColumn<bool>("processed");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("icon");
    QTest::newRow("processed without messages") << true << "No messages" << false;
    QTest::newRow("never processed") << false << "" << false;
}

void TestItemWidget::messageTabs()
{
    QFETCH(bool, processed);
    QFETCH(QString, text);
    QFETCH(bool, icon);
    PanelFlow flow;
    // The flow comes with its node already processed, so just the other case needs a change, made
    // before the panel first looks at the node.
    if (!processed)
        flow.transformNode->setState(int(ItemStatus::NeedsUpdating), false);
    auto panel = makePanel(flow);
    panel->updateStatus();
    QCOMPARE(panel->warningsPane()->toPlainText(), text);
    QCOMPARE(panel->infoPane()->toPlainText(), text);
    QCOMPARE(!panel->tabWidget()->tabIcon(ItemWidget::WarningsTab).isNull(), icon);
}

// Makes two edits. Blank text counts as no comment for the tab title, yet is still an edit, so
// both signals arrive twice while the star appears after the second edit alone.
void TestItemWidget::commentEditIsOneUndoStep()
{
    PanelFlow flow;
    auto panel = makePanel(flow);
    QSignalSpy commented(panel.get(), &ItemWidget::nodeCommentChanged);
    QSignalSpy needsSave(panel.get(), &ItemWidget::changeNeedsSave);
    panel->commentEdit()->setPlainText(QStringLiteral("   "));
    // Called directly, so that the edit is taken over at this point and the title can be compared
    // straight away.
    panel->onCommentChanged();
    QCOMPARE(panel->tabWidget()->tabText(ItemWidget::CommentTab), QStringLiteral("Comment"));
    panel->commentEdit()->setPlainText(QStringLiteral("check totals"));
    panel->onCommentChanged();
    QCOMPARE(panel->tabWidget()->tabText(ItemWidget::CommentTab), QStringLiteral("Comment*"));
    QCOMPARE(flow.transformNode->comment(), QStringLiteral("check totals"));
    QCOMPARE(m_window->prepared.last(), QStringLiteral("comment changed"));
    QCOMPARE(commented.size(), 2);
    QCOMPARE(needsSave.size(), 2);
}

// The Characters tab recounts after a refresh while it is shown, and only once seen otherwise.
void TestItemWidget::charactersTabCountsOnlyWhenSeen()
{
    PanelFlow flow;
    auto panel = makePanel(flow);
    panel->show();
    QCOMPARE(panel->tabWidget()->tabText(ItemWidget::CharsTab), QStringLiteral("Characters"));
    CharsWidget *chars = panel->charsWidget();
    // A new panel has not counted anything yet; bringing the tab to the front is what triggers the
    // first count.
    QVERIFY(chars && chars->isStale());
    panel->tabWidget()->setCurrentIndex(ItemWidget::CharsTab);
    QVERIFY(!chars->isStale());
    QCOMPARE(chars->table()->columnCount(), flow.transformNode->dataset().columnCount());

    // The header gets as many names as there are columns before the flow runs again.
    flow.input->source.setColumnCount(3);
    flow.input->source.setHeader({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    flow.run();
    // Kept for the later check with the tab out of sight, when the table must still have this old
    // number of columns.
    const int columns = flow.transformNode->dataset().columnCount();
    panel->updateStatus();
    QVERIFY(!chars->isStale());
    QCOMPARE(chars->table()->columnCount(), columns);

    // With the data tab in front, the refresh to four columns may mark the counts stale but must
    // not redo them; the old column count proves that. Returning to the tab then catches up.
    panel->tabWidget()->setCurrentIndex(ItemWidget::DataTab);
    flow.input->source.setColumnCount(4);
    flow.run();
    panel->updateStatus();
    QVERIFY(chars->isStale());
    QCOMPARE(chars->table()->columnCount(), columns);
    panel->tabWidget()->setCurrentIndex(ItemWidget::CharsTab);
    QCOMPARE(chars->table()->columnCount(), flow.transformNode->dataset().columnCount());
}

// The data view compares with the input only if there is exactly one. The first check is on the
// address, so the model must point at the input's own dataset and not at a copy. With two inputs
// there is no single one to compare with, and the pointer is null.
void TestItemWidget::compareDatasetOnlyWithOneUpstream()
{
    PanelFlow flow;
    auto one = makePanel(flow);
    QCOMPARE(one->dataView()->dataModel()->upstreamDataset(), &flow.input->dataset());
    FakeInputNode *second = flow.scene.placeInput({0, 150}, QStringLiteral("/data/second.csv"));
    flow.scene.link(second, flow.transformNode);
    auto two = makePanel(flow);
    QCOMPARE(two->dataView()->dataModel()->upstreamDataset(), nullptr);
}

// The input is in error before the panel is built, so options and tabs must be disabled from the
// start. Once the input is up to date, updateStatus() has to enable the options again.
void TestItemWidget::disabledWhileUpstreamNotUpToDate()
{
    PanelFlow flow;
    flow.input->setState(int(ItemStatus::Error), false);
    auto panel = makePanel(flow);
    QVERIFY(!panel->optionsArea()->isEnabled());
    QVERIFY(!panel->tabWidget()->isEnabled());
    flow.input->setState(int(ItemStatus::UpToDate), false);
    panel->updateStatus();
    QVERIFY(panel->optionsArea()->isEnabled());
}

// The text "ABC" finds "abc" whatever the case. By column name it keeps column 0 and hides column
// 1, leaving rows alone. By row data both columns return, row 0 is hidden and row 1 stays because
// "xabcx" contains the text.
void TestItemWidget::filterModeChangeReappliesText()
{
    PanelFlow flow;
    flow.input->source.setHeader({QStringLiteral("abc"), QStringLiteral("b")});
    flow.input->source.appendRow({QStringLiteral("2"), QStringLiteral("xabcx")}, true);
    flow.run();
    auto panel = makePanel(flow);
    DataTableView *view = panel->dataView();
    panel->filterButton()->click();
    QVERIFY(!panel->filterEdit()->isHidden());
    panel->filterEdit()->setText(QStringLiteral("ABC"));
    panel->onDataFilterTextChanged();
    QVERIFY(!view->isColumnHidden(0));
    QVERIFY(view->isColumnHidden(1));
    QVERIFY(!view->isRowHidden(0));
    // The text is not entered again: changing the mode alone has to undo the column filter and
    // apply the same text to the rows.
    panel->filterModeCombo()->setCurrentIndex(int(DataTableFilterMode::RowData));
    QVERIFY(!view->isColumnHidden(1));
    QVERIFY(view->isRowHidden(0));
    QVERIFY(!view->isRowHidden(1));
    // Without text a change of mode filters nothing.
    panel->filterButton()->click();
    panel->onDataFilterTextChanged();
    panel->filterModeCombo()->setCurrentIndex(int(DataTableFilterMode::ColumnName));
    QVERIFY(!view->isRowHidden(0));
    QVERIFY(!view->isColumnHidden(1));
}

// Uses 60 columns and 200 rows, far more than a panel of 700 by 600 can show, so that there is
// something to scroll. The buttons at either end must be disabled when no way is left in their
// direction.
void TestItemWidget::scrollButtonsFollowPosition()
{
    PanelFlow flow;
    Dataset wide;
    wide.setColumnCount(60);
    for (int row = 0; row < 200; ++row)
        wide.appendRow(QVector<QString>(60, QStringLiteral("value")).toList(), true);
    flow.input->source = wide;
    flow.run();
    auto panel = makePanel(flow);
    panel->show();
    QVERIFY(QTest::qWaitForWindowExposed(panel.get(), testWaitMs));
    QScrollBar *horizontal = panel->dataView()->horizontalScrollBar();
    QVERIFY(horizontal->maximum() > 0);
    horizontal->setValue(horizontal->minimum());
    const QList<QToolButton *> buttons = panel->findChildren<QToolButton *>();
    // Finds a button by its exact tooltip and gives null if none matches, so a reworded tooltip
    // has to be changed here as well.
    const auto byTip = [&](const QString &tip) {
        for (QToolButton *button : buttons) {
            if (button->toolTip() == tip)
                return button;
        }
        // The cast keeps the return type equal to that of the other return, as a lambda without a
        // declared type requires.
        return static_cast<QToolButton *>(nullptr);
    };
    QToolButton *left = byTip(QStringLiteral("Scroll data left."));
    QToolButton *right = byTip(QStringLiteral("Scroll data right."));
    QVERIFY(!left->isEnabled());
    // Scrolling left from the left end must leave the value where it is.
    panel->onScrollLeft();
    QCOMPARE(horizontal->value(), horizontal->minimum());
    QVERIFY(right->isEnabled());
    // One call goes all the way to the end, not just one step, which turns the enabled states of
    // the two buttons around.
    panel->onScrollXRight();
    QCOMPARE(horizontal->value(), horizontal->maximum());
    QVERIFY(left->isEnabled());
    QVERIFY(!right->isEnabled());
}

// Runs a dataset with two columns and no rows. Columns are enough for the clipboard button, but
// the row values button needs at least one row.
void TestItemWidget::rowValuesNeedRows()
{
    PanelFlow flow;
    flow.input->source = Dataset();
    flow.input->source.setColumnCount(2);
    flow.run();
    auto panel = makePanel(flow);
    QVERIFY(flow.transformNode->dataset().hasColumns());
    QVERIFY(!panel->rowValuesButton()->isEnabled());
    QVERIFY(panel->clipboardButton()->isEnabled());
}

// A stored index of 7 matches no filter mode, and the panel falls back to "Column name". A valid
// choice made afterwards must replace the bad value in the settings.
void TestItemWidget::storedFilterModeOutOfRange()
{
    settings()->setFilterDataIndex(7);
    PanelFlow flow;
    {
        auto panel = makePanel(flow);
        QCOMPARE(panel->filterModeCombo()->currentText(), QStringLiteral("Column name"));
        panel->filterModeCombo()->setCurrentIndex(2);
    }
    QCOMPARE(settings()->filterDataIndex(), 2);
}

void TestItemWidget::optionsBackgroundFollowsTheme_data()
{
    QTest::addColumn<int>("theme");
    QTest::newRow("light") << int(UiTheme::Light);
    QTest::newRow("dark") << int(UiTheme::Dark);
}

// The theme is set before the panel is built, as the panel takes its colours from it. Light
// expects plain white; dark expects whatever the application palette holds for this widget.
void TestItemWidget::optionsBackgroundFollowsTheme()
{
    QFETCH(int, theme);
    settings()->setUiTheme(theme);
    PanelFlow flow;
    auto panel = makePanel(flow);
    const QColor background = panel->optionsArea()->palette().color(panel->optionsArea()->backgroundRole());
    // The dark theme keeps the theme's own colour, never the black of a brush without colour.
    const QColor expected = theme == int(UiTheme::Light) ? QColor(Qt::white)
                                                         : QApplication::palette(panel->optionsArea()).color(
                                                               panel->optionsArea()->backgroundRole());
    QCOMPARE(background, expected);
    // The settings outlast this test and init() does not reset the theme, so it is put back here
    // for the tests that follow.
    settings()->setUiTheme(int(UiTheme::Light));
}

// The test class holds its own application object, so the main function must not create a second
// one. The moc include after it is needed because a class with Q_OBJECT is defined in this source
// file.
DARTFOLD_TEST_APPLESS_MAIN(TestItemWidget)
#include "tst_itemwidget.moc"
