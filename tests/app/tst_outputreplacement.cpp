// How an output replaces the file at its path, run by the real program with
// "-cli": the same rules for every format. A link stays and its target gets
// the new content; a file its owner made read-only stays; a workbook is put
// in place only when whole, whatever disk the temporary folder is on.
#include <QtTest>

#include "../io/pythonscripts.h"
#include "programrun.h"

#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString encoded(const QString &path)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(path));
}

// One input read into one output of the file type given, with the write
// mode given (replacing the whole file unless told).
QString documentText(const QString &input, const QString &output, int fileType, int writeMode = 1)
{
    return QStringLiteral("<!DOCTYPE Dartfold>\n<root>\n<meta><version value=\"81\"/><auto_run_on value=\"1\"/></meta>\n"
                          "<inputs><input medium=\"0\" id=\"0\" name=\"in.csv\" header=\"1\" path=\"%1\" "
                          "file_type=\"0\" alias=\"in\" pos=\"0^0\"/></inputs>\n<transforms></transforms>\n"
                          "<outputs><output id=\"10\" name=\"out\" pos=\"480^0\" path=\"%2\" file_type=\"%3\" "
                          "alias=\"out\" enable_output=\"%4\" overwrite_sheet=\"0\" line_endings=\"2\"/></outputs>\n"
                          "<connections><connection start_id=\"0\" end_id=\"10\"/></connections>\n</root>\n")
        .arg(encoded(input), encoded(output), QString::number(fileType), QString::number(writeMode));
}

QByteArray rowsCsv(int rows)
{
    QByteArray csv("name,value\n");
    for (int i = 0; i < rows; ++i)
        csv.append(QByteArray("row" + QByteArray::number(i) + ',' + QByteArray::number(i * 7) + '\n'));
    return csv;
}

QByteArray checksum(const QByteArray &bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

// The rows another program reads from the workbook, -1 when it cannot.
int workbookRows(const QString &path)
{
    QByteArray output;
    const QString code = QStringLiteral("import sys, openpyxl\n"
                                        "print(openpyxl.load_workbook(sys.argv[1]).active.max_row)\n");
    if (!PythonScripts::runCode(code, {path}, &output))
        return -1;
    return output.trimmed().toInt();
}

// For root, whom permission bits do not stop, the program runs as "nobody".
QString asOwnerOfNothing(const QString &folder)
{
    if (geteuid() != 0)
        return QString();
    QProcess::execute(QStringLiteral("chmod"), {QStringLiteral("-R"), QStringLiteral("a+rwX"), folder});
    return QStringLiteral("exec setpriv --reuid=65534 --regid=65534 --clear-groups \"$0\" \"$@\"");
}

} // namespace

class TestOutputReplacement : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void writesThroughALink_data();
    void writesThroughALink();
    void newMakesTheFileALinkNames_data();
    void newMakesTheFileALinkNames();
    void keepsAWriteProtectedFile_data();
    void keepsAWriteProtectedFile();
    void workbookWholeOrNotAtAll_data();
    void workbookWholeOrNotAtAll();
    void staleTemporaryWorkbookRemoved();

private:
    // "out.SUFFIX", a link to "real/target.SUFFIX", which holds earlier (or
    // is not there, for none); empty when it cannot be made.
    QString linkToTarget(const QString &suffix, const QByteArray &earlier);
    // Writes in.csv and the document; returns the document's path.
    QString writeDocument(const QString &output, int fileType, int rows = 3, int writeMode = 1);

    std::unique_ptr<ProgramRunner> m_runner;
};

void TestOutputReplacement::init()
{
    m_runner = std::make_unique<ProgramRunner>();
}

QString TestOutputReplacement::writeDocument(const QString &output, int fileType, int rows, int writeMode)
{
    m_runner->writeFile(QStringLiteral("in.csv"), rowsCsv(rows));
    m_runner->writeFile(QStringLiteral("flow.transform"),
                        documentText(m_runner->path(QStringLiteral("in.csv")), output, fileType, writeMode).toUtf8());
    return m_runner->path(QStringLiteral("flow.transform"));
}

QString TestOutputReplacement::linkToTarget(const QString &suffix, const QByteArray &earlier)
{
    QDir(m_runner->folder()).mkpath(QStringLiteral("real"));
    const QString target = m_runner->path(QStringLiteral("real/target.") + suffix);
    const QString link = m_runner->path(QStringLiteral("out.") + suffix);
    if (!earlier.isNull())
        m_runner->writeFile(QStringLiteral("real/target.") + suffix, earlier);
    return QFile::link(target, link) ? link : QString();
}

