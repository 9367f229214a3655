/*
 * Checks the path helpers of core/paths.h, first as pure text and then against real files. Most
 * tests come in pairs: the function ending in _data fills a table, and its partner runs once per
 * row, fetching the columns by name and comparing the helper's answer with the expected one. Tests
 * that need files, links or a pipe build them in a QTemporaryDir, which is deleted when the test
 * function returns. The tests for hidden places and the user name change environment variables of
 * the whole process while they run.
 */
#include "core/paths.h"

#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

class TestPaths : public QObject
{
    Q_OBJECT

private slots:
    void normalizedPath_data();
    void normalizedPath();
    void absolutePathFrom_data();
    void absolutePathFrom();
    void relativePathFrom_data();
    void relativePathFrom();
    void rebasePath_data();
    void rebasePath();
    void folderOfPath_data();
    void folderOfPath();
    void ensureTrailingSeparator_data();
    void ensureTrailingSeparator();
    void fileSuffixLower_data();
    void fileSuffixLower();
    void fileFilterForPath_data();
    void fileFilterForPath();
    void withFilterSuffix_data();
    void withFilterSuffix();
    void uniqueFilePathSkipsTakenAndReserved();
    void uniqueFilePathCountsPastHundred();
    void isSameFile();
    void fileKinds();
    void hiddenHomePlaces_data();
    void hiddenHomePlaces();
    void containsWildcard_data();
    void containsWildcard();
    void userName();
};

// Only blanks at the ends and the direction of the slashes change. The two leading slashes of a
// network path must survive, since folding them into one would name a local path.
void TestPaths::normalizedPath_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("expected");
    QTest::newRow("linux path unchanged") << "/data/in.csv" << "/data/in.csv";
    QTest::newRow("blanks trimmed") << "  a/b  " << "a/b";
    QTest::newRow("windows drive path") << "C:\\data\\in.csv" << "C:/data/in.csv";
    QTest::newRow("windows relative") << "..\\in.csv" << "../in.csv";
    QTest::newRow("network path") << "\\\\server\\share\\x.csv" << "//server/share/x.csv";
    QTest::newRow("mixed") << "C:/a\\b.txt" << "C:/a/b.txt";
    QTest::newRow("no drive added") << "//server/share" << "//server/share";
    QTest::newRow("empty") << "" << "";
}

void TestPaths::normalizedPath()
{
    QFETCH(QString, path);
    QFETCH(QString, expected);
    // The leading :: is needed: inside the class the plain name means the test slot, which hides
    // the free function it tests.
    QCOMPARE(::normalizedPath(path), expected);
}

void TestPaths::absolutePathFrom_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("expected");
    QTest::newRow("dot dot") << "../in.csv" << "/docs/sub" << "/docs/in.csv";
    // Backslashes have to be turned before the dots are resolved. On Linux "..\in.csv" is
    // otherwise one odd file name, and the result would stay below /docs/sub.
    QTest::newRow("windows dot dot") << "..\\in.csv" << "/docs/sub" << "/docs/in.csv";
    QTest::newRow("windows subfolder") << "data\\in.csv" << "/docs" << "/docs/data/in.csv";
    QTest::newRow("already absolute") << "/x.csv" << "/docs" << "/x.csv";
    // Qt on Linux takes a path with a drive letter for a relative one, so without its own check
    // the helper would answer "/docs/D:/x.csv".
    QTest::newRow("drive letter kept") << "D:\\x.csv" << "/docs" << "D:/x.csv";
    QTest::newRow("empty base") << "in.csv" << "" << "in.csv";
    // A base that is not absolute itself cannot make the path absolute, so the path comes back
    // without it.
    QTest::newRow("relative base") << "in.csv" << "docs" << "in.csv";
    QTest::newRow("empty path") << "" << "/docs" << "";
}

void TestPaths::absolutePathFrom()
{
    QFETCH(QString, path);
    QFETCH(QString, base);
    QFETCH(QString, expected);
    QCOMPARE(::absolutePathFrom(path, base), expected);
}

void TestPaths::relativePathFrom_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("expected");
    QTest::newRow("below") << "/docs/data/in.csv" << "/docs" << "data/in.csv";
    // One step up from /docs reaches the root, then other/in.csv leads down again.
    QTest::newRow("beside") << "/other/in.csv" << "/docs" << "../other/in.csv";
    QTest::newRow("relative only normalized") << " data\\in.csv " << "/docs" << "data/in.csv";
    QTest::newRow("relative base") << "/docs/in.csv" << "docs" << "/docs/in.csv";
    QTest::newRow("drive letter kept") << "C:\\docs\\in.csv" << "/docs" << "C:/docs/in.csv";
}

