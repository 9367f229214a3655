// The output item's options, copies and texts.
#include "io/outputnode.h"

#include "core/appaccess.h"
#include "core/codepoints.h"
#include "core/colorutils.h"
#include "core/enumtexts.h"
#include "core/numbertext.h"
#include "core/paths.h"
#include "core/settings.h"
#include "core/systeminfo.h"
#include "core/textutilities.h"
#include "graph/graphscene.h"
#include "graph/nodetexts.h"
#include "io/fileformat.h"
#include "io/filenamemacros.h"
#include "io/textwriters.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace {

// The single-argument constructor for new items hands this to the item as its delimiter character,
// while the delimiter type itself comes from the path.
const QChar defaultDelimiterChar = QLatin1Char('*');

QString yesNo(bool value)
{
    return value ? QStringLiteral("Yes") : QStringLiteral("No");
}

// The rows built in propertyRows and optionRows go through here, except those from fileRows, so
// they share the same two flags and look alike.
SummaryRow optionRow(const QString &label, const QString &value)
{
    return toHtmlText(label, value, false, true);
}

// The values of a column-settings hash in a fixed order (by identity), so
// that equal settings always give equal lists.
QVariant manualValuesList(const QHash<ColumnId, int> &hash)
{
    // A QHash gives its keys in no fixed order, and two equal hashes may differ in it, so the keys
    // are sorted by first() and then by second(). With (2,1) set to 5, (1,9) to 7 and (1,3) to 4
    // the list is "4", "7", "5".
    QList<ColumnId> keys = hash.keys();
    std::sort(keys.begin(), keys.end(), [](ColumnId a, ColumnId b) {
        return a.first() != b.first() ? a.first() < b.first() : a.second() < b.second();
    });
    QStringList values;
    values.reserve(keys.size());
    for (const ColumnId key : qAsConst(keys))
        values.append(QString::number(hash.value(key)));
    return values;
}

QString variantToChar(const QVariant &value)
{
    return characterOf(value);
}

} // namespace

QString defaultOutputFileComment()
{
    // The four texts go in through one arg call, so a percent sign inside one of them is not taken
    // for a further place marker. The macros stay in the stored comment; fileComment(true) runs
    // the expansion each time it is asked.
    return QStringLiteral(" File created by %1 %2 at %3 %4 ")
        .arg(productName(), versionMacro(), dateMacro(), timeMacro());
}

// The constructor in which the three others end: the one with column texts goes through the one
// with ColumnId, and that one and the short one come straight here. It fixes the medium to File
// and gives the XML element names that hold when no caller sets others.
OutputNode::OutputNode(int id, int fileType, const QString &comment, const QString &alias,
                       const QString &path, const QString &sheet, int delimiterType,
                       const QString &delimiterChar, const QString &encoding)
    : IONode(int(InputMedium::File), id, fileType, comment, alias, path, sheet, delimiterType,
             delimiterChar, encoding),
      m_xmlRoot(QStringLiteral("root")),
      m_xmlRow(QStringLiteral("record"))
{
}

// Makes an item that has no stored options: the id is -1, and delimiter and quoting are chosen
// from the path. Quoting, byte order mark and file comment are set in the body because the
// constructor it delegates to has no parameters for them.
OutputNode::OutputNode(int fileType, const QString &path, const QString &sheet,
                       const QString &alias)
    : OutputNode(-1, fileType, QString(), alias, path, sheet, int(defaultDelimiterForPath(path)),
                 defaultDelimiterChar, QStringLiteral("UTF-8"))
{
    m_quote = int(defaultQuotingForPath(path));
    // Many JSON parsers reject a leading byte order mark, so it starts switched off there. For the
    // other types the flag is true even where supportsBom says no, so the flag alone does not tell
    // that a mark applies.
    m_bom = fileType != int(FileFormat::Json);
    m_fileComment = defaultOutputFileComment();
}

