/*
 * Checks barcode, ISBN, IBAN and ASIN validation against tables of texts and expected result
 * codes. Each table row reaches one validity function, and its integer answer is compared as it
 * is. In the rows, 0 means valid, 1 a wrong length and, outside the ASIN table, 2 a wrong check
 * digit, 3 a character that is not allowed, 4 an unknown prefix or country and 5 lower case where
 * case counts. Many rows break two rules at once and so fix which code wins.
 */
#include <QtTest>

#include "transform/checkdigits.h"

namespace {

// The same digits written with Arabic-Indic digit characters.
QString arabicIndicDigits(const QString &asciiDigits)
{
    QString result;
    // Shifts each digit by its value into the block at U+0660, so 7 becomes U+0667; other
    // characters pass through.
    for (const QChar c : asciiDigits)
        result.append(c.isDigit() ? QChar(0x0660 + c.digitValue()) : c);
    return result;
}

} // namespace

class TestCheckDigits : public QObject
{
    Q_OBJECT

private slots:
    void barcodes_data();
    void barcodes();
    void isbn_data();
    void isbn();
    void iban_data();
    void iban();
    void asin_data();
    void asin();
};

void TestCheckDigits::barcodes_data()
{
    QTest::addColumn<QString>("scheme");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("expected");

    // The first twelve digits weigh 1 and 3 in turn: 20 + 3 * 23 = 89, and 1 more reaches 90, so
    // the check digit is 1.
    QTest::newRow("EAN valid") << "ean13" << "4006381333931" << 0;
    QTest::newRow("EAN wrong check") << "ean13" << "4006381333932" << 2;
    QTest::newRow("EAN too short") << "ean13" << "40063813339" << 1;
    // The text is 14 characters long, yet the hyphen is reported and not the length. Blanks, in
    // the next row, are skipped.
    QTest::newRow("EAN hyphen") << "ean13" << "4006381333-931" << 3;
    QTest::newRow("EAN blanks") << "ean13" << "4006 3813 3393 1" << 0;
    QTest::newRow("EAN empty") << "ean13" << "" << 1;
    QTest::newRow("EAN other digits") << "ean13" << arabicIndicDigits("4006381333931") << 0;
    QTest::newRow("UPC valid") << "upca" << "036000291452" << 0;
    QTest::newRow("UPC wrong check") << "upca" << "036000291453" << 2;
    QTest::newRow("UPC 13 digits") << "upca" << "4006381333931" << 1;
    QTest::newRow("GTIN-8") << "gtin" << "96385074" << 0;
    // Weights count from the right end, so leading zeros add nothing and the check digit 4 still
    // fits.
    QTest::newRow("GTIN-8 zero filled") << "gtin" << "00000096385074" << 0;
    QTest::newRow("GTIN 9 digits") << "gtin" << "963850740" << 1;
    QTest::newRow("GTIN-12") << "gtin" << "036000291452" << 0;
    QTest::newRow("GTIN-13") << "gtin" << "4006381333931" << 0;
    QTest::newRow("GTIN-13 wrong check") << "gtin" << "4006381333932" << 2;
    QTest::newRow("GTIN-14") << "gtin" << "00012345600012" << 0;
    QTest::newRow("GTIN letter") << "gtin" << "9638507A" << 3;
}

void TestCheckDigits::barcodes()
{
    QFETCH(QString, scheme);
    QFETCH(QString, text);
    QFETCH(int, expected);
    // Any scheme name other than these two is checked as a GTIN.
    if (scheme == "ean13")
        QCOMPARE(ean13Validity(text), expected);
    else if (scheme == "upca")
        QCOMPARE(upcaValidity(text), expected);
    else
        QCOMPARE(gtinValidity(text), expected);
}

