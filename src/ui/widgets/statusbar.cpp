/*
 * Builds the permanent widgets of the bar and decides which of them share the room. Progress and
 * the selection summary compete, as do the summary and the memory and locale labels: showing a
 * summary hides those labels, while progress or a memory refresh hides the summary. Reaching 100
 * percent starts two single-shot timers, one to hide the progress bar and one to bring the labels
 * back. A timed message is kept with its deadline, so that showStatusTip can put it back when an
 * empty tip arrives.
 */
#include "ui/widgets/statusbar.h"

#include "core/appaccess.h"
#include "core/locales.h"
#include "core/memoryceiling.h"
#include "core/numbertext.h"
#include "core/settings.h"
#include "core/systeminfo.h"
#include "core/theme.h"
#include "ui/widgets/attentioncolor.h"
#include "ui/widgets/nodestatuswidget.h"

#include <QAction>
#include <QLabel>
#include <QMainWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

namespace {

const char feedbackText[] = "Email us questions/feedback";

QWidget *makeSpacer(QWidget *parent)
{
    auto *spacer = new QWidget(parent);
    spacer->setFixedWidth(5);
    return spacer;
}

// The main window is above this layer: its slots are found by name, and a
// slot it does not have leaves the signal unconnected.
void connectToWindow(const QObject *sender, const char *signal, QObject *window, const char *slot)
{
    // indexOfSlot wants the bare signature, while the string form of connect wants it with the
    // leading "1" that the SLOT macro would add. The signature must be in normalized form, without
    // spaces, or the slot is not found.
    if (window && window->metaObject()->indexOfSlot(slot) >= 0)
        QObject::connect(sender, signal, window, QByteArray(QByteArray("1") + slot).constData());
}

} // namespace

StatusBar::StatusBar(QWidget *parent) : QStatusBar(parent)
{
    // The window it belongs to, else the program's main window.
    QMainWindow *window = parent ? qobject_cast<QMainWindow *>(parent->window()) : nullptr;
    // The window may still be null after this; addActionButton and connectToWindow both allow for
    // that.
    if (!window)
        window = mainWindow();

    m_heartLabel = new QLabel(this);
    m_heartLabel->setPixmap(themedPixmap(QStringLiteral("heart_24px_0.png")));
    m_heartLabel->hide();
    m_progressBar = new QProgressBar(this);
    m_progressBar->setRange(0, 100);
    m_progressBar->setMaximumWidth(300);
    m_progressBar->hide();
    m_selectionLabel = new QLabel(this);
    m_selectionLabel->setToolTip(QStringLiteral("Simple statistics on up to %1 selected cells in the data table.")
                                     .arg(formatInt(maximumSummaryCells, true)));
    m_selectionLabel->hide();
    m_nodeStatusWidget = new NodeStatusWidget(this);
    m_localeLabel = new QLabel(this);
    m_localeLabel->setToolTip(QStringLiteral("The current locale. You can change locale in 'Preferences'."));
    m_memorySpacer = makeSpacer(this);
    m_memoryLabel = new QLabel(this);
    // The actions are looked up by object name right now, so the window must have created them
    // before it builds this bar.
    m_localeButton = addActionButton(window, "m_editLocaleAction");
    m_logButton = addActionButton(window, "m_viewLogAction");
    m_twoScreensButton = addActionButton(window, "m_viewTwoScreensAction");
    m_themeButton = addActionButton(window, "m_viewToggleThemeAction");
    m_feedbackButton = new QPushButton(QLatin1String(feedbackText), this);
    m_feedbackButton->setToolTip(
        QStringLiteral("Email questions or feedback on Dartfold to %1.").arg(supportEmailAddress()));
    m_feedbackButton->setIcon(themedIcon(QStringLiteral("mail-back@2x.png")));
    Settings *store = settings();
    // Offered up to and including the third session, and no longer once clicked. Otherwise there
    // is no button, which the loop and the last connection below check for.
    if (!store->introVideoClicked() && store->sessions() <= 3) {
        m_introVideoButton = new QPushButton(QStringLiteral("Watch intro video"), this);
        m_introVideoButton->setToolTip(QStringLiteral("Click to watch a short introduction video (recommended)."));
        m_introVideoButton->setIcon(themedIcon(QStringLiteral("movie_red@2x.png")));
        m_introVideoButton->setStyleSheet(QStringLiteral("QPushButton{ color: %1; }").arg(attentionColor().name()));
    }

    const QList<QWidget *> order{m_heartLabel, m_progressBar, m_nodeStatusWidget, m_memoryLabel,
                                 m_memorySpacer, m_localeLabel, m_selectionLabel, makeSpacer(this),
                                 m_localeButton, m_logButton, m_twoScreensButton, m_themeButton,
                                 makeSpacer(this), m_feedbackButton, m_introVideoButton};
    for (QWidget *widget : order) {
        if (widget)
            addPermanentWidget(widget);
    }

    // The bar goes 500 ms after the end and the labels return at 600 ms, so labels that were
    // hidden do not come back while the bar still takes up room.
    m_hideProgressTimer = new QTimer(this);
    m_hideProgressTimer->setObjectName(QStringLiteral("hideProgressTimer"));
    m_hideProgressTimer->setSingleShot(true);
    m_hideProgressTimer->setInterval(500);
    connect(m_hideProgressTimer, &QTimer::timeout, m_progressBar, &QProgressBar::hide);
    m_showLabelsTimer = new QTimer(this);
    m_showLabelsTimer->setObjectName(QStringLiteral("showLabelsTimer"));
    m_showLabelsTimer->setSingleShot(true);
    m_showLabelsTimer->setInterval(600);
    connect(m_showLabelsTimer, &QTimer::timeout, this, &StatusBar::showMemoryAndLocale);

    connect(this, &QStatusBar::messageChanged, this, &StatusBar::onStatusMessageChanged);
    connectToWindow(m_feedbackButton, SIGNAL(clicked()), window, "onFeedbackClicked()");
    connectToWindow(m_nodeStatusWidget, SIGNAL(selectIconsOfType(int)), window, "onSelectIconsOfType(int)");
    if (m_introVideoButton)
        connectToWindow(m_introVideoButton, SIGNAL(clicked()), window, "onHelpIntroVideo()");
}

