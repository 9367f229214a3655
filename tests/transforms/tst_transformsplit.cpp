/*
 * Checks the split transform at two levels. The parser for length patterns and the function that
 * cuts a value by them are called directly, while whole splits go through a fake source and a map
 * of options. The tables state the resulting lines, the count of added columns and the warnings,
 * for splits into columns as well as into rows. Further tests cover default options, the reports
 * on padding and truncation, and which column identities survive. Each row uses a new transform,
 * and only the application object is shared.
 */
#include <QtTest>

#include "../core/testapplication.h"
#include "columntables.h"
#include "transforms/column/transformsplit.h"

#include <memory>

namespace {

// Column numbers are 1-based, so this selects the first column. Options missing from the map are
// not touched by it, which is how rows rely on defaults such as the length pattern 2,1,*.
QVariantMap splitAt(const QString &delimiter)
{
    return {{"Columns", 1}, {"Delimiter", delimiter}};
}

// The first map is taken by value, so the caller's copy stays as it is. insert() replaces an
// existing key, so entries in more win over those in options.
QVariantMap with(QVariantMap options, const QVariantMap &more)
{
    for (auto it = more.cbegin(); it != more.cend(); ++it)
        options.insert(it.key(), it.value());
    return options;
}

} // namespace

// Each _data slot fills the table for the slot named like it without the suffix, which Qt Test
// then runs once per row. The slots run in the order declared here.
class TestTransformSplit : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void parameters();
    void parseLengths_data();
    void parseLengths();
    void splitByLengths_data();
    void splitByLengths();
    void execute_data();
    void execute();
    void paddingReported_data();
    void paddingReported();
    void identities();

private:
    // Lives from initTestCase to cleanupTestCase, across all rows.
    std::unique_ptr<TestApplication> m_test;
};

void TestTransformSplit::initTestCase()
{
    m_test = std::make_unique<TestApplication>();
}

void TestTransformSplit::cleanupTestCase()
{
    m_test.reset();
}

// With a one-column input, that column is already selected after createParameters(). The column
// choice is not remembered as a default, while a limit such as Max_New_Cols is.
void TestTransformSplit::parameters()
{
    auto source = sourceFromLines({"#Only", "a"}, 3);
    TransformSplit transform;
    transform.createParameters({source.get()}, true);
    QCOMPARE(optionNames(transform),
             QStringList({"Columns", "Delimiter_Type", "Delimiter", "Lengths", "Into", "Order",
                          "Keep_Empty", "Min_New_Cols", "Max_New_Cols"}));
    QCOMPARE(transform.optionByName("Columns")->toColumnIndex(), 1);
    QVERIFY(!transform.optionByName("Columns")->remembersDefault());
    QVERIFY(transform.optionByName("Max_New_Cols")->remembersDefault());
    QCOMPARE(transform.optionByName("Lengths")->toString(), QStringLiteral("2,1,*"));
    QCOMPARE(transform.optionByName("Max_New_Cols")->toInt(), 100);
    QCOMPARE(transform.parameterStates(),
             ParameterStates({{"Delimiter", true}, {"Keep_Empty", true}, {"Min_New_Cols", true},
                              {"Max_New_Cols", true}, {"Lengths", false}}));
    // A split by lengths has no use for the delimiter, the handling of empty pieces or the two
    // limits, so the change of type turns those four off and Lengths on.
    transform.optionByName("Delimiter_Type")->setValue(QStringLiteral("Lengths"));
    QCOMPARE(transform.parameterStates(),
             ParameterStates({{"Delimiter", false}, {"Keep_Empty", false}, {"Min_New_Cols", false},
                              {"Max_New_Cols", false}, {"Lengths", true}}));
}

