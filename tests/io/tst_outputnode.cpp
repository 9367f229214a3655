// The output item without writing: its defaults, remembered options, copies,
// texts, locations and the column settings that follow columns by identity.
#include "core/appaccess.h"
#include "core/paths.h"
#include "core/settings.h"
#include "io/fileformat.h"
#include "io/outputnode.h"
#include "io/xmlelementname.h"

#include "outputtestsupport.h"

#include "../core/testapplication.h"

// Checks an OutputNode through its accessors, with nothing written to disk. Simple tests build a
// node directly and compare its values. Tests that need columns put a fake input in front of it
// through OutputFlow and must process that input first, because manual formats, types and the
// files column are tied to column identities that come from the input's dataset. Settings read
// from a document start as texts and are turned into identities by refreshParameters once columns
// exist. The remembered defaults and the date formats go through the shared settings(), so the
// tests that depend on them store their own values first.
Q_DECLARE_METATYPE(ColumnId)

namespace {

// Builds a node with the long constructor, passing the files column, Excel formats and JSON types
// as stored texts, so it starts with its references pending. Both modes default to 2, the one in
// which the manual lists take effect. The caller takes charge of the bare pointer: one test wraps
// it in a unique_ptr, others hand it to OutputFlow.
OutputNode *documentOutput(const QString &multiFileColumn, const QString &excelFormats,
                           const QString &jsonTypes, int excelMode = 2, int jsonMode = 2)
{
    return new OutputNode(7, 1, multiFileColumn, true, 0, QString(), QStringLiteral("/out/a.csv"),
                          QString(), QString(), QString(), 1, QStringLiteral("*"),
                          QStringLiteral("UTF-8"), true, 1, 1, QString(), QStringLiteral("root"),
                          QString(), QStringLiteral("record"), true, true, excelMode, excelFormats,
                          jsonMode, jsonTypes, 0, 0, true, true, QString(), QString(), false,
                          QString());
}

// Three columns a, b, c whose identities the input keeps whatever their order.
Dataset identifiedColumns(int inputId, const QList<int> &order)
{
    const QStringList names{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
    QStringList header;
    QList<ColumnId> ids;
    QStringList row;
    // The order {2, 0, 1} gives the header c, a, b, the identities 3, 1, 2 and the row c1, a1, b1.
    for (const int column : order) {
        header.append(names.at(column));
        // The identity comes from the column's place in names plus one, not from its place in the
        // header, so c stays ColumnId(inputId, 3) wherever it stands.
        ids.append(ColumnId(inputId, uint(column + 1)));
        row.append(names.at(column) + QLatin1Char('1'));
    }
    Dataset dataset = makeDataset(header, {row});
    // The list needs one identity per header column in the same order, which the loop guarantees
    // by appending to both in step.
    dataset.setColumnIds(ids);
    return dataset;
}

// Keeps the order of the rows, so comparing the result with a list checks the sequence as well as
// the labels.
QStringList labels(const SummaryRows &rows)
{
    QStringList result;
    for (const SummaryRow &row : rows)
        result.append(row.first);
    return result;
}

// Returns the value of the first row with this label. A missing row gives "(none)" rather than an
// empty string, so a failed comparison tells an absent row from one without a value.
QString valueOf(const SummaryRows &rows, const QString &label)
{
    for (const SummaryRow &row : rows) {
        if (row.first == label)
            return row.second;
    }
    return QStringLiteral("(none)");
}

} // namespace

// Qt Test runs the private slots as tests. A slot ending in _data runs first and fills the table
// for the slot of the same name, which is then called once per row and reads its values with
// QFETCH; the column names and types have to agree in both.
class TestOutputNode : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void newOutputDefaults_data();
    void newOutputDefaults();
    void rememberedDefaults_data();
    void rememberedDefaults();
    void fileCommentMacros();
    void displayName_data();
    void displayName();
    void resultText_data();
    void resultText();
    void optionRows_data();
    void optionRows();
    void writeHeaderRowOnAppend();
    void displayPathPrefersLastWritten();
    void pathWithInputMacros_data();
    void pathWithInputMacros();
    void stateValuesIgnoreConfirmation();
    void cloneCopiesOptionsAndPendingTexts();
    void storedReferencesResolve_data();
    void storedReferencesResolve();
    void storedReferencesWaitForColumns();
    void manualFormatsFollowMovedColumns();
    void generalModeGivesGeneralEverywhere();
    void manualTypesStoreOnlyNonAutomatic();
    void automaticJsonTypes_data();
    void automaticJsonTypes();
    void automaticExcelFormats();
    void automaticDatesHoldToEveryRow();
    void noSingleInputGivesNothing();
    void remapMovesOnlyMappedItems();
    void xmlElementNames_data();
    void xmlElementNames();
    void xmlPathNames_data();
    void xmlPathNames();
    void itemKind();

private:
    // A member, so that it is constructed with the test object, before the first slot runs, and
    // lives until the last one has finished.
    TestApplication m_application;
};

// Qt Test calls this once before the other slots, so the format catalog is in place by the time a
// test uses settings().
void TestOutputNode::initTestCase()
{
    Settings::setFileFormatCatalog(fileFormatCatalog());
}

void TestOutputNode::newOutputDefaults_data()
{
    QTest::addColumn<int>("fileType");
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("delimiter");
    QTest::addColumn<int>("quote");
    QTest::addColumn<bool>("bom");

    // Delimiter 4 is the tab and 1 the comma; quote 2 means never and 0 as needed. The suffix
    // decides here: this row and the next have the same file type 0 but differ in both values.
    QTest::newRow("tsv is tab, never quoted") << 0 << "/out/result.tsv" << 4 << 2 << true;
    QTest::newRow("csv is comma, as needed") << 0 << "/out/result.csv" << 1 << 0 << true;
    // The upper-case suffix must give the same tab and no quoting as the .tsv row, so the case of
    // the suffix must not matter.
    QTest::newRow("extension taken in lower case") << 10 << "/out/notes.TXT" << 4 << 2 << true;
    QTest::newRow("no extension") << 0 << "/out/result" << 1 << 0 << true;
    QTest::newRow("JSON has no byte-order mark") << 4 << "/out/data.json" << 1 << 0 << false;
}

