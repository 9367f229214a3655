// The input item's options: constructors, remembered defaults, the copy for
// undo, the compared values and the texts it shows.
#include <QtTest>

#include "core/appaccess.h"
#include "core/enums.h"
#include "core/settings.h"
#include "io/fileformat.h"
#include "io/inputnode.h"
#include "io/metainfo.h"

#include "../core/testapplication.h"
#include "inputtesting.h"

#include <memory>

namespace {

// Keeps the order and any repeated label, so comparing the result checks which rows exist as well
// as their sequence.
QStringList labelsOf(const SummaryRows &rows)
{
    QStringList labels;
    for (const SummaryRow &row : rows)
        labels.append(row.first);
    return labels;
}

// Returns the value of the first row with this label. A missing row gives "(none)" and not an
// empty string, so it can't pass for a row whose value is empty.
QString valueOf(const SummaryRows &rows, const QString &label)
{
    for (const SummaryRow &row : rows) {
        if (row.first == label)
            return row.second;
    }
    return QStringLiteral("(none)");
}

// A schema that differs from a default Schema in each field set here, used where a test must
// notice whether the schema was copied or compared.
Schema usedSchema()
{
    Schema schema;
    schema.inUse = true;
    schema.columnNames = QStringList{QStringLiteral("A"), QStringLiteral("B")};
    schema.missingValues = QStringList{QStringLiteral("x"), QString()};
    schema.extraCols = 1;
    return schema;
}

} // namespace

// Most tests pair a _data function with a test function: QtTest calls the first to fill the table,
// then runs the second once for each row. The class is defined in a .cpp file, so its moc file is
// included at the end.
class TestInputNode : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void newItems_data();
    void newItems();
    void autoRunLeavesHeaderToTheContent_data();
    void autoRunLeavesHeaderToTheContent();
    void rememberedDefaults_data();
    void rememberedDefaults();
    void defaultsThatDoNotConvert();
    void documentConstructorKeepsEveryOption();
    void sourceChangesForgetTheOtherSource();
    void displayNames_data();
    void displayNames();
    void stateValuesLeaveSomeOptionsOut();
    void optionRowsByFileType_data();
    void optionRowsByFileType();
    void optionRowValues();
    void propertyRows();
    void capabilities_data();
    void capabilities();
    void itemKind();

private:
    // Created with the test object and therefore before initTestCase and the first InputNode, and
    // destroyed after the last test has run.
    TestApplication m_application;
};

// QtTest runs this once, ahead of the other tests. The catalog is therefore in place before a
// default is stored or looked up; rememberedDefaults stores under file type 0 and expects the name
// "Delimited text" in the key.
void TestInputNode::initTestCase()
{
    Settings::setFileFormatCatalog(fileFormatCatalog());
}

void TestInputNode::newItems_data()
{
    QTest::addColumn<bool>("clipboard");
    // 0 for an item that reads a file, 1 for one that holds clipboard text.
    QTest::addColumn<int>("medium");
    QTest::addColumn<QString>("metaText");

    // The meta information of a file item names the path and the time, joined by a blank. A
    // clipboard item has no path, so just the time is left.
    QTest::newRow("file") << false << 0
                          << columnVariable(QStringLiteral("FilePath")) + QLatin1Char(' ')
                                 + columnVariable(QStringLiteral("CurrentDateTime"));
    QTest::newRow("clipboard") << true << 1 << columnVariable(QStringLiteral("CurrentDateTime"));
}