// For an item whose column settings are still texts. It passes a default ColumnId and two empty
// hashes on, then keeps the texts beside them.
OutputNode::OutputNode(int id, int singleOrMulti, const QString &multiFileColumnText,
                       bool multiFileConfirm, int fileType, const QString &comment,
                       const QString &path, const QString &lastWrittenPath,
                       const QString &lastWrittenSheet, const QString &sheet, int delimiterType,
                       const QString &delimiterChar, const QString &encoding, bool bom, int writeMode,
                       int overwriteSheet, const QString &xmlAboveRoot, const QString &xmlRoot,
                       const QString &xmlBelowRoot, const QString &xmlRow, bool htmlEncode,
                       bool removeEmpty, int excelFormatsMode,
                       const QString &excelManualFormatsText, int jsonTypesMode,
                       const QString &jsonManualTypesText, int quote, int lineEndings,
                       bool writeHeader, bool writeHeaderFirstAppendOnly,
                       const QString &fileComment, const QString &alias,
                       bool excelUseStyleTemplate, const QString &excelStyleTemplatePath)
    : OutputNode(id, singleOrMulti, ColumnId(), multiFileConfirm, fileType, comment, path,
                 lastWrittenPath, lastWrittenSheet, sheet, delimiterType, delimiterChar, encoding,
                 bom, writeMode, overwriteSheet, xmlAboveRoot, xmlRoot, xmlBelowRoot, xmlRow,
                 htmlEncode, removeEmpty, excelFormatsMode, QHash<ColumnId, int>(), jsonTypesMode,
                 QHash<ColumnId, int>(), quote, lineEndings, writeHeader,
                 writeHeaderFirstAppendOnly, fileComment, alias, excelUseStyleTemplate,
                 excelStyleTemplatePath)
{
    // While this is set, the ColumnId and both hashes are only placeholders and the three texts
    // hold the real settings. Code that copies or reads the column settings has to look at this
    // flag first, as clone does.
    m_referencesPending = true;
    m_multiFileColumnText = multiFileColumnText;
    m_excelManualFormatsText = excelManualFormatsText;
    m_jsonManualTypesText = jsonManualTypesText;
}

// Arguments are matched by position, and many neighbours share a type, so the compiler does not
// notice two swapped ints, bools or strings. A new option that is to survive copying needs a place
// here, in the constructor with column texts and in clone. The body assigns the members because a
// delegating constructor cannot have member initializers; the XML names given replace "root" and
// "record" even when they are empty.
OutputNode::OutputNode(int id, int singleOrMulti, ColumnId multiFileColumn, bool multiFileConfirm,
                       int fileType, const QString &comment, const QString &path,
                       const QString &lastWrittenPath, const QString &lastWrittenSheet,
                       const QString &sheet, int delimiterType, const QString &delimiterChar,
                       const QString &encoding, bool bom, int writeMode, int overwriteSheet,
                       const QString &xmlAboveRoot, const QString &xmlRoot,
                       const QString &xmlBelowRoot, const QString &xmlRow, bool htmlEncode,
                       bool removeEmpty, int excelFormatsMode,
                       const QHash<ColumnId, int> &excelManualFormats, int jsonTypesMode,
                       const QHash<ColumnId, int> &jsonManualTypes, int quote, int lineEndings,
                       bool writeHeader, bool writeHeaderFirstAppendOnly,
                       const QString &fileComment, const QString &alias,
                       bool excelUseStyleTemplate, const QString &excelStyleTemplatePath)
    : OutputNode(id, fileType, comment, alias, path, sheet, delimiterType, delimiterChar, encoding)
{
    m_singleOrMulti = singleOrMulti;
    m_multiFileColumn = multiFileColumn;
    m_multiFileConfirm = multiFileConfirm;
    m_excelFormatsMode = excelFormatsMode;
    m_excelManualFormats = excelManualFormats;
    m_jsonTypesMode = jsonTypesMode;
    m_jsonManualTypes = jsonManualTypes;
    m_bom = bom;
    m_writeMode = writeMode;
    m_overwriteSheet = overwriteSheet;
    m_xmlAboveRoot = xmlAboveRoot;
    m_xmlRoot = xmlRoot;
    m_xmlBelowRoot = xmlBelowRoot;
    m_xmlRow = xmlRow;
    m_htmlEncode = htmlEncode;
    m_removeEmpty = removeEmpty;
    m_quote = quote;
    m_lineEndings = lineEndings;
    m_writeHeader = writeHeader;
    m_writeHeaderFirstAppendOnly = writeHeaderFirstAppendOnly;
    m_fileComment = fileComment;
    m_excelUseStyleTemplate = excelUseStyleTemplate;
    m_excelStyleTemplatePath = excelStyleTemplatePath;
    m_lastWrittenPath = lastWrittenPath;
    m_lastWrittenSheet = lastWrittenSheet;
}