// head holds the lengths before the star, tail those after it. A plain star sets keepRest and -*
// sets dropRest; without either, both flags stay false and all numbers land in head.
void TestTransformSplit::parseLengths_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<int>>("head");
    QTest::addColumn<QList<int>>("tail");
    QTest::addColumn<bool>("keepRest");
    QTest::addColumn<bool>("dropRest");
    QTest::addColumn<QString>("error");

    QTest::newRow("default") << "2,1,*" << QList<int>{2, 1} << QList<int>() << true << false << "";
    // tail is stored from the end of the value inwards, so *,3,2 gives {2, 3}: the last two
    // characters are cut first, then the three before them.
    QTest::newRow("tail reversed") << "*,3,2" << QList<int>() << QList<int>{2, 3} << true << false << "";
    QTest::newRow("dropped rest") << "2,-*,2" << QList<int>{2} << QList<int>{2} << false << true << "";
    // Spaces around a token do not matter, and 1.0 is accepted as the whole number 1.
    QTest::newRow("spaces and zero fraction") << " 3 , * ,1.0" << QList<int>{3} << QList<int>{1} << true
                                              << false << "";
    // A bad token is reported and skipped, and parsing goes on: the star after x still sets
    // keepRest.
    QTest::newRow("bad token") << "2,x,*" << QList<int>{2} << QList<int>() << true << false
                               << "Badly formed 'Lengths' string: unexpected token 'x'";
    // The second star is reported but does not undo the first, so keepRest stays true.
    QTest::newRow("two stars") << "*,*" << QList<int>() << QList<int>() << true << false
                               << "Badly formed 'Lengths' string: Only 1 '*' or '-*' allowed";
    // Errors are collected into one message with a single prefix, in the order of the tokens. Zero
    // is refused as a length, yet the 3 behind it is still used.
    QTest::newRow("zero and empty") << "0,,3" << QList<int>{3} << QList<int>() << false << false
                                    << "Badly formed 'Lengths' string: unexpected token '0', unexpected token ''";
    QTest::newRow("empty text") << "" << QList<int>() << QList<int>() << false << false
                                << "Badly formed 'Lengths' string: unexpected token ''";
    // The message quotes the token with its spaces, although they are ignored when it is read.
    QTest::newRow("token as written") << " y ,2" << QList<int>{2} << QList<int>() << false << false
                                      << "Badly formed 'Lengths' string: unexpected token ' y '";
}

void TestTransformSplit::parseLengths()
{
    QFETCH(QString, text);
    QFETCH(QList<int>, head);
    QFETCH(QList<int>, tail);
    QFETCH(bool, keepRest);
    QFETCH(bool, dropRest);
    QFETCH(QString, error);

    // No row expects this word, so parseLengths() has to write errorText on every call, whether or
    // not it found an error.
    QString errorText = QStringLiteral("stale");
    const SplitLengths lengths = TransformSplit::parseLengths(text, errorText);
    QCOMPARE(lengths.head, head);
    QCOMPARE(lengths.tail, tail);
    QCOMPARE(lengths.keepRest, keepRest);
    QCOMPARE(lengths.dropRest, dropRest);
    QCOMPARE(errorText, error);
}

// Most rows cut the same 15 letters, a to o, so the pieces can be checked by counting. Negative
// lengths skip characters and produce no piece.
void TestTransformSplit::splitByLengths_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("lengths");
    QTest::addColumn<QStringList>("pieces");

    const QString letters = QStringLiteral("abcdefghijklmno");
    // 3+5+4 uses 12 of the 15 letters. Without a star the remaining mno is dropped.
    QTest::newRow("3,5,4") << letters << "3,5,4" << QStringList{"abc", "defgh", "ijkl"};
    // Skips abc, takes defgh, skips ijkl and gives the remaining mno to the star.
    QTest::newRow("skips and rest") << letters << "-3,5,-4,*" << QStringList{"defgh", "mno"};
    QTest::newRow("only the end") << letters << "-*,3" << QStringList{"mno"};
    QTest::newRow("both ends") << letters << "2,-*,2" << QStringList{"ab", "no"};
    QTest::newRow("default") << letters << "2,1,*" << QStringList{"ab", "c", "defghijklmno"};
    // The tail is cut from the end, no and then klm, and the star gets the ten letters left. The
    // pieces still come out in the order of the pattern.
    QTest::newRow("rest first") << letters << "*,3,2" << QStringList{"abcdefghij", "klm", "no"};
    // The head is served first and takes ab. Only c remains for the tail, which wanted two
    // characters, and the star gets an empty piece, so the count of pieces still matches the
    // pattern.
    QTest::newRow("short value") << "abc" << "2,*,2" << QStringList{"ab", "", "c"};
    QTest::newRow("empty value") << "" << "2,*" << QStringList{"", ""};
    // This is the lowest 32-bit integer, whose positive counterpart does not fit an int, so the
    // skip cannot simply be negated as one. It has to stop at the end of the value, leaving an
    // empty piece for the star.
    QTest::newRow("huge skip") << "abc" << "-2147483648,*" << QStringList{""};
}

