/*
 * Sets up what the whole program shares, from fonts and the settings store to colors and transform
 * prototypes, and takes it down again in a fixed order. Events are delivered through an override
 * that catches exceptions, tells the user and ends the event loop with an exit code for the kind
 * of failure. A block of memory is held from start-up and given back first on those paths. The
 * settings store can be swapped while running, so other objects must reach it through the
 * application and not keep a pointer.
 */
#include "core/application.h"

#include "core/appaccess.h"
#include "core/busycursor.h"
#include "core/colors.h"
#include "core/mainwindowinterface.h"
#include "core/maxmemoryexception.h"
#include "core/messagebox.h"
#include "core/resources.h"
#include "core/settings.h"
#include "core/settingsfileguard.h"
#include "core/systeminfo.h"
#include "core/textlabeldialog.h"
#include "core/theme.h"
#include "core/verifyrules.h"

#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QSet>
#include <QStandardPaths>
#include <QTextCodec>

#include <algorithm>
#include <utility>
#include <new>

namespace {

constexpr int memoryReserveBytes = 262144;

// Lays the source's values over the target. Keys that only the target has are left as they are.
void copyAllKeys(const Settings &from, Settings &to)
{
    const QStringList keys = from.allKeys();
    for (const QString &key : keys)
        to.setValue(key, from.value(key));
}

} // namespace

Application::Application(int &argc, char **argv, const QString &applicationFolder)
    : QApplication(argc, argv)
{
    initDartfoldResources();
    // Held so that the fatal paths below still have memory to tell the user.
    m_memoryReserve = new char[memoryReserveBytes];
    // Writing to the block makes sure it is backed by real memory on systems that assign pages
    // only at first use.
    std::fill(m_memoryReserve, m_memoryReserve + memoryReserveBytes, 0);
    m_outOfMemoryDialog = std::make_unique<TextLabelDialog>(
        QStringLiteral("Out of memory"), QStringLiteral("%1 ran out of memory!").arg(productName()));
    m_applicationFolder = QDir(applicationFolder.isEmpty() ? QCoreApplication::applicationDirPath()
                                                           : applicationFolder);

    setFont(QFontDatabase::systemFont(QFontDatabase::GeneralFont));
    m_defaultFont = font();
    // Small system fonts grow by one point: 9 becomes 10, and 10 stays. A font sized in pixels
    // reports -1 and is left alone.
    if (m_defaultFont.pointSize() > 0 && m_defaultFont.pointSize() < 10)
        m_defaultFont.setPointSize(m_defaultFont.pointSize() + 1);
    setAttribute(Qt::AA_UseHighDpiPixmaps);
    setStyle(QStringLiteral("Fusion"));

    Settings::setDesktopDarkModeProbe(&paletteIsDark);
    // The probe and the fonts are handed over before the store is created, so they are in place
    // for its first reads. monospaceFont() copies the default font, whose size must be settled by
    // now.
    Settings::setDefaultFonts(m_defaultFont, monospaceFont());
    m_settings = Settings::createForFolder(m_applicationFolder.absolutePath());
    // Colors gets a function instead of a pointer, so it still finds the right store after
    // useIniFileSettings() or useRegistrySettings() has replaced it.
    m_colors = std::make_unique<Colors>([this] { return m_settings.get(); });
    m_encodings = availableEncodings();
    // New date rules of Verify start with the user's first date format.
    VerifyRules::setFirstDateFormatSource([this] { return m_settings ? m_settings->firstDateFormat() : QString(); });
}

Application::~Application()
{
    // The source set in the constructor captures this object, so it is taken away before any
    // member goes.
    VerifyRules::setFirstDateFormatSource(nullptr);
    releaseMemoryReserve();
    m_outOfMemoryDialog.reset();
    Settings::discard(std::move(m_settings));
    m_colors.reset();
    // Each prototype leaves the list before it is deleted, so the list never holds a dead pointer
    // while a destructor runs.
    while (!m_transformPrototypes.isEmpty())
        delete m_transformPrototypes.takeLast();
    m_tempFiles.removeFiles();
}

