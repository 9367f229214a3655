/*
 * Checks how values are joined into one delimited line under the quoting modes 0 (as needed), 1
 * (always) and 2 (never). Where quotes are not allowed, characters that would break the line are
 * replaced, and a counter reports how many values were changed. The join slot runs the rows of
 * join_data, and the other slots check the caller's list and the replacement character.
 */
#include "core/delimitedline.h"

#include <QtTest/QtTest>

class TestDelimitedLine : public QObject
{
    Q_OBJECT

private slots:
    void join_data();
    void join();
    void callerListUnchanged();
    void replacementChar();
};

void TestDelimitedLine::join_data()
{
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<QChar>("delimiter");
    QTest::addColumn<int>("quoting");
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("changed");

    const QChar comma = QLatin1Char(',');
    const QChar blank = QLatin1Char(' ');
    const QChar tab = QLatin1Char('\t');
    QTest::newRow("as needed") << QStringList{"a", "b,c", "say\"hi\""} << comma << 0
                               << "a,\"b,c\",\"say\"\"hi\"\"\"" << 0;
    QTest::newRow("as needed: lone CR quoted") << QStringList{"a\rb"} << comma << 0 << "\"a\rb\"" << 0;
    QTest::newRow("as needed: LF quoted") << QStringList{"a\nb", "c"} << comma << 0 << "\"a\nb\",c" << 0;
    QTest::newRow("as needed: blanks not quoted") << QStringList{" a ", "b "} << comma << 0 << " a ,b " << 0;
    QTest::newRow("as needed: other delimiter") << QStringList{"a,b", "c;d"} << QChar(QLatin1Char(';'))
                                                << 0 << "a,b;\"c;d\"" << 0;
    QTest::newRow("always") << QStringList{"a", "", "x\"y"} << comma << 1 << "\"a\",\"\",\"x\"\"y\"" << 0;
    // The comma and the line feed inside the first value each become a blank. The counter goes up
    // by one, as it counts changed values, not characters.
    QTest::newRow("never") << QStringList{"a,b\nc", "ok"} << comma << 2 << "a b c,ok" << 1;
    // A blank would itself split the line here, so an underscore takes its place.
    QTest::newRow("never: blank delimiter") << QStringList{"a b", "c\rd"} << blank << 2 << "a_b c_d" << 2;
    QTest::newRow("never: tab delimiter") << QStringList{"a\tb", "q\"q"} << tab << 2 << "a b\tq\"q" << 1;
    // CR and LF are replaced one by one, which leaves two blanks in one changed value.
    QTest::newRow("never: CRLF gives two") << QStringList{"a\r\nb"} << comma << 2 << "a  b" << 1;
    QTest::newRow("undefined mode quotes as needed") << QStringList{"a,b"} << comma << 5 << "\"a,b\"" << 0;
    QTest::newRow("empty list") << QStringList{} << comma << 1 << "" << 0;
    // A single empty value and an empty list both give an empty line, so the line cannot tell them
    // apart.
    QTest::newRow("single empty value") << QStringList{""} << comma << 0 << "" << 0;
    QTest::newRow("n values n-1 delimiters") << QStringList{"", "", ""} << comma << 0 << ",," << 0;
}

void TestDelimitedLine::join()
{
    QFETCH(QStringList, values);
    QFETCH(QChar, delimiter);
    QFETCH(int, quoting);
    QFETCH(QString, line);
    QFETCH(int, changed);
    int counter = 0;
    QCOMPARE(joinDelimitedLine(values, delimiter, quoting, &counter), line);
    QCOMPARE(counter, changed);
    // The counter may be left out, and the line must not depend on it.
    QCOMPARE(joinDelimitedLine(values, delimiter, quoting), line);
}

void TestDelimitedLine::callerListUnchanged()
{
    const QStringList values{"a\"b", "c,d"};
    const QStringList copy = values;
    // Mode 0 doubles the quote and mode 2 replaces the comma, so both have reason to alter values
    // and must do so outside the caller's list.
    joinDelimitedLine(values, QStringLiteral(","), 0);
    joinDelimitedLine(values, QStringLiteral(","), 2);
    QCOMPARE(values, copy);
}

void TestDelimitedLine::replacementChar()
{
    QCOMPARE(delimitedReplacementChar(QLatin1Char(' ')), QChar(QLatin1Char('_')));
    QCOMPARE(delimitedReplacementChar(QLatin1Char(',')), QChar(QLatin1Char(' ')));
    QCOMPARE(delimitedReplacementChar(QLatin1Char('\t')), QChar(QLatin1Char(' ')));
}

DARTFOLD_TEST_MAIN(TestDelimitedLine)
#include "tst_delimitedline.moc"
