/*
 * Checks that a date format suggested by a column's leading cells is held against the whole
 * column, and that the cells it cannot read are counted. The tests turn lists of texts into a
 * one-column Dataset through columnOf, ask guessColumnDateFormat for a guess and compare its
 * fields with a table or with what the single-cell readers return. The formats are tried as an
 * ordered list that also settles ties, so the expected formats depend on that order. Many tables
 * begin with 60 ambiguous dates, which puts the first late cell at row index 60.
 */
#include "core/dataset.h"
#include "core/numbertext.h"

#include <QtTest/QtTest>

namespace {

// The order is part of the expectations: d/M/yyyy stands first, so it wins whenever it reads as
// many cells as M/d/yyyy. Swapping the two would change the expected format of every ambiguous
// column.
const QStringList dayFirst = {QStringLiteral("d/M/yyyy"), QStringLiteral("M/d/yyyy"),
                              QStringLiteral("yyyy-MM-dd")};

// count cells made by cellAt(i).
template<typename Cell>
QStringList cells(int count, Cell cellAt)
{
    QStringList texts;
    for (int i = 0; i < count; ++i)
        texts.append(cellAt(i));
    return texts;
}

// Month-first dates whose day is at most 12: both d/M and M/d read them.
QStringList ambiguousDates(int count)
{
    // Index 0 gives 1/1/2024, index 11 gives 12/1/2024 and index 12 gives 1/2/2024. The second
    // number never passes 11, so neither reading can fail.
    return cells(count, [](int i) { return QStringLiteral("%1/%2/2024").arg(i % 12 + 1).arg(i % 11 + 1); });
}

// Builds the column in one of two storage forms, so that a test can show the guess does not depend
// on how the rows are held.
Dataset columnOf(const QStringList &texts, bool asLists)
{
    Dataset dataset;
    dataset.setColumnCount(1);
    for (const QString &text : texts)
        dataset.appendRow({text}, true);
    // Rows handed out for writing become lists of strings.
    if (asLists && dataset.hasRows())
        dataset.row(0);
    return dataset;
}

} // namespace

// Qt Test pairs a slot ending in _data with the slot of the same name and runs the latter once for
// each table row, so both names must change together.
class TestColumnDateGuess : public QObject
{
    Q_OBJECT

private slots:
    void holdsTheLeadingDecisionToEveryCell_data();
    void holdsTheLeadingDecisionToEveryCell();
    void agreesWithTheLeadingGuessOnLeadingCells();
    void readsLateCellsAsTheFormatDoes_data();
    void readsLateCellsAsTheFormatDoes();
    void countsCellsNoFormatReadsOneWay_data();
    void countsCellsNoFormatReadsOneWay();
};

