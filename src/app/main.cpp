#include "app/commandlineoptions.h"
#include "app/mainwindow.h"
#include "core/application.h"
#include "core/memoryceiling.h"
#include "core/memoryusage.h"
#include "core/paths.h"
#include "core/settings.h"
#include "graph/graphscene.h"
#include "io/fileformat.h"
#include "io/ioitemfactory.h"
#include "transform/transformregistry.h"
#include "transforms/transformkinds.h"
#include "ui/widgets/fileextensiontypedialog.h"
#include "ui/widgets/texteditdlg.h"
#include "ui/views/panelwindows.h"
#include "ui/widgets/panewidgets.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QHash>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include <mimalloc.h>
#include <unistd.h>

namespace {

// A failed allocation ends the item being computed, with the ceiling's
// message, and the program goes on (the application object tells the user
// and closes when one fails elsewhere): it is thrown, never an abort. Nothing
// is logged here, as a message would need memory of its own.
void outOfMemory()
{
    throw std::bad_alloc();
}

#ifndef __SANITIZE_ADDRESS__
// The allocator's own operator new calls no new handler and aborts when
// memory runs out: these give the allocation to it and throw instead, so a
// failed allocation in any container reaches outOfMemory as in Qt's. (The
// address sanitizer brings its own operator new and delete, which pair.)
void *allocate(std::size_t size, std::size_t alignment)
{
    for (;;) {
        if (void *memory = alignment ? mi_malloc_aligned(size, alignment) : mi_malloc(size))
            return memory;
        const std::new_handler handler = std::get_new_handler();
        if (!handler)
            throw std::bad_alloc();
        handler();
    }
}
#endif

} // namespace

#ifndef __SANITIZE_ADDRESS__
void *operator new(std::size_t size)
{
    return allocate(size, 0);
}

void *operator new[](std::size_t size)
{
    return allocate(size, 0);
}

void *operator new(std::size_t size, std::align_val_t alignment)
{
    return allocate(size, std::size_t(alignment));
}

void *operator new[](std::size_t size, std::align_val_t alignment)
{
    return allocate(size, std::size_t(alignment));
}
#endif

namespace {

// Information lines are the report of a run and go to standard output;
// everything else goes to standard error.
void writeMessage(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    FILE *stream = type == QtInfoMsg ? stdout : stderr;
    const QByteArray bytes = message.toLocal8Bit();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    std::fputc('\n', stream);
    std::fflush(stream);
}

// A TMPDIR that names no folder leaves the toolkit without a temporary
// folder, and names made in it would start at "/": the system's one serves
// instead, for this program and the programs it starts.
void provideTemporaryFolder()
{
    if (QDir::tempPath().isEmpty())
        qputenv("TMPDIR", QFile::encodeName(temporaryFolder()));
}

// Without a desktop session there is no runtime folder, and Qt would print a
// warning into the run's report; a private one as Qt itself would make it.
void provideRuntimeFolder()
{
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
        return;
    const QString folder = QDir::tempPath() + QStringLiteral("/runtime-") + QString::number(getuid());
    if (!QDir().mkpath(folder))
        return;
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(folder));
}

// Large datasets grow by many megabytes, and on 2 MiB pages they take a
// fraction of the page faults, and reading rows in random order (a join's
// second input) a fraction of the address lookups. The allocator reads its
// options as it starts, before any constructor of the program runs: only a
// pre-initialisation function comes earlier.
//
// Memory is committed a whole segment at a time, which the large pages need:
// committed piece by piece, a segment is split into regions too small for
// them. Each thread's unused rest of a segment costs a few megabytes.
void useLargeMemoryPages(int, char **, char **)
{
    mi_option_enable(mi_option_large_os_pages);
}

__attribute__((section(".preinit_array"), used)) void (*const largeMemoryPages)(int, char **, char **) =
    useLargeMemoryPages;

// The allocator keeps freed pages for reuse, and they still count as the
// process's memory: before the ceiling is called passed, hand them back and
// measure again, so an item that failed does not fail the items after it.
double memoryInUseGB()
{
    const double used = processMemoryUsageGB();
    if (used <= MemoryCeiling::limitGB())
        return used;
    mi_collect(true);
    return processMemoryUsageGB();
}

// The toolkit's own "-platform NAME" (or "--platform NAME"), which it takes
// off the line itself.
bool platformOnLine(const QStringList &arguments)
{
    for (int i = 1; i + 1 < arguments.size(); ++i) {
        if (arguments.at(i) == QLatin1String("-platform") || arguments.at(i) == QLatin1String("--platform"))
            return true;
    }
    return false;
}

} // namespace

int main(int argc, char *argv[])
{
    std::set_new_handler(outOfMemory);
    MemoryCeiling::setReader(memoryInUseGB);
    setFreedMemoryReturn([] { mi_collect(true); });
    qSetGlobalQHashSeed(0);
    qInstallMessageHandler(writeMessage);
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    // A run without a window works on machines without a display, whatever
    // platform the desktop profile puts in the environment (cron and ssh
    // inherit it without the display it names).
    provideTemporaryFolder();
    const bool commandLineRun = CommandLineOptions::read(arguments).commandLineMode;
    if (commandLineRun) {
        if (!platformOnLine(arguments))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        provideRuntimeFolder();
    }

    QCoreApplication::setOrganizationName(QStringLiteral("Penwick"));
    QCoreApplication::setApplicationName(QStringLiteral("Dartfold"));
    QCoreApplication::setApplicationVersion(QStringLiteral(DARTFOLD_VERSION));
    Application application(argc, argv);
    // The toolkit took every category of the machine's locale; the libraries
    // that print numbers into files through the C library must print them in
    // the C form (a decimal point), which the program's own texts never rely
    // on: they go through the toolkit's locales.
    std::setlocale(LC_NUMERIC, "C");
    TransformRegistry registry;
    registerTransformKinds(registry);
    registry.installPrototypes(application);
    FileFormatCatalog catalog = fileFormatCatalog();
    // A run without a window never asks.
    catalog.chooseFileType = FileExtensionTypeDialog::chooser(!commandLineRun);
    Settings::setFileFormatCatalog(catalog);
    ItemFactory::install(std::make_unique<IOItemFactory>());
    PaneWidgetFactory::install(std::make_unique<PaneWidgets>());
    installPanelWindows();
    TextEditDlg::installMultiFileConfirmation();

    MainWindow window(QCoreApplication::arguments());
    if (window.isCommandLineFinished()) {
#ifndef __SANITIZE_ADDRESS__
        // Outputs are written; the leak checker would report the cells left.
        window.scene()->leaveDatasetsToExit();
#endif
        return window.commandLineExitCode();
    }
    QObject::connect(&application, &QGuiApplication::lastWindowClosed, &application, &QCoreApplication::quit);
    QObject::connect(&window, &MainWindow::closed, &application, &QCoreApplication::quit, Qt::QueuedConnection);
    return application.exec();
}
