// Real "-cli" runs, judged by Python, of the items that rank, order and pick
// values: Sort's ranks give exactly equal texts one rank under every rank
// type when case is ignored or the locale collates (100,000 rows of five
// texts give five dense ranks); a day written in the second format of the
// preferences is that day to Sort, Sequence, Difference and Unique; Pivot,
// Stats and Summary keep ids past a double's precision apart.
#include <QtTest>

#include "graph/connection.h"
#include "transform/sortlevel.h"
#include "transforms/transformkinds.h"

#include "../core/testapplication.h"
#include "../io/pythonscripts.h"
#include "dayfirstdates.h"
#include "onetransformdocument.h"
#include "programrun.h"

namespace {

// Prints how many rows (or values) are wrong and the first of them
// (1-based), "0 -" when none is.
const char *judge = R"(
import csv, sys, unicodedata
from datetime import datetime
from decimal import Decimal, InvalidOperation
mode, written, *sources = sys.argv[1:]
def read(path):
    with open(path, newline='', encoding='utf-8') as f:
        return list(csv.reader(f))
def day(text):
    for form in ('%Y-%m-%d', '%d/%m/%Y'):
        try:
            return datetime.strptime(text, form).date()
        except ValueError:
            pass
    return None
def number(text):
    try:
        return Decimal(text)
    except InvalidOperation:
        return None
out = read(written)
rows = read(sources[0])[1:]
wrong = []
if mode.startswith('rank'):
    # rank <case|collate> <method> <rank-by column or -1>
    _, compare, method, by = mode.split()
    by = int(by)
    def run(text):
        if compare == 'case':
            return text.lower()
        base = ''.join(c for c in unicodedata.normalize('NFD', text) if not unicodedata.combining(c))
        return (base, unicodedata.normalize('NFC', text))
    order = sorted(range(len(rows)), key=lambda i: (run(rows[i][0]), rows[i][0], i))
    groups = {}
    for position, i in enumerate(order):
        groups.setdefault(rows[i][by] if by >= 0 else '', []).append(position)
    ranks = {}
    for positions in groups.values():
        n, first, dense = len(positions), 0, 0
        while first < n:
            last = first
            while last + 1 < n and rows[order[positions[last + 1]]][0] == rows[order[positions[first]]][0]:
                last += 1
            dense += 1
            value = {'Minimum': first + 1, 'Average': (first + last + 2) / 2, 'Maximum': last + 1,
                     'Dense': dense, 'Cumulative': (last + 1) / n}[method]
            for p in positions[first:last + 1]:
                ranks[p] = value
            first = last + 1
    if len(out) != len(rows) + 1:
        wrong.append(0)
    for position, (i, o) in enumerate(zip(order, out[1:]), 1):
        if o[:-1] != rows[i] or abs(float(o[-1]) - ranks[position - 1]) > 1e-12:
            wrong.append(position)
    if method == 'Dense' and by < 0 and len({o[-1] for o in out[1:]}) != len({r[0] for r in rows}):
        wrong.append(-1)
elif mode == 'sort':
    days = [day(r[0]) for r in rows]
    if sorted(map(tuple, (o[:-1] for o in out[1:]))) != sorted(map(tuple, rows)):
        wrong.append(0)
    for i, o in enumerate(out[1:], 1):
        d = day(o[0])
        if i > 1 and d < day(out[i - 1][0]) or o[-1] != str(1 + sum(1 for e in days if e < d)):
            wrong.append(i)
elif mode == 'sequence':
    seen = [day(o[0]) for o in out[1:]]
    if None in seen or min(seen) != min(map(day, (r[0] for r in rows))):
        wrong.append(0)
    wrong += [i + 1 for i in range(1, len(seen)) if (seen[i] - seen[i - 1]).days != 1]
    kept = [tuple(o) for o in out[1:] if o[1]]
    if sorted(kept) != sorted(map(tuple, rows)):
        wrong.append(-1)
elif mode == 'difference':
    keys = [o[6] for o in out[1:]]
    seen = [day(k) for k in keys]
    wrong += [i + 1 for i in range(1, len(seen)) if seen[i] < seen[i - 1]]
    if None in seen or sorted(keys) != sorted(r[0] for source in sources for r in read(source)[1:]):
        wrong.append(0)
elif mode in ('unique max', 'unique min'):
    pick = max if mode == 'unique max' else min
    groups = {}
    for r in rows:
        groups.setdefault(r[0], []).append(day(r[1]))
    got = {o[0]: day(o[1]) for o in out[1:]}
    wrong += [i for i, (k, days) in enumerate(sorted(groups.items()), 1) if got.get(k) != pick(days)]
else:
    # <pivot|stats|summary> <statistic>: the numbers of column 2 of each group
    # (column 1), picked exactly.
    kind, statistic = mode.split()
    groups = {}
    for r in rows:
        groups.setdefault(r[0], []).append(number(r[1]))
    def meant(values):
        if statistic == 'Minimum':
            return {min(values)}
        if statistic == 'Maximum':
            return {max(values)}
        if statistic == 'Range':
            return {max(values) - min(values)}
        counts = {}
        for v in values:
            counts[v] = counts.get(v, 0) + 1
        return {v for v, c in counts.items() if c == max(counts.values())}
    everything = [v for values in groups.values() for v in values]
    if kind == 'pivot':
        got = {o[0]: o[1] for o in out[1:]}
        wanted = dict((k, meant(v)) for k, v in groups.items())
        wanted['Grand ' + statistic] = meant(everything)
    elif kind == 'stats':
        got = {'all': out[-1][1]}
        wanted = {'all': meant(everything)}
    else:
        names = {'Minimum': 'Min numeric', 'Maximum': 'Max numeric', 'Range': 'Range numeric', 'Mode': 'Mode numeric'}
        got = {'all': {o[0]: o[1] for o in out[1:]}[names[statistic]]}
        wanted = {'all': meant(everything)}
    for i, (key, values) in enumerate(sorted(wanted.items()), 1):
        if key not in got or {number(t) for t in got[key].split(',')} != values:
            print(key, got.get(key), values, file=sys.stderr)
            wrong.append(i)
print(len(wrong), wrong[0] if wrong else '-')
)";

