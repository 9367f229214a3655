/*
 * Runs a document once for every combination of input files that the rows of a batch name, and
 * reports its progress to the window and to an optional log. run() first works out which files the
 * batch writes, which ones it has to leave alone and whether there is a log. It then hands each
 * row to runRow(), which turns the cells into locations and calls runOnce() for each combination.
 * Each run works on a clone of the scene, so nothing set for one run carries over to the next. The
 * written, protected and cleared files and the error count are shared by all runs.
 */
#include "app/batchrun.h"

#include "core/appaccess.h"
#include "core/application.h"
#include "core/enums.h"
#include "core/enumtexts.h"
#include "core/fileformatcatalog.h"
#include "core/logfile.h"
#include "core/numbertext.h"
#include "core/paths.h"
#include "core/runlogs.h"
#include "core/settings.h"
#include "core/textutilities.h"
#include "graph/graphscene.h"
#include "graph/ionode.h"
#include "graph/transformnode.h"
#include "io/documenthold.h"
#include "io/excelfiles.h"
#include "io/exceloutput.h"
#include "io/fileformat.h"
#include "io/filenamemacros.h"
#include "io/filepaths.h"
#include "io/outputfile.h"
#include "io/outputnode.h"
#include "io/ownfiles.h"
#include "io/spreadsheetoutput.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <unistd.h>

namespace {

QString nowText()
{
    return QDateTime::currentDateTime().toString();
}

// The default number format drops trailing zeros: 1500 gives "1.5" and 2000 gives "2".
QString secondsText(qint64 milliseconds)
{
    return QStringLiteral("%1").arg(double(milliseconds) / 1000.0);
}

// "1 error", "0 errors", "2 errors".
QString countText(int count, const QString &singular, const QString &plural)
{
    return QStringLiteral("%1 %2").arg(formatInt(count, true), count == 1 ? singular : plural);
}

// The converted expression is anchored at both ends, so the whole name has to match and not just a
// part of it: "data*.csv" takes "DATA1.CSV" but not "data1.csv.bak". Used for file names and for
// sheet names.
bool matchesWildcard(const QString &pattern, const QString &name)
{
    const QRegularExpression expression(QRegularExpression::wildcardToRegularExpression(pattern),
                                        QRegularExpression::CaseInsensitiveOption);
    return expression.match(name).hasMatch();
}

// "Unable to write to log file '%1'", with the reason when there is one.
QString logFailure(const QString &name, const QString &reason)
{
    const QString text = QStringLiteral("Unable to write to log file '%1'").arg(name);
    // Both places are filled in one pass, so a "%2" inside a file name stays as it is.
    return reason.isEmpty() ? text : QStringLiteral("%1: %2").arg(text, reason);
}

// Every key a file is known by in one batch: its device and inode, and the
// name it is written under (a file the batch makes is met by name first).
QStringList fileKeys(const QString &path)
{
    return {sameFileKey(path), sameNameKey(path)};
}

// Lets waiting events in while run() holds the thread, a request to stop among them. Slots run
// inside this call, so none of them may delete the BatchRun: runOnce() goes on with its members
// afterwards.
void processPendingEvents()
{
    if (Application *application = app())
        application->processEvents();
    else
        QCoreApplication::processEvents();
}

} // namespace

// Counts over the whole batch, filled by runOnce() and printed by writeTotals(). They count
// successful reads and writes, not distinct files: three runs that write the same file add three.
// Errors are kept in m_errors instead, because some of them arise before there is a run to charge
// them to. The maps are sorted by key, which gives the summary its order.
struct BatchRun::Totals
{
    int runs = 0;
    int filesRead = 0;
    int singleFilesWritten = 0;
    int multiFilesWritten = 0;
    QMap<QString, int> readsPerAlias;
    QMap<QString, int> singleWritesPerAlias;
    QMap<QString, int> multiWritesPerAlias;
    QMap<QString, int> overwritesPerLocation;
};

// The scene and its nodes are kept as plain pointers and are not owned here: they have to outlive
// the batch.
BatchRun::BatchRun(const GraphScene *scene, const QList<IONode *> &inputs, const QList<IONode *> &outputs,
                   const QString &documentPath, QObject *parent)
    : QObject(parent), m_scene(scene), m_inputs(inputs), m_outputs(outputs), m_documentPath(documentPath)
{
}

BatchRun::~BatchRun() = default;

