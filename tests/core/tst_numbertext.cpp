/*
 * Checks the free functions that turn numbers, truth values, dates and times into text and back,
 * and the ordering that sorts numbers, dates and other texts in one list. Most checks come in
 * pairs: a slot ending in _data fills a table, and the slot of the same name runs once per row,
 * fetching its columns by name. The expected texts depend on the default locale of the process,
 * which is US English from before the first test until after the last. One test switches it to
 * German and sets it back, since the tests after it read and write "," as the group sign and "."
 * as the decimal point.
 */
#include "core/numbertext.h"

#include <QtTest>

#include <algorithm>
#include <cmath>

// Qt Test runs the private slots in the order declared, with initTestCase first and
// cleanupTestCase last. Some slots carry the name of the function they test and hide it inside the
// class, so those calls need the leading "::".
class TestNumberText : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void formatDoubleTexts_data();
    void formatDoubleTexts();
    void formatDoubleInOtherLocale();
    void formatInt();
    void percentageAndDuration();

    void textToDoubleValues_data();
    void textToDoubleValues();
    void textsToDoublesSkipsNonNumbers();
    void textToIntValues_data();
    void textToIntValues();
    void textToLongLongKeepsLargeValues();
    void textToBoolValues_data();
    void textToBoolValues();
    void isPlainNumberText_data();
    void isPlainNumberText();
    void numberKeepsDigits_data();
    void numberKeepsDigits();
    void removeCurrencySymbols();

    void dates();
    void times();

    void numericLessThanPairs_data();
    void numericLessThanPairs();
    void sortNumericAwareOrders_data();
    void sortNumericAwareOrders();
    void numericLessThanIsStrictWeakOrder();

private:
    // The default locale found at the start, held until cleanupTestCase puts it back.
    QLocale m_savedLocale;
};

void TestNumberText::initTestCase()
{
    // A default-constructed QLocale is a copy of the current default, so it has to be taken before
    // setDefault replaces it.
    m_savedLocale = QLocale();
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void TestNumberText::cleanupTestCase()
{
    QLocale::setDefault(m_savedLocale);
}

// The columns follow the arguments of formatDouble. With precision -1 the value brings its own
// number of decimals, as 1234567.891 keeps all three; a precision of 2 fixes the places, and strip
// then decides between "2.50" and "2.5".
void TestNumberText::formatDoubleTexts_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<bool>("groups");
    QTest::addColumn<int>("precision");
    QTest::addColumn<bool>("strip");
    QTest::addColumn<QString>("expected");

    QTest::newRow("1.5") << 1.5 << false << -1 << true << "1.5";
    QTest::newRow("no groups") << 1234567.891 << false << -1 << true << "1234567.891";
    QTest::newRow("groups") << 1234567.891 << true << -1 << true << "1,234,567.891";
    QTest::newRow("zero") << 0.0 << false << -1 << true << "0";
    // A negative value that rounds to zero loses its sign as well, so no "-0" appears; the next
    // row checks the same for "0.00" with its zeros kept.
    QTest::newRow("tiny negative") << -0.0000000000000001 << false << -1 << true << "0";
    QTest::newRow("tiny negative unstripped") << -0.0001 << false << 2 << false << "0.00";
    QTest::newRow("negative zero") << -0.0 << false << -1 << true << "0";
    QTest::newRow("negative") << -2.25 << false << -1 << true << "-2.25";
    // Both infinities and NaN give the one text "NaN", so the sign of an infinity does not
    // survive.
    QTest::newRow("+inf") << qInf() << false << -1 << true << "NaN";
    QTest::newRow("-inf") << -qInf() << false << -1 << true << "NaN";
    QTest::newRow("nan") << qQNaN() << false << -1 << true << "NaN";
    QTest::newRow("2.50") << 2.5 << false << 2 << false << "2.50";
    QTest::newRow("2.5") << 2.5 << false << 2 << true << "2.5";
    QTest::newRow("3") << 3.0 << false << 2 << true << "3";
    QTest::newRow("precision 0") << 3.0 << false << 0 << false << "3";
    QTest::newRow("fifteen places below 1") << 0.1 << false << -1 << true << "0.1";
    // Stripping zeros must stop at the decimal point: 10 must not shrink to "1". The next row
    // wants 1e16 written out in full, without an exponent.
    QTest::newRow("whole ten") << 10.0 << false << -1 << true << "10";
    QTest::newRow("large") << 1e16 << false << -1 << true << "10000000000000000";
}

