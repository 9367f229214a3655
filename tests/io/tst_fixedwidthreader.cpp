#include "io/fixedwidthreader.h"
#include "io/textfilereader.h"
#include "io/textreadoptions.h"

#include <QtTest/QtTest>

#include <numeric>

using Rows = QList<QStringList>;
using IntList = QList<int>;

namespace {

TextReadOptions optionsFor(const QString &name)
{
    TextReadOptions options;
    options.fileType = FileFormat::FixedWidth;
    options.path = QStringLiteral(TEST_DATA_DIR "/") + name;
    return options;
}

Rows rowsOf(const Dataset &dataset)
{
    Rows rows;
    for (int r = 0; r < dataset.rowCount(); ++r)
        rows.append(dataset.constRow(r));
    return rows;
}

QString columnsText(int columns)
{
    return QStringLiteral("Columns=Automatic guesses %1 columns. Set 'Columns' option to 'Manual' to change.\n")
        .arg(columns);
}

// Lines of a three-column table whose first line (a title) is laid out differently.
QStringList tableWithTitle(int lines)
{
    QStringList table{QStringLiteral("A title laid out another way entirely")};
    for (int i = 1; i < lines; ++i)
        table.append(QStringLiteral("%1  %2  %3")
                         .arg(QStringLiteral("row%1").arg(i % 97), -8)
                         .arg(i % 1000, -5)
                         .arg(QStringLiteral("x%1").arg(i % 7)));
    return table;
}

} // namespace

class TestFixedWidthReader : public QObject
{
    Q_OBJECT

private slots:
    void guessWidths_data();
    void guessWidths();
    void sampleIsTrimmedFromBothEnds();
    void guessedLastColumnTakesTheRest();
    void valuesOutsideTheSample_data();
    void valuesOutsideTheSample();
    void chunkLines_data();
    void chunkLines();
    void manualWidths_data();
    void manualWidths();
    void automaticModeReportsAndKeepsGuess();
    void files_data();
    void files();
    void previewLines();
};

void TestFixedWidthReader::guessWidths_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<IntList>("widths");

    QTest::newRow("two lines") << QStringList{"Name  Age", "Bob   42"} << IntList{6, 3};
    QTest::newRow("right-aligned first column")
        << QStringList{"  1 apple", " 22 pear ", "333 fig  "} << IntList{4, 5};
    QTest::newRow("tabs are blank") << QStringList{"ab\tcd", "ef\tgh"} << IntList{3, 2};
    QTest::newRow("no lines") << QStringList{} << IntList{};
    QTest::newRow("blank lines only") << QStringList{"   ", ""} << IntList{0};
    // The title is sampled too: it is outvoted, but the longest line, and no
    // start falls inside one of its words ("la|id"); the table's values read
    // as before, as its columns are blank there.
    QTest::newRow("title does not disturb the guess") << tableWithTitle(1000) << IntList{8, 9, 20};
    // Right-aligned values: the longest reaches further left than the
    // groups' starts, and is never cut.
    QTest::newRow("right-aligned value longer than the others")
        << QStringList{"a    5", "b    6", "c  123", "d    7"} << IntList{3, 3};
    QTest::newRow("right-aligned in the middle")
        << QStringList{"x   5 y", "x   6 y", "x 123 y", "x   7 y"} << IntList{2, 4, 1};
    QTest::newRow("a start after a blank stays")
        << QStringList{"Alice Smith  x", "Bob   Jones  y"} << IntList{6, 7, 1};
    QTest::newRow("a start with no blank before the one before it goes")
        << QStringList{"ab 1", "cd 2", "efgh", "ij 3"} << IntList{4};
}

void TestFixedWidthReader::guessWidths()
{
    QFETCH(QStringList, lines);
    QFETCH(IntList, widths);
    QCOMPARE(guessFixedWidths(lines), widths);
}

