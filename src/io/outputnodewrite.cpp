// The output item's write path: from the run engine's call to the file on
// disk, through the text writers or the Excel route.
#include "io/outputnode.h"

#include "core/appaccess.h"
#include "core/enumtexts.h"
#include "core/paths.h"
#include "core/protectedfiles.h"
#include "core/runlogs.h"
#include "core/settings.h"
#include "graph/graphscene.h"
#include "graph/runnumber.h"
#include "io/datatree.h"
#include "io/fileformat.h"
#include "io/filepaths.h"
#include "io/nodeprogressreporter.h"
#include "io/outputfile.h"
#include "io/spreadsheetoutput.h"
#include "io/structuredoutput.h"
#include "io/textappend.h"
#include "io/textwriters.h"
#include "io/xmlelementname.h"

#include <QDir>
#include <QFileInfo>
#include <QTextStream>

namespace {

const int indentSize = 2;
// Room for a byte-order mark and nothing else.
const qint64 emptyFileBytes = 3;

// Every name of one file is one key: a second write through a link goes
// after the first one's rows instead of over them.
QString runKey(const QString &path)
{
    return sameFileKey(path);
}

// The wording follows the mode that will open the file, so an append that fails is told as an
// append. Mode Append, path 'a.csv' and reason 'disk full' give "Unable to append to 'a.csv': disk
// full". With an empty reason the colon is left out too.
QString openFailure(WriteMode mode, const QString &path, const QString &reason)
{
    QString text;
    switch (mode) {
    case WriteMode::Append:
        text = QStringLiteral("Unable to append to '%1'").arg(path);
        break;
    case WriteMode::New:
        text = QStringLiteral("Unable to create '%1'").arg(path);
        break;
    default:
        text = QStringLiteral("Unable to write '%1'").arg(path);
        break;
    }
    // Both values go in with one arg() call, so a "%1" or "%2" that is part of a path or a reason
    // stays as it is and is not filled in.
    return reason.isEmpty() ? text : QStringLiteral("%1: %2").arg(text, reason);
}

// These formats go through writeStructuredOutput. writeTextStream asks twice: once to choose the
// writer and once to keep from adding the same warnings a second time.
bool isStructuredFormat(int type)
{
    return type == int(FileFormat::Json) || type == int(FileFormat::Xml)
           || type == int(FileFormat::VCard) || type == int(FileFormat::Yaml);
}

// The files the flow's inputs read. A run may write thousands of outputs,
// and listing the scene's items costs a sort of them all: the list is made
// once per run.
QStringList inputFilesOf(const GraphScene &graph)
{
    // The statics are shared by the output items, so the first one to ask in a run pays for the
    // list. The scene pointer is kept for comparison and is not followed here.
    static const GraphScene *listedScene = nullptr;
    static quint64 listedRun = 0;
    static QStringList files;
    // Outside a run the list is made afresh at each call, because the run number cannot show that
    // the inputs were changed in between.
    if (!graph.isRunning() || &graph != listedScene || currentRunNumber() != listedRun) {
        files = graph.inputFilePaths();
        listedScene = &graph;
        listedRun = currentRunNumber();
    }
    return files;
}

// The dataset's columns under a file's header: each of the file's columns
// takes the column order names, or stays empty.
Dataset withColumnsInOrder(const Dataset &dataset, const QVector<int> &order, const QStringList &header)
{
    // The result has as many columns as order has entries, and the row count stays. Columns of the
    // dataset that order does not name are left out.
    Dataset ordered;
    ordered.setColumnCount(order.size());
    ordered.setRowCount(dataset.rowCount());
    QStringList row;
    for (int r = 0, rows = dataset.rowCount(); r < rows; ++r) {
        const QStringList &values = dataset.constRow(r);
        row.clear();
        // A negative entry marks a column of the file that the dataset lacks. With order 2, -1, 0
        // the row a, b, c becomes c, empty, a. value() also gives an empty string where a row is
        // shorter than the column asked for.
        for (const int column : order)
            row.append(column >= 0 ? values.value(column) : QString());
        ordered.row(r) = row;
    }
    ordered.setHeader(header);
    return ordered;
}

} // namespace