void TestTransformSplit::splitByLengths()
{
    QFETCH(QString, value);
    QFETCH(QString, lengths);
    QFETCH(QStringList, pieces);
    // Needed only as the out parameter of parseLengths(). The patterns in this table are well
    // formed, so it is not checked.
    QString error;
    QCOMPARE(TransformSplit::splitByLengths(value, TransformSplit::parseLengths(lengths, error)), pieces);
}

// In the column rows the original cell stays and the pieces follow it, named after the split
// column with a running number. The result text counts added columns, so splits into rows report
// no changes.
void TestTransformSplit::execute_data()
{
    QTest::addColumn<QStringList>("input");
    QTest::addColumn<QVariantMap>("options");
    QTest::addColumn<QStringList>("output");
    QTest::addColumn<QString>("result");
    QTest::addColumn<QStringList>("warnings");

    // Only pieces without any character are dropped. The single space in the second row counts as
    // a value and keeps its place.
    QTest::newRow("empty pieces dropped") << QStringList{"#V", "a,b,,c", "a, ,b"} << splitAt(",")
                                          << QStringList{"#V|V1|V2|V3", "a,b,,c|a|b|c", "a, ,b|a| |b"}
                                          << "3 cols added" << QStringList();
    QTest::newRow("empty pieces kept") << QStringList{"#V", "a,b,,c"} << with(splitAt(","), {{"Keep_Empty", true}})
                                       << QStringList{"#V|V1|V2|V3|V4", "a,b,,c|a|b||c"}
                                       << "4 cols added" << QStringList();
    // The number of new columns is that of the row with most pieces, here 3. Shorter rows are
    // filled with empty cells, and this filling causes no warning, unlike padding up to
    // Min_New_Cols.
    QTest::newRow("widest row decides") << QStringList{"#Name", "a", "a b c", "a b"} << splitAt(" ")
                                        << QStringList{"#Name|Name1|Name2|Name3", "a|a||", "a b c|a|b|c",
                                                       "a b|a|b|"}
                                        << "3 cols added" << QStringList();
    // Without a header in the input, none is made up for the new columns.
    QTest::newRow("no header") << QStringList{"x|a;b"} << QVariantMap{{"Columns", 2}, {"Delimiter", ";"}}
                               << QStringList{"x|a;b|a|b"} << "2 cols added" << QStringList();
    QTest::newRow("padded") << QStringList{"#V", "a"} << with(splitAt(","), {{"Min_New_Cols", 3}})
                            << QStringList{"#V|V1|V2|V3", "a|a||"} << "3 cols added"
                            << QStringList{"1 row split into less than 'Min. values'=3 value(s), so padded to 3 value(s)."};
    // The warning counts the rows affected and not the pieces lost: rows of 4 and 5 values both
    // cut to 2 give "2 rows".
    QTest::newRow("truncated") << QStringList{"#V", "a,b,c,d", "a,b,c,d,e"} << with(splitAt(","), {{"Max_New_Cols", 2}})
                               << QStringList{"#V|V1|V2", "a,b,c,d|a|b", "a,b,c,d,e|a|b"} << "2 cols added"
                               << QStringList{"2 rows split into more than 'Max. values'=2 value(s), so truncated to 2 value(s)."};
    // A limit of 0 removes all pieces, so no column is added, but the cut is still reported.
    QTest::newRow("nothing kept") << QStringList{"#V", "a,b"} << with(splitAt(","), {{"Max_New_Cols", 0}})
                                  << QStringList{"#V", "a,b"} << "No changes"
                                  << QStringList{"1 row split into more than 'Max. values'=0 value(s), so truncated to 0 value(s)."};
    // When the limits contradict each other, the minimum wins and serves as both. Seven pieces are
    // cut to 5 and the single one is padded to 5, and the later warnings quote 5 for the maximum
    // as well. Warnings come in a fixed order: conflict, padding, truncation.
    QTest::newRow("maximum below minimum")
        << QStringList{"#V", "a,b,c,d,e,f,g", "a"} << with(splitAt(","), {{"Min_New_Cols", 5}, {"Max_New_Cols", 2}})
        << QStringList{"#V|V1|V2|V3|V4|V5", "a,b,c,d,e,f,g|a|b|c|d|e", "a|a||||"} << "5 cols added"
        << QStringList{"'Max. values' is less than 'Min. values'.",
                       "1 row split into less than 'Min. values'=5 value(s), so padded to 5 value(s).",
                       "1 row split into more than 'Max. values'=5 value(s), so truncated to 5 value(s)."};
    // Pieces are sorted within their own row only, so a new column can hold pieces from different
    // positions of the original values.
    QTest::newRow("alphabetic") << QStringList{"#V", "pear;Apple;fig", "b;A;a"}
                                << with(splitAt(";"), {{"Order", "Alphabetic"}})
                                << QStringList{"#V|V1|V2|V3", "pear;Apple;fig|Apple|fig|pear", "b;A;a|A|a|b"}
                                << "3 cols added" << QStringList();
    // Reverse flips the order of the pieces as found. A descending sort would give pear, fig,
    // Apple instead.
    QTest::newRow("reverse") << QStringList{"#V", "pear;Apple;fig"} << with(splitAt(";"), {{"Order", "Reverse"}})
                             << QStringList{"#V|V1|V2|V3", "pear;Apple;fig|fig|Apple|pear"} << "3 cols added"
                             << QStringList();
    // Padding happens before sorting. The pieces b and a plus one empty value sort to empty, a, b,
    // so the empty cell comes first and not last.
    QTest::newRow("padding leads when sorted") << QStringList{"#V", "b;a"}
                                               << with(splitAt(";"), {{"Order", "Alphabetic"}, {"Min_New_Cols", 3}})
                                               << QStringList{"#V|V1|V2|V3", "b;a||a|b"} << "3 cols added"
                                               << QStringList{"1 row split into less than 'Min. values'=3 value(s), so padded to 3 value(s)."};
    // The pattern also matches the spaces around the semicolon, so the pieces come out without
    // them.
    QTest::newRow("regex") << QStringList{"#V", "a ; b;c"}
                           << with(splitAt("\\s*;\\s*"), {{"Delimiter_Type", "Regex delimiter"}})
                           << QStringList{"#V|V1|V2|V3", "a ; b;c|a|b|c"} << "3 cols added" << QStringList();
    // A pattern that does not compile leaves the data unchanged, and no warning is given.
    QTest::newRow("invalid regex") << QStringList{"#V", "a(b"} << with(splitAt("("), {{"Delimiter_Type", "Regex delimiter"}})
                                   << QStringList{"#V", "a(b"} << "No changes" << QStringList();
    QTest::newRow("case-sensitive delimiter") << QStringList{"#V", "aXbxc"} << splitAt("x")
                                              << QStringList{"#V|V1|V2", "aXbxc|aXb|c"} << "2 cols added"
                                              << QStringList();
    // Uses the default pattern 2,1,*. The value ab fills the first piece and leaves two empty
    // ones, which are kept because a split by lengths gives one piece for each kept part of the
    // pattern.
    QTest::newRow("lengths") << QStringList{"#V", "abcdef", "ab"} << QVariantMap{{"Columns", 1}, {"Delimiter_Type", "Lengths"}}
                             << QStringList{"#V|V1|V2|V3", "abcdef|ab|c|def", "ab|ab||"} << "3 cols added"
                             << QStringList();
    // The bad x is skipped, so the pattern works as 2,* and gives ab and cdef. The split goes
    // ahead and the warning comes on top.
    QTest::newRow("bad lengths") << QStringList{"#V", "abcdef"}
                                 << QVariantMap{{"Columns", 1}, {"Delimiter_Type", "Lengths"}, {"Lengths", "2,x,*"}}
                                 << QStringList{"#V|V1|V2", "abcdef|ab|cdef"} << "2 cols added"
                                 << QStringList{"Badly formed 'Lengths' string: unexpected token 'x'"};
    QTest::newRow("two stars") << QStringList{"#V", "abc"}
                               << QVariantMap{{"Columns", 1}, {"Delimiter_Type", "Lengths"}, {"Lengths", "*,*"}}
                               << QStringList{"#V|V1", "abc|abc"} << "1 col added"
                               << QStringList{"Badly formed 'Lengths' string: Only 1 '*' or '-*' allowed"};
    // The only token is refused, which leaves no lengths and no star, so there is nothing to add.
    QTest::newRow("zero length") << QStringList{"#V", "abc"}
                                 << QVariantMap{{"Columns", 1}, {"Delimiter_Type", "Lengths"}, {"Lengths", "0"}}
                                 << QStringList{"#V", "abc"} << "No changes"
                                 << QStringList{"Badly formed 'Lengths' string: unexpected token '0'"};
    // The pattern would name three pieces, but without rows there is no value to cut and no column
    // is added.
    QTest::newRow("lengths, no rows") << QStringList{"#V"} << QVariantMap{{"Columns", 1}, {"Delimiter_Type", "Lengths"}}
                                      << QStringList{"#V"} << "No changes" << QStringList();
    QTest::newRow("no delimiter") << QStringList{"#V", "a,b"} << splitAt("") << QStringList{"#V", "a,b"}
                                  << "No changes" << QStringList();
    QTest::newRow("no column") << QStringList{"#V|W", "a,b|c"} << QVariantMap{{"Delimiter", ","}}
                               << QStringList{"#V|W", "a,b|c"} << "No changes" << QStringList();
    // New columns go behind the last existing column, not next to the one that was split.
    QTest::newRow("not the last column") << QStringList{"#V|W", "a,b|w"} << splitAt(",")
                                         << QStringList{"#V|W|V1|V2", "a,b|w|a|b"} << "2 cols added"
                                         << QStringList();
    // Unknown texts fall back to the first choice of each option: split at the plain delimiter,
    // into columns, in the order found.
    QTest::newRow("unknown options are the first")
        << QStringList{"#V", "b,a"} << with(splitAt(","), {{"Delimiter_Type", "x"}, {"Into", "x"}, {"Order", "x"}})
        << QStringList{"#V|V1|V2", "b,a|b|a"} << "2 cols added" << QStringList();
    // Each piece replaces the cell in a copy of its row, so K is repeated. The row with key 2 has
    // no pieces left once empty ones are dropped, and the whole row disappears.
    QTest::newRow("rows") << QStringList{"#K|V", "1|x;y;z", "2|", "3|w"}
                          << QVariantMap{{"Columns", 2}, {"Delimiter", ";"}, {"Into", "Rows"}}
                          << QStringList{"#K|V", "1|x", "1|y", "1|z", "3|w"} << "No changes" << QStringList();
    // With empty pieces kept, the empty cell counts as one piece and its row survives.
    QTest::newRow("rows keep empty") << QStringList{"#K|V", "2|"}
                                     << QVariantMap{{"Columns", 2}, {"Delimiter", ";"}, {"Into", "Rows"}, {"Keep_Empty", true}}
                                     << QStringList{"#K|V", "2|"} << "No changes" << QStringList();
    // A split by lengths keeps its empty pieces here too: the value a gives one filled row and two
    // empty ones, without Keep_Empty being set.
    QTest::newRow("rows by lengths") << QStringList{"#V", "abcd", "a"}
                                     << QVariantMap{{"Columns", 1}, {"Delimiter_Type", "Lengths"}, {"Into", "Rows"}}
                                     << QStringList{"#V", "ab", "c", "d", "a", "", ""} << "No changes" << QStringList();
    // The limit applies to rows as well. The third piece is lost and the warning is worded as for
    // columns.
    QTest::newRow("rows truncated") << QStringList{"#V", "a,b,c"}
                                    << QVariantMap{{"Columns", 1}, {"Delimiter", ","}, {"Into", "Rows"}, {"Max_New_Cols", 2}}
                                    << QStringList{"#V", "a", "b"} << "No changes"
                                    << QStringList{"1 row split into more than 'Max. values'=2 value(s), so truncated to 2 value(s)."};
}