// Only the delimiter, quoting and byte-order mark vary with the file type or suffix. The values
// checked after them are the same for all rows.
void TestOutputNode::newOutputDefaults()
{
    QFETCH(int, fileType);
    QFETCH(QString, path);
    QFETCH(int, delimiter);
    QFETCH(int, quote);
    QFETCH(bool, bom);

    const OutputNode node(fileType, path, QString(), QStringLiteral("out"));
    QCOMPARE(node.delimiterType(), delimiter);
    QCOMPARE(node.quote(), quote);
    QCOMPARE(node.bom(), bom);
    QCOMPARE(node.delimiterChar(), QStringLiteral("*"));
    QCOMPARE(node.encoding(), QStringLiteral("UTF-8"));
    QCOMPARE(node.writeMode(), 1);
    QCOMPARE(node.overwriteSheet(), 1);
    QCOMPARE(node.xmlRoot(), QStringLiteral("root"));
    QCOMPARE(node.xmlRow(), QStringLiteral("record"));
    QVERIFY(node.htmlEncode() && node.removeEmpty() && node.writeHeader()
            && node.writeHeaderFirstAppendOnly() && node.multiFileConfirm());
    // A node made this way has no stored texts to resolve, so nothing is pending and the files
    // column is null from the start.
    QVERIFY(!node.referencesPending());
    QVERIFY(node.multiFileColumnRef().isNull());
    QCOMPARE(node.singleOrMulti(), 0);
    QCOMPARE(node.medium(), 0);
}

// Each row stores one value under a settings key and names the field it has to reach. Key and
// field can be spelt differently, as with escape_html and htmlEncode, so the table also pins that
// mapping.
void TestOutputNode::rememberedDefaults_data()
{
    QTest::addColumn<int>("fileType");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QVariant>("expected");

    QTest::newRow("escape_html sets htmlEncode")
        << 8 << "/out/page.html" << "escape_html" << QVariant(false) << "htmlEncode" << QVariant(false);
    QTest::newRow("xml_root_name sets the root")
        << 5 << "/out/a.xml" << "xml_root_name" << QVariant("data") << "xmlRoot" << QVariant("data");
    QTest::newRow("xml_row_name sets the row")
        << 5 << "/out/a.xml" << "xml_row_name" << QVariant("item") << "xmlRow" << QVariant("item");
    QTest::newRow("delimiter") << 0 << "/out/a.csv" << "delimiter" << QVariant(2) << "delimiter"
                               << QVariant(2);
    QTest::newRow("custom delimiter character")
        << 0 << "/out/a.csv" << "custom_delimiter" << QVariant("#") << "custom" << QVariant("#");
    // A path without a suffix still needs a level in the settings key, and "(Empty)" stands in for
    // it.
    QTest::newRow("no extension is (Empty)")
        << 0 << "/out/result" << "quoting" << QVariant(1) << "quote" << QVariant(1);
    // The text "many" has no integer value, and the expected line ending is 0 rather than the
    // constructor's value or an error.
    QTest::newRow("a value that does not convert gives zero")
        << 0 << "/out/a.csv" << "line_endings" << QVariant("many") << "lineEndings" << QVariant(0);
    QTest::newRow("file comment") << 9 << "/out/a.md" << "file_comment" << QVariant("hi")
                                  << "fileComment" << QVariant("hi");
}

void TestOutputNode::rememberedDefaults()
{
    QFETCH(int, fileType);
    QFETCH(QString, path);
    QFETCH(QString, key);
    QFETCH(QVariant, stored);
    QFETCH(QString, field);
    QFETCH(QVariant, expected);

    OutputNode node(fileType, path, QString(), QString());
    // Made before the value is stored, so it holds the plain constructor values for the comparison
    // at the end.
    const OutputNode untouched(fileType, path, QString(), QString());
    const QString extension = fileSuffixLower(path);
    // The key is built from format name, lower-case suffix and option, so /out/page.html with
    // escape_html ends in html/escape_html. The same option can thus be remembered separately for
    // different suffixes of one format.
    settings()->setValue(QStringLiteral("defaults/outputs/%1/%2/%3")
                             .arg(fileFormatName(fileType),
                                  extension.isEmpty() ? QStringLiteral("(Empty)") : extension, key),
                         stored);
    // The node already exists when the value is stored, so the stored value can reach it only
    // through this call.
    node.setOptionsFromDefaults();
    // Collects the fields under the names used in the table, so one comparison serves all rows. A
    // name missing here would give an invalid QVariant and fail. The delimiter character is turned
    // into a QString so that the variant has the type of the expected one.
    const QHash<QString, QVariant> fields{
        {QStringLiteral("htmlEncode"), node.htmlEncode()},
        {QStringLiteral("xmlRoot"), node.xmlRoot()},
        {QStringLiteral("xmlRow"), node.xmlRow()},
        {QStringLiteral("delimiter"), node.delimiterType()},
        {QStringLiteral("custom"), QString(node.delimiterChar())},
        {QStringLiteral("quote"), node.quote()},
        {QStringLiteral("lineEndings"), node.lineEndings()},
        {QStringLiteral("fileComment"), node.fileComment(false)},
    };
    QCOMPARE(fields.value(field), expected);
    // Options without a stored value keep the constructor's.
    QCOMPARE(node.bom(), untouched.bom());
    // No row of the table stores an encoding or a byte-order mark, so both must still match the
    // untouched node, even if values stored by earlier rows remain.
    QCOMPARE(node.encoding(), untouched.encoding());
}

void TestOutputNode::fileCommentMacros()
{
    const OutputNode node(9, QStringLiteral("/out/a.md"), QString(), QString());
    // With false the macros come back unexpanded, which is the form in which the comment can be
    // edited and remembered.
    QCOMPARE(node.fileComment(false), QStringLiteral(" File created by Dartfold {version} at {date} {time} "));
    const QString expanded = node.fileComment(true);
    // No opening brace may be left, which shows that the version, the date and the time were all
    // replaced.
    QVERIFY(!expanded.contains(QLatin1Char('{')));
    QVERIFY(expanded.startsWith(QStringLiteral(" File created by Dartfold v")));
    QVERIFY(expanded.contains(QDate::currentDate().toString(QStringLiteral("yyyy_MM_dd"))));
}

