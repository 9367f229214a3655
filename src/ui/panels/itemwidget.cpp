// The frame of every item panel: header, view buttons, full screen, the
// option form and the signals that drive the item pane's processing delay.
#include "ui/panels/itemwidget.h"

#include "core/appaccess.h"
#include "core/busycursor.h"
#include "core/settings.h"
#include "core/enums.h"
#include "core/signalblockerlist.h"
#include "core/theme.h"
#include "core/updateblocker.h"
#include "core/windowutils.h"
#include "graph/graphscene.h"
#include "graph/node.h"
#include "ui/panels/headerlabel.h"
#include "ui/parameters/parameterwidget.h"
#include "ui/views/charswidget.h"
#include "ui/views/datatableview.h"
#include "ui/widgets/delayedfilteredit.h"
#include "ui/widgets/helpbutton.h"
#include "ui/widgets/labelwithellipsis.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <QSpacerItem>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>

namespace {

// Tells whether the combo's drop-down list is on screen; isPopupOpen uses it for plain combo rows
// and, through hasOpenComboPopup, for combos nested in a composite row.
bool comboPopupVisible(const QComboBox *combo)
{
    return combo->view() && combo->view()->isVisible();
}

// findChildren searches all depths below the widget but leaves out the widget itself, so a row
// that is itself a combo needs comboPopupVisible instead.
bool hasOpenComboPopup(const QWidget *widget)
{
    for (const QComboBox *combo : widget->findChildren<QComboBox *>()) {
        if (comboPopupVisible(combo))
            return true;
    }
    return false;
}

// Enabled unless it or one of its ancestors below the options area is disabled.
bool isEnabledBelow(const QWidget *widget, const QWidget *area)
{
    // The area's own disabled state is not counted: when the whole options area is disabled,
    // isEnabled() would be false for every row and updateFormRows(true) would empty the form. The
    // cast is needed because isEnabledTo takes a non-const pointer.
    return widget->isEnabledTo(const_cast<QWidget *>(area));
}

} // namespace

// Builds the panel from the top down: header row, then options area with the description row and
// the still empty form. The tabs are not made here, so m_tabWidget and the other data pane
// pointers stay null until the create and add helpers run, and the methods below test for that.
// The node must not be null; the panel keeps only a pointer to it. The parent is kept separately
// because full screen takes the panel out of it.
ItemWidget::ItemWidget(QWidget *parent, Node *node) : QFrame(parent), m_node(node), m_constructionParent(parent)
{
    Q_ASSERT(node);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    policy.setHorizontalStretch(1);
    policy.setVerticalStretch(1);
    setSizePolicy(policy);
    setFrameStyle(QFrame::Box);
    m_mainLayout = new QVBoxLayout(this);
    m_mainLayout->setSpacing(4);
    m_mainLayout->setContentsMargins(1, 1, 1, 1);

    m_headerRow = new QHBoxLayout;
    m_header = new HeaderLabel(node->displayName(), node->fillColor(true), node->textColor(true),
                               node->borderColor(true), this);
    m_headerRow->addWidget(m_header);
    struct ViewButton
    {
        // The address of the member that receives the button, so that one loop can fill four
        // different fields.
        QToolButton **button;
        const char *icon;
        bool checked;
        QKeySequence key;
        QString tip;
    };
    // Exactly one of the three view modes starts checked, matching the initial state in which both
    // the options and the tabs are shown.
    const QList<ViewButton> viewButtons{
        {&m_optionsAndDataButton, "gears+table@2x.png", true, QKeySequence(Qt::Key_F8),
         QStringLiteral("Show options and data. (%1)")},
        {&m_optionsButton, "gears@2x.png", false, QKeySequence(Qt::Key_F9), QStringLiteral("Show only options. (%1)")},
        {&m_dataButton, "table@2x.png", false, QKeySequence(Qt::Key_F10), QStringLiteral("Show only data. (%1)")},
        {&m_fullScreenButton, "fullscreen@2x.png", false, QKeySequence(Qt::Key_F11),
         QStringLiteral("Toggle fullscreen on/off. (%1)\n'Esc' key also cancels fullscreen.")},
    };
    for (const ViewButton &view : viewButtons) {
        // The tip's placeholder is filled from the same key that becomes the shortcut, so the two
        // cannot drift apart: F9 gives "Show only options. (F9)".
        QToolButton *button = addToolButton(m_headerRow, QLatin1String(view.icon), view.tip.arg(view.key.toString()));
        button->setCheckable(true);
        button->setChecked(view.checked);
        button->setShortcut(view.key);
        *view.button = button;
    }
    // The three mode slots run on pressed, before the release toggles the button, so each slot
    // only clears the other two. Full screen uses clicked instead, because that signal carries the
    // new checked state as its argument.
    connect(m_optionsAndDataButton, &QToolButton::pressed, this, &ItemWidget::onClickedShowOptionsAndData);
    connect(m_optionsButton, &QToolButton::pressed, this, &ItemWidget::onClickedShowOptions);
    connect(m_dataButton, &QToolButton::pressed, this, &ItemWidget::onClickedShowData);
    connect(m_fullScreenButton, &QToolButton::clicked, this, &ItemWidget::onClickedFullscreen);
    m_mainLayout->addLayout(m_headerRow);

    m_optionsArea = new QWidget(this);
    m_optionsArea->setAutoFillBackground(true);
    m_optionsLayout = new QVBoxLayout(m_optionsArea);
    m_optionsLayout->setContentsMargins(0, 0, 0, 0);
    m_optionsLayout->setSpacing(0);
    m_optionsArea->setSizePolicy(optionsAreaPolicy(false));

    const QString description = node->description();
    // An item without a description gets neither the help button nor the label; both pointers stay
    // null, which is why showHelp tests for it.
    if (!description.isEmpty()) {
        auto *row = new QHBoxLayout;
        row->setSpacing(5);
        row->setContentsMargins(2, 2, 2, 2);
        m_helpButton = new HelpButton(node->helpTopic(), m_optionsArea);
        m_helpButton->setToolTip(QStringLiteral("Click for more details."));
        setButtonIcon(m_helpButton, QStringLiteral("question-mark-button@2x.png"));
        row->addWidget(m_helpButton);
        m_descriptionLabel = new LabelWithEllipsis(description, m_optionsArea);
        m_descriptionLabel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        row->addWidget(m_descriptionLabel);
        m_optionsLayout->addLayout(row);
    }

    m_optionForm = new QFormLayout;
    m_optionForm->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    m_optionForm->setSpacing(4);
    m_optionForm->setContentsMargins(1, 1, 1, 6);
    m_optionsLayout->addLayout(m_optionForm);
    m_mainLayout->addWidget(m_optionsArea);
}