OutputNode::~OutputNode() = default;

// Puts the stored defaults for this medium, file type and extension over the options the item has
// now. An option without a stored default keeps its value: with only "bom" stored, quoting stays
// as the constructor chose it. Write mode, sheet handling and the column settings are not touched.
// The path and file type must be set before the call, since they select the defaults.
void OutputNode::setOptionsFromDefaults()
{
    const QString extension = fileSuffixLower(path());
    const int type = fileType();
    Settings *store = settings();
    // Asking whether the default exists before reading it keeps a missing one apart from a stored
    // false, 0 or empty text, which does get assigned. The key must be the very name the default
    // is stored under.
    const auto apply = [&](const char *key, const auto &assign) {
        const QString name = QLatin1String(key);
        if (store->hasOutputDefault(medium(), type, extension, name))
            assign(store->outputDefault(medium(), type, extension, name));
    };
    apply("delimiter", [this](const QVariant &v) { setDelimiterType(v.toInt()); });
    apply("custom_delimiter", [this](const QVariant &v) { setDelimiterChar(variantToChar(v)); });
    apply("encoding", [this](const QVariant &v) { setEncoding(v.toString()); });
    apply("quoting", [this](const QVariant &v) { m_quote = v.toInt(); });
    apply("file_comment", [this](const QVariant &v) { m_fileComment = v.toString(); });
    apply("line_endings", [this](const QVariant &v) { m_lineEndings = v.toInt(); });
    apply("bom", [this](const QVariant &v) { m_bom = v.toBool(); });
    apply("escape_html", [this](const QVariant &v) { m_htmlEncode = v.toBool(); });
    apply("remove_empty", [this](const QVariant &v) { m_removeEmpty = v.toBool(); });
    apply("write_header", [this](const QVariant &v) { m_writeHeader = v.toBool(); });
    apply("xml_above_root", [this](const QVariant &v) { m_xmlAboveRoot = v.toString(); });
    apply("xml_root_name", [this](const QVariant &v) { m_xmlRoot = v.toString(); });
    apply("xml_below_root", [this](const QVariant &v) { m_xmlBelowRoot = v.toString(); });
    apply("xml_row_name", [this](const QVariant &v) { m_xmlRow = v.toString(); });
}

void OutputNode::setWriteHeader(bool write, bool firstAppendOnly)
{
    m_writeHeader = write;
    m_writeHeaderFirstAppendOnly = firstAppendOnly;
}

QString OutputNode::fileComment(bool expand) const
{
    if (!expand)
        return m_fileComment;
    // The expansion changes its arguments in place, so it gets a copy and the member keeps its
    // macros for the next call. The empty sheet is there only because the expansion takes two
    // texts.
    QString comment = m_fileComment;
    QString sheet;
    expandPathMacros(comment, sheet);
    return comment;
}

bool OutputNode::supportsEncoding() const
{
    const int type = fileType();
    // The second test takes in every format numbered from Json to PlainText, so it depends on the
    // order of the enum: a format inserted between the two counts as having an encoding.
    return type == int(FileFormat::DelimitedText)
           || (type >= int(FileFormat::Json) && type <= int(FileFormat::PlainText));
}

bool OutputNode::supportsBom() const
{
    // Both conditions count: delimited text in UTF-8 can have a mark, the same text in a
    // single-byte encoding cannot.
    return supportsEncoding() && isUnicodeEncoding(encoding());
}

