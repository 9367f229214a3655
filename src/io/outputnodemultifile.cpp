// One file per value: the output item splits its dataset by the values of
// its files column and writes each group of rows to the file (or workbook
// sheet) that the value names, without the files column.
#include "io/outputnode.h"

#include "core/appaccess.h"
#include "core/numbertext.h"
#include "core/paths.h"
#include "core/settings.h"
#include "core/textutilities.h"
#include "io/excelcelltext.h"
#include "io/exceloutput.h"
#include "io/fileformat.h"
#include "io/filepaths.h"
#include "io/multifileconfirmation.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace {

// Row messages and "Written to" lines stop at this many entries of their list.
const int messageCap = 1000;

struct FileTarget
{
    QString key; // the absolute path, with "[sheet]" when the value named a sheet
    QString file;
    QString sheet;
    QString value; // the first value that named it
    QList<DataIndex> rows;
};

QSet<QString> blockedExtensionSet(const QString &setting)
{
    QSet<QString> blocked;
    for (const QString &entry : setting.split(QLatin1Char(','), Qt::SkipEmptyParts))
        blocked.insert(entry.trimmed().toLower().remove(QLatin1Char('.')));
    return blocked;
}

bool hasNoFileName(const QString &path)
{
    const QString name = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    return name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")
           || QFileInfo(path).isDir();
}

QString folderPart(const QString &path)
{
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    return slash <= 0 ? QStringLiteral("/") : path.left(slash);
}

enum class ValueProblem {
    None,
    Empty,
    FolderOnly,
    RelativeUnsaved,
    NotValid,
    NoFolder,
    NoFileName,
    Blocked
};

// Where the value of a row in the files column sends the row, or why nowhere.
struct ValueTarget
{
    ValueProblem problem = ValueProblem::None;
    QString key;  // as the messages show it: the file, with the sheet the value names
    QString file; // absolute, cleaned, macros expanded
    QString sheet;
    // The same for every value that names this target: every name of the
    // file (through links), and for a workbook the sheet as the workbook
    // takes it (the default sheet for none, letter case aside).
    QString target;
};

// The values' macros are expanded, and the workbook's default sheet given,
// before anything is checked or grouped: a value and its expansion name one target.
ValueTarget checkFileValue(const QString &value, const QString &documentFolder, const QSet<QString> &blocked,
                           const OutputNode &node)
{
    ValueTarget target;
    if (value.isEmpty()) {
        target.problem = ValueProblem::Empty;
        return target;
    }
    if (value.endsWith(QLatin1Char('\\')) || value.endsWith(QLatin1Char('/'))) {
        target.problem = ValueProblem::FolderOnly;
        return target;
    }
    QString file = withoutBracketedPart(value);
    target.sheet = textInBrackets(value);
    node.expandPathMacros(file, target.sheet);
    file = normalizedPath(file);
    if (!isAbsolutePath(file)) {
        if (documentFolder.isEmpty()) {
            target.problem = ValueProblem::RelativeUnsaved;
            return target;
        }
        file = absolutePathFrom(file, documentFolder);
    }
    if (!isAbsolutePath(file) || !isRepresentableFileName(file))
        target.problem = ValueProblem::NotValid;
    else if (!QFileInfo(folderPart(file)).isDir())
        target.problem = ValueProblem::NoFolder;
    else if (hasNoFileName(file))
        target.problem = ValueProblem::NoFileName;
    if (target.problem != ValueProblem::None)
        return target;
    target.file = QDir::cleanPath(file);
    if (blocked.contains(fileSuffixLower(target.file)) || isHiddenHomePlace(target.file))
        target.problem = ValueProblem::Blocked;
    target.key = appendBracketed(target.file, target.sheet);
    target.target = sameFileKey(target.file);
    if (node.isExcel()) {
        // As the workbook names the sheet, and as Excel tells sheets apart.
        bool replaced = false;
        const QString sheet = ExcelCellText::fittedSheetName(
            target.sheet.isEmpty() ? defaultExcelSheetName() : target.sheet, FileFormat(node.fileType()), &replaced);
        target.target = appendBracketed(target.target, sheet.toCaseFolded());
    }
    return target;
}

