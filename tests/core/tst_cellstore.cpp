/*
 * Checks that a CellStore gives rows of strings back as they were written, whichever way they got
 * in: appended singly, padded, joined from another store or built from runs of other stores'
 * cells. Reads go through cell(), row() and rowTexts(), and rowsOf() gathers a whole store for
 * comparison. Beyond equal text, the tests compare constData() pointers to see whether a buffer is
 * still the one handed in, and reread copies and source stores after a write to see that they did
 * not change.
 */
#include "core/cellstore.h"

#include <QtTest/QtTest>

namespace {

QList<QStringList> rowsOf(const CellStore &cells)
{
    QList<QStringList> rows;
    for (int r = 0; r < cells.rowCount(); ++r)
        rows.append(cells.row(r));
    return rows;
}

// A string of its own, as a parser makes it: not shared with anything.
QString fresh(const QString &text)
{
    // The constructor taking a pointer and a length copies the characters into a new buffer;
    // returning text itself would only add a reference to the old one.
    return QString(text.constData(), text.size());
}

} // namespace

// Qt Test runs the private slots as tests and pairs each with the slot of the same name ending in
// _data, so the two names must change together.
class TestCellStore : public QObject
{
    Q_OBJECT

private slots:
    void textsReadBackAsWritten_data();
    void textsReadBackAsWritten();
    void rowTextsGiveTheCellsAsTheyLie_data();
    void rowTextsGiveTheCellsAsTheyLie();
    void sharedTextsStayShared();
    void manyRowsAcrossChunksAndSegments();
    void widthsPadAndNarrow();
    void rowsMoveWithoutTouchingCopies();
    void writtenCellsStayWithTheirRow();
    void rowsOfRunsReadAsTheirCells_data();
    void rowsOfRunsReadAsTheirCells();
};

void TestCellStore::textsReadBackAsWritten_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << QString();
    QTest::newRow("ascii") << QStringLiteral("plain text, with \"quotes\"");
    QTest::newRow("accents") << QStringLiteral("Zürich café");
    QTest::newRow("emoji") << QStringLiteral("a 😀 b");
    // A surrogate without its partner has no valid UTF-8 form and QString's conversion replaces
    // it, so this text and the next survive only if kept as UTF-16.
    QTest::newRow("lone high surrogate") << (QStringLiteral("x") + QChar(0xD800) + QStringLiteral("y"));
    QTest::newRow("lone low surrogate") << (QChar(0xDC00) + QStringLiteral("y"));
    // The explicit length is needed: without it the text would end at the NUL and be just "a".
    QTest::newRow("nul inside") << QString::fromUtf8("a\0b", 3);
    // QString::fromUtf8() drops a leading byte-order mark, so a plain round trip through UTF-8
    // would give back "x" alone.
    QTest::newRow("byte-order mark") << (QChar(0xFEFF) + QStringLiteral("x"));
    QTest::newRow("line breaks") << QStringLiteral("a\r\nb\nc");
    // Each of these characters takes three bytes in UTF-8, 1,200,000 bytes in all.
    QTest::newRow("longer than a chunk") << QString(400000, QChar(0x4E2D));
}

void TestCellStore::textsReadBackAsWritten()
{
    QFETCH(QString, text);
    CellStore cells;
    const QStringList row{fresh(text), QStringLiteral("next"), fresh(text)};
    cells.appendRow(row);
    // Takes one cell from the list and makes the row three wide; the two cells without a stored
    // text read as empty.
    cells.appendRow({fresh(text)}, 1, 3);
    QCOMPARE(cells.row(0), QStringList({text, "next", text}));
    QCOMPARE(cells.row(1), QStringList({text, "", ""}));
    QCOMPARE(cells.cell(0, 2), text);
    QCOMPARE(cells.cell(0, 2).size(), text.size());
}

void TestCellStore::rowTextsGiveTheCellsAsTheyLie_data()
{
    textsReadBackAsWritten_data();
}