// The checks here end the item before Node::process() starts the common processing. An item that
// is stopped, up to date or not able to process returns with nothing changed, while the two cases
// after that set a state and leave a warning.
void OutputNode::process(bool recurse, bool releaseUpstream)
{
    if (stopRequest() || state() == int(ItemStatus::UpToDate) || !canProcess())
        return;
    // Exactly one upstream item is needed. Any other count ends the item as up to date with a
    // warning, not as an error.
    if (upstreamNodes(false).size() != 1) {
        finishWithoutWriting(int(ItemStatus::UpToDate), false,
                             QStringLiteral("No transforms or inputs connected"), releaseUpstream);
        return;
    }
    // This looks at the path as set in the item. An item that writes several files has no single
    // name to test yet, so its names are tested one by one in writeExpandedFile().
    if (!writesMultipleFiles() && settings()->isOutputExtensionBlocked(path())) {
        finishWithoutWriting(int(ItemStatus::Error), true,
                             QStringLiteral("The extension for this file is blocked in "
                                            "'Preferences>Output Extensions':\n%1")
                                 .arg(path()),
                             releaseUpstream);
        return;
    }
    Node::process(recurse, releaseUpstream);
}

// Ends the item with its old rows dropped. The old messages are cleared before the warning is
// added, so that the warning is what remains to be read.
void OutputNode::finishWithoutWriting(int state, bool propagate, const QString &warning,
                                      bool releaseUpstream)
{
    clearDataset();
    clearMessages();
    setState(state, propagate);
    addWarning(warning);
    update();
    if (releaseUpstream)
        releaseUpstreamDatasets();
}

// The result tells whether the write went well. A missing input or a disabled write mode leaves a
// warning but still counts as success.
bool OutputNode::computeDataset()
{
    const Node *input = singleInputDataset();
    if (!input) {
        addWarning(QStringLiteral("No transforms or inputs connected"));
        return true;
    }
    // Shares the upstream rows: an output costs no second copy of its data.
    dataset() = input->dataset();
    refreshParameters();
    setProgress(0.0);
    bool ok = true;
    // When writing is disabled the item still holds the input's rows and the header check below
    // still runs. Just the call to write() is left out.
    if (m_writeMode == int(WriteMode::Disabled))
        addWarning(QStringLiteral("Write mode='%1'").arg(writeModeText(WriteMode::Disabled)));
    else
        ok = write();
    if (m_writeHeader)
        checkDuplicateHeaders();
    return ok;
}

bool OutputNode::write()
{
    // The set covers one call of write(). If names stayed from an earlier call, the first group
    // would be appended to the old file instead of following the item's write mode.
    m_writtenThisRun.clear();
    // Told here once, before the split into one or several files, so that many files do not repeat
    // it. The Excel route gets no such note.
    if (!isExcel() && m_lineEndings == int(LineEnding::Automatic)) {
        addInformation(QStringLiteral("Line endings=Automatic sets line endings as %1. Set 'Line "
                                      "endings' option to change.\n")
                           .arg(lineEndingText(LineEnding::Automatic, true)));
    }
    if (writesMultipleFiles())
        return writeMultipleFiles();
    return writeFile(path(), sheetName(), dataset(), columnPlan());
}

// The macros are expanded in local copies, so the item's own path and sheet name keep their macros
// for the next write.
bool OutputNode::writeFile(const QString &path, const QString &sheet, const Dataset &dataset,
                           const OutputColumnPlan &plan)
{
    QString target = path;
    QString targetSheet = sheet;
    expandPathMacros(target, targetSheet);
    return writeExpandedFile(target, targetSheet, dataset, plan);
}

