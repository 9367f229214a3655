/*
 * Checks that numbers kept as text are compared, written and subtracted by their digits, where a
 * double would round them. A slot whose name ends in _data supplies the rows, and the slot without
 * that ending runs the function under test on each row. The comparison functions answer -1, 0 or
 * 1. Functions that take a text together with its own double fall back on the double when the text
 * is empty. The tests share no state, so their order does not matter.
 */
#include "core/decimaltext.h"

#include <QtTest/QtTest>

// Qt Test finds its tests among the private slots, so a test declared elsewhere in the class would
// not run. As a class with Q_OBJECT stands in a .cpp file here, the .moc file has to be included
// at the end, or the meta object is missing when linking.
class TestDecimalText : public QObject
{
    Q_OBJECT

private slots:
    void comparesAsWritten_data();
    void comparesAsWritten();
    void comparesWithADouble_data();
    void comparesWithADouble();
    void mayOutgrowDouble_data();
    void mayOutgrowDouble();
    void doubleMayMergeNumbers_data();
    void doubleMayMergeNumbers();
    void comparesNumbers_data();
    void comparesNumbers();
    void writesPlainly_data();
    void writesPlainly();
    void differences_data();
    void differences();
};

// The two 20-digit ids fall on the same double, since doubles near 1.2e19 lie 2048 apart. Only a
// comparison of the digits can put one before the other.
void TestDecimalText::comparesAsWritten_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<int>("order");

    const QString us = QStringLiteral("en_US");
    const QString de = QStringLiteral("de_DE");
    QTest::newRow("20-digit ids one apart") << us << "12345678901234567890" << "12345678901234567891" << -1;
    QTest::newRow("one apart, the other way") << us << "12345678901234567891" << "12345678901234567890" << 1;
    // Below zero the greater digits make the smaller number, so the id ending in 0 ranks above the
    // one ending in 1.
    QTest::newRow("negative ids") << us << "-12345678901234567890" << "-12345678901234567891" << 1;
    QTest::newRow("signs") << us << "-1" << "1" << -1;
    // Compared character by character, 9 would beat 1. The count of digits before the point, 20
    // against 21, has to decide first.
    QTest::newRow("more digits, more value") << us << "99999999999999999999" << "100000000000000000000" << -1;
    QTest::newRow("long decimal") << us << "0.10000000000000000001" << "0.1" << 1;
    QTest::newRow("leading zeros") << us << "007" << "7" << 0;
    QTest::newRow("trailing zeros") << us << "1.0" << "1" << 0;
    QTest::newRow("exponent") << us << "1e2" << "100" << 0;
    // E19 moves the point past all 19 decimals, which leaves the same 20 digits as the plain id.
    QTest::newRow("exponent of a long id") << us << "1.2345678901234567891E19" << "12345678901234567891" << 0;
    QTest::newRow("negative exponent") << us << "12345e-4" << "1.2345" << 0;
    QTest::newRow("zeros of both signs") << us << "-0.0" << "0" << 0;
    QTest::newRow("explicit plus") << us << "+5" << "5" << 0;
    QTest::newRow("group separators and currency") << us << "$12,345,678,901,234,567,890" << "12345678901234567890" << 0;
    QTest::newRow("blanks around") << us << " 12345678901234567891 " << "12345678901234567890" << 1;
    // In de_DE the comma is the decimal mark and the dot separates groups, so the locale has to be
    // applied before digits are compared.
    QTest::newRow("comma decimals") << de << "0,10000000000000000001" << "0,1" << 1;
    QTest::newRow("dot groups") << de << "12.345.678.901.234.567.891" << "12345678901234567890" << 1;
}

void TestDecimalText::comparesAsWritten()
{
    QFETCH(QString, locale);
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(int, order);
    const QLocale inLocale(locale);
    QCOMPARE(compareDecimalTexts(inLocale, a, b), order);
    // Swapping the texts must flip the sign. Where the order is 0 the negation is 0 too, so equal
    // numbers must be equal both ways.
    QCOMPARE(compareDecimalTexts(inLocale, b, a), -order);
}

