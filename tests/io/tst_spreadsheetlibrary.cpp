// The parts of the spreadsheet layer that need no file: date serials with
// the 1900 leap-year quirk, sheet name rules, date number formats, formulas
// of shared cells, and the workbook and sheet operations.
#include "io/spreadsheet/exceldates.h"
#include "io/spreadsheet/numberformats.h"
#include "io/spreadsheet/sheetnamerules.h"
#include "io/spreadsheet/spreadsheetbook.h"
#include "io/spreadsheet/spreadsheetfont.h"
#include "io/spreadsheet/spreadsheetformat.h"
#include "io/spreadsheet/spreadsheetsheet.h"
#include "io/spreadsheet/xlsxsheetreader.h"

#include <QtTest/QtTest>

#include <limits>

// Each test that works from a table has a partner slot with the suffix _data. Qt Test finds the
// partner by that name and runs the test once for each row it adds, so rename both together. The
// books live in memory; nothing here loads or saves one.
class TestSpreadsheetLibrary : public QObject
{
    Q_OBJECT

private slots:
    void packDate_data();
    void packDate();
    void unpackDate_data();
    void unpackDate();
    void isoDates_data();
    void isoDates();
    void sheetNames_data();
    void sheetNames();
    void dateCodes_data();
    void dateCodes();
    void durationCodes_data();
    void durationCodes();
    void sharedFormulas_data();
    void sharedFormulas();
    void usedRangeFollowsCells();
    void gridLimitsByKind();
    void mergedRangesDoNotOverlap();
    void hyperlinks();
    void sheetNamesAreUniqueInAnyCase();
    void formatsCopyAcrossWorkbooks();
};

namespace {

// Prints all seven fields in fixed widths, so that one comparison of texts checks the whole
// result. Day 0 shows as "00", which is how a bare time appears: "1900-01-00 12:00:00.000".
QString partsText(const ExcelDateParts &parts)
{
    return QStringLiteral("%1-%2-%3 %4:%5:%6.%7")
        .arg(parts.year, 4, 10, QLatin1Char('0'))
        .arg(parts.month, 2, 10, QLatin1Char('0'))
        .arg(parts.day, 2, 10, QLatin1Char('0'))
        .arg(parts.hour, 2, 10, QLatin1Char('0'))
        .arg(parts.minute, 2, 10, QLatin1Char('0'))
        .arg(parts.second, 2, 10, QLatin1Char('0'))
        .arg(parts.millisecond, 3, 10, QLatin1Char('0'));
}

} // namespace

void TestSpreadsheetLibrary::packDate_data()
{
    // Seven numbers in the order packDate() takes them: year, month, day, hour, minute, second,
    // millisecond. packDate() below indexes 0 to 6 without a check, so a row must give all seven.
    QTest::addColumn<QList<int>>("parts");
    QTest::addColumn<bool>("date1904");
    QTest::addColumn<double>("serial");

    // The 1900 calendar starts at 1, not 0, so 28 February below is 31 + 28 = 59.
    QTest::newRow("first day") << QList<int>{1900, 1, 1, 0, 0, 0, 0} << false << 1.0;
    QTest::newRow("28 February 1900") << QList<int>{1900, 2, 28, 0, 0, 0, 0} << false << 59.0;
    // The calendar counts this day although 1900 was no leap year. It takes serial 60, which
    // pushes 1 March to 61 and leaves later serials one above a true count of days.
    QTest::newRow("29 February 1900, which never was") << QList<int>{1900, 2, 29, 0, 0, 0, 0} << false << 60.0;
    QTest::newRow("1 March 1900") << QList<int>{1900, 3, 1, 0, 0, 0, 0} << false << 61.0;
    QTest::newRow("2024") << QList<int>{2024, 3, 5, 0, 0, 0, 0} << false << 45356.0;
    // The time is a fraction of the day: 18 / 24 = 0.75.
    QTest::newRow("with time") << QList<int>{2024, 3, 5, 18, 0, 0, 0} << false << 45356.75;
    // Year, month and day all 0 stand for a time without a date; the result is the bare fraction
    // 12 / 24.
    QTest::newRow("time alone") << QList<int>{0, 0, 0, 12, 0, 0, 0} << false << 0.5;
    // A result of -1 reports failure. It cannot be mistaken for a date, since serials start at 0.
    QTest::newRow("before the calendar") << QList<int>{1899, 12, 31, 0, 0, 0, 0} << false << -1.0;
    QTest::newRow("no such day") << QList<int>{2023, 2, 29, 0, 0, 0, 0} << false << -1.0;
    // This calendar starts at 0, unlike the 1900 one.
    QTest::newRow("1904 start") << QList<int>{1904, 1, 1, 0, 0, 0, 0} << true << 0.0;
    // The same day is 45356 in the 1900 calendar: the two serials differ by 1462 days.
    QTest::newRow("1904 calendar") << QList<int>{2024, 3, 5, 0, 0, 0, 0} << true << 43894.0;
    QTest::newRow("1904 has no 29 February 1900") << QList<int>{1900, 2, 29, 0, 0, 0, 0} << true << -1.0;
}