void TestColumnDateGuess::holdsTheLeadingDecisionToEveryCell_data()
{
    // The column names and types here must match the QFETCH lines of the test. A value of -1 for
    // firstUnread stands for no such row.
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<bool>("isDate");
    QTest::addColumn<QString>("format");
    QTest::addColumn<bool>("revisited");
    QTest::addColumn<int>("unread");
    QTest::addColumn<int>("firstUnread");

    // These 60 cells occupy row indexes 0 to 59 and alone would give d/M/yyyy.
    const QStringList leading = ambiguousDates(60);
    QTest::newRow("typical throughout") << leading + ambiguousDates(40) << true << "d/M/yyyy" << false << 0 << -1;
    // M/d/yyyy reads all 62 cells and d/M/yyyy only 60, so the late cells overturn the leading
    // choice and leave nothing unread.
    QTest::newRow("day above 12 after the samples")
        << leading + QStringList{"6/13/2024", "12/31/2024"} << true << "M/d/yyyy" << true << 0 << -1;
    QTest::newRow("late empty cells are no misses") << leading + QStringList{"", "", "3/4/2024"} << true
                                                    << "d/M/yyyy" << false << 0 << -1;
    // Rows 60 and 62 are unreadable in any format. The count is 2 and the first miss is 60, while
    // the date between them is read.
    QTest::newRow("late text: the format reading the most")
        << leading + QStringList{"n/a", "5/6/2024", "unknown"} << true << "d/M/yyyy" << true << 2 << 60;
    // M/d/yyyy reads 61 cells against 60 for d/M/yyyy. The n/a stays unread under either, so one
    // miss remains at row 60.
    QTest::newRow("late text and a late day above 12")
        << leading + QStringList{"n/a", "6/13/2024"} << true << "M/d/yyyy" << true << 1 << 60;
    QTest::newRow("a blank cell is a cell") << leading + QStringList{" "} << true << "d/M/yyyy" << true << 1 << 60;
    // Each format reads 61 of the 62 cells. The tie goes to d/M/yyyy, whose only miss is then
    // 1/13/2024 at row 61, not the cell at row 60.
    QTest::newRow("the earlier format wins a tie")
        << leading + QStringList{"13/1/2024", "1/13/2024"} << true << "d/M/yyyy" << true << 1 << 61;
    // Leading cells that do not all read one way: every cell decides.
    QTest::newRow("an odd first cell decides nothing")
        << QStringList{"n/a"} + leading + QStringList{"6/13/2024"} << true << "M/d/yyyy" << true << 1 << 0;
    QStringList odd = leading;
    odd[10] = QStringLiteral("2024-03-21");
    // The ISO date is a date, but not in the chosen format, so it counts as unread at index 10.
    QTest::newRow("another format at row 11") << odd << true << "d/M/yyyy" << true << 1 << 10;
    odd[10] = QString();
    odd[11] = QString();
    odd[39] = QStringLiteral("-");
    // Only the dash is a miss. Its index is 39 because the empty cells before it still take up
    // rows.
    QTest::newRow("empty cells and a - at row 40") << odd << true << "d/M/yyyy" << true << 1 << 39;
    // The first 50 cells hold 49 ambiguous dates and one n/a, and the next 100 have days 13 to 27.
    // M/d/yyyy therefore reads 149 cells and d/M/yyyy 49.
    QTest::newRow("US dates whose early days are at most 12, an n/a at row 11")
        << ambiguousDates(10) + QStringList{"n/a"} + ambiguousDates(39)
            + cells(100, [](int i) { return QStringLiteral("%1/%2/2024").arg(i % 12 + 1).arg(i % 15 + 13); })
        << true << "M/d/yyyy" << true << 1 << 10;
    // When the column is no date column, the format is empty and the misses are not reported, even
    // though three cells are unreadable.
    QTest::newRow("dates the fewest: no format handed on")
        << QStringList{"3/4/2024", "a", "b", "c"} << false << "" << false << 0 << -1;
    // One date in two cells is not enough: exactly half does not make a date column.
    QTest::newRow("dates half: no format handed on") << QStringList{"3/4/2024", "a"} << false << "" << false << 0 << -1;
    // The disagreement comes first and the deciding date last, at index 70001, so the whole column
    // has to be read to reach M/d/yyyy.
    QTest::newRow("a long column that disagrees early")
        << QStringList{"x"} + ambiguousDates(70000) + QStringList{"6/13/2024"} << true << "M/d/yyyy" << true << 1 << 0;
    QTest::newRow("no date at all") << QStringList{"a", "b"} << false << "" << false << 0 << -1;
    QTest::newRow("no cells") << QStringList{} << false << "" << false << 0 << -1;
    // Long enough for several threads: the miss lies in the last part.
    QTest::newRow("long column, miss at the end")
        << ambiguousDates(70000) + QStringList{"6/13/2024"} << true << "M/d/yyyy" << true << 0 << -1;
    QTest::newRow("long column, text at the end")
        << ambiguousDates(70000) + QStringList{"x"} << true << "d/M/yyyy" << true << 1 << 70000;
    // More distinct texts than a part keeps: its table starts again.
    QTest::newRow("long column of distinct texts")
        << leading + cells(600000, [](int i) { return QStringLiteral("x%1").arg(i); }) << true << "d/M/yyyy" << true
        << 600000 << 60;
}