// A double counts as its short decimal form, not its exact binary value. The double 0.1 is really
// about 0.1000000000000000056, which is more than the text 0.10000000000000000001, yet the text is
// expected to rank above it.
void TestDecimalText::comparesWithADouble_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("number");
    QTest::addColumn<int>("order");

    QTest::newRow("long decimal above its double") << "0.10000000000000000001" << 0.1 << 1;
    QTest::newRow("id above") << "100000000000000000001" << 1e20 << 1;
    QTest::newRow("id below") << "99999999999999999999" << 1e20 << -1;
    QTest::newRow("the same number") << "100000000000000000000.000" << 1e20 << 0;
    QTest::newRow("negative") << "-0.10000000000000000001" << -0.1 << -1;
}

void TestDecimalText::comparesWithADouble()
{
    QFETCH(QString, text);
    QFETCH(double, number);
    QFETCH(int, order);
    QCOMPARE(compareDecimalTextWithDouble(QLocale(QLocale::English), text, number), order);
}

// Any decimal of up to 15 significant digits survives the way through a double and back, so 16 is
// where the answer turns. It goes by the count of digits alone: 1234567890123456 gives true
// although a double holds it exactly.
void TestDecimalText::mayOutgrowDouble_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("outgrows");

    QTest::newRow("short") << "12345" << false;
    QTest::newRow("15 digits") << "123456789012345" << false;
    QTest::newRow("16 digits") << "1234567890123456" << true;
    QTest::newRow("20-digit id") << "12345678901234567890" << true;
    QTest::newRow("leading zeros do not count") << "0000000000000000012345" << false;
    QTest::newRow("trailing zeros do not count") << "1.000000000000000000000" << false;
    // The final 1 makes the zeros before it significant, unlike in the row above, where the zeros
    // end the number and only one digit counts.
    QTest::newRow("zeros inside count") << "1.000000000000000000001" << true;
    QTest::newRow("the exponent does not count") << "1.2345e-1000000000000000" << false;
    QTest::newRow("group separators do not count") << "123,456,789,012,345" << false;
}

void TestDecimalText::mayOutgrowDouble()
{
    QFETCH(QString, text);
    QFETCH(bool, outgrows);
    // The :: picks the free function, because inside the class the slot of the same name hides it.
    QCOMPARE(::mayOutgrowDouble(text), outgrows);
}

// Besides long numbers, those near zero may merge, because doubles below the least normal one,
// about 2.225e-308, have fewer bits. Hence 2.2e-308 gives true and 2.3e-308 false. Zero itself is
// exact and gives false.
void TestDecimalText::doubleMayMergeNumbers_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("merges");

    QTest::newRow("short") << "12345" << false;
    QTest::newRow("20-digit id") << "12345678901234567890" << true;
    QTest::newRow("near zero") << "1e-322" << true;
    QTest::newRow("the least double") << "4.9e-324" << true;
    QTest::newRow("just below the least normal double") << "2.2e-308" << true;
    QTest::newRow("just above it") << "2.3e-308" << false;
    QTest::newRow("zero") << "0" << false;
    QTest::newRow("negative near zero") << "-1.01e-322" << true;
}

void TestDecimalText::doubleMayMergeNumbers()
{
    QFETCH(QString, text);
    QFETCH(bool, merges);
    bool ok = false;
    const double number = QLocale::c().toDouble(text, &ok);
    // A text that failed to parse would give 0 and test the wrong number, so the row stops here.
    QVERIFY(ok);
    QCOMPARE(::doubleMayMergeNumbers(text, number), merges);
}

void TestDecimalText::comparesNumbers_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<int>("order");

    QTest::newRow("doubles apart") << "1" << "2" << -1;
    QTest::newRow("ids one apart") << "12345678901234567891" << "12345678901234567890" << 1;
    QTest::newRow("one id written two ways") << "12345678901234567891" << "1.2345678901234567891E19" << 0;
    QTest::newRow("short numbers of one double") << "1.0" << "1" << 0;
    // The least double is about 4.94e-324, so both texts round to 20 times that value and share
    // one double. The texts must settle the order.
    QTest::newRow("near zero") << "1e-322" << "1.01e-322" << -1;
    // An empty text: the double alone stands for the number.
    QTest::newRow("a long decimal against a double") << "0.10000000000000000001" << "" << 1;
    // The text is 2^53 + 1, whose double is 9007199254740992. Standing alone, that double is one
    // less than the text, hence -1.
    QTest::newRow("a double against a long id") << "" << "9007199254740993" << -1;
    QTest::newRow("two doubles") << "" << "" << 0;
}