StatusBar::~StatusBar() = default;

// The default action gives the button its icon, text, tool tip and enabled state, and a click
// triggers it. Without a matching action the button is blank but still exists, so callers never
// get null.
QToolButton *StatusBar::addActionButton(const QMainWindow *window, const char *actionName)
{
    auto *button = new QToolButton(this);
    if (QAction *action = window ? window->findChild<QAction *>(QLatin1String(actionName)) : nullptr)
        button->setDefaultAction(action);
    return button;
}

// A value below 100 stops both timers: if a new run reports 10 shortly after the last one reached
// 100, the pending timeout would otherwise hide the bar in mid-run. The heart shows only while the
// value is below 100.
void StatusBar::setProgress(int percentage)
{
    m_progressBar->setValue(percentage);
    // isHidden tells whether the bar itself was hidden; isVisible would also be false whenever the
    // window is not on screen.
    if (m_progressBar->isHidden()) {
        m_selectionLabel->hide();
        m_progressBar->show();
    }
    if (percentage >= 100) {
        m_hideProgressTimer->start();
        m_showLabelsTimer->start();
    } else {
        m_hideProgressTimer->stop();
        m_showLabelsTimer->stop();
    }
    m_heartLabel->setVisible(percentage < 100);
}

void StatusBar::showMemoryAndLocale()
{
    m_localeLabel->show();
    m_memorySpacer->show();
    m_memoryLabel->show();
}

// A text takes the place of the memory and locale labels; an empty one gives them their place
// back.
void StatusBar::setSelectionSummary(const QString &text)
{
    // The summary goes before the memory and locale come back: for a moment
    // both would ask for room, and the window would grow to give it.
    const bool empty = text.isEmpty();
    if (empty)
        m_selectionLabel->hide();
    m_memoryLabel->setVisible(empty);
    m_memorySpacer->setVisible(empty);
    m_localeLabel->setVisible(empty);
    m_selectionLabel->setText(text);
    m_selectionLabel->setVisible(!empty);
}

// Both output pointers may be null. With 3 of 4 GB used the fraction is 0.75, which already sets
// warn; 2.9 of 4 GB does not. A maximum of zero or less counts as full, which avoids the division
// and warns. The 'g' format drops trailing zeros, so 16.0 reads as 16.
QString StatusBar::memoryText(double usedGB, double maximumGB, QString *toolTip, bool *warn)
{
    const double fraction = maximumGB > 0 ? usedGB / maximumGB : 1.0;
    const QString percentage = percentageText(fraction, 0.1, 1, true);
    const QString maximum = QStringLiteral("%1").arg(maximumGB, 0, 'g', -1);
    if (toolTip)
        *toolTip = QStringLiteral("%1 memory used of %2GB maximum. You can increase maximum memory in 'Preferences'.")
                       .arg(percentage, maximum);
    if (warn)
        *warn = fraction >= 0.75;
    return QStringLiteral(" Memory usage: %1 of %2GB").arg(percentage, maximum);
}

