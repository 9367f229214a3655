// The real program started with "-cli" on 5,000-row files whose date column
// changes after row 1,000: US dates whose day passes 12, or cells written
// d-M-yyyy among d/M/yyyy ones, beside a yyyy-M-d column. Every kind that
// compares cells by meaning (Compare Cols, If, Filter, Slice, New Rows,
// Concat Rows, Lookup "Equal") must answer each row as the dates mean, which
// Python's datetime works out from the same file; cells that read as dates no
// one way only are named in one warning per column on the item.
#include <QtTest>

#include "core/enums.h"
#include "core/enumtexts.h"
#include "transform/ifrules.h"

#include "core/appaccess.h"
#include "core/settings.h"

#include "../core/testapplication.h"
#include "../io/pythonscripts.h"
#include "onetransformdocument.h"
#include "programrun.h"
#include "transforms/transformkinds.h"

#include <QSettings>

namespace {

const int rowCount = 5000;
const int leadingRows = 1000;

// Dates the conditions look for: each appears early in the column's own
// format and late only in the other one.
const QDate sought(2021, 3, 14);
const QDate sliceStart(2022, 8, 21);
const QDate sliceEnd(2022, 10, 27);
const QDate base(2021, 1, 1);

enum class Layout {
    SecondFormat, // d/M/yyyy, every seventh late cell d-M-yyyy where that reads one way only
    UsDates,      // M/d/yyyy, no day above 12 in the leading rows
    Ambiguous,    // d/M/yyyy, every seventh late cell d-M-yyyy, day and month read both ways or not
};

QString columnFormat(Layout layout)
{
    return layout == Layout::UsDates ? QStringLiteral("M/d/yyyy") : QStringLiteral("d/M/yyyy");
}

QDate dateOfRow(int row)
{
    if (row == 500 || row == 1500 || row == 3000 || row == 4500)
        return sought;
    if (row == 2100)
        return sliceStart;
    if (row == 3900)
        return sliceEnd;
    QDate date = base.addDays((row * 37) % 730);
    while (date == sought || date == sliceStart || date == sliceEnd)
        date = date.addDays(1);
    return date;
}

// id, when, other (when's day as yyyy-M-d, a day later in every third row).
QByteArray datesFile(Layout layout)
{
    QByteArray text = "id,when,other\n";
    for (int row = 1; row <= rowCount; ++row) {
        QDate date = dateOfRow(row);
        if (layout == Layout::UsDates && row <= leadingRows)
            date = QDate(date.year(), date.month(), (date.day() - 1) % 12 + 1);
        QString format = columnFormat(layout);
        const bool late = row > leadingRows && (row % 7 == 0 || row % 1500 == 0 || row == 2100 || row == 3900);
        const bool oneWay = date.day() > 12 || date.day() == date.month();
        if (layout != Layout::UsDates && late && (oneWay || layout == Layout::Ambiguous))
            format = QStringLiteral("d-M-yyyy");
        const QDate other = row % 3 == 0 ? date.addDays(1) : date;
        text += QString::number(row).toUtf8() + ',' + date.toString(format).toUtf8() + ','
            + other.toString(QStringLiteral("yyyy-M-d")).toUtf8() + '\n';
    }
    return text;
}

// day (yyyy-M-d), label: every day the dates file may hold.
QByteArray labelsFile()
{
    QByteArray text = "day,label\n";
    for (int day = 0; day < 740; ++day) {
        const QDate date = base.addDays(day);
        text += date.toString(QStringLiteral("yyyy-M-d")).toUtf8() + ",L"
            + date.toString(QStringLiteral("yyyyMMdd")).toUtf8() + '\n';
    }
    return text;
}

// Works out what each kind must write from the input alone, reading a "when"
// cell with the column's format, else with d-M-yyyy (the late cells are
// written so that they mean one day), and prints how many output rows differ
// and the first of them. Arguments: kind, input, output, the column's format
// (strptime), then the kind's values (d/M/yyyy or M/d/yyyy as the column).
const char *judge = R"(
import csv, sys
from datetime import date, datetime, timedelta
kind, source, written, fmt = sys.argv[1:5]
values = [datetime.strptime(v, fmt).date() for v in sys.argv[5:]]
def when(cell):
    for f in (fmt, '%d-%m-%Y'):
        try:
            return datetime.strptime(cell, f).date()
        except ValueError:
            pass
    raise ValueError(cell)
def iso(cell):
    return datetime.strptime(cell, '%Y-%m-%d').date()
with open(source, newline='', encoding='utf-8') as f:
    rows = list(csv.reader(f))[1:]
with open(written, newline='', encoding='utf-8') as f:
    out = list(csv.reader(f))[1:]
dates = [when(r[1]) for r in rows]
if kind == 'Compare_Cols':
    meant = [r + ['true' if d == iso(r[2]) else 'false'] for r, d in zip(rows, dates)]
elif kind == 'If':
    meant = [r + ['early' if d < values[0] else 'late'] for r, d in zip(rows, dates)]
elif kind == 'Filter':
    meant = [r for r, d in zip(rows, dates) if d >= values[0]]
elif kind == 'Slice':
    start = dates.index(values[0])
    end = dates.index(values[1], start + 1)
    meant = rows[start:end + 1]
elif kind == 'New_Rows':
    meant = []
    for r, d in zip(rows, dates):
        meant.append(r)
        if d == values[0]:
            meant.append(['', '', ''])
elif kind == 'Concat_Rows':
    meant, pending = [], list(rows[0])
    for r, d in zip(rows[1:], dates[1:]):
        for column, cell in enumerate(r):
            if (column == 1 and d == values[0]) or (column == 2 and iso(cell) == values[0]):
                if pending:
                    meant.append(pending)
                pending = []
            else:
                pending.append(cell)
    meant.append(pending)
    width = max(len(m) for m in meant)
    meant = [m + [''] * (width - len(m)) for m in meant]
elif kind == 'Lookup':
    meant = [r + ['L' + d.strftime('%Y%m%d')] for r, d in zip(rows, dates)]
wrong = [i + 1 for i, (m, o) in enumerate(zip(meant, out)) if m != o]
if len(meant) != len(out):
    wrong.append(min(len(meant), len(out)) + 1)
print(len(wrong), wrong[0] if wrong else '-')
)";