void TestTransformSplit::execute()
{
    QFETCH(QStringList, input);
    QFETCH(QVariantMap, options);
    QFETCH(QStringList, output);
    QFETCH(QString, result);
    QFETCH(QStringList, warnings);

    auto source = sourceFromLines(input, 3);
    TransformSplit transform;
    // Result text and warnings are read from the transform afterwards, as the run is what sets
    // them.
    const Dataset split = runColumnTransform(transform, *source, options);
    QCOMPARE(linesOf(split), output);
    QCOMPARE(transform.resultText(), result);
    QCOMPARE(transform.warnings(), warnings);
}

// Each row of options runs on the same two values, one with a single piece and one with four. A
// minimum of 3 pads the first, and only a maximum of 3 cuts the second, since the default limit of
// 100 leaves it whole.
void TestTransformSplit::paddingReported_data()
{
    QTest::addColumn<QVariantMap>("options");
    QTest::addColumn<QStringList>("warnings");
    QTest::addColumn<QStringList>("information");

    const QString padded = QStringLiteral("1 row split into less than 'Min. values'=3 value(s), so padded to 3 value(s).");
    const QString truncated =
        QStringLiteral("1 row split into more than 'Max. values'=3 value(s), so truncated to 3 value(s).");
    // Padded rows are warned about like truncated ones, in both modes.
    QTest::newRow("padded") << with(splitAt(","), {{"Min_New_Cols", 3}}) << QStringList{padded} << QStringList();
    // Both limits are 3, so each value breaks one of them. The padding is reported before the
    // truncation.
    QTest::newRow("padded and truncated") << with(splitAt(","), {{"Min_New_Cols", 3}, {"Max_New_Cols", 3}})
                                          << QStringList{padded, truncated} << QStringList();
    QTest::newRow("padded rows") << with(splitAt(","), {{"Min_New_Cols", 3}, {"Into", "Rows"}})
                                 << QStringList{padded} << QStringList();
}