void TestOutputReplacement::writesThroughALink_data()
{
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<int>("fileType");
    QTest::addColumn<QByteArray>("start"); // of the new content

    QTest::newRow("delimited") << "csv" << 0 << QByteArray("\xEF\xBB\xBFname,value");
    QTest::newRow("Excel .xlsx") << "xlsx" << 1 << QByteArray("PK");
    QTest::newRow("Excel .xls") << "xls" << 2 << QByteArray("\xD0\xCF\x11\xE0");
}

// An output whose path is a symbolic link writes the file the link leads to.
void TestOutputReplacement::writesThroughALink()
{
    QFETCH(QString, suffix);
    QFETCH(int, fileType);
    QFETCH(QByteArray, start);

    const QString target = m_runner->path(QStringLiteral("real/target.") + suffix);
    const QString link = linkToTarget(suffix, "earlier\n");
    QVERIFY(!link.isEmpty());
    const ProgramResult result = m_runner->run({QStringLiteral("-cli"), writeDocument(link, fileType)});
    QVERIFY2(result.exitCode == 0, qPrintable(result.standardError));
    QVERIFY(QFileInfo(link).isSymLink());
    QCOMPARE(QFileInfo(link).symLinkTarget(), target);
    QVERIFY2(m_runner->readFile(target).startsWith(start), m_runner->readFile(target).left(16).toHex().constData());
    QCOMPARE(QDir(m_runner->folder()).entryList({QStringLiteral(".*dartfold-*")}, QDir::Files | QDir::Hidden),
             QStringList());
}

void TestOutputReplacement::newMakesTheFileALinkNames_data()
{
    writesThroughALink_data();
}

// Write mode New through a link that leads nowhere yet makes the file the
// link names, in every format; once it is there, every format refuses it
// and says so.
void TestOutputReplacement::newMakesTheFileALinkNames()
{
    QFETCH(QString, suffix);
    QFETCH(int, fileType);
    QFETCH(QByteArray, start);

    const QString target = m_runner->path(QStringLiteral("real/target.") + suffix);
    const QString link = linkToTarget(suffix, QByteArray());
    QVERIFY(!link.isEmpty());
    const QString document = writeDocument(link, fileType, 3, 3);
    const ProgramResult made = m_runner->run({QStringLiteral("-cli"), document});
    QVERIFY2(made.exitCode == 0, qPrintable(made.standardOutput + made.standardError));
    QVERIFY(QFileInfo(link).isSymLink());
    const QByteArray written = m_runner->readFile(target);
    QVERIFY2(written.startsWith(start), written.left(16).toHex().constData());

    const ProgramResult refused = m_runner->run({QStringLiteral("-cli"), document});
    QCOMPARE(refused.exitCode, 1);
    const QString report = refused.standardOutput + refused.standardError;
    QVERIFY2(report.contains(QStringLiteral("Write mode='New' and '%1' already exists").arg(link)), qPrintable(report));
    QCOMPARE(m_runner->readFile(target), written);
    QCOMPARE(QDir(m_runner->path(QStringLiteral("real"))).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("target.") + suffix});
}

void TestOutputReplacement::keepsAWriteProtectedFile_data()
{
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<int>("fileType");

    QTest::newRow("delimited") << "csv" << 0;
    QTest::newRow("Excel .xlsx") << "xlsx" << 1;
    QTest::newRow("Excel .xls") << "xls" << 2;
}

