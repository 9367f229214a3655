// The real program started with "-cli" on 5,000-row date and number columns
// with one odd cell (n/a, -, a date written yyyy-M-d, or a first run of 100
// empty cells) at rows 1, 11, 40, 50, 60, 101 or late. The odd cell decides
// nothing: every other cell is read, compared and written by what the whole
// column holds, which Python's datetime and decimal work out from the same
// file. Each file goes through every consumer in one run of one document. The dates are US dates whose day is at most 12 in the first 1,000
// rows, with day-first formats first in the preferences, so that a format
// chosen from the leading cells alone reads them as other days.
#include <QtTest>

#include "core/enums.h"
#include "core/enumtexts.h"
#include "core/fileformatkind.h"
#include "io/fileformat.h"

#include "../core/testapplication.h"
#include "../io/pythonscripts.h"
#include "onetransformdocument.h"
#include "transformbranch.h"
#include "dayfirstdates.h"
#include "programrun.h"
#include "transforms/transformkinds.h"

#include <QSettings>

namespace {

const int rowCount = 5000;
const int leadingRows = 1000;
const int lateRow = 4321;
// The odd cell at the row (1-based); "empty" empties rows 1 to 100.
QString oddCell(const QString &odd, int row, const QDate &date)
{
    if (odd == QLatin1String("iso"))
        return date.toString(QStringLiteral("yyyy-M-d"));
    if (odd == QLatin1String("empty"))
        return QString();
    return odd;
}

bool isOddRow(const QString &odd, int at, int row)
{
    return odd == QLatin1String("empty") ? row <= 100 : row == at;
}

// when (M/d/yyyy), other (when's day as yyyy-M-d, a day later in every third row).
QByteArray datesFile(const QString &odd, int at)
{
    QByteArray text = "when,other\n";
    for (int row = 1; row <= rowCount; ++row) {
        const int month = 1 + row * 7 % 12;
        const int day = row <= leadingRows ? 1 + row * 5 % 12 : 1 + row * 11 % 28;
        const QDate date(2019 + row % 4, month, day);
        const QString when = isOddRow(odd, at, row) ? oddCell(odd, row, date) : date.toString(QStringLiteral("M/d/yyyy"));
        const QDate other = row % 3 == 0 ? date.addDays(1) : date;
        text += (when + QLatin1Char(',') + other.toString(QStringLiteral("yyyy-M-d")) + QLatin1Char('\n')).toUtf8();
    }
    return text;
}

// g (one of 37 groups), v and w (the same integer, of 1 to 6 digits, some negative).
QByteArray numbersFile(const QString &odd, int at)
{
    QByteArray text = "g,v,w\n";
    for (int row = 1; row <= rowCount; ++row) {
        const qint64 number = qint64(row) * 7919 % 1000003 / (1 + row % 5 * 97) - (row % 11 == 0 ? 5000 : 0);
        const QByteArray value = isOddRow(odd, at, row) ? oddCell(odd, row, QDate()).toUtf8()
                                                         : QByteArray::number(number);
        text += 'k' + QByteArray::number(row % 37) + ',' + value + ',' + value + '\n';
    }
    return text;
}

// Judges each output against the input: prints a line per output with its
// mode, how many rows (or metrics) are wrong and the first of them
// (1-based), "0 -" when none is. A cell that is
// no date (or number) of the column is judged only in that it is kept.
const char *judge = R"(
import csv, json, sys
from datetime import date, datetime, timedelta
from decimal import Decimal, InvalidOperation
source = sys.argv[1]
def read(path):
    with open(path, newline='', encoding='utf-8') as f:
        return list(csv.reader(f))[1:]
def day(text):
    for form in ('%m/%d/%Y', '%Y-%m-%d'):
        try:
            return datetime.strptime(text, form).date()
        except ValueError:
            pass
    return None
def number(text):
    try:
        return Decimal(text) if text.strip() else None
    except InvalidOperation:
        return None
rows = read(source)
def judge(mode, written):
    wrong = []
    if mode in ('compare', 'month', 'format', 'sort', 'filter'):
        out = read(written)
        dates = [day(r[0]) for r in rows]
        if mode == 'sort':
            if sorted(map(tuple, out)) != sorted(map(tuple, rows)):
                wrong.append(0)
            # A cell in another format of the preferences is the day it names.
            seen = [d for d in (day(r[0]) for r in out) if d]
            wrong += [i + 1 for i in range(1, len(seen)) if seen[i] < seen[i - 1]]
        elif mode == 'filter':
            meant = [r for r, d in zip(rows, dates) if d and d >= date(2022, 1, 1)]
            kept = [r for r in out if day(r[0])]
            wrong += [i + 1 for i, (m, o) in enumerate(zip(meant, kept)) if m != o]
            if len(meant) != len(kept):
                wrong.append(min(len(meant), len(kept)) + 1)
        else:
            if len(out) != len(rows):
                wrong.append(0)
            for i, (r, o, d) in enumerate(zip(rows, out, dates), 1):
                if mode == 'compare':
                    meant = ('true' if d == day(r[1]) else 'false') if d else ('true' if r[0] == r[1] else 'false')
                    right = o[2] == meant
                elif mode == 'month':
                    right = o[2] == str(d.month) if d else not o[2].isdigit()
                else:
                    right = o[0] == d.strftime('%Y-%m-%d') if d else o[0] == r[0]
                if not right:
                    wrong.append(i)
    elif mode == 'summary':
        metrics = {r[0]: r[1] for r in read(written)}
        dates = [d for d in (day(r[0]) for r in rows) if d]
        span = (max(dates) - min(dates)).days + 1
        meant = {'Date values': len(dates), 'Distinct dates': len(set(dates)), 'Missing dates': span - len(set(dates))}
        for i, (name, value) in enumerate(meant.items(), 1):
            if metrics[name].replace(',', '') != str(value):
                print(name, metrics[name], value, file=sys.stderr)
                wrong.append(i)
    elif mode == 'unique':
        out = {r[0]: r for r in read(written)}
        groups = {}
        for r in rows:
            groups.setdefault(r[0], []).append(r)
        for i, (key, members) in enumerate(sorted(groups.items()), 1):
            values = [number(m[1]) for m in members if number(m[1]) is not None]
            if number(out[key][1]) != max(values) or number(out[key][2]) != min(values):
                wrong.append(i)
    elif mode == 'nsort':
        out = read(written)
        if sorted(map(tuple, out)) != sorted(map(tuple, rows)):
            wrong.append(0)
        seen = [n for n in (number(r[1]) for r in out) if n is not None]
        wrong += [i + 1 for i in range(1, len(seen)) if seen[i] < seen[i - 1]]
    elif mode == 'script':
        out = read(written)
        for i, (r, o) in enumerate(zip(rows, out), 1):
            n = number(r[1])
            if n is not None and o[3] != str(n + 1):
                wrong.append(i)
    elif mode in ('xlsx', 'json'):
        if mode == 'xlsx':
            import openpyxl
            sheet = openpyxl.load_workbook(written).active
            cells = [list(r) for r in sheet.iter_rows(min_row=2, values_only=True)]
        else:
            with open(written, encoding='utf-8') as f:
                names = open(source, encoding='utf-8').readline().strip().split(',')
                # An empty cell may be left out of its record.
                cells = [[record.get(name) for name in names] for record in json.load(f)]
        dates = 'when' in open(source, encoding='utf-8').readline()
        column = 0 if dates else 1
        kept = 0
        for i, (r, c) in enumerate(zip(rows, cells), 1):
            text, value = r[column], c[column]
            meant = day(text) if dates else number(text)
            if value is None and text == '':
                continue
            if meant is None:
                right = False
            elif dates:
                right = isinstance(value, datetime) and value.date() == meant
            else:
                right = isinstance(value, (int, float)) and not isinstance(value, bool) and Decimal(value) == meant
            if not right and value == text:
                # Kept as written (and told): only the odd cell may be.
                kept += 1
                right = kept == 1
            if not right:
                wrong.append(i)
        if len(cells) != len(rows):
            wrong.append(0)
    return wrong
for mode, written in zip(sys.argv[2::2], sys.argv[3::2]):
    wrong = judge(mode, written)
    print(mode, len(wrong), wrong[0] if wrong else '-')
)";

