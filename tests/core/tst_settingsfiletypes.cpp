/*
 * Tests how file types are found and remembered by extension, along with blocked extensions, file
 * dialog filters and the keys of remembered options. A small catalog stands in for the readers and
 * writers; it is installed through a static function, so init() sets it before each test and
 * cleanup() clears it. init() also opens a new ini file, which means nothing is remembered from
 * one test or data row to the next. answerWith() replaces the catalog with one whose file type
 * question is answered by code, and the tests then check how often it was asked and what it
 * offered.
 */
#include "core/settings.h"

#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

using ExtensionMap = QMap<QString, int>;

// The file formats as the readers and writers describe them.
FileFormatCatalog testCatalog()
{
    FileFormatCatalog catalog;
    catalog.formatName = [](int type) {
        // A type number is a position in this list, from 0 for delimited text to 10 for plain
        // text. Reordering the names would change the meaning of every number in the tests.
        static const QStringList names = {
            QStringLiteral("Delimited text"), QStringLiteral("Excel XLSX"), QStringLiteral("Excel XLS"),
            QStringLiteral("Fixed width"), QStringLiteral("JSON"), QStringLiteral("XML"),
            QStringLiteral("vCard"), QStringLiteral("YAML"), QStringLiteral("HTML"),
            QStringLiteral("Markdown"), QStringLiteral("Plain text")
        };
        // value() gives an empty string for a number outside the list, such as the 11 used in
        // several tests, where operator[] would fail.
        return names.value(type);
    };
    // The order is not numeric, as 10 comes before 5, and the tests expect the question to offer
    // the types in exactly this order.
    catalog.inputFormats = { 0, 1, 2, 3, 4, 10, 5, 6 };
    catalog.outputFormats = { 0, 1, 2, 8, 4, 10, 9, 5, 6, 7 };
    // Type 3, fixed width, is missing here although it can be read;
    // inputTypeAlsoRecordedForOutput() depends on that.
    catalog.defaultInputExtensions = {
        { "csv", 0 }, { "geojson", 4 }, { "json", 4 }, { "log", 10 }, { "opml", 5 }, { "tsv", 0 },
        { "txt", 3 }, { "vcf", 6 }, { "xls", 2 }, { "xlsx", 1 }, { "xml", 5 }
    };
    // An extension can mean different types in the two directions: txt is 3 when read and 10 when
    // written.
    catalog.defaultOutputExtensions = {
        { "csv", 0 }, { "html", 8 }, { "json", 4 }, { "log", 10 }, { "md", 9 }, { "tsv", 0 },
        { "txt", 10 }, { "vcf", 6 }, { "xls", 2 }, { "xlsx", 1 }, { "xml", 5 }, { "yaml", 7 }
    };
    return catalog;
}

} // namespace

class TestSettingsFileTypes : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void blockedExtensions_data();
    void blockedExtensions();
    void defaultBlockedList();
    void inputDialogFilter();
    void outputDialogFilterPutsXlsxFirst();
    void sameTypeTwice();
    void plainTextAdditionsAreKept();
    void askedTypeIsRemembered();
    void unchosenTypeIsAskedAgain_data();
    void unchosenTypeIsAskedAgain();
    void inputTypeAlsoRecordedForOutput();
    void outputTypeRecorded();
    void rememberedOptionKeys_data();
    void rememberedOptionKeys();

private:
    void answerWith(int type);

    QTemporaryDir m_dir;
    int m_fileCount = 0;
    std::unique_ptr<Settings> m_settings;
    // Counts the questions asked since init(), which shows whether a type was remembered or asked
    // for again.
    int m_questions = 0;
    QList<int> m_offered;
};

void TestSettingsFileTypes::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_dir.isValid());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_dir.path());
}

// Qt Test calls this before each test function and each data row, so the counter gives every one
// its own file.
void TestSettingsFileTypes::init()
{
    Settings::setFileFormatCatalog(testCatalog());
    m_settings = std::make_unique<Settings>(m_dir.filePath(QStringLiteral("types%1.ini").arg(++m_fileCount)));
    m_questions = 0;
    m_offered.clear();
}

// The installed catalog may hold the function from answerWith(), which points to this object, so
// it is replaced here and cannot outlive the test.
void TestSettingsFileTypes::cleanup()
{
    m_settings.reset();
    Settings::setFileFormatCatalog(FileFormatCatalog());
}

// Makes the question return the given type, or the caller's fallback when the type is negative, as
// if the user had cancelled. The type is captured by value because the function runs long after
// this call has returned.
void TestSettingsFileTypes::answerWith(int type)
{
    FileFormatCatalog catalog = testCatalog();
    catalog.chooseFileType = [this, type](QWidget *, const QString &, const QList<int> &formats, int fallback) {
        ++m_questions;
        m_offered = formats;
        return type < 0 ? fallback : type;
    };
    Settings::setFileFormatCatalog(catalog);
}

