// Real "-cli" runs of the items that compare values exactly: Unique's
// Maximum and Minimum copy the cell of the greatest and least number, long
// ones and ones so near zero that a double keeps fewer digits included;
// Filter, If, Compare Cols and Sort tell such numbers apart; Sort's ranks
// tell apple from Apple when the order does not; Sequence takes a day
// written in another date format for the day it names.
#include <QtTest>

#include "core/enums.h"
#include "core/enumtexts.h"
#include "core/settings.h"
#include "transform/ifrules.h"
#include "transforms/transformkinds.h"

#include "../core/testapplication.h"
#include "onetransformdocument.h"
#include "dayfirstdates.h"
#include "programrun.h"

#include <QSettings>

namespace {

// An If option given as [column, operator, value, then, else].
bool setIfRules(Parameter *parameter, const QVariantList &fields)
{
    // The column is given by number and turned into an id through the parameter. A null id ends
    // here, before setValue, so the parameter stays as it was and run() gives up with a warning
    // that names the option.
    const ColumnId column = parameter->columnIdForNumber(fields.at(0).toInt());
    if (column.isNull())
        return false;
    IfClause clause;
    clause.conditions.append(Condition(column, fields.at(1).toInt(), fields.at(2).toString()));
    clause.result = fields.at(3).toString();
    IfRules rules;
    rules.clauses.append(clause);
    rules.elseText = fields.at(4).toString();
    parameter->setValue(ifRulesToVariant(rules));
    return true;
}

} // namespace

// Each data row goes the whole way through the real program. run() writes the CSV, builds and
// saves a document with one transform, starts the program on it and returns the bytes of the file
// it wrote. The comparison is on bytes, so the spelling of a number counts as well as its value.
class TestExactComparisonsRun : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void exactResults_data();
    void exactResults();
    void sequenceReadsOtherFormats();

private:
    // Runs the document of one transform on input.csv; the output's bytes.
    QByteArray run(const QByteArray &input, const QString &kind, const ParameterValues &values);

    // Declared before m_runner, so it is constructed first and destroyed last.
    TestApplication m_application;
    ProgramRunner m_runner;
};

void TestExactComparisonsRun::initTestCase()
{
    // The scene in run() is built in this process, so the transform kinds have to be registered
    // here before a transform can be made from its kind name.
    TransformRegistry registry;
    registerTransformKinds(registry);
    registry.installPrototypes(*m_application.application());
    useDayFirstFormats(m_application.application(), m_runner);
}

QByteArray TestExactComparisonsRun::run(const QByteArray &input, const QString &kind, const ParameterValues &values)
{
    m_runner.writeFile(QStringLiteral("input.csv"), input);
    const QString output = m_runner.path(QStringLiteral("output.csv"));
    const QString document = m_runner.path(QStringLiteral("exact.transform"));
    // The rows share the same three file names. Without this removal, a run that wrote nothing
    // would be judged by the output of the row before it.
    QFile::remove(output);
    OneTransformScene scene(m_runner.path(QStringLiteral("input.csv")), kind, output);
    // Failures in this method return empty bytes, which none of the expected outputs equals, so
    // the caller's check fails and the warning tells why.
    if (!scene.error.isEmpty()) {
        qWarning("%s", qPrintable(scene.error));
        return QByteArray();
    }
    for (const auto &value : values) {
        Parameter *parameter = scene.transform()->optionByName(value.first);
        // An unknown option name gives a null parameter and stops the expression there. If rules
        // take their own path because their list holds a column number that must become an id;
        // other kinds of option go to setOptionValue as they are.
        const bool set = parameter
                         && (parameter->kind() == ParameterKind::IfRules ? setIfRules(parameter, value.second.toList())
                                                                          : setOptionValue(parameter, value.second));
        if (!set) {
            qWarning("option %s", qPrintable(value.first));
            return QByteArray();
        }
    }
    const QString error = scene.save(document);
    if (!error.isEmpty()) {
        qWarning("%s", qPrintable(error));
        return QByteArray();
    }
    // The document on disk is what the program gets, so the options have to survive saving and
    // loading before they take effect.
    const ProgramResult result = m_runner.run({document, QStringLiteral("-cli")});
    if (!result.finished || result.exitCode != 0) {
        qWarning("%s", qPrintable(result.report()));
        return QByteArray();
    }
    return m_runner.readFile(output);
}