QString problemText(ValueProblem problem, const QString &value, int rowNumber)
{
    const QString row = QString::number(rowNumber);
    switch (problem) {
    case ValueProblem::Empty:
        return QStringLiteral("Empty value for row %1").arg(row);
    case ValueProblem::FolderOnly:
        return QStringLiteral("no file name for row %1").arg(row);
    case ValueProblem::RelativeUnsaved:
        return QStringLiteral("Relative file path for '%1' at row %2, but .transform not saved for "
                              "it to be relative to.")
            .arg(value, row);
    case ValueProblem::NotValid:
        return QStringLiteral("File path not valid for '%1' at row %2")
            .arg(QString(value).replace(QChar(0), QStringLiteral("\\0")), row);
    case ValueProblem::NoFolder:
        return QStringLiteral("Folder does not exist for '%1' at row %2").arg(value, row);
    case ValueProblem::NoFileName:
        return QStringLiteral("No file name for '%1' at row %2").arg(value, row);
    case ValueProblem::Blocked:
    case ValueProblem::None:
        break;
    }
    return QString();
}

// Warnings up to the cap, counting what the item's list already holds.
class CappedMessages
{
public:
    explicit CappedMessages(OutputNode *node)
        : m_node(node),
          m_warningsCapped(node->warnings().size() >= messageCap),
          m_informationCapped(node->information().size() >= messageCap)
    {
    }

    void warning(const QString &text)
    {
        if (m_warningsCapped)
            return;
        m_node->addWarning(text);
        m_warningsCapped = m_node->warnings().size() >= messageCap;
    }
    void information(const QString &text)
    {
        if (m_informationCapped)
            return;
        m_node->addInformation(text);
        m_informationCapped = m_node->information().size() >= messageCap;
    }
    void finish()
    {
        if (m_warningsCapped)
            m_node->addWarning(QStringLiteral("\n...etc"));
        if (m_informationCapped)
            m_node->addInformation(QStringLiteral("\n...etc"));
    }

private:
    OutputNode *m_node;
    bool m_warningsCapped;
    bool m_informationCapped;
};

// The given rows of the dataset, with its header, without one column. The
// cells are shared with the dataset, not pooled again: the part only lives
// while it is written. Without the column nothing may be left: the part is
// then empty.
Dataset rowsWithoutColumn(const Dataset &data, const QList<DataIndex> &rows, DataIndex column)
{
    Dataset part;
    if (data.columnCount() <= 1)
        return part;
    const int c = column.value();
    part.setColumnCount(data.columnCount() - 1);
    if (data.hasHeader()) {
        QStringList header = data.header();
        if (c < header.size())
            header.removeAt(c);
        part.setHeader(header);
    }
    part.setRowCount(rows.size());
    for (int r = 0; r < rows.size(); ++r) {
        QStringList &values = part.row(r);
        values = data.constRow(rows.at(r));
        if (c < values.size())
            values.removeAt(c);
    }
    return part;
}

QString keyList(const QStringList &keys)
{
    return keys.join(QLatin1Char('\n'));
}

} // namespace