void TestSettingsFileTypes::blockedExtensions_data()
{
    QTest::addColumn<QString>("blocked"); // empty: the default list
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("isBlocked");

    // Extensions are compared without regard to case.
    QTest::newRow("upper-case zip") << QString() << "/tmp/archive.ZIP" << true;
    QTest::newRow("shell script") << QString() << "/home/me/run.sh" << true;
    QTest::newRow("AppImage") << QString() << "/opt/Tool.AppImage" << true;
    QTest::newRow("desktop entry") << QString() << "a.desktop" << true;
    QTest::newRow("csv") << QString() << "/data/in.csv" << false;
    QTest::newRow("no extension") << QString() << "/data/README" << false;
    // Only the file name counts, so the dot in the folder name does not make zip the extension.
    QTest::newRow("dot in folder only") << QString() << "/data/v1.zip/README" << false;
    // The list is split at the commas, and spaces, a leading dot and case are ignored, which
    // leaves txt and csv. The empty parts at the end are dropped and do not stand for files
    // without an extension.
    QTest::newRow("list: TXT") << "TXT, .csv,," << "notes.txt" << true;
    QTest::newRow("list: .csv") << "TXT, .csv,," << "in.CSV" << true;
    QTest::newRow("list: other") << "TXT, .csv,," << "in.tsv" << false;
    QTest::newRow("list: empty parts block nothing") << "TXT, .csv,," << "README" << false;
    // A lone dot is the way to name files without an extension: it is a real entry, but nothing is
    // left of it once the dot is taken off.
    QTest::newRow("single dot blocks no extension") << "csv, . " << "README" << true;
}

void TestSettingsFileTypes::blockedExtensions()
{
    QFETCH(QString, blocked);
    QFETCH(QString, path);
    QFETCH(bool, isBlocked);

    // An empty column leaves the keys unset, so the row tests the default list.
    if (!blocked.isEmpty()) {
        m_settings->setBlockedInputExtensions(blocked);
        m_settings->setBlockedOutputExtensions(blocked);
    }
    QCOMPARE(m_settings->isInputExtensionBlocked(path), isBlocked);
    QCOMPARE(m_settings->isOutputExtensionBlocked(path), isBlocked);
}

void TestSettingsFileTypes::defaultBlockedList()
{
    const QString list = Settings::defaultBlockedExtensions();
    QVERIFY(list.startsWith(QStringLiteral("7z,AppImage,arj,arx,bash,bat,")));
    QVERIFY(list.endsWith(QStringLiteral(",vcl,zip,zsh")));
    QVERIFY(!list.contains(QLatin1Char(' ')));
    QStringList parts = list.split(QLatin1Char(','));
    QCOMPARE(parts.size(), 33);
    QStringList sorted = parts;
    std::sort(sorted.begin(), sorted.end());
    // The order is by character code, with digits before capitals and capitals before small
    // letters, so AppImage stands between 7z and arj. A new entry has to follow it, and the count
    // above has to change too.
    QCOMPARE(parts, sorted);
    QCOMPARE(m_settings->blockedInputExtensions(), list);
    QCOMPARE(m_settings->blockedOutputExtensions(), list);
}

void TestSettingsFileTypes::inputDialogFilter()
{
    m_settings->setInputFileExtensions({ { "tsv", 0 }, { "csv", 0 } });
    // All input extensions share one filter entry, in alphabetical order, since the map sorts its
    // keys.
    QCOMPARE(m_settings->inputFileDialogFilter(), QStringLiteral("Input data files (*.csv *.tsv);;All Files (*.*)"));
}

void TestSettingsFileTypes::outputDialogFilterPutsXlsxFirst()
{
    // Each extension gets its own entry, sorted by format name and then by extension. XLSX is the
    // exception, as plain sorting would put "Excel XLS" before it. vCard comes last because small
    // letters sort after capitals.
    QCOMPARE(m_settings->outputFileDialogFilter(),
             QStringLiteral("Delimited text file (*.csv);;Delimited text file (*.tsv);;"
                            "Excel XLSX file (*.xlsx);;Excel XLS file (*.xls);;HTML file (*.html);;"
                            "JSON file (*.json);;Markdown file (*.md);;Plain text file (*.log);;"
                            "Plain text file (*.txt);;XML file (*.xml);;YAML file (*.yaml);;vCard file (*.vcf)"));
}