// The steps go from the final name to the file: blocked extension, refused target, writing, and
// then the mark that later groups depend on. A false result from one step ends the work on this
// target.
bool OutputNode::writeExpandedFile(const QString &target, const QString &targetSheet, const Dataset &dataset,
                                   const OutputColumnPlan &plan)
{
    // Checked on the final name: a macro or a value in the data must never
    // make the item write a file of a blocked kind.
    if (settings()->isOutputExtensionBlocked(target)) {
        addWarning(QStringLiteral("Extension for '%1' is blocked in 'Preferences>Output Extensions'.")
                       .arg(target));
        return false;
    }
    // Set before the target is checked and written, so after a refusal or a failed write these
    // fields name the target that was tried. A blocked extension returns earlier and leaves them
    // unchanged.
    m_lastWrittenPath = target;
    m_lastWrittenSheet = targetSheet;
    const QString refusal = refusedTarget(target);
    if (!refusal.isEmpty()) {
        addWarning(refusal);
        return false;
    }
    bool ok = false;
    if (isExcel()) {
        // The last value tells the Excel route whether an earlier group of this write already went
        // into the same workbook.
        const SpreadsheetOutputTarget workbook{target, targetSheet, isWrittenThisRun(target)};
        ok = writeSpreadsheetOutput(*this, workbook, dataset, plan);
    } else {
        ok = writeTextFile(target, dataset, plan);
    }
    if (!ok)
        return false;
    // Marked after success only. If the first write to a file fails, the next group aimed at it
    // opens it by the item's write mode and gets its header and byte-order mark as a first write
    // would.
    markWrittenThisRun(target);
    const int noFormat = int(FileFormat::NoFormat);
    const int typeOfExtension = settings()->outputFileType(nullptr, target, noFormat, false);
    // A mismatch is just a warning, as the file is written by then. An extension that the settings
    // tie to no format gives none.
    if (typeOfExtension != noFormat && typeOfExtension != fileType()) {
        addWarning(QStringLiteral("'%1' extension is '%2' but file type is %3.")
                       .arg(target, fileSuffixLower(target), fileFormatName(fileType())));
    }
    return true;
}

// Returns an empty string when the target may be written, otherwise the full warning text. It runs
// before either route opens the file, so a refused target is left untouched.
QString OutputNode::refusedTarget(const QString &path) const
{
    // Told as the write mode's failure to open: "Unable to append to '%1'" and so on.
    const WriteMode mode = isWrittenThisRun(path) ? WriteMode::Append : toWriteMode(m_writeMode);
    // The system would cut the name at a NUL, and write "?" for a lone
    // surrogate: another file than the one named.
    if (!isRepresentableFileName(path)) {
        // The NUL is shown as the two characters \0 so that the whole name can be read in the
        // message. The replacement works on a copy of the path.
        return openFailure(mode, QString(path).replace(QChar(0), QStringLiteral("\\0")),
                           QStringLiteral("the name holds a character that file names cannot hold."));
    }
    // Saves replace the target by renaming a new file over it: a device or
    // a pipe would silently become a file.
    if (isNonRegularFile(path))
        return openFailure(mode, path, QStringLiteral("it is not a regular file."));
    ProtectedFiles files;
    files.addDocument(currentDocumentPath());
    // The log of the run is as much the run's own as the document is.
    for (const QString &log : RunLogs::paths())
        files.addLog(log);
    // The inputs can be listed only when the item lies in a GraphScene. Without one, the document
    // and the logs are still checked.
    if (const auto *graph = qobject_cast<const GraphScene *>(scene()))
        files.addInputs(inputFilesOf(*graph));
    const QString reason = files.reason(path);
    return reason.isEmpty() ? QString() : openFailure(mode, path, reason);
}