// Prefers where the item last wrote over where it is set to write, since macros can make the two
// differ.
QString OutputNode::displayPath(bool withSheet) const
{
    if (withSheet && isExcel()) {
        // Path and sheet are taken as a pair, either both last written or both configured, so that
        // a written file is not shown with a sheet name that was only set later.
        QString shown = appendBracketed(QDir::toNativeSeparators(m_lastWrittenPath), m_lastWrittenSheet);
        if (shown.isEmpty())
            shown = appendBracketed(QDir::toNativeSeparators(path()), sheetName());
        return shown;
    }
    return QDir::toNativeSeparators(m_lastWrittenPath.isEmpty() ? path() : m_lastWrittenPath);
}

// Replaces macros in both texts in place. The inputs offered for alias macros are those that are
// files and have an alias, each with its shown path and sheet. Without a scene that list is empty
// and the expansion still runs.
void OutputNode::expandPathMacros(QString &path, QString &sheet) const
{
    // A text without a brace holds no macro, so the walk over the scene's inputs is spared.
    const QLatin1Char brace('{');
    if (!path.contains(brace) && !sheet.contains(brace))
        return;
    AliasLocations inputs;
    QSet<QString> aliases;
    if (const GraphScene *scene = graphScene()) {
        for (const IONode *input : scene->inputNodes(false)) {
            const QString alias = input->alias();
            if (!input->isFile() || alias.isEmpty() || aliases.contains(alias))
                continue;
            // The first input with an alias wins: when two inputs are both called "a", the later
            // one is skipped and the macro stands for the first.
            aliases.insert(alias);
            inputs.append({alias, input->displayPath(true)});
        }
    }
    expandAliasMacros(currentDocumentPath(), inputs, path, sheet);
}

QString OutputNode::pathWithInputMacros(bool withSheet, bool addMacros) const
{
    // The base class version is named on purpose: this class's own displayPath would give the last
    // written path, in which macros are already replaced.
    QString shown = IONode::displayPath(withSheet);
    // The pieces go in before the last dot. For "out.csv" and two inputs whose macros are A (id 1)
    // and B (id 3) the result is "out_A_B.csv". A text that already has a brace is left alone, so
    // macros are not added a second time.
    const int dot = shown.lastIndexOf(QLatin1Char('.'));
    if (!addMacros || dot < 0 || shown.contains(QLatin1Char('{')))
        return shown;
    // More than three inputs would make the name unwieldy, so the path then stays as it is; inputs
    // without an alias count towards the three but add no piece.
    QList<Node *> inputs = allUpstreamNodesOfType(InputType, false).values();
    if (inputs.isEmpty() || inputs.size() > 3)
        return shown;
    // A set has no order of its own: by id, so that the text is the same every time.
    std::sort(inputs.begin(), inputs.end(), [](const Node *a, const Node *b) { return a->id() < b->id(); });
    QString pieces;
    for (const Node *input : qAsConst(inputs)) {
        if (!input->alias().isEmpty())
            pieces += QLatin1Char('_') + aliasMacro(input->alias());
    }
    if (!pieces.isEmpty())
        shown.insert(dot, pieces);
    return shown;
}

// The copy keeps the id, and the caller takes ownership of it. It is built through the constructor
// with ColumnId, which carries resolved column settings but knows nothing of pending texts.
Node *OutputNode::clone() const
{
    auto *copy = new OutputNode(
        id(), m_singleOrMulti, m_multiFileColumn, m_multiFileConfirm, fileType(), comment(), path(),
        m_lastWrittenPath, m_lastWrittenSheet, sheetName(), delimiterType(), delimiterChar(),
        encoding(), m_bom, m_writeMode, m_overwriteSheet, m_xmlAboveRoot, m_xmlRoot,
        m_xmlBelowRoot, m_xmlRow, m_htmlEncode, m_removeEmpty, m_excelFormatsMode,
        m_excelManualFormats, m_jsonTypesMode, m_jsonManualTypes, m_quote, m_lineEndings,
        m_writeHeader, m_writeHeaderFirstAppendOnly, m_fileComment, alias(),
        m_excelUseStyleTemplate, m_excelStyleTemplatePath);
    // A copy of an item loaded but not yet run keeps the stored texts, so an
    // undo step before the first run does not lose its column settings.
    if (m_referencesPending) {
        copy->m_referencesPending = true;
        copy->m_multiFileColumnText = m_multiFileColumnText;
        copy->m_excelManualFormatsText = m_excelManualFormatsText;
        copy->m_jsonManualTypesText = m_jsonManualTypesText;
    }
    // The position is not among the constructor's arguments, so it is carried over separately.
    copy->setPos(pos());
    return copy;
}