void TestSettingsFileTypes::sameTypeTwice()
{
    // With the marker set, log and txt are not added to the map, so the filter shows only the
    // three extensions written here.
    m_settings->setValue(QStringLiteral("added_plaintext_output"), true);
    m_settings->setOutputFileExtensions({ { "tsv", 0 }, { "csv", 0 }, { "xlsx", 1 } });
    QCOMPARE(m_settings->outputFileDialogFilter(),
             QStringLiteral("Delimited text file (*.csv);;Delimited text file (*.tsv);;Excel XLSX file (*.xlsx)"));
    // Type 0 has both csv and tsv, and the first in alphabetical order is returned. A type without
    // an extension gives an empty string.
    QCOMPARE(m_settings->outputExtensionForType(0), QStringLiteral("csv"));
    QCOMPARE(m_settings->outputExtensionForType(1), QStringLiteral("xlsx"));
    QCOMPARE(m_settings->outputExtensionForType(7), QString());
}

void TestSettingsFileTypes::plainTextAdditionsAreKept()
{
    const QString path = m_settings->fileName();
    m_settings->setOutputFileExtensions({ { "csv", 0 } });
    const ExtensionMap expected = { { "csv", 0 }, { "log", 10 }, { "txt", 10 } };
    // The first read adds log and txt as plain text and sets the marker; the second read must then
    // give the same map.
    QCOMPARE(m_settings->outputFileExtensions(), expected);
    QVERIFY(m_settings->value(QStringLiteral("added_plaintext_output")).toBool());
    QCOMPARE(m_settings->outputFileExtensions(), expected);

    // The first store is closed before the file is opened again, so the check covers what was
    // saved.
    m_settings.reset();
    Settings restarted(path);
    QCOMPARE(restarted.outputFileExtensions(), expected);

    // Once the marker is set, extensions the user removed stay removed.
    restarted.setOutputFileExtensions({ { "csv", 0 } });
    QCOMPARE(restarted.outputFileExtensions(), ExtensionMap({ { "csv", 0 } }));
}

void TestSettingsFileTypes::askedTypeIsRemembered()
{
    answerWith(0);
    // Type 11 lies past the last format and stands for no type chosen. It is returned but not
    // remembered, so the key is not even created.
    QCOMPARE(m_settings->inputFileType(nullptr, QStringLiteral("/data/in.abc"), 11, false), 11);
    QVERIFY(!m_settings->contains(QStringLiteral("input_file_extensions")));

    // The answer 0 wins over the suggested type 3.
    QCOMPARE(m_settings->inputFileType(nullptr, QStringLiteral("/data/in.abc"), 3, true), 0);
    QCOMPARE(m_questions, 1);
    QCOMPARE(m_offered, testCatalog().inputFormats);

    // The stored map must hold the defaults as well as the new entry, or csv and the others would
    // be unknown once the key exists.
    ExtensionMap expected = testCatalog().defaultInputExtensions;
    expected.insert(QStringLiteral("abc"), 0);
    QCOMPARE(m_settings->intMap(QStringLiteral("input_file_extensions")), expected);

    QCOMPARE(m_settings->inputFileType(nullptr, QStringLiteral("/data/next.csv"), 3, true), 0);
    // The capital extension finds the entry saved as abc, so the user is not asked a second time.
    QCOMPARE(m_settings->inputFileType(nullptr, QStringLiteral("/data/other.ABC"), 3, true), 0);
    QCOMPARE(m_questions, 1);
}

void TestSettingsFileTypes::unchosenTypeIsAskedAgain_data()
{
    QTest::addColumn<bool>("ask");
    QTest::addColumn<int>("answer"); // -1: the user cancels
    QTest::addColumn<int>("defaultType");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("stored");

    QTest::newRow("no asking: default stored") << false << 4 << 3 << 3 << 3;
    // The 11 in the last column is the entry the test starts with, left as it was. In the
    // cancelled row below, the default 5 is used and stored as if it had been chosen.
    QTest::newRow("no asking, default 11: nothing stored") << false << 4 << 11 << 11 << 11;
    QTest::newRow("asked and chosen") << true << 4 << 3 << 4 << 4;
    QTest::newRow("asked and cancelled") << true << -1 << 5 << 5 << 5;
    QTest::newRow("asked, no type chosen") << true << 11 << 3 << 11 << 11;
}

void TestSettingsFileTypes::unchosenTypeIsAskedAgain()
{
    QFETCH(bool, ask);
    QFETCH(int, answer);
    QFETCH(int, defaultType);
    QFETCH(int, type);
    QFETCH(int, stored);

    answerWith(answer);
    // The extension is in the map, but its type 11 counts as unknown, so the type is worked out
    // again.
    m_settings->setInputFileExtensions({ { "csv", 0 }, { "xyz", 11 } });
    QCOMPARE(m_settings->inputFileType(nullptr, QStringLiteral("in.xyz"), defaultType, ask), type);
    QCOMPARE(m_questions, ask ? 1 : 0);
    // The fallback -1 tells a missing entry from type 0, which value() would otherwise return for
    // both.
    QCOMPARE(m_settings->inputFileExtensions().value(QStringLiteral("xyz"), -1), stored);
}