// Near 1.2e19 neighbouring doubles lie 2048 apart, so the numbers ending in 889, 890 and 891 are
// one and the same double. Only a comparison of the digits finds 891 as the maximum of group a,
// and 0.1 as its minimum beside 0.10000000000000000001. In group c the text x does not take part
// in the minimum.
void TestExactComparisonsRun::exactResults_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<ParameterValues>("values");
    QTest::addColumn<QByteArray>("output");

    const int equalTo = int(ComparisonOperator::EqualTo);
    // The first of equal doubles would win: the greatest and least come later.
    QTest::newRow("Unique's Maximum and Minimum")
        << "Unique"
        << QByteArray("k,max,min\n"
                      "a,12345678901234567890,0.10000000000000000001\n"
                      "a,12345678901234567891,0.1\n"
                      "a,12345678901234567889,0.10000000000000000002\n"
                      "b,1e-322,1.01e-322\n"
                      "b,1.01e-322,1e-322\n"
                      "c,-12345678901234567890,x\n"
                      "c,-12345678901234567891,-12345678901234567891\n")
        << ParameterValues{{QStringLiteral("Column_Options"), QVariantList{0, 4, 5}}}
        << QByteArray("k,max,min\n"
                      "a,12345678901234567891,0.1\n"
                      "b,1.01e-322,1e-322\n"
                      "c,-12345678901234567890,-12345678901234567891\n");
    // Doubles this close to zero lie about 4.94e-324 apart. 1e-322, 1.01e-322 and 9.9e-323 are
    // 20.2, 20.4 and 20.04 such steps, so they all round to 20 steps and become one double.
    // 1.0e-322 and 0.1e-321 really are 1e-322, spelled differently.
    const QByteArray small("v,w\n"
                           "1e-322,1.01e-322\n"
                           "1.01e-322,1e-322\n"
                           "1.0e-322,0.1e-321\n"
                           "9.9e-323,1e-322\n"
                           "-1e-322,-1.01e-322\n");
    // Equal means equal in value: 1e-322 and 1.0e-322 both stay, each as it was written, while
    // 1.01e-322 and 9.9e-323 go although their doubles are the same.
    QTest::newRow("Filter, numbers near zero")
        << "Filter" << small
        << ParameterValues{{QStringLiteral("Columns"),
                            QVariantList{true, false, QVariantList{1, equalTo, QStringLiteral("1e-322")}}}}
        << QByteArray("v,w\n"
                      "1e-322,1.01e-322\n"
                      "1.0e-322,0.1e-321\n");
    QTest::newRow("If, numbers near zero")
        << "If" << small
        << ParameterValues{{QStringLiteral("If"), QVariantList{1, equalTo, QStringLiteral("1e-322"),
                                                               QStringLiteral("same"), QStringLiteral("other")}}}
        << QByteArray("v,w,If\n"
                      "1e-322,1.01e-322,same\n"
                      "1.01e-322,1e-322,other\n"
                      "1.0e-322,0.1e-321,same\n"
                      "9.9e-323,1e-322,other\n"
                      "-1e-322,-1.01e-322,other\n");
    // As doubles the first and fourth rows would be ties and give false. The third row is a true
    // tie, 1.0e-322 against 0.1e-321, and has to stay false.
    QTest::newRow("Compare Cols, numbers near zero")
        << "Compare_Cols" << small
        << ParameterValues{{QStringLiteral("Column1"), 1},
                           {QStringLiteral("Comparison"), comparisonOperatorText(ComparisonOperator::LessThan)},
                           {QStringLiteral("Column2"), 2}}
        << QByteArray("v,w,v < w\n"
                      "1e-322,1.01e-322,true\n"
                      "1.01e-322,1e-322,false\n"
                      "1.0e-322,0.1e-321,false\n"
                      "9.9e-323,1e-322,true\n"
                      "-1e-322,-1.01e-322,false\n");
    // 1e-322 and 1.0e-322 tie and keep their order from the input. Compared as doubles, the four
    // positive rows would all tie and stay in input order.
    QTest::newRow("Sort, numbers near zero")
        << "Sort" << small << ParameterValues{{QStringLiteral("Columns"), QVariantList{1}}}
        << QByteArray("v,w\n"
                      "-1e-322,-1.01e-322\n"
                      "9.9e-323,1e-322\n"
                      "1e-322,1.01e-322\n"
                      "1.0e-322,0.1e-321\n"
                      "1.01e-322,1e-322\n");
    // Without case the order ties apple and Apple, and keeps equal texts
    // together (ordered as written); the ranks tell them apart. Numbers
    // still tie by value.
    QTest::newRow("Sort's ranks without case")
        << "Sort" << QByteArray("v\napple\nb\nApple\napple\n")
        << ParameterValues{{QStringLiteral("Columns"), QVariantList{1}},
                           {QStringLiteral("Case_Sensitive"), false},
                           {QStringLiteral("Locale_Aware_Sort"), false},
                           {QStringLiteral("Rank_Add"), true}}
        << QByteArray("v,Rank\nApple,1\napple,2\napple,2\nb,4\n");
    // Dense ranks count the different texts: Apple 1, apple 2, B 3, and both b rows 4. B comes
    // before b because texts that differ only in case are ordered as written.
    QTest::newRow("Sort's dense ranks without case")
        << "Sort" << QByteArray("v\napple\nApple\nb\nB\nb\n")
        << ParameterValues{{QStringLiteral("Columns"), QVariantList{1}},
                           {QStringLiteral("Case_Sensitive"), false},
                           {QStringLiteral("Locale_Aware_Sort"), false},
                           {QStringLiteral("Rank_Add"), true},
                           {QStringLiteral("Rank_Types"), QStringLiteral("Dense")}}
        << QByteArray("v,Rank\nApple,1\napple,2\nB,3\nb,4\nb,4\n");
    // 1.0 and 1 share rank 1 although their texts differ, and 2 gets rank 3 because two rows come
    // before it.
    QTest::newRow("Sort's ranks of numbers without case")
        << "Sort" << QByteArray("v\n2\n1.0\n1\n")
        << ParameterValues{{QStringLiteral("Columns"), QVariantList{1}},
                           {QStringLiteral("Case_Sensitive"), false},
                           {QStringLiteral("Locale_Aware_Sort"), false},
                           {QStringLiteral("Rank_Add"), true}}
        << QByteArray("v,Rank\n1.0,1\n1,1\n2,3\n");
}