void TestFixedWidthReader::sampleIsTrimmedFromBothEnds()
{
    // 25 lines, target 22: the first stays; the last, the second and the
    // last again go. The group holding the first line is outvoted by the
    // three others, so odd lines at both ends and the 2 lines left over at
    // the end change nothing.
    QStringList lines;
    lines.append(QStringLiteral("x x x x x x x"));
    for (int i = 0; i < 22; ++i)
        lines.append(QStringLiteral("aaa bbb"));
    lines.append(QStringLiteral("c c c c c c c c c"));
    lines.append(QStringLiteral("d d d d d d d d d d d"));
    QCOMPARE(lines.size(), 25);
    // The longest line left (the first, 13 characters) sets the last width.
    QCOMPARE(guessFixedWidths(lines), (IntList{4, 9}));

    // 22 lines of which 21 are not blank: target 19, so the y line and one
    // aa line go; the x line stays and is outvoted.
    QStringList withBlank{QStringLiteral("   ")};
    withBlank.append(QStringLiteral("x x x x"));
    for (int i = 0; i < 19; ++i)
        withBlank.append(QStringLiteral("aa bb"));
    withBlank.append(QStringLiteral("y y y y"));
    QCOMPARE(guessFixedWidths(withBlank), (IntList{3, 4}));
}

// A guess knows only its sample: the last column reads to the end of every
// line, a header or a line longer than the sampled ones included.
void TestFixedWidthReader::guessedLastColumnTakesTheRest()
{
    QStringList lines{QStringLiteral("Name  Comment")};
    for (int i = 1; i < 1000; ++i)
        lines.append(i == 60 ? QStringLiteral("Eve   a comment much longer than the others")
                             : QStringLiteral("P%1    ok").arg(i % 10));
    TextReadOptions options;
    options.fileType = FileFormat::FixedWidth;
    const TextReadResult result = readTextContent(lines.join(QLatin1Char('\n')), options);
    QCOMPARE(result.dataset.constRow(0), QStringList({"Name  ", "Comment"}));
    QCOMPARE(result.dataset.constRow(60), QStringList({"Eve   ", "a comment much longer than the others"}));
    QCOMPARE(result.dataset.constRow(1), QStringList({"P1    ", "ok"}));
    QCOMPARE(result.warnings, QStringList());
}

// The guess samples at most 200 lines and leaves out some at both ends; no
// start falls inside a value of a line it did not see.
void TestFixedWidthReader::valuesOutsideTheSample_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<int>("row");
    QTest::addColumn<QStringList>("cells");

    // A process listing whose first process has the widest number.
    QStringList processes{QStringLiteral("USER       PID COMMAND")};
    processes.append(QStringLiteral("root     77608 init"));
    for (int i = 0; i < 300; ++i)
        processes.append(QStringLiteral("user%1 %2 cmd%3").arg(i % 10, -4).arg(i * 31 % 9999, 5).arg(i));
    QTest::newRow("first line after the header") << processes << 1 << QStringList{"root", "77608", "init"};

    // A long file listing, each column as wide as its widest value, which
    // only an early and a late line have.
    QStringList listing;
    for (int i = 0; i < 1500; ++i)
        listing.append(QStringLiteral("-rw-r--r--  1 root %1 file%2").arg(i * 37 % 99999, 9).arg(i));
    listing[9] = QStringLiteral("drwxr-xr-x 35 root      4096 cmake");
    listing[1469] = QStringLiteral("-rw-r--r--  1 root 109967296 libLLVM.so");
    QTest::newRow("link count outside the sample")
        << listing << 9 << QStringList{"drwxr-xr-x", "35", "root", "4096", "cmake"};
    QTest::newRow("size outside the sample")
        << listing << 1469 << QStringList{"-rw-r--r--", "1", "root", "109967296", "libLLVM.so"};

    QStringList items;
    for (int i = 1; i < 25; ++i)
        items.append(QStringLiteral("item%1 %2").arg(i, -2).arg(i * 397 % 9999, 4));
    QTest::newRow("longest of 25 lines last") << items + QStringList{"item25 12345"} << 24
                                              << QStringList{"item25", "12345"};
    for (QString &item : items)
        item += QStringLiteral(" ok");
    QTest::newRow("widest value of 25 lines last, in the middle")
        << items + QStringList{"item25 12345 ok"} << 24 << QStringList{"item25", "12345", "ok"};
}

void TestFixedWidthReader::valuesOutsideTheSample()
{
    QFETCH(QStringList, lines);
    QFETCH(int, row);
    QFETCH(QStringList, cells);
    TextReadOptions options;
    options.trimWhitespace = true;
    TextReadResult result;
    readFixedWidth(lines, options, result);
    QCOMPARE(result.dataset.rowCount(), lines.size());
    QCOMPARE(result.dataset.constRow(row), cells);
    QCOMPARE(result.warnings, QStringList());
    // Every value of every line is whole in one cell.
    for (int r = 0; r < lines.size(); ++r) {
        QStringList values;
        for (const QString &cell : result.dataset.constRow(r))
            values += cell.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        QCOMPARE(values, lines.at(r).split(QLatin1Char(' '), Qt::SkipEmptyParts));
    }
    // The widths kept for Manual read the longest line whole too.
    int longest = 0;
    for (const QString &line : qAsConst(lines))
        longest = qMax(longest, int(line.size()));
    QCOMPARE(std::accumulate(result.fixedWidths.cbegin(), result.fixedWidths.cend(), 0), longest);
    options.fixedWidthMode = FixedWidthMode::Manual;
    options.fixedWidths = result.fixedWidths;
    TextReadResult manual;
    readFixedWidth(lines, options, manual);
    QCOMPARE(manual.dataset.constRow(row), cells);
    QCOMPARE(manual.warnings, QStringList());
}