// Hides the selection summary to make room, yet shows only the memory label again, not the locale
// label or the spacer.
void StatusBar::updateMemoryUsage()
{
    m_selectionLabel->hide();
    QString toolTip;
    bool warn = false;
    m_memoryLabel->setText(memoryText(MemoryCeiling::usedGB(), settings()->maxMemoryUsage(), &toolTip, &warn));
    m_memoryLabel->setToolTip(toolTip);
    const QString styleSheet = warn ? QStringLiteral("QLabel{ color: %1; }").arg(attentionColor().name()) : QString();
    // Setting a style sheet makes Qt work out the widget's style again, so it is set only when the
    // warning turns on or off, not at each refresh.
    if (m_memoryLabel->styleSheet() != styleSheet)
        m_memoryLabel->setStyleSheet(styleSheet);
    m_memoryLabel->show();
}

// QLocale() is the program's default locale, so a change of default has to be made before this
// call.
void StatusBar::updateLocaleLabel()
{
    m_localeLabel->setText(localeName(QLocale()));
    m_localeLabel->show();
    m_memorySpacer->show();
}

// Only clears the widget; the figures arrive through setNodeStatusCounts.
void StatusBar::updateNodeStatus()
{
    m_nodeStatusWidget->clear();
}

void StatusBar::setNodeStatusCounts(int upToDate, int needUpdate, int warnings, int errors, int empty)
{
    m_nodeStatusWidget->setCounts(upToDate, needUpdate, warnings, errors, empty);
}

// The heart gets its pixmap anew with each beat and the action buttons take their icons from their
// actions, so neither is set here.
void StatusBar::updateIcons()
{
    m_feedbackButton->setIcon(themedIcon(QStringLiteral("mail-back@2x.png")));
}

// Frames 1 and 3 share a picture, so the heart runs 0, 1, 2, 1 and starts over. Memory is
// refreshed on frame 2 only, once in four beats.
void StatusBar::onHeartBeat()
{
    m_heartbeatFrame = (m_heartbeatFrame + 1) % 4;
    switch (m_heartbeatFrame) {
    case 0:
        m_heartLabel->setPixmap(themedPixmap(QStringLiteral("heart_24px_0.png")));
        break;
    case 2:
        m_heartLabel->setPixmap(themedPixmap(QStringLiteral("heart_24px_2.png")));
        updateMemoryUsage();
        break;
    default:
        m_heartLabel->setPixmap(themedPixmap(QStringLiteral("heart_24px_1.png")));
        break;
    }
}

void StatusBar::showTimedMessage(const QString &text, int timeoutMs)
{
    m_timedMessage = text;
    // A timeout of 0 means no time limit to QStatusBar, so the deadline is set to match.
    m_timedMessageEnd = timeoutMs > 0 ? QDeadlineTimer(timeoutMs) : QDeadlineTimer(QDeadlineTimer::Forever);
    showMessage(text, timeoutMs);
}

// True only while a message with a time limit is still running: two seconds into a 5000 ms message
// it holds, but for one shown without a limit it does not.
bool StatusBar::hasTimedMessageDue() const
{
    return !m_timedMessage.isEmpty() && !m_timedMessageEnd.isForever() && !m_timedMessageEnd.hasExpired();
}

void StatusBar::showStatusTip(const QString &tip)
{
    // The empty tip of a command the pointer leaves would wipe the message;
    // so would the toolbar rearranging itself under a still pointer when a
    // stopped run ends.
    if (tip.isEmpty() && !m_timedMessage.isEmpty() && !m_timedMessageEnd.hasExpired()) {
        // The message gets only the time it has left: one of 5000 ms restored after 2000 ms stays
        // for about 3000 more. The floor of 1 matters because showMessage takes 0 as no limit, and
        // the deadline may run out between the check and this line.
        const int remaining = m_timedMessageEnd.isForever() ? 0 : int(qMax<qint64>(1, m_timedMessageEnd.remainingTime()));
        showMessage(m_timedMessage, remaining);
        return;
    }
    // A tip with text covers the timed message without forgetting it, so the next empty tip can
    // bring it back if its time is not up.
    showMessage(tip);
}

// Any message that appears, tips included, clears the summary and so brings the memory and locale
// labels back. A message that goes away changes nothing.
void StatusBar::onStatusMessageChanged(const QString &message)
{
    if (!message.isEmpty())
        setSelectionSummary(QString());
}

void StatusBar::resizeEvent(QResizeEvent *event)
{
    QStatusBar::resizeEvent(event);
    if (!m_feedbackButton)
        return;
    int measured = 0;
    const QList<QWidget *> measuredWidgets{m_nodeStatusWidget, m_localeLabel, m_memoryLabel,
                                           m_logButton, m_twoScreensButton, m_themeButton};
    for (const QWidget *widget : measuredWidgets)
        measured += widget->width();
    // If the measured widgets add up to 400, the button keeps its text from a width of 801 and
    // shows only its icon at 800 or less. Its own width is left out of the sum, which would
    // otherwise shift with the text being switched.
    m_feedbackButton->setText(width() <= 2 * measured ? QString() : QLatin1String(feedbackText));
}