// Every line of the batch passes through here to the window, and to the log while one is open. The
// stars around a warning go only into the log; the signal carries the plain text and the flag. An
// empty text makes a blank line.
void BatchRun::writeLine(const QString &text, bool warning)
{
    bool logged = true;
    if (m_logFile) {
        const QString line = warning ? QStringLiteral("** %1 **").arg(text) : text;
        logged = m_logFile->write((line + QStringLiteral("\r\n")).toLocal8Bit());
    }
    emit lineWritten(text, warning);
    // The failure is emitted directly, since a call to writeLine() would try the broken log again.
    // The path and the error text are read from the log file, so it is released last.
    if (!logged) {
        // The log has ended and its file is as it was; the window keeps the rest.
        emit lineWritten(logFailure(m_logFile->path(), m_logFile->errorString()), true);
        RunLogs::remove(m_logFile->path());
        m_logFile.reset();
    }
}

// Collects what the batch must not overwrite, append to or empty: the document, its lock file and
// its inputs. It relies on m_writtenFiles being filled already, because filesNamedBy() then leaves
// the batch's own outputs out of a wildcard. An output that an input pattern also matches would
// otherwise be listed here as an input.
ProtectedFiles BatchRun::filesOfTheBatch(const QList<BatchRow> &rows) const
{
    ProtectedFiles files;
    files.addDocument(m_documentPath);
    if (!m_documentPath.isEmpty())
        files.addDocumentLock(DocumentHold::lockFilePath(m_documentPath));
    // An input whose cell names no file reads the document's own.
    QStringList inputs = m_scene->inputFilePaths();
    // Rows often repeat a cell; the same text names the same files, so its folder is listed only
    // once.
    QSet<QString> cellsSeen;
    for (const BatchRow &cells : rows) {
        for (const IONode *input : qAsConst(m_inputs)) {
            const QString text = cells.value(input->alias()).text;
            if (input->alias().isEmpty() || text.isEmpty() || cellsSeen.contains(text))
                continue;
            cellsSeen.insert(text);
            inputs += filesNamedBy(pathFromDocument(withoutBracketedPart(text)));
        }
    }
    files.addInputs(inputs);
    return files;
}

// Settles the log's path, folder and name pattern without opening anything. With no log file
// given, path and folder stay empty, and the other methods take that as "no log".
void BatchRun::nameLogFile(const BatchRunOptions &options)
{
    m_logPath.clear();
    m_logFolder.clear();
    // An empty expression matches any name, so isBatchLog() has to look at the folder before it
    // uses this one.
    m_logNames = QRegularExpression();
    if (options.logFile.isEmpty())
        return;
    QString name = options.logFile;
    expandFileNameMacros(m_documentPath, name);
    m_logPath = pathFromDocument(name);
    // Known before any wildcard is expanded: the log is never one of the files read.
    m_logFolder = QFileInfo(QFileInfo(m_logPath).absolutePath()).canonicalFilePath();
    // Built from the name as typed, before its macros are expanded, so that it can also recognise
    // logs whose macros gave another name than this one.
    m_logNames = fileNameMacrosPattern(m_documentPath, QFileInfo(options.logFile).fileName());
}

// Needs nameLogFile() and the protected files first, and comes before the first line meant for the
// log. When the log is refused or does not open, m_logFile stays null and writeLine() reaches the
// window only.
void BatchRun::openLogFile(const BatchRunOptions &options)
{
    m_logFile.reset();
    if (m_logPath.isEmpty())
        return;
    QString name = options.logFile;
    expandFileNameMacros(m_documentPath, name);
    const QString &path = m_logPath;
    // Overwritten or appended to, the document or an input would be lost:
    // the batch goes on without a log, and says so in its count of errors.
    QString protectedFile = m_protectedFiles.reason(path);
    if (protectedFile.isEmpty() && holdsDartfoldDocument(path))
        protectedFile = QStringLiteral("it is a .transform document.");
    else if (protectedFile.isEmpty() && isDocumentLockFile(path))
        protectedFile = QStringLiteral("it is the lock file of a .transform document.");
    if (!protectedFile.isEmpty()) {
        writeLine(logFailure(name, protectedFile), true);
        writeLine(QString());
        ++m_errors;
        return;
    }
    // Held locally until it is open: m_logFile set any earlier would make writeLine() write to a
    // log that is not ready.
    auto file = std::make_unique<LogFile>(path);
    if (file->open(options.appendToLog ? LogFile::Mode::Append : LogFile::Mode::Overwrite)) {
        // This line is for the window only.
        emit lineWritten(QStringLiteral("Writing to log file '%1'").arg(name), false);
        m_logFile = std::move(file);
        // No output writes into it, and no clearing empties it.
        RunLogs::add(path);
        m_protectedFiles.addLog(path);
    } else {
        writeLine(logFailure(name, file->refusal().isEmpty() ? file->errorString() : file->refusal()), true);
        writeLine(QString());
    }
}

