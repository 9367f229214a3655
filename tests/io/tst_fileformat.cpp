/*
 * Pins down what the program knows of each file format by its number, which defaults a path leads
 * to, and which format is guessed from a piece of text. Most checks call free functions that take
 * or return plain numbers, so the tables also fix which number stands for which format. The lists
 * and maps are compared whole, so a format added or moved has to be entered here too. The last
 * test hands the same catalog to Settings and expects the same answers from there.
 */
#include "core/settings.h"
#include "io/fileformat.h"

#include <QtTest/QtTest>

using IntList = QList<int>;
using ExtensionMap = QMap<QString, int>;

class TestFileFormat : public QObject
{
    Q_OBJECT

private slots:
    void texts_data();
    void texts();
    void capabilities();
    void formatLists();
    void extensionTables();
    void defaultsForPath_data();
    void defaultsForPath();
    void detectTextFormat_data();
    void detectTextFormat();
    void catalogFeedsSettings();
};

void TestFileFormat::texts_data()
{
    // A plain int rather than the enumeration, so that the table can also hold numbers that are no
    // format.
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("extension");

    QTest::newRow("delimited") << 0 << "Delimited text"
                               << "Comma Separated Value (CSV), Tab Separated Value (TSV) etc." << "csv";
    QTest::newRow("xlsx") << 1 << "Excel XLSX" << "Excel spreadsheet (Excel 2007 and later)" << "xlsx";
    QTest::newRow("xls") << 2 << "Excel XLS" << "Excel spreadsheet (Excel 2003 and earlier)" << "xls";
    QTest::newRow("fixed width") << 3 << "Fixed width" << "Text file with columns of fixed width" << "txt";
    QTest::newRow("json") << 4 << "JSON" << "JavaScript Object Notation" << "json";
    QTest::newRow("xml") << 5 << "XML" << "Extensible Markup Language" << "xml";
    QTest::newRow("vcard") << 6 << "vCard" << "Virtual Contact File" << "vcf";
    QTest::newRow("yaml") << 7 << "YAML" << "Yet Another Markup Language" << "yaml";
    QTest::newRow("html") << 8 << "HTML" << "Hypertext Markup Language" << "html";
    QTest::newRow("markdown") << 9 << "Markdown" << "Markdown" << "md";
    QTest::newRow("plain text") << 10 << "Plain text" << "Plain text, one value per row" << "log";
    // Numbers just past the last format and below the first give empty texts.
    QTest::newRow("no format") << 11 << "" << "" << "";
    QTest::newRow("negative") << -1 << "" << "" << "";
}

void TestFileFormat::texts()
{
    QFETCH(int, format);
    QFETCH(QString, name);
    QFETCH(QString, description);
    QFETCH(QString, extension);
    QCOMPARE(fileFormatName(format), name);
    QCOMPARE(fileFormatDescription(format), description);
    QCOMPARE(defaultFileExtension(format), extension);
}

// Asks each question of every number from 0 to 11 and collects those that say yes, so a wrong yes
// shows up as well as a missing one. The 11, which has no name, still counts as tabular.
void TestFileFormat::capabilities()
{
    IntList excel, comment, tabular;
    for (int format = 0; format <= 11; ++format) {
        if (isExcelFormat(format))
            excel.append(format);
        if (supportsFileComment(format))
            comment.append(format);
        if (isTabularFileFormat(format))
            tabular.append(format);
    }
    QCOMPARE(excel, (IntList{1, 2}));
    QCOMPARE(comment, (IntList{5, 7, 8, 9}));
    QCOMPARE(tabular, (IntList{0, 1, 2, 3, 8, 9, 10, 11}));
}

// The order counts as well as the content, since lists are compared element by element. With true
// the input list loses the two Excel formats. Fixed width can be read but not written; YAML, HTML
// and Markdown can be written but not read.
void TestFileFormat::formatLists()
{
    QCOMPARE(inputFileFormats(false), (IntList{0, 1, 2, 3, 4, 10, 5, 6}));
    QCOMPARE(inputFileFormats(true), (IntList{0, 3, 4, 10, 5, 6}));
    QCOMPARE(outputFileFormats(), (IntList{0, 1, 2, 8, 4, 10, 9, 5, 6, 7}));
}

