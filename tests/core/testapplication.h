// The application object of a test executable: settings, temporary files and the
// application folder all live in one temporary folder, and message boxes are
// answered instead of shown, so that no test waits for a click or touches the
// user's own files.
#pragma once

#include "core/application.h"
#include "core/messagebox.h"
#include "core/settings.h"

#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <memory>

struct ShownMessage
{
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString title;
    QString text;
};

class TestApplication
{
public:
    TestApplication()
    {
        QStandardPaths::setTestModeEnabled(true);
        Q_ASSERT(m_dir.isValid());
        m_hadTempFolder = qEnvironmentVariableIsSet("TMPDIR");
        m_previousTempFolder = qgetenv("TMPDIR");
        qputenv("TMPDIR", QFile::encodeName(tempFolder()));
        QDir(m_dir.path()).mkpath(QStringLiteral("tmp"));
        QDir(m_dir.path()).mkpath(QStringLiteral("bin"));
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_dir.filePath(QStringLiteral("native")));
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_dir.filePath(QStringLiteral("native")));
        m_application = std::make_unique<Application>(m_argc, m_argv, m_dir.filePath(QStringLiteral("bin")));
        recordMessages();
        skipFirstUseWindows();
    }
    ~TestApplication()
    {
        setMessageBoxHandler(nullptr);
        m_application.reset();
        // The folder goes with this object: later tests get the one they had.
        if (m_hadTempFolder)
            qputenv("TMPDIR", m_previousTempFolder);
        else
            qunsetenv("TMPDIR");
    }

    void recordMessages()
    {
        setMessageBoxHandler([this](QMessageBox::Icon icon, QWidget *, const QString &title, const QString &text,
                                    QMessageBox::StandardButtons, QMessageBox::StandardButton) {
            messages.append({icon, title, text});
            return QMessageBox::Ok;
        });
    }

    // A new user's windows (getting started, how to add transforms) and the
    // Open Recent window at start-up wait for a click, the automatic update
    // check would ask the network, and the page a new version shows once would
    // open the browser: the tests that want them switch them on again.
    void skipFirstUseWindows()
    {
        Settings *store = m_application->settings();
        store->setShowGettingStarted(false);
        store->setOpenPreviousAtStart(0);
        store->setBoolTrue(QStringLiteral("tip_transform_button"));
        store->setValue(QStringLiteral("auto_update_interval"), 3);
        store->takeShowInstallPage();
    }

    Application *application() const { return m_application.get(); }
    QString folder() const { return m_dir.path(); }
    QString tempFolder() const { return m_dir.filePath(QStringLiteral("tmp")); }

    QList<ShownMessage> messages;

private:
    bool m_hadTempFolder = false;
    QByteArray m_previousTempFolder;
    QTemporaryDir m_dir;
    int m_argc = 1;
    char m_name[9] = "dartfold";
    char *m_argv[2] = {m_name, nullptr};
    std::unique_ptr<Application> m_application;
};
