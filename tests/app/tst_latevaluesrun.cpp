// Files of 100,000 rows whose unusual values come after what the column
// guesses look at (dates whose day passes 12, times after midnight dates,
// leading zeros and long numbers, non-truth values, late empty and text
// cells), run with "-cli" and read back by other programs' readers: no value
// is changed without a warning, and typical columns write as they always did.
#include <QtTest>

#include "core/enums.h"

#include "../core/testapplication.h"
#include "../io/pythonscripts.h"
#include "copydocument.h"
#include "onetransformdocument.h"
#include "programrun.h"
#include "transforms/transformkinds.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>

namespace {

// Columns of late.csv, 1-based.
enum LateColumn { Id = 1, Group, When, Count, Flag, Sparse, Amount };

} // namespace

// Each table's document runs in a test row of its own, and one judge reads
// every output back at the end.
class TestLateValuesRun : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void runsWarningOfWhatIsKept_data();
    void runsWarningOfWhatIsKept();
    void everyValueComesBack_data();
    void everyValueComesBack();

private:
    QByteArray python(const QString &command);

    TestApplication m_application;
    ProgramRunner m_runner;
    // Each table's document, by the table's name.
    QMap<QString, QString> m_documents;
    QJsonObject m_judged;
};

QByteArray TestLateValuesRun::python(const QString &command)
{
    QByteArray output;
    if (!PythonScripts::run(QStringLiteral("late_values.py"), {command, m_runner.folder()}, &output))
        qWarning().noquote() << QString::fromUtf8(output);
    return output;
}

void TestLateValuesRun::initTestCase()
{
    if (!PythonScripts::hasModule(QStringLiteral("openpyxl")) || !PythonScripts::hasModule(QStringLiteral("xlrd"))
        || !PythonScripts::hasModule(QStringLiteral("xlwt")))
        QSKIP("python3-openpyxl, python3-xlrd and python3-xlwt are needed (scripts/setup.sh installs them)");
    TransformRegistry registry;
    registerTransformKinds(registry);
    registry.installPrototypes(*m_application.application());
    // Day-first formats come first, as outside the United States.
    QSettings(m_runner.path(QStringLiteral(".config/Penwick/Dartfold.conf")), QSettings::IniFormat)
        .setValue(QStringLiteral("date_formats"), QStringLiteral("d/M/yyyy\nM/d/yyyy\nyyyy/M/d\nd/M/yy\nM/d/yy\n"
                                                                 "yy/M/d\nd-M-yyyy\nM-d-yyyy\nyyyy-M-d\nd-M-yy\n"
                                                                 "M-d-yy\nyy-M-d"));
    python(QStringLiteral("make"));
    QVERIFY(QFile::exists(m_runner.path(QStringLiteral("times.xls"))));

    const auto path = [this](const QString &name) { return m_runner.path(name); };
    for (const auto &copy : {qMakePair(QStringLiteral("xlsx"), QStringLiteral("late.csv")),
                             qMakePair(QStringLiteral("xls"), QStringLiteral("late_xls.csv")),
                             qMakePair(QStringLiteral("json"), QStringLiteral("late.csv")),
                             qMakePair(QStringLiteral("typical xlsx"), QStringLiteral("typical.csv")),
                             qMakePair(QStringLiteral("typical json"), QStringLiteral("typical.csv"))}) {
        const QString suffix = copy.first.section(QLatin1Char(' '), -1);
        const QString output = path(copy.second.section(QLatin1Char('.'), 0, 0).remove(QStringLiteral("_xls"))
                                    + QLatin1Char('.') + suffix);
        m_documents.insert(copy.first, writeCopyDocument(m_runner, copy.first + QStringLiteral(".transform"),
                                                         path(copy.second), output));
    }
    for (const QString &suffix : {QStringLiteral("xlsx"), QStringLiteral("xls")}) {
        m_documents.insert(QStringLiteral("times ") + suffix,
                           writeCopyDocument(m_runner, QStringLiteral("times_%1.transform").arg(suffix),
                                             path(QStringLiteral("times.") + suffix),
                                             path(QStringLiteral("times_%1.csv").arg(suffix))));
    }

    const QList<QPair<QString, ParameterValues>> transforms = {
        {QStringLiteral("Filter"),
         {{QStringLiteral("Columns"),
           QVariantList{true, false, QVariantList{When, int(ComparisonOperator::GreaterThanOrEqual), "6/1/2024"}}}}},
        {QStringLiteral("Sort"), {{QStringLiteral("Columns"), QVariantList{When}}}},
        {QStringLiteral("Unique"),
         {{QStringLiteral("Column_Options"),
           QVariantList{int(Aggregate::KeepFirst), int(Aggregate::KeepUnique), int(Aggregate::Maximum)}}}}};
    for (const auto &transform : transforms) {
        const QString name = transform.first.toLower();
        const QString document = path(name + QStringLiteral(".transform"));
        const QString error = writeOneTransformDocument(document, path(QStringLiteral("late.csv")), transform.first,
                                                        transform.second, path(name + QStringLiteral(".csv")));
        QVERIFY2(error.isEmpty(), qPrintable(error));
        m_documents.insert(name, document);
    }
}