// Counts the "when" cells that miss the column's format and that the
// preferences' formats read as more than one day: prints the count and the
// first one's row.
const char *judgeAmbiguous = R"(
import csv, sys
from datetime import datetime
formats = [a + s + b + s + c for s in '/-' for a, b, c in (('%d', '%m', '%Y'), ('%m', '%d', '%Y'), ('%Y', '%m', '%d'),
           ('%d', '%m', '%y'), ('%m', '%d', '%y'), ('%y', '%m', '%d'))]
def reads(cell, f):
    try:
        return datetime.strptime(cell, f).date()
    except ValueError:
        return None
with open(sys.argv[1], newline='', encoding='utf-8') as f:
    rows = list(csv.reader(f))[1:]
text = [i + 1 for i, r in enumerate(rows)
        if reads(r[1], formats[0]) is None and len({reads(r[1], f) for f in formats} - {None}) != 1]
print(len(text), text[0])
)";

QString textOf(ComparisonOperator op)
{
    return comparisonOperatorText(int(op));
}

} // namespace

class TestLateDateConditionsRun : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void everyRowAsTheDatesMean_data();
    void everyRowAsTheDatesMean();
    void cellsComparedAsTextAreWarnedOf_data();
    void cellsComparedAsTextAreWarnedOf();

private:
    static void addColumns();
    void addKinds(Layout layout);
    // Writes "<kind>_<file>.transform": the dates file (and the labels for
    // Lookup) into the kind with its options, out to "<kind>_<file>_out.csv".
    // The flow is run here first, and the item's warnings kept.
    QString writeDocument(const QString &kind, const QString &file, Layout layout, QStringList &itemWarnings);
    QByteArray python(const char *code, const QStringList &arguments);
    ProgramResult run(const QString &document);

    TestApplication m_application;
    ProgramRunner m_runner;
};

void TestLateDateConditionsRun::initTestCase()
{
    if (!QFile::exists(QLatin1String(PythonScripts::interpreter())))
        QSKIP("/usr/bin/python3 is needed");
    TransformRegistry registry;
    registerTransformKinds(registry);
    registry.installPrototypes(*m_application.application());
    // Day-first formats come first, as outside the United States, here and in
    // the program.
    settings()->setDateFormats(Settings::defaultDayFirstDateFormats());
    QSettings(m_runner.path(QStringLiteral(".config/Penwick/Dartfold.conf")), QSettings::IniFormat)
        .setValue(QStringLiteral("date_formats"), QStringLiteral("d/M/yyyy\nM/d/yyyy\nyyyy/M/d\nd/M/yy\nM/d/yy\n"
                                                                 "yy/M/d\nd-M-yyyy\nM-d-yyyy\nyyyy-M-d\nd-M-yy\n"
                                                                 "M-d-yy\nyy-M-d"));
    m_runner.writeFile(QStringLiteral("second.csv"), datesFile(Layout::SecondFormat));
    m_runner.writeFile(QStringLiteral("us.csv"), datesFile(Layout::UsDates));
    m_runner.writeFile(QStringLiteral("ambiguous.csv"), datesFile(Layout::Ambiguous));
    m_runner.writeFile(QStringLiteral("labels.csv"), labelsFile());
}