void TestTransformSplit::paddingReported()
{
    QFETCH(QVariantMap, options);
    QFETCH(QStringList, warnings);
    QFETCH(QStringList, information);

    auto source = sourceFromLines({"#V", "a", "a,b,c,d"}, 3);
    TransformSplit transform;
    runColumnTransform(transform, *source, options);
    QCOMPARE(transform.warnings(), warnings);
    // Padding and truncation must show up as warnings only, so the information list is expected to
    // stay empty.
    QCOMPARE(transform.information(), information);
}

// Splitting into columns leaves the existing columns with the identity from their source, and the
// added ones get a null ColumnId.
void TestTransformSplit::identities()
{
    auto source = sourceFromLines({"#K|V", "1|a;b"}, 3);
    TransformSplit columns;
    const Dataset wide = runColumnTransform(columns, *source, {{"Columns", 2}, {"Delimiter", ";"}});
    QCOMPARE(wide.columnIds(), QList<ColumnId>({ColumnId(3, 1), ColumnId(3, 2), ColumnId(), ColumnId()}));

    TransformSplit rows;
    const Dataset longer =
        runColumnTransform(rows, *source, {{"Columns", 2}, {"Delimiter", ";"}, {"Into", "Rows"}});
    // Splitting into rows changes what a row stands for, and here all columns lose their identity,
    // including K, which was only repeated.
    QCOMPARE(longer.columnIds(), QList<ColumnId>({ColumnId(), ColumnId()}));
}

// The moc output included below refers to the test class, so it must stay behind the class
// definition.
DARTFOLD_TEST_APPLESS_MAIN(TestTransformSplit)
#include "tst_transformsplit.moc"
