#include "io/fixedwidthreader.h"
#include "io/textreadoptions.h"

#include "benchsource.h"

#include <QtTest/QtTest>

// A million lines of a process listing (right-aligned numbers, a command
// that runs to the end of the line) read as fixed-width text: with the
// widths guessed, the way a typical listing reads; guessed where one late
// line has a number wider than the sampled ones (the widths are revisited);
// and with the widths given.
class BenchReadFixedWidth : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void readLines_data();
    void readLines();

private:
    QStringList m_lines;
};

void BenchReadFixedWidth::initTestCase()
{
    // Fewer under callgrind: DARTFOLD_BENCH_LINES=200000.
    const int lines = qEnvironmentVariableIsSet("DARTFOLD_BENCH_LINES") ? qEnvironmentVariableIntValue("DARTFOLD_BENCH_LINES")
                                                                         : 1000000;
    BenchNumbers numbers;
    m_lines.reserve(lines + 1);
    m_lines.append(QStringLiteral("USER       PID %CPU %MEM    VSZ   RSS STAT COMMAND"));
    for (int i = 0; i < lines; ++i) {
        m_lines.append(QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8")
                           .arg(QStringLiteral("user%1").arg(numbers.next() % 50), -8)
                           .arg(numbers.next() % 100000, 6)
                           .arg(double(numbers.next() % 1000) / 10.0, 4, 'f', 1)
                           .arg(double(numbers.next() % 1000) / 10.0, 4, 'f', 1)
                           .arg(numbers.next() % 1000000, 6)
                           .arg(numbers.next() % 100000, 5)
                           .arg(QStringLiteral("S"), -4)
                           .arg(QStringLiteral("/usr/bin/program --option %1").arg(numbers.next() % 1000)));
    }
}

void BenchReadFixedWidth::readLines_data()
{
    QTest::addColumn<bool>("guessed");
    QTest::addColumn<bool>("lateWideLine");
    QTest::newRow("guessed") << true << false;
    QTest::newRow("guessed, a late wide line") << true << true;
    QTest::newRow("given") << false << false;
}

void BenchReadFixedWidth::readLines()
{
    QFETCH(bool, guessed);
    QFETCH(bool, lateWideLine);
    QStringList lines = m_lines;
    if (lateWideLine)
        lines[lines.size() - 10] = QStringLiteral("root     1234567  0.0  0.0      0     0 S    /sbin/init");
    TextReadOptions options;
    options.fixedWidthMode = guessed ? FixedWidthMode::Automatic : FixedWidthMode::Manual;
    options.fixedWidths = {9, 7, 5, 5, 7, 6, 5, 40};
    TextReadResult result;
    QBENCHMARK_ONCE {
        readFixedWidth(lines, options, result);
    }
    QStringList widths;
    for (int width : qAsConst(result.fixedWidths))
        widths.append(QString::number(width));
    qInfo("%d rows; widths %s", result.dataset.rowCount(), qPrintable(widths.join(QLatin1Char(' '))));
}

QTEST_GUILESS_MAIN(BenchReadFixedWidth)
#include "bench_readfixedwidth.moc"