void TestSpreadsheetLibrary::packDate()
{
    QFETCH(QList<int>, parts);
    QFETCH(bool, date1904);
    QFETCH(double, serial);
    SpreadsheetBook book(SpreadsheetBook::Kind::Xml);
    // The calendar is a setting of the workbook, so it has to be chosen before packDate() is
    // called.
    book.setDate1904(date1904);
    // QCOMPARE allows doubles a small relative error, but against an expected 0.0 that tolerance
    // shrinks to nothing, so the 1904 start must come out as exactly 0.
    QCOMPARE(book.packDate(parts[0], parts[1], parts[2], parts[3], parts[4], parts[5], parts[6]), serial);
}

void TestSpreadsheetLibrary::unpackDate_data()
{
    QTest::addColumn<double>("serial");
    QTest::addColumn<bool>("date1904");
    // An empty text means that unpackExcelDate() must return false.
    QTest::addColumn<QString>("expected");

    // A serial below 1 has no real date. It unpacks to day 0 of January 1900, with the time taken
    // from the fraction.
    QTest::newRow("noon of day 0") << 0.5 << false << "1900-01-00 12:00:00.000";
    QTest::newRow("leap day") << 60.0 << false << "1900-02-29 00:00:00.000";
    QTest::newRow("day after") << 61.0 << false << "1900-03-01 00:00:00.000";
    // A quarter of a second as a fraction of a day; it has to survive as 250 ms next to a
    // five-digit day number.
    QTest::newRow("milliseconds") << 45356.0 + 0.25 / 86400.0 << false << "2024-03-05 00:00:00.250";
    // This is about 0.009 ms short of midnight. Rounded to whole milliseconds the time reaches
    // 24:00, which must carry into the day, turning day 0 into day 1 instead of showing hour 24.
    QTest::newRow("rounds up to the next day") << 0.9999999999 << false << "1900-01-01 00:00:00.000";
    // 0.9999 of a day is 86391.36 seconds, which is 23:59:51.360. Serial 2958465 is 31 December
    // 9999, so 2958466 below is the first one refused.
    QTest::newRow("last day") << 2958465.9999 << false << "9999-12-31 23:59:51.360";
    QTest::newRow("1904") << 43894.5 << true << "2024-03-05 12:00:00.000";
    QTest::newRow("negative") << -1.0 << false << "";
    QTest::newRow("past 9999") << 2958466.0 << false << "";
    // NaN compares false with everything, so a range check that merely looks for values too small
    // or too large would let it pass.
    QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << false << "";
}

void TestSpreadsheetLibrary::unpackDate()
{
    QFETCH(double, serial);
    QFETCH(bool, date1904);
    QFETCH(QString, expected);
    ExcelDateParts parts;
    const bool ok = unpackExcelDate(serial, date1904, &parts);
    QCOMPARE(ok, !expected.isEmpty());
    // The fields are compared on success alone; what a failed call leaves in them is not tested.
    if (ok)
        QCOMPARE(partsText(parts), expected);
}

