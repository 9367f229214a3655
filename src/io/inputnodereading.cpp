// What an input item does when the run engine asks it to compute: the checks
// before reading, the choice of reader, and the steps that follow every read
// (header, meta information, schema, column identities, empty columns,
// repeated header names).
#include "io/inputnode.h"

#include "core/appaccess.h"
#include "core/dataset.h"
#include "core/enums.h"
#include "core/paths.h"
#include "core/settings.h"
#include "core/textutilities.h"
#include "io/excelsheetreader.h"
#include "io/fileformat.h"
#include "io/headerguess.h"
#include "io/inputreadprogress.h"
#include "io/metainfo.h"
#include "io/schemacheck.h"
#include "io/textfilereader.h"
#include "io/textreadoptions.h"

#include <QFileInfo>

namespace {

QStringList dateFormats()
{
    return app() ? settings()->dateFormatList() : QStringList();
}

} // namespace

bool InputNode::computeDataset()
{
    setProgress(0.0);
    bool ok = readSource();
    // The steps after the read run whatever it gave.
    decideHeader();
    if (ok)
        addMetaInfo();
    ok = applySchema() && ok;
    // Identities before empty columns go, so that a column keeps its identity
    // whether or not empty columns are ignored.
    assignColumnIds();
    removeEmptyColumnsIfAsked();
    if (hasHeader())
        checkDuplicateHeaders();
    return ok;
}

void InputNode::finishProcessing()
{
    // Column options downstream follow the new columns.
    for (Node *node : downstreamNodes(true))
        node->refreshParameters();
    update();
}

bool InputNode::readSource()
{
    if (isFile() && !path().isEmpty()) {
        if (!QFileInfo::exists(path())) {
            addWarning(QStringLiteral("File '%1' not found").arg(path()));
            return false;
        }
        // A pipe or a device would block the read or never end it.
        if (isNonRegularFile(path())) {
            setState(int(ItemStatus::Error), true);
            addWarning(nonRegularFileText(path()));
            return false;
        }
        if (app() && settings()->isInputExtensionBlocked(path())) {
            setState(int(ItemStatus::Error), true);
            addWarning(QStringLiteral("The extension for this file is blocked in "
                                      "'Preferences>Input Extensions':\n%1")
                           .arg(path()));
            return false;
        }
        if (!m_sheetWarning.isEmpty())
            addWarning(m_sheetWarning);
        const bool ok = isExcel() ? readExcel() : readFile();
        checkExtension();
        return ok;
    }
    if (isClipboard() && !m_text.isEmpty())
        return readText();
    // Nothing to read: an empty dataset, up to date.
    return true;
}

bool InputNode::readFile()
{
    TextReadResult result = guardedRead([this](InputReadProgress &progress) {
        return readTextInput(textReadOptions(), progress.readProgress());
    });
    const bool ok = takeReadResult(result);
    rearmWatch();
    return ok;
}

bool InputNode::readText()
{
    TextReadResult result = guardedRead([this](InputReadProgress &progress) {
        return readTextInput(textReadOptions(), progress.readProgress());
    });
    return takeReadResult(result);
}

bool InputNode::readExcel()
{
    TextReadResult result = guardedRead([this](InputReadProgress &progress) {
        return readSpreadsheetInput(&progress);
    });
    const bool ok = takeReadResult(result);
    rearmWatch();
    return ok;
}

// Every text format: JSON, XML and vCard are read whole and handed to their
// readers, the others read as streams.
TextReadResult InputNode::readTextInput(const TextReadOptions &options, const ReadProgress &progress)
{
    return isFile() ? readTextFile(options, progress) : readTextContent(m_text, options, progress);
}

// Excel workbooks (.xlsx and .xls): the sheet sheetName() of the workbook
// path(), read with trimWhitespace, simplifyWhitespace, ignoreEmptyRows,
// ignoredRows and the two hidden-Excel options.
TextReadResult InputNode::readSpreadsheetInput(ProgressReporter *progress)
{
    ExcelReadOptions options;
    options.trimWhitespace = m_trimWhitespace;
    options.simplifyWhitespace = m_simplifyWhitespace;
    options.ignoreEmptyRows = m_ignoreEmptyRows;
    options.rowsToSkip = m_ignoredRows;
    options.ignoreHiddenColumns = m_ignoreHiddenExcelColumns;
    options.ignoreHiddenRows = m_ignoreHiddenExcelRows;
    return readExcelInput(FileFormat(fileType()), path(), sheetName(), options, progress);
}