// Settles how the file is to be written, then writes it and commits it. The choices start from the
// item's settings, and followExistingFile() adapts them when there is content to append to. The
// returns before commit() leave that last step undone.
bool OutputNode::writeTextFile(const QString &path, const Dataset &dataset, const OutputColumnPlan &plan)
{
    if (m_writeMode == int(WriteMode::Disabled))
        return false;
    // A second group of this write aimed at the same file goes after the
    // first one's rows, without a second header or byte-order mark.
    const bool earlier = isWrittenThisRun(path);
    // With write mode New and two groups aimed at out.csv, the first opens it as New and the
    // second as Append. Without the switch the second would be turned away because the file
    // exists.
    const WriteMode mode = earlier ? WriteMode::Append : toWriteMode(m_writeMode);
    TextWriteChoices choices;
    choices.bom = !earlier && writesBom(path);
    choices.header = !earlier && writesHeader(path, QString());
    choices.encoding = encoding();
    choices.lineEnding = toLineEnding(m_lineEndings);
    choices.comment = fileComment(true);
    // followExistingFile() may replace these rows by reordered ones, while the caller's dataset
    // must stay as it is.
    Dataset written = dataset;
    TextAppend append;
    const QFileInfo existing(path);
    // A missing or empty file has nothing to follow. No plan is made for it, and it is written
    // with the choices set above.
    if (mode == WriteMode::Append && existing.isFile() && existing.size() > 0) {
        append = planTextAppend(path, textAppendRequest());
        if (!append.refusal.isEmpty()) {
            addWarning(append.refusal);
            return false;
        }
        // This has to come before the column check below, because it can change the number of
        // columns. Two columns placed under a file header of three come out as three and pass. The
        // check also comes before the test for rows, so a mismatch fails even when there is
        // nothing to add.
        const bool rows = followExistingFile(path, append, choices, written);
        // A table's reader drops the cells past its columns, or leaves them empty.
        if (append.tableColumns > 0 && written.columnCount() != append.tableColumns) {
            addWarning(openFailure(WriteMode::Append, path,
                                   QStringLiteral("its last table has %1 column(s) and the rows %2: they would not "
                                                  "stay under its columns.")
                                       .arg(append.tableColumns)
                                       .arg(written.columnCount())));
            return false;
        }
        // Having nothing to add is a success: the file is not opened, and the caller marks it as
        // written.
        if (!rows)
            return true;
    }
    if (fileType() == int(FileFormat::DelimitedText)) {
        // The delimiter is tested against choices.encoding, which by now holds the existing file's
        // encoding when appending. An earlier test would look at the item's setting instead.
        const QString reason = unwritableDelimiterReason(
            writtenDelimiter(toDelimiter(delimiterType()), delimiterChar()), choices.encoding);
        if (!reason.isEmpty()) {
            addWarning(openFailure(mode, path, reason));
            return false;
        }
    }
    // Used in two places: when the file is already there at open(), and when the name is taken
    // before commit().
    const QString alreadyExists =
        QStringLiteral("Write mode='%1' and '%2' already exists").arg(writeModeText(WriteMode::New), path);
    OutputFile file(path, mode);
    if (append.offset >= 0)
        file.setAppendOffset(append.offset, append.fileSize);
    switch (file.open()) {
    case OutputFile::OpenResult::AlreadyExists:
        addWarning(alreadyExists);
        return false;
    case OutputFile::OpenResult::Failed:
        addWarning(openFailure(mode, path, file.errorString()));
        return false;
    case OutputFile::OpenResult::Opened:
        break;
    }
    QIODevice &device = *file.device();
    // The order is the layout of the appended part: the text that leads in, the rows, the text
    // that closes, and the kept end of the file. The chain stops at the first failure. The kept
    // end goes out as raw bytes, past the text encoding, and a short write counts as a failure.
    const bool whole = writeText(device, append.before, choices.encoding)
                       && writeTextStream(device, written, plan, choices)
                       && writeText(device, append.after, choices.encoding)
                       && device.write(append.keptEnd) == append.keptEnd.size();
    if (!whole) {
        // A writer's own failure has its warning already; the file's needs its reason.
        const QString reason = file.writeFailureReason();
        if (!reason.isEmpty())
            addWarning(openFailure(mode, path, reason));
        return false;
    }
    // A Stop while the new file syncs leaves the old file and ends the item
    // unfinished; once the file replaces the old one the item is done, and
    // the Stop ends the run after it.
    if (!file.commit([this] { reportProgress(1, 1, 1, 1.0, 1.0); }, [this] { onProcessed(1.0); })) {
        // A file made under the name meanwhile is someone else's: it stays.
        addWarning(file.nameTaken() ? alreadyExists : openFailure(mode, path, file.errorString()));
        return false;
    }
    return true;
}

