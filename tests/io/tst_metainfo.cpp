/*
 * Checks the replacement of $(...) variables in a text by facts about a file, a dataset, the
 * clock, the user and the machine. A setup that runs once fixes the locale and the user name and
 * writes a 1500-byte file into a temporary folder. The tests then pass that path, a sheet name and
 * a dataset to MetaInfo and compare the text that comes back. They share only the folder and the
 * file path, which no test changes after the setup, so they can run in any order.
 */
#include "core/dataset.h"
#include "io/metainfo.h"

#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>


namespace {

Dataset makeDataset(int rows, int columns)
{
    Dataset dataset;
    dataset.resize(rows, columns);
    return dataset;
}

} // namespace

class TestMetaInfo : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void variables();
    void expand_data();
    void expand();
    void fileVariables();
    void dateAndTime();
    void computerName();
    void laterVariablesInValuesExpanded();

private:
    QTemporaryDir m_dir;
    QString m_file;
};

void TestMetaInfo::initTestCase()
{
    // The expected counts are grouped with commas, as in "1,234" and "1,500", so the default
    // locale must not depend on the machine.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    qputenv("USER", "tester");
    QVERIFY(m_dir.isValid());
    m_file = m_dir.filePath(QStringLiteral("data.csv"));
    // The file is closed when this object goes out of scope at the end of the setup, so all 1500
    // bytes are on disk before a test reads the size.
    QFile file(m_file);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(1500, 'x'));
}

void TestMetaInfo::variables()
{
    QCOMPARE(columnVariable(QStringLiteral("Name")), QStringLiteral("$(Name)"));
    // With true the list also holds the eight file variables, 15 against the 7 below. Its sorted
    // order matters beyond looks, as laterVariablesInValuesExpanded() depends on it.
    const QStringList all = MetaInfo::variables(true);
    QCOMPARE(all.size(), 15);
    QStringList sorted = all;
    std::sort(sorted.begin(), sorted.end());
    QCOMPARE(all, sorted);
    QCOMPARE(all.first(), QStringLiteral("$(ComputerName)"));
    QCOMPARE(all.last(), QStringLiteral("$(UserName)"));
    QCOMPARE(MetaInfo::variables(false),
             QStringList({"$(ComputerName)", "$(CurrentDate)", "$(CurrentDateTime)",
                          "$(DataColumns)", "$(DataRows)", "$(DataValues)", "$(UserName)"}));
}

void TestMetaInfo::expand_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("withFile"); // the existing file, else no path at all
    QTest::addColumn<QString>("expected");

    // The value count is rows times columns: 1234 * 3 = 3702.
    QTest::newRow("dataset counts grouped by the locale")
        << "$(DataRows) rows, $(DataColumns) cols, $(DataValues) values" << false
        << "1,234 rows, 3 cols, 3,702 values";
    QTest::newRow("every occurrence replaced") << "$(UserName)/$(UserName)" << false
                                               << "tester/tester";
    QTest::newRow("other letter case and unknown names stay")
        << "$(username) $(Nope) $(DataRows" << false << "$(username) $(Nope) $(DataRows";
    QTest::newRow("file variables stay without a file path")
        << "$(FileName) by $(UserName)" << false << "$(FileName) by tester";
    QTest::newRow("file name, size and sheet")
        << "$(FileName) $(FileSizeBytes) [$(FileSheetName)]" << true << "data.csv 1,500 [Sheet1]";
    QTest::newRow("text without variables unchanged") << "plain $ ( text" << true
                                                      << "plain $ ( text";
}

void TestMetaInfo::expand()
{
    QFETCH(QString, text);
    QFETCH(bool, withFile);
    QFETCH(QString, expected);
    QCOMPARE(MetaInfo::expand(text, withFile ? m_file : QString(), QStringLiteral("Sheet1"),
                              makeDataset(1234, 3)),
             expected);
}