void TestNumberText::formatDoubleTexts()
{
    QFETCH(double, value);
    QFETCH(bool, groups);
    QFETCH(int, precision);
    QFETCH(bool, strip);
    QFETCH(QString, expected);
    QCOMPARE(formatDouble(value, groups, precision, strip), expected);
}

void TestNumberText::formatDoubleInOtherLocale()
{
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    QCOMPARE(formatDouble(1234567.5, false, -1, true), QStringLiteral("1234567,5"));
    QCOMPARE(formatDouble(1234567.5, true, -1, true), QStringLiteral("1.234.567,5"));
    // The comma is the decimal point here, so the text reads as 1234567.5; under the US locale the
    // same comma would be a group sign.
    QCOMPARE(textToDouble(QStringLiteral("1234567,5"), false, false), 1234567.5);
    QCOMPARE(decimalPoint(), QLatin1Char(','));
    // The tests that follow expect US texts such as "1,234.5".
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void TestNumberText::formatInt()
{
    QCOMPARE(::formatInt(1234567, false), QStringLiteral("1234567"));
    QCOMPARE(::formatInt(-1234567, true), QStringLiteral("-1,234,567"));
    // The largest qint64 has 19 digits and no exact double. A detour through double would round it
    // up to 9223372036854775808, so this fails if the integer is not formatted as an integer.
    QCOMPARE(::formatInt(std::numeric_limits<qint64>::max(), false),
             QStringLiteral("9223372036854775807"));
    QCOMPARE(listToText({3, 1.5, -0.25}), QStringLiteral("3,1.5,-0.25"));
    QCOMPARE(listToText({}), QString());
    QCOMPARE(boolToString(true), QStringLiteral("true"));
    QCOMPARE(boolToString(false), QStringLiteral("false"));
}

void TestNumberText::percentageAndDuration()
{
    // The first argument is a share of 1 and the second a threshold in percent: 0.000001 is
    // 0.0001%, below 0.01, so the text says only "<0.01%". A share of 0.0001 is exactly 0.01% and
    // is written as itself.
    QCOMPARE(percentageText(0.000001, 0.01, 2, true), QStringLiteral("<0.01%"));
    QCOMPARE(percentageText(0.125, 0.01, 2, true), QStringLiteral("12.5%"));
    QCOMPARE(percentageText(0.125, 0.01, 2, false), QStringLiteral("12.50%"));
    QCOMPARE(percentageText(0.0001, 0.01, 2, true), QStringLiteral("0.01%"));
    // The argument counts milliseconds: 1500 gives 1.5 seconds, 1 is the smallest that gets a
    // figure, and 0 falls back to the "<" form.
    QCOMPARE(durationSecondsText(0), QStringLiteral("<0.001 second(s)"));
    QCOMPARE(durationSecondsText(1500), QStringLiteral("1.5 second(s)"));
    QCOMPARE(durationSecondsText(1), QStringLiteral("0.001 second(s)"));
}

void TestNumberText::textToDoubleValues_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("emptyIsZero");
    QTest::addColumn<bool>("removeCurrency");
    QTest::addColumn<double>("expected");
    QTest::addColumn<bool>("expectedOk");

    QTest::newRow("plain") << "2.5" << false << false << 2.5 << true;
    QTest::newRow("blanks") << "  -7 " << false << false << -7.0 << true;
    QTest::newRow("groups") << "1,234.5" << false << false << 1234.5 << true;
    QTest::newRow("inf in blanks") << " inf " << false << false << 0.0 << false;
    QTest::newRow("-INF") << "-INF" << false << false << 0.0 << false;
    QTest::newRow("+inf") << "+inf" << false << false << 0.0 << false;
    QTest::newRow("NaN") << "NaN" << false << false << 0.0 << false;
    // Too large for a double: the result is a failure with 0, not infinity.
    QTest::newRow("overflow") << "1e999" << false << false << 0.0 << false;
    QTest::newRow("empty as zero") << "" << true << false << 0.0 << true;
    QTest::newRow("blank as zero") << "   " << true << false << 0.0 << true;
    QTest::newRow("empty fails") << "" << false << false << 0.0 << false;
    QTest::newRow("euro removed") << QString(QChar(0x20AC)) + "5" << false << true << 5.0 << true;
    QTest::newRow("euro kept") << QString(QChar(0x20AC)) + "5" << false << false << 0.0 << false;
    // Removing the currency sign leaves an empty text, so the empty check has to come after the
    // removal for this to count as zero.
    QTest::newRow("only currency as zero") << "$" << true << true << 0.0 << true;
    QTest::newRow("text") << "abc" << false << false << 0.0 << false;
}

