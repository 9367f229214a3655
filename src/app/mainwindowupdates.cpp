// The update check: asked for from the Help menu, or automatically a little
// after start-up at most once per chosen interval.
#include "app/mainwindow.h"

#include "app/httploader.h"
#include "app/updatecheck.h"
#include "core/appaccess.h"
#include "core/busycursor.h"
#include "core/messagebox.h"
#include "core/settings.h"
#include "core/systeminfo.h"
#include "core/theme.h"
#include "core/weblinks.h"
#include "ui/widgets/checkupdatesdlg.h"

#include <QCoreApplication>
#include <QDate>
#include <QEvent>
#include <QLabel>
#include <QThread>

namespace {

constexpr int updateCheckTries = 5;
// An index in the stored interval choice, not a number of days. Only the automatic check looks at
// it; the Help menu's check runs whatever the choice is.
constexpr int neverCheck = 3;

// A small always-on-top window with the cloud picture and one line.
std::unique_ptr<CheckUpdatesDlg> showCheckWindow(QWidget *parent, const QString &text)
{
    auto window = std::make_unique<CheckUpdatesDlg>(parent);
    window->textLabel()->setText(text);
    window->iconLabel()->setPixmap(themedPixmap(QStringLiteral("cloud-download@2x.png")));
    window->show();
    window->updateGeometry();
    // The size is frozen only after the text and picture are set and the window is shown, so that
    // it is the size of the finished layout. Frozen earlier, it could cut off a long line.
    window->setFixedSize(window->size());
    return window;
}

} // namespace

// Both times are in milliseconds. The notice time is spent asleep on the calling thread, so a long
// one freezes the window for just as long.
void MainWindow::setUpdateCheckTiming(int cycleMs, int noticeMs)
{
    m_updateCheckCycleMs = cycleMs;
    m_updateNoticeMs = noticeMs;
}

void MainWindow::onHelpCheckForUpdates()
{
    checkForUpdates(false);
}

void MainWindow::onAutoCheckForUpdates()
{
    const Settings *store = settings();
    // Not before the third start: the count rises as each session ends.
    if (store->sessions() <= 1 || store->autoUpdateInterval() == neverCheck)
        return;
    const QDate last = store->lastUpdatedCheck();
    const int days = Settings::updateIntervalDays(store->autoUpdateInterval());
    // A date that was never stored is invalid and counts as due. With an interval of 7 days and a
    // last check on the 1st, the 7th gives 6 and returns, while the 8th gives 7 and goes on.
    if (last.isValid() && last.daysTo(QDate::currentDate()) < days)
        return;
    // Posted rather than called, so this slot returns at once and the check, with its wait and
    // messages, starts from the event loop. The event must be on the heap because the queue takes
    // ownership and deletes it.
    QCoreApplication::postEvent(this, new QEvent(QEvent::Type(updateCheckEventType)));
}

void MainWindow::customEvent(QEvent *event)
{
    if (int(event->type()) == updateCheckEventType)
        checkForUpdates(true);
}

// The automatic flag changes only the waiting text and the query. Every outcome, failures
// included, is reported the same way for both kinds of check.
void MainWindow::checkForUpdates(bool automatic)
{
    Settings *store = settings();
    QString reply;
    {
        const BusyCursor busy;
        // The date is stored before the download, so a failed attempt counts too and the next
        // automatic one waits a full interval instead of repeating at each start.
        store->setLastUpdatedCheck(QDate::currentDate());
        store->sync();
        const QString text = automatic ? QStringLiteral("Automatically checking for %1 software updates")
                                       : QStringLiteral("Checking for %1 software updates");
        // Window and busy cursor belong to this block, so both are gone before a message box opens
        // below.
        const std::unique_ptr<CheckUpdatesDlg> window = showCheckWindow(this, text.arg(productName()));
        reply = downloadText(store->updateCheckUrl(),
                             updateQuery(automatic, store->autoUpdateInterval(), store->sessions()),
                             updateCheckTries, m_updateCheckCycleMs);
    }
    const UpdateAnswer answer = UpdateAnswer::read(reply, versionMajor(), versionMinor(), versionPatch());
    switch (answer.kind) {
    case UpdateAnswer::NoReply:
        criticalMessage(this, QStringLiteral("Unable to retrieve updates information. Please ensure you have a "
                                             "working Internet connection and your firewall is not blocking %1. You "
                                             "can check for updates manually at:\n%2")
                                  .arg(productName(), webSiteAddress()));
        break;
    case UpdateAnswer::NotXml:
        qWarning().noquote() << QStringLiteral("errMsg=") + answer.xmlError;
        qWarning().noquote() << QStringLiteral("errLine=%1").arg(answer.xmlLine);
        qWarning().noquote() << QStringLiteral("errCol=%1").arg(answer.xmlColumn);
        criticalMessage(this, QStringLiteral("Unable to retrieve update information."));
        break;
    case UpdateAnswer::BadVersion:
        criticalMessage(this, QStringLiteral("Unable to retrieve latest version information."));
        break;
    // Each piece of the text fills its own %1 before being joined. An encoded address may hold
    // sequences such as %20, which a later arg() on the whole text would take for a place marker.
    case UpdateAnswer::Newer: {
        // The page is named in the message and opened only when the user asks for it.
        const QString text = QStringLiteral("New version available!\nYou are using %1.").arg(versionText())
                             + QStringLiteral("\nThe latest production version is v%1.").arg(answer.version)
                             + QStringLiteral("\nClick \"OK\" to go to the download page and find out more:\n%1")
                                   .arg(answer.url);
        if (informationBox(this, text, QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok
            && !makeWebLink(answer.url))
            criticalMessage(this, QStringLiteral("Unable to access via web browser\n'%1'").arg(answer.url));
        break;
    }
    case UpdateAnswer::Older:
        informationBox(this, QStringLiteral("You are using %1. The latest production version is v%2.")
                                 .arg(versionText(), answer.version));
        break;
    case UpdateAnswer::Same: {
        const std::unique_ptr<CheckUpdatesDlg> notice = showCheckWindow(
            this, QStringLiteral("You are using %1. This is the latest production version.").arg(versionText()));
        // The sleep below stops all painting, so pending events are handled first to get the
        // notice drawn. It closes when it goes out of scope at the end of this case.
        QCoreApplication::processEvents();
        QThread::msleep(m_updateNoticeMs);
        break;
    }
    }
}
