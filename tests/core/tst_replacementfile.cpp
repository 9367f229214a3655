// How a finished file takes its target's place: every name of the target
// reads what was written, one name by an atomic rename, more names by the
// bytes written into the file itself; a copy that fails partway keeps the
// whole result beside the file and says where, and a disk without room for
// it leaves the file as it was.
#include <QtTest>

#include "core/logfile.h"
#include "core/replacementfile.h"

#include "filesizelimit.h"

#include <QTemporaryDir>
#include <QTemporaryFile>

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

struct stat statusOf(const QString &path)
{
    struct stat status = {};
    ::stat(QFile::encodeName(path).constData(), &status);
    return status;
}

QByteArray rows(int count)
{
    // Grown piece by piece: a built row appended reserves only its own room.
    QByteArray bytes("name,value\n");
    for (int i = 0; i < count; ++i) {
        bytes.append("row");
        bytes.append(QByteArray::number(i));
        bytes.append(",a longer value to fill the file\n");
    }
    return bytes;
}

// Everything in the folder, hidden files too.
QStringList folderEntries(const QString &folder)
{
    QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
    names.sort();
    return names;
}

} // namespace

class TestReplacementFile : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void everyNameReadsTheNewFile_data();
    void everyNameReadsTheNewFile();
    void failedCopyKeepsTheWholeResult_data();
    void failedCopyKeepsTheWholeResult();
    void fullDiskLeavesTheFileAsItWas();
    void overwrittenLogReachesEveryName_data();
    void overwrittenLogReachesEveryName();