// Pins the values an item has straight after construction, for both kinds of source. Other tests
// build on them: rememberedDefaults expects these same values whenever nothing was remembered for
// the item.
void TestInputNode::newItems()
{
    QFETCH(bool, clipboard);
    QFETCH(int, medium);
    QFETCH(QString, metaText);
    // The number of arguments picks the source: a type and a text make a clipboard item, while a
    // type, path, sheet name and alias make a file item. The unique_ptr owns whichever was
    // created.
    std::unique_ptr<InputNode> item(clipboard ? new InputNode(0, QStringLiteral("a,b"))
                                              : new InputNode(0, QStringLiteral("/data/a.csv"),
                                                              QString(), QStringLiteral("a")));
    QCOMPARE(item->medium(), medium);
    QCOMPARE(item->text(), clipboard ? QStringLiteral("a,b") : QString());
    QCOMPARE(item->path(), clipboard ? QString() : QStringLiteral("/data/a.csv"));
    // A number and not a flag, because it has three values: 0 for no header, 1 for a header, and 2
    // while the decision is left to the content, which the auto run test below covers.
    QCOMPARE(item->header(), 1);
    QVERIFY(item->hasHeader());
    QCOMPARE(item->delimiterType(), 0);
    QCOMPARE(item->delimiterChar(), QStringLiteral("*"));
    QCOMPARE(item->encoding(), QStringLiteral("Automatic"));
    QCOMPARE(item->quoting(), 0);
    // Mode 1 goes with an empty list of widths. The option rows show this state as "Automatic", as
    // optionRowValues checks.
    QCOMPARE(item->fixedWidthMode(), 1);
    QVERIFY(item->fixedWidths().isEmpty());
    QVERIFY(item->trimWhitespace());
    QVERIFY(item->simplifyWhitespace());
    QVERIFY(item->ignoreEmptyRows());
    QVERIFY(!item->ignoreRepeatedDelimiters());
    QCOMPARE(item->ignoredRows(), 0);
    QVERIFY(!item->ignoreEmptyColumns());
    QVERIFY(!item->ignoreHiddenExcelColumns());
    QVERIFY(!item->ignoreHiddenExcelRows());
    QCOMPARE(item->showMetaInfo(), 0);
    QCOMPARE(item->metaInfoText(), metaText);
    QCOMPARE(item->metaInfoColumnName(), QStringLiteral("Meta Info"));
    QVERIFY(item->schema() == Schema());
    QCOMPARE(item->jsonArraysAsRows(), 0);
    QVERIFY(!item->watching());
    QVERIFY(!item->isWatchArmed());
    // Nothing has been read yet, so a new item starts out as needing an update.
    QCOMPARE(item->state(), int(ItemStatus::NeedsUpdating));
}

void TestInputNode::autoRunLeavesHeaderToTheContent_data()
{
    QTest::addColumn<bool>("autoRun");
    QTest::addColumn<int>("header");
    QTest::addColumn<bool>("cloneHasHeader");

    // A pending decision reads as "no header" while nothing was read, and a
    // copy takes what hasHeader answers.
    QTest::newRow("auto run on") << true << 2 << false;
    QTest::newRow("auto run off") << false << 1 << true;
}

void TestInputNode::autoRunLeavesHeaderToTheContent()
{
    QFETCH(bool, autoRun);
    QFETCH(int, header);
    QFETCH(bool, cloneHasHeader);
    // Stands before the two items so that the auto run state is already set when their
    // constructors run.
    AutoRunWindow window(autoRun);
    QCOMPARE(isAutoRunChecked(), autoRun);
    InputNode file(0, QStringLiteral("/data/a.csv"), QString(), QString());
    InputNode text(0, QStringLiteral("a,b"));
    QCOMPARE(file.header(), header);
    QCOMPARE(text.header(), header);
    // The undecided state does not survive a copy. With auto run on, header() is 2 and hasHeader()
    // answers false, so the clone has 0; with auto run off, 1 stays 1.
    std::unique_ptr<Node> copy(file.clone());
    QCOMPARE(static_cast<InputNode *>(copy.get())->header(), cloneHasHeader ? 1 : 0);
}

