// The command line: options, "-file" overrides and the run without a window.
#include "app/mainwindow.h"

#include "app/commandlineoptions.h"
#include "core/application.h"
#include "core/appaccess.h"
#include "core/enums.h"
#include "core/enumtexts.h"
#include "core/numbertext.h"
#include "core/protectedfiles.h"
#include "core/systeminfo.h"
#include "core/textutilities.h"
#include "graph/graphscene.h"
#include "graph/ionode.h"
#include "graph/transformnode.h"
#include "io/autorecovery.h"
#include "io/documenthold.h"
#include "io/inputnode.h"
#include "io/outputnode.h"
#include "io/transformdocument.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <cstdio>
#include <cstdlib>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Standard output or error may be sent to the log file itself (as in
// "-log run.log 2>>run.log"): a line then goes there once, through the log.
bool isSameFile(int descriptor, int logDescriptor)
{
    struct stat stream;
    struct stat opened;
    return logDescriptor >= 0 && fstat(descriptor, &stream) == 0 && fstat(logDescriptor, &opened) == 0
           && stream.st_dev == opened.st_dev && stream.st_ino == opened.st_ino;
}

// What the log must never be: the document and the files its flow reads,
// as the items name them now. An output refuses to write into the log, as
// it refuses the document.
ProtectedFiles flowFiles(const GraphScene &scene, const QString &documentPath)
{
    ProtectedFiles files;
    files.addDocument(documentPath);
    if (!documentPath.isEmpty())
        files.addDocumentLock(DocumentHold::lockFilePath(documentPath));
    files.addInputs(scene.inputFilePaths());
    return files;
}

} // namespace

void MainWindow::logInfo(const QString &text)
{
    const int log = m_commandLineMode ? m_logFile.handle() : -1;
    if (!isSameFile(STDOUT_FILENO, log))
        qInfo().noquote() << text;
    if (m_commandLineMode)
        reportLogFailure(m_logFile.append(text));
}

void MainWindow::logWarning(const QString &text)
{
    const int log = m_commandLineMode ? m_logFile.handle() : -1;
    if (!isSameFile(STDERR_FILENO, log)) {
        // Red on a console; a file or a pipe gets the plain text.
        static const bool console = isatty(STDERR_FILENO) == 1;
        qWarning().noquote() << (console ? QStringLiteral("\033[31m") + text + QStringLiteral("\033[0m") : text);
    }
    if (m_commandLineMode)
        reportLogFailure(m_logFile.append(text));
}

void MainWindow::reportLogFailure(const QString &warning)
{
    // The failed log is closed by now: the warning goes to standard error alone.
    if (!warning.isEmpty())
        logWarning(warning);
}

void MainWindow::abortWithError(const QString &text)
{
    settleLogFile();
    logWarning(text);
    logWarning(QStringLiteral("Aborted processing"));
    closeLogFile();
    std::fflush(nullptr);
    m_documentHold.release();
    // No destructor may run: the window is half built and nothing is saved.
    std::_Exit(-1);
}

void MainWindow::settleLogFile()
{
    // A failure before the document was read knows no flow: only the
    // documents were refused, when the log was opened.
    reportLogFailure(m_logFile.settle(m_scene ? flowFiles(*m_scene, documentPath()) : ProtectedFiles()));
}

void MainWindow::closeLogFile()
{
    reportLogFailure(m_logFile.close());
}

void MainWindow::readArguments(const QStringList &arguments, QString *documentArgument)
{
    const CommandLineOptions options = CommandLineOptions::read(arguments);
    m_commandLineMode = options.commandLineMode;
    // Opened before anything is reported, so that the reason a run cannot
    // start reaches the log too, wherever "-log" stands on the line.
    // Its lines wait until the flow is known (settleLogFile): the log may
    // turn out to be one of the flow's files.
    if (options.logPath) {
        const QString refusal = m_logFile.open(*options.logPath, options.document);
        if (!refusal.isEmpty())
            logWarning(refusal);
    }
    if (!options.error.isEmpty())
        abortWithError(options.error);
    m_verbose = options.verbose;
    m_newWindow = options.newWindow;
    m_fileOverrides = options.fileOverrides;
    *documentArgument = options.document;
    if (options.printVersion)
        logInfo(QStringLiteral("%1 %2").arg(productName(), versionText()));
    if (options.printBuild)
        logInfo(buildDateTimeText());
    if (m_commandLineMode && documentArgument->isEmpty())
        abortWithError(QStringLiteral("No .%1 file specified.").arg(QStringLiteral("transform")));
}