// Gathers what planTextAppend() needs to compare the file with the item's settings. The delimiter
// comes from the same call that writeTextFile() checks against the encoding, so the two must be
// changed together.
TextAppendRequest OutputNode::textAppendRequest() const
{
    TextAppendRequest request;
    request.fileType = FileFormat(fileType());
    request.encoding = encoding();
    request.lineEnding = toLineEnding(m_lineEndings);
    request.delimiter = writtenDelimiter(toDelimiter(delimiterType()), delimiterChar());
    request.xmlRoot = m_xmlRoot;
    return request;
}

// Fits the choices and the rows to the content already in the file, and returns whether there is
// anything to add. It does not touch the file, so the caller can still give up afterwards.
bool OutputNode::followExistingFile(const QString &path, const TextAppend &append, TextWriteChoices &choices,
                                    Dataset &written)
{
    const int type = fileType();
    if (!append.encodingWarning.isEmpty())
        addWarning(append.encodingWarning);
    choices.encoding = append.encoding;
    // This must be read before choices.lineEnding is overwritten below. The note appears when
    // Automatic turns into something other than Windows line ends, such as those of a file with
    // plain LF.
    if (choices.lineEnding == LineEnding::Automatic && append.lineEnding != LineEnding::Automatic
        && append.lineEnding != LineEnding::Windows) {
        addInformation(QStringLiteral("Line endings=Automatic follows '%1': %2.")
                           .arg(path, lineEndingText(append.lineEnding)));
    }
    choices.lineEnding = append.lineEnding;
    // A whole document brings its own header if the item writes one. Otherwise JSON, XML and HTML
    // write just the records, since these have to fit inside the structure the file already has.
    if (append.wholeDocument) {
        choices.header = m_writeHeader;
    } else if (type == int(FileFormat::Json) || type == int(FileFormat::Xml) || type == int(FileFormat::Html)) {
        choices.part = WrittenPart::Records;
    }
    // A comment belongs at the top of a file, before its table.
    if (type == int(FileFormat::Markdown) && !append.wholeDocument) {
        choices.comment.clear();
        if (append.startsTable)
            choices.header = m_writeHeader;
    }
    // Rows that go under the file's own header take its order.
    if (append.hasHeader && m_writeHeader && !choices.header
        && (type == int(FileFormat::DelimitedText) || type == int(FileFormat::Markdown)
            || type == int(FileFormat::Html))) {
        const QStringList names =
            type == int(FileFormat::Markdown) ? outputColumnNames(written) : written.columnNames();
        const AppendedColumns columns = appendedColumns(path, append.header, names, append.headerMatch);
        if (!columns.warning.isEmpty())
            addWarning(columns.warning);
        if (!columns.information.isEmpty())
            addInformation(columns.information);
        // An empty order means the rows go in as they are.
        if (!columns.order.isEmpty())
            written = withColumnsInOrder(written, columns.order, append.header);
    }
    // Nothing to add: the file stays as it is.
    const bool records = type == int(FileFormat::Json) || type == int(FileFormat::Xml);
    // A header counts as content, so a new Markdown table is written even with no rows. For JSON
    // and XML the header flag proves nothing, and the records decide.
    if (append.wholeDocument || (choices.header && !records))
        return true;
    // With m_removeEmpty a dataset can have rows and still give no record, so the records are
    // counted and not the rows. A delimited file with no new header and no rows gives false here,
    // and writeTextFile() then leaves it alone.
    return records ? !recordRowIndexes(written, m_removeEmpty).isEmpty() : written.rowCount() > 0;
}