// Each row stores defaults under one extension and then builds an item that may or may not match
// it. A delimiter of 4 means the stored values must be found, and 0 means the item must keep its
// built-in ones. The last row has the right extension but another file type, which is enough to
// miss.
void TestInputNode::rememberedDefaults_data()
{
    QTest::addColumn<int>("fileType");
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("clipboard");
    QTest::addColumn<QString>("storedUnder");
    QTest::addColumn<int>("delimiter");

    QTest::newRow("extension in lower case") << 0 << "/data/data.TSV" << false << "tsv" << 4;
    QTest::newRow("other extension keeps its own") << 0 << "/data/data.csv" << false << "tsv" << 0;
    // A path without an extension has its own place in the settings, written as "(Empty)" in the
    // key.
    QTest::newRow("no extension") << 0 << "/data/data" << false << "(Empty)" << 4;
    QTest::newRow("clipboard") << 0 << "" << true << "clipboard" << 4;
    QTest::newRow("other file type") << 3 << "/data/data.tsv" << false << "tsv" << 0;
}

void TestInputNode::rememberedDefaults()
{
    QFETCH(int, fileType);
    QFETCH(QString, path);
    QFETCH(bool, clipboard);
    QFETCH(QString, storedUnder);
    QFETCH(int, delimiter);
    // The :: is needed, because the local variable already hides the function of the same name
    // inside its own initializer.
    Settings *settings = ::settings();
    // Turns the key part back into the arguments of setInputDefault. Clipboard defaults use mode 1
    // with "clipboard" in the extension's place, and "(Empty)" stands for an empty extension.
    const int mode = storedUnder == QLatin1String("clipboard") ? 1 : 0;
    const QString extension = storedUnder == QLatin1String("(Empty)") ? QString() : storedUnder;
    // Stores under file type 0 whatever type the row's item has; that is why the row with type 3
    // finds nothing. The values below mix real booleans with the texts "true" and "false", and
    // both forms must be understood.
    auto set = [&](const QString &key, const QVariant &value) {
        settings->setInputDefault(mode, 0, extension, key, value);
    };
    set(QStringLiteral("delimiter"), 4);
    set(QStringLiteral("custom_delimiter"), QStringLiteral("~"));
    set(QStringLiteral("encoding"), QStringLiteral("UTF-16LE"));
    set(QStringLiteral("simplify_whitespace"), false);
    set(QStringLiteral("trim_whitespace"), QStringLiteral("false"));
    set(QStringLiteral("ignore_empty_rows"), false);
    set(QStringLiteral("ignore_repeated_delim"), true);
    set(QStringLiteral("ignore_hidden_excel_rows"), QStringLiteral("true"));
    set(QStringLiteral("quoting"), 2);
    set(QStringLiteral("show_meta_info"), 3);
    set(QStringLiteral("meta_info_text"), QStringLiteral("$(UserName)"));
    set(QStringLiteral("meta_info_col_name"), QStringLiteral("Who"));
    set(QStringLiteral("long_or_wide"), 1);
    // Shows that the value really is stored under the expected key. Without this, a row that
    // expects nothing to be found would also pass if storing had failed.
    QVERIFY(settings->cachedContains(QStringLiteral("defaults/inputs/Delimited text/%1/delimiter").arg(storedUnder)));

    std::unique_ptr<InputNode> item(clipboard ? new InputNode(fileType, QStringLiteral("x"))
                                              : new InputNode(fileType, path, QString(), QString()));
    item->setOptionsFromDefaults();
    // One flag is enough for the checks below, because each stored value differs from the built-in
    // one: simplify_whitespace is stored as false where a new item has true, quoting as 2 where it
    // has 0.
    const bool found = delimiter != 0;
    QCOMPARE(item->delimiterType(), delimiter);
    QCOMPARE(item->delimiterChar(), QString(found ? QChar('~') : QChar('*')));
    QCOMPARE(item->encoding(), found ? QStringLiteral("UTF-16LE") : QStringLiteral("Automatic"));
    QCOMPARE(item->simplifyWhitespace(), !found);
    QCOMPARE(item->trimWhitespace(), !found);
    QCOMPARE(item->ignoreEmptyRows(), !found);
    QCOMPARE(item->ignoreRepeatedDelimiters(), found);
    QCOMPARE(item->ignoreHiddenExcelRows(), found);
    QCOMPARE(item->quoting(), found ? 2 : 0);
    QCOMPARE(item->showMetaInfo(), found ? 3 : 0);
    // Compares a yes or no instead of the text, since the built-in text is not the same for file
    // and clipboard items.
    QCOMPARE(item->metaInfoText() == QStringLiteral("$(UserName)"), found);
    QCOMPARE(item->metaInfoColumnName(), found ? QStringLiteral("Who") : QStringLiteral("Meta Info"));
    QCOMPARE(item->jsonArraysAsRows(), found ? 1 : 0);
    // No remembered default for these.
    QCOMPARE(item->header(), 1);
    QCOMPARE(item->ignoredRows(), 0);
    QVERIFY(!item->watching());
}

