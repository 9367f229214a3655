/*
 * Runs the text reader on fixture files and literal strings, then compares the rows, information
 * lines, warnings and state it returns. The _data slots fill tables, and the slots they belong to
 * turn a table row into TextReadOptions, read once or more and check the result. What the options
 * leave open is guessed and reported in the information list, so the expected lists shrink as a
 * test sets more by hand. Two settings outlive a single read: Dataset::setOptimizeFor, put back by
 * cleanup, and setUtf8Pieces, put back by the helper that changes it.
 */
#include "io/delimitedpieces.h"
#include "io/delimitedreader.h"
#include "io/headerguess.h"
#include "io/textfilereader.h"
#include "io/textreadoptions.h"

#include <QtTest/QtTest>

#include "inputtesting.h"

namespace {

// Sets the path alone, so a test that adds nothing more gets the guessed encoding, delimiter and
// quoting.
TextReadOptions optionsFor(const QString &name)
{
    TextReadOptions options;
    options.path = fixture(name);
    return options;
}

} // namespace

class TestDelimitedReader : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this after each test function and after each data row, even when a comparison
    // failed and returned early. The value 1 that cellsArePooled sets therefore can't reach the
    // next test.
    void cleanup() { Dataset::setOptimizeFor(0); }

    void automaticGuesses_data();
    void automaticGuesses();
    void tabSetByHandReadsUnquoted();
    void readerCases_data();
    void readerCases();
    void cellCleaning_data();
    void cellCleaning();
    void raggedRows_data();
    void raggedRows();
    void headerGuess_data();
    void headerGuess();
    void encodings_data();
    void encodings();
    void jsonIgnoresNamedEncoding();
    void wholeText_data();
    void wholeText();
    void plainText_data();
    void plainText();
    void missingFileIsAnError();
    void progressAtWholeSteps();
    void cellsArePooled_data();
    void cellsArePooled();
    void textAfterClosingQuote_data();
    void textAfterClosingQuote();
    void quoteNeverClosed_data();
    void quoteNeverClosed();
};

void TestDelimitedReader::automaticGuesses_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("information");
    QTest::addColumn<QChar>("delimiter");
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<QStringList>("warnings");

    QTest::newRow("comma file") << "comma.csv" << commaFileGuesses() << QChar(',') << commaFileRows() << QStringList();
    // A guessed tab delimiter brings unquoted reading with it, so quote characters in the cells
    // are kept as data.
    QTest::newRow("tab file keeps its quotes") << "tab.tsv" << tabFileGuesses() << QChar('\t') << tabFileRows() << QStringList();
    // Both counts are 2, and the tie goes to the comma, which leaves the semicolons inside the
    // cells: a;b,c reads as "a;b" and "c". The 12 fits two rows of five characters plus two
    // characters of line ends.
    QTest::newRow("as many semicolons as commas: comma")
        << "semicolon_equals_comma.csv"
        << QStringList{encodingText("UTF-8"),
                       delimiterText("Comma (,)", 12,
                                     "2 Comma (,), 2 Semi-colon (;), 0 Pipe (|), 0 Caret (^), "
                                     "0 Tab (\\t), 0 Unit separator (0x1F)"),
                       quotingText("Quoted")}
        << QChar(',') << Rows{{"a;b", "c"}, {"d;e", "f"}} << QStringList();
    // With a count of 0 for each candidate the comma is still chosen, so a line without a
    // delimiter becomes a row of one cell.
    QTest::newRow("no candidate: comma")
        << "no_delimiter.txt"
        << QStringList{encodingText("UTF-8"),
                       delimiterText("Comma (,)", 11,
                                     "0 Comma (,), 0 Semi-colon (;), 0 Pipe (|), 0 Caret (^), "
                                     "0 Tab (\\t), 0 Unit separator (0x1F)"),
                       quotingText("Quoted")}
        << QChar(',') << Rows{{"alpha"}, {"beta"}} << QStringList();
    // An empty file is not a failure: the guesses are still reported, the state stays UpToDate,
    // and a warning with the full path tells the user why there are no rows.
    QTest::newRow("empty file")
        << "empty.csv"
        << QStringList{encodingText("UTF-8"),
                       delimiterText("Comma (,)", 0,
                                     "0 Comma (,), 0 Semi-colon (;), 0 Pipe (|), 0 Caret (^), "
                                     "0 Tab (\\t), 0 Unit separator (0x1F)"),
                       quotingText("Quoted")}
        << QChar(',') << Rows{} << QStringList{QStringLiteral("File '%1' is empty.").arg(fixture("empty.csv"))};
}