// Foretells the files of the batch, the log included, without running anything. filesNamedBy()
// uses the result to keep them out of the inputs' wildcards. It pairs inputs and combinations the
// way runRow() does, but reports nothing: a cell that names no existing file is simply left out
// here, and runRow() gives the message.
QSet<QString> BatchRun::filesTheBatchWrites(const QList<BatchRow> &rows)
{
    QSet<QString> files;
    if (!m_logPath.isEmpty())
        files.insert(sameFileKey(m_logPath));
    // Every run's outputs as their names resolve, for every file a row's
    // wildcards match now (the batch's own earlier outputs among them).
    for (const BatchRow &cells : rows) {
        AliasTable table;
        for (const IONode *input : qAsConst(m_inputs)) {
            const QString alias = input->alias();
            if (alias.isEmpty() || !cells.contains(alias) || table.contains(alias))
                continue;
            const QString text = cells.value(alias).text;
            const QStringList named = filesNamedBy(pathFromDocument(withoutBracketedPart(text)));
            if (named.isEmpty())
                continue;
            const QString sheet = textInBrackets(text);
            QStringList &list = table[alias];
            // A sheet given by a wildcard is dropped here instead of being looked up in the
            // workbook, so the file then stands in the list without a sheet.
            for (const QString &file : named)
                list.append(sheet.isEmpty() || containsWildcard(sheet) ? file : appendBracketed(file, sheet));
        }
        const QStringList aliases = table.keys();
        QList<QStringList> combinations = locationCombinations(table);
        // With no location from the cells, one empty combination still lets the loop below run
        // once. Each input then counts with the path the document gives it.
        if (combinations.isEmpty())
            combinations.append(QStringList());
        for (const QStringList &combination : qAsConst(combinations)) {
            AliasLocations inputs;
            QSet<QString> seen;
            // Lists the file inputs of the whole scene, not just those of the table, because an
            // output's macros may name any of them. The first input with an alias stands for it.
            for (const IONode *input : m_scene->inputNodes(false)) {
                const QString alias = input->alias();
                if (!input->isFile() || alias.isEmpty() || seen.contains(alias))
                    continue;
                seen.insert(alias);
                // A combination holds its locations in the order of table.keys(), so the position
                // of the alias is also the position of its location.
                const int at = aliases.indexOf(alias);
                inputs.append({alias, at >= 0 && at < combination.size() ? QDir::toNativeSeparators(combination.at(at))
                                                                        : input->displayPath(true)});
            }
            for (IONode *item : m_scene->outputNodes()) {
                const auto *output = static_cast<const OutputNode *>(item);
                // An output outside the table, or without a cell in this row, still writes in
                // every run, so it counts with the path and mode the document gives it.
                const bool batchOutput = m_outputs.contains(item) && cells.contains(item->alias());
                const BatchCell cell = batchOutput ? cells.value(item->alias()) : BatchCell();
                // The paths of an output that writes multiple files are not foretold here.
                if (batchOutput ? cell.multipleFiles : output->writesMultipleFiles())
                    continue;
                QString path = batchOutput ? pathFromDocument(withoutBracketedPart(cell.text)) : output->path();
                QString sheet = batchOutput ? textInBrackets(cell.text) : output->sheetName();
                expandAliasMacros(m_documentPath, inputs, path, sheet);
                if (!path.isEmpty() && isRepresentableFileName(path))
                    files.insert(sameFileKey(pathFromDocument(path)));
            }
        }
    }
    return files;
}

// The log is taken off the list of running logs before it is closed. A failure to close goes to
// the window alone, as the log can take no more lines. Does nothing when there is no log.
void BatchRun::closeLogFile()
{
    if (m_logFile)
        RunLogs::remove(m_logFile->path());
    if (m_logFile && !m_logFile->close())
        emit lineWritten(logFailure(m_logFile->path(), m_logFile->errorString()), true);
    m_logFile.reset();
}