// Covers stored values of the wrong kind. Text that is no number gives delimiter type 0. Text that
// is no boolean gives false, and not the item's built-in true; QVariant's own toBool() would have
// made it true. An empty custom delimiter is a valid value and replaces the "*".
void TestInputNode::defaultsThatDoNotConvert()
{
    Settings *settings = ::settings();
    // An extension that no other test here uses, so values remembered by rememberedDefaults can't
    // mix with these.
    const QString extension = QStringLiteral("bad");
    settings->setInputDefault(0, 0, extension, QStringLiteral("delimiter"), QStringLiteral("tab"));
    settings->setInputDefault(0, 0, extension, QStringLiteral("trim_whitespace"), QStringLiteral("maybe"));
    settings->setInputDefault(0, 0, extension, QStringLiteral("custom_delimiter"), QString());
    InputNode item(0, QStringLiteral("/data/a.bad"), QString(), QString());
    item.setOptionsFromDefaults();
    QCOMPARE(item.delimiterType(), 0);
    QVERIFY(!item.trimWhitespace());
    QCOMPARE(item.delimiterChar(), QString());
}

void TestInputNode::documentConstructorKeepsEveryOption()
{
    // Declared before the item and its clone and so destroyed after them: the watched file stays
    // on disk for as long as either exists.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("watched.csv"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("a,b\n");
    file.close();

    // The arguments go by position. Many differ from what a new item has, such as width mode 0
    // instead of 1, or false for the three whitespace and empty row options, so an argument that
    // is dropped on the way shows up in the checks below.
    InputNode item(0, 42, 3, QStringLiteral("note"), path, QStringLiteral("S1"), QString(), true, 8,
                   QChar('#'), true, 2, 0, QList<int>{3, 4}, QStringLiteral("UTF-8"), false, false,
                   false, 2, true, true, true, 3, QStringLiteral("meta"), QStringLiteral("M"),
                   usedSchema(), QStringLiteral("alias"), 1, true);
    QCOMPARE(item.id(), 42);
    QCOMPARE(item.fileType(), 3);
    QCOMPARE(item.comment(), QStringLiteral("note"));
    QCOMPARE(item.sheetName(), QStringLiteral("S1"));
    QCOMPARE(item.header(), 1);
    // The header choice must also reach the item's dataset, not just the item's own option.
    QVERIFY(item.dataset().hasHeader());
    QCOMPARE(item.delimiterType(), 8);
    QCOMPARE(item.delimiterChar(), QStringLiteral("#"));
    QVERIFY(item.ignoreRepeatedDelimiters());
    QCOMPARE(item.quoting(), 2);
    QCOMPARE(item.fixedWidthMode(), 0);
    QCOMPARE(item.fixedWidths(), (QList<int>{3, 4}));
    QCOMPARE(item.encoding(), QStringLiteral("UTF-8"));
    QVERIFY(!item.trimWhitespace() && !item.simplifyWhitespace() && !item.ignoreEmptyRows());
    QCOMPARE(item.ignoredRows(), 2);
    QVERIFY(item.ignoreEmptyColumns() && item.ignoreHiddenExcelColumns() && item.ignoreHiddenExcelRows());
    QCOMPARE(item.showMetaInfo(), 3);
    QCOMPARE(item.metaInfoText(), QStringLiteral("meta"));
    QCOMPARE(item.metaInfoColumnName(), QStringLiteral("M"));
    QVERIFY(item.schema() == usedSchema());
    QCOMPARE(item.alias(), QStringLiteral("alias"));
    QCOMPARE(item.jsonArraysAsRows(), 1);
    QVERIFY(item.watching());
    QVERIFY(item.isWatchArmed());

    item.setPos(12, 34);
    std::unique_ptr<Node> copy(item.clone());
    auto *clone = static_cast<InputNode *>(copy.get());
    // Covers the options that stateValues() includes. The schema and the handling of repeated
    // delimiters are not among them, so they are compared on their own, as are the position and
    // the armed watch.
    QCOMPARE(clone->stateValues(), item.stateValues());
    QVERIFY(clone->schema() == item.schema());
    QCOMPARE(clone->pos(), QPointF(12, 34));
    QVERIFY(clone->isWatchArmed());
    QVERIFY(clone->ignoreRepeatedDelimiters());
}

