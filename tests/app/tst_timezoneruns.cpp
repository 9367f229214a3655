// Dates and times read and written alike whatever the machine's time zone:
// the real program run with "-cli" under zones whose clocks skip an hour (or
// a midnight), and local times that follow the zone's own rules in every year.
#include <QtTest>

#include "core/enums.h"
#include "graph/connection.h"
#include "graph/graphscene.h"
#include "graph/transformnode.h"
#include "io/inputnode.h"
#include "io/outputnode.h"
#include "io/transformdocument.h"
#include "transform/parameter.h"
#include "transform/transform.h"
#include "transform/transformregistry.h"
#include "transforms/transformkinds.h"

#include "../core/testapplication.h"
#include "programrun.h"
#include "transformbranch.h"

namespace {

// One column each: a calendar date, a wall-clock time, a time alone, a
// two-digit year, an ISO date-time and milliseconds since the epoch.
const QByteArray datesCsv = "date,stamp,clock,short,iso,msecs\n"
                            "2018-11-04,2018-11-04 00:30,00:30,18-11-04,2117-11-03T12:00:00,4665398400000\n"
                            "2016-10-16,2024-03-31 02:30,02:30,16-10-16,2038-10-27T01:30:00,2171750400123\n"
                            "2024-03-31,2024-03-10 02:30,14:30,24-03-31,1949-06-15T12:00:00,2350987200000\n"
                            "2024-09-08,2024-09-08 00:15,23:59,24-09-08,2044-07-01T12:00:00.250,-648396000000\n"
                            "1900-02-29,2024-02-30 10:00,24:00,00-02-29,2024-03-31T12:00:00Z,-314366400000\n"
                            "2100-02-29,2024-07-01 12:00,12:00,99-12-31,2024-03-10T02:30:00,0\n"
                            "2024-01-15,1949-06-15 12:00,00:00,50-01-01,not a date,x\n";

// One transform fed by the input, with the options to set on it. The name also makes the output
// file's name: 'stamp' writes stamp.csv.
struct Branch
{
    QString name;
    QString kind;
    // Option names with their values. A column option holds a plain 1-based number here, which
    // writeDocument() turns into the parameter's own form.
    QList<QPair<QString, QVariant>> values;
    int column; // 1-based, in the written file
};

// Built afresh on each call. writeDocument() makes the document from this list and the test
// removes old outputs by it, so both follow a change made here; the expected values are written
// out in the test and must be changed by hand.
QList<Branch> branches()
{
    // A Date_Format branch whose result is checked in the same column it reads. Text that names no
    // real date becomes 'bad': 2100-02-29 does, as 2100 is no leap year.
    auto format = [](const QString &name, int column, const QString &from, const QString &to) {
        return Branch{name,
                      QStringLiteral("Date_Format"),
                      {{QStringLiteral("Columns"), column},
                       {QStringLiteral("Input"), from},
                       {QStringLiteral("Output"), to},
                       {QStringLiteral("Non_Date"), QStringLiteral("Change to user defined")},
                       {QStringLiteral("User_Defined"), QStringLiteral("bad")}},
                      column};
    };
    // The input has six columns, and the result of the calculation is looked for after them, in
    // column 7.
    auto calculate = [](const QString &name, int column, const QString &operation) {
        return Branch{name,
                      QStringLiteral("Calculate"),
                      {{QStringLiteral("Operation"), operation}, {QStringLiteral("Column1"), column}},
                      7};
    };
    // Two outputs show more than their input gave: 'clock' reads only HH:mm but writes a day as
    // well, and 'short' reads two year digits but writes four. The parts the program fills in can
    // thus be compared.
    return {format(QStringLiteral("date"), 1, QStringLiteral("yyyy-MM-dd"), QStringLiteral("dd/MM/yyyy")),
            format(QStringLiteral("stamp"), 2, QStringLiteral("yyyy-MM-dd HH:mm"), QStringLiteral("dd.MM.yyyy HH:mm")),
            format(QStringLiteral("clock"), 3, QStringLiteral("HH:mm"), QStringLiteral("yyyy-MM-dd HH:mm")),
            format(QStringLiteral("short"), 4, QStringLiteral("yy-MM-dd"), QStringLiteral("yyyy-MM-dd")),
            calculate(QStringLiteral("tomsecs"), 5, QStringLiteral("DateTimeToMSecs")),
            calculate(QStringLiteral("todatetime"), 6, QStringLiteral("MSecsToDateTime"))};
}

} // namespace

// The document is written once and run again for each data row, so the zone is the only thing that
// differs between runs.
class TestTimeZoneRuns : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void datesWhateverTheZone_data();
    void datesWhateverTheZone();

private:
    // The input, and a branch per column, each to an output "<name>.csv".
    void writeDocument();
    QStringList writtenColumn(const QString &name, int column) const;

    TestApplication m_application;
    ProgramRunner m_runner;
};

// The order matters: writeDocument() looks up the installed prototypes and processes dates.csv, so
// both must be there before it is called.
void TestTimeZoneRuns::initTestCase()
{
    TransformRegistry registry;
    registerTransformKinds(registry);
    registry.installPrototypes(*m_application.application());
    m_runner.writeFile(QStringLiteral("dates.csv"), datesCsv);
    writeDocument();
}