void TestSettingsFileTypes::inputTypeAlsoRecordedForOutput()
{
    m_settings->setOutputFileExtensions({ { "csv", 0 }, { "dat", 11 } });
    m_settings->setInputFileExtensions({ { "csv", 0 }, { "fw", 11 } });
    // Type 0 can also be written, so the result replaces the unchosen 11 for dat in the output map
    // too.
    QCOMPARE(m_settings->inputFileType(nullptr, QStringLiteral("in.dat"), 0, false), 0);
    QCOMPARE(m_settings->outputFileExtensions().value(QStringLiteral("dat")), 0);

    // Fixed width is no output format: the output map keeps its entry.
    m_settings->setOutputFileExtensions({ { "csv", 0 }, { "fw", 11 } });
    QCOMPARE(m_settings->inputFileType(nullptr, QStringLiteral("in.fw"), 3, false), 3);
    QCOMPARE(m_settings->outputFileExtensions().value(QStringLiteral("fw")), 11);
}

void TestSettingsFileTypes::outputTypeRecorded()
{
    answerWith(9);
    QCOMPARE(m_settings->outputFileType(nullptr, QStringLiteral("notes.markdown"), 0, true), 9);
    QCOMPARE(m_offered, testCatalog().outputFormats);
    QCOMPARE(m_settings->outputFileExtensions().value(QStringLiteral("markdown")), 9);
    // The second file with this extension uses the remembered type, and xlsx is known from the
    // defaults, so the count below stays at 1.
    QCOMPARE(m_settings->outputFileType(nullptr, QStringLiteral("more.markdown"), 0, true), 9);
    QCOMPARE(m_settings->outputFileType(nullptr, QStringLiteral("out.xlsx"), 0, true), 1);
    QCOMPARE(m_questions, 1);
}

void TestSettingsFileTypes::rememberedOptionKeys_data()
{
    QTest::addColumn<bool>("output");
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("fileType");
    QTest::addColumn<QString>("extension");
    QTest::addColumn<QString>("key");

    // The key is built from direction, format name, extension and option. In mode 1 the word
    // clipboard replaces the extension, even if one is given, and a missing extension becomes
    // (Empty). As the format name is part of the key, renaming a format loses its remembered
    // options.
    QTest::newRow("input file") << false << 0 << 0 << "txt" << "defaults/inputs/Delimited text/txt/delimiter";
    QTest::newRow("input clipboard") << false << 1 << 4 << "json" << "defaults/inputs/JSON/clipboard/delimiter";
    QTest::newRow("input without extension") << false << 0 << 0 << "" << "defaults/inputs/Delimited text/(Empty)/delimiter";
    QTest::newRow("output file") << true << 0 << 1 << "xlsx" << "defaults/outputs/Excel XLSX/xlsx/delimiter";
}

void TestSettingsFileTypes::rememberedOptionKeys()
{
    QFETCH(bool, output);
    QFETCH(int, mode);
    QFETCH(int, fileType);
    QFETCH(QString, extension);
    QFETCH(QString, key);

    const QString option = QStringLiteral("delimiter");
    if (output) {
        QVERIFY(!m_settings->hasOutputDefault(mode, fileType, extension, option));
        m_settings->setOutputDefault(mode, fileType, extension, option, 4);
        QCOMPARE(m_settings->outputDefault(mode, fileType, extension, option).toInt(), 4);
        // Inputs and outputs are kept apart: an option saved for output must not show up for
        // input.
        QVERIFY(!m_settings->hasInputDefault(mode, fileType, extension, option));
    } else {
        QVERIFY(!m_settings->hasInputDefault(mode, fileType, extension, option));
        m_settings->setInputDefault(mode, fileType, extension, option, 4);
        QVERIFY(m_settings->hasInputDefault(mode, fileType, extension, option));
        QCOMPARE(m_settings->inputDefault(mode, fileType, extension, option).toInt(), 4);
    }
    // Reading the full key directly checks the stored path itself, which the paired setter and
    // getter alone would not reveal.
    QCOMPARE(m_settings->value(key).toInt(), 4);

    // Transform options are kept under the transform's name and the option alone, with no mode,
    // type or extension.
    QVERIFY(!m_settings->hasTransformDefault(QStringLiteral("Concat_Rows"), QStringLiteral("mode")));
    m_settings->setTransformDefault(QStringLiteral("Concat_Rows"), QStringLiteral("mode"), true);
    QVERIFY(m_settings->hasTransformDefault(QStringLiteral("Concat_Rows"), QStringLiteral("mode")));
    QCOMPARE(m_settings->value(QStringLiteral("defaults/transforms/Concat_Rows/mode")).toBool(), true);
}

DARTFOLD_TEST_MAIN(TestSettingsFileTypes)
#include "tst_settingsfiletypes.moc"