// An item has one source at a time. Setting a text clears path and sheet, setting a path clears
// the text, and either change makes the item need an update.
void TestInputNode::sourceChangesForgetTheOtherSource()
{
    InputNode item(0, QStringLiteral("/data/a.xlsx"), QStringLiteral("S"), QString());
    // A new item already needs updating, so it is first marked as up to date; otherwise the state
    // check after setText() would prove nothing. The same is done again before the path is set.
    item.setState(int(ItemStatus::UpToDate), false);
    item.setText(QStringLiteral("pasted"));
    QCOMPARE(item.text(), QStringLiteral("pasted"));
    QVERIFY(item.path().isEmpty());
    QVERIFY(item.sheetName().isEmpty());
    QCOMPARE(item.state(), int(ItemStatus::NeedsUpdating));

    item.setState(int(ItemStatus::UpToDate), false);
    item.setPathAndSheet(QStringLiteral("/data/b.xlsx"), QStringLiteral("T"));
    QVERIFY(item.text().isEmpty());
    QCOMPARE(item.path(), QStringLiteral("/data/b.xlsx"));
    QCOMPARE(item.sheetName(), QStringLiteral("T"));
    QCOMPARE(item.state(), int(ItemStatus::NeedsUpdating));
}

void TestInputNode::displayNames_data()
{
    QTest::addColumn<bool>("clipboard");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<bool>("example");
    QTest::addColumn<QString>("name");
    // The log name keeps the full path where the display name has just the file name. A sheet is
    // added to both in square brackets.
    QTest::addColumn<QString>("logName");

    QTest::newRow("file") << false << "/data/in/sales.csv" << "" << false << "sales.csv"
                          << "/data/in/sales.csv";
    QTest::newRow("workbook with sheet") << false << "/data/book.xlsx" << "Q1" << false << "book.xlsx[Q1]"
                                         << "/data/book.xlsx[Q1]";
    // Backslashes must count as separators on every platform the test runs on, not just on
    // Windows.
    QTest::newRow("windows path") << false << "C:\\data\\book.xlsx" << "Q1" << false << "book.xlsx[Q1]"
                                  << "C:\\data\\book.xlsx[Q1]";
    // An item without a path shows a placeholder to the user but has an empty log name.
    QTest::newRow("no path") << false << "" << "" << false << "<unset>" << "";
    QTest::newRow("clipboard") << true << "" << "" << false << "Clipboard" << "Clipboard";
    QTest::newRow("example") << true << "" << "" << true << "Input.csv" << "Input.csv";
}

