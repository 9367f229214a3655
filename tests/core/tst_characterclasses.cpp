/*
 * Checks which character classes a single QChar belongs to, and how those classes are counted over
 * the cells of a table. The counting tests fill a Dataset, or call add() directly, then read
 * counts per column, totals over the columns and the example rows kept for a class. Expected class
 * lists are compared in order, while a class absent from an expected hash must have a count of
 * zero.
 */
#include "core/charclasscounts.h"
#include "core/characterclasses.h"
#include "core/dataset.h"
#include "core/enums.h"

#include <QtTest/QtTest>

using Classes = QList<int>;
using Indexes = QList<DataIndex>;
using Counts = QHash<int, int>;

namespace {

constexpr int all = characterClassAll;
// The counting functions and the expected lists use plain int, to which a scoped enum does not
// convert by itself.
int c(CharacterClass characterClass)
{
    return int(characterClass);
}

} // namespace

class TestCharacterClasses : public QObject
{
    Q_OBJECT

private slots:
    void classesOfCharacter_data();
    void classesOfCharacter();
    void countsOfCell_data();
    void countsOfCell();
    void countsOverRows();
    void countsIgnoreOutOfRange();
};

void TestCharacterClasses::classesOfCharacter_data()
{
    using C = CharacterClass;
    QTest::addColumn<QChar>("character");
    QTest::addColumn<Classes>("expected");
    // The order matters: the general class comes first, then any narrower one, then NonAscii, and
    // the class for all characters last.
    QTest::newRow("upper") << QChar('A') << Classes{c(C::Uppercase), all};
    // NonAscii is not expected here, nor for the no-break space 0xA0, although both lie above 127;
    // the lowest character below that has it is 0x301.
    QTest::newRow("e acute") << QChar(0xE9) << Classes{c(C::Lowercase), all};
    QTest::newRow("euro") << QChar(0x20AC)
                          << Classes{c(C::Symbol), c(C::Currency), c(C::NonAscii), all};
    QTest::newRow("dollar") << QChar('$') << Classes{c(C::Symbol), c(C::Currency), all};
    QTest::newRow("digit") << QChar('7') << Classes{c(C::Digit), all};
    QTest::newRow("tab") << QChar('\t') << Classes{c(C::Whitespace), c(C::Tab), all};
    QTest::newRow("line feed") << QChar('\n') << Classes{c(C::Whitespace), c(C::LineFeed), all};
    QTest::newRow("carriage return")
        << QChar('\r') << Classes{c(C::Whitespace), c(C::CarriageReturn), all};
    // Counts as Space like the ordinary blank, whereas tab and line breaks are Whitespace with
    // classes of their own.
    QTest::newRow("no-break space") << QChar(0xA0) << Classes{c(C::Whitespace), c(C::Space), all};
    QTest::newRow("line separator") << QChar(0x2028)
                                    << Classes{c(C::Whitespace), c(C::NonAscii), all};
    QTest::newRow("null") << QChar(0) << Classes{c(C::Other), c(C::Null), all};
    QTest::newRow("bell") << QChar(7) << Classes{c(C::Other), all};
    QTest::newRow("em dash") << QChar(0x2014)
                             << Classes{c(C::Punctuation), c(C::Dash), c(C::NonAscii), all};
    QTest::newRow("comma") << QChar(',') << Classes{c(C::Punctuation), c(C::Comma), all};
    QTest::newRow("full stop") << QChar('.') << Classes{c(C::Punctuation), c(C::Dot), all};
    QTest::newRow("double quote") << QChar('"') << Classes{c(C::Punctuation), c(C::Quote), all};
    QTest::newRow("apostrophe") << QChar('\'')
                                << Classes{c(C::Punctuation), c(C::Apostrophe), all};
    QTest::newRow("back slash") << QChar('\\')
                                << Classes{c(C::Punctuation), c(C::BackSlash), all};
    QTest::newRow("slash") << QChar('/') << Classes{c(C::Punctuation), c(C::ForwardSlash), all};
    QTest::newRow("colon") << QChar(':') << Classes{c(C::Punctuation), c(C::Colon), all};
    QTest::newRow("semicolon") << QChar(';') << Classes{c(C::Punctuation), c(C::Semicolon), all};
    QTest::newRow("left quote") << QChar(0x201C)
                                << Classes{c(C::Punctuation), c(C::Quote), c(C::NonAscii), all};
    QTest::newRow("hash") << QChar('#') << Classes{c(C::Punctuation), all};
    QTest::newRow("bracket") << QChar('(') << Classes{c(C::Punctuation), all};
    QTest::newRow("plus") << QChar('+') << Classes{c(C::Symbol), all};
    QTest::newRow("combining mark") << QChar(0x301) << Classes{c(C::Other), c(C::NonAscii), all};
    // A QChar is one UTF-16 unit, so a character beyond U+FFFF is met as two such halves, each
    // classified alone.
    QTest::newRow("surrogate half") << QChar(0xD83D) << Classes{c(C::Other), c(C::NonAscii), all};
}

