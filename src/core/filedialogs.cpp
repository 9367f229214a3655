/*
 * Runs the toolkit's open and save dialogs with a DialogSettingsScope around each call. The
 * scope's constructor either guards the user's settings file or, when that may not be written,
 * points QSettings at a temporary folder for the length of the dialog. Its destructor then
 * finishes the guard, checking the keys written, or puts the old path back. A refusal at the start
 * and a failed finish both go through reportFailure, whose memory of the last reason is shared by
 * all dialogs of the run.
 */
#include "core/filedialogs.h"

#include "core/settings.h"
#include "core/settingsfileguard.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <memory>

namespace {

// Each failure is told once, until a write succeeds again: the reason last told.
struct ToldFailure
{
    // Kept apart from the reason so that a failure with an empty reason is told too, and not
    // again.
    bool told = false;
    QString reason;
};

ToldFailure &toldFailure()
{
    static ToldFailure failure;
    return failure;
}

// Only a repeat of the last reason is silent: the reasons A, A, B, A are told three times.
void reportFailure(const QString &reason)
{
    ToldFailure &failure = toldFailure();
    if (failure.told && failure.reason == reason)
        return;
    failure = {true, reason};
    Settings::reportSettingsFileFailure(QStringLiteral("the file dialogs' settings"), fileDialogSettingsPath(),
                                        reason);
}

// Every key of the file before, and the keys every dialog writes at its
// close: a write cut short lacks at least its last line.
bool holdsEveryKey(const QByteArray &bytes, const QSet<QByteArray> &keysBefore)
{
    if (!bytes.isEmpty() && !bytes.endsWith('\n'))
        return false;
    const QSet<QByteArray> keys = SettingsFileGuard::iniFileKeys(bytes);
    static const QList<QByteArray> written = {"FileDialog/history", "FileDialog/lastVisited", "FileDialog/qtVersion",
                                              "FileDialog/viewMode"};
    for (const QByteArray &key : written) {
        if (!keys.contains(key))
            return false;
    }
    // New keys are welcome, lost ones are not: with keys a and b before, a file that now lacks b
    // fails.
    return keys.contains(keysBefore);
}

// Around one dialog, from before it is made until after it is gone.
class DialogSettingsScope
{
public:
    DialogSettingsScope() : m_path(fileDialogSettingsPath())
    {
        QString reason;
        if (SettingsFileGuard::readyToWrite(m_path, &reason)) {
            m_guard = std::make_unique<SettingsFileGuard>(m_path);
            m_keysBefore = SettingsFileGuard::iniFileKeys(m_guard->bytesBefore());
            return;
        }
        reportFailure(reason);
        // The dialog reads and writes a file of its own meanwhile, starting
        // from what the user's file holds when it can be read.
        m_ownFolder = std::make_unique<QTemporaryDir>();
        // The pointer is cleared so that the destructor does not put back a path that was never
        // changed.
        if (!m_ownFolder->isValid()) {
            m_ownFolder.reset();
            return;
        }
        if (SettingsFileGuard::readable(m_path, nullptr))
            QFile::copy(m_path, m_ownFolder->filePath(QStringLiteral("QtProject.conf")));
        // setPath acts on the whole process, so the folder is noted first for the destructor to
        // restore.
        m_folder = Settings::userSettingsFolder();
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_ownFolder->path());
    }

    // The members are destroyed after this body, so the path is back in place before the temporary
    // folder is deleted.
    ~DialogSettingsScope()
    {
        if (m_ownFolder) {
            QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_folder);
            return;
        }
        if (!m_guard)
            return;
        QString reason;
        const QSet<QByteArray> before = m_keysBefore;
        // A success forgets the last reason, so the same failure is told again if it returns.
        if (m_guard->finish(true, [&before](const QByteArray &bytes) { return holdsEveryKey(bytes, before); },
                            &reason))
            toldFailure() = ToldFailure();
        else
            reportFailure(reason);
    }

    DialogSettingsScope(const DialogSettingsScope &) = delete;
    DialogSettingsScope &operator=(const DialogSettingsScope &) = delete;

private:
    QString m_path;
    // At most one of m_guard and m_ownFolder is set.
    std::unique_ptr<SettingsFileGuard> m_guard;
    QSet<QByteArray> m_keysBefore;
    std::unique_ptr<QTemporaryDir> m_ownFolder;
    QString m_folder;
};

} // namespace

QString fileDialogSettingsPath()
{
    return Settings::userSettingsFolder() + QStringLiteral("/QtProject.conf");
}

QString chooseOpenFileName(QWidget *parent, const QString &caption, const QString &folder, const QString &filter,
                           QString *selectedFilter, QFileDialog::Options options)
{
    // Needs a name: an unnamed temporary would be gone before the dialog opens.
    const DialogSettingsScope scope;
    return QFileDialog::getOpenFileName(parent, caption, folder, filter, selectedFilter, options);
}

QStringList chooseOpenFileNames(QWidget *parent, const QString &caption, const QString &folder,
                                const QString &filter, QString *selectedFilter, QFileDialog::Options options)
{
    const DialogSettingsScope scope;
    return QFileDialog::getOpenFileNames(parent, caption, folder, filter, selectedFilter, options);
}

QString chooseSaveFileName(QWidget *parent, const QString &caption, const QString &folder, const QString &filter,
                           QString *selectedFilter, QFileDialog::Options options)
{
    const DialogSettingsScope scope;
    return QFileDialog::getSaveFileName(parent, caption, folder, filter, selectedFilter, options);
}