void TestOutputNode::displayName_data()
{
    QTest::addColumn<int>("fileType");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<int>("singleOrMulti");
    QTest::addColumn<bool>("example");
    QTest::addColumn<QString>("expected");

    QTest::newRow("file name") << 0 << "/out/result.csv" << "" << 0 << false << "result.csv";
    // With singleOrMulti at 1 one file name would be misleading, so a fixed text replaces it
    // although a path is set.
    QTest::newRow("one file per value") << 0 << "/out/result.csv" << "" << 1 << false << "Multiple files";
    // The sheet is added in brackets for file type 1. The next row gives a sheet to type 0, where
    // it has to be ignored.
    QTest::newRow("workbook and sheet") << 1 << "/out/book.xlsx" << "Sales" << 0 << false
                                        << "book.xlsx[Sales]";
    QTest::newRow("sheet of a text file not shown") << 0 << "/out/a.csv" << "S" << 0 << false << "a.csv";
    QTest::newRow("no path") << 0 << "" << "" << 0 << false << "<no file name>";
    // The example flag overrides both path and sheet: book.xlsx with sheet S still shows as
    // Output.csv.
    QTest::newRow("example item") << 1 << "/out/book.xlsx" << "S" << 0 << true << "Output.csv";
}

void TestOutputNode::displayName()
{
    QFETCH(int, fileType);
    QFETCH(QString, path);
    QFETCH(QString, sheet);
    QFETCH(int, singleOrMulti);
    QFETCH(bool, example);
    QFETCH(QString, expected);

    OutputNode node(fileType, path, sheet, QString());
    node.setSingleOrMulti(singleOrMulti);
    node.setExample(example);
    QCOMPARE(node.displayName(), expected);
}

// The rows pin which condition wins. State 2 reads "Written" unless the write mode is 0 or several
// files are asked for without a column to split by.
void TestOutputNode::resultText_data()
{
    QTest::addColumn<int>("writeMode");
    QTest::addColumn<int>("singleOrMulti");
    QTest::addColumn<bool>("filesColumn");
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("expected");

    QTest::newRow("written") << 1 << 0 << false << 2 << "Written";
    QTest::newRow("disabled") << 0 << 0 << false << 2 << "Disabled";
    QTest::newRow("files without a column") << 1 << 1 << false << 2 << "Not written";
    QTest::newRow("files with a column") << 2 << 1 << true << 2 << "Written";
    // The write mode is 0 here as in the "disabled" row, yet the text reports the error, so state
    // 3 takes precedence over a disabled output.
    QTest::newRow("error") << 0 << 0 << false << 3 << "Error writing";
}

void TestOutputNode::resultText()
{
    QFETCH(int, writeMode);
    QFETCH(int, singleOrMulti);
    QFETCH(bool, filesColumn);
    QFETCH(int, state);
    QFETCH(QString, expected);

    OutputNode node(0, QStringLiteral("/out/a.csv"), QString(), QString());
    node.setWriteMode(writeMode);
    node.setSingleOrMulti(singleOrMulti);
    // No input is connected, so the column cannot be looked up. A reference that is not null is
    // enough for the result to count as having a files column.
    if (filesColumn)
        node.setMultiFileColumnRef(ColumnId(3, 1));
    node.setState(state, false);
    QCOMPARE(node.resultText(), expected);
}

// The expected lists fix both which options a format shows and their order. Write mode and alias
// appear in all of them, while the header row is absent for JSON and XML.
void TestOutputNode::optionRows_data()
{
    QTest::addColumn<int>("fileType");
    QTest::addColumn<QString>("encoding");
    QTest::addColumn<QStringList>("expected");

    const QString mode = QStringLiteral("Write mode");
    const QString header = QStringLiteral("Write header");
    const QString alias = QStringLiteral("Alias");
    QTest::newRow("delimited") << 0 << "UTF-8"
                               << QStringList{"Delimiter", "Quoting", "Line endings", "Encoding",
                                              "Byte Order Mark", mode, header, alias};
    // Differs from the row above in the encoding alone: a byte-order mark has no meaning for
    // ISO-8859-1, so its row must vanish.
    QTest::newRow("delimited, not Unicode") << 0 << "ISO-8859-1"
                                            << QStringList{"Delimiter", "Quoting", "Line endings",
                                                           "Encoding", mode, header, alias};
    QTest::newRow("workbook") << 1 << "UTF-8" << QStringList{"Formatting", mode, header, alias};
    QTest::newRow("JSON") << 4 << "UTF-8"
                          << QStringList{"Line endings", "Encoding", "Byte Order Mark",
                                         "Remove empty", "Types", mode, alias};
    QTest::newRow("XML") << 5 << "UTF-8"
                         << QStringList{"Line endings", "Encoding", "Byte Order Mark", "Remove empty",
                                        "Above root", "Root name", "Below root", "Row name", mode,
                                        alias};
    QTest::newRow("HTML") << 8 << "UTF-8"
                          << QStringList{"Line endings", "Encoding", "Byte Order Mark",
                                         "Escape special", mode, header, alias};
}

void TestOutputNode::optionRows()
{
    QFETCH(int, fileType);
    QFETCH(QString, encoding);
    QFETCH(QStringList, expected);

    // The path has no suffix and is the same for all rows, so the options shown can depend only on
    // the file type and the encoding.
    OutputNode node(fileType, QStringLiteral("/out/x"), QString(), QString());
    node.setEncoding(encoding);
    QCOMPARE(labels(node.optionRows()), expected);
}

void TestOutputNode::writeHeaderRowOnAppend()
{
    OutputNode node(0, QStringLiteral("/out/a.csv"), QString(), QString());
    // Write mode 2 appends. A new node writes the header on the first append only, so the text
    // must say that it depends on the file being empty.
    node.setWriteMode(2);
    QCOMPARE(valueOf(node.optionRows(), QStringLiteral("Write header")), QStringLiteral("Yes (if empty)"));
    // Dropping the second flag asks for a header on each append, and the condition goes from the
    // text.
    node.setWriteHeader(true, false);
    QCOMPARE(valueOf(node.optionRows(), QStringLiteral("Write header")), QStringLiteral("Yes"));
    node.setWriteMode(1);
    // With the header turned off the first-append flag must have no effect: it is true here and
    // the row still reads "No".
    node.setWriteHeader(false, true);
    QCOMPARE(valueOf(node.optionRows(), QStringLiteral("Write header")), QStringLiteral("No"));

    OutputNode book(1, QStringLiteral("/out/a.xlsx"), QStringLiteral("S"), QString());
    // A workbook adds to the write mode what is overwritten: overwriteSheet 1, the default, gives
    // the sheet and 0 the whole file.
    QCOMPARE(valueOf(book.optionRows(), QStringLiteral("Write mode")), QStringLiteral("Overwrite/Sheet"));
    book.setOverwriteSheet(0);
    QCOMPARE(valueOf(book.optionRows(), QStringLiteral("Write mode")), QStringLiteral("Overwrite/File"));
    // When appending nothing is overwritten, so the setting of 0 made just above must no longer
    // show.
    book.setWriteMode(2);
    QCOMPARE(valueOf(book.optionRows(), QStringLiteral("Write mode")), QStringLiteral("Append"));
}

