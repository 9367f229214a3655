#include "core/dataset.h"

#include <QtTest>

// The date format guess of a column of ten million dates: the leading cells
// alone (what the guess cost when it looked no further), the whole-column
// guess when every later cell reads as the leading ones did, and when the
// last cell makes the whole column decide again.
class BenchDateGuess : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void leadingCellsOnly();
    void typicalColumn();
    void lateMissRevisits();
    void lateTextRevisits();

private:
    void guessWhole(const Dataset &dataset, const QString &expected, bool revisited);

    // Month-first dates whose day is at most 12 (the day-first format reads
    // them as well), then the same dates in the other three variants.
    Dataset m_typical;
    Dataset m_lateMiss;
    Dataset m_lateText;
};

namespace {

const QStringList formats = {QStringLiteral("d/M/yyyy"), QStringLiteral("M/d/yyyy"), QStringLiteral("yyyy/M/d"),
                             QStringLiteral("d/M/yy"),   QStringLiteral("M/d/yy"),   QStringLiteral("yy/M/d"),
                             QStringLiteral("d-M-yyyy"), QStringLiteral("M-d-yyyy"), QStringLiteral("yyyy-M-d"),
                             QStringLiteral("d-M-yy"),   QStringLiteral("M-d-yy"),   QStringLiteral("yy-M-d")};

int rowCount()
{
    bool ok = false;
    const int rows = qEnvironmentVariableIntValue("DARTFOLD_BENCH_ROWS", &ok);
    return ok && rows > 0 ? rows : 10000000;
}

} // namespace

void BenchDateGuess::initTestCase()
{
    Dataset::setOptimizeFor(1);
    const int rows = rowCount();
    m_typical.setColumnCount(1);
    quint32 state = 12345;
    for (int r = 0; r < rows; ++r) {
        state = state * 1664525u + 1013904223u;
        const int month = int(state >> 8) % 12 + 1;
        const int day = int(state >> 16) % 12 + 1;
        const int year = 2000 + int(state >> 4) % 25;
        m_typical.appendRow({QStringLiteral("%1/%2/%3").arg(month).arg(day).arg(year)}, true);
    }
    m_lateMiss = m_typical;
    m_lateMiss.setValue(rows - 1, 0, QStringLiteral("12/31/2024"));
    m_lateText = m_typical;
    m_lateText.setValue(rows - 1, 0, QStringLiteral("n/a"));
    qInfo("%d rows", rows);
}

void BenchDateGuess::leadingCellsOnly()
{
    QString format;
    bool isDate = false;
    QBENCHMARK_ONCE {
        isDate = m_typical.guessDateFormat(0, formats, &format, ColumnDateGuess::LeadingSamples);
    }
    QVERIFY(isDate);
    QCOMPARE(format, QStringLiteral("d/M/yyyy"));
}

void BenchDateGuess::guessWhole(const Dataset &dataset, const QString &expected, bool revisited)
{
    ColumnDateGuess guess;
    QBENCHMARK_ONCE {
        guess = dataset.guessColumnDateFormat(0, formats);
    }
    QVERIFY(guess.isDateColumn);
    QCOMPARE(guess.format, expected);
    QCOMPARE(guess.revisited, revisited);
}

void BenchDateGuess::typicalColumn()
{
    guessWhole(m_typical, QStringLiteral("d/M/yyyy"), false);
}

void BenchDateGuess::lateMissRevisits()
{
    guessWhole(m_lateMiss, QStringLiteral("M/d/yyyy"), true);
}

void BenchDateGuess::lateTextRevisits()
{
    guessWhole(m_lateText, QStringLiteral("d/M/yyyy"), true);
}

QTEST_GUILESS_MAIN(BenchDateGuess)
#include "bench_dateguess.moc"