void TestDelimitedReader::automaticGuesses()
{
    QFETCH(QString, file);
    QFETCH(QStringList, information);
    QFETCH(QChar, delimiter);
    QFETCH(Rows, rows);
    QFETCH(QStringList, warnings);
    // The expected information has one line each for encoding, delimiter and quoting, in that
    // order, because none of them was set.
    const TextReadResult result = readTextFile(optionsFor(file));
    QCOMPARE(result.information, information);
    QCOMPARE(result.warnings, warnings);
    QCOMPARE(result.state, ItemStatus::UpToDate);
    QCOMPARE(result.delimiter, QString(delimiter));
    QCOMPARE(rowsOf(result.dataset), rows);
    // Reading leaves the header flag off. Whether the first row looks like a header is a separate
    // question that guessHeader answers on the finished dataset.
    QVERIFY(!result.dataset.hasHeader());
}

void TestDelimitedReader::tabSetByHandReadsUnquoted()
{
    TextReadOptions options = optionsFor("tab.tsv");
    options.delimiterType = DelimiterType::Tab;
    options.encoding = QStringLiteral("UTF-8");
    const TextReadResult result = readTextFile(options);
    // Encoding and delimiter were given, so their lines are gone from the information. Quoting was
    // left open and is still guessed from the tab, hence the one remaining line.
    QCOMPARE(result.information, QStringList{quotingText("Unquoted")});
    QCOMPARE(result.quoting, Quoting::Unquoted);
    // The indexes are row, then column, both from 0: this is the second cell of the third row,
    // with its quote characters still in place.
    QCOMPARE(result.dataset.cell(2, 1), QStringLiteral("\"quoted\""));
}

void TestDelimitedReader::readerCases_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("quoting");
    QTest::addColumn<bool>("ignoreRepeated");
    QTest::addColumn<int>("ignoredRows");
    QTest::addColumn<Rows>("rows");

    // The enum travels through the table as an int and is cast back to Quoting in readerCases.
    const int quoted = int(Quoting::Quoted);
    const int unquoted = int(Quoting::Unquoted);
    const Rows abcd{{"a", "b"}, {"c", "d"}};
    QTest::newRow("CR LF, quoted") << "crlf.csv" << quoted << false << 0 << abcd;
    QTest::newRow("CR LF, unquoted") << "crlf.csv" << unquoted << false << 0 << abcd;
    QTest::newRow("lone CR, quoted") << "lone_cr.csv" << quoted << false << 0 << abcd;
    QTest::newRow("lone CR, unquoted") << "lone_cr.csv" << unquoted << false << 0 << abcd;
    // Inside quotes a doubled quote stands for one quote, and a CR LF is kept as those two
    // characters instead of ending the row or shrinking to LF.
    QTest::newRow("doubled quote and CR LF inside quotes")
        << "quoted_crlf.csv" << quoted << false << 0 << Rows{{"x\"y\r\nz", "w"}};
    QTest::newRow("text after a closing quote") << "quote_then_text.csv" << quoted << false << 0
                                                << Rows{{"abcd"}};
    // A quote opens a quoted part just at the start of a field. Here it comes after "ab", so it is
    // ordinary text.
    QTest::newRow("quote inside an unquoted field") << "text_quote_text.csv" << quoted << false << 0
                                                    << Rows{{"ab\"cd"}};
    // The file holds ,a,,b, as the "kept" case below shows. The quoted reader drops the empty
    // field before the leading delimiter as well as the one between a and b, but keeps the one
    // after the last delimiter.
    QTest::newRow("repeated delimiters, quoted reader")
        << "repeated_delimiters.csv" << quoted << true << 0 << Rows{{"a", "b", ""}};
    // The unquoted reader differs at the start of the row: it keeps the empty field before the
    // leading delimiter, giving four cells where the quoted reader gives three.
    QTest::newRow("repeated delimiters, unquoted reader")
        << "repeated_delimiters.csv" << unquoted << true << 0 << Rows{{"", "a", "b", ""}};
    QTest::newRow("repeated delimiters kept")
        << "repeated_delimiters.csv" << quoted << false << 0 << Rows{{"", "a", "", "b", ""}};
    // A record may span lines. The two skipped records take up three physical lines, so the first
    // row kept starts on the fourth line and runs over to the fifth.
    QTest::newRow("ignored rows count records, empty ones too")
        << "multiline_records.csv" << quoted << false << 2
        << Rows{{"two\nlines", "2"}, {"keep", "3"}};
    // Without quoting, a line break ends the row whatever surrounds it. Skipping four lines of the
    // same file lands in the middle of the "two\nlines" record, so the first row begins with its
    // second half, closing quote included.
    QTest::newRow("ignored rows count physical lines when unquoted")
        << "multiline_records.csv" << unquoted << false << 4
        << Rows{{"lines\"", "2"}, {"keep", "3"}};
}