void BatchRun::run(const QList<BatchRow> &rows, const BatchRunOptions &options)
{
    QElapsedTimer total;
    total.start();
    m_errors = 0;
    m_clearedFiles.clear();
    nameLogFile(options);
    // Emptied first because filesTheBatchWrites() itself lists files through filesNamedBy(), which
    // would hide whatever an earlier batch had left in the set. The log's name has to be settled
    // by now as well: the same listing skips it.
    m_writtenFiles.clear();
    m_writtenFiles = filesTheBatchWrites(rows);
    m_protectedFiles = filesOfTheBatch(rows);
    openLogFile(options);
    writeLine(QStringLiteral("Started batch run at: %1").arg(nowText()));
    Totals totals;
    // A stop ends the loop, but the totals of the runs made so far are still written and the log
    // is still closed.
    for (int row = 0; row < rows.size(); ++row) {
        if (!runRow(row, rows.at(row), options, totals))
            break;
    }
    writeTotals(totals, total.elapsed());
    closeLogFile();
}

// Returns false when the batch has to stop. Rows are counted from 0 in the signals and from 1 in
// the log.
bool BatchRun::runRow(int row, const BatchRow &cells, const BatchRunOptions &options, Totals &totals)
{
    emit rowStarted(row);
    writeLine(QString());
    writeLine(QStringLiteral("Processing row=%1").arg(row + 1));

    // An input whose cell names no file keeps the location the document gives it.
    AliasTable table;
    QSet<QString> resolved;
    for (const IONode *input : qAsConst(m_inputs)) {
        const QString alias = input->alias();
        // An alias shared by several inputs is resolved once, even when it gave no location; a
        // second try would repeat the message and count the error twice.
        if (alias.isEmpty() || !cells.contains(alias) || resolved.contains(alias))
            continue;
        resolved.insert(alias);
        const QStringList locations = inputLocations(input, cells.value(alias).text);
        if (locations.isEmpty())
            continue;
        QStringList &list = table[alias];
        for (const QString &location : locations) {
            // Two sheet entries of one cell can match the same sheet; it is run only once.
            if (!list.contains(location))
                list.append(location);
        }
    }
    const QStringList aliases = table.keys();
    const QList<QStringList> combinations = locationCombinations(table);
    for (int k = 0; k < combinations.size(); ++k) {
        if (!runOnce(aliases, combinations.at(k), cells, options, totals))
            return false;
        // Percent of the row's runs, rounded down: with three combinations 33, 66 and 100.
        emit rowProgress(row, int((k + 1) * 100.0 / combinations.size()));
    }
    return !m_stopRequested;
}