// Exceptions must not travel through Qt's event loop, so they are stopped here. std::bad_alloc
// derives from std::exception and has to be caught before it, or running out of memory would get
// the general message. Each handler only asks the loop to end; true is then returned as if the
// event had been handled.
bool Application::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::bad_alloc &) {
        closeAfterOutOfMemory();
    } catch (const MaxMemoryException &) {
        closeAfterFailure(MaxMemoryExitCode, QStringLiteral("Maximum memory exceeded"),
                          QStringLiteral("%1 has exceeded the memory allocation set in 'Preferences' and will close.")
                              .arg(productName()));
    } catch (const std::exception &exception) {
        closeAfterFailure(ExceptionExitCode, QStringLiteral("exception: ") + QString::fromLocal8Bit(exception.what()),
                          QStringLiteral("%1 has to close due to an exception. Please contact support at %2.")
                              .arg(productName(), supportEmailAddress()));
    } catch (...) {
        closeAfterFailure(UnknownExceptionExitCode, QStringLiteral("exception"),
                          QStringLiteral("%1 has to close. Please contact support at %2.")
                              .arg(productName(), supportEmailAddress()));
    }
    return true;
}

void Application::processEvents()
{
    emit heartBeat();
    QCoreApplication::processEvents();
}

QColor Application::color(ColorRole role) const
{
    return m_colors->color(int(role));
}

// Takes ownership of the new objects and deletes the previous ones, so no object of the old list
// may appear in the new one.
void Application::setTransformPrototypes(const QList<QObject *> &prototypes)
{
    qDeleteAll(m_transformPrototypes);
    m_transformPrototypes = prototypes;
}

QFont Application::monospaceFont() const
{
    QFont font = m_defaultFont;
    font.setFamily(defaultMonospaceFamily());
    // QFontInfo tells which family the system really matched, which differs from the one asked for
    // when that is not installed.
    if (QFontInfo(font).family() != defaultMonospaceFamily()) {
        font.setFamily(QStringLiteral("Courier New"));
        // Where that family is missing too, the font matcher still picks a fixed-pitch one.
        font.setStyleHint(QFont::TypeWriter);
        font.setFixedPitch(true);
    }
    return font;
}

QString Application::defaultMonospaceFamily()
{
    return QStringLiteral("Consolas");
}

QString Application::applicationFolder() const
{
    QString folder = QDir::toNativeSeparators(m_applicationFolder.absolutePath());
    // A root such as "C:\" already ends in a separator and must not get a second.
    if (!folder.endsWith(QDir::separator()))
        folder += QDir::separator();
    return folder;
}

QString Application::executableFolder()
{
    QString folder = QDir::toNativeSeparators(QCoreApplication::applicationDirPath());
    if (!folder.endsWith(QDir::separator()))
        folder += QDir::separator();
    return folder;
}

QString Application::iniFilePath() const
{
    return QDir::toNativeSeparators(m_applicationFolder.absoluteFilePath(Settings::iniFileName()));
}

void Application::setDocumentFolder(const QString &filePath)
{
    m_documentFolder = folderOfFile(filePath);
}

void Application::setInputFolder(const QString &filePath)
{
    m_inputFolder = folderOfFile(filePath);
}

void Application::setOutputFolder(const QString &filePath)
{
    m_outputFolder = folderOfFile(filePath);
}

QString Application::newTempFilePath(const QString &suffix)
{
    return m_tempFiles.uniqueTempFilePath(suffix);
}

// On false the current store is untouched and stays in use. The new one is filled before the swap,
// so there is no moment without settings.
bool Application::useIniFileSettings()
{
    const BusyCursor busy;
    // A pipe or a folder in its place would never be read or written.
    if (!SettingsFileGuard::readable(iniFilePath(), nullptr))
        return false;
    auto store = std::make_unique<Settings>(iniFilePath());
    if (!store->isWritable())
        return false;
    copyAllKeys(*m_settings, *store);
    // The new store is in place before the old one is discarded, so code that asks for the
    // settings meanwhile gets the new one.
    Settings::discard(std::exchange(m_settings, std::move(store)));
    return true;
}