void TestColumnDateGuess::holdsTheLeadingDecisionToEveryCell()
{
    QFETCH(QStringList, texts);
    QFETCH(bool, isDate);
    QFETCH(QString, format);
    QFETCH(bool, revisited);
    QFETCH(int, unread);
    QFETCH(int, firstUnread);

    // Every table row runs against both storage forms and must give the same guess.
    for (const bool asLists : {false, true}) {
        const Dataset dataset = columnOf(texts, asLists);
        const ColumnDateGuess guess = dataset.guessColumnDateFormat(0, dayFirst);
        QCOMPARE(guess.isDateColumn, isDate);
        QCOMPARE(guess.format, format);
        QCOMPARE(guess.revisited, revisited);
        QCOMPARE(guess.unreadCells, unread);
        QCOMPARE(guess.firstUnreadRow.value(), firstUnread);
    }
}

// Within the leading cells the whole-column guess is the leading guess.
void TestColumnDateGuess::agreesWithTheLeadingGuessOnLeadingCells()
{
    // The 29th of February exists in 2024, so only the last cell, with month 13, is unreadable.
    const Dataset dataset = columnOf({"2024-01-05", "", "2024-02-29", "2024-13-01"}, false);
    QString leadingFormat;
    const bool leading = dataset.guessDateFormat(0, dayFirst, &leadingFormat, 2);
    // Both calls get the same 2, so they judge the same leading cells and their verdicts can be
    // compared.
    const ColumnDateGuess guess = dataset.guessColumnDateFormat(0, dayFirst, 2);
    QCOMPARE(guess.isDateColumn, leading);
    QCOMPARE(guess.format, leadingFormat);
    QVERIFY(guess.isDateColumn);
    // The last cell is no date in any format: the leading format stays.
    QVERIFY(guess.revisited);
    QCOMPARE(guess.unreadCells, 1);
    QCOMPARE(guess.firstUnreadRow.value(), 3);
}

void TestColumnDateGuess::readsLateCellsAsTheFormatDoes_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("leading");
    QTest::addColumn<QString>("late");

    // No outcome is written down for these variants of spaces, signs, padding, digits from other
    // scripts and separators; the test asks textToDate. The last one, 31/2/2024, has the right
    // shape but names a day February lacks.
    for (const char *late : {" 1/2/2024 ", "+1/2/2024", "01/02/2024", "1/2/-2024", "1 /2/2024", "1/2/2024 10:30",
                             "1/2/\uff12\uff10\uff12\uff14", "1/2/2024x", "\u0661/\u0662/\u0662\u0660\u0662\u0664",
                             "1.2.2024", "31/2/2024"})
        QTest::newRow(late) << "d/M/yyyy" << "3/4/2024" << QString::fromUtf8(late);
    // A two-digit year pattern meets a four-digit year, padded parts and stray characters around
    // the date.
    for (const char *late : {"24-2-1", "2024-2-1", "24-02-01 ", "x24-2-1"})
        QTest::newRow(late) << "yy-M-d" << "24-3-4" << QString::fromUtf8(late);
    for (const char *late : {"1 Feb 2024", "1 February 2024", "1 Fev 2024"})
        QTest::newRow(late) << "d MMM yyyy" << "3 Apr 2024" << QString::fromUtf8(late);
}