void TestDelimitedReader::readerCases()
{
    QFETCH(QString, file);
    QFETCH(int, quoting);
    QFETCH(bool, ignoreRepeated);
    QFETCH(int, ignoredRows);
    QFETCH(Rows, rows);
    TextReadOptions options = optionsFor(file);
    options.delimiterType = DelimiterType::Comma;
    options.quoting = Quoting(quoting);
    options.ignoreRepeatedDelimiters = ignoreRepeated;
    options.ignoredRows = ignoredRows;
    const TextReadResult result = readTextFile(options);
    QCOMPARE(rowsOf(result.dataset), rows);
    // Guards against extra columns that rowsOf alone might not make plain. It takes the first
    // expected row, so a case added here needs at least one row.
    QCOMPARE(result.dataset.columnCount(), rows.first().size());
    QCOMPARE(result.information, QStringList{encodingText("UTF-8")});
}

void TestDelimitedReader::cellCleaning_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("trim");
    QTest::addColumn<bool>("simplify");
    QTest::addColumn<Rows>("rows");

    // One text covers the cases: spaces around a cell, a tab inside one, a cell of a single space
    // and an empty last cell.
    const QString text = QStringLiteral(" a ,b\tc \n ,\n");
    QTest::newRow("as read") << text << false << false << Rows{{" a ", "b\tc "}, {" ", ""}};
    // Trimming works on the ends alone, so the tab between b and c stays.
    QTest::newRow("trimmed") << text << true << false << Rows{{"a", "b\tc"}, {"", ""}};
    // Simplifying turns the inner tab into a space but leaves white space at the ends, unlike
    // QString::simplified, which also trims. Both options are needed for "b c" without the
    // trailing space.
    QTest::newRow("simplified") << text << false << true << Rows{{" a ", "b c "}, {" ", ""}};
    QTest::newRow("both") << text << true << true << Rows{{"a", "b c"}, {"", ""}};
    // White space beyond ASCII, inside a cell and at its end; other control
    // characters stay.
    const QString wide = QString::fromUtf8("x\u00A0y,z\u2028,\u0001w\n");
    QTest::newRow("wide white space, both") << wide << true << true
                                            << Rows{{"x y", "z", QString::fromUtf8("\u0001w")}};
    // The no-break space inside and the line separator at the end both become plain spaces. U+0001
    // is a control character but not white space, so it stays.
    QTest::newRow("wide white space, simplified")
        << wide << false << true << Rows{{"x y", "z ", QString::fromUtf8("\u0001w")}};
    // The line separator at the end is trimmed away, while the no-break space inside the cell is
    // left as it was.
    QTest::newRow("wide white space, trimmed")
        << wide << true << false << Rows{{QString::fromUtf8("x\u00A0y"), "z", QString::fromUtf8("\u0001w")}};
}

void TestDelimitedReader::cellCleaning()
{
    QFETCH(QString, text);
    QFETCH(bool, trim);
    QFETCH(bool, simplify);
    QFETCH(Rows, rows);
    TextReadOptions options;
    options.delimiterType = DelimiterType::Comma;
    options.trimWhitespace = trim;
    options.simplifyWhitespace = simplify;
    // The text has no quotes, so both readers must clean it to the same rows.
    for (const Quoting quoting : {Quoting::Quoted, Quoting::Unquoted}) {
        options.quoting = quoting;
        QCOMPARE(rowsOf(readTextContent(text, options).dataset), rows);
    }
}