// One consumer of the column: a transform kind with its options, or "xlsx"
// or "json" for a copy in Automatic; mode says how the judge reads its output.
struct Consumer
{
    QString kind;
    ParameterValues values;
    QString mode;
};

QList<Consumer> dateConsumers()
{
    return {
        {QStringLiteral("Compare_Cols"),
         {{QStringLiteral("Column1"), 1},
          {QStringLiteral("Comparison"), comparisonOperatorText(int(ComparisonOperator::EqualTo))},
          {QStringLiteral("Column2"), 2}},
         QStringLiteral("compare")},
        {QStringLiteral("Calculate"),
         {{QStringLiteral("Operation"), QStringLiteral("Month")}, {QStringLiteral("Column1"), 1}},
         QStringLiteral("month")},
        {QStringLiteral("Sort"), {{QStringLiteral("Columns"), QVariantList{1}}}, QStringLiteral("sort")},
        {QStringLiteral("Filter"),
         {{QStringLiteral("Columns"),
           QVariantList{true, false, QVariantList{1, int(ComparisonOperator::GreaterThanOrEqual), "1/1/2022"}}}},
         QStringLiteral("filter")},
        {QStringLiteral("Summary"), {{QStringLiteral("Check_For_Dates"), true}}, QStringLiteral("summary")},
        {QStringLiteral("xlsx"), {}, QStringLiteral("xlsx")},
    };
}

