// The input item's options: constructors, remembered defaults, the copy for
// undo and the values the undo restore compares.
#include "io/inputnode.h"

#include "core/appaccess.h"
#include "core/codepoints.h"
#include "core/colorutils.h"
#include "core/enums.h"
#include "core/fileformatkind.h"
#include "core/paths.h"
#include "core/settings.h"
#include "graph/graphscene.h"
#include "io/excelfiles.h"
#include "io/metainfo.h"
#include "io/spreadsheet/spreadsheetbook.h"
#include "io/textreadoptions.h"

#include <QDir>
#include <QFileSystemWatcher>
#include <QTimer>

namespace {

// The value a new item starts with. setOptionsFromDefaults() replaces it when "custom_delimiter"
// is stored for the item's kind of source.
const QChar defaultDelimiterChar(QLatin1Char('*'));
const QString automaticEncoding = QStringLiteral("Automatic");

// Seeds m_header in the two constructors for new items. While the dataset has no columns,
// hasHeader() answers false for 2, because it tests for exactly 1.
int newItemHeader()
{
    // With Auto Run on the item is read at once, so the content can decide.
    return isAutoRunChecked() ? 2 : 1;
}

// Remembered values come back from the settings store as texts or as their
// own types; anything that does not convert gives the type's zero value.
bool defaultToBool(const QVariant &value)
{
    // A stored bool is used as it is and anything else is judged by its text: " TRUE " and the
    // number 1 give true, while "yes", 2 and an invalid value give false.
    if (value.userType() == QMetaType::Bool)
        return value.toBool();
    const QString text = value.toString().trimmed().toLower();
    return text == QLatin1String("true") || text == QLatin1String("1");
}

QString defaultToChar(const QVariant &value)
{
    return characterOf(value);
}

} // namespace

// Options not named in this list start from the member initializers in the class, so a change
// there changes what a new item does until stored defaults are applied.
InputNode::InputNode(int fileType, const QString &path, const QString &sheet, const QString &alias)
    : IONode(int(InputMedium::File), -1, fileType, QString(), alias, path, sheet,
             int(DelimiterType::Automatic), defaultDelimiterChar, automaticEncoding),
      m_header(newItemHeader()),
      m_metaInfoText(columnVariable(QStringLiteral("FilePath")) + QLatin1Char(' ')
                     + columnVariable(QStringLiteral("CurrentDateTime"))),
      m_metaInfoColumnName(QStringLiteral("Meta Info"))
{
}

// Path, sheet and alias start empty, and the meta text has no file path variable because there is
// no file to name.
InputNode::InputNode(int fileType, const QString &text)
    : IONode(int(InputMedium::Clipboard), -1, fileType, QString(), QString(), QString(), QString(),
             int(DelimiterType::Automatic), defaultDelimiterChar, automaticEncoding),
      m_text(text),
      m_header(newItemHeader()),
      m_metaInfoText(columnVariable(QStringLiteral("CurrentDateTime"))),
      m_metaInfoColumnName(QStringLiteral("Meta Info"))
{
}