// One run of the document with one location per alias. Returns false only when a stop was asked
// for before the processing began; errors are counted and do not end the batch. A run that was
// stopped this way is not part of the totals.
bool BatchRun::runOnce(const QStringList &aliases, const QStringList &combination, const BatchRow &cells,
                       const BatchRunOptions &options, Totals &totals)
{
    writeLine(QString());
    QElapsedTimer timer;
    timer.start();
    // Paths are set on this copy alone, so the next run starts again from the document's own
    // settings. The nodes gathered below belong to the copy and go with it.
    std::unique_ptr<GraphScene> copy(m_scene->clone());

    writeLine(QStringLiteral("Aliases:"));
    QList<IONode *> inputsToCheck;
    for (int i = 0; i < aliases.size() && i < combination.size(); ++i) {
        const QString &location = combination.at(i);
        // Several inputs may share an alias, and each of them gets the location. This comes before
        // the outputs, since outputAction() expands names that depend on the inputs of this run.
        for (IONode *input : copy->inputNodesWithAlias(aliases.at(i))) {
            writeLine(QStringLiteral("  Input: alias='%1', location='%2'").arg(aliases.at(i), location));
            input->setPathAndSheet(withoutBracketedPart(location), textInBrackets(location));
            if (!inputsToCheck.contains(input))
                inputsToCheck.append(input);
        }
    }

    int errors = 0;
    QList<OutputNode *> outputsToCheck;
    // m_outputs holds nodes of the document; the id finds the same node in the copy. The alias is
    // taken from the document's node because the cells are keyed by it.
    for (const IONode *batchOutput : qAsConst(m_outputs)) {
        auto *output = static_cast<OutputNode *>(copy->findOutputNodeById(batchOutput->id()));
        const QString alias = batchOutput->alias();
        if (!output || !cells.contains(alias))
            continue;
        const BatchCell cell = cells.value(alias);
        const QString mode = writeModeText(output->writeMode());
        if (cell.multipleFiles) {
            writeLine(QStringLiteral("  Output: alias='%1', location='%2', write mode=%3")
                          .arg(alias, outputFileModeText(OutputFileMode::MultipleFiles), mode));
            outputsToCheck.append(output);
            continue;
        }
        output->setPathAndSheet(pathFromDocument(withoutBracketedPart(cell.text)), textInBrackets(cell.text));
        const QString location = QDir::toNativeSeparators(output->path());
        // More than a text for the log: with clearBeforeAppend set, this call may empty the file
        // or sheet.
        const OutputAction action = outputAction(output, options.clearBeforeAppend);
        writeLine(QStringLiteral("  Output: alias='%1', location='%2', write mode=%3, action=%4")
                      .arg(alias, location, mode, action.text),
                  action.warning);
        for (const QString &warning : action.warnings)
            writeLine(QStringLiteral("    %1").arg(warning), true);
        if (action.error)
            ++errors;
        // An output that is not going to write, such as one in mode New whose file exists, is left
        // out, so that it is neither reported as failed nor counted as written.
        if (action.checked)
            outputsToCheck.append(output);
    }

    // The one point in a run where a stop can come in before the processing. Once the document is
    // running, the request is looked at again when the run is over, by runRow().
    processPendingEvents();
    if (m_stopRequested) {
        writeLine(QString());
        writeLine(QStringLiteral("Stopped by user"), true);
        return false;
    }

    if (options.verbose) {
        writeLine(QStringLiteral("Processing:"));
        connect(copy.get(), &GraphScene::showNodeLogMessage, this, [this](const QString &text) { writeLine(text); });
    } else {
        writeLine(QStringLiteral("Processing..."));
    }
    copy->run(GraphScene::EverythingReleasing, true);
    disconnect(copy.get(), &GraphScene::showNodeLogMessage, this, nullptr);
    ++totals.runs;

    Settings *store = settings();
    // The nodes' states tell how the run went, so this has to follow copy->run() and come before
    // the copy is deleted.
    for (const IONode *input : qAsConst(inputsToCheck)) {
        if (input->state() == int(ItemStatus::Error)) {
            writeLine(QStringLiteral("File '%1' not read.").arg(input->displayPath(true)), true);
            ++errors;
            continue;
        }
        const int type = store->inputFileType(nullptr, input->path(), FileFormatCatalog::noFileType, false);
        // A doubtful extension is only a warning: the file was read, so it is counted below and
        // adds no error. The outputs are treated the same way.
        if (type != FileFormatCatalog::noFileType && type != input->fileType()) {
            writeLine(QStringLiteral("Input file '%1' extension does not match expected file type: %2.")
                          .arg(input->displayPath(false), fileFormatName(input->fileType())),
                      true);
        }
        ++totals.filesRead;
        ++totals.readsPerAlias[input->alias()];
    }
    for (const TransformNode *transform : copy->transformNodes()) {
        if (transform->state() == int(ItemStatus::Error)) {
            writeLine(QStringLiteral("Transform '%1' (Id=%2) returns an error.").arg(transform->displayName()).arg(transform->id()),
                      true);
            ++errors;
        }
    }
    for (const OutputNode *output : qAsConst(outputsToCheck)) {
        const bool multiple = output->singleOrMulti() == int(OutputFileMode::MultipleFiles);
        if (output->state() == int(ItemStatus::Error)) {
            writeLine(multiple ? QStringLiteral("Files not written.")
                               : QStringLiteral("File '%1' not written.").arg(output->displayPath(true)),
                      true);
            ++errors;
            continue;
        }
        if (multiple) {
            ++totals.multiFilesWritten;
            ++totals.multiWritesPerAlias[output->alias()];
            continue;
        }
        const int type = store->outputFileType(nullptr, output->displayPath(false), FileFormatCatalog::noFileType, false);
        if (type != FileFormatCatalog::noFileType && type != output->fileType()) {
            writeLine(QStringLiteral("Output file '%1' extension may not match file type: %2.")
                          .arg(output->displayPath(false), fileFormatName(output->fileType())),
                      true);
        }
        ++totals.singleFilesWritten;
        ++totals.singleWritesPerAlias[output->alias()];
        // Gathered to show at the end which results were replaced by a later run, as when an
        // output's name does not change with the input.
        if (output->writeMode() == int(WriteMode::Overwrite))
            ++totals.overwritesPerLocation[output->displayPath(true)];
    }
    // The lists of inputs and outputs to check point into the copy, so nothing below may use them.
    // The time reported next includes deleting it.
    copy.reset();

    writeLine(QStringLiteral("Completed in %1 second(s)").arg(secondsText(timer.elapsed())));
    writeLine(countText(errors, QStringLiteral("error"), QStringLiteral("errors")), errors >= 1);
    m_errors += errors;
    return true;
}