void TestInputNode::displayNames()
{
    QFETCH(bool, clipboard);
    QFETCH(QString, path);
    QFETCH(QString, sheet);
    QFETCH(bool, example);
    QFETCH(QString, name);
    QFETCH(QString, logName);
    // Type 1, a workbook, is used for the rows that name a sheet, and type 0, delimited text, for
    // the others.
    const int type = sheet.isEmpty() ? 0 : 1;
    std::unique_ptr<InputNode> item(clipboard ? new InputNode(type, QStringLiteral("a"))
                                              : new InputNode(type, path, sheet, QString()));
    item->setExample(example);
    QCOMPARE(item->displayName(), name);
    QCOMPARE(item->logName(), logName);
    // Marking an item as an example also makes it up to date, although nothing was read. For the
    // other rows the state is not checked.
    if (example)
        QCOMPARE(item->state(), int(ItemStatus::UpToDate));
}

// Pins what counts as a change when two items are compared by stateValues(). Of the text just the
// length matters: "abc" and "xyz" are equal, "xyzw" is not.
void TestInputNode::stateValuesLeaveSomeOptionsOut()
{
    InputNode first(0, QStringLiteral("abc"));
    InputNode second(0, QStringLiteral("xyz"));
    // Gives both items the same id, so that a difference in id can't decide the comparisons below.
    second.setId(first.id());
    second.setIgnoreRepeatedDelimiters(true);
    second.setSchema(usedSchema());
    // Same length of text, other repeated-delimiter handling and schema: equal.
    QCOMPARE(second.stateValues(), first.stateValues());

    second.setText(QStringLiteral("xyzw"));
    QVERIFY(second.stateValues() != first.stateValues());
    // Back to three characters, so that the fixed widths are the one thing left that can make the
    // values differ.
    second.setText(QStringLiteral("xyz"));
    second.setFixedWidths({3, 4});
    const QVariantList values = second.stateValues();
    // The widths go into the values as a single text joined by semicolons, not as a list.
    QVERIFY(values.contains(QStringLiteral("3;4")));
    QVERIFY(values != first.stateValues());
}

// The labels are expected in exactly this order. A type's own rows come first, then the whitespace
// and empty row options, then meta information and schema. The alias row comes last and appears
// just when the alias is not empty.
void TestInputNode::optionRowsByFileType_data()
{
    QTest::addColumn<int>("fileType");
    QTest::addColumn<QString>("alias");
    QTest::addColumn<QStringList>("labels");

    const QStringList always{"Trim whitespace", "Simplify whitespace", "Ignore empty rows",
                             "Ignore empty columns"};
    const QStringList end{"Meta information", "Uses schema"};
    QTest::newRow("delimited text")
        << 0 << "sales"
        << QStringList{"Delimiter", "Ignore repeated delim", "Quoting", "Encoding", "Ignore",
                       "Has header"} + always + end + QStringList{"Alias"};
    // The two rows for hidden rows and columns go between the shared groups and not in front of
    // them, which is why this list is put together in three parts.
    QTest::newRow("excel: hidden rows and columns, no encoding")
        << 1 << "" << QStringList{"Ignore", "Has header"} + always
                          + QStringList{"Ignore hidden Excel rows", "Ignore hidden Excel columns"} + end;
    QTest::newRow("fixed width") << 3 << ""
                                 << QStringList{"Columns", "Encoding", "Ignore", "Has header"} + always + end;
    // JSON has neither an encoding nor ignored rows nor a header row; XML below differs from it by
    // having an encoding. This agrees with what the capabilities test expects of the two types.
    QTest::newRow("json: format, no header") << 4 << "" << QStringList{"Format"} + always + end;
    QTest::newRow("xml") << 5 << "" << QStringList{"Encoding", "Format"} + always + end;
    QTest::newRow("vcard") << 6 << "" << QStringList{"Encoding", "Ignore"} + always + end;
    QTest::newRow("plain text") << 10 << ""
                                << QStringList{"Encoding", "Ignore", "Has header"} + always + end;
}

void TestInputNode::optionRowsByFileType()
{
    QFETCH(int, fileType);
    QFETCH(QString, alias);
    QFETCH(QStringList, labels);
    // The type is passed in and not derived from the path, so the made-up extension has no bearing
    // on the rows.
    InputNode item(fileType, QStringLiteral("/data/in.x"), QString(), alias);
    QCOMPARE(labelsOf(item.optionRows()), labels);
}