void TestFixedWidthReader::chunkLines_data()
{
    QTest::addColumn<int>("lineCount");
    QTest::addColumn<int>("size");
    QTest::addColumn<IntList>("groupSizes");

    QTest::newRow("short last group dropped") << 7 << 2 << IntList{2, 2, 2};
    QTest::newRow("exact") << 10 << 5 << IntList{5, 5};
    QTest::newRow("only group kept however short") << 3 << 5 << IntList{3};
    QTest::newRow("none") << 0 << 2 << IntList{};
}

void TestFixedWidthReader::chunkLines()
{
    QFETCH(int, lineCount);
    QFETCH(int, size);
    QFETCH(IntList, groupSizes);
    QStringList lines;
    for (int i = 0; i < lineCount; ++i)
        lines.append(QString::number(i));
    IntList sizes;
    const QList<QStringList> groups = ::chunkLines(lines, size);
    for (const QStringList &group : groups)
        sizes.append(group.size());
    QCOMPARE(sizes, groupSizes);
    if (!groups.isEmpty())
        QCOMPARE(groups.first().first(), QStringLiteral("0"));
}

// Widths given by hand are read as they are; where some line has a value
// across a boundary that other lines have blank, or text past the last
// column, it is told. A boundary inside every line is data packed without
// blanks.
void TestFixedWidthReader::manualWidths_data()
{
    QTest::addColumn<IntList>("widths");
    QTest::addColumn<QString>("text");
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<QStringList>("warnings");

    const QString pastLast = QStringLiteral("1 line(s) are longer than the columns: what lies past the last column is "
                                            "not read, the first in input row %1. Widen the last column in 'Columns' "
                                            "to read it.");
    const QString cut = QStringLiteral("%1 value(s) have characters on both sides of a column boundary and may be "
                                       "cut, the first in input row %2. Check the widths in 'Columns'.");
    QTest::newRow("characters past the widths are not read, and told")
        << IntList{3, 3} << "abcdefgh" << Rows{{"abc", "def"}} << QStringList{pastLast.arg(1)};
    QTest::newRow("blanks past the widths are no loss")
        << IntList{3, 3} << "abcdef   " << Rows{{"abc", "def"}} << QStringList();
    QTest::newRow("short line padded") << IntList{3, 3, 3} << "abcd" << Rows{{"abc", "d", ""}} << QStringList();
    QTest::newRow("one late value cut")
        << IntList{4, 4} << "ab  cd\nef  gh\nijklmn\nopqrst"
        << Rows{{"ab  ", "cd"}, {"ef  ", "gh"}, {"ijkl", "mn"}, {"opqr", "st"}} << QStringList{cut.arg(2).arg(3)};
    QTest::newRow("packed data") << IntList{8, 3} << "20240131ABC\n20240201DEF"
                                 << Rows{{"20240131", "ABC"}, {"20240201", "DEF"}} << QStringList();
    // Widths from a document may be as large as an int holds; their sum is not.
    QTest::newRow("widths no line reaches")
        << IntList{2147483647, 2147483647, 2147483647} << "abc\nde" << Rows{{"abc", "", ""}, {"de", "", ""}}
        << QStringList();
    QTest::newRow("cut and past the last column")
        << IntList{2, 2} << "a b \nabcdef" << Rows{{"a ", "b "}, {"ab", "cd"}}
        << QStringList{cut.arg(1).arg(2), pastLast.arg(2)};
}

void TestFixedWidthReader::manualWidths()
{
    QFETCH(IntList, widths);
    QFETCH(QString, text);
    QFETCH(Rows, rows);
    QFETCH(QStringList, warnings);
    TextReadOptions options;
    options.fileType = FileFormat::FixedWidth;
    options.fixedWidthMode = FixedWidthMode::Manual;
    options.fixedWidths = widths;
    const TextReadResult result = readTextContent(text, options);
    QCOMPARE(rowsOf(result.dataset), rows);
    QCOMPARE(result.fixedWidths, widths);
    QVERIFY(result.information.isEmpty());
    QCOMPARE(result.warnings, warnings);
}