// The order of the tests matters: an example item and one writing multiple files return before the
// path is looked at. An Excel file "report.xlsx" with the sheet "Data" gives "report.xlsx[Data]".
QString OutputNode::displayName() const
{
    if (isExample())
        return QStringLiteral("Output.csv");
    if (m_singleOrMulti == int(OutputFileMode::MultipleFiles))
        return outputFileModeText(m_singleOrMulti);
    const QString fileName = QFileInfo(path()).fileName();
    if (isExcel() && !sheetName().isEmpty())
        return QStringLiteral("%1[%2]").arg(fileName, sheetName());
    return fileName.isEmpty() ? QStringLiteral("<no file name>") : fileName;
}

QString OutputNode::logName() const
{
    return displayPath(true);
}

QColor OutputNode::borderColor(bool plain) const
{
    return roleColor(int(ColorRole::OutputBorder), plain);
}

QColor OutputNode::fillColor(bool plain) const
{
    return roleColor(int(ColorRole::OutputBox), plain);
}

QColor OutputNode::textColor(bool plain) const
{
    return roleColor(int(ColorRole::OutputText), plain);
}

QVariantList OutputNode::stateValues() const
{
    QVariantList values = IONode::stateValues();
    // Values are told apart by position alone. Each hash goes in as a single nested list, so the
    // values after it keep their places however many columns are set. The last written path and
    // sheet are not added here, because they are results of a run and not options.
    values << m_singleOrMulti << m_multiFileColumn.toVariant() << m_excelFormatsMode
           << manualValuesList(m_excelManualFormats) << m_jsonTypesMode
           << manualValuesList(m_jsonManualTypes) << m_bom << m_writeMode << m_overwriteSheet
           << m_xmlAboveRoot << m_xmlRoot << m_xmlBelowRoot << m_xmlRow << m_htmlEncode
           << m_removeEmpty << m_quote << m_lineEndings << m_writeHeader
           << m_writeHeaderFirstAppendOnly << m_fileComment << m_excelUseStyleTemplate
           << m_excelStyleTemplatePath;
    return values;
}

QString OutputNode::description() const
{
    return QStringLiteral("Output to %1.").arg(sourceText(int(InputMedium::File), false));
}

QString OutputNode::helpTopic() const
{
    return QStringLiteral("Output_data");
}

// The tooltip gives the configured path, the other form the last written one when there is one,
// together with the number of incoming connections. With multiple files neither shows a path, as
// the names come from a column. The option rows follow in either form when longer is set.
SummaryRows OutputNode::propertyRows(bool forToolTip, bool longer) const
{
    SummaryRows rows;
    const bool multiple = m_singleOrMulti == int(OutputFileMode::MultipleFiles);
    const SummaryRow typeRow = optionRow(QStringLiteral("Type"), fileFormatName(fileType()));
    const SummaryRow filesRow = optionRow(QStringLiteral("Files"), QStringLiteral("From dataset column"));
    if (forToolTip) {
        rows << typeRow;
        rows << (multiple ? filesRow
                          : optionRow(QStringLiteral("File"), QDir::toNativeSeparators(path())));
    } else {
        rows << optionRow(QStringLiteral("Connections in"),
                          formatInt(connections(Incoming).size(), true));
        rows << typeRow;
        if (multiple) {
            rows << filesRow;
        } else {
            const QString shown = m_lastWrittenPath.isEmpty() ? path() : m_lastWrittenPath;
            rows += fileRows(QDir::toNativeSeparators(shown), false, true);
        }
    }
    if (longer)
        rows += optionRows();
    return rows;
}