void TestInputNode::optionRowValues()
{
    InputNode item(0, QStringLiteral("/data/a.csv"), QString(), QString());
    item.setDelimiterType(4);
    item.setQuoting(2);
    item.setIgnoredRows(3);
    item.setMetaInfo(2, QStringLiteral("x"), QStringLiteral("y"));
    item.setHasHeader(false);
    // Not a real encoding, but text with markup in it. The row must show it escaped, as the values
    // are meant for display as rich text.
    item.setEncoding(QStringLiteral("<b>"));
    const SummaryRows rows = item.optionRows();
    // The expected text holds a backslash and the letter t, not a tab character.
    QCOMPARE(valueOf(rows, QStringLiteral("Delimiter")), QStringLiteral("Tab (\\t)"));
    QCOMPARE(valueOf(rows, QStringLiteral("Ignore repeated delim")), QStringLiteral("No"));
    QCOMPARE(valueOf(rows, QStringLiteral("Quoting")), QStringLiteral("Unquoted"));
    QCOMPARE(valueOf(rows, QStringLiteral("Ignore")), QStringLiteral("First 3 row(s)"));
    QCOMPARE(valueOf(rows, QStringLiteral("Has header")), QStringLiteral("No"));
    QCOMPARE(valueOf(rows, QStringLiteral("Trim whitespace")), QStringLiteral("Yes"));
    QCOMPARE(valueOf(rows, QStringLiteral("Meta information")), QStringLiteral("At end"));
    QCOMPARE(valueOf(rows, QStringLiteral("Uses schema")), QStringLiteral("No"));
    QCOMPARE(valueOf(rows, QStringLiteral("Encoding")), QStringLiteral("&lt;b&gt;"));

    InputNode json(4, QStringLiteral("/data/a.json"), QString(), QString());
    json.setJsonArraysAsRows(1);
    QCOMPARE(valueOf(json.optionRows(), QStringLiteral("Format")), QStringLiteral("Long (more rows)"));
    InputNode fixed(3, QStringLiteral("/data/a.txt"), QString(), QString());
    QCOMPARE(valueOf(fixed.optionRows(), QStringLiteral("Columns")), QStringLiteral("Automatic"));
}

void TestInputNode::propertyRows()
{
    // The path must not exist. The rows for size and dates are still listed then, and the size row
    // says that the file was not found.
    InputNode file(0, QStringLiteral("/no/such/folder/a.csv"), QString(), QString());
    // With the first flag set, the rows are the short form: type and file, or just the type for
    // clipboard text. Without it they are the full list, and the second flag then adds the option
    // rows to it.
    QCOMPARE(labelsOf(file.propertyRows(true, false)), (QStringList{"Type", "File"}));
    QCOMPARE(valueOf(file.propertyRows(true, false), QStringLiteral("Type")), QStringLiteral("Delimited text"));
    QCOMPARE(valueOf(file.propertyRows(true, false), QStringLiteral("File")),
             QStringLiteral("/no/such/folder/a.csv"));
    const SummaryRows rows = file.propertyRows(false, false);
    QCOMPARE(labelsOf(rows), (QStringList{"Connections out", "Source", "Type", "File location",
                                          "File size", "File created", "File modified"}));
    QCOMPARE(valueOf(rows, QStringLiteral("Source")), QStringLiteral("File"));
    QCOMPARE(valueOf(rows, QStringLiteral("File size")), QStringLiteral("File not found"));
    // Compares counts alone; the option rows themselves are covered by the tests above.
    QCOMPARE(file.propertyRows(false, true).size(), rows.size() + file.optionRows().size());

    // More than a thousand characters, so that the locale's digit grouping comes into play. The
    // expected text is formatted with QLocale too and therefore holds under any locale.
    InputNode text(0, QString(1234, QLatin1Char('x')));
    QCOMPARE(labelsOf(text.propertyRows(true, false)), QStringList{"Type"});
    const SummaryRows textRows = text.propertyRows(false, false);
    QCOMPARE(valueOf(textRows, QStringLiteral("Source")), QStringLiteral("Clipboard"));
    QCOMPARE(valueOf(textRows, QStringLiteral("Size")),
             QStringLiteral("%1 characters").arg(QLocale().toString(1234)));
}