// Builds the graph in memory and saves it as dates.transform. A failed check returns from this
// method only, not from its caller, so it must stay the last step of initTestCase() or be followed
// by a check of its own.
void TestTimeZoneRuns::writeDocument()
{
    GraphScene scene;
    auto *in = new InputNode(0, m_runner.path(QStringLiteral("dates.csv")), QString(), QStringLiteral("in"));
    in->setHasHeader(true);
    scene.addItem(in);
    in->setCentre({0, 0});
    // The input is read before any branch is attached, and the check below stops the set-up here
    // if the file did not load.
    in->process(false, false);
    QCOMPARE(in->state(), int(ItemStatus::UpToDate));
    double y = 0;
    for (const Branch &branch : branches()) {
        const Transform *prototype = transformByTypeName(branch.kind);
        // The prototype is dereferenced in the next statement, so an unknown kind name has to stop
        // here.
        QVERIFY2(prototype, qPrintable(branch.kind));
        Transform *transform = addTransformBranch(scene, in, *prototype,
                                                  m_runner.path(branch.name + QStringLiteral(".csv")), branch.name, y);
        y += GraphScene::gridColumnSpacing;
        for (const auto &value : branch.values) {
            Parameter *parameter = transform->optionByName(value.first);
            QVERIFY2(parameter, qPrintable(value.first));
            // Column options do not take the bare number: the parameter makes its own value from
            // it, out of one number or a list holding one. Other options, such as a format text,
            // are set as they stand.
            if (parameter->kind() == ParameterKind::SingleColumn)
                parameter->setValue(parameter->valueForColumnNumber(value.second.toInt()));
            else if (parameter->kind() == ParameterKind::MultipleColumns)
                parameter->setValue(parameter->columnNumbersToVariant({value.second.toInt()}));
            else
                parameter->setValue(value.second);
        }
    }
    QString error;
    QVERIFY2(saveTransformDocument(scene, QString(), BatchValues(), m_runner.path(QStringLiteral("dates.transform")),
                                   true, &error),
             qPrintable(error));
}

// Returns one 1-based column as text, without the header line. Lines are cut at plain commas with
// no regard to quotes, which works because no expected value holds a comma. A line that is too
// short gives an empty string, so it shows up as a failed comparison and not as a crash.
QStringList TestTimeZoneRuns::writtenColumn(const QString &name, int column) const
{
    QStringList values;
    const QList<QByteArray> lines = m_runner.readFile(name + QStringLiteral(".csv")).split('\n');
    for (const QByteArray &line : lines.mid(1)) {
        // A newline at the end of the file leaves an empty last piece, which is no row.
        if (!line.isEmpty())
            values.append(QString::fromUtf8(line).split(QLatin1Char(',')).value(column - 1));
    }
    return values;
}