void TestSpreadsheetLibrary::isoDates_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected"); // empty: no date

    QTest::newRow("date") << "2024-03-05" << "2024-03-05 00:00:00.000";
    QTest::newRow("date and time") << "2024-03-05T14:30:05.250" << "2024-03-05 14:30:05.250";
    QTest::newRow("midnight") << "2024-03-05T00:00:00" << "2024-03-05 00:00:00.000";
    // 24:00 ends the day: the next day's midnight.
    QTest::newRow("24:00:00") << "2024-03-05T24:00:00" << "2024-03-06 00:00:00.000";
    QTest::newRow("24:00") << "2024-03-05T24:00" << "2024-03-06 00:00:00.000";
    QTest::newRow("24:00:00.000") << "2024-03-05T24:00:00.000" << "2024-03-06 00:00:00.000";
    // ISO 8601 allows a comma as the decimal mark, and a fraction of zero is still exactly 24:00.
    QTest::newRow("24:00:00,0") << "2024-03-05T24:00:00,0" << "2024-03-06 00:00:00.000";
    QTest::newRow("24:00:00 in a zone") << "2024-03-05T24:00:00Z" << "2024-03-06 00:00:00.000";
    // The zone is dropped, not applied: the result is the midnight as written. Converted to UTC it
    // would be 23:00 on 5 March.
    QTest::newRow("24:00:00+01:00") << "2024-03-05T24:00:00+01:00" << "2024-03-06 00:00:00.000";
    QTest::newRow("end of a 30-day month") << "2024-04-30T24:00:00" << "2024-05-01 00:00:00.000";
    QTest::newRow("end of a year") << "2024-12-31T24:00:00" << "2025-01-01 00:00:00.000";
    QTest::newRow("into a leap day") << "2024-02-28T24:00:00" << "2024-02-29 00:00:00.000";
    QTest::newRow("end of a leap day") << "2024-02-29T24:00:00" << "2024-03-01 00:00:00.000";
    QTest::newRow("end of February without a leap day") << "2023-02-28T24:00:00" << "2023-03-01 00:00:00.000";
    // Text dates roll over by the true calendar, so this goes straight to 1 March. The 29 February
    // 1900 of serial 60 does not appear here.
    QTest::newRow("end of February 1900") << "1900-02-28T24:00:00" << "1900-03-01 00:00:00.000";
    // The written day lies before the calendar, yet the text is accepted because the day it rolls
    // into is 1 January 1900. The lower limit therefore applies to the result, not to the date as
    // written.
    QTest::newRow("end of 1899") << "1899-12-31T24:00:00" << "1900-01-01 00:00:00.000";
    // Past 24:00 no time is.
    QTest::newRow("24:00:01") << "2024-03-05T24:00:01" << "";
    QTest::newRow("24:00:00.5") << "2024-03-05T24:00:00.5" << "";
    QTest::newRow("24:00:00.001") << "2024-03-05T24:00:00.001" << "";
    QTest::newRow("24:30") << "2024-03-05T24:30" << "";
    QTest::newRow("25:00") << "2024-03-05T25:00:00" << "";
    // The next day would fall in the year 10000, past the last day a serial can name.
    QTest::newRow("the day after 9999") << "9999-12-31T24:00:00" << "";
    QTest::newRow("last moment") << "9999-12-31T23:59:59.999" << "9999-12-31 23:59:59.999";
    // The day has to exist before it is rolled over; otherwise this would quietly become some day
    // in March.
    QTest::newRow("no such day") << "2023-02-29T24:00:00" << "";
    QTest::newRow("no date") << "soon" << "";
}

void TestSpreadsheetLibrary::isoDates()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    ExcelDateParts parts;
    const bool ok = isoDateParts(text, &parts);
    QCOMPARE(ok, !expected.isEmpty());
    if (ok)
        QCOMPARE(partsText(parts), expected);
}