// The header comes in as a bool, so m_header ends as 0 or 1 and an item built here never leaves
// the decision to its content.
InputNode::InputNode(int medium, int id, int fileType, const QString &comment, const QString &path,
                     const QString &sheet, const QString &text, bool header, int delimiterType,
                     const QString &delimiterChar, bool ignoreRepeatedDelimiters, int quoting,
                     int fixedWidthMode, const QList<int> &fixedWidths, const QString &encoding,
                     bool trimWhitespace, bool simplifyWhitespace, bool ignoreEmptyRows,
                     int ignoredRows, bool ignoreEmptyColumns, bool ignoreHiddenExcelColumns,
                     bool ignoreHiddenExcelRows, int metaInfoPosition, const QString &metaInfoText,
                     const QString &metaInfoColumnName, const Schema &schema, const QString &alias,
                     int jsonArraysAsRows, bool watching)
    : IONode(medium, id, fileType, comment, alias, path, sheet, delimiterType, delimiterChar, encoding),
      m_text(text),
      m_header(header ? 1 : 0),
      m_ignoreRepeatedDelimiters(ignoreRepeatedDelimiters),
      m_quoting(quoting),
      m_fixedWidthMode(fixedWidthMode),
      m_fixedWidths(fixedWidths),
      m_trimWhitespace(trimWhitespace),
      m_simplifyWhitespace(simplifyWhitespace),
      m_ignoreEmptyRows(ignoreEmptyRows),
      m_ignoredRows(ignoredRows),
      m_ignoreEmptyColumns(ignoreEmptyColumns),
      m_ignoreHiddenExcelColumns(ignoreHiddenExcelColumns),
      m_ignoreHiddenExcelRows(ignoreHiddenExcelRows),
      m_metaInfoPosition(metaInfoPosition),
      m_metaInfoText(metaInfoText),
      m_metaInfoColumnName(metaInfoColumnName),
      m_schema(schema),
      m_jsonArraysAsRows(jsonArraysAsRows),
      m_watching(watching)
{
    // The dataset needs the flag as well: hasHeader() asks it instead of m_header as soon as it
    // has columns.
    dataset().setHasHeader(header);
    if (m_watching)
        watchFile(path);
}

InputNode::~InputNode()
{
    stopWatching();
    // The pointer is null when no delayed import was ever started, and deleting null does nothing.
    delete m_delayedImportTimer;
}

void InputNode::setOptionsFromDefaults()
{
    // settings() is called only when app() gives something, so an item made without an application
    // keeps its initial options.
    Settings *store = app() ? settings() : nullptr;
    if (!store)
        return;
    // Medium, file type and extension together select the set of defaults, so they are read once
    // here and used for every key below.
    const int mode = medium();
    const int type = fileType();
    const QString extension = fileSuffixLower(path());
    // Each option keeps its value unless one is stored for its key.
    auto stored = [&](const char *key, QVariant *value) {
        const QString name = QLatin1String(key);
        // Returns before touching *value when nothing is stored, which lets the callers share one
        // variable.
        if (!store->hasInputDefault(mode, type, extension, name))
            return false;
        *value = store->inputDefault(mode, type, extension, name);
        return true;
    };
    // Reused by all lookups. Each conversion runs only right after its own lookup succeeded, so
    // the value of an earlier key cannot end up in a later option.
    QVariant value;
    // A stored value that is not a number becomes 0 through toInt(), here and for the other
    // numeric options. The key texts must match those the store was filled with; several differ
    // from the member names.
    if (stored("delimiter", &value))
        setDelimiterType(value.toInt());
    if (stored("custom_delimiter", &value))
        setDelimiterChar(defaultToChar(value));
    if (stored("encoding", &value))
        setEncoding(value.toString());
    if (stored("simplify_whitespace", &value))
        m_simplifyWhitespace = defaultToBool(value);
    if (stored("trim_whitespace", &value))
        m_trimWhitespace = defaultToBool(value);
    if (stored("ignore_empty_rows", &value))
        m_ignoreEmptyRows = defaultToBool(value);
    if (stored("ignore_repeated_delim", &value))
        m_ignoreRepeatedDelimiters = defaultToBool(value);
    if (stored("ignore_hidden_excel_rows", &value))
        m_ignoreHiddenExcelRows = defaultToBool(value);
    if (stored("quoting", &value))
        m_quoting = value.toInt();
    if (stored("show_meta_info", &value))
        m_metaInfoPosition = value.toInt();
    if (stored("meta_info_text", &value))
        m_metaInfoText = value.toString();
    if (stored("meta_info_col_name", &value))
        m_metaInfoColumnName = value.toString();
    // Header, ignored rows, fixed widths, schema and watching are not looked up, so they stay as
    // the constructor set them.
    if (stored("long_or_wide", &value))
        m_jsonArraysAsRows = value.toInt();
}