void TestOutputNode::displayPathPrefersLastWritten()
{
    // This node has never been written, so there is no resolved path and the macro {date} has to
    // stay visible in the path and in the log name.
    const OutputNode before(1, QStringLiteral("/out/out_{date}.xlsx"), QStringLiteral("S"), QString());
    QCOMPARE(before.displayPath(true), QStringLiteral("/out/out_{date}.xlsx[S]"));
    QCOMPARE(before.logName(), QStringLiteral("/out/out_{date}.xlsx[S]"));

    // Uses the long constructor because it takes the last written path and sheet next to the
    // configured ones, as if an earlier run had resolved {date} to 2025_09_10.
    const OutputNode after(3, 0, QString(), true, 1, QString(), QStringLiteral("/out/out_{date}.xlsx"),
                           QStringLiteral("/out/out_2025_09_10.xlsx"), QStringLiteral("S"),
                           QStringLiteral("S"), 1, QStringLiteral("*"), QStringLiteral("UTF-8"), true, 1,
                           1, QString(), QStringLiteral("root"), QString(), QStringLiteral("record"),
                           true, true, 0, QString(), 0, QString(), 0, 0, true, true, QString(),
                           QString(), false, QString());
    QCOMPARE(after.displayPath(true), QStringLiteral("/out/out_2025_09_10.xlsx[S]"));
    // The argument decides whether the sheet is added; the last written path is preferred either
    // way.
    QCOMPARE(after.displayPath(false), QStringLiteral("/out/out_2025_09_10.xlsx"));
    QCOMPARE(after.lastWrittenSheet(), QStringLiteral("S"));
}

void TestOutputNode::pathWithInputMacros_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QStringList>("aliases");
    QTest::addColumn<QString>("expected");

    QTest::newRow("one input") << "/out/result.csv" << QStringList{"sales"} << "/out/result_{sales}.csv";
    // The aliases go in front of the suffix as macros, in the order of the inputs: a and b turn
    // result.csv into result_{a}_{b}.csv.
    QTest::newRow("two inputs") << "/out/result.csv" << QStringList{"a", "b"} << "/out/result_{a}_{b}.csv";
    // Inputs with an empty alias add nothing, not even an underscore or a pair of braces.
    QTest::newRow("inputs without alias") << "/out/result.csv" << QStringList{"", ""} << "/out/result.csv";
    // Four aliases leave the path alone although two are added, so there is an upper limit to how
    // many go into a name.
    QTest::newRow("four inputs") << "/out/result.csv" << QStringList{"a", "b", "c", "d"}
                                 << "/out/result.csv";
    // A path that already holds a macro is taken as the user's own choice and gets no second one.
    QTest::newRow("path with a macro") << "/out/r_{date}.csv" << QStringList{"a"} << "/out/r_{date}.csv";
    QTest::newRow("path without a dot") << "/out/result" << QStringList{"a"} << "/out/result";
}

void TestOutputNode::pathWithInputMacros()
{
    QFETCH(QString, path);
    QFETCH(QStringList, aliases);
    QFETCH(QString, expected);

    TestScene scene;
    // An output accepts a single connection, so several inputs can reach it only through a
    // transform. The aliases therefore have to be found further upstream than the direct
    // neighbour.
    TransformNode *stack = scene.placeTransform({240, 0});
    for (int i = 0; i < aliases.size(); ++i) {
        FakeInputNode *input = scene.placeInput({0, double(i) * 120});
        input->setAlias(aliases.at(i));
        scene.link(input, stack);
    }
    auto *output = scene.place(new OutputNode(0, path, QString(), QString()), {480, 0});
    scene.link(stack, output);
    QCOMPARE(output->pathWithInputMacros(false, true), expected);
    // With the second argument false the same node returns its path unchanged, whatever aliases
    // are connected.
    QCOMPARE(output->pathWithInputMacros(false, false), path);
}

void TestOutputNode::stateValuesIgnoreConfirmation()
{
    OutputNode first(0, QStringLiteral("/out/a.csv"), QString(), QString());
    OutputNode second(0, QStringLiteral("/out/a.csv"), QString(), QString());
    // The ids are made equal so that the comparison depends on the options alone.
    second.setId(first.id());
    second.setMultiFileConfirm(false);
    QCOMPARE(first.stateValues(), second.stateValues());
    second.setWriteMode(3);
    QVERIFY(first.stateValues() != second.stateValues());
    // Puts the write mode back to its default so that the next difference can come only from the
    // JSON types mode. Clearing the Excel formats changes nothing, since none were set.
    second.setWriteMode(1);
    second.setExcelManualFormats({});
    first.setJsonTypesMode(2);
    QVERIFY(first.stateValues() != second.stateValues());
}

void TestOutputNode::cloneCopiesOptionsAndPendingTexts()
{
    OutputNode node(0, QStringLiteral("/out/a.tsv"), QStringLiteral("S"), QStringLiteral("alias"));
    node.setPos(12, 34);
    node.setSingleOrMulti(1);
    node.setMultiFileColumnRef(ColumnId(4, 2));
    node.setXmlAboveRoot(QStringLiteral("above"));
    node.setWriteHeader(false, false);
    node.setExcelStyleTemplatePath(QStringLiteral("/t.xlsx[S]"));
    // clone returns a Node owned by the caller. The static_cast below is valid because the clone
    // of an OutputNode is one too.
    std::unique_ptr<Node> copy(node.clone());
    auto *output = static_cast<OutputNode *>(copy.get());
    QCOMPARE(output->id(), node.id());
    QCOMPARE(output->pos(), node.pos());
    QCOMPARE(output->stateValues(), node.stateValues());
    QCOMPARE(output->multiFileColumnRef(), ColumnId(4, 2));
    QCOMPARE(output->alias(), QStringLiteral("alias"));

    // The literal is split after \x1f because a hexadecimal escape takes in as many hex digits as
    // follow; written in one piece, the 5 would become part of the escape.
    std::unique_ptr<OutputNode> loaded(documentOutput(QStringLiteral("2"), QStringLiteral("0\x1f" "5"),
                                                      QStringLiteral("3")));
    std::unique_ptr<Node> loadedCopy(loaded->clone());
    auto *pending = static_cast<OutputNode *>(loadedCopy.get());
    // A copy made before the columns are known must carry the stored texts along, otherwise the
    // settings would be lost with the original.
    QVERIFY(pending->referencesPending());
    QCOMPARE(pending->multiFileColumnText(), QStringLiteral("2"));
    QCOMPARE(pending->excelManualFormatsText(), QStringLiteral("0\x1f" "5"));
    QCOMPARE(pending->jsonManualTypesText(), QStringLiteral("3"));
}

