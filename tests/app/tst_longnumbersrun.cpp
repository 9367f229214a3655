// Real "-cli" runs comparing numbers longer than a double holds: 20-digit ids
// one apart, 17-19 digit numbers and long decimals never compare as equal,
// and Sort orders them by value, while texts that write one number (007 and
// 7, 1.0 and 1, 1e2 and 100) stay equal.
#include <QtTest>

#include "core/enums.h"
#include "core/enumtexts.h"
#include "graph/connection.h"
#include "graph/graphscene.h"
#include "graph/transformnode.h"
#include "io/inputnode.h"
#include "io/outputnode.h"
#include "io/transformdocument.h"
#include "transform/filterterms.h"
#include "transform/ifrules.h"
#include "transform/parameter.h"
#include "transform/sortlevel.h"
#include "transform/transform.h"
#include "transform/transformregistry.h"
#include "transforms/transformkinds.h"

#include "../core/testapplication.h"
#include "programrun.h"

namespace {

// Twenty digits: above the largest signed 64-bit integer (about 9.2e18), and far beyond the 53
// bits a double keeps exactly. Doubles near this size are 2048 apart, so this number and its
// neighbours one away all round to the same double.
const QString id = QStringLiteral("12345678901234567890");

// a, b, the order of a against b and of a against the id, as numbers.
struct Pair
{
    const char *a;
    const char *b;
    // The sign of a compared with b: -1 when a is smaller, 0 when both write one number, 1 when a
    // is larger. holds() turns it into the answer for each operator.
    int againstB;
    int againstId;
};

// The order here is the order of the rows in ids.csv, and the expected lists are built by walking
// it, so a new pair also needs its place in the sorted list at the end. Each order is worked out
// by hand: 1.2345678901234567890E19 is the id written with an exponent, hence 0 against the id and
// -1 against the number ending in 891.
const Pair pairs[] = {
    {"12345678901234567890", "12345678901234567891", -1, 0},
    {"12345678901234567891", "12345678901234567890", 1, 1},
    {"12345678901234567889", "12345678901234567889", 0, -1},
    {"4111111111111111111", "4111111111111111112", -1, -1},
    {"12345678901234567", "12345678901234568", -1, -1},
    {"0.10000000000000000001", "0.1", 1, -1},
    {"-12345678901234567890", "-12345678901234567891", 1, -1},
    {"007", "7", 0, -1},
    {"1.0", "1", 0, -1},
    {"1e2", "100", 0, -1},
    {"12345678901234567890.000", "12345678901234567890", 0, 0},
    {"1.2345678901234567890E19", "12345678901234567891", -1, 0},
    {"99999999999999999999", "100000000000000000000", -1, 1},
};

const ComparisonOperator operators[] = {
    ComparisonOperator::EqualTo,     ComparisonOperator::NotEqualTo,
    ComparisonOperator::GreaterThan, ComparisonOperator::LessThan,
    ComparisonOperator::GreaterThanOrEqual, ComparisonOperator::LessThanOrEqual,
};

// Gives the expected answer from a hand-written order alone, without parsing the numbers, so the
// expectation can't share a rounding error with the program. For example, order -1 holds for
// NotEqualTo, LessThan and LessThanOrEqual.
bool holds(ComparisonOperator op, int order)
{
    switch (op) {
    case ComparisonOperator::EqualTo:
        return order == 0;
    case ComparisonOperator::NotEqualTo:
        return order != 0;
    case ComparisonOperator::GreaterThan:
        return order > 0;
    case ComparisonOperator::LessThan:
        return order < 0;
    case ComparisonOperator::GreaterThanOrEqual:
        return order >= 0;
    // Stands for LessThanOrEqual, the one operator of the list without a case; another operator
    // added to the list would land here too and needs its own case.
    default:
        return order <= 0;
    }
}

QString boolText(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

} // namespace

// Builds one scene in which a single input feeds every transform, saves it as a document, runs the
// program on it once and compares each output file with lines derived from the table of pairs.
class TestLongNumbersRun : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void comparesAsWritten();

private:
    TransformNode *addTransform(const QString &kind, SourceItem *from, int row, int column);
    void addOutput(const QString &name, Node *from, int row, int column);