void TestFixedWidthReader::automaticModeReportsAndKeepsGuess()
{
    TextReadOptions options;
    options.fileType = FileFormat::FixedWidth;
    options.fixedWidths = {1, 1, 1};
    const QString text = QStringLiteral("Name  Age\nBob   42\n");
    TextReadResult result = readTextContent(text, options);
    QCOMPARE(result.fixedWidths, (IntList{6, 3}));
    QCOMPARE(result.information, QStringList{columnsText(2)});
    QCOMPARE(rowsOf(result.dataset), (Rows{{"Name  ", "Age"}, {"Bob   ", "42"}}));

    // Manual without widths guesses once, silently.
    options.fixedWidthMode = FixedWidthMode::Manual;
    options.fixedWidths.clear();
    result = readTextContent(text, options);
    QCOMPARE(result.fixedWidths, (IntList{6, 3}));
    QVERIFY(result.information.isEmpty());
}

void TestFixedWidthReader::files_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<IntList>("widths");
    QTest::addColumn<bool>("ignoreEmptyRows");
    QTest::addColumn<int>("ignoredRows");
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<QStringList>("information");

    const QString encoding = QStringLiteral(
        "Encoding=Automatic guesses 'UTF-8'. Set 'Encoding' option to change.\n");
    QTest::newRow("guessed, trimmed")
        << "fixed_right_aligned.txt" << IntList{} << false << 0
        << Rows{{"1", "apple"}, {"22", "pear"}, {"333", "fig"}}
        << QStringList{encoding, columnsText(2)};
    QTest::newRow("empty first line dropped before skipping")
        << "fixed_first_line_empty.txt" << IntList{10} << true << 1 << Rows{{"keep me"}}
        << QStringList{encoding, "1 empty row(s) ignored"};
    QTest::newRow("blank line dropped uncounted, empty line counted")
        << "fixed_blank_lines.txt" << IntList{3, 2} << true << 0 << Rows{{"ab", "cd"}, {"ef", "gh"}}
        << QStringList{encoding, "1 empty row(s) ignored"};
    QTest::newRow("empty lines kept")
        << "fixed_blank_lines.txt" << IntList{3, 2} << false << 0
        << Rows{{"ab", "cd"}, {"", ""}, {"", ""}, {"ef", "gh"}} << QStringList{encoding};
}

void TestFixedWidthReader::files()
{
    QFETCH(QString, file);
    QFETCH(IntList, widths);
    QFETCH(bool, ignoreEmptyRows);
    QFETCH(int, ignoredRows);
    QFETCH(Rows, rows);
    QFETCH(QStringList, information);
    TextReadOptions options = optionsFor(file);
    options.fixedWidthMode = widths.isEmpty() ? FixedWidthMode::Automatic : FixedWidthMode::Manual;
    options.fixedWidths = widths;
    options.trimWhitespace = true;
    options.ignoreEmptyRows = ignoreEmptyRows;
    options.ignoredRows = ignoredRows;
    const TextReadResult result = readTextFile(options);
    QCOMPARE(rowsOf(result.dataset), rows);
    QCOMPARE(result.information, information);
    QCOMPARE(result.state, ItemStatus::UpToDate);
}

void TestFixedWidthReader::previewLines()
{
    QStringList lines;
    for (int i = 0; i < 62; ++i)
        lines.append(QStringLiteral("line %1").arg(i));
    TextReadOptions options;
    options.fixedWidthMode = FixedWidthMode::Manual;
    options.fixedWidths = {4, 4};
    options.ignoredRows = 2;
    TextReadResult result;
    readFixedWidth(lines, options, result);
    QCOMPARE(result.dataset.rowCount(), 60);
    QCOMPARE(result.fixedWidthPreviewLines.size(), 51);
    QCOMPARE(result.fixedWidthPreviewLines.first(), QStringLiteral("line 2"));
    QCOMPARE(result.fixedWidthPreviewLines.at(49), QStringLiteral("line 51"));
    QCOMPARE(result.fixedWidthPreviewLines.last(), QStringLiteral("(+10 more rows)"));
}

DARTFOLD_TEST_MAIN(TestFixedWidthReader)
#include "tst_fixedwidthreader.moc"
