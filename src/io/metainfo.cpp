/*
 * Replaces variables in a text with facts about the input file, the dataset and the run. The path
 * runs from expand, which takes the candidates from variables and asks value for each one the text
 * contains, to fileValue for names that begin with the file prefix. A name listed in the table but
 * known to neither lookup would be replaced by nothing.
 */
#include "io/metainfo.h"

#include "core/dataset.h"
#include "core/numbertext.h"
#include "core/paths.h"

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>

namespace {

// The prefix sends a name to fileValue, while the table's flag decides whether it is offered
// without a file path, so a new entry must have the two agree.
const QLatin1String FilePrefix("File");

struct Variable
{
    const char *name;
    bool isFileVariable;
};

// Ascending by name: expand relies on this order.
const Variable Variables[] = {
    {"ComputerName", false},      {"CurrentDate", false},      {"CurrentDateTime", false},
    {"DataColumns", false},       {"DataRows", false},         {"DataValues", false},
    {"FileCreatedDate", true},    {"FileCreatedDateTime", true}, {"FileName", true},
    {"FilePath", true},           {"FileSheetName", true},     {"FileSizeBytes", true},
    {"FileUpdatedDate", true},    {"FileUpdatedDateTime", true}, {"UserName", false},
};

QString dateText(const QDateTime &time)
{
    // A birth time can be invalid where the file system records none; the variable then becomes
    // empty text.
    return time.isValid() ? time.date().toString(Qt::ISODate) : QString();
}

QString dateTimeText(const QDateTime &time)
{
    return time.isValid() ? time.toString(Qt::ISODate) : QString();
}

QString groupedNumber(qint64 value)
{
    return formatInt(value, true);
}

QString fileValue(const QString &name, const QString &filePath, const QString &sheetName)
{
    const QFileInfo info(filePath);
    // Checked before the name, so a missing file or a directory gives this text for every file
    // variable, the sheet name included.
    if (!info.isFile())
        return QStringLiteral("(file not found)");
    if (name == QLatin1String("FileCreatedDate"))
        return dateText(info.birthTime());
    if (name == QLatin1String("FileCreatedDateTime"))
        return dateTimeText(info.birthTime());
    if (name == QLatin1String("FileName"))
        return info.fileName();
    if (name == QLatin1String("FilePath"))
        return QDir::toNativeSeparators(info.absoluteFilePath());
    if (name == QLatin1String("FileSheetName"))
        return sheetName;
    if (name == QLatin1String("FileSizeBytes"))
        return groupedNumber(info.size());
    if (name == QLatin1String("FileUpdatedDate"))
        return dateText(info.lastModified());
    if (name == QLatin1String("FileUpdatedDateTime"))
        return dateTimeText(info.lastModified());
    return QString();
}

} // namespace

QString columnVariable(const QString &name)
{
    return QStringLiteral("$(") + name + QLatin1Char(')');
}

QStringList MetaInfo::variables(bool withFileVariables)
{
    QStringList result;
    for (const Variable &variable : Variables) {
        if (withFileVariables || !variable.isFileVariable)
            result.append(columnVariable(QLatin1String(variable.name)));
    }
    return result;
}

QString MetaInfo::value(const QString &variable, const QString &filePath,
                        const QString &sheetName, const Dataset &dataset)
{
    if (!variable.startsWith(QLatin1String("$(")) || !variable.endsWith(QLatin1Char(')')))
        return QString();
    // Three characters go, the two in front and the closing bracket: "$(UserName)" has 11, so 8
    // are taken from position 2.
    const QString name = variable.mid(2, variable.size() - 3);
    if (name.startsWith(FilePrefix))
        return fileValue(name, filePath, sheetName);
    if (name == QLatin1String("ComputerName"))
        return hostNameForFileName();
    if (name == QLatin1String("CurrentDate"))
        return QDate::currentDate().toString(Qt::ISODate);
    if (name == QLatin1String("CurrentDateTime"))
        return QDateTime::currentDateTime().toString(Qt::ISODate);
    if (name == QLatin1String("DataColumns"))
        return groupedNumber(dataset.columnCount());
    if (name == QLatin1String("DataRows"))
        return groupedNumber(dataset.rowCount());
    // Widened before multiplying, since 100,000 rows by 50,000 columns make 5,000,000,000 values,
    // more than 32 bits hold.
    if (name == QLatin1String("DataValues"))
        return groupedNumber(qint64(dataset.rowCount()) * dataset.columnCount());
    if (name == QLatin1String("UserName"))
        return userName();
    return QString();
}

QString MetaInfo::expand(const QString &text, const QString &filePath, const QString &sheetName,
                         const Dataset &dataset)
{
    QString result = text;
    // Without a file path the file variables are not in this list, so they stay in the text as
    // written.
    const QStringList names = variables(!filePath.isEmpty());
    for (const QString &variable : names) {
        if (!result.contains(QLatin1String("$(")))
            break;
        // One call replaces all occurrences. The value goes into the text that later passes
        // search, so a file name holding "$(UserName)" has that expanded too, while "$(DataRows)"
        // in it stays, its turn being over.
        if (result.contains(variable))
            result.replace(variable, value(variable, filePath, sheetName, dataset));
    }
    return result;
}