QString TestLateDateConditionsRun::writeDocument(const QString &kind, const QString &file, Layout layout,
                                                 QStringList &itemWarnings)
{
    const QString format = columnFormat(layout);
    const QString soughtText = sought.toString(format);
    const QString name = kind + QLatin1Char('_') + file.section(QLatin1Char('.'), 0, 0);
    OneTransformScene document(m_runner.path(file), kind, m_runner.path(name + QStringLiteral("_out.csv")));
    if (!document.error.isEmpty())
        return QString();
    Transform *transform = document.transform();
    auto set = [transform](const QString &option, const QVariant &value) {
        Parameter *parameter = transform->optionByName(option);
        if (!parameter || !setOptionValue(parameter, value))
            qWarning() << "no option" << option;
    };
    const int when = 2;
    if (kind == QLatin1String("Compare_Cols")) {
        set(QStringLiteral("Column1"), when);
        set(QStringLiteral("Comparison"), textOf(ComparisonOperator::EqualTo));
        set(QStringLiteral("Column2"), 3);
    } else if (kind == QLatin1String("If")) {
        Parameter *rules = transform->optionByName(QStringLiteral("If"));
        IfRules early;
        IfClause clause;
        clause.conditions = {Condition(rules->columnIdForNumber(when), int(ComparisonOperator::LessThan),
                                       QDate(2021, 7, 1).toString(format))};
        clause.result = QStringLiteral("early");
        early.clauses = {clause};
        early.elseText = QStringLiteral("late");
        rules->setValue(ifRulesToVariant(early));
    } else if (kind == QLatin1String("Filter")) {
        set(QStringLiteral("Columns"),
            QVariantList{true, false,
                         QVariantList{when, int(ComparisonOperator::GreaterThanOrEqual),
                                      QDate(2022, 1, 1).toString(format)}});
    } else if (kind == QLatin1String("Slice")) {
        set(QStringLiteral("From_Column"), when);
        set(QStringLiteral("From_Operation"), textOf(ComparisonOperator::EqualTo));
        set(QStringLiteral("From_Value"), sliceStart.toString(format));
        set(QStringLiteral("To_Mode"), QStringLiteral("Next row where"));
        set(QStringLiteral("To_Column"), when);
        set(QStringLiteral("To_Operation"), textOf(ComparisonOperator::EqualTo));
        set(QStringLiteral("To_Value"), sliceEnd.toString(format));
    } else if (kind == QLatin1String("New_Rows")) {
        set(QStringLiteral("Number_Const_Name"), 1);
        set(QStringLiteral("Location_Name"), QStringLiteral("Below each row"));
        set(QStringLiteral("For_Name"), QStringLiteral("Rows where"));
        set(QStringLiteral("Match_Column_Name"), when);
        set(QStringLiteral("Match_Type_Name"), textOf(ComparisonOperator::EqualTo));
        set(QStringLiteral("Match_Value_Name"), soughtText);
    } else if (kind == QLatin1String("Concat_Rows")) {
        set(QStringLiteral("Mode"), QStringLiteral("Variable"));
        set(QStringLiteral("Matches"), textOf(ComparisonOperator::EqualTo));
        set(QStringLiteral("Value"), soughtText);
    } else if (kind == QLatin1String("Lookup")) {
        auto *labels = new InputNode(0, m_runner.path(QStringLiteral("labels.csv")), QString(),
                                     QStringLiteral("labels"));
        document.scene.addItem(labels);
        labels->setCentre({0, GraphScene::gridRowSpacing});
        labels->process(false, false);
        document.scene.addItem(new Connection(labels, document.item));
        transform->createParameters({document.in, labels}, true);
        set(QStringLiteral("Top_Lookup_Column"), when);
        set(QStringLiteral("Bottom_Lookup_Column"), 1);
        set(QStringLiteral("Bottom_Value_Column"), 2);
        set(QStringLiteral("Match_Type"), QStringLiteral("Equal"));
    }
    document.scene.run(GraphScene::Everything, true);
    itemWarnings = transform->warnings();
    const QString path = m_runner.path(name + QStringLiteral(".transform"));
    const QString error = document.save(path);
    if (!error.isEmpty())
        qWarning() << error;
    return path;
}