// A file its owner made read-only is not replaced, in any format.
void TestOutputReplacement::keepsAWriteProtectedFile()
{
    QFETCH(QString, suffix);
    QFETCH(int, fileType);

    const QString output = m_runner->path(QStringLiteral("out.") + suffix);
    const QString document = writeDocument(output, fileType);
    m_runner->writeFile(QStringLiteral("out.") + suffix, "earlier\n");
    const QString setup = asOwnerOfNothing(m_runner->folder());
    QVERIFY(QFile::setPermissions(output, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    const ProgramResult result = m_runner->run({QStringLiteral("-cli"), document, QStringLiteral("-verbose")},
                                               QString(), setup);
    QCOMPARE(m_runner->readFile(output), QByteArray("earlier\n"));
    QCOMPARE(result.exitCode, 1);
    const QString report = result.standardOutput + result.standardError;
    QVERIFY2(report.contains(QStringLiteral("Existing file %1 is not writable").arg(output)), qPrintable(report));
}

void TestOutputReplacement::workbookWholeOrNotAtAll_data()
{
    QTest::addColumn<bool>("fullTemporaryFolder"); // else a disk too full for the workbook
    QTest::newRow("temporary folder full") << true;
    QTest::newRow("output's disk nearly full") << false;
}

// A workbook replaces the old one only when it is whole: a full temporary
// folder does not touch it, and a disk that cannot take it keeps the old
// file, with the reason.
void TestOutputReplacement::workbookWholeOrNotAtAll()
{
    QFETCH(bool, fullTemporaryFolder);

    const QString output = m_runner->path(QStringLiteral("out.xlsx"));
    const QString document = writeDocument(output, 1, 3);
    ProgramResult result = m_runner->run({QStringLiteral("-cli"), document});
    QVERIFY2(result.exitCode == 0, qPrintable(result.standardError));
    QCOMPARE(workbookRows(output), 4);
    const QByteArray earlier = m_runner->readFile(output);
    writeDocument(output, 1, 5000);

    QString setup;
    const QString temporary = m_runner->path(QStringLiteral("full"));
    if (fullTemporaryFolder) {
        QVERIFY(QDir().mkpath(temporary));
        if (::mount("tmpfs", QFile::encodeName(temporary).constData(), "tmpfs", 0, "size=64k") != 0)
            QSKIP("no small disk can be mounted here");
        QProcess::execute(QStringLiteral("dd"), {QStringLiteral("if=/dev/zero"), QStringLiteral("of=%1/fill").arg(temporary),
                                                 QStringLiteral("bs=4k"), QStringLiteral("status=none")});
        setup = QStringLiteral("export TMPDIR='%1'").arg(temporary);
    } else {
        // Room for the finished workbook, not for the sheet unpacked.
        setup = QStringLiteral("trap '' XFSZ; ulimit -f 100");
    }
    result = m_runner->run({QStringLiteral("-cli"), document, QStringLiteral("-verbose")}, QString(), setup);
    if (fullTemporaryFolder)
        ::umount(QFile::encodeName(temporary).constData());
    const QString report = result.standardOutput + result.standardError;
    if (fullTemporaryFolder) {
        QVERIFY2(result.exitCode == 0, qPrintable(report));
        QCOMPARE(workbookRows(output), 5001);
    } else {
        QVERIFY2(result.exitCode == 1, qPrintable(report));
        QCOMPARE(checksum(m_runner->readFile(output)), checksum(earlier));
        QVERIFY2(report.contains(QStringLiteral("File too large")), qPrintable(report));
    }
    QCOMPARE(QDir(m_runner->folder()).entryList({QStringLiteral(".*dartfold-*")}, QDir::Files | QDir::Hidden),
             QStringList());
}

// A temporary workbook left by a write that never ended goes at the next
// write of its output; one that another write is filling stays.
void TestOutputReplacement::staleTemporaryWorkbookRemoved()
{
    const QString output = m_runner->path(QStringLiteral("out.xlsx"));
    const QString document = writeDocument(output, 1);
    const QString stale = m_runner->path(QStringLiteral(".out.xlsx.dartfold-Ab12Cd"));
    const QString other = m_runner->path(QStringLiteral(".other.xlsx.dartfold-Ab12Cd"));
    m_runner->writeFile(QStringLiteral(".out.xlsx.dartfold-Ab12Cd"), QByteArray(4096, 'x'));
    m_runner->writeFile(QStringLiteral(".other.xlsx.dartfold-Ab12Cd"), QByteArray(4096, 'x'));
    const QString filling = m_runner->path(QStringLiteral(".out.xlsx.dartfold-Zz99Zz"));
    m_runner->writeFile(QStringLiteral(".out.xlsx.dartfold-Zz99Zz"), QByteArray(4096, 'x'));
    QFile held(filling);
    QVERIFY(held.open(QIODevice::ReadOnly));
    QCOMPARE(::flock(held.handle(), LOCK_EX | LOCK_NB), 0);
    const ProgramResult result = m_runner->run({QStringLiteral("-cli"), document});
    QVERIFY2(result.exitCode == 0, qPrintable(result.standardError));
    QCOMPARE(workbookRows(output), 4);
    QVERIFY(!QFileInfo::exists(stale));
    QVERIFY(QFileInfo::exists(other));
    QVERIFY(QFileInfo::exists(filling));
}

DARTFOLD_TEST_APPLESS_MAIN(TestOutputReplacement)
#include "tst_outputreplacement.moc"