void TestSpreadsheetLibrary::sheetNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("allowed");
    QTest::newRow("plain") << "Sales 2024" << true;
    // 31 characters is the longest name allowed; the next row is one over.
    QTest::newRow("31 characters") << QString(31, QLatin1Char('x')) << true;
    QTest::newRow("32 characters") << QString(32, QLatin1Char('x')) << false;
    QTest::newRow("empty") << "" << false;
    // One row for each forbidden character, so a character added to the rules is tested without a
    // change here. An empty list would add no rows and fail nothing.
    for (const QChar c : SheetNameRules::forbiddenCharacters())
        QTest::newRow(qPrintable(QStringLiteral("holding %1").arg(c))) << QStringLiteral("a%1b").arg(c) << false;
    QTest::newRow("apostrophe inside") << "it's" << true;
    // Apostrophes are refused at either end but allowed inside; formulas wrap sheet names in them,
    // as in 'My Sheet'!B2.
    QTest::newRow("apostrophe first") << "'a" << false;
    QTest::newRow("apostrophe last") << "a'" << false;
    // The name "History" is refused in any mix of cases, but just as a whole name: "Histories"
    // passes.
    QTest::newRow("history") << "hIsToRy" << false;
    QTest::newRow("histories") << "Histories" << true;
    QTest::newRow("non-ASCII") << QString::fromUtf8("Données") << true;
}

void TestSpreadsheetLibrary::sheetNames()
{
    QFETCH(QString, name);
    QFETCH(bool, allowed);
    QCOMPARE(SheetNameRules::isAllowed(name), allowed);
    SpreadsheetBook book(SpreadsheetBook::Kind::Xml);
    // addSheet() must agree with isAllowed() and return null for a refused name. The book is new
    // for each row, so a clash with an earlier name cannot be the cause of a refusal.
    QCOMPARE(book.addSheet(name) != nullptr, allowed);
}

void TestSpreadsheetLibrary::dateCodes_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("date");
    QTest::newRow("ISO date") << "yyyy-mm-dd" << true;
    QTest::newRow("time") << "h:mm AM/PM" << true;
    // Brackets need a closer look: [h] counts as a time, while [Red] below is a colour and says
    // nothing about dates.
    QTest::newRow("elapsed hours") << "[h]:mm" << true;
    QTest::newRow("locale prefix") << "[$-409]d-mmm" << true;
    QTest::newRow("number") << "#,##0.00" << false;
    QTest::newRow("colour") << "[Red]0.00" << false;
    // Quoted text is skipped. Without that, the d, y and s in "days" would look like date letters.
    QTest::newRow("quoted letters") << "0 \"days\"" << false;
    // The code itself reads 0\d: the backslash makes the d a literal letter.
    QTest::newRow("escaped letter") << "0\\d" << false;
    QTest::newRow("scientific") << "0.00E+00" << false;
    QTest::newRow("general") << "General" << false;
    QTest::newRow("text") << "@" << false;
}

void TestSpreadsheetLibrary::dateCodes()
{
    QFETCH(QString, code);
    QFETCH(bool, date);
    QCOMPARE(NumberFormats::isDateCode(code), date);
    // Built-in formats are known by number, with no code to parse. These three checks use no row
    // data and simply repeat with each row.
    QVERIFY(NumberFormats::isBuiltInDate(14));
    QVERIFY(NumberFormats::isBuiltInDate(22));
    QVERIFY(!NumberFormats::isBuiltInDate(49));
}