void TestNumberText::textToDoubleValues()
{
    QFETCH(QString, text);
    QFETCH(bool, emptyIsZero);
    QFETCH(bool, removeCurrency);
    QFETCH(double, expected);
    QFETCH(bool, expectedOk);

    // Starts as the opposite of what is expected, so a function that never sets ok fails the
    // comparison below.
    bool ok = !expectedOk;
    QCOMPARE(textToDouble(text, emptyIsZero, removeCurrency, &ok), expected);
    QCOMPARE(ok, expectedOk);
    // The QStringRef overload must give the same value, here also without an ok pointer.
    QCOMPARE(textToDouble(QStringRef(&text), emptyIsZero, removeCurrency), expected);
}

void TestNumberText::textsToDoublesSkipsNonNumbers()
{
    const QStringList texts{"1", "x", "", "$2", "nan", "3.5"};
    // Without the flags, "" and "$2" are dropped along with "x" and "nan". With both flags set
    // they become 0 and 2 in their places, while "x" and "nan" are still dropped.
    QCOMPARE(textsToDoubles(texts, false, false), (QList<double>{1, 3.5}));
    QCOMPARE(textsToDoubles(texts, true, true), (QList<double>{1, 0, 2, 3.5}));
}

void TestNumberText::textToIntValues_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("emptyIsZero");
    QTest::addColumn<int>("expected");
    QTest::addColumn<bool>("expectedOk");

    // A fraction made of zeros, or a bare point, still counts as a whole number; 7.01 is refused
    // rather than cut to 7.
    QTest::newRow("7.00") << "7.00" << false << 7 << true;
    QTest::newRow("12.") << "12." << false << 12 << true;
    QTest::newRow("7.01") << "7.01" << false << 0 << false;
    QTest::newRow("NaN") << "NaN" << false << 0 << false;
    QTest::newRow("nAn") << " nAn " << false << 0 << false;
    QTest::newRow("blanks") << " -42 " << false << -42 << true;
    QTest::newRow("groups") << "12,000" << false << 12000 << true;
    QTest::newRow("empty") << "" << false << 0 << false;
    QTest::newRow("empty as zero") << "" << true << 0 << true;
    // Above the int maximum of 2147483647, so it must fail instead of wrapping round.
    QTest::newRow("too large") << "3000000000" << false << 0 << false;
}

void TestNumberText::textToIntValues()
{
    QFETCH(QString, text);
    QFETCH(bool, emptyIsZero);
    QFETCH(int, expected);
    QFETCH(bool, expectedOk);

    bool ok = !expectedOk;
    QCOMPARE(textToInt(text, emptyIsZero, false, &ok), expected);
    QCOMPARE(ok, expectedOk);
}

void TestNumberText::textToLongLongKeepsLargeValues()
{
    bool ok = false;
    // The value is past the int range, and the ".0" must not stand in its way.
    QCOMPARE(textToLongLong(QStringLiteral("3000000000.0"), false, false, &ok),
             qint64(3000000000));
    QVERIFY(ok);
    QCOMPARE(textToLongLong(QStringLiteral("$12"), false, true, &ok), qint64(12));
    QVERIFY(ok);
    // Only ok is checked for a refused fraction; the returned value is left open.
    textToLongLong(QStringLiteral("1.5"), false, false, &ok);
    QVERIFY(!ok);
}