void TestPaths::relativePathFrom()
{
    QFETCH(QString, path);
    QFETCH(QString, base);
    QFETCH(QString, expected);
    QCOMPARE(::relativePathFrom(path, base), expected);
}

void TestPaths::rebasePath_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("oldFolder");
    QTest::addColumn<QString>("newFolder");
    QTest::addColumn<QString>("expected");
    QTest::newRow("moved document") << "/old/docs/data/in.csv" << "/old/docs" << "/new/place" << "/new/place/data/in.csv";
    // The path is carried over by its position relative to the old folder: seen from /old/docs the
    // file is "../in.csv", and the same step from /new/docs gives "/new/in.csv".
    QTest::newRow("sibling folder") << "/old/in.csv" << "/old/docs" << "/new/docs" << "/new/in.csv";
    // A network path does not move with the document, and it keeps its backslashes here, unlike in
    // normalizedPath.
    QTest::newRow("network path") << "\\\\server\\x.csv" << "/old" << "/new" << "\\\\server\\x.csv";
    QTest::newRow("network slashes") << "//server/x.csv" << "/old" << "/new" << "//server/x.csv";
    QTest::newRow("no old folder") << "/a/in.csv" << "" << "/new" << "/a/in.csv";
    QTest::newRow("empty") << "" << "/old" << "/new" << "";
}

void TestPaths::rebasePath()
{
    QFETCH(QString, path);
    QFETCH(QString, oldFolder);
    QFETCH(QString, newFolder);
    QFETCH(QString, expected);
    QCOMPARE(::rebasePath(path, oldFolder, newFolder), expected);
}

void TestPaths::folderOfPath_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("expected");
    QTest::newRow("slash") << "/data/in.csv" << "/data/";
    // A slash wins over a backslash further right, so the cut falls after "C:/" and not after
    // "a\".
    QTest::newRow("last slash counts") << "C:/a\\b.txt" << "C:/";
    QTest::newRow("backslash") << "C:\\a\\b.txt" << "C:\\a\\";
    // With no separator the whole text comes back rather than an empty one, so a caller cannot
    // take the result for a folder without looking.
    QTest::newRow("no separator") << "file.txt" << "file.txt";
    QTest::newRow("ends with separator") << "/data/" << "/data/";
}

void TestPaths::folderOfPath()
{
    QFETCH(QString, path);
    QFETCH(QString, expected);
    QCOMPARE(::folderOfPath(path), expected);
}

void TestPaths::ensureTrailingSeparator_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("expected");
    QTest::newRow("added") << "/data" << "/data/";
    QTest::newRow("slash kept") << "/data/" << "/data/";
    QTest::newRow("backslash kept") << "C:\\data\\" << "C:\\data\\";
    // A slash added to an empty path would turn it into the root folder.
    QTest::newRow("empty stays empty") << "" << "";
}

void TestPaths::ensureTrailingSeparator()
{
    QFETCH(QString, path);
    QFETCH(QString, expected);
    ::ensureTrailingSeparator(path);
    // The helper changes its argument in place, so the fetched path itself is compared.
    QCOMPARE(path, expected);
}

void TestPaths::fileSuffixLower_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("expected");
    QTest::newRow("upper") << "/a/OUT.CSV" << "csv";
    QTest::newRow("last dot") << "/a/x.tar.GZ" << "gz";
    QTest::newRow("none") << "/a.d/file" << "";
    // The backslash must count as a separator here. Otherwise the last dot is the one in "a.d" and
    // the suffix would be "d\file".
    QTest::newRow("windows path") << "C:\\a.d\\file" << "";
}

void TestPaths::fileSuffixLower()
{
    QFETCH(QString, path);
    QFETCH(QString, expected);
    QCOMPARE(::fileSuffixLower(path), expected);
}

void TestPaths::fileFilterForPath_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("expected");
    QTest::newRow("case ignored") << "out.CSV" << "CSV files (*.csv)";
    QTest::newRow("second") << "/a/b.txt" << "Text (*.txt)";
    QTest::newRow("entry with two patterns never matches") << "a.xlsx" << "";
    QTest::newRow("unknown") << "a.json" << "";
}

void TestPaths::fileFilterForPath()
{
    QFETCH(QString, path);
    QFETCH(QString, expected);
    // Entries are separated by ";;", and the matching one is returned whole, label included.
    // "a.xlsx" finds nothing although the third entry lists its pattern, because that entry holds
    // two.
    QCOMPARE(::fileFilterForPath(path, QStringLiteral("CSV files (*.csv);;Text (*.txt);;Excel (*.xlsx *.xls)")),
             expected);
}

