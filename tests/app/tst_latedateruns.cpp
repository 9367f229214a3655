// The real program started with "-cli" on date columns of 5,000 rows whose
// first 1,000 rows could be read in another format than the rest: US dates
// whose day passes 12 only after row 1,000, and day-first dates with a
// dash after the first 1,000 written with a slash. DateTime Format (with the
// "Format from" it guessed when it was made), Calculate's Month and Summary
// run on them, and Python's datetime judges each result from the same file:
// no date is read as another one, and a value read neither way is told in
// the item's warnings.
#include <QtTest>

#include "../core/testapplication.h"
#include "../io/pythonscripts.h"
#include "onetransformdocument.h"
#include "dayfirstdates.h"
#include "programrun.h"
#include "transforms/transformkinds.h"

#include <QSettings>

namespace {

const int rows = 5000;
const int leadingRows = 1000;
// Reads in.csv and the output: how the file means each date is told by the
// column's kind ("us": month first; "second": day first, with a slash or a
// dash). A dashed date that also reads month first as another day is
// ambiguous. Prints how many results are wrong, how many were kept (as the
// value, or as an error) though not ambiguous, how many were kept, and the
// first kept row (1-based, 0 for none). For Summary the metrics of the
// dates read one way are compared: a wrong one counts as wrong.
const char *judge = R"(
import csv, sys
from datetime import date, datetime, timedelta
mode, kind, source, result = sys.argv[1:5]
def read(path):
    with open(path, newline='', encoding='utf-8') as f:
        return list(csv.reader(f))[1:]
def parse(text, form):
    try:
        return datetime.strptime(text, form).date()
    except ValueError:
        return None
values = [row[0] for row in read(source)]
meant, ambiguous = [], []
for value in values:
    if kind == 'us':
        meant.append(parse(value, '%m/%d/%Y')); ambiguous.append(False)
    elif '/' in value:
        meant.append(parse(value, '%d/%m/%Y')); ambiguous.append(False)
    else:
        day_first, month_first = parse(value, '%d-%m-%Y'), parse(value, '%m-%d-%Y')
        meant.append(day_first); ambiguous.append(month_first is not None and month_first != day_first)
assert all(meant)
wrong = kept_plain = kept = first_kept = 0
if mode == 'summary':
    metrics = {row[0]: row[1] for row in read(result)}
    dates = [m for m, a in zip(meant, ambiguous) if not a]
    long_form = lambda d: d.strftime('%A, ') + str(d.day) + d.strftime(' %B %Y')
    span = (max(dates) - min(dates)).days + 1
    expected = {'Date values': len(dates), 'Text values': len(values) - len(dates),
                'Min date': long_form(min(dates)), 'Max date': long_form(max(dates)),
                'Range date': '%d days' % span, 'Distinct dates': len(set(dates)),
                'Missing dates': span - len(set(dates))}
    for name, value in expected.items():
        if metrics[name].replace(',', '') != str(value).replace(',', ''):
            print(name, metrics[name], value, file=sys.stderr)
            wrong += 1
    kept = len(values) - len(dates)
    first_kept = next((row for row, a in enumerate(ambiguous, 1) if a), 0)
else:
    for row, (value, out, means, unsure) in enumerate(zip(values, read(result), meant, ambiguous), 1):
        if mode == 'format':
            right, unchanged = out[0] == means.strftime('%Y-%m-%d'), out[0] == value
        else:
            right, unchanged = out[1] == str(means.month), out[1].startswith('Error')
        if right:
            continue
        if not unchanged:
            wrong += 1
            continue
        kept += 1
        first_kept = first_kept or row
        kept_plain += 0 if unsure else 1
print(wrong, kept_plain, kept, first_kept)
)";

// US dates: the first 1,000 have a day of at most 12.
QByteArray usDates()
{
    QByteArray text = "v\n";
    for (int row = 1; row <= rows; ++row) {
        const int month = 1 + row * 7 % 12;
        const int day = row <= leadingRows ? 1 + row * 5 % 12 : 1 + row * 11 % 28;
        text += QStringLiteral("%1/%2/%3\n").arg(month).arg(day).arg(2019 + row % 4).toUtf8();
    }
    return text;
}

// Day-first dates, every seventh after the first 1,000 with a dash.
QByteArray secondFormatDates()
{
    QByteArray text = "v\n";
    for (int row = 1; row <= rows; ++row) {
        const QString separator = row > leadingRows && row % 7 == 0 ? QStringLiteral("-") : QStringLiteral("/");
        const QStringList parts{QString::number(1 + row * 11 % 28), QString::number(1 + row * 7 % 12),
                                QString::number(2019 + row % 4)};
        text += (parts.join(separator) + QLatin1Char('\n')).toUtf8();
    }
    return text;
}

} // namespace

class TestLateDateRuns : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void datesReadOneWay_data();
    void datesReadOneWay();