bool OutputNode::writeText(QIODevice &device, const QString &text, const QString &encoding)
{
    if (text.isEmpty())
        return true;
    QTextStream stream(&device);
    prepareTextStream(stream, false, encoding);
    stream << text;
    // The stream holds text back, so an error of the device may show only after the flush. The
    // flush also puts this text on the device before the next part is written there through
    // another stream.
    stream.flush();
    return stream.status() == QTextStream::Ok;
}

// Picks the writer by file type, passes its warnings on to the item, and then adds remarks on the
// result. Those remarks do not change the return value: false means that a writer or the stream
// failed.
bool OutputNode::writeTextStream(QIODevice &device, const Dataset &dataset, const OutputColumnPlan &plan,
                                 const TextWriteChoices &choices)
{
    QTextStream stream(&device);
    NodeProgressReporter progress(this);
    const LineEnding ending = choices.lineEnding;
    const bool bom = choices.bom;
    const bool header = choices.header;
    const QString &encoding = choices.encoding;
    const int type = fileType();
    StructuredOutputReport report;
    if (isStructuredFormat(type)) {
        StructuredOutputOptions options;
        options.fileType = FileFormat(type);
        options.bom = bom;
        options.encoding = encoding;
        options.indentSize = indentSize;
        options.removeEmpty = m_removeEmpty;
        options.lineEnding = ending;
        options.fileComment = choices.comment;
        options.xmlAboveRoot = m_xmlAboveRoot;
        options.xmlRoot = m_xmlRoot;
        options.xmlBelowRoot = m_xmlBelowRoot;
        options.xmlRow = m_xmlRow;
        options.jsonTypes = plan.jsonTypes;
        options.guessedColumns = plan.guessed;
        options.part = choices.part;
        const bool written = writeStructuredOutput(stream, dataset, options, report, &progress);
        // Added before the result is looked at, so that a failed write still shows its warnings.
        for (const QString &warning : qAsConst(report.warnings))
            addWarning(warning);
        if (!written)
            return false;
    } else if (type == int(FileFormat::Html)) {
        writeHtml(stream, dataset, bom, encoding, indentSize, path(), choices.comment, ending,
                  header, m_htmlEncode, &progress, &report.warnings, choices.part);
    } else if (type == int(FileFormat::Markdown)) {
        writeMarkdown(stream, dataset, bom, encoding, choices.comment, ending, header, &progress,
                      &report.warnings);
    } else if (type == int(FileFormat::PlainText)) {
        writePlainText(stream, dataset, bom, encoding, ending, header, &progress, &report.warnings);
    } else {
        // The delimited writer has a warning of its own beside the list in the report. It is added
        // first, and the list follows below.
        QString warning;
        writeDelimited(stream, dataset, bom, encoding, toDelimiter(delimiterType()),
                       delimiterChar(), toOutputQuoting(m_quote), ending, header, &warning,
                       &progress, &report.warnings);
        if (!warning.isEmpty())
            addWarning(warning);
    }
    // The structured formats have passed on their warnings above, and a second round would show
    // each of them twice.
    if (!isStructuredFormat(type)) {
        for (const QString &warning : qAsConst(report.warnings))
            addWarning(warning);
    }
    // Flushed before the status is read, because text still held in the stream could fail later
    // without being noticed.
    stream.flush();
    if (stream.status() != QTextStream::Ok)
        return false;
    // Delimited and plain text are left out of this warning: there the record separator is taken
    // as a deliberate choice of format.
    if (ending == LineEnding::RecordSeparator && type != int(FileFormat::DelimitedText)
        && type != int(FileFormat::PlainText)) {
        addWarning(QStringLiteral("Line endings='%1' ends every line with the byte 0x1E, which readers of %2 do not "
                                  "take for a line end: other programs may not read the file.")
                       .arg(lineEndingText(LineEnding::RecordSeparator), fileFormatName(type)));
    }
    if (type == int(FileFormat::Json))
        reportJsonTypes(dataset, plan.jsonTypes, report);
    else if (type == int(FileFormat::Xml)) {
        // The names are checked after the XML has been written, so a bad name leads to a warning
        // and not to a failed write.
        checkXmlPathName(QStringLiteral("Root name"), m_xmlRoot);
        checkXmlPathName(QStringLiteral("Row name"), m_xmlRow);
        for (const QString &name : dataset.columnNames())
            checkXmlElementName(name);
    }
    return true;
}