// Sets an option from a test table's value: pivot levels and column lists
// as 1-based column numbers, everything else as setOptionValue takes it.
bool setTableOption(Parameter *parameter, const QVariant &value)
{
    // A pivot option takes a list of levels, so the single column number becomes a list of one. A
    // number that has no column gives a null id; the false returned then fails the check in
    // runAndJudge, which prints the option's name.
    if (parameter->kind() == ParameterKind::PivotColumns) {
        const ColumnId column = parameter->columnIdForNumber(value.toInt());
        parameter->setValue(sortLevelsToVariant({{column, true}}));
        return !column.isNull();
    }
    // This kind also gets a list of one number. Nothing is checked here: the result is true
    // whatever the number.
    if (parameter->kind() == ParameterKind::MultipleColumns) {
        parameter->setValue(parameter->columnNumbersToVariant({value.toInt()}));
        return true;
    }
    return setOptionValue(parameter, value);
}

// Rows of the texts in a scrambled order, each with its row number, and
// with a group of three when grouped.
QByteArray textRows(const QStringList &texts, int rows, bool grouped)
{
    // The judge takes the text from the first column and the group from index 2, counted from 0.
    // Sort is told the same group column as 3, counted from 1. A new column before g would change
    // both numbers in ranksOfEqualTexts.
    QByteArray text = grouped ? "w,n,g\n" : "w,n\n";
    // With five texts, row 0 takes the first, row 1 the fifth (7919 % 9973 % 5 is 4) and row 2 the
    // first again (15838 % 9973 is 5865, and 5865 % 5 is 0). Equal texts thus lie scattered, and
    // the sort has to bring them together.
    for (int row = 0; row < rows; ++row) {
        // Piece by piece: a joined piece appended reserves only its own
        // size, so that each row would copy the text so far.
        text.append(texts.at(int(qint64(row) * 7919 % 9973 % texts.size())).toUtf8()).append(',');
        // The row number makes each row different, so the judge can tell which of the rows with
        // equal text stands at a place. It expects those in the order of the source.
        text.append(QByteArray::number(row));
        // As 31 % 3 is 1, the groups simply go round: g0, g1, g2, g0 and so on.
        if (grouped)
            text.append(",g").append(QByteArray::number(row * 31 % 3));
        text.append('\n');
    }
    return text;
}