    // Declared before the scene, so that the application is constructed first and destroyed last.
    TestApplication m_application;
    ProgramRunner m_runner;
    GraphScene m_scene;
    QList<ColumnId> m_columns;
};

// Has to come before any addTransform, which looks the kinds up by their type names.
void TestLongNumbersRun::initTestCase()
{
    TransformRegistry registry;
    registerTransformKinds(registry);
    registry.installPrototypes(*m_application.application());
}

TransformNode *TestLongNumbersRun::addTransform(const QString &kind, SourceItem *from, int row, int column)
{
    // A clone, so that the options set on one item leave the prototype and the other items of the
    // same kind alone.
    auto *item = new TransformNode(transformByTypeName(kind)->clone());
    m_scene.addItem(item);
    item->setCentre({column * GraphScene::gridColumnSpacing, row * GraphScene::gridColumnSpacing});
    m_scene.addItem(new Connection(dynamic_cast<Node *>(from), item));
    // Done once the source is known and before the item is returned, because callers go straight
    // on to set options by name.
    item->transform()->createParameters({from}, true);
    return item;
}

void TestLongNumbersRun::addOutput(const QString &name, Node *from, int row, int column)
{
    auto *out = new OutputNode(0, m_runner.path(name + QStringLiteral(".csv")), QString(), name);
    out->setBom(false);
    // linesOf splits at line feeds only; with Windows endings each line would keep a carriage
    // return and match nothing.
    out->setLineEndings(int(LineEnding::Unix));
    m_scene.addItem(out);
    out->setCentre({column * GraphScene::gridColumnSpacing, row * GraphScene::gridColumnSpacing});
    m_scene.addItem(new Connection(from, out));
}