void TestDelimitedReader::raggedRows_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("quoting");
    QTest::addColumn<bool>("ignoreEmptyRows");
    QTest::addColumn<int>("ignoredRows");
    QTest::addColumn<QStringList>("warnings");
    QTest::addColumn<QStringList>("emptyRowText");

    // The warning is a heading followed by one line per row width. It gives the number of rows of
    // that width and the first of them, counted from 1.
    const QString vary = QStringLiteral("Number of values per row vary:");
    const int quoted = int(Quoting::Quoted);
    const int unquoted = int(Quoting::Unquoted);
    // For rows of 2, 3 and 2 values, width 2 occurs twice and first in row 1, width 3 once in row
    // 2. Singular and plural wording follow the counts.
    const QStringList twoAndThree{vary, "2 input rows have 2 values: E.g. input row 1",
                                  "1 input row has 3 values: E.g. input row 2"};
    QTest::newRow("2, 3 and 2 values") << "ragged.csv" << quoted << false << 0 << twoAndThree
                                       << QStringList();
    QTest::newRow("2, 3 and 2 values, unquoted") << "ragged.csv" << unquoted << false << 0
                                                 << twoAndThree << QStringList();
    QTest::newRow("seventh line wider")
        << "ragged_seventh.csv" << quoted << false << 0
        << QStringList{vary, "9 input rows have 3 values: E.g. input row 1",
                       "1 input row has 4 values: E.g. input row 7"}
        << QStringList();
    // With a single width there is no warning at all, not even the heading.
    QTest::newRow("all equal") << "comma.csv" << quoted << false << 0 << QStringList() << QStringList();
    QTest::newRow("empty line kept")
        << "empty_line.csv" << quoted << false << 0
        << QStringList{vary, "1 input row has 1 value: E.g. input row 2",
                       "2 input rows have 3 values: E.g. input row 1"}
        << QStringList();
    // A dropped empty line still counts as a row of 1 value.
    const QStringList emptyLineDropped{vary, "1 input row has 1 value: E.g. input row 2",
                                       "2 input rows have 3 values: E.g. input row 1"};
    QTest::newRow("empty line dropped") << "empty_line.csv" << quoted << true << 0 << emptyLineDropped
                                        << QStringList{"1 empty row(s) ignored"};
    QTest::newRow("empty line dropped, unquoted") << "empty_line.csv" << unquoted << true << 0 << emptyLineDropped
                                                  << QStringList{"1 empty row(s) ignored"};
    // The skipped first row no longer counts towards the widths, so "2 input rows have 3 values"
    // becomes 1. It still counts in the numbering: the example is now row 3, as a user would find
    // it in the file.
    QTest::newRow("empty line dropped after skipped rows")
        << "empty_line.csv" << quoted << true << 1
        << QStringList{vary, "1 input row has 1 value: E.g. input row 2",
                       "1 input row has 3 values: E.g. input row 3"}
        << QStringList{"1 empty row(s) ignored"};
    // Dropping an empty row does not move the numbers up. The row of two values is still input row
    // 3, although the dataset holds one row fewer.
    QTest::newRow("row numbers after a dropped row")
        << "empty_then_ragged.csv" << quoted << true << 0
        << QStringList{vary, "2 input rows have 1 value: E.g. input row 1",
                       "1 input row has 2 values: E.g. input row 3"}
        << QStringList{"1 empty row(s) ignored"};
    // Three rows are skipped, so the first row that is read is named as input row 4, not 1.
    QTest::newRow("skipped rows count in row numbers")
        << "ragged_skipped.csv" << quoted << false << 3
        << QStringList{vary, "1 input row has 2 values: E.g. input row 4",
                       "1 input row has 3 values: E.g. input row 5"}
        << QStringList();
    // The lines are sorted by width, not by first appearance: width 1 from row 2 comes before
    // width 4 from row 1.
    QTest::newRow("smallest width first")
        << "ragged_order.csv" << quoted << false << 0
        << QStringList{vary, "1 input row has 1 value: E.g. input row 2",
                       "1 input row has 2 values: E.g. input row 3",
                       "1 input row has 4 values: E.g. input row 1"}
        << QStringList();
    // Row numbers count records here, so a line break inside quotes doesn't push up the numbers of
    // the rows after it.
    QTest::newRow("records, not lines")
        << "ragged_multiline.csv" << quoted << false << 0
        << QStringList{vary, "2 input rows have 2 values: E.g. input row 1",
                       "1 input row has 3 values: E.g. input row 2"}
        << QStringList();
}