// ISO days of January and February 2024 in a scrambled order (each once in
// 59 rows), those of the listed rows written day first where that can be
// read one way only (13/01/2024); without the days whose offset from the
// first is a multiple of skip.
QByteArray dayRows(int rows, const QList<int> &dayFirstRows, int skip)
{
    QByteArray text = "d,n\n";
    for (int row = 1; row <= rows; ++row) {
        // 59 is prime, so any 59 rows in succession reach each offset from 0 to 58 once. Row 1 is
        // offset 37, 7 February; row 3 is 111 % 59 = 52, 22 February. More than 59 rows repeat
        // days, which gives Sort its ties.
        const QDate date = QDate(2024, 1, 1).addDays(row * 37 % 59);
        // The test for skip > 0 comes first because 0 means that no day is left out, and a
        // remainder by 0 is undefined. With skip 7 the offsets 0, 7, 14 up to 56 go: nine days,
        // the very first among them.
        if (skip > 0 && row * 37 % 59 % skip == 0)
            continue;
        // A listed row whose day is 12 or less stays in ISO form without notice, so a caller has
        // to pick rows with later days. Those in use do: row 3 is 22 February, row 55 is 30
        // January, row 120 is 16 January and row 191 is 16 February.
        const bool dayFirst = dayFirstRows.contains(row) && date.day() > 12;
        const QString format = dayFirst ? QStringLiteral("dd/MM/yyyy") : QStringLiteral("yyyy-MM-dd");
        // The number is never empty. The judge of Sequence relies on that: output rows with a
        // second cell are taken as source rows and compared with the input, those without one as
        // days that were filled in.
        text += date.toString(format).toUtf8() + ',' + QByteArray::number(row) + '\n';
    }
    return text;
}

// Groups of long ids, each with repeats: 17- to 20-digit numbers that a
// double holds as one.
QByteArray idRows()
{
    QByteArray text = "g,id\n";
    // 9007199254740992 is 2 to the power of 53; the number after it has no double of its own and
    // rounds back to it. The judge reads the ids as Python Decimals, so neighbours stay apart
    // there, and the widest difference, of 23 digits, still fits the default 28 digits of Decimal.
    const QList<QByteArray> ids{"12345678901234567", "12345678901234568", "12345678901234569",
                                "9007199254740992",  "9007199254740993",  "-12345678901234567891",
                                "-12345678901234567890", "12345678901234567890123", "12345678901234567890124"};
    // The factor 7 has no divisor in common with 23, so 23 rows in succession give each remainder
    // once, and the nine ids all occur. 9007199254740993 comes 7 times in these 60 rows and 9
    // times in the rows added below, 16 in all; no other id comes more than 9 times, so the mode
    // of the whole table is a single number.
    for (int row = 0; row < 60; ++row) {
        const int pick = row * 7 % 23 % ids.size();
        text += 'k' + QByteArray::number(row % 3) + ',' + ids.at(pick) + '\n';
    }
    // Mode: a number a double merges with others, most often of all.
    for (int row = 0; row < 9; ++row)
        text += "k" + QByteArray::number(row % 3) + ",9007199254740993\n";
    return text;
}

} // namespace

// The test functions share one application and one folder of files. Each data row goes through
// runAndJudge, which writes its inputs, builds and saves a document in this process, has the
// program run it in a process of its own, and leaves the verdict to the Python script.
class TestEqualValuesRun : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void ranksOfEqualTexts_data();
    void ranksOfEqualTexts();
    void daysInASecondFormat_data();
    void daysInASecondFormat();
    void longIds_data();
    void longIds();

private:
    // Runs one transform on the inputs (written as in1.csv, in2.csv...) and
    // judges its output in the mode.
    void runAndJudge(const QList<QByteArray> &inputs, const QString &kind, const ParameterValues &values,
                     const QString &mode);

    // Declared before m_runner, so it is built first and destroyed last.
    TestApplication m_application;
    // The files keep their names from one data row to the next and are overwritten, so the rows
    // depend on running one after another.
    ProgramRunner m_runner;
};

void TestEqualValuesRun::initTestCase()
{
    // Without the interpreter no output can be judged. A skip in initTestCase skips the test
    // functions as well, not just this one.
    if (!QFile::exists(QLatin1String(PythonScripts::interpreter())))
        QSKIP("/usr/bin/python3 is needed");
    TransformRegistry registry;
    registerTransformKinds(registry);
    registry.installPrototypes(*m_application.application());
    // Both are handed over because both sides read the days: this process when it builds the
    // document from the inputs, and the program when it runs the document.
    useDayFirstFormats(m_application.application(), m_runner);
}