QList<Consumer> numberConsumers()
{
    return {
        {QStringLiteral("Sort"), {{QStringLiteral("Columns"), QVariantList{2}}}, QStringLiteral("nsort")},
        {QStringLiteral("Unique"),
         {{QStringLiteral("Column_Options"),
           QVariantList{int(Aggregate::KeepUnique), int(Aggregate::Maximum), int(Aggregate::Minimum)}}},
         QStringLiteral("unique")},
        {QStringLiteral("Javascript"), {{QStringLiteral("Script"), QStringLiteral("return $(v) + 1;")}},
         QStringLiteral("script")},
        {QStringLiteral("xlsx"), {}, QStringLiteral("xlsx")},
        {QStringLiteral("json"), {}, QStringLiteral("json")},
    };
}

// A document of the input aliased "in" feeding every consumer, each into an
// output of its own named after its mode; adds each mode and output path to
// judged. Empty on success, else what went wrong.
QString writeConsumersDocument(const ProgramRunner &runner, const QString &documentPath, const QString &input,
                               const QList<Consumer> &consumers, QStringList *judged)
{
    GraphScene scene;
    auto *in = new InputNode(int(FileFormat::DelimitedText), input, QString(), QStringLiteral("in"));
    in->setHasHeader(true);
    scene.addItem(in);
    in->setCentre({0, 0});
    // Read once, so that the columns have the identities the options name.
    in->process(false, false);
    if (in->state() != int(ItemStatus::UpToDate))
        return QStringLiteral("the input did not read");
    double y = 0;
    for (const Consumer &consumer : consumers) {
        const bool copy = consumer.kind == QLatin1String("xlsx") || consumer.kind == QLatin1String("json");
        const QString output = runner.path(consumer.mode + QLatin1Char('.') + (copy ? consumer.kind : QStringLiteral("csv")));
        QFile::remove(output);
        if (copy) {
            const bool xlsx = consumer.kind == QLatin1String("xlsx");
            auto *out = new OutputNode(int(xlsx ? FileFormat::ExcelXlsx : FileFormat::Json), output,
                                       xlsx ? QStringLiteral("Data") : QString(), consumer.mode);
            out->setBom(false);
            out->setLineEndings(int(LineEnding::Unix));
            scene.addItem(out);
            out->setCentre({2 * GraphScene::gridColumnSpacing, y});
            scene.addItem(new Connection(in, out));
        } else {
            const Transform *prototype = transformByTypeName(consumer.kind);
            if (!prototype)
                return QStringLiteral("no transform kind ") + consumer.kind;
            Transform *transform = addTransformBranch(scene, in, *prototype, output, consumer.mode, y);
            for (const auto &value : consumer.values) {
                Parameter *parameter = transform->optionByName(value.first);
                if (!parameter || !setOptionValue(parameter, value.second))
                    return QStringLiteral("option ") + value.first;
            }
        }
        y += GraphScene::gridRowSpacing;
        *judged << consumer.mode << output;
    }
    QString error;
    saveTransformDocument(scene, QString(), BatchValues(), documentPath, true, &error);
    return error;
}

} // namespace