// Each cell comes back as its UTF-8 bytes or as its string, never as both,
// and reads as the text written; cells past the stored ones are empty.
void TestCellStore::rowTextsGiveTheCellsAsTheyLie()
{
    QFETCH(QString, text);
    CellStore cells;
    const QString shared = QStringLiteral("shared");
    cells.appendRow({fresh(text), shared}, 2, 3);
    std::vector<CellText> texts;
    cells.rowTexts(0, texts);
    QCOMPARE(int(texts.size()), 3);
    QStringList read;
    for (const CellText &cell : texts) {
        // Both pointers may be null, which the next line reads as an empty string.
        QVERIFY(!(cell.text && cell.utf8));
        read.append(cell.text ? *cell.text : QString::fromUtf8(cell.utf8, cell.size));
        QCOMPARE(cell.isEmpty(), read.last().isEmpty());
    }
    QCOMPARE(read, cells.row(0));
    // The shared literal must come back as the very buffer passed in. If it came as bytes instead,
    // the null pointer makes the comparison fail rather than crash.
    QCOMPARE(texts[1].text ? texts[1].text->constData() : nullptr, shared.constData());
}

void TestCellStore::sharedTextsStayShared()
{
    const QString pooled = QStringLiteral("pooled");
    const QString other = QString::fromLatin1("other");
    // A second reference to the buffer, so it already counts as shared before any row is made.
    const QString held = other; // shared with a pool, say
    CellStore cells;
    for (int r = 0; r < 1000; ++r)
        cells.appendRow({pooled, other, QString::number(r)});
    // A step of 999 visits just the first and the last row, 0 and 999.
    for (int r = 0; r < 1000; r += 999) {
        QCOMPARE(cells.cell(r, 0).constData(), pooled.constData());
        QCOMPARE(cells.cell(r, 1).constData(), held.constData());
        QCOMPARE(cells.cell(r, 2), QString::number(r));
    }
}

void TestCellStore::manyRowsAcrossChunksAndSegments()
{
    // 3,000 rows of 700 bytes fill two chunks; the pieces of a split read
    // join as segments.
    QList<QStringList> expected;
    CellStore first;
    CellStore second;
    for (int r = 0; r < 3000; ++r) {
        // The row number makes each row distinct, so a misplaced row shows up. The second cell is
        // é, two bytes each in UTF-8, so its byte and character counts differ.
        const QStringList row{QString(350, QChar('a' + r % 26)) + QString::number(r),
                              QString(100, QChar(0xE9))};
        expected.append(row);
        (r < 1700 ? first : second).appendRow(QStringList{fresh(row.at(0)), fresh(row.at(1))});
    }
    first.append(std::move(second));
    // Joining must leave the source store with no rows, although it is a moved-from object.
    QCOMPARE(second.rowCount(), 0);
    QCOMPARE(rowsOf(first), expected);
    first.appendRow({QStringLiteral("last")});
    QCOMPARE(first.row(3000), QStringList{"last"});
}

void TestCellStore::widthsPadAndNarrow()
{
    CellStore cells;
    cells.appendRow({"a", "b", "c"});
    cells.appendRow({"d"}, 1, 3);
    cells.appendEmptyRows(2, 2);
    QCOMPARE(cells.rowSize(1), 3);
    QCOMPARE(cells.row(2), QStringList({"", ""}));
    // Cuts and pads in one call: the first row loses "c", while the second, three wide with one
    // stored cell, becomes {"d", ""}.
    cells.setRowSizes(2);
    QCOMPARE(rowsOf(cells), QList<QStringList>({{"a", "b"}, {"d", ""}, {"", ""}, {"", ""}}));
    // Narrowed cells are gone for good, as in a list of strings.
    cells.setRowSizes(3);
    QCOMPARE(cells.row(0), QStringList({"a", "b", ""}));
}

void TestCellStore::rowsMoveWithoutTouchingCopies()
{
    CellStore cells;
    for (const char *text : {"r0", "r1", "r2", "r3"})
        cells.appendRow({QString::fromLatin1(text)});
    const CellStore copy = cells;
    // Traced: r3 r1 r1 r0, then r3 r1 r0 once row 1 is gone, p r3 r1 r0 after the prepend (which
    // keeps one of its two cells), p r3 r1 after the cut, and "new" at the end.
    cells.reorder({3, 1, 1, 0});
    cells.removeRow(1);
    cells.prependRow({"p", "q"}, 1);
    cells.truncate(3);
    cells.appendRow({"new"});
    QCOMPARE(rowsOf(cells), QList<QStringList>({{"p"}, {"r3"}, {"r1"}, {"new"}}));
    QCOMPARE(rowsOf(copy), QList<QStringList>({{"r0"}, {"r1"}, {"r2"}, {"r3"}}));
}