// Each list has seven entries, one per input row: toMSecs for the 'iso' column, toDateTime for
// 'msecs'. The fifth entry of toMSecs is the same in all zones, because its text ends in Z and is
// UTC already.
void TestTimeZoneRuns::datesWhateverTheZone_data()
{
    QTest::addColumn<QString>("zone");
    QTest::addColumn<QStringList>("toMSecs");
    QTest::addColumn<QStringList>("toDateTime");
    // As the time-zone database has them (Python's zoneinfo agrees); a time
    // the clocks skipped has no milliseconds.
    const QString notIso = QStringLiteral("Error: ISO datetime expected");
    // Ends each toDateTime list, as the last 'msecs' text is 'x'.
    const QString notInteger = QStringLiteral("Error: integer expected");
    QTest::newRow("UTC") << "UTC"
                         << QStringList{"4665384000000", "2171755800000", "-648388800000", "2350987200250",
                                        "1711886400000", "1710037800000", notIso}
                         << QStringList{"2117-11-03T16:00:00.000", "2038-10-27T00:00:00.123", "2044-07-01T12:00:00.000",
                                        "1949-06-15T10:00:00.000", "1960-01-15T12:00:00.000",
                                        "1970-01-01T00:00:00.000", notInteger};
    // Three hours behind UTC in 2117: 4665384000000 + 10800000 = 4665394800000, and the other way
    // round 16:00 becomes 13:00.
    QTest::newRow("Sao Paulo") << "America/Sao_Paulo"
                               << QStringList{"4665394800000", "2171766600000", "-648378000000", "2350998000250",
                                              "1711886400000", "1710048600000", notIso}
                               << QStringList{"2117-11-03T13:00:00.000", "2038-10-26T21:00:00.123",
                                              "2044-07-01T09:00:00.000", "1949-06-15T07:00:00.000",
                                              "1960-01-15T09:00:00.000", "1969-12-31T21:00:00.000", notInteger};
    // The offset depends on the date: three hours ahead in July 2044 (2350987200250 - 10800000 =
    // 2350976400250), but two in June 1949 (-648388800000 - 7200000 = -648396000000).
    QTest::newRow("Beirut") << "Asia/Beirut"
                            << QStringList{"4665376800000", "2171745000000", "-648396000000", "2350976400250",
                                           "1711886400000", "1710030600000", notIso}
                            << QStringList{"2117-11-03T18:00:00.000", "2038-10-27T03:00:00.123", "2044-07-01T15:00:00.000",
                                           "1949-06-15T12:00:00.000", "1960-01-15T14:00:00.000",
                                           "1970-01-01T02:00:00.000", notInteger};
    // Summer time still holds on 2038-10-27, so 01:30 is two hours ahead of UTC: 2171755800000 -
    // 7200000 = 2171748600000. In November 2117 the difference is one hour.
    QTest::newRow("Berlin") << "Europe/Berlin"
                            << QStringList{"4665380400000", "2171748600000", "-648396000000", "2350980000250",
                                           "1711886400000", "1710034200000", notIso}
                            << QStringList{"2117-11-03T17:00:00.000", "2038-10-27T02:00:00.123", "2044-07-01T14:00:00.000",
                                           "1949-06-15T12:00:00.000", "1960-01-15T13:00:00.000",
                                           "1970-01-01T01:00:00.000", notInteger};
    // On 2024-03-10 the clocks go from 02:00 to 03:00, so 02:30 never occurs and the sixth entry
    // is an error too. The first input row makes a round trip here: 12:00 gives 4665398400000, and
    // that number gives 12:00.
    QTest::newRow("New York") << "America/New_York"
                              << QStringList{"4665398400000", "2171770200000", "-648374400000", "2351001600250",
                                             "1711886400000", notIso, notIso}
                              << QStringList{"2117-11-03T12:00:00.000", "2038-10-26T20:00:00.123",
                                             "2044-07-01T08:00:00.000", "1949-06-15T06:00:00.000",
                                             "1960-01-15T07:00:00.000", "1969-12-31T19:00:00.000", notInteger};
    // The seasons are reversed in the south: four hours behind UTC in July 2044, three in November
    // 2117.
    QTest::newRow("Santiago") << "America/Santiago"
                              << QStringList{"4665394800000", "2171766600000", "-648374400000", "2351001600250",
                                             "1711886400000", "1710048600000", notIso}
                              << QStringList{"2117-11-03T13:00:00.000", "2038-10-26T21:00:00.123",
                                             "2044-07-01T08:00:00.000", "1949-06-15T06:00:00.000",
                                             "1960-01-15T08:00:00.000", "1969-12-31T21:00:00.000", notInteger};
}

void TestTimeZoneRuns::datesWhateverTheZone()
{
    QFETCH(QString, zone);
    QFETCH(QStringList, toMSecs);
    QFETCH(QStringList, toDateTime);
    // Outputs of the zone before must go, or a run that wrote nothing would be compared with them.
    for (const Branch &branch : branches())
        QFile::remove(m_runner.path(branch.name + QStringLiteral(".csv")));
    // The zone is set for the started program through a shell line; the test process does not
    // change its own.
    const ProgramResult result = m_runner.run({QStringLiteral("-cli"), QStringLiteral("dates.transform")}, QString(),
                                              QStringLiteral("export TZ='%1'").arg(zone));
    QVERIFY(result.finished);
    QVERIFY2(result.exitCode == 0, qPrintable(result.standardError + result.standardOutput));

    // Every text that names a real date or time converts, in any zone.
    QCOMPARE(writtenColumn(QStringLiteral("date"), 1),
             (QStringList{"04/11/2018", "16/10/2016", "31/03/2024", "08/09/2024", "bad", "bad", "15/01/2024"}));
    // The expected texts are the same in all zones, even where the clocks skip them: 2024-03-31
    // 02:30 does not occur in Berlin. Only 2024-02-30, which is no calendar day, is bad.
    QCOMPARE(writtenColumn(QStringLiteral("stamp"), 2),
             (QStringList{"04.11.2018 00:30", "31.03.2024 02:30", "10.03.2024 02:30", "08.09.2024 00:15", "bad",
                          "01.07.2024 12:00", "15.06.1949 12:00"}));
    // A time alone falls on the toolkit's first day, two-digit years in the 1900s.
    QCOMPARE(writtenColumn(QStringLiteral("clock"), 3),
             (QStringList{"1900-01-01 00:30", "1900-01-01 02:30", "1900-01-01 14:30", "1900-01-01 23:59", "bad",
                          "1900-01-01 12:00", "1900-01-01 00:00"}));
    // 00-02-29 is bad because 00 stands for 1900, which had no 29 February.
    QCOMPARE(writtenColumn(QStringLiteral("short"), 4),
             (QStringList{"1918-11-04", "1916-10-16", "1924-03-31", "1924-09-08", "bad", "1999-12-31", "1950-01-01"}));

    // These two columns alone depend on the zone, since they convert between local time and a
    // point in time.
    QCOMPARE(writtenColumn(QStringLiteral("tomsecs"), 7), toMSecs);
    QCOMPARE(writtenColumn(QStringLiteral("todatetime"), 7), toDateTime);
}

DARTFOLD_TEST_APPLESS_MAIN(TestTimeZoneRuns)
#include "tst_timezoneruns.moc"