bool MainWindow::applyFileOverride(const QString &alias, const QString &value)
{
    const QString location = withoutBracketedPart(value);
    const QString sheet = textInBrackets(value);
    const bool sheetNamed = location != value;
    bool matched = false;
    bool inputMatched = false;
    for (IONode *input : m_scene->inputNodes()) {
        if (input->alias().trimmed() != alias.trimmed())
            continue;
        if (!QFileInfo::exists(location))
            abortWithError(QStringLiteral("File '%1' does not exist").arg(value));
        // Next month's workbook of the same shape is read at the same sheet.
        if (sheetNamed)
            input->setPathAndSheet(location, sheet);
        else
            static_cast<InputNode *>(input)->setPathKeepingSheet(location);
        matched = true;
        inputMatched = true;
    }
    for (IONode *output : m_scene->outputNodes()) {
        if (output->alias().trimmed() != alias.trimmed())
            continue;
        output->setPathAndSheet(location, sheet);
        matched = true;
    }
    if (!matched)
        abortWithError(QStringLiteral("Alias '%1' not recognized").arg(alias));
    return inputMatched;
}

bool MainWindow::applyFileOverrides()
{
    // The overrides serve the first document opened, then they are gone.
    const QStringList overrides = m_fileOverrides;
    m_fileOverrides.clear();
    bool inputReplaced = false;
    for (const QString &override : overrides) {
        const QStringList parts = override.split(QLatin1Char('='), Qt::SkipEmptyParts);
        if (parts.size() != 2)
            abortWithError(QStringLiteral("Expected <alias>=<value> for %1 argument").arg(override));
        inputReplaced = applyFileOverride(parts.at(0), parts.at(1)) || inputReplaced;
    }
    return inputReplaced;
}

void MainWindow::runCommandLine(const QString &path)
{
    onShowStatusBarMessage(QStringLiteral("Loading %1").arg(path));
    // Windows that open the document meanwhile open it read-only; a document
    // held elsewhere runs all the same.
    if (!isAutoRecoveryFile(path))
        m_documentHold.hold(path);
    DocumentContent content;
    QString error;
    if (!loadTransformDocument(m_scene, path, &content, &error))
        abortWithError(QStringLiteral("Unable to open '%1': %2").arg(path, error));
    m_documentNotes = content.notes;
    m_batchValues = content.batchValues;
    if (!content.locale.isEmpty()) {
        const QLocale locale(content.locale);
        if (locale != QLocale()) {
            QLocale::setDefault(locale);
            setLocale(locale);
        }
    }
    m_scene->updateSceneRect();
    for (Node *node : m_scene->nodes())
        node->setMoved(false);
    setDocumentPath(path);
    if (!isAutoRecoveryFile(path))
        app()->setDocumentFolder(path);

    applyFileOverrides();
    settleLogFile();
    if (m_verbose)
        logInfo(QStringLiteral("Start processing '%1' on %2").arg(path, formatDateTime(QDateTime::currentDateTime())));
    for (IONode *output : m_scene->outputNodes())
        static_cast<OutputNode *>(output)->setMultiFileConfirm(false);

    app()->processEvents();
    if (m_runAutoAction->isChecked()) {
        m_scene->runIfAutoRun();
    } else {
        m_runAutoAction->setChecked(true);
    }
    warnSharedOutputFiles();
    if (!content.warnings.isEmpty())
        logWarning(content.warnings);
    reportCommandLineRun(m_verbose);
    if (m_verbose)
        logInfo(QStringLiteral("Finished processing '%1' on %2").arg(path, formatDateTime(QDateTime::currentDateTime())));
    closeLogFile();
    std::fflush(nullptr);
    m_documentHold.release();
    m_commandLineFinished = true;
    // Scripts and schedulers tell a failed run from a good one by the code.
    m_commandLineExitCode = m_scene->nodesInState(int(ItemStatus::Error)).isEmpty() ? 0 : 1;
}