private:
    TestApplication m_application;
    ProgramRunner m_runner;
};

void TestLateDateRuns::initTestCase()
{
    if (!QFile::exists(QLatin1String(PythonScripts::interpreter())))
        QSKIP("/usr/bin/python3 is needed");
    TransformRegistry registry;
    registerTransformKinds(registry);
    registry.installPrototypes(*m_application.application());
    useDayFirstFormats(m_application.application(), m_runner);
    m_runner.writeFile(QStringLiteral("us.csv"), usDates());
    m_runner.writeFile(QStringLiteral("second.csv"), secondFormatDates());
}

void TestLateDateRuns::datesReadOneWay_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<ParameterValues>("values");
    QTest::addColumn<QString>("mode");   // how the judge reads the output
    QTest::addColumn<QString>("column"); // "us" or "second"
    // The warnings of the kept values, with %1 their count and %2 the first
    // one's row; none when no value is kept.
    QTest::addColumn<QStringList>("warnings");

    // The one column is selected when the item is made.
    const ParameterValues toIso{{QStringLiteral("Output"), QStringLiteral("yyyy-MM-dd")}};
    const ParameterValues month{{QStringLiteral("Operation"), QStringLiteral("Month")},
                                {QStringLiteral("Column1"), 1}};
    const ParameterValues summary{{QStringLiteral("Check_For_Dates"), true}};
    QTest::newRow("DateTime Format, US dates") << "Date_Format" << toIso << "format"
                                               << "us" << QStringList();
    QTest::newRow("DateTime Format, a second format")
        << "Date_Format" << toIso << "format"
        << "second"
        << QStringList{QStringLiteral("%1 values are not converted."), QStringLiteral("at column 'v' row %2"),
                       QStringLiteral("value(s) did not match 'Format from'='d/M/yyyy' and were read in another "
                                      "date format of the preferences that reads them one way only")};
    QTest::newRow("Month, US dates") << "Calculate" << month << "month"
                                     << "us" << QStringList();
    QTest::newRow("Month, a second format")
        << "Calculate" << month << "month"
        << "second"
        << QStringList{QStringLiteral("is not a valid date in column 'v' at row %2")};
    QTest::newRow("Summary, US dates") << "Summary" << summary << "summary"
                                       << "us" << QStringList();
    QTest::newRow("Summary, a second format")
        << "Summary" << summary << "summary"
        << "second"
        << QStringList(QStringLiteral("In column 'v' %1 value(s) read as dates neither in its format 'd/M/yyyy' nor one way "
                          "only in another date format of the preferences, and are not counted as dates, the first in "
                          "row %2."));
}

void TestLateDateRuns::datesReadOneWay()
{
    QFETCH(QString, kind);
    QFETCH(ParameterValues, values);
    QFETCH(QString, mode);
    QFETCH(QString, column);
    QFETCH(QStringList, warnings);

    const QString input = m_runner.path(column + QStringLiteral(".csv"));
    const QString output = m_runner.path(QStringLiteral("out.csv"));
    const QString document = m_runner.path(QStringLiteral("dates.transform"));
    OneTransformScene scene(input, kind, output);
    for (const auto &value : values) {
        Parameter *parameter = scene.transform()->optionByName(value.first);
        QVERIFY2(parameter && setOptionValue(parameter, value.second), qPrintable(value.first));
    }
    QString error = scene.save(document);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QFile::remove(output);
    const ProgramResult result = m_runner.run({document, QStringLiteral("-cli")});
    QVERIFY2(result.finished && result.exitCode == 0 && result.warnsOf(QString()), qPrintable(result.report()));
    // The item's warnings, as the window shows them.
    scene.item->process(false, false);
    const QString shown = scene.item->warningsText(false);

    QByteArray judged;
    QVERIFY2(PythonScripts::runCode(QString::fromUtf8(judge), {mode, column, input, output}, &judged),
             judged.constData());
    const QList<QByteArray> counts = judged.trimmed().split(' ');
    QCOMPARE(counts.size(), 4);
    QCOMPARE(counts.at(0), QByteArray("0")); // read as another date, or wrong metrics
    QCOMPARE(counts.at(1), QByteArray("0")); // kept though it reads one way only
    if (warnings.isEmpty()) {
        QCOMPARE(counts.at(2), QByteArray("0"));
        QCOMPARE(shown, QString());
        return;
    }
    QVERIFY(counts.at(2).toInt() > 0);
    for (const QString &warning : qAsConst(warnings)) {
        QString told = warning;
        told.replace(QLatin1String("%1"), QString::fromLatin1(counts.at(2)))
            .replace(QLatin1String("%2"), QString::fromLatin1(counts.at(3)));
        QVERIFY2(shown.contains(told), qPrintable(told + QLatin1Char('\n') + shown));
    }
}

DARTFOLD_TEST_APPLESS_MAIN(TestLateDateRuns)
#include "tst_latedateruns.moc"