// Says what the output will do to its file and, for the first append of the batch, clears that
// file or sheet. runOnce() calls it before the document runs, so "exists" means before this run's
// own write. An action without further values is a normal one: no warning, no error, and its
// output is checked after the run.
BatchRun::OutputAction BatchRun::outputAction(OutputNode *output, bool clearBeforeAppend)
{
    // The file the item will write: its macros name this run's inputs.
    QString target = output->path();
    QString sheet = output->sheetName();
    output->expandPathMacros(target, sheet);
    const QFileInfo info(pathFromDocument(target));
    const bool exists = info.exists();
    const QString create = QStringLiteral("doesn't exist, create");
    // An Excel output owns its sheet, not the workbook: each sheet is cleared
    // once, whatever names the file is given (a link and its target).
    const QString sheetName = sheet.isEmpty() ? defaultExcelSheetName() : sheet;
    // For Excel the sheet becomes part of each key, so two outputs on different sheets of one
    // workbook are cleared separately.
    QStringList clearedKeys = fileKeys(info.absoluteFilePath());
    for (QString &key : clearedKeys) {
        if (output->isExcel())
            key = appendBracketed(key, sheetName);
    }
    // One matching key is enough. When run 1 finds no file, it marks the name; in run 2 the file
    // exists, its name is still known, and it is appended to instead of being emptied.
    const auto cleared = [this, &clearedKeys] {
        return std::any_of(clearedKeys.cbegin(), clearedKeys.cend(),
                           [this](const QString &key) { return m_clearedFiles.contains(key); });
    };
    const auto markCleared = [this, &clearedKeys] {
        for (const QString &key : qAsConst(clearedKeys))
            m_clearedFiles.insert(key);
    };
    // A file this batch makes has nothing to clear: later runs append to it.
    if (!exists)
        markCleared();
    switch (WriteMode(output->writeMode())) {
    case WriteMode::Overwrite:
        if (!exists)
            return {create};
        if (output->isExcel() && output->overwriteSheet() == 1)
            return {QStringLiteral("already exists, overwrite sheet '%1'").arg(output->sheetName())};
        return {QStringLiteral("already exists, overwrite")};
    case WriteMode::Append: {
        if (!exists)
            return {create};
        const QString absolute = info.absoluteFilePath();
        // Marked before the attempt, here and for plain files below. A clearing that fails is
        // therefore reported once and not tried again, and the later runs append to what is there.
        if (clearBeforeAppend && !cleared() && output->isExcel()) {
            markCleared();
            return clearSheet(output, absolute, sheetName);
        }
        if (clearBeforeAppend && !cleared()) {
            markCleared();
            const QString refusal = clearFile(absolute);
            if (!refusal.isEmpty()) {
                return {QStringLiteral("already exists, unable to clear before first append: %1").arg(refusal), true,
                        true, true};
            }
            return {QStringLiteral("already exists, cleared before first append")};
        }
        if (output->isExcel())
            return {QStringLiteral("already exists, append to sheet '%1'").arg(output->sheetName())};
        return {QStringLiteral("already exists, append")};
    }
    case WriteMode::New:
        if (!exists)
            return {create};
        return {QStringLiteral("already exists, don't create"), false, true};
    default:
        return {QString(), false};
    }
}

// The rows of the output's sheet go, as an Overwrite of that sheet would
// clear them; the workbook and its other sheets stay.
BatchRun::OutputAction BatchRun::clearSheet(const OutputNode *output, const QString &path, const QString &sheet) const
{
    QString refusal = m_protectedFiles.reason(path);
    bool cleared = false;
    QStringList warnings;
    if (refusal.isEmpty()
        && !clearSpreadsheetSheet(FileFormat(output->fileType()), path, sheet, &cleared, &refusal, &warnings)
        && refusal.isEmpty())
        refusal = QStringLiteral("the workbook could not be written.");
    if (!refusal.isEmpty())
        return {QStringLiteral("already exists, unable to clear sheet '%1' before first append: %2").arg(sheet, refusal),
                true, true, true};
    if (!cleared)
        return {QStringLiteral("already exists, append to sheet '%1'").arg(sheet)};
    return {QStringLiteral("already exists, cleared sheet '%1' before first append").arg(sheet), true, false, false,
            warnings};
}