// An encoding can be chosen just for files, and not for each type: delimited text and XML lose it
// when they come from the clipboard, and xlsx and JSON files have none. Ignored rows depend on the
// type and not on the source: JSON and XML are the types here without them.
void TestInputNode::capabilities_data()
{
    QTest::addColumn<bool>("clipboard");
    QTest::addColumn<int>("fileType");
    QTest::addColumn<bool>("encoding");
    QTest::addColumn<bool>("fixedWidth");
    QTest::addColumn<bool>("jsonOrXml");
    QTest::addColumn<bool>("ignoredRows");

    QTest::newRow("delimited file") << false << 0 << true << false << false << true;
    QTest::newRow("delimited clipboard") << true << 0 << false << false << false << true;
    QTest::newRow("xlsx") << false << 1 << false << false << false << true;
    QTest::newRow("fixed width") << false << 3 << true << true << false << true;
    QTest::newRow("json file") << false << 4 << false << false << true << false;
    QTest::newRow("xml file") << false << 5 << true << false << true << false;
    QTest::newRow("xml clipboard") << true << 5 << false << false << true << false;
    QTest::newRow("vcard") << false << 6 << true << false << false << true;
    QTest::newRow("plain text") << false << 10 << true << false << false << true;
}

void TestInputNode::capabilities()
{
    QFETCH(bool, clipboard);
    QFETCH(int, fileType);
    QFETCH(bool, encoding);
    QFETCH(bool, fixedWidth);
    QFETCH(bool, jsonOrXml);
    QFETCH(bool, ignoredRows);
    std::unique_ptr<InputNode> item(clipboard ? new InputNode(fileType, QStringLiteral("a"))
                                              : new InputNode(fileType, QStringLiteral("/a"), QString(), QString()));
    QCOMPARE(item->supportsEncoding(), encoding);
    QCOMPARE(item->isFixedWidth(), fixedWidth);
    QCOMPARE(item->isJsonOrXml(), jsonOrXml);
    QCOMPARE(item->supportsIgnoredRows(), ignoredRows);
}

void TestInputNode::itemKind()
{
    InputNode item(0, QStringLiteral("/data/a.csv"), QString(), QString());
    QCOMPARE(item.type(), int(Node::InputType));
    // Fixes the number besides the name, so that renumbering the item kinds in Node fails here.
    QCOMPARE(item.type(), 65537);
    QCOMPARE(item.maxInputs(), 0);
    // The largest 32-bit int, which amounts to no limit on connections out. An input item takes
    // none in.
    QCOMPARE(item.maxOutputs(), 2147483647);
    QVERIFY(item.canProcess());
    QCOMPARE(item.description(), QStringLiteral("Input from file."));
    QCOMPARE(InputNode(0, QStringLiteral("x")).description(), QStringLiteral("Input from clipboard."));
    QCOMPARE(item.helpTopic(), QStringLiteral("Input_data"));
    QCOMPARE(item.resultText(), QStringLiteral("Read"));
    // The result text follows the state: the same item that answered "Read" a moment ago now
    // reports the error.
    item.setState(int(ItemStatus::Error), false);
    QCOMPARE(item.resultText(), QStringLiteral("Error reading"));
    // Asks twice to make sure that the colour doesn't change from one call to the next.
    QCOMPARE(item.fillColor(true), item.fillColor(true));
    QVERIFY(item.fillColor(true).isValid());
}

DARTFOLD_TEST_APPLESS_MAIN(TestInputNode)
#include "tst_inputnode.moc"