// A late cell counts as read exactly when the format reads it.
void TestColumnDateGuess::readsLateCellsAsTheFormatDoes()
{
    QFETCH(QString, format);
    QFETCH(QString, leading);
    QFETCH(QString, late);

    // The default locale is process-wide. Fixing it keeps month names such as Apr from depending
    // on the machine that runs the test.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // The 60 equal leading cells settle that this is a date column, so the late cell can only
    // change the unread count.
    const Dataset dataset = columnOf(QVector<QString>(60, leading).toList() + QStringList{late}, false);
    const ColumnDateGuess guess = dataset.guessColumnDateFormat(0, {format});
    QVERIFY(guess.isDateColumn);
    // The single-cell reader is the yardstick, so a change in what textToDate accepts must show up
    // in the column guess too.
    QCOMPARE(guess.unreadCells, textToDate(late, format).isValid() ? 0 : 1);
}

void TestColumnDateGuess::countsCellsNoFormatReadsOneWay_data()
{
    QTest::addColumn<QStringList>("late");
    QTest::addColumn<int>("unread");
    QTest::addColumn<int>("asText");
    QTest::addColumn<int>("firstAsText");
    QTest::addColumn<QString>("oneWayDate");

    // Here unread means the column's format fails, while asText means no single date can be found
    // at all. 25-12-2024 is unread but not text, because only d-M-yyyy fits it.
    QTest::newRow("another format alone reads it") << QStringList{"25-12-2024"} << 1 << 0 << -1 << "2024-12-25";
    QTest::newRow("ISO beside d/M") << QStringList{"2024-03-04"} << 1 << 0 << -1 << "2024-03-04";
    // This is 5 June by d-M-yyyy and 6 May by M-d-yyyy, so it stays text. In the next row both
    // formats give 5 May, and agreement is enough.
    QTest::newRow("two formats, two dates") << QStringList{"5-6-2024"} << 1 << 1 << 60 << "";
    QTest::newRow("two formats, one date") << QStringList{"5-5-2024"} << 1 << 0 << -1 << "2024-05-05";
    // The first cell at row 60 still becomes a date, so the first text cell is row 61.
    QTest::newRow("no format") << QStringList{"25-12-2024", "n/a", "n/a"} << 3 << 2 << 61 << "2024-12-25";
    // M/d/yyyy would read 4 March here, but the column's own format goes first and gives 3 April
    // without asking the others.
    QTest::newRow("the column's own format first") << QStringList{"3/4/2024", "n/a"} << 1 << 1 << 61 << "2024-04-03";
}

// A late cell in another format is a date when the other formats agree on
// it; the rest are counted, and the warning names them.
void TestColumnDateGuess::countsCellsNoFormatReadsOneWay()
{
    QFETCH(QStringList, late);
    QFETCH(int, unread);
    QFETCH(int, asText);
    QFETCH(int, firstAsText);
    QFETCH(QString, oneWayDate);

    const QStringList formats = dayFirst + QStringList{"d-M-yyyy", "M-d-yyyy"};
    const Dataset dataset = columnOf(ambiguousDates(60) + late, false);
    const ColumnDateGuess guess = dataset.guessColumnDateFormat(0, formats);
    QCOMPARE(guess.format, QStringLiteral("d/M/yyyy"));
    QCOMPARE(guess.unreadCells, unread);
    QCOMPARE(guess.textCells, asText);
    QCOMPARE(guess.firstTextRow.value(), firstAsText);
    QCOMPARE(textToDateOneWay(late.first(), guess.format, formats).toString(Qt::ISODate), oneWayDate);

    const QString warning = dateTextCellsWarning(QStringLiteral("Day"), guess);
    // The warning depends on the text cells, not the unread ones: a column with unread cells that
    // all resolve to one date gives none.
    QCOMPARE(warning.isEmpty(), asText == 0);
    if (asText > 0) {
        QVERIFY(warning.contains(QStringLiteral("'Day'")));
        QVERIFY(warning.contains(QStringLiteral("'d/M/yyyy'")));
        // Row indexes start at 0 but the message counts from 1, so index 60 must appear as row 61.
        QVERIFY(warning.contains(QStringLiteral("row %1").arg(firstAsText + 1)));
    }
}

DARTFOLD_TEST_MAIN(TestColumnDateGuess)
#include "tst_columndateguess.moc"