void TestDelimitedReader::raggedRows()
{
    QFETCH(QString, file);
    QFETCH(int, quoting);
    QFETCH(bool, ignoreEmptyRows);
    QFETCH(int, ignoredRows);
    QFETCH(QStringList, warnings);
    QFETCH(QStringList, emptyRowText);
    TextReadOptions options = optionsFor(file);
    // With encoding, delimiter and quoting all set, the information list holds nothing but the
    // line about ignored empty rows.
    options.encoding = QStringLiteral("UTF-8");
    options.delimiterType = DelimiterType::Comma;
    options.quoting = Quoting(quoting);
    options.ignoreEmptyRows = ignoreEmptyRows;
    options.ignoredRows = ignoredRows;
    const TextReadResult result = readTextFile(options);
    QCOMPARE(result.warnings, warnings);
    QCOMPARE(result.information, emptyRowText);

    // Short rows are padded to the widest row.
    const Dataset &dataset = result.dataset;
    int widest = 0;
    for (int r = 0; r < dataset.rowCount(); ++r) {
        QCOMPARE(dataset.constRow(r).size(), dataset.columnCount());
        // Walks back over empty cells at the end of the row to find its last filled one. The
        // comparison after the loop then shows that no column consists of padding alone. It relies
        // on a widest row ending in a filled cell, so a new fixture whose widest rows end in a
        // delimiter would fail here.
        int used = dataset.columnCount();
        while (used > 0 && dataset.cell(r, used - 1).isEmpty())
            --used;
        widest = qMax(widest, used);
    }
    QCOMPARE(dataset.columnCount(), widest);
}

void TestDelimitedReader::headerGuess_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("header");

    QTest::newRow("names over values") << "header_names.csv" << true;
    // A date or an amount in the first row speaks for data, so the guess is no header. A single
    // row and an empty file give the same answer.
    QTest::newRow("date in the first row") << "header_date.csv" << false;
    QTest::newRow("currency amount in the first row") << "header_currency.csv" << false;
    QTest::newRow("one row") << "header_one_row.csv" << false;
    QTest::newRow("empty") << "empty.csv" << false;
}

void TestDelimitedReader::headerGuess()
{
    QFETCH(QString, file);
    QFETCH(bool, header);
    const TextReadResult result = readTextFile(optionsFor(file));
    // Dates are recognised by the formats handed in, so these must cover the form used in the date
    // fixture.
    const QStringList formats{QStringLiteral("dd/MM/yyyy"), QStringLiteral("yyyy-MM-dd")};
    QCOMPARE(guessHeader(result.dataset, formats), header);

    // A column name that was already given settles the guess as true, also for the files guessed
    // as false above. The copy is needed because the result is const, and an empty dataset has no
    // column 0 to name.
    Dataset named = result.dataset;
    if (named.hasColumns()) {
        named.setColumnName(0, QStringLiteral("given"));
        QVERIFY(guessHeader(named, formats));
    }
}

void TestDelimitedReader::encodings_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("encoding");
    QTest::addColumn<QStringList>("encodingInformation");

    QTest::newRow("UTF-8") << "utf8.csv" << "Automatic" << QStringList{encodingText("UTF-8")};
    // The byte order mark must not end up in the first cell: encodings compares that cell with
    // plain "name".
    QTest::newRow("UTF-8 with BOM") << "utf8_bom.csv" << "Automatic" << QStringList{encodingText("UTF-8")};
    QTest::newRow("UTF-16LE with BOM") << "utf16le_bom.csv" << "Automatic"
                                       << QStringList{encodingText("UTF-16LE")};
    // An encoding set by hand is not reported, hence the empty list. The euro sign in the expected
    // text tells this codec from ISO-8859-1, which has none.
    QTest::newRow("Windows-1252 set") << "windows1252.csv" << "windows-1252" << QStringList();
    QTest::newRow("UTF-8 set") << "utf8_bom.csv" << "UTF-8" << QStringList();
    // The tests run under a UTF-8 locale, whose codec stays in use.
    QTest::newRow("unknown codec") << "utf8.csv" << "no-such-codec" << QStringList();
}

void TestDelimitedReader::encodings()
{
    QFETCH(QString, file);
    QFETCH(QString, encoding);
    QFETCH(QStringList, encodingInformation);
    TextReadOptions options = optionsFor(file);
    options.encoding = encoding;
    options.delimiterType = DelimiterType::Comma;
    options.quoting = Quoting::Quoted;
    const TextReadResult result = readTextFile(options);
    QCOMPARE(result.information, encodingInformation);
    // One expected table serves all the files, so a wrong codec shows up as damaged accented
    // letters or a damaged euro sign.
    const Rows expected{{"name", "city"},
                        {QStringLiteral("Zoë"), QStringLiteral("Zürich")},
                        {QStringLiteral("Renée"), QStringLiteral("Malmö €5")}};
    QCOMPARE(rowsOf(result.dataset), expected);
}

