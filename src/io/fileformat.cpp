/*
 * Ties the integer value of a format to its texts and default extension, builds the extension
 * tables for inputs and outputs from these, and guesses the format of pasted text. The format
 * lists are turned into maps by looking up each format's extension, and a few further extensions
 * are put in afterwards. The guess looks at both ends of the text first and only then counts
 * delimiters and runs of spaces, in one sample or in three. fileFormatCatalog bundles the lists
 * and tables for the settings.
 */
#include "io/fileformat.h"

#include "core/enumtexts.h"
#include "core/paths.h"

#include <QVector>

#include <algorithm>

namespace {

struct FormatTexts
{
    const char *name;
    const char *description;
    const char *extension;
};

// Indexed by the integer value of a format, so a row inserted or moved shifts the texts of the
// formats after it.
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

// Guards the index into formatTexts: with 11 rows, -1 and 11 are both refused, and the text
// functions then return a null string.
bool isKnownFormat(int format)
{
    return format >= 0 && format < formatCount;
}

// Turns the table round, from extension to format. If two formats shared an extension, the later
// one in the list would replace the earlier.
QMap<QString, int> extensionMapFor(const QList<int> &formats)
{
    QMap<QString, int> map;
    for (const int format : formats)
        map.insert(defaultFileExtension(format), format);
    return map;
}

// Looks at the first letter alone, so "tsv", "tab" and "txt" all get the tab defaults below.
bool suffixStartsWithT(const QString &path)
{
    return fileSuffixLower(path).startsWith(QLatin1Char('t'));
}

// What the guess of a pasted text's format counts in a piece of it.
class TextSample
{
public:
    explicit TextSample(const QString &sample) : m_size(sample.size())
    {
        // The counts keep the order of delimiterValues, so one index means the same delimiter in
        // every sample; allRead depends on that.
        for (const int type : delimiterValues(false, false, false))
            m_delimiterCounts.append(int(sample.count(delimiterChar(type, QChar()))));
        int run = 0;
        for (const QChar c : sample) {
            if (c == QLatin1Char(' ')) {
                ++m_spaces;
                ++run;
                continue;
            }
            // A run counts once, when another character ends it: "a   b  c    d" has 9 spaces but
            // 2 long runs, as the run of two is too short.
            if (run >= 3)
                ++m_longRuns;
            run = 0;
        }
        // A run that reaches the end of the sample has no character after it to close it.
        if (run >= 3)
            ++m_longRuns;
    }

    // Padded columns when runs of spaces outnumber the delimiters, delimited
    // text when a delimiter is common enough, else plain text.
    FileFormat likelyFormat() const
    {
        // The list of counts must not be empty, as the iterator is read at once. With 12 commas as
        // the highest count, padded columns need at least 36 spaces.
        const int mostDelimiters = *std::max_element(m_delimiterCounts.cbegin(), m_delimiterCounts.cend());
        if (readsAsFixedWidth() && m_spaces >= 3 * mostDelimiters)
            return FileFormat::FixedWidth;
        if (!isCommon(mostDelimiters))
            return FileFormat::PlainText;
        return FileFormat::DelimitedText;
    }

    // Whether every sample reads as the format: padded columns where each has
    // runs of spaces, delimited text where one delimiter is common in each;
    // any text reads as plain text.
    static bool allRead(const QVector<TextSample> &samples, FileFormat format)
    {
        auto all = [&samples](auto test) { return std::all_of(samples.cbegin(), samples.cend(), test); };
        if (format == FileFormat::FixedWidth)
            return all([](const TextSample &sample) { return sample.readsAsFixedWidth(); });
        if (format != FileFormat::DelimitedText)
            return true;
        // The same delimiter has to pass in all samples: 30 commas in two of them and 30 tabs in
        // the third give false. The samples must not be empty, as the first one sets the number of
        // delimiters.
        for (int delimiter = 0; delimiter < samples.first().m_delimiterCounts.size(); ++delimiter) {
            if (all([delimiter](const TextSample &sample) {
                    return sample.isCommon(sample.m_delimiterCounts.at(delimiter));
                }))
                return true;
        }
        return false;
    }

private:
    bool readsAsFixedWidth() const { return m_longRuns >= 2; }
    // The limit is 2.5 percent of the characters: a sample of 1000 needs 25 of the delimiter, one
    // of 101 needs 3.
    bool isCommon(int count) const { return !(m_size * 0.025 > count); }

    int m_size;
    QVector<int> m_delimiterCounts;
    int m_spaces = 0;
    int m_longRuns = 0;
};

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
    // Removing the two afterwards leaves the order of the others as it is.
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
    // Holds only formats that can be read, so "html", "md" and "yaml" are not found here, while
    // "txt" means fixed width.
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
    // Fixed width is not an output format, so "txt" is still free here and names plain text, next
    // to the table's "log".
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

// The tests run from the most telling to the vaguest, and the first that fits decides.
FileFormat detectTextFormat(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return FileFormat::DelimitedText;
    auto enclosedIn = [&trimmed](const char *first, const char *last) {
        return trimmed.startsWith(QLatin1String(first)) && trimmed.endsWith(QLatin1String(last));
    };
    // Nothing is parsed: the outer characters decide, and they must belong together, so "[1, 2}"
    // goes on to the later tests.
    if (enclosedIn("[", "]") || enclosedIn("{", "}"))
        return FileFormat::Json;
    // A pasted HTML page ends up here too.
    if (enclosedIn("<", ">"))
        return FileFormat::Xml;
    if (enclosedIn("BEGIN:VCARD", "END:VCARD"))
        return FileFormat::VCard;
    // Counts the text with its outer blanks, unlike the tests above. So short a text gives too few
    // characters for the shares that TextSample works with.
    if (text.size() <= 100)
        return FileFormat::DelimitedText;

    constexpr int sampleSize = 1000;
    if (text.size() <= sampleSize)
        return TextSample(text).likelyFormat();
    // A long text is judged by its middle, and by its start and end too, so
    // that a stretch of it unlike the rest does not decide alone: when they
    // disagree, the first format that the middle, start or end suggests and
    // that reads all three.
    const QVector<TextSample> samples{TextSample(text.mid((text.size() - sampleSize) / 2, sampleSize)),
                                      TextSample(text.left(sampleSize)), TextSample(text.right(sampleSize))};
    // In a text of 5000 characters the middle sample starts at 2000. Below 3000 characters the
    // samples overlap, which does no harm to the comparison.
    const FileFormat middle = samples.first().likelyFormat();
    if (std::all_of(samples.cbegin(), samples.cend(),
                    [middle](const TextSample &sample) { return sample.likelyFormat() == middle; }))
        return middle;
    // A sample that suggests plain text ends the search, since allRead accepts that format for any
    // samples.
    for (const TextSample &sample : samples) {
        const FileFormat format = sample.likelyFormat();
        if (TextSample::allRead(samples, format))
            return format;
    }
    // Reached when, for example, the middle looks padded and the ends delimited, but neither
    // format reads all three.
    return FileFormat::PlainText;
}

FileFormatCatalog fileFormatCatalog()
{
    FileFormatCatalog catalog;
    // The lambda takes an int, which settles which overload of fileFormatName is called.
    catalog.formatName = [](int fileType) { return fileFormatName(fileType); };
    catalog.inputFormats = inputFileFormats(false);
    catalog.outputFormats = outputFileFormats();
    catalog.defaultInputExtensions = extensionToFormatMap();
    catalog.defaultOutputExtensions = extensionToFormatMapForList();
    return catalog;
}