void InputNode::setText(const QString &text)
{
    m_text = text;
    // Path and sheet are cleared one by one because setPathAndSheet() of this class also clears
    // m_text and would wipe the text stored just above.
    setPathValue(QString());
    setSheetValue(QString());
    // The warning names a sheet and a workbook that the item no longer refers to.
    m_sheetWarning.clear();
    setStoredState(int(ItemStatus::NeedsUpdating));
}

bool InputNode::hasHeader() const
{
    // Before the first read there are no columns and the option answers; afterwards the dataset
    // does, as it holds what was really applied.
    if (dataset().hasNoColumns())
        return m_header == 1;
    return dataset().hasHeader();
}

void InputNode::setHasHeader(bool hasHeader)
{
    // Replaces a pending 2 as well, so the next read no longer decides from the content. Writing
    // both places keeps hasHeader() the same with and without columns.
    m_header = hasHeader ? 1 : 0;
    dataset().setHasHeader(hasHeader);
}

// Only stores the values; unlike setText(), it does not mark the item as needing an update.
void InputNode::setMetaInfo(int position, const QString &text, const QString &columnName)
{
    m_metaInfoPosition = position;
    m_metaInfoText = text;
    m_metaInfoColumnName = columnName;
}

void InputNode::setPathAndSheet(const QString &path, const QString &sheet)
{
    IONode::setPathAndSheet(path, sheet);
    // The counterpart of setText(): an item holds either a text or a path, so setting one drops
    // the other.
    m_text.clear();
    m_sheetWarning.clear();
    setStoredState(int(ItemStatus::NeedsUpdating));
}

void InputNode::setPathKeepingSheet(const QString &path)
{
    // Copied first, since setPathAndSheet() replaces the item's sheet name.
    const QString stored = sheetName();
    if (!isExcel()) {
        setPathAndSheet(path, stored);
        return;
    }
    std::unique_ptr<SpreadsheetBook> book = createExcelBook(FileFormat(fileType()), path);
    // The names alone: no sheet's cells are read.
    SpreadsheetBook::LoadOptions namesOnly;
    namesOnly.sheetToRead = [](const SpreadsheetBook &) { return -1; };
    // The order matters: the book is tested for null before it is loaded, and the count is asked
    // only after a successful load. Past this point there is at least one sheet, so sheetName(0)
    // below is valid.
    if (!book || !book->load(path, namesOnly) || book->sheetCount() == 0) {
        // The read names what is wrong with the workbook.
        setPathAndSheet(path, stored);
        return;
    }
    // The sheet the reader takes for the name: of that name in any letter
    // case (a workbook holds no two names that differ in case alone).
    const int named = stored.isEmpty() ? -1 : excelSheetIndex(*book, stored);
    if (named >= 0) {
        // Stores the workbook's own spelling: with "data" stored and a sheet called "Data", the
        // item now holds "Data".
        setPathAndSheet(path, book->sheetName(named));
        return;
    }
    // No sheet has the stored name: the first one is read.
    const QString first = book->sheetName(0);
    // Must come before the warning is set, because setPathAndSheet() clears m_sheetWarning.
    setPathAndSheet(path, first);
    // An item that had no sheet name lost nothing by taking the first sheet, so it gets no
    // warning.
    if (!stored.isEmpty()) {
        // The three texts go into one arg() call, which replaces all markers in a single pass.
        // With chained calls, a file named "a%3.xlsx" would have its "%3" replaced by the sheet
        // name.
        m_sheetWarning = QStringLiteral("Sheet '%1' not found in '%2': its first sheet '%3' was read instead.")
                             .arg(stored, QDir::toNativeSeparators(path), first);
    }
}

bool InputNode::supportsEncoding() const
{
    // A text held by the item is already a QString, so there are no bytes left to decode and only
    // files can have an encoding.
    return isFile() && supportsInputEncoding(fileType());
}

bool InputNode::isFixedWidth() const
{
    return fileType() == int(FileFormat::FixedWidth);
}

bool InputNode::isJsonOrXml() const
{
    return fileType() == int(FileFormat::Json) || fileType() == int(FileFormat::Xml);
}

