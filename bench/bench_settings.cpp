/*
 * Times a thousand reads per pass of a cached flag and of scheme colors, over a store whose ini
 * path lies in a temporary folder.
 */
#include "core/colors.h"
#include "core/colorutils.h"
#include "core/settings.h"

#include <QTemporaryDir>
#include <QtTest>

// Keys read while painting and processing must cost a cache lookup, not a store access.
class BenchSettings : public QObject
{
    Q_OBJECT

private slots:
    void cachedBoolRead();
    void currentSchemeColorRead();

private:
    QTemporaryDir m_dir;
};

void BenchSettings::cachedBoolRead()
{
    Settings store(m_dir.filePath(QStringLiteral("bench.ini")));
    bool any = false;
    QBENCHMARK {
        for (int i = 0; i < 1000; ++i)
            any ^= store.showWarnings();
    }
    Q_UNUSED(any)
}

void BenchSettings::currentSchemeColorRead()
{
    Settings store(m_dir.filePath(QStringLiteral("bench.ini")));
    // Colors reaches the store through this callback, so the store is declared first and is
    // destroyed after it.
    Colors colors([&store] { return &store; });
    int sum = 0;
    QBENCHMARK {
        for (int i = 0; i < 1000; ++i)
            sum += colors.color(i % int(ColorRole::Count)).red();
    }
    Q_UNUSED(sum)
}

QTEST_MAIN(BenchSettings)
#include "bench_settings.moc"