void TestExactComparisonsRun::exactResults()
{
    QFETCH(QString, kind);
    QFETCH(QByteArray, input);
    QFETCH(ParameterValues, values);
    QFETCH(QByteArray, output);
    QCOMPARE(run(input, kind, values), output);
}

// Days 1 January to 1 March 2021 but the 10th of January, written day
// first, the 25th of February as 2021-2-25 past the leading cells: only the
// 10th of January is missing.
void TestExactComparisonsRun::sequenceReadsOtherFormats()
{
    QByteArray input("d,v\n");
    const QDate first(2021, 1, 1);
    // Counts the rows written. January, February and 1 March make 60 days, so leaving out one day
    // gives 59.
    int rows = 0;
    for (QDate date = first; date <= QDate(2021, 3, 1); date = date.addDays(1)) {
        if (date == QDate(2021, 1, 10))
            continue;
        const QString text = date == QDate(2021, 2, 25) ? QStringLiteral("2021-2-25") : date.toString(QStringLiteral("d/M/yyyy"));
        input += text.toUtf8() + ',' + QByteArray::number(++rows) + '\n';
    }
    const QByteArray result = run(input, QStringLiteral("Sequence"),
                                  {{QStringLiteral("How_Name"), QStringLiteral("Missing dates")},
                                   {QStringLiteral("Col_Name"), 1}});
    // A final line break leaves an empty last piece, which removeAll drops below. An empty result
    // still splits into one empty piece; removeFirst takes it, and the count check then finds no
    // rows.
    QList<QByteArray> lines = result.split('\n');
    QVERIFY2(!lines.isEmpty(), result.constData());
    lines.removeFirst();
    lines.removeAll(QByteArray());
    // 59 rows and the one missing day make 60. Had 2021-2-25 not been taken for a date, 25
    // February would be missing too and the count would be higher.
    QCOMPARE(lines.size(), rows + 1);
    QStringList days;
    for (const QByteArray &line : qAsConst(lines))
        days.append(QString::fromUtf8(line.split(',').first()));
    // The added day is written day first, like the cells around it.
    QVERIFY(days.contains(QStringLiteral("10/1/2021")));
    // The odd cell stays as it was typed, and the next check makes sure that its day was not added
    // a second time in the usual format.
    QVERIFY(days.contains(QStringLiteral("2021-2-25")));
    QVERIFY(!days.contains(QStringLiteral("25/2/2021")));
}

DARTFOLD_TEST_APPLESS_MAIN(TestExactComparisonsRun)
#include "tst_exactcomparisonsrun.moc"