void TestSpreadsheetLibrary::durationCodes_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<double>("days");
    QTest::addColumn<bool>("duration");
    QTest::addColumn<QString>("text"); // null when too large to count
    const double hours36and30 = 36.5 / 24.0;
    QTest::newRow("hours") << "[h]:mm:ss" << hours36and30 << true << "36:30:00";
    QTest::newRow("hours, two digits") << "[hh]:mm" << 5.0 / 24.0 << true << "05:00";
    QTest::newRow("upper case, as LibreOffice writes it") << "[HH]:MM:SS" << hours36and30 << true << "36:30:00";
    // Counted units do not wrap: 1.5 days is 1.5 × 1440 = 2160 minutes.
    QTest::newRow("minutes") << "[mm]:ss" << 1.5 << true << "2160:00";
    QTest::newRow("seconds") << "[ss]" << 1.0 / 24.0 << true << "3600";
    // 0.125 s lies halfway between two hundredths and goes up to .13; rounding half to even would
    // give .12.
    QTest::newRow("hundredths, half rounded up")
        << "[h]:mm:ss.00" << (36.5 * 3600.0 + 0.125) / 86400.0 << true << "36:30:00.13";
    // The time is 36:30:59.6. Seconds are rounded first, to 36:31:00, and then the code without
    // seconds cuts them off. Cutting first would show 36:30.
    QTest::newRow("seconds rounded, then minutes cut")
        << "[h]:mm" << (36.5 * 3600.0 + 59.6) / 86400.0 << true << "36:31";
    // 36:30:40 stays at 36:30, because minutes are cut, not rounded to the nearest.
    QTest::newRow("minutes cut") << "[h]:mm" << (36.5 * 3600.0 + 40.0) / 86400.0 << true << "36:30";
    // 0.999999 of a day is 86399.91 seconds, which rounds to 86400. The hours then go to 24 and do
    // not return to 00.
    QTest::newRow("a whole day from its last fraction") << "[h]:mm:ss" << 0.999999 << true << "24:00:00";
    // The sign goes in front of the whole text and the size is counted without it: 1.5 × 24 = 36
    // hours.
    QTest::newRow("negative") << "[h]:mm:ss" << -1.5 << true << "-36:00:00";
    QTest::newRow("quoted words") << "[h]\" h \"mm\" min\"" << 1.5 << true << "36 h 00 min";
    // The colour prints nothing, and the part after the semicolon is a separate section that a
    // number does not use.
    QTest::newRow("colour and a text section") << "[Red][h]:mm;@" << 1.5 << true << "36:00";
    QTest::newRow("too large to count") << "[ss].000" << 1e300 << true << QString();
    QTest::newRow("time of day") << "hh:mm:ss" << 0.5 << false << QString();
    // A day letter beside [h] makes this a date, not a duration, although elapsed hours are
    // present.
    QTest::newRow("date beside elapsed hours") << "d [h]:mm" << 0.5 << false << QString();
    QTest::newRow("colour alone") << "[Red]0.00" << 0.5 << false << QString();
}

void TestSpreadsheetLibrary::durationCodes()
{
    QFETCH(QString, code);
    QFETCH(double, days);
    QFETCH(bool, duration);
    QFETCH(QString, text);
    QCOMPARE(NumberFormats::isDurationCode(code), duration);
    if (duration) {
        // Durations are a subset of date formats, so a caller that tells the two apart has to ask
        // about durations first.
        QVERIFY(NumberFormats::isDateCode(code));
        const QString shown = NumberFormats::durationText(days, code);
        QCOMPARE(shown, text);
        // QString compares null and empty as equal, so the comparison above cannot tell "too large
        // to count" from an empty result.
        QCOMPARE(shown.isNull(), text.isNull());
    }
    // The built-in [h]:mm:ss is a duration too.
    SpreadsheetBook book(SpreadsheetBook::Kind::Xml);
    SpreadsheetFormat *format = book.addFormat();
    format->setNumberFormat(NumberFormats::ElapsedTime);
    QVERIFY(format->isDateFormat() && format->isDurationFormat());
    QCOMPARE(format->durationCode(), QStringLiteral("[h]:mm:ss"));
}

void TestSpreadsheetLibrary::sharedFormulas_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("columns");
    QTest::addColumn<QString>("expected");

    // Moved one row and one column: A1 becomes B2, B$2 moves in its column alone, and $C3 in its
    // row alone.
    QTest::newRow("relative and fixed parts") << "A1+B$2+$C3" << 1 << 1 << "B2+C$2+$C4";
    QTest::newRow("range") << "SUM(A1:A3)" << 2 << 0 << "SUM(A3:A5)";
    QTest::newRow("text stays") << "\"A1\"&A1" << 1 << 0 << "\"A1\"&A2";
    // LOG10 has the shape of a cell reference, column LOG and row 10; it must be recognised as a
    // function, or it would turn into LOG11.
    QTest::newRow("function names stay") << "LOG10(A1)" << 1 << 0 << "LOG10(A2)";
    QTest::newRow("other sheet") << "'My Sheet'!B2+Sheet2!A1" << 0 << 1 << "'My Sheet'!C2+Sheet2!B1";
    // One row above row 1 there is no cell, so the reference becomes an error value.
    QTest::newRow("past the first row") << "A1" << -1 << 0 << "#REF!";
    // Column letters have no zero digit: after Z comes AA.
    QTest::newRow("column letters") << "Z1" << 0 << 1 << "AA1";
}