void TestDelimitedReader::jsonIgnoresNamedEncoding()
{
    QFile file(fixture("utf16le_bom.csv"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    TextReadOptions options;
    options.fileType = FileFormat::Json;
    options.encoding = QStringLiteral("windows-1252");
    QTextStream stream;
    // The returned name is the encoding in use. For JSON the named windows-1252 is passed over and
    // the byte order mark decides, so the text reads correctly.
    QCOMPARE(setUpTextStream(stream, file, options), QStringLiteral("UTF-16LE"));
    QVERIFY(stream.readAll().startsWith(QStringLiteral("name,city")));
    // The estimate divides the bytes by the size of a code unit: 2 for UTF-16, 4 for UTF-32 (100
    // bytes give 25) and 1 for UTF-8. The last is too high once the text has characters of more
    // than one byte.
    QCOMPARE(estimatedCharacterCount(file.size(), QStringLiteral("UTF-16LE")), file.size() / 2);
    QCOMPARE(estimatedCharacterCount(100, QStringLiteral("UTF-32BE")), 25);
    QCOMPARE(estimatedCharacterCount(100, QStringLiteral("UTF-8")), 100);
}

void TestDelimitedReader::wholeText_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("fileType");
    QTest::addColumn<bool>("read");
    QTest::addColumn<QStringList>("information");

    QTest::newRow("XML reports its encoding") << "utf16le_bom.csv" << int(FileFormat::Xml) << true
                                              << QStringList{encodingText("UTF-16LE")};
    QTest::newRow("JSON does not") << "utf16le_bom.csv" << int(FileFormat::Json) << true
                                   << QStringList();
    QTest::newRow("missing file") << "no such file.xml" << int(FileFormat::Xml) << false
                                  << QStringList();
}

void TestDelimitedReader::wholeText()
{
    QFETCH(QString, file);
    QFETCH(int, fileType);
    QFETCH(bool, read);
    QFETCH(QStringList, information);
    TextReadOptions options = optionsFor(file);
    options.fileType = FileFormat(fileType);
    QString text;
    TextReadResult result;
    // The return value tells success, and the state in the result must agree with it: UpToDate
    // when read, Error when not.
    QCOMPARE(readWholeTextFile(options, text, result), read);
    QCOMPARE(result.information, information);
    QCOMPARE(result.state, read ? ItemStatus::UpToDate : ItemStatus::Error);
    // The eleven characters are the nine of "name,city" plus CR and LF. The text thus starts
    // without a byte order mark, and its line ends are not converted.
    if (read)
        QCOMPARE(text.left(11), QStringLiteral("name,city\r\n"));
}

void TestDelimitedReader::plainText_data()
{
    QTest::addColumn<bool>("ignoreEmptyRows");
    QTest::addColumn<int>("ignoredRows");
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<QStringList>("information");

    const QString encoding = encodingText("UTF-8");
    // A plain text line becomes one cell whatever it contains, so the comma in the third line
    // splits nothing.
    QTest::newRow("every line") << false << 0
                                << Rows{{"first line"}, {""}, {"third, with comma"}, {"fourth"}}
                                << QStringList{encoding};
    QTest::newRow("empty line dropped") << true << 0
                                        << Rows{{"first line"}, {"third, with comma"}, {"fourth"}}
                                        << QStringList{encoding, "1 empty row(s) ignored"};
    // The two skipped lines are the first one and the empty one. Skipped lines are not reported,
    // unlike dropped empty rows.
    QTest::newRow("two lines skipped") << false << 2 << Rows{{"third, with comma"}, {"fourth"}}
                                       << QStringList{encoding};
}

void TestDelimitedReader::plainText()
{
    QFETCH(bool, ignoreEmptyRows);
    QFETCH(int, ignoredRows);
    QFETCH(Rows, rows);
    QFETCH(QStringList, information);
    TextReadOptions options = optionsFor("plain.log");
    options.fileType = FileFormat::PlainText;
    options.ignoreEmptyRows = ignoreEmptyRows;
    options.ignoredRows = ignoredRows;
    const TextReadResult result = readTextFile(options);
    QCOMPARE(rowsOf(result.dataset), rows);
    QCOMPARE(result.information, information);
    QVERIFY(result.warnings.isEmpty());
    QCOMPARE(result.state, ItemStatus::UpToDate);
}

void TestDelimitedReader::missingFileIsAnError()
{
    const TextReadResult result = readTextFile(optionsFor("no such file.csv"));
    QCOMPARE(result.state, ItemStatus::Error);
    // A failed open gives the Error state with propagateState set, and one warning naming the
    // path. Nothing was read, so there are no guesses to report.
    QVERIFY(result.propagateState);
    QVERIFY(result.information.isEmpty());
    QCOMPARE(result.warnings,
             QStringList{QStringLiteral("Unable to open '%1': No such file or directory")
                             .arg(fixture("no such file.csv"))});
}

void TestDelimitedReader::progressAtWholeSteps()
{
    // A single field without a line end, so progress has to be counted in characters and reported
    // in the middle of a cell.
    const QString text = QString(120000, QLatin1Char('x'));
    QList<qint64> done;
    // A QCOMPARE that fails in here leaves the lambda, not the test. The value is then not
    // appended, and the final comparison fails too.
    const ReadProgress progress = [&done](qint64 value, qint64 total, qint64 every) {
        QCOMPARE(total, qint64(120000));
        QCOMPARE(value % every, qint64(0));
        done.append(value);
    };
    TextReadOptions options;
    options.delimiterType = DelimiterType::Comma;
    readTextContent(text, options, progress);
    // Reports come at full steps alone: nothing at 0 and nothing for the last 20000 characters, so
    // a caller can't wait for a report that equals the total.
    QCOMPARE(done, (QList<qint64>{50000, 100000}));
}

void TestDelimitedReader::cellsArePooled_data()
{
    QTest::addColumn<int>("optimizeFor");
    QTest::addColumn<bool>("shared");

    // With 0, equal cells share one string buffer, which saves memory for repeated values. With 1
    // each cell gets its own.
    QTest::newRow("minimum memory") << 0 << true;
    QTest::newRow("maximum speed") << 1 << false;
}

void TestDelimitedReader::cellsArePooled()
{
    QFETCH(int, optimizeFor);
    QFETCH(bool, shared);
    Dataset::setOptimizeFor(optimizeFor);
    TextReadOptions options;
    options.delimiterType = DelimiterType::Comma;
    for (const Quoting quoting : {Quoting::Quoted, Quoting::Unquoted}) {
        options.quoting = quoting;
        const Dataset dataset = readTextContent(QStringLiteral("same,x\nsame,y\n"), options).dataset;
        QCOMPARE(dataset.cell(0, 0), dataset.cell(1, 0));
        // Compares buffer addresses, not text. constData does not detach, so equal pointers mean
        // that the two cells share their data.
        QCOMPARE(dataset.cell(0, 0).constData() == dataset.cell(1, 0).constData(), shared);
    }
}

void TestDelimitedReader::textAfterClosingQuote_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<QString>("warning");

    // %1 is the number of fields concerned, while %2 and %3 give the place of the first one,
    // counted from 1. The chained arg calls fill the lowest marker left, so their order matters.
    const QString warning = QStringLiteral("%1 field(s) have text after their closing quote, read as part of the "
                                           "field up to the next delimiter; the first in input row %2, column %3.");
    QTest::newRow("a space before the delimiter")
        << QByteArray("\"Smith\" ,Boston\nJones,Leeds\n") << Rows{{"Smith ", "Boston"}, {"Jones", "Leeds"}}
        << warning.arg(1).arg(1).arg(1);
    // In "b"c"d" the second quote closes the field, and the rest, c"d", is taken literally with
    // its quotes. The doubled quote in "g""h" is an ordinary escape and is not counted, so the
    // warning says 1.
    QTest::newRow("quotes after the closing one stay")
        << QByteArray("a,\"b\"c\"d\",e\r\nf,\"g\"\"h\",i\r\n") << Rows{{"a", "bc\"d\"", "e"}, {"f", "g\"h", "i"}}
        << warning.arg(1).arg(1).arg(2);
    // Two stray fields far into 400 rows. However the bytes are divided for reading, the counts
    // must add up to 2 and the row must be numbered from the start of the text, giving 250.
    QByteArray many;
    Rows manyRows;
    for (int i = 1; i <= 400; ++i) {
        const bool stray = i == 250 || i == 390;
        many += "k" + QByteArray::number(i) + (stray ? ",\"v\" x\n" : ",v\n");
        manyRows.append({QStringLiteral("k%1").arg(i), stray ? QStringLiteral("v x") : QStringLiteral("v")});
    }
    QTest::newRow("in later rows") << many << manyRows << warning.arg(2).arg(250).arg(2);
}