// A check that fails in here returns from this method only, not from the test function that called
// it. The callers therefore have this call as their last statement; code put after it would run
// even after a failure.
void TestEqualValuesRun::runAndJudge(const QList<QByteArray> &inputs, const QString &kind,
                                     const ParameterValues &values, const QString &mode)
{
    QStringList paths;
    for (int i = 0; i < inputs.size(); ++i) {
        const QString name = QStringLiteral("in%1.csv").arg(i + 1);
        m_runner.writeFile(name, inputs.at(i));
        paths.append(m_runner.path(name));
    }
    const QString output = m_runner.path(QStringLiteral("out.csv"));
    const QString document = m_runner.path(QStringLiteral("equal.transform"));
    // Otherwise a run that writes nothing would leave the output of the data row before, and the
    // judge would read that. On the first row there is no file, and the result of the removal is
    // ignored.
    QFile::remove(output);

    OneTransformScene scene(paths.first(), kind, output);
    QVERIFY2(scene.error.isEmpty(), qPrintable(scene.error));
    QList<SourceItem *> sources{scene.in};
    // The scene already holds the first input, so this starts at the second and does nothing for a
    // kind with one input. The sources keep the order of the paths, which the judge gets too.
    for (int i = 1; i < paths.size(); ++i) {
        auto *in = new InputNode(0, paths.at(i), QString(), QStringLiteral("in%1").arg(i + 1));
        scene.scene.addItem(in);
        // Below the first: the inputs come top to bottom.
        in->setCentre({0, i * GraphScene::gridRowSpacing});
        // The file is read before the input is connected and handed to createParameters, since the
        // options name columns by number and need the columns to be there. The check on the state
        // stops the test here if the file could not be read.
        in->process(false, false);
        QCOMPARE(in->state(), int(ItemStatus::UpToDate));
        scene.scene.addItem(new Connection(in, scene.item));
        sources.append(in);
    }
    // This has to follow the loop, so that it sees all the sources, and precede the lookup by name
    // below, which finds the options it makes.
    scene.transform()->createParameters(sources, true);
    for (const auto &value : values) {
        Parameter *parameter = scene.transform()->optionByName(value.first);
        // An option that is not found and a value that is refused both end the test, with the
        // option's name as the message. A misspelt name in a test table therefore can't pass as a
        // default.
        QVERIFY2(parameter && setTableOption(parameter, value.second), qPrintable(value.first));
    }
    const QString error = scene.save(document);
    QVERIFY2(error.isEmpty(), qPrintable(error));

    const ProgramResult result = m_runner.run({document, QStringLiteral("-cli"), QStringLiteral("-verbose")});
    QVERIFY2(result.finished && result.exitCode == 0, qPrintable(result.report()));
    // A run can end with exit code 0 and still have warned about an option or an input, so the
    // text of the output is searched as well.
    QVERIFY2(!result.standardOutput.contains(QLatin1String("Warning")), qPrintable(result.report()));

    // The arguments are in the order the script unpacks them: mode, output, then the inputs. Most
    // modes read only the first input; difference reads them all.
    QByteArray judged;
    QVERIFY2(PythonScripts::runCode(QString::fromUtf8(judge), QStringList{mode, output} + paths, &judged),
             judged.constData());
    // Trimming removes the newline that print adds. A failure reads like "3 17": three wrong, the
    // first at 17. A first number of 0 or -1 stands for a check of the output as a whole, such as
    // its count of rows, rather than for a row.
    QCOMPARE(judged.trimmed(), QByteArray("0 -"));
}

