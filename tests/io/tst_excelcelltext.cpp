/*
 * Checks how a text is fitted to a cell of an .xls or .xlsx workbook, and how the underscore
 * escapes of .xlsx strings are written and undone. Each data method fills a table whose columns
 * the test of the same name fetches, once per row. Fitting is judged by the resulting text and by
 * two flags, for a text cut and for characters replaced. The escape rows run in both directions,
 * so each pair must be an exact inverse.
 */
#include "io/excelcelltext.h"
#include "io/spreadsheet/xlsxsharedstrings.h"

#include <QtTest/QtTest>

// What a cell of each workbook format holds of a text, and the escapes of
// .xlsx texts read back as they were written.
class TestExcelCellText : public QObject
{
    Q_OBJECT

private slots:
    void fitted_data();
    void fitted();
    void escapesReadBack_data();
    void escapesReadBack();
};

void TestExcelCellText::fitted_data()
{
    QTest::addColumn<bool>("xlsx");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("cut");
    QTest::addColumn<bool>("replaced");
    const QString smile = QStringLiteral("\U0001F600");
    // One UTF-16 unit short of the 32767 a cell holds. Adding 'b' fills the cell exactly; adding
    // the smile, a surrogate pair, makes 32768, and the whole pair must go, leaving 32766 units
    // rather than half a character.
    const QString a = QString(32766, QLatin1Char('a'));
    for (const bool xlsx : {false, true}) {
        const QString kind = xlsx ? QStringLiteral(".xlsx: ") : QStringLiteral(".xls: ");
        QTest::newRow(qPrintable(kind + "plain")) << xlsx << "plain" << "plain" << false << false;
        QTest::newRow(qPrintable(kind + "at the limit")) << xlsx << a + 'b' << a + 'b' << false << false;
        QTest::newRow(qPrintable(kind + "a pair across the limit")) << xlsx << a + smile << a << true << false;
        // Here 32765 units and the pair make exactly 32767, so the pair stays and only 'c' is
        // dropped.
        QTest::newRow(qPrintable(kind + "a pair before the limit"))
            << xlsx << a.left(32765) + smile + 'c' << a.left(32765) + smile << true << false;
        QTest::newRow(qPrintable(kind + "a lone high surrogate"))
            << xlsx << QStringLiteral("x") + QChar(0xD800) << QStringLiteral("x\uFFFD") << false << true;
        QTest::newRow(qPrintable(kind + "a lone low surrogate"))
            << xlsx << QString(QChar(0xDC00)) + smile << QStringLiteral("\uFFFD") + smile << false << true;
        QTest::newRow(qPrintable(kind + "NUL and controls"))
            << xlsx << QString(QChar(0)) + "\x01" << QString(QChar(0)) + "\x01" << false << false;
        // Only .xlsx replaces these two code points, so the flag expected in the last column is
        // the value of xlsx itself.
        QTest::newRow(qPrintable(kind + "U+FFFE and U+FFFF"))
            << xlsx << QStringLiteral("\uFFFE\uFFFF")
            << (xlsx ? QStringLiteral("\uFFFD\uFFFD") : QStringLiteral("\uFFFE\uFFFF")) << false << xlsx;
    }
}

void TestExcelCellText::fitted()
{
    QFETCH(bool, xlsx);
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QFETCH(bool, cut);
    QFETCH(bool, replaced);
    ExcelCellText::Fix fix;
    QCOMPARE(ExcelCellText::fitted(text, xlsx ? FileFormat::ExcelXlsx : FileFormat::ExcelXls, &fix), expected);
    QCOMPARE(fix.cut, cut);
    QCOMPARE(fix.replaced, replaced);
}

void TestExcelCellText::escapesReadBack_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("escaped");
    QTest::newRow("plain") << "a_b x_y" << "a_b x_y";
    // Text that already looks like an escape gets its first underscore escaped; otherwise reading
    // it back would turn _x0041_ into 'A'.
    QTest::newRow("escape shaped") << "_x0041_" << "_x005F_x0041_";
    QTest::newRow("escape of an underscore") << "_x005F_" << "_x005F_x005F_";
    QTest::newRow("two in a row") << "_x0041__x0042_" << "_x005F_x0041__x005F_x0042_";
    QTest::newRow("NUL") << QStringLiteral("a") + QChar(0) + "b" << "a_x0000_b";
    QTest::newRow("carriage return and controls") << "\r\x1f" << "_x000D__x001F_";
    QTest::newRow("tab and line feed stay") << "\t\n" << "\t\n";
    QTest::newRow("not hexadecimal") << "_xZZZZ_" << "_xZZZZ_";
}

void TestExcelCellText::escapesReadBack()
{
    QFETCH(QString, text);
    QFETCH(QString, escaped);
    QCOMPARE(XlsxSharedStrings::escape(text), escaped);
    QCOMPARE(XlsxSharedStrings::unescape(escaped), text);
}

DARTFOLD_TEST_MAIN(TestExcelCellText)
#include "tst_excelcelltext.moc"