// A closing quote ends the quoted part, whatever follows it: the rest joins
// the field up to the next delimiter, as other programs read it, and the
// rows after it read as they are.
namespace {

// Reads the bytes as a file, in pieces read side by side, as decoded text
// and in another encoding: each must give the rows and the warnings.
void checkEveryRoad(const QByteArray &bytes, const Rows &rows, const QStringList &warnings)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("stray.csv"));
    writeFile(path, bytes);
    TextReadOptions options;
    options.path = path;
    options.delimiterType = DelimiterType::Comma;
    // The QCOMPAREs return from the lambda alone. After a failure the other readings still run,
    // and so does the call that resets the piece settings. Information is left out, as it differs
    // between the readings.
    const auto check = [&](const TextReadResult &result) {
        QCOMPARE(rowsOf(result.dataset), rows);
        QCOMPARE(result.warnings, warnings);
    };
    check(readTextFile(options));
    // The low first value makes even these few bytes go through the reading in pieces.
    setUtf8Pieces(1, 4);
    check(readTextFile(options));
    // Replaces the values used just above, so that later reads in this process are not cut up the
    // same way.
    setUtf8Pieces(qint64(8) << 20, 0);
    check(readTextContent(QString::fromUtf8(bytes), options));
    // The test bytes are plain ASCII, which decodes alike in ISO-8859-1 and UTF-8, so the rows
    // must match although the encoding differs.
    options.encoding = QStringLiteral("ISO-8859-1");
    check(readTextFile(options));
}

} // namespace