void TestEqualValuesRun::ranksOfEqualTexts_data()
{
    QTest::addColumn<bool>("localeAware");
    QTest::addColumn<QString>("method");
    QTest::addColumn<int>("rows");
    QTest::addColumn<bool>("grouped");

    // For a text at places 3 to 6 of 40 the judge expects 3 as Minimum, 4.5 as Average, 6 as
    // Maximum and 0.15 (6 / 40) as Cumulative; Dense counts the different texts so far. With
    // groups, the places are counted within each group.
    for (const QString &method : {"Minimum", "Average", "Maximum", "Dense", "Cumulative"}) {
        for (const bool localeAware : {false, true}) {
            const QString name = method + (localeAware ? QStringLiteral(", by collation") : QStringLiteral(", without case"));
            QTest::newRow(qPrintable(name)) << localeAware << method << 40 << false;
            QTest::newRow(qPrintable(name + QStringLiteral(", by group"))) << localeAware << method << 40 << true;
        }
    }
    for (const bool localeAware : {false, true}) {
        for (const QString &method : {"Dense", "Average"}) {
            QTest::newRow(qPrintable(QStringLiteral("100,000 rows, %1, %2")
                                         .arg(method, localeAware ? "by collation" : "without case")))
                << localeAware << method << 100000 << false;
        }
    }
}

// apple, Apple and APPLE sort as one without case, but are three values;
// \u00e4 and a+U+0308 (e\u0301 and e+U+0301) collate as one, but are
// written otherwise.
void TestEqualValuesRun::ranksOfEqualTexts()
{
    QFETCH(bool, localeAware);
    QFETCH(QString, method);
    QFETCH(int, rows);
    QFETCH(bool, grouped);
    const QStringList texts = localeAware
        ? QStringList{QStringLiteral("\u00e4"), QStringLiteral("a\u0308"), QStringLiteral("b"),
                      QStringLiteral("e\u0301"), QStringLiteral("\u00e9")}
        : QStringList{QStringLiteral("apple"), QStringLiteral("Apple"), QStringLiteral("b"),
                      QStringLiteral("APPLE"), QStringLiteral("B")};
    // Without groups there is no third column, and Rank_By is 0 while the judge gets -1. The mode
    // has to stay four words, as in "rank collate Dense -1", because the script splits it at the
    // spaces.
    runAndJudge({textRows(texts, rows, grouped)}, QStringLiteral("Sort"),
                {{QStringLiteral("Columns"), QVariantList{1}},
                 {QStringLiteral("Case_Sensitive"), false},
                 {QStringLiteral("Locale_Aware_Sort"), localeAware},
                 {QStringLiteral("Rank_Add"), true},
                 {QStringLiteral("Rank_Types"), method},
                 {QStringLiteral("Rank_By"), grouped ? 3 : 0}},
                QStringLiteral("rank %1 %2 %3").arg(localeAware ? "collate" : "case", method).arg(grouped ? 2 : -1));
}