void TestOutputNode::storedReferencesResolve_data()
{
    QTest::addColumn<QString>("filesColumn");
    QTest::addColumn<QString>("excelFormats");
    QTest::addColumn<QString>("jsonTypes");
    QTest::addColumn<int>("expectedFilesColumn");
    QTest::addColumn<QList<int>>("expectedFormats");
    QTest::addColumn<QList<int>>("expectedTypes");

    // Stored column numbers count from 1, so "3" is column c and 0 is free to mean none.
    QTest::newRow("third column") << "3" << "" << "" << 3 << QList<int>{0, 0, 0} << QList<int>{0, 0, 0};
    QTest::newRow("zero is none") << "0" << "" << "" << 0 << QList<int>{0, 0, 0} << QList<int>{0, 0, 0};
    QTest::newRow("not a number is none") << "x" << "" << "" << 0 << QList<int>{0, 0, 0}
                                          << QList<int>{0, 0, 0};
    QTest::newRow("beyond the columns is none") << "9" << "" << "" << 0 << QList<int>{0, 0, 0}
                                                << QList<int>{0, 0, 0};
    // The entries go by position: 0 is automatic, 2 is Date, and the unreadable x falls back to 0.
    // No split is needed before x, as it is not a hex digit.
    QTest::newRow("formats 0, 2, x give Date for the second")
        << "" << "0\x1f" "2\x1fx" << "" << 0 << QList<int>{0, 2, 0} << QList<int>{0, 0, 0};
    // The caret has to be read as a separator too. An empty entry counts as 0, so "1^^4" gives 1,
    // 0, 4.
    QTest::newRow("older separator ^") << "" << "4^0^5" << "1^^4" << 0 << QList<int>{4, 0, 5}
                                       << QList<int>{1, 0, 4};
    // Both 9 and -1 lie outside the Excel formats, and 5 outside the JSON types although it is a
    // valid Excel format. Lists shorter than the columns are filled up with 0.
    QTest::newRow("out of range counts as automatic") << "" << "9\x1f-1" << "5\x1f" "2" << 0
                                                      << QList<int>{0, 0, 0} << QList<int>{0, 2, 0};
}

void TestOutputNode::storedReferencesResolve()
{
    QFETCH(QString, filesColumn);
    QFETCH(QString, excelFormats);
    QFETCH(QString, jsonTypes);
    QFETCH(int, expectedFilesColumn);
    QFETCH(QList<int>, expectedFormats);
    QFETCH(QList<int>, expectedTypes);

    OutputFlow flow(documentOutput(filesColumn, excelFormats, jsonTypes),
                    makeDataset({"a", "b", "c"}, {{"1", "2", "3"}}));
    QVERIFY(flow.output->referencesPending());
    // Until the columns are known the number is 0 in all rows, even for a stored text that will
    // resolve later.
    QCOMPARE(flow.output->multiFileColumnNumber(), 0);
    // The order matters: processing gives the input its columns, and refreshParameters then reads
    // the texts against them.
    flow.input->process(false, false);
    flow.output->refreshParameters();
    QVERIFY(!flow.output->referencesPending());
    // The texts are emptied once resolved, so the identities are the only remaining source and the
    // two cannot disagree.
    QVERIFY(flow.output->multiFileColumnText().isEmpty());
    QVERIFY(flow.output->excelManualFormatsText().isEmpty());
    QCOMPARE(flow.output->multiFileColumnNumber(), expectedFilesColumn);
    QCOMPARE(flow.output->excelManualFormatList(), expectedFormats);
    QCOMPARE(flow.output->jsonManualTypeList(), expectedTypes);
}

// An input that failed (a missing file) has no columns to read the stored
// settings against: they stay as texts, saved as they were, until one has.
void TestOutputNode::storedReferencesWaitForColumns()
{
    OutputFlow flow(documentOutput(QStringLiteral("3"), QStringLiteral("0\x1f" "2"), QStringLiteral("1")),
                    makeDataset({"a", "b", "c"}, {{"1", "2", "3"}}));
    flow.input->fails = true;
    flow.input->process(false, false);
    QCOMPARE(flow.input->state(), int(ItemStatus::Error));
    // Refreshing after the failure must change nothing. Resolving "3" against no columns would
    // give none and wipe the user's choice.
    flow.output->refreshParameters();
    QVERIFY(flow.output->referencesPending());
    QCOMPARE(flow.output->multiFileColumnText(), QStringLiteral("3"));
    QCOMPARE(flow.output->excelManualFormatsText(), QStringLiteral("0\x1f" "2"));
    QCOMPARE(flow.output->jsonManualTypesText(), QStringLiteral("1"));

    // The same node recovers without being rebuilt: the texts it kept now resolve to column 3 and
    // formats 0, 2, 0.
    flow.input->fails = false;
    flow.input->process(false, false);
    flow.output->refreshParameters();
    QVERIFY(!flow.output->referencesPending());
    QCOMPARE(flow.output->multiFileColumnNumber(), 3);
    QCOMPARE(flow.output->excelManualFormatList(), (QList<int>{0, 2, 0}));
}