void TestNumberText::textToBoolValues_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("rejectEmpty");
    QTest::addColumn<bool>("numbersAllowed");
    QTest::addColumn<bool>("expected");
    QTest::addColumn<bool>("expectedOk");

    QTest::newRow("TRUE in blanks") << "  TRUE " << true << false << true << true;
    QTest::newRow("False") << "False" << true << false << false << true;
    QTest::newRow("2.5 without numbers") << "2.5" << true << false << false << false;
    // Once numbers are allowed, any number other than zero means true, while "inf" is still no
    // number.
    QTest::newRow("2.5 with numbers") << "2.5" << true << true << true << true;
    QTest::newRow("0 with numbers") << "0" << true << true << false << true;
    QTest::newRow("inf with numbers") << "inf" << true << true << false << false;
    QTest::newRow("empty rejected") << "" << true << true << false << false;
    // Empty text gives false and not ok under either setting of rejectEmpty.
    QTest::newRow("empty not rejected") << "" << false << true << false << false;
    QTest::newRow("yes") << "yes" << false << true << false << false;
}

void TestNumberText::textToBoolValues()
{
    QFETCH(QString, text);
    QFETCH(bool, rejectEmpty);
    QFETCH(bool, numbersAllowed);
    QFETCH(bool, expected);
    QFETCH(bool, expectedOk);

    bool ok = !expectedOk;
    QCOMPARE(textToBool(text, rejectEmpty, numbersAllowed, &ok), expected);
    QCOMPARE(ok, expectedOk);
}

// The rows accept the shape of a JSON number with blanks around it: a minus but no plus, no extra
// leading zero, and digits on both sides of a point. Group signs are refused here although
// textToDouble reads them.
void TestNumberText::isPlainNumberText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("expected");

    QTest::newRow("-0.5e10") << "-0.5e10" << true;
    QTest::newRow("trimmed") << " 12.25 " << true;
    QTest::newRow("0") << "0" << true;
    QTest::newRow("1E+3") << "1E+3" << true;
    QTest::newRow("+1") << "+1" << false;
    QTest::newRow("01") << "01" << false;
    QTest::newRow("1,000") << "1,000" << false;
    QTest::newRow(".5") << ".5" << false;
    QTest::newRow("1.") << "1." << false;
    QTest::newRow("empty") << "" << false;
    // U+0661 is a digit to Unicode, and QChar::isDigit would accept it; only 0 to 9 may count.
    QTest::newRow("arabic digits") << QString(QChar(0x0661)) << false;
}

void TestNumberText::isPlainNumberText()
{
    QFETCH(QString, text);
    QFETCH(bool, expected);
    QCOMPARE(::isPlainNumberText(text), expected);
}

// Asks whether a text can become a double without losing digits that matter. Zeros at the end of a
// fraction may go, but leading zeros may not: "007" would come back as 7.
void TestNumberText::numberKeepsDigits_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("expected");

    QTest::newRow("integer") << "12345" << true;
    QTest::newRow("trailing zeros of a fraction") << "1.50" << true;
    QTest::newRow("zeros inside") << "100200300400500" << true;
    QTest::newRow("a zero before the point") << "0.5" << true;
    QTest::newRow("zero") << "0" << true;
    QTest::newRow("exponent") << "1e5" << true;
    QTest::newRow("17 digits that are the double's own") << "0.30000000000000004" << true;
    // Below 2^53, which is 9007199254740992, every whole number has an exact double.
    QTest::newRow("16 digits, exact") << "4111111111111111" << true;
    QTest::newRow("many zeros after few digits") << "1000000000000000000000" << true;
    QTest::newRow("leading zero") << "007" << false;
    QTest::newRow("negative leading zero") << "-0042" << false;
    QTest::newRow("leading zero before the point") << "00.5" << false;
    // Doubles of this size lie 512 apart, so this odd number has none of its own and its last
    // digits would change.
    QTest::newRow("19 digits") << "4111111111111111111" << false;
    QTest::newRow("20 digits") << "12345678901234567890" << false;
    QTest::newRow("18 digits of a fraction") << "0.123456789012345678" << false;
}