void TestLateValuesRun::runsWarningOfWhatIsKept_data()
{
    QTest::addColumn<QStringList>("warnings");

    const QString leadingZeros = QStringLiteral("5 number(s) in column 'count' were written as text to keep their "
                                                "digits (a leading zero, or more digits than a number holds), "
                                                "first in cell D30002.");
    const QString notTruths =
        QStringLiteral("4 value(s) in column 'flag' did not read as Boolean and were written as text, first in "
                       "cell E40002.");
    const QString lateText = QStringLiteral("value(s) in column 'sparse' did not read as Date (yyyy-M-d) and were "
                                            "written as text, first in cell F1996.");
    QTest::newRow("xlsx") << QStringList{leadingZeros, notTruths, lateText};
    QTest::newRow("xls") << QStringList{leadingZeros, notTruths, lateText};
    QTest::newRow("json") << QStringList{QStringLiteral("3 value(s) in column 'count' did not read as Number and "
                                                        "were written as strings, first in row 30001."),
                                         QStringLiteral("4 value(s) in column 'flag' did not read as Boolean and "
                                                        "were written as strings, first in row 40001.")};
    // Nothing is kept as text here, and typical columns write as they did.
    for (const char *name : {"filter", "sort", "unique", "times xlsx", "times xls", "typical xlsx", "typical json"})
        QTest::newRow(name) << QStringList();
}

void TestLateValuesRun::runsWarningOfWhatIsKept()
{
    QFETCH(QStringList, warnings);

    const QString document = m_documents.value(QString::fromLatin1(QTest::currentDataTag()));
    QVERIFY(!document.isEmpty());
    // Verbose: the warnings of items that did their work are reported too.
    const ProgramResult result = m_runner.run({document, QStringLiteral("-cli"), QStringLiteral("-verbose")});
    QVERIFY2(result.finished && result.exitCode == 0, qPrintable(result.report()));
    if (warnings.isEmpty())
        QVERIFY2(result.warnsOf(QString()), qPrintable(result.report()));
    for (const QString &warning : qAsConst(warnings))
        QVERIFY2(result.standardOutput.contains(warning), qPrintable(warning + QLatin1Char('\n') + result.report()));
}

void TestLateValuesRun::everyValueComesBack_data()
{
    QTest::addColumn<QString>("table");
    for (const QString &name : m_documents.keys())
        QTest::newRow(qPrintable(name)) << name;
}

// Every value of every output reads back, with another program's reader, as
// it was written: the value of its column's kind, or the text it was.
void TestLateValuesRun::everyValueComesBack()
{
    QFETCH(QString, table);
    if (m_judged.isEmpty())
        m_judged = QJsonDocument::fromJson(python(QStringLiteral("judge"))).object();
    const QJsonArray judged = m_judged.value(table).toArray();
    QVERIFY(!judged.isEmpty());
    QVERIFY2(judged.at(0).toInt() == 0, qPrintable(QStringLiteral("%1 value(s) changed, first %2")
                                                       .arg(judged.at(0).toInt())
                                                       .arg(judged.at(1).toString())));
}

DARTFOLD_TEST_APPLESS_MAIN(TestLateValuesRun)
#include "tst_latevaluesrun.moc"