// The two tables differ on purpose for some extensions: txt is read as fixed width (3) but written
// as plain text (10). A map compares equal only if no entry is missing or extra.
void TestFileFormat::extensionTables()
{
    const ExtensionMap input{{"csv", 0},  {"geojson", 4}, {"json", 4}, {"log", 10},
                             {"opml", 5}, {"tsv", 0},     {"txt", 3},  {"vcf", 6},
                             {"xls", 2},  {"xlsx", 1},    {"xml", 5}};
    QCOMPARE(extensionToFormatMap(), input);
    const ExtensionMap output{{"csv", 0}, {"html", 8}, {"json", 4}, {"log", 10},
                              {"md", 9},  {"tsv", 0},  {"txt", 10}, {"vcf", 6},
                              {"xls", 2}, {"xlsx", 1}, {"xml", 5},  {"yaml", 7}};
    QCOMPARE(extensionToFormatMapForList(), output);
}

void TestFileFormat::defaultsForPath_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("delimiter");
    QTest::addColumn<int>("quoting");

    QTest::newRow("tsv") << "/data/a.tsv" << int(DelimiterType::Tab) << int(OutputQuoting::Never);
    QTest::newRow("txt") << "a.txt" << int(DelimiterType::Tab) << int(OutputQuoting::Never);
    QTest::newRow("upper case TAB") << "a.TAB" << int(DelimiterType::Tab) << int(OutputQuoting::Never);
    QTest::newRow("csv") << "/data/a.csv" << int(DelimiterType::Comma) << int(OutputQuoting::AsNeeded);
    // The dot belongs to the folder, so the file has no suffix and gets the comma. Taking whatever
    // follows the last dot of the whole path would give "t/a" here.
    QTest::newRow("no suffix") << "/data.t/a" << int(DelimiterType::Comma) << int(OutputQuoting::AsNeeded);
    QTest::newRow("windows path") << "C:\\data.t\\a.tsv" << int(DelimiterType::Tab) << int(OutputQuoting::Never);
}

void TestFileFormat::defaultsForPath()
{
    QFETCH(QString, path);
    QFETCH(int, delimiter);
    QFETCH(int, quoting);
    QCOMPARE(int(defaultDelimiterForPath(path)), delimiter);
    QCOMPARE(int(defaultQuotingForPath(path)), quoting);
}