private:
    QString path(const QString &name) const { return m_dir->filePath(name); }
    // out.csv holding earlier, with hardLinks more names other1.csv, ...
    void makeTarget(const QByteArray &earlier, int hardLinks);
    // Writes bytes through a replacement of the file at name.
    std::unique_ptr<ReplacementFile> filled(const QString &name, const QByteArray &bytes);

    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestReplacementFile::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestReplacementFile::makeTarget(const QByteArray &earlier, int hardLinks)
{
    QVERIFY(writeBytes(path(QStringLiteral("out.csv")), earlier));
    QVERIFY(QFile::setPermissions(path(QStringLiteral("out.csv")),
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    for (int i = 1; i <= hardLinks; ++i) {
        QCOMPARE(::link(QFile::encodeName(path(QStringLiteral("out.csv"))).constData(),
                        QFile::encodeName(path(QStringLiteral("other%1.csv").arg(i))).constData()),
                 0);
    }
}

std::unique_ptr<ReplacementFile> TestReplacementFile::filled(const QString &name, const QByteArray &bytes)
{
    auto file = std::make_unique<ReplacementFile>(path(name));
    if (!file->open())
        return nullptr;
    if (file->file().write(bytes) != bytes.size() || !file->file().flush())
        return nullptr;
    return file;
}

void TestReplacementFile::everyNameReadsTheNewFile_data()
{
    QTest::addColumn<int>("hardLinks");    // names besides out.csv
    QTest::addColumn<QString>("writtenAs"); // the name the write is given
    QTest::addColumn<QByteArray>("earlier");
    QTest::addColumn<QByteArray>("written");

    QTest::newRow("one name, longer") << 0 << "out.csv" << rows(2) << rows(50);
    QTest::newRow("one name, shorter") << 0 << "out.csv" << rows(50) << rows(2);
    QTest::newRow("two names, longer") << 1 << "out.csv" << rows(2) << rows(50);
    QTest::newRow("two names, shorter, by the other name") << 1 << "other1.csv" << rows(50) << rows(2);
    QTest::newRow("two names, emptied") << 1 << "out.csv" << rows(5) << QByteArray();
    QTest::newRow("three names, larger than the copy's buffer") << 2 << "other2.csv" << rows(3) << rows(40000);
    QTest::newRow("a symbolic link to a file of two names") << 1 << "link.csv" << rows(2) << rows(50);
}

void TestReplacementFile::everyNameReadsTheNewFile()
{
    QFETCH(int, hardLinks);
    QFETCH(QString, writtenAs);
    QFETCH(QByteArray, earlier);
    QFETCH(QByteArray, written);

    makeTarget(earlier, hardLinks);
    if (writtenAs == QLatin1String("link.csv"))
        QVERIFY(QFile::link(path(QStringLiteral("out.csv")), path(writtenAs)));
    const struct stat before = statusOf(path(QStringLiteral("out.csv")));
    // A reader of the old file while it is replaced.
    QFile reader(path(QStringLiteral("out.csv")));
    QVERIFY(reader.open(QIODevice::ReadOnly));

    std::unique_ptr<ReplacementFile> file = filled(writtenAs, written);
    QVERIFY(file);
    // A symbolic link leads to its target; a hard link is a name of the file.
    QCOMPARE(file->target(), path(writtenAs == QLatin1String("link.csv") ? QStringLiteral("out.csv") : writtenAs));
    QVERIFY2(file->place(WriteMode::Overwrite), qPrintable(file->errorString()));
    file.reset();

    QStringList names{QStringLiteral("out.csv")};
    for (int i = 1; i <= hardLinks; ++i)
        names.append(QStringLiteral("other%1.csv").arg(i));
    for (const QString &name : qAsConst(names))
        QVERIFY2(fileBytes(path(name)) == written, qPrintable(name));
    const struct stat after = statusOf(path(QStringLiteral("out.csv")));
    QCOMPARE(after.st_nlink, before.st_nlink);
    QCOMPARE(after.st_mode, before.st_mode);
    if (hardLinks == 0) {
        // One name: the new file took it whole, and the reader keeps the old one whole.
        QVERIFY(after.st_ino != before.st_ino);
        QCOMPARE(reader.readAll(), earlier);
    } else {
        QCOMPARE(after.st_ino, before.st_ino);
    }
    if (writtenAs == QLatin1String("link.csv")) {
        QVERIFY(QFileInfo(path(writtenAs)).isSymLink());
        names.append(writtenAs);
    }
    // Nothing is left beside the names.
    names.sort();
    QCOMPARE(folderEntries(m_dir->path()), names);
}

void TestReplacementFile::failedCopyKeepsTheWholeResult_data()
{
    QTest::addColumn<QString>("writtenAs");      // a second name of out.csv
    QTest::addColumn<QStringList>("takenNames"); // files already beside it
    QTest::addColumn<QString>("kept");

    QTest::newRow("the first name free") << "other.csv" << QStringList() << "other.new.csv";
    QTest::newRow("the first two names taken")
        << "other.csv" << QStringList{QStringLiteral("other.new.csv"), QStringLiteral("other.new2.csv")}
        << "other.new3.csv";
    QTest::newRow("a name without an extension") << "batch_log" << QStringList() << "batch_log.new";
    QTest::newRow("a hidden name") << ".hidden" << QStringList() << ".hidden.new";
}

// The copy into a file of two names fails after it began (the file may grow
// no further): the file holds only part of the result, so the whole result
// stays on disk under a name the error gives.
void TestReplacementFile::failedCopyKeepsTheWholeResult()
{
    QFETCH(QString, writtenAs);
    QFETCH(QStringList, takenNames);
    QFETCH(QString, kept);

    makeTarget(rows(2), 0);
    QCOMPARE(::link(QFile::encodeName(path(QStringLiteral("out.csv"))).constData(),
                    QFile::encodeName(path(writtenAs)).constData()),
             0);
    for (const QString &name : qAsConst(takenNames))
        QVERIFY(writeBytes(path(name), "someone else's\n"));
    const QByteArray written = rows(2000);
    std::unique_ptr<ReplacementFile> file = filled(writtenAs, written);
    QVERIFY(file);
    QVERIFY(file->sync());
    bool placed = true;
    {
        const FileSizeLimit limit(4096);
        QVERIFY(limit.isSet());
        placed = file->put(WriteMode::Overwrite);
    }
    QVERIFY(!placed);
    QCOMPARE(file->errorString(),
             QStringLiteral("%1. Only part of the result reached the file; the whole result is kept in '%2'.")
                 .arg(FileSizeLimit::reason(), path(kept)));
    file.reset();
    QCOMPARE(fileBytes(path(kept)), written);
    for (const QString &name : qAsConst(takenNames))
        QCOMPARE(fileBytes(path(name)), QByteArray("someone else's\n"));
    // Both names still lead to one file, and no hidden file is left.
    QCOMPARE(statusOf(path(QStringLiteral("out.csv"))).st_ino, statusOf(path(writtenAs)).st_ino);
    QStringList names = takenNames + QStringList{QStringLiteral("out.csv"), writtenAs, kept};
    names.sort();
    QCOMPARE(folderEntries(m_dir->path()), names);
}

// Room for the result is taken before a byte of the file of two names is
// written: a disk that cannot hold it leaves the file as it was, whole.
void TestReplacementFile::fullDiskLeavesTheFileAsItWas()
{
    const QString disk = path(QStringLiteral("disk"));
    QVERIFY(QDir().mkpath(disk));
    if (::mount("tmpfs", QFile::encodeName(disk).constData(), "tmpfs", 0, "size=256k") != 0)
        QSKIP("no small disk can be mounted here");
    const auto unmount = qScopeGuard([&disk] { ::umount(QFile::encodeName(disk).constData()); });
    const QString target = disk + QStringLiteral("/out.csv");
    const QString other = disk + QStringLiteral("/other.csv");
    const QByteArray earlier = rows(400); // about 16 KiB
    QVERIFY(writeBytes(target, earlier));
    QCOMPARE(::link(QFile::encodeName(target).constData(), QFile::encodeName(other).constData()), 0);
    // About 160 KiB: the temporary file fits, a second copy does not.
    const QByteArray written = rows(4000);
    ReplacementFile file(target);
    QVERIFY(file.open());
    QCOMPARE(file.file().write(written), qint64(written.size()));
    QVERIFY(file.file().flush());
    QVERIFY(!file.place(WriteMode::Overwrite));
    QCOMPARE(file.errorString(), QStringLiteral("No space left on device"));
    QCOMPARE(fileBytes(target), earlier);
    QCOMPARE(fileBytes(other), earlier);
    QCOMPARE(statusOf(target).st_ino, statusOf(other).st_ino);
}

void TestReplacementFile::overwrittenLogReachesEveryName_data()
{
    QTest::addColumn<bool>("byLink"); // through a symbolic link to one of the names

    QTest::newRow("by its own name") << false;
    QTest::newRow("through a symbolic link") << true;
}

// An overwritten log is stored at close in the file every name leads to.
void TestReplacementFile::overwrittenLogReachesEveryName()
{
    QFETCH(bool, byLink);

    makeTarget(rows(100), 1);
    QString name = path(QStringLiteral("other1.csv"));
    if (byLink) {
        QVERIFY(QFile::link(name, path(QStringLiteral("link.log"))));
        name = path(QStringLiteral("link.log"));
    }
    LogFile log(name);
    QVERIFY2(log.open(LogFile::Mode::Overwrite), qPrintable(log.errorString()));
    QVERIFY(log.write("first line\r\n"));
    QVERIFY(log.write("second line\r\n"));
    QVERIFY2(log.close(), qPrintable(log.errorString()));
    QCOMPARE(fileBytes(path(QStringLiteral("out.csv"))), QByteArray("first line\r\nsecond line\r\n"));
    QCOMPARE(fileBytes(path(QStringLiteral("other1.csv"))), QByteArray("first line\r\nsecond line\r\n"));
    QCOMPARE(statusOf(path(QStringLiteral("out.csv"))).st_nlink, nlink_t(2));
    QCOMPARE(QFileInfo(path(QStringLiteral("link.log"))).isSymLink(), byLink);
}

DARTFOLD_TEST_APPLESS_MAIN(TestReplacementFile)
#include "tst_replacementfile.moc"