bool OutputNode::writeMultipleFiles()
{
    if (m_writeMode == int(WriteMode::Disabled))
        return false;
    const Dataset &data = dataset();
    const DataIndex filesColumn = singleInputDataset() ? data.columnIndex(m_multiFileColumn) : DataIndex();
    if (!filesColumn.isValid()) {
        // Nothing can be written: a failure, not a quiet success.
        addWarning(QStringLiteral("No column set for 'Files column'.\n"));
        return false;
    }

    CappedMessages messages(this);
    const QString documentPath = currentDocumentPath();
    const QString documentFolder = documentPath.isEmpty() ? QString() : QFileInfo(documentPath).absolutePath();
    const QSet<QString> blocked = blockedExtensionSet(settings()->blockedOutputExtensions());
    QList<FileTarget> targets;
    QHash<QString, int> targetIndex;
    QSet<QString> reportedBlocked;
    QSet<QString> reportedSameFile;
    int rowsLeftOut = 0;

    // Values repeat: each distinct one is checked (and its folder looked at) once.
    QHash<QString, ValueTarget> checked;
    for (int r = 0, rows = data.rowCount(); r < rows; ++r) {
        const QString value = data.cell(r, filesColumn).trimmed();
        auto found = checked.constFind(value);
        if (found == checked.constEnd())
            found = checked.insert(value, checkFileValue(value, documentFolder, blocked, *this));
        const ValueTarget &target = found.value();
        if (target.problem == ValueProblem::None) {
            // Values that name one target (links, a macro and its expansion,
            // the default sheet) write it once, with the rows of all.
            auto index = targetIndex.constFind(target.target);
            if (index == targetIndex.constEnd()) {
                index = targetIndex.insert(target.target, targets.size());
                targets.append({target.key, target.file, target.sheet, value, {}});
            } else if (targets.at(index.value()).value != value && !reportedSameFile.contains(value)) {
                reportedSameFile.insert(value);
                const FileTarget &first = targets.at(index.value());
                const bool sameKey = first.key == target.key;
                // One call: a "%" in a value is no place marker.
                messages.warning(QStringLiteral("'%1' at row %2 is the same %3 as '%4': their rows are written "
                                                "to it together.")
                                     .arg(sameKey ? value : target.key, QString::number(r + 1),
                                          isExcel() ? QStringLiteral("sheet") : QStringLiteral("file"),
                                          sameKey ? first.value : first.key));
            }
            targets[index.value()].rows.append(r);
            continue;
        }
        ++rowsLeftOut;
        if (target.problem == ValueProblem::Blocked) {
            // Reported once, however many rows name the file.
            if (!reportedBlocked.contains(target.file)) {
                reportedBlocked.insert(target.file);
                messages.warning(QStringLiteral("Extension for '%1' is blocked in "
                                                "'Preferences>Output Extensions'.")
                                     .arg(target.file));
            }
        } else {
            messages.warning(problemText(target.problem, value, r + 1));
        }
    }

    bool result = true;
    int filesWritten = 0;
    int filesFailed = 0;
    bool write = !targets.isEmpty();
    if (write && m_multiFileConfirm) {
        QStringList existing;
        QStringList created;
        for (const FileTarget &target : qAsConst(targets))
            (QFileInfo::exists(target.file) ? existing : created).append(target.key);
        std::sort(created.begin(), created.end());
        const QString noun = isExcel() ? QStringLiteral("file(s)/sheets(s)") : QStringLiteral("file(s)");
        const auto mode = WriteMode(m_writeMode);
        QString message;
        if (!existing.isEmpty()) {
            const QString count = QString::number(existing.size());
            if (mode == WriteMode::Overwrite)
                message = QStringLiteral("%1 existing %2 to be overwritten:\n%3\n").arg(count, noun, keyList(existing));
            else if (mode == WriteMode::Append)
                message = QStringLiteral("%1 existing %2 to be appended to:\n%3\n").arg(count, noun, keyList(existing));
            else if (mode == WriteMode::New)
                message = QStringLiteral("%1 existing %2 will not be overwritten:\n%3\n").arg(count, noun, keyList(existing));
        }
        if (!created.isEmpty()) {
            if (!message.isEmpty())
                message += QLatin1Char('\n');
            message += QStringLiteral("%1 new %2 to be created:\n%3\n")
                           .arg(formatInt(created.size(), true), noun, keyList(created));
        }
        int toWrite = created.size();
        if (mode == WriteMode::Overwrite || mode == WriteMode::Append)
            toWrite += existing.size();
        if (!message.isEmpty())
            message += QLatin1Char('\n');
        message += QStringLiteral("%1 %2 will be written").arg(formatInt(toWrite, true), noun);
        if (toWrite == 0) {
            result = false;
            write = false;
        } else if (!confirmMultiFileOutput(message)) {
            addWarning(QStringLiteral("Output cancelled by user"));
            result = false;
            write = false;
        }
    }

    if (write) {
        // Decided once over every row, as the whole column is one column.
        const OutputColumnPlan plan = columnPlan().withoutColumn(filesColumn);
        for (const FileTarget &target : qAsConst(targets)) {
            const Dataset part = rowsWithoutColumn(data, target.rows, filesColumn);
            if (writeExpandedFile(target.file, target.sheet, part, plan)) {
                messages.information(QStringLiteral("Written to '%1'").arg(target.key));
                ++filesWritten;
            } else {
                ++filesFailed;
            }
        }
    }

    messages.finish();
    if (filesWritten == 0)
        addWarning(QStringLiteral("0 files written"));
    else
        addInformation(QStringLiteral("%1 file(s) written").arg(filesWritten));
    // Every row belongs in a file: an item that left rows or files out has
    // not done its job, and its warnings say which.
    return result && filesWritten > 0 && filesFailed == 0 && rowsLeftOut == 0;
}