TextReadResult InputNode::guardedRead(const std::function<TextReadResult(InputReadProgress &)> &read)
{
    InputReadProgress progress(this);
    try {
        // The start, as the other items' work reports it: the window answers
        // and Stop is heard before the first block is read.
        progress.reportProgress(0, 1, 1, 0.0, 0.0);
        return read(progress);
    } catch (const std::bad_alloc &) {
        // The readers answer this themselves; this catches what reaches here
        // from outside their guards.
        TextReadResult result;
        result.setTooBigToRead(isFile() ? path() : QString());
        return result;
    }
}

bool InputNode::takeReadResult(TextReadResult &result)
{
    dataset() = std::move(result.dataset);
    for (const QString &text : qAsConst(result.information))
        addInformation(text);
    for (const QString &text : qAsConst(result.warnings))
        addWarning(text);
    const bool failed = result.state == ItemStatus::Error;
    if (isFixedWidth() && !failed) {
        // In Automatic mode the guess is kept, so switching to Manual keeps it.
        m_fixedWidths = result.fixedWidths;
        m_fixedWidthPreviewLines = result.fixedWidthPreviewLines;
    }
    if (failed && result.propagateState)
        setState(int(ItemStatus::Error), true);
    return !failed;
}

void InputNode::checkExtension()
{
    if (!app())
        return;
    const QString file = withoutBracketedPart(path());
    const int noFormat = int(FileFormat::NoFormat);
    const int registered = settings()->inputFileType(nullptr, file, noFormat, false);
    if (registered == noFormat || registered == fileType())
        return;
    addWarning(QStringLiteral("'%1' extension is '%2' but file type is %3.")
                   .arg(path(), fileSuffixLower(file), fileFormatName(fileType())));
}

void InputNode::decideHeader()
{
    bool header = m_header == 1;
    if (m_header != 0 && m_header != 1)
        header = guessHeader(dataset(), dateFormats());
    m_header = header ? 1 : 0;
    dataset().setHasHeader(header);
}

void InputNode::addMetaInfo()
{
    Dataset &data = dataset();
    if (data.hasNoColumns() || m_metaInfoPosition == int(MetaInfoPosition::NotAdded))
        return;
    const QString text = MetaInfo::expand(m_metaInfoText, path(), sheetName(), data);
    switch (MetaInfoPosition(m_metaInfoPosition)) {
    case MetaInfoPosition::AtStart:
        data.prependRow(QStringList{text}, true);
        break;
    case MetaInfoPosition::AtEnd:
        data.appendRow(QStringList{text}, true);
        break;
    case MetaInfoPosition::EveryRow: {
        data.addColumn();
        const DataIndex column = data.lastColumn();
        for (int r = 0, rows = data.rowCount(); r < rows; ++r)
            data.setValue(r, column, text);
        if (data.hasHeader())
            data.setColumnName(column, m_metaInfoColumnName);
        break;
    }
    default:
        break;
    }
}

bool InputNode::applySchema()
{
    SchemaCheckResult check = checkSchema(dataset(), m_schema);
    m_inputColumnNames = check.inputColumnNames;
    for (const QString &text : qAsConst(check.warnings))
        addWarning(text);
    for (const QString &text : qAsConst(check.information))
        addInformation(text);
    if (check.replacesDataset)
        dataset() = std::move(check.dataset);
    return !check.failed;
}

void InputNode::removeEmptyColumnsIfAsked()
{
    if (!m_ignoreEmptyColumns || dataset().hasNoColumns())
        return;
    const int removed = dataset().removeEmptyColumns();
    if (removed > 0)
        addInformation(QStringLiteral("%1 empty column(s) ignored").arg(removed));
}

void InputNode::rearmWatch()
{
    // An editor that replaces the file by renaming ends the old watch.
    if (m_watching)
        watchFile(path());
    else
        stopWatching();
}