void TestPaths::withFilterSuffix_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("expected");
    QTest::newRow("appended") << "/x/report" << "CSV files (*.csv)" << "/x/report.csv";
    // The dot already there is used, so the result is not "report..csv".
    QTest::newRow("after a dot") << "/x/report." << "CSV files (*.csv)" << "/x/report.csv";
    QTest::newRow("own suffix kept") << "/x/report.txt" << "CSV files (*.csv)" << "/x/report.txt";
    // Qt's file dialogs return an empty name when cancelled. It must stay empty, or the caller
    // would go on with a file called ".csv".
    QTest::newRow("cancelled") << "" << "CSV files (*.csv)" << "";
    QTest::newRow("filter without suffix") << "/x/report" << "All files (*)" << "/x/report";
}

void TestPaths::withFilterSuffix()
{
    QFETCH(QString, fileName);
    QFETCH(QString, filter);
    QFETCH(QString, expected);
    QCOMPARE(::withFilterSuffix(fileName, filter), expected);
}

// Creates an empty file, or empties one that exists. A failing QVERIFY marks the test as failed
// but returns only from this function, so the caller runs on.
static void touch(const QString &path)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
}

void TestPaths::uniqueFilePathSkipsTakenAndReserved()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QCOMPARE(uniqueFilePath(dir.path(), QStringLiteral("out"), QStringLiteral("csv"), {}),
             dir.filePath(QStringLiteral("out.csv")));
    touch(dir.filePath(QStringLiteral("out.csv")));
    const QStringList reserved = {dir.filePath(QStringLiteral("out1.csv"))};
    // out.csv is taken on disk and out1.csv only by the reserved list, which leaves 2 as the first
    // free number. The slash at the end of the folder must not show up doubled in the result.
    QCOMPARE(uniqueFilePath(dir.path() + QLatin1Char('/'), QStringLiteral("out"), QStringLiteral("csv"), reserved),
             dir.filePath(QStringLiteral("out2.csv")));
    // A folder of that name is taken too; no suffix means no dot.
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("out")));
    QCOMPARE(uniqueFilePath(dir.path(), QStringLiteral("out"), QString(), {}), dir.filePath(QStringLiteral("out1")));
}

void TestPaths::uniqueFilePathCountsPastHundred()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    touch(dir.filePath(QStringLiteral("out.csv")));
    // With out.csv this makes 101 taken names. Number 101 is reserved below, so the search has to
    // go on to 102.
    for (int i = 1; i <= 100; ++i)
        touch(dir.filePath(QStringLiteral("out%1.csv").arg(i)));
    const QString path = uniqueFilePath(dir.path(), QStringLiteral("out"), QStringLiteral("csv"),
                                        {dir.filePath(QStringLiteral("out101.csv"))});
    QCOMPARE(path, dir.filePath(QStringLiteral("out102.csv")));
    QVERIFY(!QFileInfo::exists(path));
}

void TestPaths::isSameFile()
{
    // The two paths are compared as cleaned text: "b/.." cancels out, and no such file has to
    // exist.
    QVERIFY(::isSameFile(QStringLiteral("/a/b/../c.csv"), QStringLiteral("/a/c.csv")));
    QVERIFY(!::isSameFile(QStringLiteral("/a/C.csv"), QStringLiteral("/a/c.csv")));
}