namespace {

// The file the run wrote, or would have written: its name macros expanded.
QString reportedOutputPath(const OutputNode &output)
{
    if (output.state() == int(ItemStatus::UpToDate) && output.writeMode() != int(WriteMode::Disabled))
        return output.displayPath(false);
    QString path = output.path();
    QString sheet = output.sheetName();
    output.expandPathMacros(path, sheet);
    return QDir::toNativeSeparators(path);
}

// The item whose failure left this one unprocessed: of the items before it
// that failed after it last ran, the first. An item an earlier failure set
// to "Error" has not run since, so it is never the one named.
const Node *failureBefore(const Node &node)
{
    const Node *failed = nullptr;
    for (const Node *upstream : node.allUpstreamNodes(false)) {
        if (upstream->state() == int(ItemStatus::Error) && upstream->processedInRun() > node.processedInRun()
            && (!failed || upstream->id() < failed->id()))
            failed = upstream;
    }
    return failed;
}

// What follows an item in the report: its warnings; for an item that failed
// or never ran, else the failure before it, else its status text.
QString failureReason(const Node &node)
{
    if (node.hasWarnings())
        return node.warningsText(false);
    if (node.state() == int(ItemStatus::UpToDate))
        return QString();
    if (const Node *failed = failureBefore(node))
        return QStringLiteral("Not processed because '%1' (Id=%2) failed").arg(failed->displayName()).arg(failed->id());
    if (node.state() == int(ItemStatus::Error))
        return node.resultSummary();
    return QStringLiteral("Not processed");
}

} // namespace

void MainWindow::reportCommandLineRun(bool verbose)
{
    auto reportWarnings = [this](const Node *node) {
        const QString reason = failureReason(*node);
        if (!reason.isEmpty())
            logInfo(QStringLiteral("  Warning: %1").arg(reason));
    };
    // Without "verbose" only the items that failed are reported.
    for (const IONode *input : m_scene->inputNodes()) {
        const bool ok = input->state() == int(ItemStatus::UpToDate);
        if (!verbose && ok)
            continue;
        if (input->isClipboard()) {
            if (ok)
                logInfo(QStringLiteral(" Input clipboard: OK"));
            else
                logWarning(QStringLiteral("Input clipboard: Error"));
        } else if (ok) {
            logInfo(QStringLiteral(" Input file: %1, OK").arg(input->displayPath(true)));
        } else {
            logWarning(QStringLiteral("Input file: %1, Error").arg(input->displayPath(true)));
        }
        reportWarnings(input);
    }
    for (const TransformNode *transform : m_scene->transformNodes()) {
        if (transform->state() != int(ItemStatus::Error))
            continue;
        logWarning(QStringLiteral("Transform: '%1' (Id=%2), Error").arg(transform->displayName()).arg(transform->id()));
        reportWarnings(transform);
    }
    for (const IONode *output : m_scene->outputNodes()) {
        const bool ok = output->state() == int(ItemStatus::UpToDate);
        if (!verbose && ok)
            continue;
        const auto *outputNode = static_cast<const OutputNode *>(output);
        const QString location = outputNode->writesMultipleFiles()
                                     ? outputFileModeText(int(OutputFileMode::MultipleFiles))
                                     : reportedOutputPath(*outputNode);
        const QString mode = writeModeText(outputNode->writeMode());
        if (ok)
            logInfo(QStringLiteral(" Output file: %1, %2, OK").arg(location, mode));
        else
            logWarning(QStringLiteral("Output file: %1, %2, Error").arg(location, mode));
        reportWarnings(output);
    }
}
