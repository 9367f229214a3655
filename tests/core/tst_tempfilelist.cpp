/*
 * Checks that a temporary file list hands out distinct, existing, private files and removes them
 * when it is destroyed, and that the reported memory use follows a real allocation. The tests work
 * in one temporary directory shared by the class, which must be set as the temp path before the
 * first list asks for a file.
 */
#include "core/memoryusage.h"
#include "core/tempfilelist.h"

#include <QTemporaryDir>
#include <QtTest>

#include <vector>

class TestTempFileList : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void pathsAreUniqueAndCreated_data();
    void pathsAreUniqueAndCreated();
    void filesAreRemovedWithTheList();
    void memoryUsageFollowsAllocation();

private:
    QTemporaryDir m_dir;
};

void TestTempFileList::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Qt Test runs initTestCase before the other slots, and on Unix QDir::tempPath() reads TMPDIR,
    // so the files land in a directory that QTemporaryDir deletes at the end.
    qputenv("TMPDIR", QFile::encodeName(m_dir.path()));
    QCOMPARE(QDir::tempPath(), m_dir.path());
}

void TestTempFileList::pathsAreUniqueAndCreated_data()
{
    QTest::addColumn<QString>("extension");
    QTest::newRow("csv") << "csv";
    QTest::newRow("xlsx") << "xlsx";
    // An empty extension must give an empty suffix, so the file name may not contain a dot at all.
    QTest::newRow("none") << "";
}

void TestTempFileList::pathsAreUniqueAndCreated()
{
    QFETCH(QString, extension);
    TempFileList list;
    const QString first = list.uniqueTempFilePath(extension);
    const QString second = list.uniqueTempFilePath(extension);
    QVERIFY(!first.isEmpty());
    // Two requests in a row never share a path, even before anything is written.
    QVERIFY(first != second);
    QCOMPARE(list.paths(), QStringList({first, second}));
    for (const QString &path : {first, second}) {
        const QFileInfo info(path);
        QVERIFY(info.exists());
        QCOMPARE(info.absolutePath(), m_dir.path());
        QVERIFY(info.fileName().startsWith(QLatin1String("dartfold_")));
        QCOMPARE(info.suffix(), extension);
        // Private to the user: no one else can read what the program writes there.
        QCOMPARE(info.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());
    }
}

void TestTempFileList::filesAreRemovedWithTheList()
{
    QString written;
    QString alreadyGone;
    {
        // The inner scope ends the list's life before the checks below. One file has content and
        // the other was already deleted by hand, so the destructor has to cope with a missing
        // file.
        TempFileList list;
        written = list.uniqueTempFilePath(QStringLiteral("csv"));
        QFile file(written);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("a,b\n");
        file.close();
        alreadyGone = list.uniqueTempFilePath(QStringLiteral("csv"));
        QVERIFY(QFile::remove(alreadyGone));
    }
    QVERIFY(!QFileInfo::exists(written));
    QVERIFY(!QFileInfo::exists(alreadyGone));
}

void TestTempFileList::memoryUsageFollowsAllocation()
{
    const double before = processMemoryUsageGB();
    QVERIFY(before > 0.0);
    // 128 MiB, touched so that the pages are really held.
    std::vector<char> block(128u << 20, 1);
    const double after = processMemoryUsageGB();
    // 128 MiB is 0.125 of a unit of 1024 MiB; the limit of 0.1 leaves room for pages given back
    // meanwhile.
    QVERIFY2(after - before > 0.1, qPrintable(QStringLiteral("%1 -> %2").arg(before).arg(after)));
    // Reading the block after the measurement keeps it in use until then.
    QCOMPARE(int(block.back()), 1);

    // The same resident set the system reports as VmRSS, give or take what
    // moved between the two readings.
    QFile status(QStringLiteral("/proc/self/status"));
    QVERIFY(status.open(QIODevice::ReadOnly));
    const QByteArray text = status.readAll();
    const double usage = processMemoryUsageGB();
    const int start = text.indexOf("VmRSS:");
    QVERIFY(start >= 0);
    // Takes the rest of the line after the six characters of the label and strips the unit: a line
    // with 2048 kB leaves 2048, and dividing by 2^20 gives about 0.00195.
    const QByteArray kilobytes = text.mid(start + 6, text.indexOf('\n', start) - start - 6).replace("kB", "").trimmed();
    const double reported = kilobytes.toDouble() / double(1 << 20);
    // The tolerance of 0.01 is roughly 10 MiB.
    QVERIFY2(qAbs(usage - reported) < 0.01, qPrintable(QStringLiteral("%1 against %2").arg(usage).arg(reported)));
}

DARTFOLD_TEST_MAIN(TestTempFileList)
#include "tst_tempfilelist.moc"