void TestOutputNode::manualFormatsFollowMovedColumns()
{
    auto *node = new OutputNode(1, QStringLiteral("/out/a.xlsx"), QString(), QString());
    OutputFlow flow(node);
    const int inputId = flow.input->id();
    // The dataset is set only now because its identities contain the input's id, which is not
    // known until the flow has created the input.
    flow.input->source = identifiedColumns(inputId, {0, 1, 2});
    flow.input->process(false, false);
    node->setExcelFormatsMode(2);
    // Given by position, kept by identity: b gets format 5 and c format 2, while a stays
    // automatic.
    node->setExcelManualFormats({0, 5, 2});
    node->setJsonTypesMode(2);
    node->setJsonManualTypes({4, 0, 0});
    node->setMultiFileColumnRef(ColumnId(inputId, 3));
    QCOMPARE(node->excelManualFormatList(), (QList<int>{0, 5, 2}));
    QCOMPARE(node->multiFileColumnNumber(), 3);

    // Upstream the columns are reordered c, a, b: the settings go with them.
    flow.input->source = identifiedColumns(inputId, {2, 0, 1});
    flow.input->setState(0, true);
    flow.input->process(false, false);
    // The order is now c, a, b, so c brings its 2 to the front and b its 5 to the end. No
    // refreshParameters is needed, because the settings already refer to identities.
    QCOMPARE(node->excelManualFormatList(), (QList<int>{2, 0, 5}));
    QCOMPARE(node->jsonManualTypeList(), (QList<int>{0, 4, 0}));
    // The files column was c, number 3 before the move and number 1 after it.
    QCOMPARE(node->multiFileColumnNumber(), 1);

    // A column removed upstream loses its format; the others keep theirs.
    Dataset withoutB = identifiedColumns(inputId, {2, 0});
    flow.input->source = withoutB;
    flow.input->setState(0, true);
    flow.input->process(false, false);
    // With c and a left, the list shrinks to two entries and the 5 that belonged to b is gone.
    QCOMPARE(node->excelManualFormatList(), (QList<int>{2, 0}));
}

void TestOutputNode::generalModeGivesGeneralEverywhere()
{
    auto *node = new OutputNode(1, QStringLiteral("/out/a.xlsx"), QString(), QString());
    OutputFlow flow(node, makeDataset({"a", "b"}, {{"1", "x"}}));
    flow.input->process(false, false);
    node->setExcelFormatsMode(2);
    node->setExcelManualFormats({5, 2});
    // Mode 1 must hide the manual formats 5 and 2 set just before and report 3, General, for each
    // column.
    node->setExcelFormatsMode(1);
    QCOMPARE(node->excelManualFormatList(), (QList<int>{3, 3}));
    QCOMPARE(node->excelColumnFormat(0), 3);
    // Mode 0 is fully automatic, so the list is all zeros, again whatever was chosen by hand.
    node->setExcelFormatsMode(0);
    QCOMPARE(node->excelManualFormatList(), (QList<int>{0, 0}));
    node->setJsonTypesMode(1);
    QCOMPARE(node->jsonManualTypeList(), (QList<int>{3, 3}));
}

void TestOutputNode::manualTypesStoreOnlyNonAutomatic()
{
    auto *node = new OutputNode(4, QStringLiteral("/out/a.json"), QString(), QString());
    OutputFlow flow(node, makeDataset({"a", "b", "c"}, {{"1", "2", "3"}}));
    flow.input->process(false, false);
    // The setter stores the types before the manual mode is switched on, so the choice does not
    // depend on the mode in force.
    node->setJsonManualTypes({0, 4, 0});
    QCOMPARE(node->jsonManualTypes().size(), 1);
    // columnId counts from 0, so 1 is column b, the one whose type is 4. The two zeros leave no
    // entry, since a missing entry already means automatic.
    QCOMPARE(node->jsonManualTypes().value(flow.input->dataset().columnId(1)), 4);
    node->setJsonTypesMode(2);
    QCOMPARE(node->jsonColumnType(1), 4);
    QCOMPARE(node->jsonColumnType(0), 0);
    // An index outside the columns gives 0, automatic, instead of failing.
    QCOMPARE(node->jsonColumnType(-1), 0);
}

// The expected values are 1 for boolean, 2 for number and 3 for text. Empty cells do not count
// against a kind, but a column with nothing else has no evidence for one and falls back to text.
void TestOutputNode::automaticJsonTypes_data()
{
    QTest::addColumn<QStringList>("cells");
    QTest::addColumn<int>("expected");

    QTest::newRow("numbers with empty cells") << QStringList{"1", "2.5", "-3e2", ""} << 2;
    // One cell is enough to spoil a column: "01" is not a valid JSON number, so the 2 beside it is
    // written as text as well.
    QTest::newRow("leading zero is not a number") << QStringList{"01", "2"} << 3;
    QTest::newRow("trailing point is not a number") << QStringList{"1.", "2"} << 3;
    QTest::newRow("booleans") << QStringList{"true", "false", ""} << 1;
    QTest::newRow("text") << QStringList{"a", "1"} << 3;
    QTest::newRow("only empty cells") << QStringList{"", ""} << 3;
}

void TestOutputNode::automaticJsonTypes()
{
    QFETCH(QStringList, cells);
    QFETCH(int, expected);

    // The second column holds "x" in all rows and must come out as text, which shows that the
    // columns are judged separately.
    Rows rows;
    for (const QString &cell : cells)
        rows.append({cell, QStringLiteral("x")});
    auto *node = new OutputNode(4, QStringLiteral("/out/a.json"), QString(), QString());
    OutputFlow flow(node, makeDataset({"v", "w"}, rows));
    flow.input->process(false, false);
    const JsonColumnTypes types = node->jsonColumnTypes();
    QCOMPARE(types.size(), 2);
    QCOMPARE(int(types.value(0)), expected);
    QCOMPARE(int(types.value(1)), 3);
}

void TestOutputNode::automaticExcelFormats()
{
    // Two patterns are allowed. The ISO-like dates below fit only the second, so picking the first
    // one listed would fail.
    settings()->setDateFormats(QStringLiteral("d/M/yyyy\nyyyy-M-d"));
    auto *node = new OutputNode(1, QStringLiteral("/out/a.xlsx"), QString(), QString());
    OutputFlow flow(node, makeDataset({"n", "b", "d", "t", "s", "manual"},
                                      {{"1.5", "true", "2024-01-31", "10:30", "x", "2024-02-01"},
                                       {"2", "false", "2024-12-01", "11:00", "y", "not a date"},
                                       {"3", "true", "2023-06-15", "12:15", "z", "2024-03-05"}}));
    flow.input->process(false, false);
    node->setExcelFormatsMode(2);
    // In manual mode a 0 leaves the column to automatic guessing. Only the sixth column is fixed
    // by hand, as 2, Date.
    node->setExcelManualFormats({0, 0, 0, 0, 0, 2});
    // Both are filled by the call: the date pattern by column index, and the columns in which
    // something was guessed.
    ExcelDateFormats dateFormats;
    GuessedColumns guessed;
    const ExcelColumnFormats formats = node->excelColumnFormats(&dateFormats, &guessed);
    // Automatic guesses every column; a Date column chosen by hand, its pattern.
    QCOMPARE(guessed, (GuessedColumns{0, 1, 2, 3, 4, 5}));
    const QList<ExcelCellFormat> expected{ExcelCellFormat::Number, ExcelCellFormat::Boolean,
                                          ExcelCellFormat::Date,   ExcelCellFormat::Time,
                                          ExcelCellFormat::Text,   ExcelCellFormat::Date};
    QCOMPARE(formats.values(), expected);
    // Only the two date columns get a pattern. The time in column 3 must not.
    QCOMPARE(dateFormats.keys(), (QList<DataIndex>{2, 5}));
    QCOMPARE(dateFormats.value(2), QStringLiteral("yyyy-M-d"));
    // Chosen by hand: the best format even though one cell does not parse.
    QCOMPARE(dateFormats.value(5), QStringLiteral("yyyy-M-d"));
}