void TestMetaInfo::fileVariables()
{
    const Dataset dataset = makeDataset(2, 2);
    const QFileInfo info(m_file);
    QCOMPARE(MetaInfo::expand(QStringLiteral("$(FilePath)"), m_file, QString(), dataset),
             QDir::toNativeSeparators(info.absoluteFilePath()));
    QCOMPARE(MetaInfo::expand(QStringLiteral("$(FileUpdatedDate)"), m_file, QString(), dataset),
             info.lastModified().date().toString(Qt::ISODate));
    QCOMPARE(MetaInfo::expand(QStringLiteral("$(FileUpdatedDateTime)"), m_file, QString(), dataset),
             info.lastModified().toString(Qt::ISODate));
    // Not every file system records a creation time. Where it is unknown the variable must expand
    // to nothing.
    const QDateTime born = info.birthTime();
    QCOMPARE(MetaInfo::expand(QStringLiteral("$(FileCreatedDate)"), m_file, QString(), dataset),
             born.isValid() ? born.date().toString(Qt::ISODate) : QString());

    // A path that no longer exists: every file variable says so, the rest work.
    const QString gone = m_dir.filePath(QStringLiteral("gone.csv"));
    QCOMPARE(MetaInfo::expand(QStringLiteral("$(FileName)|$(FileSizeBytes)|$(FileSheetName)|"
                                             "$(FileCreatedDateTime)|$(UserName)|$(DataRows)"),
                              gone, QStringLiteral("S"), dataset),
             QStringLiteral("(file not found)|(file not found)|(file not found)|"
                            "(file not found)|tester|2"));
    // A folder is not a file.
    QCOMPARE(MetaInfo::value(QStringLiteral("$(FileName)"), m_dir.path(), QString(), dataset),
             QStringLiteral("(file not found)"));
}

void TestMetaInfo::dateAndTime()
{
    const QString result = MetaInfo::expand(QStringLiteral("$(CurrentDate) / $(CurrentDateTime)"),
                                            QString(), QString(), Dataset());
    // Only the form is checked, not the clock, so a run across midnight cannot fail. The end
    // anchor rules out milliseconds and a zone suffix.
    const QRegularExpression form(
        QStringLiteral("^(\\d{4}-\\d\\d-\\d\\d) / (\\d{4}-\\d\\d-\\d\\d)T\\d\\d:\\d\\d:\\d\\d$"));
    const QRegularExpressionMatch match = form.match(result);
    QVERIFY2(match.hasMatch(), qPrintable(result));
    QVERIFY(QDate::fromString(match.captured(1), Qt::ISODate).isValid());
}

void TestMetaInfo::computerName()
{
    const QString name = MetaInfo::value(QStringLiteral("$(ComputerName)"), QString(), QString(),
                                         Dataset());
    // Equal length without a dot means that dots in the host name are replaced one for one, and
    // the name is not cut at the first.
    QVERIFY(!name.contains(QLatin1Char('.')));
    QCOMPARE(name.size(), QSysInfo::machineHostName().size());
    // An unknown name gives an empty value here, whereas expand() leaves it standing in the text.
    QCOMPARE(MetaInfo::value(QStringLiteral("$(Unknown)"), QString(), QString(), Dataset()),
             QString());
}

void TestMetaInfo::laterVariablesInValuesExpanded()
{
    // FileSheetName comes before UserName and after DataRows.
    const Dataset dataset = makeDataset(5, 1);
    // UserName is still to come when the sheet name is put in, so it is expanded too; DataRows has
    // had its turn and stays as text.
    QCOMPARE(MetaInfo::expand(QStringLiteral("$(FileSheetName)"), m_file,
                              QStringLiteral("$(UserName)"), dataset),
             QStringLiteral("tester"));
    QCOMPARE(MetaInfo::expand(QStringLiteral("$(FileSheetName)"), m_file,
                              QStringLiteral("$(DataRows)"), dataset),
             QStringLiteral("$(DataRows)"));
}

DARTFOLD_TEST_GUILESS_MAIN(TestMetaInfo)
#include "tst_metainfo.moc"