void TestCellStore::writtenCellsStayWithTheirRow()
{
    CellStore cells;
    cells.appendRow({"a", "b"}, 2, 3);
    const CellStore copy = cells;
    // Both rows now come from the same source row, so the write to row 1 below must not show in
    // row 0.
    cells.reorder({0, 0});
    cells.setCell(1, 1, QStringLiteral("x"));
    // Column 2 lies within the row's width of three but past its two stored cells.
    cells.setCell(0, 2, QStringLiteral("past"));
    // Source and target are the same store: rows 1 and 0 are added as rows 2 and 3. The write to
    // row 3 that follows must leave row 0 with its "a".
    cells.appendRowsOf(cells, {1, 0});
    cells.setCell(3, 0, QStringLiteral("y"));
    QCOMPARE(rowsOf(cells), QList<QStringList>({{"a", "b", "past"}, {"a", "x", ""}, {"a", "x", ""},
                                                {"y", "b", "past"}}));
    QCOMPARE(rowsOf(copy), QList<QStringList>({{"a", "b", ""}}));
}

void TestCellStore::rowsOfRunsReadAsTheirCells_data()
{
    QTest::addColumn<bool>("shared");
    QTest::newRow("texts copied") << false;
    QTest::newRow("texts shared") << true;
}

// Rows made of cells of two stores, one of them joined from two pieces,
// read as those cells, and stay apart from them when written to.
void TestCellStore::rowsOfRunsReadAsTheirCells()
{
    QFETCH(bool, shared);
    const QString pooled = QStringLiteral("pooled");
    CellStore left;
    CellStore piece;
    left.appendRow({fresh("a0"), pooled, fresh("Zürich")});
    piece.appendRow({fresh("a1"), pooled}, 2, 3);
    left.append(std::move(piece));
    CellStore right;
    right.appendRow({fresh("b0"), QStringLiteral("kept"), fresh(QString(300, QChar(0xE9)))});
    right.appendRow({pooled, fresh("b1")});

    // Strings of its own first, so that the shared segment later meets
    // slots of another one.
    const QStringList own{"m0", "m1", "m2", "m3", "m4", "m5"};
    CellStore made;
    for (const QString &text : own)
        made.appendRow({text});
    const CellStore::SharedTexts texts({&left, &right});
    QVERIFY(texts.isValid());
    CellStore::CopiedTexts copied;
    const auto appendRow = [&](const CellStore::CellRun *runs, int count) {
        if (shared)
            made.appendRowOfRuns(runs, count, texts);
        else
            made.appendRowOfRuns(runs, count, copied);
    };
    for (int l = 0; l < 2; ++l) {
        for (int r = 0; r < 2; ++r) {
            // A run gives store, row, first column and number of cells; a null store gives empty
            // cells. For l = 0 and r = 1 the third run asks for two cells from column 1 of a row
            // only two wide, so it yields "b1" and an empty cell.
            const CellStore::CellRun runs[] = {
                {&left, l, 0, 3}, {nullptr, -1, 0, 1}, {&right, r, 1, 2}, {&right, r, 0, 1}};
            appendRow(runs, 4);
        }
    }
    const QString e300(300, QChar(0xE9));
    const QList<QStringList> joined{{"a0", "pooled", "Zürich", "", "kept", e300, "b0"},
                                    {"a0", "pooled", "Zürich", "", "b1", "", "pooled"},
                                    {"a1", "pooled", "", "", "kept", e300, "b0"},
                                    {"a1", "pooled", "", "", "b1", "", "pooled"}};
    QCOMPARE(rowsOf(made).mid(6), joined);

    // Rows 6 and 7 are the first two joined rows, after the six of own. Writing to them and
    // appending row 10 must leave left and right as they were.
    made.setCell(6, 0, own.last());
    made.setCell(7, 1, fresh("new"));
    made.appendRow({fresh("after")});
    QCOMPARE(made.row(6).first(), QStringLiteral("m5"));
    QCOMPARE(made.row(7).at(1), QStringLiteral("new"));
    QCOMPARE(made.row(10), QStringList{"after"});
    QCOMPARE(rowsOf(left), QList<QStringList>({{"a0", "pooled", "Zürich"}, {"a1", "pooled", ""}}));
    QCOMPARE(rowsOf(right), QList<QStringList>({{"b0", "kept", e300}, {"pooled", "b1"}}));
}

DARTFOLD_TEST_MAIN(TestCellStore)
#include "tst_cellstore.moc"