void TestSpreadsheetLibrary::sharedFormulas()
{
    QFETCH(QString, formula);
    QFETCH(int, rows);
    QFETCH(int, columns);
    QFETCH(QString, expected);
    QCOMPARE(XlsxSheetReader::shiftFormula(formula, rows, columns), expected);
}

void TestSpreadsheetLibrary::usedRangeFollowsCells()
{
    SpreadsheetBook book(SpreadsheetBook::Kind::Xml);
    SpreadsheetSheet *sheet = book.addSheet(QStringLiteral("S"));
    // The last row and column are one past the end, so 0 marks an empty sheet. A cell in row 4
    // gives lastRow() 5, and one in column 5 gives lastColumn() 6.
    QCOMPARE(sheet->lastRow(), 0);
    QCOMPARE(sheet->lastColumn(), 0);
    QVERIFY(sheet->writeText(4, 2, QStringLiteral("x")));
    QVERIFY(sheet->writeNumber(1, 5, 2.0));
    QCOMPARE(sheet->firstRow(), 1);
    QCOMPARE(sheet->lastRow(), 5);
    QCOMPARE(sheet->firstColumn(), 2);
    QCOMPARE(sheet->lastColumn(), 6);
    // A row with settings but no cells is not used.
    sheet->setRow(9, 20.0, nullptr, true);
    QCOMPARE(sheet->lastRow(), 5);
    // clear() takes first and last row, then first and last column, ends included. Emptying row 4
    // removes the cell in column 2, so the used range must shrink to begin at column 5.
    sheet->clear(4, 4, 0, 16383);
    QCOMPARE(sheet->firstColumn(), 5);
    QCOMPARE(sheet->cellKind(4, 2), SpreadsheetCellKind::Empty);
    // The formula replaces the number 2.0 and its leading "=" is not stored. Nothing calculates
    // it, so the cell's kind is Blank until a result is known.
    QVERIFY(sheet->writeFormula(1, 5, QStringLiteral("=A1*2")));
    QCOMPARE(sheet->cellKind(1, 5), SpreadsheetCellKind::Blank);
    QCOMPARE(sheet->readFormula(1, 5), QStringLiteral("A1*2"));
    QVERIFY(sheet->writeText(1, 5, QStringLiteral("plain")));
    // A plain value written over a formula must remove the formula as well.
    QVERIFY(!sheet->isFormula(1, 5));
    QVERIFY(!sheet->writeFormula(0, 0, QStringLiteral("=")));
}

void TestSpreadsheetLibrary::gridLimitsByKind()
{
    SpreadsheetBook xlsx(SpreadsheetBook::Kind::Xml);
    SpreadsheetSheet *large = xlsx.addSheet(QStringLiteral("S"));
    // Indexes start at 0, so this is the last cell of 1048576 rows by 16384 columns. Binary
    // workbooks below end at 65536 rows by 256 columns.
    QVERIFY(large->writeText(1048575, 16383, QStringLiteral("last")));
    QVERIFY(!large->writeText(1048576, 0, QStringLiteral("beyond")));
    QVERIFY(!large->writeText(0, 16384, QStringLiteral("beyond")));
    SpreadsheetBook xls(SpreadsheetBook::Kind::Binary);
    SpreadsheetSheet *small = xls.addSheet(QStringLiteral("S"));
    QVERIFY(small->writeNumber(65535, 255, 1.0));
    QVERIFY(!small->writeNumber(65536, 0, 1.0));
    QVERIFY(!small->writeNumber(0, 256, 1.0));
    QVERIFY(!small->writeNumber(-1, 0, 1.0));
}

