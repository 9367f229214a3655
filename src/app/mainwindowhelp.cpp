// The Help menu and the status bar's feedback and video buttons.
#include "app/mainwindow.h"

#include "app/itempane.h"
#include "core/appaccess.h"
#include "core/messagebox.h"
#include "core/settings.h"
#include "core/systeminfo.h"
#include "core/weblinks.h"
#include "graph/graphscene.h"
#include "ui/widgets/aboutdialog.h"
#include "ui/widgets/helptopics.h"

namespace {

// The slots below append page names with their own leading slash, so both bases are expected to
// end without one.
const QString webSite = webSiteAddress();
const QString forumSite = QStringLiteral("https://forum.dartfold.com");

} // namespace

// Call it once: a second call would connect each action again, and one click would then run its
// slot twice.
void MainWindow::connectHelpActions()
{
    connect(m_helpAction, &QAction::triggered, this, &MainWindow::onHelp);
    connect(m_helpQuickStartAction, &QAction::triggered, this, &MainWindow::onHelpQuickStart);
    connect(m_helpExpertTipsAction, &QAction::triggered, this, &MainWindow::onHelpExpertTips);
    connect(m_helpKeyboardShortcutsAction, &QAction::triggered, this, &MainWindow::onHelpKeyboardShortcuts);
    connect(m_helpIntroVideoAction, &QAction::triggered, this, &MainWindow::onHelpIntroVideo);
    connect(m_helpFAQAction, &QAction::triggered, this, &MainWindow::onHelpFAQ);
    connect(m_helpForumAction, &QAction::triggered, this, &MainWindow::onHelpForum);
    connect(m_helpSupportAction, &QAction::triggered, this, &MainWindow::onHelpSupport);
    connect(m_helpSubscribeToNewsletterAction, &QAction::triggered, this, &MainWindow::onHelpSubToNewsletter);
    connect(m_helpAboutAction, &QAction::triggered, this, &MainWindow::onHelpAbout);
}

// Call it only when the settings exist, because the pointer is used directly. The settings' answer
// alone decides whether the browser is sent to the page.
void MainWindow::openInstallPageOnce()
{
    // Once per version, the maker's page on what this installation brings.
    if (settings()->takeShowInstallPage())
        makeWebLink(webSite + QStringLiteral("/installed.html"));
}

// Also runs for the centre pane's helpRequested signal, so the pane's help and the Help menu lead
// to the same topic.
void MainWindow::onHelp()
{
    // The help of the item the right pane shows, else the introduction.
    if (!m_itemPane->showHelp())
        showHelpTopic(QStringLiteral("Introduction"), this);
}

// The string is a key for showHelpTopic(), as in the next two slots, and not a label: rewording it
// would ask for another topic.
void MainWindow::onHelpQuickStart()
{
    showHelpTopic(QStringLiteral("Quick_start_guide"), this);
}

void MainWindow::onHelpExpertTips()
{
    showHelpTopic(QStringLiteral("Expert_tips"), this);
}

void MainWindow::onHelpKeyboardShortcuts()
{
    showHelpTopic(QStringLiteral("Keyboard_shortcuts"), this);
}

void MainWindow::onHelpIntroVideo()
{
    makeWebLink(webSite + QStringLiteral("/intro-video-1-25-0.html"));
    // Counted as seen even when the browser could not be opened.
    if (Settings *store = settings())
        store->setIntroVideoClicked(true);
}

void MainWindow::onHelpFAQ()
{
    makeWebLink(webSite + QStringLiteral("/faq.html"));
}

void MainWindow::onHelpForum()
{
    makeWebLink(forumSite + QStringLiteral("/"));
}

void MainWindow::onHelpSupport()
{
    makeWebLink(webSite + QStringLiteral("/support.html"));
}

void MainWindow::onHelpSubToNewsletter()
{
    makeWebLink(webSite + QStringLiteral("/subscribe.html"));
}

// Works before a scene exists, since the null test comes first, and does nothing during a run.
// exec() returns only when the dialog is closed, so the dialog can live on the stack.
void MainWindow::onHelpAbout()
{
    if (m_scene && m_scene->isRunning())
        return;
    AboutDialog dialog(this);
    dialog.exec();
}

// When sendMail() reports failure, the message spells out the address, so that the user can still
// write by hand.
void MainWindow::onFeedbackClicked()
{
    if (!sendMail(supportEmailAddress(), QString(), QString(), QStringLiteral("Feedback"), QString()))
        criticalMessage(this, QStringLiteral("Dartfold is unable to interface with your email. Please email your "
                                             "feedback to %1.")
                                  .arg(supportEmailAddress()));
}