void TestNumberText::numberKeepsDigits()
{
    QFETCH(QString, text);
    QFETCH(bool, expected);
    bool ok = false;
    const double value = textToDouble(text, false, false, &ok);
    // Each text, "007" included, must parse as a number first, so a false answer below is about
    // its digits and not about failed parsing.
    QVERIFY(ok);
    QCOMPARE(::numberKeepsDigits(text, value), expected);
}

void TestNumberText::removeCurrencySymbols()
{
    // Euro, pound, dollar and yen signs stand at the start, between digits and at the end; the
    // text is changed in place.
    QString text = QString(QChar(0x20AC)) + "1" + QChar(0x00A3) + "2$3" + QChar(0x00A5);
    ::removeCurrencySymbols(text);
    QCOMPARE(text, QStringLiteral("123"));
}

void TestNumberText::dates()
{
    const QString format = QStringLiteral("dd/MM/yyyy");
    QCOMPARE(textToDate(QStringLiteral(" 31/12/2020 "), format), QDate(2020, 12, 31));
    // The text fits the format, but February has no 31st day, so the date is null rather than
    // moved into March.
    QVERIFY(textToDate(QStringLiteral("31/02/2020"), format).isNull());

    const QStringList formats{QStringLiteral("yyyy-MM-dd"), format};
    // A marker value, to show whether the function wrote to it.
    QString matched = QStringLiteral("unchanged");
    // The first format does not fit, so the second is tried and reported; it reads the day first,
    // giving 1 February.
    QCOMPARE(textToDateWithFormats(QStringLiteral("01/02/2003"), formats, &matched),
             QDate(2003, 2, 1));
    QCOMPARE(matched, format);
    matched = QStringLiteral("unchanged");
    // When no format fits, the date is null and matched keeps its old value.
    QVERIFY(textToDateWithFormats(QStringLiteral("nope"), formats, &matched).isNull());
    QCOMPARE(matched, QStringLiteral("unchanged"));
    QVERIFY(textToDateWithFormats(QStringLiteral("2003-02-01"), formats).isValid());

    QCOMPARE(formatDateWith(QDate(2003, 2, 1), QStringLiteral("d MMMM yyyy")),
             QStringLiteral("1 February 2003"));
    QVERIFY(formatDate(QDate(2003, 2, 1)).contains(QStringLiteral("February")));
}

void TestNumberText::times()
{
    // Single digits are enough and the seconds may be left out.
    QCOMPARE(textToTime(QStringLiteral("7:5")), QTime(7, 5));
    QCOMPARE(textToTime(QStringLiteral(" 23:59:58 ")), QTime(23, 59, 58));
    QVERIFY(!textToTime(QStringLiteral("25:00")).isValid());
    QVERIFY(!textToTime(QString()).isValid());
}

// Numbers come before other texts and are compared by value; equal values are decided by their
// text, so "1" comes before "1.0".
void TestNumberText::numericLessThanPairs_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<QString>("dateFormat");
    QTest::addColumn<bool>("expected");

    QTest::newRow("9 < 10") << "9" << "10" << "" << true;
    QTest::newRow("10 !< 9") << "10" << "9" << "" << false;
    QTest::newRow("-1 < 0") << "-1" << "0" << "" << true;
    QTest::newRow("10 < abc") << "10" << "abc" << "" << true;
    QTest::newRow("abc !< 10") << "abc" << "10" << "" << false;
    // "nan" is compared as a word, and "abc" comes before it; as a number it would have come
    // first.
    QTest::newRow("nan is text") << "nan" << "abc" << "" << false;
    QTest::newRow("abc < nan") << "abc" << "nan" << "" << true;
    // Text is compared by character code, where capitals come before small letters.
    QTest::newRow("case") << "B" << "a" << "" << true;
    QTest::newRow("equal values by text") << "1.0" << "1" << "" << false;
    QTest::newRow("equal values by text reversed") << "1" << "1.0" << "" << true;
    QTest::newRow("not irreflexive") << "5" << "5" << "" << false;
    // 2 January comes before 1 February, though as plain text "01/02/2020" would come first; the
    // last row, without a format, shows that text order.
    QTest::newRow("dates") << "02/01/2020" << "01/02/2020" << "dd/MM/yyyy" << true;
    QTest::newRow("date before text") << "31/12/2020" << "abc" << "dd/MM/yyyy" << true;
    QTest::newRow("dates ignored without format") << "02/01/2020" << "01/02/2020" << "" << false;
}