bool InputNode::supportsIgnoredRows() const
{
    // Formats not listed, JSON and XML among them, fall to the default and do not offer the
    // option.
    switch (FileFormat(fileType())) {
    case FileFormat::DelimitedText:
    case FileFormat::ExcelXlsx:
    case FileFormat::ExcelXls:
    case FileFormat::FixedWidth:
    case FileFormat::VCard:
    case FileFormat::PlainText:
        return true;
    default:
        return false;
    }
}

Node *InputNode::clone() const
{
    // A pending header decision is copied as hasHeader answers it.
    auto *copy = new InputNode(medium(), id(), fileType(), comment(), path(), sheetName(), m_text,
                               hasHeader(), delimiterType(), delimiterChar(),
                               m_ignoreRepeatedDelimiters, m_quoting, m_fixedWidthMode, m_fixedWidths,
                               encoding(), m_trimWhitespace, m_simplifyWhitespace, m_ignoreEmptyRows,
                               m_ignoredRows, m_ignoreEmptyColumns, m_ignoreHiddenExcelColumns,
                               m_ignoreHiddenExcelRows, m_metaInfoPosition, m_metaInfoText,
                               m_metaInfoColumnName, m_schema, alias(), m_jsonArraysAsRows, m_watching);
    // Not a constructor parameter, so it is carried over separately. The copy keeps the id too,
    // and with m_watching set its constructor has already begun to watch the same file.
    copy->m_inputColumnNames = m_inputColumnNames;
    copy->setPos(pos());
    return copy;
}

QColor InputNode::borderColor(bool plain) const
{
    return roleColor(int(ColorRole::InputBorder), plain);
}

QColor InputNode::fillColor(bool plain) const
{
    return roleColor(int(ColorRole::InputBox), plain);
}

QColor InputNode::textColor(bool plain) const
{
    return roleColor(int(ColorRole::InputText), plain);
}

void InputNode::connectToScene(GraphScene *scene)
{
    Node::connectToScene(scene);
    connect(this, &InputNode::sourceChanged, scene, &GraphScene::onSourceChanged);
}

QVariantList InputNode::stateValues() const
{
    // Joined into one text so that the list has the same number of entries however many widths
    // there are. The separator keeps 1 and 23 ("1;23") apart from 12 and 3 ("12;3").
    QStringList widths;
    for (const int width : m_fixedWidths)
        widths.append(QString::number(width));
    // The text enters by its length only, and the schema and the handling
    // of repeated delimiters not at all.
    return IONode::stateValues()
           << m_text.size() << m_header << m_quoting << m_fixedWidthMode
           << widths.join(QLatin1Char(';')) << m_trimWhitespace << m_simplifyWhitespace
           << m_ignoreEmptyRows << m_ignoredRows << m_ignoreEmptyColumns
           << m_ignoreHiddenExcelColumns << m_ignoreHiddenExcelRows << m_metaInfoPosition
           << m_metaInfoText << m_metaInfoColumnName << m_jsonArraysAsRows << m_watching;
}

TextReadOptions InputNode::textReadOptions() const
{
    TextReadOptions options;
    // This and the other casts below turn plain ints into enums without a range check, so the
    // stored numbers must be values of those enums.
    options.fileType = FileFormat(fileType());
    // Left empty for a held text, so the readers get a path only when there is a file.
    options.path = isFile() ? path() : QString();
    options.delimiterType = DelimiterType(delimiterType());
    options.customDelimiter = delimiterChar();
    options.encoding = encoding();
    options.quoting = Quoting(m_quoting);
    options.ignoreRepeatedDelimiters = m_ignoreRepeatedDelimiters;
    options.trimWhitespace = m_trimWhitespace;
    options.simplifyWhitespace = m_simplifyWhitespace;
    options.ignoreEmptyRows = m_ignoreEmptyRows;
    options.ignoredRows = m_ignoredRows;
    options.fixedWidthMode = FixedWidthMode(m_fixedWidthMode);
    options.fixedWidths = m_fixedWidths;
    options.jsonArraysAsRows = ReshapeDirection(m_jsonArraysAsRows);
    return options;
}
