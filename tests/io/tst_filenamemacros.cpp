/*
 * Checks how brace tokens in output file and sheet names are expanded, how document paths are
 * brought to forward slashes, and which help text describes the tokens. Qt Test runs a slot's
 * _data function first and then the slot once per row, so the columns added there must match the
 * QFETCH names and types. The expansion functions change the strings handed to them, and the tests
 * compare those same strings afterwards.
 */
#include "io/filenamemacros.h"
#include "io/filepaths.h"

#include <QtTest/QtTest>

class TestFileNameMacros : public QObject
{
    Q_OBJECT

private slots:
    void pathFromDocument_data();
    void pathFromDocument();
    void generalTokens_data();
    void generalTokens();
    void dateTimeTokens();
    void aliasTokens_data();
    void aliasTokens();
    void aliasTokensInSheetName();
    void helpText();
};

void TestFileNameMacros::pathFromDocument_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("expected");

    QTest::newRow("linux path stays") << "/data/a.csv" << "/data/a.csv";
    QTest::newRow("relative linux path stays") << "data/a.csv" << "data/a.csv";
    QTest::newRow("windows path") << "C:\\data\\a.csv" << "C:/data/a.csv";
    QTest::newRow("windows share") << "\\\\server\\share\\a.csv" << "//server/share/a.csv";
}

void TestFileNameMacros::pathFromDocument()
{
    QFETCH(QString, path);
    QFETCH(QString, expected);
    // The leading :: picks the free function; without it the name would find the slot of the same
    // name, which takes no argument.
    QCOMPARE(::pathFromDocument(path), expected);
}

void TestFileNameMacros::generalTokens_data()
{
    QTest::addColumn<QString>("documentPath");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    // The expected text follows DARTFOLD_VERSION, so a new version needs no change here: 1.2.3
    // gives v1_2_3, and a missing part counts as 0.
    const QVersionNumber version = QVersionNumber::fromString(QStringLiteral(DARTFOLD_VERSION));
    const QString versionText = QStringLiteral("v%1_%2_%3")
                                    .arg(version.majorVersion())
                                    .arg(version.minorVersion())
                                    .arg(version.microVersion());
    QString host = QSysInfo::machineHostName();
    host.replace(QLatin1Char('.'), QLatin1Char('_'));

    // Token names are case-sensitive: {Date} is left as text although {date} is a token.
    QTest::newRow("other case stays") << "" << "out_{Date}.csv" << "out_{Date}.csv";
    QTest::newRow("braces without token stay") << "" << "{a}_{}.csv" << "{a}_{}.csv";
    QTest::newRow("version twice") << "" << "{version}/{version}.csv"
                                   << versionText + "/" + versionText + ".csv";
    // Without a document path the token gives nothing, and the extension alone is left.
    QTest::newRow("unsaved document") << "" << "{transformfname}.csv" << ".csv";
    QTest::newRow("document name up to first dot")
        << "/home/ann/flows/sales.v2.transform" << "{transformfname}.csv" << "sales.csv";
    QTest::newRow("windows document") << "C:\\flows\\sales.transform" << "{transformfname}" << "sales";
    // The name comes from the USER variable that generalTokens() sets before expanding.
    QTest::newRow("user name") << "" << "{username}" << "tester";
    QTest::newRow("computer name") << "" << "{computername}" << host;
}

void TestFileNameMacros::generalTokens()
{
    QFETCH(QString, documentPath);
    QFETCH(QString, text);
    QFETCH(QString, expected);
    qputenv("USER", "tester");
    expandFileNameMacros(documentPath, text);
    QCOMPARE(text, expected);
}

void TestFileNameMacros::dateTimeTokens()
{
    // Midnight may pass during the call, so the days before and after it are both accepted. The
    // whole text must fit one of them: 5 March 2024 gives out_2024_03_05_2024_03_05_20240305.csv.
    const QDate before = QDate::currentDate();
    QString text = QStringLiteral("out_{date}_{date}_{year}{month}{day}.csv");
    expandFileNameMacros(QString(), text);
    const QDate after = QDate::currentDate();
    QStringList accepted;
    for (const QDate &date : {before, after})
        accepted.append(date.toString(QStringLiteral("'out_'yyyy_MM_dd_yyyy_MM_dd_yyyyMMdd'.csv'")));
    QVERIFY2(accepted.contains(text), qPrintable(text));

    // The time can't be foreseen, so just the shape is checked: milliseconds take three digits,
    // and 9:05:07 has to give 090507 for the six digits to match.
    QString stamp = QStringLiteral("out_{datetime}|{time}|{hour}{minute}{second}.csv");
    expandFileNameMacros(QString(), stamp);
    const QRegularExpression form(QStringLiteral(
        "^out_\\d{4}_\\d\\d_\\d\\d_\\d\\d_\\d\\d_\\d\\d_\\d{3}\\|\\d\\d_\\d\\d_\\d\\d_\\d{3}\\|\\d{6}\\.csv$"));
    QVERIFY2(form.match(stamp).hasMatch(), qPrintable(stamp));
}