void TestNumberText::numericLessThanPairs()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(QString, dateFormat);
    QFETCH(bool, expected);
    QCOMPARE(numericLessThan(dateFormat)(a, b), expected);
}

void TestNumberText::sortNumericAwareOrders_data()
{
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QString>("dateFormat");
    QTest::addColumn<QStringList>("expected");

    // Texts that would compare in a cycle under a mixed numeric/text order.
    QTest::newRow("mixed") << QStringList{"2", "10", "1a", ""} << QString()
                           << QStringList{"2", "10", "", "1a"};
    // The cycle would be 2 < 10 by value, then "10" < "1a" and "1a" < "2" by text. Putting numbers
    // ahead of texts breaks it, so both starting orders end the same.
    QTest::newRow("mixed reversed") << QStringList{"", "1a", "10", "2"} << QString()
                                    << QStringList{"2", "10", "", "1a"};
    QTest::newRow("numbers by value") << QStringList{"10", "9", "-1", " 0 ", "1e2"} << QString()
                                      << QStringList{"-1", " 0 ", "9", "10", "1e2"};
    // Three words and one number: 5 leads, and the words follow by character code, "-" before "N"
    // before "i".
    QTest::newRow("non-number words") << QStringList{"inf", "5", "NaN", "-inf"} << QString()
                                      << QStringList{"5", "-inf", "NaN", "inf"};
    // With a format given there are three groups: numbers, then dates by day, then other texts.
    QTest::newRow("dates then texts")
        << QStringList{"x", "03/01/2021", "7", "01/02/2020"} << QStringLiteral("dd/MM/yyyy")
        << QStringList{"7", "01/02/2020", "03/01/2021", "x"};
    QTest::newRow("empty") << QStringList{} << QString() << QStringList{};
}

void TestNumberText::sortNumericAwareOrders()
{
    QFETCH(QStringList, texts);
    QFETCH(QString, dateFormat);
    QFETCH(QStringList, expected);
    sortNumericAware(texts, dateFormat);
    QCOMPARE(texts, expected);

    // The comparison object agrees with the sort.
    const numericLessThan lessThan(dateFormat);
    // Passes when no text is less than the one before it, so the sort and the comparison object
    // cannot drift apart on these lists.
    QVERIFY(std::is_sorted(texts.cbegin(), texts.cend(), lessThan));
}

// std::sort needs a strict weak order, and its behaviour is undefined without one. The 15 texts
// mix numbers, equal values in different spellings, a date, words and an empty text, and the loops
// try all 3375 triples.
void TestNumberText::numericLessThanIsStrictWeakOrder()
{
    const QStringList texts{"2", "10", "1a", "", "-3", "abc", "1.0", "1", "nan", "B",
                            " 4", "4", "01/02/2020", "inf", "x2"};
    const numericLessThan lessThan(QStringLiteral("dd/MM/yyyy"));
    for (const QString &a : texts) {
        // No text may come before itself.
        QVERIFY2(!lessThan(a, a), qPrintable(a));
        for (const QString &b : texts) {
            // Two texts must not each come before the other.
            if (lessThan(a, b))
                QVERIFY2(!lessThan(b, a), qPrintable(a + " / " + b));
            for (const QString &c : texts) {
                // The order must carry over from a to c through b, which is what a cycle between
                // numbers and texts would break.
                if (lessThan(a, b) && lessThan(b, c))
                    QVERIFY2(lessThan(a, c), qPrintable(a + " / " + b + " / " + c));
            }
        }
    }
}

DARTFOLD_TEST_MAIN(TestNumberText)
#include "tst_numbertext.moc"