// The leading rows read both ways; a later one decides the pattern, and the
// note on what Automatic chose names it.
void TestOutputNode::automaticDatesHoldToEveryRow()
{
    // Both patterns use slashes and differ only in which number is the month, so a date such as
    // 3/4/2024 fits either.
    settings()->setDateFormats(QStringLiteral("d/M/yyyy\nM/d/yyyy"));
    QList<QStringList> rows;
    // Beyond the rows the kind tests look at.
    for (int r = 0; r < 120; ++r)
        rows.append({QStringLiteral("%1/%2/2024").arg(r % 12 + 1).arg(r % 10 + 1), QStringLiteral("true")});
    // There is no month 13, so this last row rules out d/M/yyyy. The "2" beside it does not change
    // the second column, which is still expected to be Boolean.
    rows.append({QStringLiteral("6/13/2024"), QStringLiteral("2")});
    auto *node = new OutputNode(1, QStringLiteral("/out/a.xlsx"), QString(), QString());
    OutputFlow flow(node, makeDataset({"d", "b"}, rows));
    flow.input->process(false, false);
    // The plan gathers in one result the formats, the date patterns, the guessed columns and the
    // note for the user.
    const OutputColumnPlan plan = node->columnPlan();
    QCOMPARE(plan.excelFormats.values(), (QList<ExcelCellFormat>{ExcelCellFormat::Date, ExcelCellFormat::Boolean}));
    QCOMPARE(plan.excelDateFormats.value(0), QStringLiteral("M/d/yyyy"));
    QCOMPARE(plan.guessed, (GuessedColumns{0, 1}));
    QVERIFY2(plan.excelFormatsNote.contains(QStringLiteral("d: Date (M/d/yyyy)")),
             qPrintable(plan.excelFormatsNote.join(QLatin1Char('\n'))));
}

void TestOutputNode::noSingleInputGivesNothing()
{
    OutputNode node(1, QStringLiteral("/out/a.xlsx"), QString(), QString());
    node.setExcelFormatsMode(2);
    // Formats are stored by column identity, and without an input there are none to attach them
    // to, so the two values are dropped.
    node.setExcelManualFormats({5, 5});
    QVERIFY(node.excelManualFormats().isEmpty());
    QVERIFY(node.excelManualFormatList().isEmpty());
    QCOMPARE(node.excelColumnFormat(0), 0);
    QCOMPARE(node.multiFileColumnNumber(), 0);
    // The date patterns may be left out by passing a null pointer.
    QVERIFY(node.excelColumnFormats(nullptr).isEmpty());
    QVERIFY(node.jsonColumnTypes().isEmpty());
    QVERIFY(node.singleInputDataset() == nullptr);
}

void TestOutputNode::remapMovesOnlyMappedItems()
{
    // The formats belong to columns of two inputs, 5 and 6, so that a mapping of input 5 alone can
    // be told apart from one applied to everything.
    const QHash<ColumnId, int> formats{{ColumnId(5, 1), 4}, {ColumnId(6, 2), 5}};
    OutputNode node(11, 0, ColumnId(5, 3), true, 1, QString(), QStringLiteral("/out/a.xlsx"),
                    QString(), QString(), QString(), 1, QStringLiteral("*"), QStringLiteral("UTF-8"),
                    true, 1, 1, QString(), QStringLiteral("root"), QString(),
                    QStringLiteral("record"), true, true, 2, formats, 2, {{ColumnId(5, 2), 3}}, 0,
                    0, true, true, QString(), QString(), false, QString());
    // Only the input part of an identity changes: ColumnId(5, 1) becomes ColumnId(9, 1), and
    // ColumnId(6, 2) stays because 6 is not in the map.
    node.remapColumnIds({{5, 9}});
    const QHash<ColumnId, int> expected{{ColumnId(9, 1), 4}, {ColumnId(6, 2), 5}};
    QCOMPARE(node.excelManualFormats(), expected);
    QCOMPARE(node.jsonManualTypes(), (QHash<ColumnId, int>{{ColumnId(9, 2), 3}}));
    // The files column is expected to keep input 5: this call covers the Excel formats and the
    // JSON types, not that reference.
    QCOMPARE(node.multiFileColumnRef(), ColumnId(5, 3));
}