void TestFileNameMacros::aliasTokens_data()
{
    QTest::addColumn<QString>("location");
    QTest::addColumn<QString>("expected");

    const QString tokens = QStringLiteral("{in}|{in.fname}|{in.folder}|{in.ext}|{in.sheet}");
    // The stem of an input runs to the last dot, unlike {transformfname}, which stops at the
    // first; {in} adds the sheet after an underscore.
    QTest::newRow("linux workbook with sheet")
        << "/data/sales.2024.xlsx[Q1]" << "sales.2024_Q1|sales.2024|/data|xlsx|Q1";
    QTest::newRow("linux file without sheet") << "/data/in/a.csv" << "a|a|/data/in|csv|";
    QTest::newRow("windows workbook with sheet")
        << "C:\\data\\sales.2024.xlsx[ Q1 ]" << "sales.2024_Q1|sales.2024|C:/data|xlsx|Q1";
    // The root folder keeps its slash, since D: alone would mean the current folder of that drive.
    QTest::newRow("windows file in drive root") << "D:\\a.csv" << "a|a|D:/|csv|";
    QTest::newRow("relative path made absolute")
        << "a.csv" << "a|a|" + QDir::currentPath() + "|csv|";
}

void TestFileNameMacros::aliasTokens()
{
    QFETCH(QString, location);
    QFETCH(QString, expected);
    QString path = QStringLiteral("{in}|{in.fname}|{in.folder}|{in.ext}|{in.sheet}");
    QString sheet;
    expandAliasMacros(QString(), {{QStringLiteral("in"), location}}, path, sheet);
    QCOMPARE(path, expected);
    QVERIFY(sheet.isEmpty());
}

void TestFileNameMacros::aliasTokensInSheetName()
{
    QString path = QStringLiteral("/out/{a}_{b.fname}_{other}.xlsx");
    // General tokens are expanded along with the alias ones, in the sheet name too; {other} in the
    // path is no input's alias and stays.
    QString sheet = QStringLiteral("{a.sheet}_{version}");
    const AliasLocations inputs{{QStringLiteral("a"), QStringLiteral("/data/book.xlsx[S1]")},
                                {QStringLiteral("b"), QStringLiteral("/data/list.csv")}};
    expandAliasMacros(QString(), inputs, path, sheet);
    QCOMPARE(path, QStringLiteral("/out/book_S1_list_{other}.xlsx"));
    QVERIFY2(sheet.startsWith(QStringLiteral("S1_v")), qPrintable(sheet));
}

void TestFileNameMacros::helpText()
{
    const QString dates = QStringLiteral(
        "\n  {date}, {time} and {datetime} are replaced by the processing date, time and datetime.");
    // One arg() call fills every %1 of the text, so the alias is given once.
    auto fileLines = [](const QString &alias) {
        return QStringLiteral("\n  {%1} is replaced with the file stem (and Excel sheet, if Excel) of the input with alias '%1'"
                              "\n  {%1.fname} is replaced with the file stem of the input with alias '%1'"
                              "\n  {%1.folder} is replaced with the folder of the input with alias '%1'"
                              "\n  {%1.ext} is replaced with the file extension of the input with alias '%1'")
            .arg(alias);
    };
    // Just the first two aliases are spelled out; a third gives the etc. line in place of its own.
    QCOMPARE(fileNameMacrosHelpText({"a", "b", "c"}, {}),
             fileLines("a") + fileLines("b") + "\n  etc..." + dates);
    QCOMPARE(fileNameMacrosHelpText({"x"}, {{"x", true}}),
             fileLines("x") + "\n  {x.sheet} is replaced with the Excel sheet of the input with alias 'x'"
                 + dates);
    QCOMPARE(fileNameMacrosHelpText({}, {}), dates);
}

DARTFOLD_TEST_MAIN(TestFileNameMacros)
#include "tst_filenamemacros.moc"