void TestPaths::fileKinds()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("a.csv"));
    QFile(file).open(QIODevice::WriteOnly);
    const QString pipe = dir.filePath(QStringLiteral("pipe"));
    // A plain open of a pipe for reading blocks until someone writes to it. Nobody does here, so a
    // check that opened the file instead of asking for its status would hang the test.
    QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    QVERIFY(QFile::link(file, dir.filePath(QStringLiteral("link.csv"))));
    QVERIFY(QFile::link(pipe, dir.filePath(QStringLiteral("link.pipe"))));
    QCOMPARE(::link(QFile::encodeName(file).constData(), QFile::encodeName(dir.filePath(QStringLiteral("hard.csv"))).constData()), 0);
    QFile(dir.filePath(QStringLiteral("b.csv"))).open(QIODevice::WriteOnly);

    QVERIFY(!isNonRegularFile(file));
    QVERIFY(!isNonRegularFile(dir.filePath(QStringLiteral("link.csv"))));
    // A missing file answers false like a regular one, so false does not prove that the file is
    // there.
    QVERIFY(!isNonRegularFile(dir.filePath(QStringLiteral("missing.csv"))));
    QVERIFY(isNonRegularFile(pipe));
    // A link is judged by what it leads to: the link to a.csv counts as regular, this one does
    // not.
    QVERIFY(isNonRegularFile(dir.filePath(QStringLiteral("link.pipe"))));
    QVERIFY(isNonRegularFile(dir.path()));
    QVERIFY(isNonRegularFile(QStringLiteral("/dev/null")));

    QVERIFY(isSameExistingFile(file, dir.filePath(QStringLiteral("link.csv"))));
    // A hard link is a second name of the same file with no target to follow, so comparing
    // resolved paths would miss it. The identity of the file on disk has to decide.
    QVERIFY(isSameExistingFile(file, dir.filePath(QStringLiteral("hard.csv"))));
    // The folder must exist, because the system walks into "sub" before it goes back up through
    // "..".
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("sub")));
    QVERIFY(isSameExistingFile(file, dir.filePath(QStringLiteral("sub/../a.csv"))));
    QVERIFY(!isSameExistingFile(file, dir.filePath(QStringLiteral("b.csv"))));
    QVERIFY(!isSameExistingFile(file, dir.filePath(QStringLiteral("missing.csv"))));
    // Even two equal paths answer false when there is no file behind them, whereas isSameFile goes
    // by the text.
    QVERIFY(!isSameExistingFile(dir.filePath(QStringLiteral("missing.csv")), dir.filePath(QStringLiteral("missing.csv"))));
}

// The "~" is a placeholder that the test replaces with its temporary home folder; the helper
// itself is given full paths.
void TestPaths::hiddenHomePlaces_data()
{
    QTest::addColumn<QString>("place");
    QTest::addColumn<bool>("hidden");
    QTest::newRow("shell start-up file") << "~/.bashrc" << true;
    QTest::newRow("keys of the secure shell") << "~/.ssh/authorized_keys" << true;
    // The test never creates .config, so the answer has to come from the names in the path and not
    // from what exists.
    QTest::newRow("autostart folder not made yet") << "~/.config/autostart/run.csv" << true;
    QTest::newRow("hidden folder deeper down") << "~/data/.cache/out.csv" << true;
    QTest::newRow("reached through ..") << "~/data/../.profile" << true;
    // No name in this path begins with a dot. Only following "keys" to .ssh shows that it is
    // hidden, and the file at its end does not exist.
    QTest::newRow("reached through a link") << "~/keys/authorized_keys" << true;
    QTest::newRow("ordinary file") << "~/data/out.csv" << false;
    QTest::newRow("dot inside a name") << "~/data.v2/out.csv" << false;
    // A name with a leading dot counts only below the home folder.
    QTest::newRow("hidden outside the home folder") << "/var/tmp/.out.csv" << false;
}

void TestPaths::hiddenHomePlaces()
{
    QFETCH(QString, place);
    QFETCH(bool, hidden);
    QTemporaryDir home;
    QDir(home.path()).mkpath(QStringLiteral(".ssh"));
    QDir(home.path()).mkpath(QStringLiteral("data"));
    QVERIFY(QFile::link(home.filePath(QStringLiteral(".ssh")), home.filePath(QStringLiteral("keys"))));
    const QByteArray savedHome = qgetenv("HOME");
    qputenv("HOME", QFile::encodeName(home.path()));
    // The answer is stored and HOME written back before the comparison, because a failing QCOMPARE
    // returns at once and would leave HOME pointing at the deleted temporary folder.
    const bool answer = isHiddenHomePlace(place.replace(QLatin1Char('~'), home.path()));
    qputenv("HOME", savedHome);
    QCOMPARE(answer, hidden);
}

void TestPaths::containsWildcard_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("expected");
    QTest::newRow("question mark") << "data?.csv" << true;
    QTest::newRow("star") << "*.csv" << true;
    QTest::newRow("none") << "/a/data.csv" << false;
}

void TestPaths::containsWildcard()
{
    QFETCH(QString, text);
    QFETCH(bool, expected);
    QCOMPARE(::containsWildcard(text), expected);
}

void TestPaths::userName()
{
    const QByteArray user = qgetenv("USER");
    const QByteArray userName = qgetenv("USERNAME");
    // USER has to be gone for this step, since it is preferred over USERNAME. Once both are set
    // below, the answer changes from "ada" to "grace".
    qunsetenv("USER");
    qputenv("USERNAME", "ada");
    QCOMPARE(::userName(), QStringLiteral("ada"));
    qputenv("USER", "grace");
    QCOMPARE(::userName(), QStringLiteral("grace"));
    qputenv("USER", user);
    qputenv("USERNAME", userName);
}

DARTFOLD_TEST_MAIN(TestPaths)
#include "tst_paths.moc"