// The output's own write refuses these files, or writes through them:
// clearing gets no further. A link's target is emptied through the link, and
// a file of other names is emptied in place, so that every name is cleared.
QString BatchRun::clearFile(const QString &path) const
{
    const QString protectedFile = m_protectedFiles.reason(path);
    if (!protectedFile.isEmpty())
        return protectedFile;
    const QFileInfo target(writeTargetOf(path));
    if (target.exists() && !target.isFile())
        return QStringLiteral("it is not a regular file.");
    const QByteArray name = QFile::encodeName(target.absoluteFilePath());
    // Removing a file needs write permission on its folder, not on the file, so without this test
    // a read-only file would be deleted. errno is read at once, before another call can change it.
    if (target.exists() && ::access(name.constData(), W_OK) != 0)
        return QStringLiteral("%1.").arg(QString::fromLocal8Bit(std::strerror(errno)));
    // Removing a link would leave its target full, and removing one of several hard links would
    // leave the contents under the other names. In those cases the file is cut to length zero
    // instead.
    const bool inPlace = QFileInfo(path).isSymLink() || hasOtherNames(path);
    QFile file(inPlace ? target.absoluteFilePath() : path);
    if (inPlace ? file.resize(0) : file.remove())
        return QString();
    return QStringLiteral("%1.").arg(file.errorString());
}

// Turns a cell into locations: each file it names or, when sheets are given in brackets, each
// matching sheet of each file. Missing files go straight into m_errors, as no run has begun that
// could count them. A wildcard without a match is a warning but not an error.
QStringList BatchRun::inputLocations(const IONode *input, const QString &cellText)
{
    const QString typed = withoutBracketedPart(cellText);
    const QString path = pathFromDocument(typed);
    QStringList files = filesNamedBy(path);
    // The log grows while the batch runs: it is never one of the files read.
    const QString log = m_logFile ? m_logFile->path() : QString();
    // The count before the log is taken out tells the two cases below apart: a file that was
    // dropped for being the log, and one that does not exist.
    const int named = files.size();
    files.erase(std::remove_if(files.begin(), files.end(),
                               [&log](const QString &file) { return !log.isEmpty() && isSameExistingFile(file, log); }),
                files.end());
    if (files.size() < named && !containsWildcard(path)) {
        writeLine(QStringLiteral("Input file '%1' not read: it is the log file of this batch.")
                      .arg(QDir::toNativeSeparators(path)),
                  true);
        ++m_errors;
    } else if (files.isEmpty() && !containsWildcard(path)) {
        writeLine(QStringLiteral("Input file '%1' not found.").arg(QDir::toNativeSeparators(path)), true);
        ++m_errors;
    } else if (files.isEmpty()) {
        writeLine(QStringLiteral("No files match wildcard '%1'.").arg(typed), true);
    }

    const QStringList sheets = splitBracketed(cellText);
    if (sheets.isEmpty())
        return files;
    QStringList locations;
    for (const QString &file : qAsConst(files)) {
        QStringList workbookSheets;
        bool sheetsRead = false;
        for (const QString &entry : sheets) {
            if (!containsWildcard(entry)) {
                locations.append(appendBracketed(file, entry));
                continue;
            }
            // The workbook is opened only when an entry has a wildcard, and once per file however
            // many do. For a workbook with the sheets Jan, Feb and Jun, "J*" gives two locations,
            // Jan and Jun; a file without a matching sheet gives none.
            if (!sheetsRead) {
                workbookSheets = excelSheetNames(FileFormat(input->fileType()), file);
                sheetsRead = true;
            }
            for (const QString &name : qAsConst(workbookSheets)) {
                if (matchesWildcard(entry, name))
                    locations.append(appendBracketed(file, name));
            }
        }
    }
    return locations;
}

// A name without wildcards is taken as it stands, even if the batch writes that file, so a row can
// read what an earlier one wrote. Only the file name is treated as a pattern; the folder is taken
// literally. The matches come sorted by name, which sets the order of the runs.
QStringList BatchRun::filesNamedBy(const QString &path) const
{
    QStringList files;
    if (!containsWildcard(path)) {
        if (QFileInfo::exists(path))
            files.append(QDir::toNativeSeparators(path));
        return files;
    }
    const QFileInfo pattern(path);
    const QDir folder(pattern.absolutePath());
    // Symbolic links are left out of a wildcard's matches, though a link named in full is
    // followed.
    const QFileInfoList entries = folder.entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDir::Name);
    for (const QFileInfo &entry : entries) {
        // The program's lock and temporary files are no data, and the files
        // this batch writes (its log, its outputs) are never read by it.
        if (isOwnFileName(entry.fileName()) || isBatchLog(entry)
            || (!m_writtenFiles.isEmpty() && m_writtenFiles.contains(sameFileKey(entry.absoluteFilePath()))))
            continue;
        if (matchesWildcard(pattern.fileName(), entry.fileName()) && entry.exists())
            files.append(QDir::toNativeSeparators(entry.absoluteFilePath()));
    }
    return files;
}