void Application::useRegistrySettings()
{
    const BusyCursor busy;
    std::unique_ptr<Settings> store = Settings::createNative();
    copyAllKeys(*m_settings, *store);
    Settings::discard(std::exchange(m_settings, std::move(store)));
    // The file goes last, once its values have been copied and the store that was in use is
    // discarded.
    QFile::remove(iniFilePath());
}

void Application::releaseMemoryReserve()
{
    delete[] m_memoryReserve;
    // Set to null so that a further call does nothing: both failure paths and the destructor come
    // here, and one run may pass through several of them.
    m_memoryReserve = nullptr;
}

void Application::closeAfterFailure(int exitCode, const QString &logText, const QString &message)
{
    releaseMemoryReserve();
    qWarning().noquote() << logText;
    // A second failure while the first is being reported only ends the loop.
    if (m_closing) {
        QCoreApplication::exit(exitCode);
        return;
    }
    // Reporting can deliver further events, and one that fails comes back here through notify().
    // This flag keeps such a failure from opening message upon message.
    m_closing = true;
    if (MainWindowInterface *window = mainWindowInterface())
        window->clearAllDatasets();
    criticalMessage(nullptr, message, QMessageBox::Ok);
    // Looked up again rather than kept from above, as the window may have gone while the message
    // was open.
    if (MainWindowInterface *window = mainWindowInterface())
        window->writeAutoRecoveryDocument();
    m_closing = false;
    QCoreApplication::exit(exitCode);
}

// Differs from closeAfterFailure() in using a dialog built in advance and in writing no recovery
// document, as both a new message and a document would need memory.
void Application::closeAfterOutOfMemory()
{
    // Nothing more may be allocated before the reserve is back; the dialog was made at start-up.
    releaseMemoryReserve();
    qWarning("Out of memory");
    if (!m_closing) {
        m_closing = true;
        if (MainWindowInterface *window = mainWindowInterface())
            window->clearAllDatasets();
        // A true result means that the message was dealt with in another way, and the dialog is
        // not opened.
        if (!handleMessageInstead(QMessageBox::Critical, nullptr, m_outOfMemoryDialog->windowTitle(),
                                  m_outOfMemoryDialog->text()))
            m_outOfMemoryDialog->exec();
        m_closing = false;
    }
    QCoreApplication::exit(OutOfMemoryExitCode);
}

// For "/data/in/x.csv" this gives "/data/in/" if that folder exists, and the user's documents
// folder if not. The file itself need not exist.
QString Application::folderOfFile(const QString &filePath)
{
    const QString folder = QFileInfo(filePath).absolutePath();
    QString result = QDir::toNativeSeparators(
        QFileInfo(folder).isDir() ? folder : QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    // An empty result stays empty, since a lone separator would name the root folder.
    if (!result.isEmpty() && !result.endsWith(QLatin1Char('/')) && !result.endsWith(QLatin1Char('\\')))
        result += QDir::separator();
    return result;
}

QStringList Application::availableEncodings()
{
    // Several names reach one codec (aliases, and more names than the aliases list):
    // each codec is offered once, under its own name. Qt may list a codec first
    // under an internal name ("ibm-5348_P100-1997" for windows-1252), which
    // neither a user nor a document from another machine would know.
    QStringList names;
    QSet<const QTextCodec *> listed;
    const QList<QByteArray> codecNames = QTextCodec::availableCodecs();
    for (const QByteArray &name : codecNames) {
        const QTextCodec *codec = QTextCodec::codecForName(name);
        if (!codec || listed.contains(codec))
            continue;
        listed.insert(codec);
        names.append(QString::fromLatin1(codec->name()));
    }
    // Qt's own order is of no use to a reader. The comparison is case-sensitive, so "UTF-8" comes
    // before "windows-1252".
    std::sort(names.begin(), names.end());
    return names;
}