void TestLongNumbersRun::comparesAsWritten()
{
    QByteArray csv = "a,b\n";
    for (const Pair &pair : pairs)
        csv += QByteArray(pair.a) + ',' + pair.b + '\n';
    m_runner.writeFile(QStringLiteral("ids.csv"), csv);

    auto *in = new InputNode(0, m_runner.path(QStringLiteral("ids.csv")), QString(), QStringLiteral("in"));
    m_scene.addItem(in);
    in->setCentre({0, 0});
    // Reads the file now, so it must already be written; the column ids that the options below
    // refer to come from this reading.
    in->process(false, false);
    m_columns = in->dataset().columnIds();
    QCOMPARE(m_columns.size(), 2);

    // Compare Cols, one item per operator.
    int row = 0;
    // The row number runs on through all the loops, giving each transform and its output a place
    // of their own in the scene: 0 to 5 here, 6 to 11 for the filters, then 12 and 13.
    for (ComparisonOperator op : operators) {
        TransformNode *compare = addTransform(QStringLiteral("Compare_Cols"), in, row, 1);
        Transform *transform = compare->transform();
        transform->optionByName(QStringLiteral("Column1"))->setValue(m_columns.at(0).toVariant());
        // This option takes the operator's text, while the conditions of Filter and If take its
        // number.
        transform->optionByName(QStringLiteral("Comparison"))->setValue(comparisonOperatorText(op));
        transform->optionByName(QStringLiteral("Column2"))->setValue(m_columns.at(1).toVariant());
        addOutput(QStringLiteral("compared%1").arg(int(op)), compare, row++, 2);
    }

    // Filter against the id, one item per operator.
    for (ComparisonOperator op : operators) {
        TransformNode *filter = addTransform(QStringLiteral("Filter"), in, row, 1);
        FilterTerms terms;
        // Emptied first, so that the condition appended next is the only one.
        terms.clear();
        terms.terms.append(Condition(m_columns.at(0), int(op), id));
        filter->transform()->optionByName(QStringLiteral("Columns"))->setValue(filterTermsToVariant(terms));
        addOutput(QStringLiteral("filtered%1").arg(int(op)), filter, row++, 2);
    }

    TransformNode *ifItem = addTransform(QStringLiteral("If"), in, row, 1);
    IfRules rules;
    IfClause clause;
    // Three rows should meet this: the id itself, the id with .000 and its exponent form.
    clause.conditions.append(Condition(m_columns.at(0), int(ComparisonOperator::EqualTo), id));
    clause.result = QStringLiteral("same");
    rules.clauses.append(clause);
    rules.elseText = QStringLiteral("other");
    ifItem->transform()->optionByName(QStringLiteral("If"))->setValue(ifRulesToVariant(rules));
    addOutput(QStringLiteral("if"), ifItem, row++, 2);

    TransformNode *sort = addTransform(QStringLiteral("Sort"), in, row, 1);
    sort->transform()->optionByName(QStringLiteral("Columns"))
        ->setValue(sortLevelsToVariant({{m_columns.at(0), true}}));
    addOutput(QStringLiteral("sorted"), sort, row, 2);

    QString error;
    QVERIFY2(saveTransformDocument(m_scene, QString(), BatchValues(), m_runner.path(QStringLiteral("ids.transform")),
                                   true, &error),
             qPrintable(error));
    const ProgramResult result = m_runner.run({QStringLiteral("ids.transform"), QStringLiteral("-cli")});
    QVERIFY(result.finished);
    // Anything on standard error fails the test as well, even when the exit code is 0.
    QVERIFY2(result.exitCode == 0 && result.standardError.isEmpty(), qPrintable(result.report()));

    const auto linesOf = [&](const QString &name) {
        QStringList lines = QString::fromUtf8(m_runner.readFile(name + QStringLiteral(".csv")))
                                .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // removeFirst needs a line to remove; an empty output gives an empty list, which then
        // fails the comparison. The line dropped is the header.
        if (!lines.isEmpty())
            lines.removeFirst();
        return lines;
    };

    const QStringList compared = linesOf(QStringLiteral("compared"));
    for (ComparisonOperator op : operators) {
        QStringList expected;
        for (const Pair &pair : pairs) {
            // The numbers are expected back exactly as the input wrote them: 007 stays 007 though
            // it compares equal to 7.
            expected.append(QString::fromLatin1(pair.a) + QLatin1Char(',') + QString::fromLatin1(pair.b)
                            + QLatin1Char(',') + boolText(holds(op, pair.againstB)));
        }
        QVERIFY2(linesOf(QStringLiteral("compared%1").arg(int(op))) == expected,
                 qPrintable(comparisonOperatorText(op)));
    }

    for (ComparisonOperator op : operators) {
        QStringList expected;
        for (const Pair &pair : pairs) {
            if (holds(op, pair.againstId))
                expected.append(QString::fromLatin1(pair.a) + QLatin1Char(',') + QString::fromLatin1(pair.b));
        }
        QVERIFY2(linesOf(QStringLiteral("filtered%1").arg(int(op))) == expected,
                 qPrintable(comparisonOperatorText(op)));
    }

    QStringList chosen;
    for (const Pair &pair : pairs) {
        chosen.append(QString::fromLatin1(pair.a) + QLatin1Char(',') + QString::fromLatin1(pair.b) + QLatin1Char(',')
                      + (pair.againstId == 0 ? QStringLiteral("same") : QStringLiteral("other")));
    }
    QCOMPARE(linesOf(QStringLiteral("if")), chosen);

    // By value; numbers that are one keep their order.
    QStringList sortedIds;
    for (const QString &line : linesOf(QStringLiteral("sorted")))
        sortedIds.append(line.section(QLatin1Char(','), 0, 0));
    // Compared as doubles, the ids ending in 889, 890 and 891 would tie and stay in file order,
    // with 889 after 891. The three ways of writing the id do tie, and so follow each other as in
    // the input.
    QCOMPARE(sortedIds, QStringList({"-12345678901234567890", "0.10000000000000000001", "1.0", "007", "1e2",
                                     "12345678901234567", "4111111111111111111", "12345678901234567889",
                                     "12345678901234567890", "12345678901234567890.000",
                                     "1.2345678901234567890E19", "12345678901234567891",
                                     "99999999999999999999"}));
}

DARTFOLD_TEST_APPLESS_MAIN(TestLongNumbersRun)
#include "tst_longnumbersrun.moc"