class TestOddCellRuns : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void oneOddCellDecidesNothing_data();
    void oneOddCellDecidesNothing();

private:
    TestApplication m_application;
    ProgramRunner m_runner;
};

void TestOddCellRuns::initTestCase()
{
    if (!PythonScripts::hasModule(QStringLiteral("openpyxl")))
        QSKIP("python3-openpyxl is needed (scripts/setup.sh installs it)");
    TransformRegistry registry;
    registerTransformKinds(registry);
    registry.installPrototypes(*m_application.application());
    useDayFirstFormats(m_application.application(), m_runner);
}

void TestOddCellRuns::oneOddCellDecidesNothing_data()
{
    QTest::addColumn<QString>("family"); // "dates" or "numbers"
    QTest::addColumn<QString>("odd");
    QTest::addColumn<int>("row");

    const QList<int> rows = {1, 11, 40, 50, 60, 101, lateRow};
    for (const QString &family : {QStringLiteral("dates"), QStringLiteral("numbers")}) {
        const bool dates = family == QLatin1String("dates");
        for (const QString &odd : dates ? QStringList{"n/a", "-", "iso"} : QStringList{"n/a", "-"}) {
            for (const int row : rows) {
                QTest::newRow(qPrintable(QStringLiteral("%1, %2 at row %3").arg(family, odd).arg(row)))
                    << family << odd << row;
            }
        }
        QTest::newRow(qPrintable(family + QStringLiteral(", empty at rows 1 to 100")))
            << family << QStringLiteral("empty") << 1;
    }
}

void TestOddCellRuns::oneOddCellDecidesNothing()
{
    QFETCH(QString, family);
    QFETCH(QString, odd);
    QFETCH(int, row);

    const bool dates = family == QLatin1String("dates");
    const QString input = m_runner.path(QStringLiteral("in.csv"));
    m_runner.writeFile(QStringLiteral("in.csv"), dates ? datesFile(odd, row) : numbersFile(odd, row));
    const QString document = m_runner.path(QStringLiteral("odd.transform"));
    const QList<Consumer> consumers = dates ? dateConsumers() : numberConsumers();
    QStringList judged{input};
    const QString error = writeConsumersDocument(m_runner, document, input, consumers, &judged);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    const ProgramResult result = m_runner.run({document, QStringLiteral("-cli"), QStringLiteral("-verbose")});
    QVERIFY2(result.finished && result.exitCode == 0, qPrintable(result.report()));

    QByteArray verdicts;
    QVERIFY2(PythonScripts::runCode(QString::fromUtf8(judge), judged, &verdicts), verdicts.constData());
    QByteArray expected;
    for (const Consumer &consumer : consumers)
        expected += consumer.mode.toUtf8() + " 0 -\n";
    QCOMPARE(verdicts, expected);
}

DARTFOLD_TEST_APPLESS_MAIN(TestOddCellRuns)
#include "tst_oddcellruns.moc"