QByteArray TestLateDateConditionsRun::python(const char *code, const QStringList &arguments)
{
    QByteArray output;
    if (!PythonScripts::runCode(QString::fromUtf8(code), arguments, &output))
        qWarning() << output;
    return output.trimmed();
}

ProgramResult TestLateDateConditionsRun::run(const QString &document)
{
    return m_runner.run({document, QStringLiteral("-cli"), QStringLiteral("-verbose")});
}

void TestLateDateConditionsRun::addColumns()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("layout");
    QTest::addColumn<QStringList>("values");
}

void TestLateDateConditionsRun::addKinds(Layout layout)
{
    const QString format = columnFormat(layout);
    const QString file = layout == Layout::UsDates ? QStringLiteral("us.csv")
                                                   : layout == Layout::Ambiguous ? QStringLiteral("ambiguous.csv")
                                                                                 : QStringLiteral("second.csv");
    const QString soughtText = sought.toString(format);
    const QList<QPair<QString, QStringList>> kinds = {
        {QStringLiteral("Compare_Cols"), {}},
        {QStringLiteral("If"), {QDate(2021, 7, 1).toString(format)}},
        {QStringLiteral("Filter"), {QDate(2022, 1, 1).toString(format)}},
        {QStringLiteral("Slice"), {sliceStart.toString(format), sliceEnd.toString(format)}},
        {QStringLiteral("New_Rows"), {soughtText}},
        {QStringLiteral("Concat_Rows"), {soughtText}},
        {QStringLiteral("Lookup"), {}},
    };
    for (const auto &kind : kinds) {
        QTest::newRow(qPrintable(kind.first + QStringLiteral(", ") + file))
            << kind.first << file << int(layout) << kind.second;
    }
}

void TestLateDateConditionsRun::everyRowAsTheDatesMean_data()
{
    addColumns();
    addKinds(Layout::SecondFormat);
    addKinds(Layout::UsDates);
}

void TestLateDateConditionsRun::everyRowAsTheDatesMean()
{
    QFETCH(QString, kind);
    QFETCH(QString, file);
    QFETCH(int, layout);
    QFETCH(QStringList, values);

    QStringList itemWarnings;
    const QString document = writeDocument(kind, file, Layout(layout), itemWarnings);
    QVERIFY(QFile::exists(document));
    // Every cell reads as one day: no cell is compared as text.
    QCOMPARE(itemWarnings, QStringList());
    const ProgramResult result = run(document);
    QVERIFY2(result.finished && result.exitCode == 0, qPrintable(result.report()));
    const QString written = document.chopped(int(strlen(".transform"))) + QStringLiteral("_out.csv");
    const QString format = Layout(layout) == Layout::UsDates ? QStringLiteral("%m/%d/%Y") : QStringLiteral("%d/%m/%Y");
    QCOMPARE(python(judge, QStringList{kind, m_runner.path(file), written, format} + values), QByteArray("0 -"));
}

void TestLateDateConditionsRun::cellsComparedAsTextAreWarnedOf_data()
{
    addColumns();
    addKinds(Layout::Ambiguous);
}

// The cells that read as two days stay text, and one warning per column says
// how many and where the first is; the typical yyyy-M-d column has none.
void TestLateDateConditionsRun::cellsComparedAsTextAreWarnedOf()
{
    QFETCH(QString, kind);
    QFETCH(QString, file);

    const QList<QByteArray> counted = python(judgeAmbiguous, {m_runner.path(file)}).split(' ');
    QCOMPARE(counted.size(), 2);
    QVERIFY(counted.at(0).toInt() > 100);
    const QString warning = QStringLiteral("In column 'when' %1 value(s) read as dates neither in its format "
                                           "'d/M/yyyy' nor one way only in another date format of the "
                                           "preferences, and are compared as text, the first in row %2.")
                                .arg(QString::fromLatin1(counted.at(0)), QString::fromLatin1(counted.at(1)));
    QStringList itemWarnings;
    const ProgramResult result = run(writeDocument(kind, file, Layout::Ambiguous, itemWarnings));
    QVERIFY2(result.finished && result.exitCode == 0, qPrintable(result.report()));
    QCOMPARE(itemWarnings, QStringList{warning});
}

DARTFOLD_TEST_APPLESS_MAIN(TestLateDateConditionsRun)
#include "tst_latedateconditionsrun.moc"