ItemWidget::~ItemWidget()
{
    // Hiding the children in the base destructor makes them emit (selection,
    // scroll ranges); by then this is no longer an ItemWidget.
    disconnectChildren(this);
    // The combo can still be read here, since child widgets are deleted only in the base
    // destructor. Its index outlives the panel in the settings; panels without a data filter have
    // no combo and store nothing.
    if (m_filterModeCombo && settings())
        settings()->setFilterDataIndex(m_filterModeCombo->currentIndex());
}

QToolButton *ItemWidget::addToolButton(QBoxLayout *layout, const QString &iconFile, const QString &toolTip)
{
    auto *button = new QToolButton(this);
    button->setToolTip(toolTip);
    setButtonIcon(button, iconFile);
    layout->addWidget(button);
    return button;
}

// Besides setting the icon, records its file name under the button, so updateHeaderColors can load
// it again after a theme change. A second call for the same button replaces the entry, and the
// latest icon is the one that is reloaded.
void ItemWidget::setButtonIcon(QWidget *button, const QString &iconFile)
{
    if (auto *toolButton = qobject_cast<QToolButton *>(button))
        toolButton->setIcon(themedIcon(iconFile));
    m_icons.insert(button, iconFile);
}

// Only records the row; updateFormRows lays it out. The label is hidden meanwhile, because as a
// child of the panel outside any layout it would otherwise appear at the panel's corner. An empty
// text stores a null label, the mark of a spanning row.
void ItemWidget::addOptionRow(const QString &label, QWidget *widget)
{
    QLabel *rowLabel = label.isEmpty() ? nullptr : new QLabel(label, this);
    if (rowLabel)
        rowLabel->hide();
    m_optionRows.append({rowLabel, widget});
}

