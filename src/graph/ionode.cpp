/*
 * Keeps the medium, format, path, sheet, delimiter and encoding of an item that reads or writes
 * data, and answers questions about them. The format questions go to shared helpers by the file
 * type number, so they follow setFileType at once. The values also feed the list that undo
 * compares, and a separate check warns of repeated column names. The watch and writing hooks do
 * nothing here and are left to derived classes.
 */
#include "graph/ionode.h"

#include "core/codepoints.h"
#include "core/enums.h"
#include "core/fileformatkind.h"
#include "core/paths.h"
#include "core/textutilities.h"

#include <QDir>
#include <QMap>

IONode::IONode(int medium, int id, int fileType, const QString &comment, const QString &alias,
               const QString &path, const QString &sheet, int delimiterType, const QString &delimiterChar,
               const QString &encoding)
    : Node(id, comment, alias),
      m_medium(medium),
      m_fileType(fileType),
      m_path(path),
      m_sheet(sheet),
      m_delimiterType(delimiterType),
      m_encoding(encoding)
{
    // Goes through the setter so that the one-character rule holds from the start.
    setDelimiterChar(delimiterChar);
}

IONode::~IONode() = default;

void IONode::setDelimiterChar(const QString &c)
{
    m_delimiterChar = leftCodePoints(c, 1);
    // A lone null character also means no delimiter and is stored as empty text.
    if (m_delimiterChar == QString(QChar()))
        m_delimiterChar.clear();
}

bool IONode::isFile() const
{
    return m_medium == int(InputMedium::File);
}

bool IONode::isClipboard() const
{
    return m_medium == int(InputMedium::Clipboard);
}

bool IONode::isExcel() const
{
    return isExcelFormat(m_fileType);
}

bool IONode::isDelimitedText() const
{
    return m_fileType == int(FileFormat::DelimitedText);
}

bool IONode::isTabularFileType() const
{
    return isTabularFileFormat(m_fileType);
}

bool IONode::supportsFileComment() const
{
    return ::supportsFileComment(m_fileType);
}

QString IONode::fileExtension() const
{
    return fileSuffixLower(m_path);
}

QString IONode::displayPath(bool withSheet) const
{
    const QString path = QDir::toNativeSeparators(m_path);
    if (withSheet && isExcel() && !m_sheet.isEmpty())
        return appendBracketed(path, m_sheet);
    return path;
}

QString IONode::logName() const
{
    return isFile() ? displayPath(true) : displayName();
}

// Appends to the base list, so the positions of the base values, which the undo comparison relies
// on, stay the same. A custom delimiter is stored as its character in place of the type number.
QVariantList IONode::stateValues() const
{
    QVariantList values = Node::stateValues();
    values << m_fileType << m_path << m_sheet;
    if (m_delimiterType == int(DelimiterType::Custom))
        values << QVariant(m_delimiterChar);
    else
        values << m_delimiterType;
    values << m_encoding;
    return values;
}

void IONode::setPathAndSheet(const QString &path, const QString &sheet)
{
    m_path = path;
    m_sheet = sheet;
    // The label shows the file and sheet.
    update();
}

void IONode::checkDuplicateHeaders()
{
    const Dataset &data = dataset();
    if (data.hasNoColumns() || !data.hasHeader())
        return;
    // A map keeps the names in ascending order of their UTF-16 code units.
    QMap<QString, int> counts;
    for (const QString &name : data.header())
        ++counts[name];
    QStringList lines;
    for (auto it = counts.constBegin(); it != counts.constEnd(); ++it) {
        if (it.value() > 1)
            lines.append(QStringLiteral("'%1' occurs %2 times").arg(it.key()).arg(it.value()));
    }
    if (lines.isEmpty())
        return;
    // An empty entry separates this warning from earlier ones.
    if (!warnings().isEmpty())
        addWarning(QString());
    addWarning(QStringLiteral("Duplicate column header names:\n%1\n").arg(lines.join(QLatin1Char('\n'))));
}

void IONode::setWatchActive(bool)
{
}

bool IONode::writesMultipleFiles() const
{
    return false;
}

void IONode::disableWriting()
{
}