void TestDecimalText::comparesNumbers()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(int, order);
    const QLocale locale(QLocale::English);
    // The double of an empty text is the other's.
    const QString &textA = a.isEmpty() ? b : a;
    const QString &textB = b.isEmpty() ? a : b;
    // With both texts empty nothing can be parsed and both doubles are 0, which makes the last row
    // a comparison of 0 with 0.
    const double numberA = locale.toDouble(textA);
    const double numberB = locale.toDouble(textB);
    QCOMPARE(compareNumbers(locale, a, numberA, b, numberB), order);
    QCOMPARE(compareNumbers(locale, b, numberB, a, numberA), -order);
}

// The number column counts only where the text is empty. The other rows pass 0.0, so a result
// taken from the double by mistake would show.
void TestDecimalText::writesPlainly_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("number");
    QTest::addColumn<QString>("written");

    const QString us = QStringLiteral("en_US");
    QTest::newRow("an id") << us << "12345678901234567891" << 0.0 << "12345678901234567891";
    QTest::newRow("an exponent") << us << "1.2345678901234567891E19" << 0.0 << "12345678901234567891";
    QTest::newRow("trailing zeros of the exponent") << us << "1.5e3" << 0.0 << "1500";
    QTest::newRow("a fraction") << us << "-0.10000000000000000001" << 0.0 << "-0.10000000000000000001";
    QTest::newRow("places after the point") << us << "123.4500" << 0.0 << "123.45";
    QTest::newRow("small") << us << "12e-5" << 0.0 << "0.00012";
    // A zero is written without its sign and without decimals.
    QTest::newRow("zero") << us << "-0.000" << 0.0 << "0";
    QTest::newRow("currency and groups") << us << "$12,345,678,901,234,567,891" << 0.0 << "12345678901234567891";
    QTest::newRow("the double alone") << us << "" << 0.5 << "0.5";
    QTest::newRow("comma decimals") << "de_DE" << "1.234,50000000000000000001" << 0.0 << "1234,50000000000000000001";
    QTest::newRow("not a number") << us << "abc" << 0.0 << "";
}

void TestDecimalText::writesPlainly()
{
    QFETCH(QString, locale);
    QFETCH(QString, text);
    QFETCH(double, number);
    QFETCH(QString, written);
    QCOMPARE(plainDecimalText(QLocale(locale), text, number), written);
}

// The expected text is a minus b. The doubles are 0.0 wherever the text alone must give the
// result.
void TestDecimalText::differences_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<double>("numberA");
    QTest::addColumn<QString>("b");
    QTest::addColumn<double>("numberB");
    QTest::addColumn<QString>("difference");

    QTest::newRow("ids one apart") << "12345678901234567891" << 0.0 << "12345678901234567890" << 0.0 << "1";
    QTest::newRow("the other way") << "12345678901234567890" << 0.0 << "12345678901234567891" << 0.0 << "-1";
    QTest::newRow("across zero") << "0.1" << 0.0 << "-0.10000000000000000001" << 0.0 << "0.20000000000000000001";
    QTest::newRow("both negative") << "-5" << 0.0 << "-12345678901234567891" << 0.0 << "12345678901234567886";
    // The borrow has to run through all twenty zeros, and the leading digit that becomes 0 must
    // not be written.
    QTest::newRow("a borrow through zeros") << "100000000000000000000" << 0.0 << "1" << 0.0
                                            << "99999999999999999999";
    QTest::newRow("places apart") << "1e20" << 0.0 << "0.5" << 0.0 << "99999999999999999999.5";
    QTest::newRow("equal") << "1.0" << 0.0 << "1" << 0.0 << "0";
    // As doubles both numbers would be 9007199254740992 and the difference 0. The text keeps the
    // last digit, so 1 is left.
    QTest::newRow("less a double") << "9007199254740993" << 0.0 << "" << 9007199254740992.0 << "1";
    QTest::newRow("zero less a number") << "0" << 0.0 << "12345678901234567891" << 0.0 << "-12345678901234567891";
}

void TestDecimalText::differences()
{
    QFETCH(QString, a);
    QFETCH(double, numberA);
    QFETCH(QString, b);
    QFETCH(double, numberB);
    QFETCH(QString, difference);
    QCOMPARE(decimalDifferenceText(QLocale(QLocale::English), a, numberA, b, numberB), difference);
}

DARTFOLD_TEST_APPLESS_MAIN(TestDecimalText)
#include "tst_decimaltext.moc"