// Rebuilds the form from m_optionRows, which keeps every row in the order it was added, including
// those now left out. A row dropped because its widget was disabled therefore returns to its old
// place at the next call after it is enabled.
void ItemWidget::updateFormRows(bool onlyEnabled)
{
    {
        SignalBlockerList blockers;
        blockers.add(this);
        // Going from the last row to the first keeps the remaining indices valid while rows are
        // taken out.
        for (int row = m_optionForm->rowCount() - 1; row >= 0; --row)
            m_optionForm->takeRow(row);
        for (const auto &row : qAsConst(m_optionRows)) {
            QLabel *label = row.first;
            QWidget *widget = row.second;
            if (!widget) {
                if (label)
                    label->hide();
                continue;
            }
            if (onlyEnabled && !isEnabledBelow(widget, m_optionsArea)) {
                if (label)
                    label->hide();
                widget->hide();
                continue;
            }
            // Changing the parent hides a widget, so show() has to come after this, for the label
            // as well as for the field.
            widget->setParent(m_optionsArea);
            if (label) {
                label->setParent(m_optionsArea);
                label->show();
                m_optionForm->addRow(label, widget);
            } else {
                m_optionForm->addRow(widget);
            }
            widget->show();
        }
    }
    updateGeometry();
}

// Looks the widget up among the rows, so only the very widget given to addOptionRow is found, not
// a child of it. A row labelled "Format:" gives "'Format' change"; an unlabelled check box "Trim"
// gives "'Trim' change". With no text or no such row the result is empty.
QString ItemWidget::optionChangeText(const QWidget *widget) const
{
    for (const auto &row : m_optionRows) {
        if (row.second != widget)
            continue;
        QString text = row.first ? row.first->text().trimmed() : QString();
        if (text.isEmpty()) {
            if (const auto *checkBox = qobject_cast<const QCheckBox *>(widget))
                text = checkBox->text().trimmed();
        }
        if (text.isEmpty())
            return QString();
        if (text.endsWith(QLatin1Char(':')))
            text.chop(1);
        return QStringLiteral("'%1' change").arg(text);
    }
    return QString();
}