void TestFileFormat::detectTextFormat_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("format");

    const QString padding(200, QLatin1Char('x'));
    QTest::newRow("empty") << "  \n " << 0;
    QTest::newRow("json array") << "[1, 2]" << 4;
    QTest::newRow("json object") << " {\"a\": 1}\n" << 4;
    QTest::newRow("xml element") << "<name>Ann</name>" << 5;
    // A web page counts as XML, because HTML is not among the formats that can be read.
    QTest::newRow("html page") << "<html><body>" + padding + "</body></html>" << 5;
    QTest::newRow("vcard") << "BEGIN:VCARD\nFN:Ann\nEND:VCARD\n" << 6;
    // The opening line alone is not enough; the closing one must be there too.
    QTest::newRow("vcard without end") << "BEGIN:VCARD\nFN:Ann" << 0;
    // 100 characters without a delimiter still fall back to delimited text, while the list of
    // words further down, with 560 characters, is taken as plain text.
    QTest::newRow("100 characters, no delimiters") << QString(100, QLatin1Char('w')) << 0;
    QString columns;
    for (int i = 0; i < 20; ++i)
        columns += QStringLiteral("Name%1     Age%1     City%1\n").arg(i);
    QTest::newRow("columns padded with spaces") << columns << 3;
    QString words;
    for (int i = 0; i < 30; ++i)
        words += QStringLiteral("some words here %1\n").arg(i);
    QTest::newRow("list of words") << words << 10;
    QString commas;
    // Each piece is 26 letters, 10 digits, 3 letters and the comma, so 40 characters. Thirty of
    // them give 1200 characters with 30 commas, which is still enough for delimited text.
    for (int i = 0; i < 30; ++i)
        commas += QStringLiteral("abcdefghijklmnopqrstuvwxyz0123456789abc,");
    QTest::newRow("one comma per 40 characters") << commas << 0;
    // Only characters 500 to 1499 count: the tabs in the middle decide.
    const QString middleTabs = QString(500, QLatin1Char('y')) + QString(1000, QLatin1Char('\t'))
                               + QString(500, QLatin1Char('y'));
    QTest::newRow("2000 characters, middle sample") << middleTabs << 0;
    const QString outerTabs = QString(500, QLatin1Char('\t')) + QString(1000, QLatin1Char('y'))
                              + QString(500, QLatin1Char('\t'));
    QTest::newRow("2000 characters, delimiters outside the sample") << outerTabs << 10;
    // Start, middle and end are judged: a stretch unlike the rest does not
    // decide alone.
    QString csv = QStringLiteral("id,city,note\n");
    // Rows 2001 to 3000 of 5000 hold the runs of spaces, so they fill the middle, while start and
    // end are ordinary CSV.
    for (int row = 1; row <= 5000; ++row)
        csv += QStringLiteral("%1,Paris,%2\n").arg(row).arg(row > 2000 && row <= 3000 ? "see   note   below" : "ok");
    QTest::newRow("CSV with runs of spaces in its middle") << csv << 0;
    // The grouped number is exactly 17 characters long, so it fills its column and the lines stay
    // aligned. Its four commas a line in rows 101 to 200 must not turn the listing into CSV.
    QString listing;
    for (int row = 1; row <= 300; ++row)
        listing += QStringLiteral("%1    %2    %3\n")
                       .arg(QStringLiteral("name%1").arg(row), -10)
                       .arg(row > 100 && row <= 200 ? QStringLiteral("1,234,567,890,123") : QStringLiteral("12"), 17)
                       .arg(QStringLiteral("ok"));
    QTest::newRow("padded columns with grouped numbers in the middle") << listing << 3;
    // Here the middle third is real CSV between padded columns, and the expected answer is neither
    // of the two but plain text.
    QString mixed;
    for (int row = 1; row <= 300; ++row)
        mixed += row > 100 && row <= 200 ? QStringLiteral("%1,a,b,c,d\n").arg(row)
                                         : QStringLiteral("name%1    value    ok\n").arg(row);
    QTest::newRow("middle read by no other sample") << mixed << 10;
}

void TestFileFormat::detectTextFormat()
{
    QFETCH(QString, text);
    QFETCH(int, format);
    // The leading :: is needed because the slot has the same name and would hide the free function
    // inside the class.
    QCOMPARE(int(::detectTextFormat(text)), format);
}

void TestFileFormat::catalogFeedsSettings()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    // The catalog is static and so shared by all Settings objects. It is set before the object
    // below is made, whose own file lies in a temporary folder and leaves the user's settings
    // alone.
    Settings::setFileFormatCatalog(fileFormatCatalog());
    Settings settings(folder.filePath(QStringLiteral("dartfold.ini")));
    QCOMPARE(settings.inputFileExtensions(), extensionToFormatMap());
    QCOMPARE(settings.outputFileExtensions(), extensionToFormatMapForList());
    // Neither call is given a usable format number, so the extension decides, in capitals too: txt
    // means fixed width for input and plain text for output.
    QCOMPARE(settings.inputFileType(nullptr, QStringLiteral("/data/a.TXT"), 11, false),
             int(FileFormat::FixedWidth));
    QCOMPARE(settings.outputFileType(nullptr, QStringLiteral("/data/a.txt"), 11, false),
             int(FileFormat::PlainText));
    QCOMPARE(Settings::fileFormatCatalog().formatName(3), QStringLiteral("Fixed width"));
}

DARTFOLD_TEST_MAIN(TestFileFormat)
#include "tst_fileformat.moc"