void TestOutputNode::xmlElementNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("problem");

    // An underscore at the start of the last dotted part marks an attribute, so it is not itself
    // part of the name being checked.
    QTest::newRow("attribute passes") << "_id" << "";
    QTest::newRow("attribute of a nested element passes") << "a._id" << "";
    // The name is judged without its marker: "_1" is the attribute 1, which begins with a digit.
    QTest::newRow("attribute beginning with a digit")
        << "_1" << "attribute name '1' doesn't start with a letter, written as '_1'";
    QTest::newRow("namespace declaration") << "_xmlns" << "attribute name 'xmlns' starts with 'xml', written as '_xmlns'";
    QTest::newRow("reserved attribute") << "a._XMLfoo"
                                        << "attribute name 'XMLfoo' starts with 'xml', written as '_XMLfoo'";
    QTest::newRow("attribute with a space") << "_a b" << "";
    QTest::newRow("attribute without a name") << "a._" << "an attribute without a name, not written";
    // In a dotted name the message quotes the part at fault and, where the name is changed, how it
    // is written. A name without dots gets the shorter message further down.
    QTest::newRow("empty part") << "a..b" << "empty part between dots, written as '_'";
    QTest::newRow("empty last part") << "a." << "empty part between dots, written as '_'";
    QTest::newRow("part beginning with a digit") << "a.2nd" << "part '2nd' doesn't start with a letter, written as '_2nd'";
    // The reserved beginning is reported but the part is kept, so unlike the digit row above this
    // message names no replacement.
    QTest::newRow("reserved part kept") << "a.xmlb" << "part 'xmlb' starts with 'xml'";
    QTest::newRow("double quote named as written") << "a\"b" << "invalid character '\"'";
    QTest::newRow("exclamation passes") << "!x y" << "";
    QTest::newRow("lower xml") << "xmlData" << "starts with 'xml'";
    QTest::newRow("upper XML") << "XMLData" << "starts with 'xml'";
    QTest::newRow("digit first") << "2nd" << "doesn't start with a letter";
    QTest::newRow("space becomes hyphen") << "first name" << "";
    QTest::newRow("slash") << "a/b" << "invalid character '/'";
    QTest::newRow("less-than named as written") << "a<b" << "invalid character '<'";
    QTest::newRow("empty") << "" << "empty name";
    // The bytes are UTF-8 for an i with diaeresis and an Arabic-Indic digit three, so letters and
    // digits outside ASCII must pass.
    QTest::newRow("dots, digits and letters") << QString::fromUtf8("na\xc3\xafve.b_c-1\xd9\xa3") << "";
    QTest::newRow("column number") << "1" << "doesn't start with a letter";
}

void TestOutputNode::xmlElementNames()
{
    QFETCH(QString, name);
    QFETCH(QString, problem);

    // First the bare check, then the node's warning built from the same text. If only the second
    // comparison fails, the fault lies in the wrapping sentence.
    QCOMPARE(xmlElementNameProblem(name), problem);
    // A new node for each row, so warnings from an earlier name cannot show up here.
    OutputNode node(5, QStringLiteral("/out/a.xml"), QString(), QString());
    node.checkXmlElementName(name);
    if (problem.isEmpty())
        QVERIFY(node.warnings().isEmpty());
    else
        QCOMPARE(node.warnings(), QStringList{QStringLiteral("Column name '%1' invalid as an XML tag: %2.")
                                                  .arg(name, problem)});
}

void TestOutputNode::xmlPathNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("encoding");
    QTest::addColumn<QString>("problem");

    QTest::newRow("plain") << "root" << "UTF-8" << "";
    QTest::newRow("dotted") << "data.items" << "UTF-8" << "";
    // The name has several faults, a leading digit as well as a colon, and only the first is
    // reported. The next row drops the digit so that the colon comes to light.
    QTest::newRow("digit, space, letter, colon") << "1 r\u00e9:ot" << "UTF-8" << "doesn't start with a letter";
    QTest::newRow("colon") << "r\u00e9:ot" << "UTF-8" << "invalid character ':'";
    // The letter is valid in XML but not in US-ASCII, so the message shows the substitute: a
    // hyphen in its place gives r-ot.
    QTest::newRow("letter the encoding cannot hold")
        << "r\u00e9ot" << "US-ASCII" << "the encoding US-ASCII cannot hold '\u00e9', written as 'r-ot'";
    QTest::newRow("empty part") << "data..items" << "UTF-8" << "empty part between dots, written as '_'";
    // In a column name "_x" as the last part would be an attribute; in a root or row path it is an
    // ordinary element.
    QTest::newRow("a last part with '_' is no attribute") << "data._x" << "UTF-8" << "";
    QTest::newRow("empty") << "" << "UTF-8" << "empty name";
}

// The root and row names of the options are checked as column names are,
// every dotted part an element.
void TestOutputNode::xmlPathNames()
{
    QFETCH(QString, name);
    QFETCH(QString, encoding);
    QFETCH(QString, problem);
    OutputNode node(5, QStringLiteral("/out/a.xml"), QString(), QString());
    // The encoding has to be set before the check, because it decides which letters count as
    // writable.
    node.setEncoding(encoding);
    // The label passed first opens the warning, so the user can tell which option the name came
    // from.
    node.checkXmlPathName(QStringLiteral("Root name"), name);
    if (problem.isEmpty())
        QVERIFY(node.warnings().isEmpty());
    else
        QCOMPARE(node.warnings(), QStringList{QStringLiteral("Root name '%1' invalid as an XML tag: %2.").arg(name, problem)});
}

void TestOutputNode::itemKind()
{
    OutputNode node(0, QStringLiteral("/out/a.csv"), QString(), QString());
    QCOMPARE(node.type(), int(Node::OutputType));
    // The number is pinned beside the enum so that renumbering the item types is noticed. It is
    // QGraphicsItem::UserType, 65536, plus 3.
    QCOMPARE(node.type(), 65539);
    QCOMPARE(node.maxInputs(), 1);
    QCOMPARE(node.maxOutputs(), 0);
    QCOMPARE(node.description(), QStringLiteral("Output to file."));
    QCOMPARE(node.helpTopic(), QStringLiteral("Output_data"));
    QVERIFY(node.supportsEncoding() && node.supportsBom());
    QVERIFY(!node.writesMultipleFiles());
    node.setSingleOrMulti(1);
    QVERIFY(node.writesMultipleFiles());
    // Disabling is the same as setting write mode 0, the mode that the result text shows as
    // "Disabled".
    node.disableWriting();
    QCOMPARE(node.writeMode(), 0);
    node.setEncoding(QStringLiteral("ISO-8859-1"));
    QVERIFY(node.supportsEncoding() && !node.supportsBom());
    // A workbook has no encoding to choose, so the setting made just before no longer counts.
    node.setFileType(1);
    QVERIFY(!node.supportsEncoding());
    QVERIFY(node.fillColor(true).isValid());
    // The node still writes several files here, so the short form lists "Files" and no location.
    const SummaryRows tip = node.propertyRows(true, false);
    QCOMPARE(labels(tip), (QStringList{"Type", "Files"}));
    node.setSingleOrMulti(0);
    // Back to a single file, the full form shows the location instead. Only the first three rows
    // are compared, which leaves the option rows after them to their own test.
    QCOMPARE(labels(node.propertyRows(false, false)).mid(0, 3),
             (QStringList{"Connections in", "Type", "File location"}));
}

// The moc file is included after this because the Q_OBJECT class is declared in a source file and
// not in a header; without it the class would have no meta-object for Qt Test to find the slots
// by.
DARTFOLD_TEST_APPLESS_MAIN(TestOutputNode)
#include "tst_outputnode.moc"
