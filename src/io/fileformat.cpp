#include "io/fileformat.h"

#include "core/enumtexts.h"
#include "core/paths.h"

namespace {

struct FormatTexts
{
    const char *name;
    const char *description;
    const char *extension;
};

const FormatTexts formatTexts[] = {
    {"Delimited text", "Comma Separated Value (CSV), Tab Separated Value (TSV) etc.", "csv"},
    {"Excel XLSX", "Excel spreadsheet (Excel 2007 and later)", "xlsx"},
    {"Excel XLS", "Excel spreadsheet (Excel 2003 and earlier)", "xls"},
    {"Fixed width", "Text file with columns of fixed width", "txt"},
    {"JSON", "JavaScript Object Notation", "json"},
    {"XML", "Extensible Markup Language", "xml"},
    {"vCard", "Virtual Contact File", "vcf"},
    {"YAML", "Yet Another Markup Language", "yaml"},
    {"HTML", "Hypertext Markup Language", "html"},
    {"Markdown", "Markdown", "md"},
    {"Plain text", "Plain text, one value per row", "log"},
};

constexpr int formatCount = int(sizeof(formatTexts) / sizeof(formatTexts[0]));

bool isKnownFormat(int format)
{
    return format >= 0 && format < formatCount;
}

QMap<QString, int> extensionMapFor(const QList<int> &formats)
{
    QMap<QString, int> map;
    for (const int format : formats)
        map.insert(defaultFileExtension(format), format);
    return map;
}

bool suffixStartsWithT(const QString &path)
{
    return fileSuffixLower(path).startsWith(QLatin1Char('t'));
}

} // namespace

QString fileFormatName(int format)
{
    return isKnownFormat(format) ? QString::fromUtf8(formatTexts[format].name) : QString();
}

QString fileFormatDescription(int format)
{
    return isKnownFormat(format) ? QString::fromUtf8(formatTexts[format].description) : QString();
}

QString defaultFileExtension(int format)
{
    return isKnownFormat(format) ? QString::fromLatin1(formatTexts[format].extension) : QString();
}

QList<int> inputFileFormats(bool withoutSpreadsheets)
{
    QList<int> formats = enumListToIntList(QList<FileFormat>{
        FileFormat::DelimitedText, FileFormat::ExcelXlsx, FileFormat::ExcelXls,
        FileFormat::FixedWidth, FileFormat::Json, FileFormat::PlainText, FileFormat::Xml,
        FileFormat::VCard});
    if (withoutSpreadsheets) {
        formats.removeAll(int(FileFormat::ExcelXlsx));
        formats.removeAll(int(FileFormat::ExcelXls));
    }
    return formats;
}

QList<int> outputFileFormats()
{
    return enumListToIntList(QList<FileFormat>{
        FileFormat::DelimitedText, FileFormat::ExcelXlsx, FileFormat::ExcelXls, FileFormat::Html,
        FileFormat::Json, FileFormat::PlainText, FileFormat::Markdown, FileFormat::Xml,
        FileFormat::VCard, FileFormat::Yaml});
}

QMap<QString, int> extensionToFormatMap()
{
    QMap<QString, int> map = extensionMapFor(inputFileFormats(false));
    map.insert(QStringLiteral("geojson"), int(FileFormat::Json));
    map.insert(QStringLiteral("tsv"), int(FileFormat::DelimitedText));
    map.insert(QStringLiteral("opml"), int(FileFormat::Xml));
    return map;
}

QMap<QString, int> extensionToFormatMapForList()
{
    QMap<QString, int> map = extensionMapFor(outputFileFormats());
    map.insert(QStringLiteral("tsv"), int(FileFormat::DelimitedText));
    map.insert(QStringLiteral("txt"), int(FileFormat::PlainText));
    return map;
}

DelimiterType defaultDelimiterForPath(const QString &path)
{
    return suffixStartsWithT(path) ? DelimiterType::Tab : DelimiterType::Comma;
}

OutputQuoting defaultQuotingForPath(const QString &path)
{
    return suffixStartsWithT(path) ? OutputQuoting::Never : OutputQuoting::AsNeeded;
}

FileFormat detectTextFormat(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return FileFormat::DelimitedText;
    auto enclosedIn = [&trimmed](const char *first, const char *last) {
        return trimmed.startsWith(QLatin1String(first)) && trimmed.endsWith(QLatin1String(last));
    };
    if (enclosedIn("[", "]") || enclosedIn("{", "}"))
        return FileFormat::Json;
    if (enclosedIn("<", ">"))
        return FileFormat::Xml;
    if (enclosedIn("BEGIN:VCARD", "END:VCARD"))
        return FileFormat::VCard;
    if (text.size() <= 100)
        return FileFormat::DelimitedText;

    constexpr int sampleSize = 1000;
    const QString sample = text.size() <= sampleSize
                               ? text
                               : text.mid((text.size() - sampleSize) / 2, sampleSize);

    int mostDelimiters = 0;
    for (const int type : delimiterValues(false, false, false))
        mostDelimiters = qMax(mostDelimiters, int(sample.count(delimiterChar(type, QChar()))));

    int spaces = 0;
    int longRuns = 0;
    int run = 0;
    for (const QChar c : sample) {
        if (c == QLatin1Char(' ')) {
            ++spaces;
            ++run;
            continue;
        }
        if (run >= 3)
            ++longRuns;
        run = 0;
    }
    if (run >= 3)
        ++longRuns;

    if (longRuns >= 2 && spaces >= 3 * mostDelimiters)
        return FileFormat::FixedWidth;
    if (sample.size() * 0.025 > mostDelimiters)
        return FileFormat::PlainText;
    return FileFormat::DelimitedText;
}

FileFormatCatalog fileFormatCatalog()
{
    FileFormatCatalog catalog;
    catalog.formatName = [](int fileType) { return fileFormatName(fileType); };
    catalog.inputFormats = inputFileFormats(false);
    catalog.outputFormats = outputFileFormats();
    catalog.defaultInputExtensions = extensionToFormatMap();
    catalog.defaultOutputExtensions = extensionToFormatMapForList();
    return catalog;
}