// The folder is compared in its canonical form, so a path through a link is recognised too. The
// folder is empty when there is no log or the log's folder does not exist, and then no file is
// taken for a log.
bool BatchRun::isBatchLog(const QFileInfo &file) const
{
    return !m_logFolder.isEmpty() && m_logNames.match(file.fileName()).hasMatch()
           && QFileInfo(file.absolutePath()).canonicalFilePath() == m_logFolder;
}

// All ways to pick one location per alias, in the order of the table's keys, the last alias
// changing fastest: {1, 2} and {x, y} give 1x, 1y, 2x, 2y. The number of runs is the product of
// the list lengths. An alias with an empty list would leave no combination, so the callers add
// only aliases that have locations; an empty table gives an empty list.
QList<QStringList> BatchRun::locationCombinations(const AliasTable &table)
{
    QList<QStringList> combinations;
    bool first = true;
    for (auto it = table.cbegin(); it != table.cend(); ++it) {
        if (first) {
            for (const QString &location : it.value())
                combinations.append(QStringList{location});
            first = false;
            continue;
        }
        QList<QStringList> extended;
        for (const QStringList &combination : qAsConst(combinations)) {
            for (const QString &location : it.value())
                extended.append(combination + QStringList{location});
        }
        combinations = extended;
    }
    return combinations;
}

// Called while the log is still open, so that the summary ends up in it.
void BatchRun::writeTotals(const Totals &totals, qint64 elapsedMs)
{
    writeLine(QString());
    writeLine(QStringLiteral("Finished batch run at: %1").arg(nowText()));
    writeLine(QString());
    writeLine(QStringLiteral("Finished in %1 second(s)").arg(secondsText(elapsedMs)));
    writeLine(QStringLiteral("%1 of the .transform file").arg(countText(totals.runs, QStringLiteral("run"), QStringLiteral("runs"))));
    // The inner "%1" takes the plural ending: one read gives "1 file input read", three give "3
    // file inputs read". The lines per alias are left out when the count is zero.
    auto writeCounts = [this](int count, const QString &what, const QMap<QString, int> &perAlias,
                              const QString &singular, const QString &plural) {
        writeLine(QStringLiteral("%1 %2").arg(formatInt(count, true), what.arg(count == 1 ? QString() : QStringLiteral("s"))));
        if (count < 1)
            return;
        for (auto it = perAlias.cbegin(); it != perAlias.cend(); ++it)
            writeLine(QStringLiteral("-Alias='%1', %2").arg(it.key(), countText(it.value(), singular, plural)));
    };
    writeCounts(totals.filesRead, QStringLiteral("file input%1 read"), totals.readsPerAlias, QStringLiteral("read"),
                QStringLiteral("reads"));
    writeCounts(totals.singleFilesWritten, QStringLiteral("single file output%1 written"), totals.singleWritesPerAlias,
                QStringLiteral("write"), QStringLiteral("writes"));
    writeCounts(totals.multiFilesWritten, QStringLiteral("multi file output%1 written"), totals.multiWritesPerAlias,
                QStringLiteral("write"), QStringLiteral("writes"));
    // m_errors also holds what was counted outside the runs, such as missing inputs or a refused
    // log, so it can exceed the sum of the errors shown for the runs.
    writeLine(QStringLiteral("%1 input/transform/output %2")
                  .arg(formatInt(m_errors, true), m_errors == 1 ? QStringLiteral("error") : QStringLiteral("errors")),
              m_errors >= 1);
    // A location written once is no news. A count of 2 or more is a warning, since only the last
    // of those results remains.
    for (auto it = totals.overwritesPerLocation.cbegin(); it != totals.overwritesPerLocation.cend(); ++it) {
        if (it.value() > 1)
            writeLine(QStringLiteral("Overwrote '%1' %2 times.").arg(it.key(), formatInt(it.value(), true)), true);
    }
}