void OutputNode::reportJsonTypes(const Dataset &dataset, const JsonColumnTypes &jsonTypes,
                                 const StructuredOutputReport &report)
{
    if (!report.jsonIssueTexts.isEmpty()) {
        for (const QString &text : report.jsonIssueTexts)
            addWarning(text);
        // The report may hold fewer texts than it counted issues. With 12 issues and 5 texts the
        // extra line reads "+ 7 other JSON type issues".
        const int others = report.jsonIssueCount - report.jsonIssueTexts.size();
        if (others > 0) {
            addWarning(QStringLiteral("+ %1 other JSON type %2")
                           .arg(others)
                           .arg(others == 1 ? QStringLiteral("issue") : QStringLiteral("issues")));
        }
        addWarning(QString());
    }
    // The issues above are told in every mode. The list of types is given just for Automatic,
    // where the user did not set them.
    if (m_jsonTypesMode != int(JsonTypesMode::Automatic))
        return;
    addInformation(QStringLiteral("Value types=Automatic sets JSON column types as:"));
    for (auto it = jsonTypes.constBegin(); it != jsonTypes.constEnd(); ++it)
        addInformation(QStringLiteral("%1: %2").arg(dataset.columnName(it.key()), valueTypeText(it.value())));
    addInformation(QStringLiteral("Set 'Value types' option to change.\n"));
}

// A byte-order mark needs the option and a Unicode encoding. When appending it also needs a file
// that is missing or has no bytes, because a mark in the middle of a file would be read as data.
bool OutputNode::writesBom(const QString &path) const
{
    if (!m_bom || !isUnicodeEncoding(encoding()))
        return false;
    if (m_writeMode != int(WriteMode::Append))
        return true;
    const QFileInfo info(path);
    return !info.exists() || info.size() == 0;
}

bool OutputNode::writesHeader(const QString &path, const QString &sheet) const
{
    if (!m_writeHeader)
        return false;
    // Appending repeats the header each time unless the item is set to write it on the first
    // append only. The tests below serve that setting.
    if (m_writeMode != int(WriteMode::Append) || !m_writeHeaderFirstAppendOnly)
        return true;
    const QFileInfo info(path);
    // A file of up to 3 bytes counts as empty here, so one that holds just a UTF-8 byte-order mark
    // still gets its header. writesBom() is stricter and asks for 0 bytes.
    if (!info.exists() || info.size() <= emptyFileBytes)
        return true;
    // No sheet name means a text file, which has content at this point and so gets no header. For
    // a workbook the sheet decides, since a filled file can still have an empty sheet.
    if (sheet.isEmpty())
        return false;
    return spreadsheetSheetIsEmpty(path, sheet);
}

void OutputNode::checkXmlElementName(const QString &name)
{
    const QString problem = xmlElementNameProblem(name, encoding());
    if (!problem.isEmpty())
        addWarning(QStringLiteral("Column name '%1' invalid as an XML tag: %2.").arg(name, problem));
}

// The option text names the setting at fault, because the root and the row name share this check.
// It warns and does not stop the write.
void OutputNode::checkXmlPathName(const QString &option, const QString &name)
{
    const QString problem = xmlPathProblem(name, encoding());
    if (!problem.isEmpty())
        addWarning(QStringLiteral("%1 '%2' invalid as an XML tag: %3.").arg(option, name, problem));
}

// Compares keys and not paths, so it must use the same runKey() as markWrittenThisRun(). Otherwise
// a file reached by a second name would be taken as not yet written.
bool OutputNode::isWrittenThisRun(const QString &path) const
{
    return m_writtenThisRun.contains(runKey(path));
}

void OutputNode::markWrittenThisRun(const QString &path)
{
    m_writtenThisRun.insert(runKey(path));
}