void TestEqualValuesRun::daysInASecondFormat_data()
{
    QTest::addColumn<QList<QByteArray>>("inputs");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<ParameterValues>("values");
    QTest::addColumn<QString>("mode");

    // Days written day first among the leading rows and past them.
    QTest::newRow("Sort, ranks")
        << QList<QByteArray>{dayRows(200, {3, 120, 191}, 0)} << "Sort"
        << ParameterValues{{QStringLiteral("Columns"), QVariantList{1}},
                           {QStringLiteral("Rank_Add"), true},
                           {QStringLiteral("Rank_Types"), QStringLiteral("Minimum")}}
        << "sort";
    // In 59 rows no day comes twice, and leaving out every seventh offset keeps 50 of them, from 2
    // January to 28 February. Sequence has to add the 8 days missing between these, and none
    // before 2 January: the judge wants the earliest day unchanged and steps of one day.
    QTest::newRow("Sequence") << QList<QByteArray>{dayRows(59, {3, 55}, 7)} << "Sequence"
                              << ParameterValues{{QStringLiteral("How_Name"), QStringLiteral("Missing dates")},
                                                 {QStringLiteral("Col_Name"), 1}}
                              << "sequence";
    QByteArray top = "k,v\n";
    QByteArray bottom = "k,v\n";
    // Each day once, in one of the two.
    for (int row = 1; row <= 110; ++row) {
        // 113 is prime and there are fewer rows than that, so no two rows share a day, and no key
        // is in both tables.
        const QDate date = QDate(2024, 1, 1).addDays(row * 37 % 113);
        // Row 5 is odd and goes to the top table as 13/03/2024; row 90 is even and goes to the
        // bottom one as 23/02/2024. Each input so has one such key, and both days are past 12,
        // which leaves one way to read them.
        const bool dayFirstKey = row == 5 || row == 90;
        (row % 2 ? top : bottom) += date.toString(dayFirstKey ? QStringLiteral("dd/MM/yyyy") : QStringLiteral("yyyy-MM-dd")).toUtf8()
                                    + ',' + QByteArray::number(row) + '\n';
    }
    // The judge takes the key from the seventh column of the output. It wants the keys of both
    // inputs there, written as they were, in the order of their days and not of their texts.
    QTest::newRow("Difference, sorted by key")
        << QList<QByteArray>{top, bottom} << "Difference"
        << ParameterValues{{QStringLiteral("By"), QStringLiteral("Key columns")},
                           {QStringLiteral("Top_Key_Column"), 1},
                           {QStringLiteral("Bottom_Key_Column"), 1},
                           {QStringLiteral("Sort_by_Key"), true}}
        << "difference";
    // Days written d/M/yyyy, some yyyy-M-d among them.
    QByteArray groups = "k,d\n";
    for (int row = 1; row <= 150; ++row) {
        // Row 1 is 2357 days on, written 15/6/2005. Days up to 12 are written day first here too,
        // so a reader that takes the month first would get other dates. Picked as text, the
        // largest would be wrong as well: "9/1/2001" comes after "15/6/2005".
        const QDate date = QDate(1999, 1, 1).addDays(row * 2357 % 8000);
        const bool iso = row % 13 == 0;
        groups += 'k' + QByteArray::number(row % 5) + ','
                  + date.toString(iso ? QStringLiteral("yyyy-M-d") : QStringLiteral("d/M/yyyy")).toUtf8() + '\n';
    }
    // The list has one entry per column: k is the key, and d is reduced to its latest or earliest
    // day. The same word ends the mode, which tells the script to pick with max or min.
    for (const QString &pick : {QStringLiteral("max"), QStringLiteral("min")}) {
        QTest::newRow(qPrintable(QStringLiteral("Unique, ") + pick))
            << QList<QByteArray>{groups} << "Unique"
            << ParameterValues{{QStringLiteral("Column_Options"),
                                QVariantList{int(Aggregate::KeepUnique),
                                             int(pick == QLatin1String("max") ? Aggregate::Maximum : Aggregate::Minimum)}}}
            << QStringLiteral("unique ") + pick;
    }
}

void TestEqualValuesRun::daysInASecondFormat()
{
    QFETCH(QList<QByteArray>, inputs);
    QFETCH(QString, kind);
    QFETCH(ParameterValues, values);
    QFETCH(QString, mode);
    runAndJudge(inputs, kind, values, mode);
}

void TestEqualValuesRun::longIds_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<ParameterValues>("values");
    QTest::addColumn<QString>("mode");

    // For Pivot the judge expects a row for each of the groups k0 to k2 and one named "Grand " and
    // the statistic; for Stats it reads the second cell of the last row. Several modes may share a
    // cell, split at the commas and compared as a set.
    for (const QString &statistic : {"Minimum", "Maximum", "Mode"}) {
        QTest::newRow(qPrintable(QStringLiteral("Pivot, ") + statistic))
            << "Pivot"
            << ParameterValues{{QStringLiteral("Columns"), 1},
                               {QStringLiteral("Sum"), 2},
                               {QStringLiteral("Summarize_As"), statistic}}
            << QStringLiteral("pivot ") + statistic;
        QTest::newRow(qPrintable(QStringLiteral("Stats, ") + statistic))
            << "Stats"
            << ParameterValues{{QStringLiteral("Columns"), 2}, {QStringLiteral("Calculation"), statistic}}
            << QStringLiteral("stats ") + statistic;
    }
    // The statistic is not among the values here: Check_Stats gives them together, so the four
    // rows run the same options and differ only in the line of the output that the judge looks up.
    for (const QString &statistic : {"Minimum", "Maximum", "Range", "Mode"}) {
        QTest::newRow(qPrintable(QStringLiteral("Summary, ") + statistic))
            << "Summary"
            << ParameterValues{{QStringLiteral("Columns"), 2}, {QStringLiteral("Check_Stats"), true}}
            << QStringLiteral("summary ") + statistic;
    }
}

void TestEqualValuesRun::longIds()
{
    QFETCH(QString, kind);
    QFETCH(ParameterValues, values);
    QFETCH(QString, mode);
    runAndJudge({idRows()}, kind, values, mode);
}

DARTFOLD_TEST_APPLESS_MAIN(TestEqualValuesRun)
#include "tst_equalvaluesrun.moc"