void TestCheckDigits::isbn_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("expected");

    // Weights run from 10 down to 1: the sum is 132, which is 12 * 11, so the number is valid.
    QTest::newRow("ISBN-10") << "0-306-40615-2" << 0;
    QTest::newRow("ISBN-13") << "978-0-306-40615-7" << 0;
    QTest::newRow("ISBN-10 wrong check") << "0-306-40615-3" << 2;
    QTest::newRow("ISBN-13 979") << "979-10-90636-07-1" << 0;
    QTest::newRow("ISBN-13 wrong check") << "978-0-306-40615-8" << 2;
    // With the prefix 977 the check digit would have to be 8, not 7, so this row breaks two rules
    // and shows that the prefix is reported first.
    QTest::newRow("13 digits not 978/979") << "9770306406157" << 4;
    // X stands for 10 in the last place: 210 + 10 = 220, a multiple of 11.
    QTest::newRow("X check digit") << "123456789X" << 0;
    QTest::newRow("x check digit") << "1 2345 6789 x" << 0;
    QTest::newRow("X ninth") << "12345678X9" << 3;
    QTest::newRow("X first") << "X123456789" << 3;
    // The X is accepted in tenth place, so the eleven characters count as a wrong length; in the
    // two rows above, its place is the fault.
    QTest::newRow("X then more digits") << "123456789X0" << 1;
    QTest::newRow("other character") << "0.306.40615.2" << 3;
    QTest::newRow("empty") << "" << 1;
    QTest::newRow("11 digits") << "03064061520" << 1;
}

void TestCheckDigits::isbn()
{
    QFETCH(QString, text);
    QFETCH(int, expected);
    QCOMPARE(isbnValidity(text), expected);
}

void TestCheckDigits::iban_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("caseSensitive");
    QTest::addColumn<int>("expected");

    QTest::newRow("valid") << "GB82 WEST 1234 5698 7654 32" << false << 0;
    QTest::newRow("valid, case-sensitive") << "GB82 WEST 1234 5698 7654 32" << true << 0;
    QTest::newRow("lower case") << "gb82 west 1234 5698 7654 32" << false << 0;
    QTest::newRow("lower case, case-sensitive") << "gb82 west 1234 5698 7654 32" << true << 5;
    QTest::newRow("wrong check digits") << "GB83 WEST 1234 5698 7654 32" << false << 2;
    // A British IBAN has 22 characters, so one is missing here.
    QTest::newRow("21 characters") << "GB82WEST1234569876543" << false << 1;
    QTest::newRow("unknown country") << "ZZ82WEST12345698765432" << false << 4;
    QTest::newRow("hyphen") << "GB82-WEST-1234-5698-7654-32" << false << 3;
    // The hyphen makes 23 characters, but the bad character is reported before the length.
    QTest::newRow("hyphen at the end") << "GB82WEST12345698765432-" << false << 3;
    QTest::newRow("single character") << "G" << false << 1;
    QTest::newRow("empty") << "" << false << 1;
    QTest::newRow("German") << "DE89 3704 0044 0532 0130 00" << false << 0;
    // The accented letter is one QChar, which keeps the length at 22. The literal is split because
    // the hex escape would otherwise take in the digits after it.
    QTest::newRow("other alphabet, case-sensitive") << QString::fromUtf8("GB82WEST\xC3\x89" "2345698765432")
                                                    << true << 3;
    QTest::newRow("other alphabet") << QString::fromUtf8("GB82WEST\xC3\xA9" "2345698765432") << false << 3;
}

void TestCheckDigits::iban()
{
    QFETCH(QString, text);
    QFETCH(bool, caseSensitive);
    QFETCH(int, expected);
    QCOMPARE(ibanValidity(text, caseSensitive), expected);
}

void TestCheckDigits::asin_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("caseSensitive");
    QTest::addColumn<int>("expected");

    QTest::newRow("upper") << "B000000000" << false << 0;
    QTest::newRow("upper, case-sensitive") << "B000000000" << true << 0;
    QTest::newRow("lower") << "b000000000" << false << 0;
    // Lower case gives 2 here, the same code as punctuation, where an IBAN gives 5.
    QTest::newRow("lower, case-sensitive") << "b000000000" << true << 2;
    QTest::newRow("nine characters") << "B00000000" << false << 1;
    QTest::newRow("eleven characters") << "B0000000000" << false << 1;
    QTest::newRow("empty") << "" << false << 1;
    QTest::newRow("blanks skipped") << "B000 000 000" << false << 0;
    QTest::newRow("punctuation") << "B00000000!" << false << 2;
    // Ten characters long, so the length is right and the letter outside A to Z is what fails.
    QTest::newRow("letter of another alphabet") << QString::fromUtf8("\xC3\x84" "000000000") << false << 2;
}

void TestCheckDigits::asin()
{
    QFETCH(QString, text);
    QFETCH(bool, caseSensitive);
    QFETCH(int, expected);
    QCOMPARE(asinValidity(text, caseSensitive), expected);
}

DARTFOLD_TEST_MAIN(TestCheckDigits)
#include "tst_checkdigits.moc"