void TestCharacterClasses::classesOfCharacter()
{
    QFETCH(QChar, character);
    QFETCH(Classes, expected);
    QCOMPARE(characterClasses(character), expected);
    QCOMPARE(characterClassesOf(character), expected);
}

void TestCharacterClasses::countsOfCell_data()
{
    using C = CharacterClass;
    QTest::addColumn<QString>("cell");
    QTest::addColumn<Counts>("expected");
    // Whitespace and Space count characters, two here, while the leading, trailing and double
    // space classes each count once for this cell.
    QTest::newRow("two spaces")
        << "  "
        << Counts{{c(C::Whitespace), 2}, {c(C::Space), 2},     {c(C::LeadingSpace), 1},
                  {c(C::TrailingSpace), 1}, {c(C::DoubleSpace), 1}, {all, 2}};
    // A lone space is both first and last in the cell, but counts only as leading.
    QTest::newRow("one space") << " "
                               << Counts{{c(C::Whitespace), 1}, {c(C::Space), 1},
                                         {c(C::LeadingSpace), 1}, {all, 1}};
    QTest::newRow("double space inside")
        << "a  b"
        << Counts{{c(C::Lowercase), 2}, {c(C::Whitespace), 2}, {c(C::Space), 2},
                  {c(C::DoubleSpace), 1}, {all, 4}};
    QTest::newRow("tab is no space") << "\t\tx"
                                     << Counts{{c(C::Whitespace), 2}, {c(C::Tab), 2},
                                               {c(C::Lowercase), 1}, {all, 3}};
    QTest::newRow("empty") << "" << Counts{};
}

void TestCharacterClasses::countsOfCell()
{
    QFETCH(QString, cell);
    QFETCH(Counts, expected);
    Dataset dataset;
    dataset.resize(1, 2);
    // Only column 1 is filled, so column 0 must stay at zero and the totals must equal the counts
    // of column 1.
    dataset.setValue(0, 1, cell);
    const CharClassCounts counts = dataset.countCharacterClasses(Indexes{0});
    QCOMPARE(counts.columnCount(), 2);
    // Goes through every class rather than the expected ones; value() gives 0 for a missing key,
    // so an unexpected count fails too.
    for (int characterClass = 0; characterClass < characterClassCount; ++characterClass) {
        QCOMPARE(counts.count(1, characterClass), expected.value(characterClass));
        QCOMPARE(counts.total(characterClass), expected.value(characterClass));
        QCOMPARE(counts.count(0, characterClass), 0);
    }
}

void TestCharacterClasses::countsOverRows()
{
    Dataset dataset;
    dataset.setColumnCount(2);
    const QList<QStringList> rows{{"A", "x"}, {"B", "y"}, {"A", "z"}, {"C", "1"}, {"D", "2"}};
    for (const QStringList &row : rows)
        dataset.appendRow(row, false);
    const int upper = int(CharacterClass::Uppercase);
    const int lower = int(CharacterClass::Lowercase);

    // Sampled rows in the caller's order, one repeated and one outside.
    const CharacterClassCounts counts = dataset.characterClassCounts(Indexes{4, 0, 0, 2, 1, 3, 9});
    QCOMPARE(counts.maxExampleRows(), 3);
    // Six of the seven indexes name a row, the repeated 0 counting twice and 9 being skipped, and
    // each of those rows has one capital in column 0. Column 1 has letters only in rows 0, 0, 2
    // and 1, hence 4, and six rows of two characters make 12.
    QCOMPARE(counts.count(0, upper), 6);
    QCOMPARE(counts.count(1, lower), 4);
    QCOMPARE(counts.total(all), 12);
    // Examples keep the order in which rows were met, without repeats, and stop at three: 4, 0, 2,
    // with 1 and 3 left out.
    QCOMPARE(counts.examples(0, upper), (Indexes{4, 0, 2}));
    QCOMPARE(counts.examples(1, lower), (Indexes{0, 2, 1}));
    QCOMPARE(counts.examples(1, upper), Indexes());
}

void TestCharacterClasses::countsIgnoreOutOfRange()
{
    // Two columns, and at most one example row for each column and class.
    CharClassCounts counts(2, 1);
    // The arguments are row, column and class. Column 2 is one past the end, as is the class
    // characterClassCount below; such calls must change nothing.
    counts.add(0, 2, 1);
    counts.add(0, DataIndex(), 1);
    counts.add(0, 0, characterClassCount);
    counts.add(0, 0, -1);
    QCOMPARE(counts.total(1), 0);
    QCOMPARE(counts.count(5, 1), 0);
    QCOMPARE(counts.total(99), 0);
    QVERIFY(counts.examples(0, 99).isEmpty());

    counts.add(3, 1, 1);
    counts.add(4, 1, 1);
    // Row 3 came first and fills the single place, so row 4 is not kept as an example.
    QCOMPARE(counts.examples(1, 1), Indexes{3});
    // Negative sizes are taken as zero columns.
    QCOMPARE(CharClassCounts(-4, -1).columnCount(), 0);
}

DARTFOLD_TEST_MAIN(TestCharacterClasses)
#include "tst_characterclasses.moc"