void TestDelimitedReader::textAfterClosingQuote()
{
    QFETCH(QByteArray, bytes);
    QFETCH(Rows, rows);
    QFETCH(QString, warning);
    // A one-item list: several stray fields still produce a single warning.
    checkEveryRoad(bytes, rows, {warning});
}

void TestDelimitedReader::quoteNeverClosed_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<QString>("warning");

    const QString warning = QStringLiteral("The quote that opens the field in input row %1, column %2 is never "
                                           "closed: the rest of the text is read as part of that field.");
    // The open field swallows the delimiter and line ends that follow, the last line feed
    // included: "d\ne,f\n". The place told is where the quote opened, row 2 and column 2.
    QTest::newRow("in a row's last field")
        << QByteArray("a,b\nc,\"d\ne,f\n") << Rows{{"a", "b"}, {"c", "d\ne,f\n"}} << warning.arg(2).arg(2);
    // Doubled quotes are escapes and close nothing, so the first row ends normally and the field
    // after 2 stays open to the end.
    QTest::newRow("doubled quotes before and inside")
        << QByteArray("\"x\"\"y\",1\n2,\"z\"\"q\n3\n") << Rows{{"x\"y", "1"}, {"2", "z\"q\n3\n"}}
        << warning.arg(2).arg(2);
    // The field has no content, yet the quote was opened, so the row gets an empty cell and the
    // warning still appears.
    QTest::newRow("a lone quote at the end") << QByteArray("a,b\nc,\"") << Rows{{"a", "b"}, {"c", ""}}
                                            << warning.arg(2).arg(2);
    // Row 380 opens a quote that no later row closes. Rows 381 to 390 are written without quotes,
    // since one of them would end the field early.
    QByteArray many;
    Rows manyRows;
    for (int i = 1; i <= 390; ++i) {
        many += "k" + QByteArray::number(i) + (i == 380 ? ",\"v\n" : i > 380 ? ",w\n" : ",\"v\"\n");
        // The rows after 380 are no rows of the result but part of its last cell, so 380 rows are
        // expected.
        if (i <= 380)
            manyRows.append({QStringLiteral("k%1").arg(i), QStringLiteral("v")});
    }
    // Builds that cell: v, its line feed, then the lines k381,w to k390,w as they stand in the
    // text.
    QString rest = QStringLiteral("v\n");
    for (int i = 381; i <= 390; ++i)
        rest += QStringLiteral("k%1,w\n").arg(i);
    manyRows.last()[1] = rest;
    QTest::newRow("in a later row") << many << manyRows << warning.arg(380).arg(2);
}

// A quote never closed takes the rest of the text, as other programs read
// it; the row where it opened is told.
void TestDelimitedReader::quoteNeverClosed()
{
    QFETCH(QByteArray, bytes);
    QFETCH(Rows, rows);
    QFETCH(QString, warning);
    checkEveryRoad(bytes, rows, {warning});
}

// The class with Q_OBJECT is defined in this .cpp file, so its moc output has to be included
// below.
DARTFOLD_TEST_MAIN(TestDelimitedReader)
#include "tst_delimitedreader.moc"