// Lists just the options that have a meaning for the file type, so a new option needs its own
// condition here.
SummaryRows OutputNode::optionRows() const
{
    const int type = fileType();
    const bool delimited = type == int(FileFormat::DelimitedText);
    SummaryRows rows;
    if (delimited) {
        rows << optionRow(QStringLiteral("Delimiter"), delimiterText(delimiterType()));
        rows << optionRow(QStringLiteral("Quoting"), outputQuotingText(m_quote));
    }
    if (!isExcel())
        rows << optionRow(QStringLiteral("Line endings"), lineEndingText(m_lineEndings));
    if (supportsEncoding()) {
        rows << optionRow(QStringLiteral("Encoding"), encoding());
        if (isUnicodeEncoding(encoding()))
            rows << optionRow(QStringLiteral("Byte Order Mark"), yesNo(m_bom));
    }
    if (type == int(FileFormat::Json) || type == int(FileFormat::Xml))
        rows << optionRow(QStringLiteral("Remove empty"), yesNo(m_removeEmpty));
    if (type == int(FileFormat::Xml)) {
        rows << optionRow(QStringLiteral("Above root"), m_xmlAboveRoot);
        rows << optionRow(QStringLiteral("Root name"), m_xmlRoot);
        rows << optionRow(QStringLiteral("Below root"), m_xmlBelowRoot);
        rows << optionRow(QStringLiteral("Row name"), m_xmlRow);
    }
    if (type == int(FileFormat::Html))
        rows << optionRow(QStringLiteral("Escape special"), yesNo(m_htmlEncode));
    if (isExcel())
        rows << optionRow(QStringLiteral("Formatting"), excelFormatsModeText(m_excelFormatsMode));
    if (type == int(FileFormat::Json))
        rows << optionRow(QStringLiteral("Types"), autoManualStringText(m_jsonTypesMode));
    QString mode = writeModeText(m_writeMode);
    // Overwriting can mean the whole workbook or one sheet: 0 stands for the file, any other value
    // for the sheet. Other file types have no such choice and show the bare mode.
    if (isExcel() && m_writeMode == int(WriteMode::Overwrite))
        mode += m_overwriteSheet == 0 ? QStringLiteral("/File") : QStringLiteral("/Sheet");
    rows << optionRow(QStringLiteral("Write mode"), mode);
    if (isTabularFileType()) {
        QString header = yesNo(m_writeHeader);
        // The restriction to an empty file matters only when appending, so in other modes it stays
        // hidden even if it is set. A header that is on then reads "Yes (if empty)".
        if (m_writeMode == int(WriteMode::Append) && m_writeHeaderFirstAppendOnly)
            header += QStringLiteral(" (if empty)");
        rows << optionRow(QStringLiteral("Write header"), header);
    }
    rows << optionRow(QStringLiteral("Alias"), alias());
    return rows;
}

// The first match decides, so an error is reported even for an item whose writing is disabled.
// "Written" is merely what remains when no other case holds; nothing here checks that a run took
// place.
QString OutputNode::resultText() const
{
    if (state() == int(ItemStatus::Error))
        return QStringLiteral("Error writing");
    if (m_writeMode == int(WriteMode::Disabled))
        return writeModeText(m_writeMode);
    // Without a column to take file names from there is nothing to write to. The column is also
    // unset while the references are pending.
    if (m_singleOrMulti == int(OutputFileMode::MultipleFiles) && m_multiFileColumn.isNull())
        return QStringLiteral("Not written");
    return QStringLiteral("Written");
}

bool OutputNode::writesMultipleFiles() const
{
    return m_singleOrMulti == int(OutputFileMode::MultipleFiles);
}

void OutputNode::disableWriting()
{
    // The former mode is not kept, so a caller that wants it back must remember it. Copies made
    // afterwards are disabled too, and stateValues changes with it.
    m_writeMode = int(WriteMode::Disabled);
}