// isEnabled also counts the ancestors, so while the options area is disabled no row takes the
// focus. If no row qualifies, the focus stays where it is.
void ItemWidget::focusFirstOption()
{
    for (int row = 0; row < m_optionForm->rowCount(); ++row) {
        QLayoutItem *item = m_optionForm->itemAt(row, QFormLayout::FieldRole);
        if (!item)
            item = m_optionForm->itemAt(row, QFormLayout::SpanningRole);
        QWidget *widget = item ? item->widget() : nullptr;
        if (widget && widget->isEnabled()) {
            widget->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
}

// A modal window anywhere in the application counts, not just one of this panel. After that each
// row is asked in the way its kind allows: a ParameterWidget answers for itself, a plain combo is
// tested directly, and other widgets are searched for combos inside them.
bool ItemWidget::isPopupOpen() const
{
    if (QApplication::activeModalWidget())
        return true;
    for (const auto &row : m_optionRows) {
        const QWidget *widget = row.second;
        if (!widget)
            continue;
        if (const auto *editor = dynamic_cast<const ParameterWidget *>(widget)) {
            if (editor->isPopupOpen())
                return true;
        } else if (const auto *combo = qobject_cast<const QComboBox *>(widget)) {
            if (comboPopupVisible(combo))
                return true;
        } else if (hasOpenComboPopup(widget)) {
            return true;
        }
    }
    return false;
}

void ItemWidget::showHelp()
{
    // Not click(): the button is disabled while the panel waits for a run,
    // and the topic is no less wanted then.
    if (m_helpButton)
        m_helpButton->onClicked();
}

// Takes over only the colours; the display name given to the header at construction is left as it
// was.
void ItemWidget::updateHeaderFromNode()
{
    m_header->setColors(m_node->fillColor(true), m_node->textColor(true), m_node->borderColor(true));
    m_header->update();
}

// Climbs until there is no parent at all. QWidget::window() would stop earlier, at a dialog or
// other window that itself has a parent.
QWidget *ItemWidget::topLevelAncestor(QWidget *widget)
{
    if (!widget)
        return nullptr;
    while (widget->parentWidget())
        widget = widget->parentWidget();
    return widget;
}

void ItemWidget::nodeChanged(Node *)
{
}

void ItemWidget::updateHeaderColors()
{
    // White on the light theme; on the dark one the theme's own background,
    // since a brush of no colour would paint the options black.
    const QPalette::ColorRole role = m_optionsArea->backgroundRole();
    // The application's palette is read rather than the area's own, which still holds the brush
    // set by an earlier call; otherwise the white of the light theme would remain after a switch
    // to the dark one.
    const QBrush background = effectiveUiTheme() == int(UiTheme::Light)
                                  ? QBrush(Qt::white)
                                  : QApplication::palette(m_optionsArea).brush(role);
    QPalette palette = m_optionsArea->palette();
    // Set for all colour groups, so the background does not change when the options are disabled
    // or the window is inactive.
    palette.setBrush(QPalette::All, role, background);
    m_optionsArea->setPalette(palette);
    m_header->applyStyle();
    if (m_filterEdit)
        m_filterEdit->updateIcons();
    if (m_charsWidget)
        m_charsWidget->updateIcons();
    for (auto it = m_icons.cbegin(); it != m_icons.cend(); ++it) {
        if (auto *button = qobject_cast<QToolButton *>(it.key()))
            button->setIcon(themedIcon(it.value()));
    }
}

void ItemWidget::onRunButton()
{
    processSelected();
}

void ItemWidget::onProcessChanges()
{
    processChanges();
}

void ItemWidget::onProcessSelected()
{
    processSelected();
}

// Goes through the virtual onRunButton, so a panel that overrides it changes what a click does
// while onProcessSelected keeps calling processSelected directly.
void ItemWidget::onClickedRunButton()
{
    onRunButton();
}

// Returns false when the run is put off and true once it has been made; a node without a scene
// also gives true, with nothing run. Auto-run decides both whether an open pop-up delays the run
// and whether the scene runs all changes or only the selected items.
bool ItemWidget::runPendingChanges()
{
    const bool autoRun = isAutoRunChecked();
    // Tested before anything else and whatever the auto-run setting, since a run started from a
    // timer inside a filter pass would change the data being filtered. The restarted timer brings
    // the request back later.
    if (m_filtering) {
        emit restartTimer();
        return false;
    }
    if (autoRun) {
        if (isPopupOpen()) {
            emit restartTimer();
            return false;
        }
        emit stopTimer();
    }
    // The run can disable or delete the focused widget. The member is a QPointer, so it turns null
    // on deletion and the test after the run stays valid.
    m_focusWidget = QApplication::focusWidget();
    {
        BusyCursor busy;
        // The stop flag is static, shared by all nodes. It is cleared before the run so that an
        // earlier request does not end this one, and again afterwards so that a request made
        // during this run does not carry over.
        Node::setStopRequest(false);
        if (GraphScene *scene = m_node->graphScene())
            scene->run(autoRun ? GraphScene::Changes : GraphScene::Selected, false);
        Node::setStopRequest(false);
    }
    // Focus is put back only if it was inside this panel; a focus held elsewhere is not touched.
    if (m_focusWidget && isAncestorOf(m_focusWidget))
        m_focusWidget->setFocus(Qt::OtherFocusReason);
    m_focusWidget = nullptr;
    return true;
}

// The state is set first because updateStatus refreshes the panel from the item.
void ItemWidget::markNeedsUpdating(bool propagate)
{
    m_node->setState(int(ItemStatus::NeedsUpdating), propagate);
    updateStatus();
}

// View modes and full screen.

void ItemWidget::onClickedShowOptionsAndData()
{
    // In these three slots setChecked(false) emits toggled but not pressed, so clearing the other
    // buttons does not call their slots. The stretch is adjusted last, as it depends on what was
    // just shown or hidden.
    m_optionsArea->show();
    if (m_tabWidget)
        m_tabWidget->show();
    m_optionsButton->setChecked(false);
    m_dataButton->setChecked(false);
    adjustOptionsStretch();
}

void ItemWidget::onClickedShowOptions()
{
    m_optionsArea->show();
    if (m_tabWidget)
        m_tabWidget->hide();
    m_optionsAndDataButton->setChecked(false);
    m_dataButton->setChecked(false);
    adjustOptionsStretch();
}

void ItemWidget::onClickedShowData()
{
    m_optionsArea->hide();
    if (m_tabWidget)
        m_tabWidget->show();
    m_optionsAndDataButton->setChecked(false);
    m_optionsButton->setChecked(false);
    adjustOptionsStretch();
}

// Lets the options fill the height when the tabs are hidden. A spacer at the end of the options
// layout is itself the record of that state, so repeated calls add nothing. With a description row
// and the form the count is 2; showing only the options makes it 3, and leaving that mode removes
// item 2 again.
void ItemWidget::adjustOptionsStretch()
{
    const int count = m_optionsLayout->count();
    const bool endsInStretch = count > 0 && m_optionsLayout->itemAt(count - 1)->spacerItem();
    // isVisibleTo: the answer must not depend on whether the pane itself is on screen.
    const bool optionsShown = m_optionsArea->isVisibleTo(this);
    if (optionsShown && m_tabWidget && !m_tabWidget->isVisibleTo(this)) {
        if (!endsInStretch) {
            m_optionsArea->setSizePolicy(optionsAreaPolicy(true));
            m_optionsLayout->addStretch(1);
        }
        return;
    }
    if (endsInStretch) {
        m_optionsArea->setSizePolicy(optionsAreaPolicy(false));
        // takeAt hands the item over to the caller, so it has to be deleted here.
        delete m_optionsLayout->takeAt(count - 1);
    }
}

QSizePolicy ItemWidget::optionsAreaPolicy(bool alone)
{
    // Shown alone, the options take the whole height. Beside the tabs they
    // take the height they ask for, no more, and no share of it by stretch:
    // the tabs take the rest.
    QSizePolicy policy(QSizePolicy::Expanding, alone ? QSizePolicy::Expanding : QSizePolicy::Maximum);
    policy.setHorizontalStretch(1);
    policy.setVerticalStretch(alone ? 1 : 0);
    return policy;
}

void ItemWidget::onClickedFullscreen(bool on)
{
    showFullscreen(on);
}

void ItemWidget::showFullscreen(bool on)
{
    if (on) {
        // The screen is looked up before the panel leaves its parent, because afterwards its
        // top-level ancestor is the panel itself and the main window's screen can no longer be
        // found this way.
        QWidget *window = parentWidget() ? topLevelAncestor(parentWidget()) : this;
        QScreen *screen = window->screen();
        const UpdateBlocker blocker(this);
        setParent(nullptr);
        // windowHandle() is null until the native window exists; showing the panel creates it, so
        // that the screen can be assigned.
        show();
        if (screen && windowHandle())
            windowHandle()->setScreen(screen);
        if (screen) {
            move(screen->geometry().topLeft());
            resize(screen->geometry().size());
        }
        showFullScreen();
        setFocus(Qt::OtherFocusReason);
    } else {
        exitFullscreen();
    }
    {
        // Brings the button in line when the slot was called by something other than a click,
        // without sending toggled.
        const QSignalBlocker blocker(m_fullScreenButton);
        m_fullScreenButton->setChecked(on);
    }
    onUpdateDataScrollButtons();
}

// setParent gives the panel its parent back but no place in a layout, and hides it, so showNormal
// must follow. fullScreenReleased then tells listeners that the panel is back. The construction
// parent must still exist at this point.
void ItemWidget::exitFullscreen()
{
    setParent(m_constructionParent);
    showNormal();
    emit fullScreenReleased(this);
    QWidget *window = m_constructionParent ? topLevelAncestor(m_constructionParent) : this;
    window->show();
}

// Events: the timer protocol and full screen's Escape.

void ItemWidget::mousePressEvent(QMouseEvent *event)
{
    QFrame::mousePressEvent(event);
    if (isAutoRunChecked())
        emit restartTimerIfActive();
}

void ItemWidget::keyPressEvent(QKeyEvent *event)
{
    QFrame::keyPressEvent(event);
    // Escape does not pass through showFullscreen, so the button and the scroll buttons are
    // brought up to date here as well.
    if (event->key() == Qt::Key_Escape && isFullScreenShown()) {
        exitFullscreen();
        if (m_fullScreenButton->isChecked()) {
            const QSignalBlocker blocker(m_fullScreenButton);
            m_fullScreenButton->setChecked(false);
        }
        onUpdateDataScrollButtons();
    }
    if (isAutoRunChecked())
        emit restartTimerIfActive();
}

// Reached only when the frame itself loses the focus, not when one of its child widgets does. With
// auto-run on, pending changes are then asked for without waiting out the delay.
void ItemWidget::focusOutEvent(QFocusEvent *event)
{
    if (isAutoRunChecked())
        emit flushTimer();
    QFrame::focusOutEvent(event);
}

void ItemWidget::leaveEvent(QEvent *event)
{
    // A leave event can also arrive while the pointer is still over the panel, for instance when a
    // pop-up opens, so the position is checked before the delay is cut short.
    if (isAutoRunChecked() && !rect().contains(mapFromGlobal(QCursor::pos())))
        emit flushTimer();
    QFrame::leaveEvent(event);
}

void ItemWidget::closeEvent(QCloseEvent *event)
{
    // In full screen the panel is a window of its own and could be closed by the window system.
    // That would hide it without giving it back to its parent, so the request is refused;
    // exitFullscreen is the way out.
    if (isFullScreenShown()) {
        event->ignore();
        return;
    }
    QFrame::closeEvent(event);
}