void TestSpreadsheetLibrary::mergedRangesDoNotOverlap()
{
    SpreadsheetBook book(SpreadsheetBook::Kind::Xml);
    SpreadsheetSheet *sheet = book.addSheet(QStringLiteral("S"));
    // The order is first row, last row, first column, last column, ends included. The next range
    // shares just the cell in row 1, column 1, and that is enough to refuse it.
    QVERIFY(sheet->addMerge({0, 1, 0, 1}));
    QVERIFY(!sheet->addMerge({1, 2, 1, 2}));
    QVERIFY(!sheet->addMerge({0, 1, 0, 1}));
    QVERIFY(!sheet->addMerge({5, 5, 5, 5})); // one cell is no range
    QVERIFY(sheet->addMerge({2, 2, 0, 3}));
    QCOMPARE(sheet->mergeCount(), 2);
}

void TestSpreadsheetLibrary::hyperlinks()
{
    SpreadsheetBook book(SpreadsheetBook::Kind::Xml);
    SpreadsheetSheet *sheet = book.addSheet(QStringLiteral("S"));
    QVERIFY(sheet->addHyperlink(QStringLiteral("https://a.example/"), {0, 0, 0, 0}));
    // A target starting with "#" names a place in the workbook instead of an address outside it.
    QVERIFY(sheet->addHyperlink(QStringLiteral("#S!B2"), {1, 2, 0, 1}));
    QVERIFY(!sheet->addHyperlink(QString(), {0, 0, 0, 0}));
    QCOMPARE(sheet->hyperlinkCount(), 2);
    QVERIFY(sheet->deleteHyperlink(0));
    QVERIFY(!sheet->deleteHyperlink(5));
    // Deleting link 0 moves the later ones down, so indexes held from before the deletion are
    // stale.
    QCOMPARE(sheet->hyperlink(0).target, QStringLiteral("#S!B2"));
}

void TestSpreadsheetLibrary::sheetNamesAreUniqueInAnyCase()
{
    SpreadsheetBook book(SpreadsheetBook::Kind::Xml);
    QVERIFY(book.addSheet(QStringLiteral("Sales")));
    // Names are compared without regard to case but kept as first written. The refused call must
    // leave the workbook with its one sheet.
    QVERIFY(!book.addSheet(QStringLiteral("SALES")));
    QCOMPARE(book.sheetCount(), 1);
    QCOMPARE(book.sheetName(0), QStringLiteral("Sales"));
    // An index past the end gives a null sheet and an empty name.
    QVERIFY(!book.sheet(1));
    QCOMPARE(book.sheetName(7), QString());
}

void TestSpreadsheetLibrary::formatsCopyAcrossWorkbooks()
{
    SpreadsheetBook source(SpreadsheetBook::Kind::Xml);
    SpreadsheetFont *font = source.addFont();
    font->setBold(true);
    font->setColor(12);
    SpreadsheetFormat *format = source.addFormat();
    QVERIFY(format->setFont(font));
    format->setNumberFormatCode(QStringLiteral("yyyy-mm-dd"));
    format->setBorder(SpreadsheetFormat::Side::Top, {2, Qt::red});

    SpreadsheetBook target(SpreadsheetBook::Kind::Binary);
    // Copying a format also copies its font into the target. The source's font belongs to another
    // workbook, and setFont() refuses such a font, as the last check shows.
    SpreadsheetFormat *copy = target.addFormat(format);
    QVERIFY(copy);
    QCOMPARE(copy->book(), &target);
    QCOMPARE(copy->font()->book(), &target);
    QVERIFY(copy->font()->bold());
    // Colour 12 was set as a palette index and must still resolve to blue in the copy.
    QCOMPARE(copy->font()->color(), QColor(Qt::blue));
    QVERIFY(copy->isDateFormat());
    QCOMPARE(copy->border(SpreadsheetFormat::Side::Top).style, 2);
    // A format of another workbook is not one of this one's: cells take the default.
    SpreadsheetSheet *sheet = target.addSheet(QStringLiteral("S"));
    sheet->writeNumber(0, 0, 1.0, format);
    QCOMPARE(sheet->cellFormat(0, 0), target.format(0));
    QVERIFY(!copy->setFont(font));
}

// The .moc below is generated from this source because the Q_OBJECT class is defined in a .cpp.
// Without it the class's meta-object would be missing at link time.
DARTFOLD_TEST_GUILESS_MAIN(TestSpreadsheetLibrary)
#include "tst_spreadsheetlibrary.moc"
