/*
 * Times format transforms on one shared source table that initTestCase fills with generated rows.
 * Each benchmark makes its own transform and hands it to run with a column number and the options
 * to change. There the parameters are created, the options set, and a single execute is timed. The
 * source stays the same throughout, so no benchmark depends on the result of another.
 */
#include "../tests/core/testapplication.h"
#include "core/dataset.h"
#include "core/enums.h"
#include "transform/parameter.h"
#include "transform/sourceitem.h"
#include "transforms/format/transformcase.h"
#include "transforms/format/transformdateformat.h"
#include "transforms/format/transformnumbase.h"
#include "transforms/format/transformnumberformat.h"
#include "transforms/format/transformreplacemulti.h"
#include "transforms/format/transformscale.h"
#include "transforms/format/transformslide.h"
#include "transforms/format/transformwhitespace.h"

#include "benchsource.h"

#include <QtTest>

namespace {


} // namespace

// The heaviest format kinds on a million generated rows, as the run engine
// calls them: each rewrites one column of seven.
class BenchFormatTransforms : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void numberFormatAutomatic();
    void numberBaseGuessed();
    void dateFormat();
    void whitespace();
    void whitespaceNonAscii();
    void upperCase();
    void titleCase();
    void titleCaseNonAscii();
    void replaceRegex();
    void scaleEachColumn();
    void slideDownByKey();

private:
    // Column is zero-based and is turned into a column id; options maps option names to the values
    // that replace their defaults.
    void run(Transform &transform, int column, const QVariantMap &options);

    BenchSource m_source;
};

void BenchFormatTransforms::initTestCase()
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const int rows = 1000000;
    Dataset &data = m_source.data;
    data.setColumnCount(7);
    data.setHeader({"number", "date", "text", "group", "key", "accented", "count"});
    // Done before the rows are added and before any benchmark runs, since run and slideDownByKey
    // select columns by id.
    data.assignColumnIds(1);
    // A fixed seed gives the same rows in every run, so times can be compared. The unsigned
    // arithmetic wraps at 32 bits by definition, and the shift drops the low bits, which vary
    // least in such a generator.
    quint32 state = 12345;
    auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    };
    const QDate start(2000, 1, 1);
    for (int r = 0; r < rows; ++r) {
        // Gives values from -5000.00 to 14999.99, so negative numbers occur too.
        const double number = double(next() % 2000000) / 100.0 - 5000;
        // About a third of the group cells are empty, which gives slideDownByKey gaps to work on.
        const bool empty = next() % 3 == 0;
        // The braced list is evaluated from left to right, so the calls to next keep a fixed
        // order. Dates run from 1/01/2000 to 21/08/2024, in the form dateFormat names as its
        // input. Seven rows in a row share a key: rows 0 to 6 have K0, and the last row is alone
        // with K142857.
        data.appendRow({QString::number(number, 'f', 2),
                        start.addDays(next() % 9000).toString(QStringLiteral("d/MM/yyyy")),
                        QStringLiteral("  item\t%1  code %2 ").arg(next() % 100000).arg(r),
                        empty ? QString() : QStringLiteral("G%1").arg(r),
                        QStringLiteral("K%1").arg(r / 7),
                        QStringLiteral("  \u00c6r\u00f8sk\u00f8bing stra\u00dfe\t%1 \u00e9t\u00e9 ").arg(r),
                        QString::number(next() % 100000)},
                       true);
    }
}

void BenchFormatTransforms::run(Transform &transform, int column, const QVariantMap &options)
{
    // The options are looked up by name below, so the parameters must be created first. This stays
    // outside the timed block, and so does any guessing done here.
    transform.createParameters({&m_source}, false);
    transform.optionByName(QStringLiteral("Columns"))
        ->setValue(ColumnId::listToVariant({m_source.data.columnId(column)}));
    for (auto it = options.cbegin(); it != options.cend(); ++it) {
        Parameter *parameter = transform.optionByName(it.key());
        // A misspelt option name fails the test here instead of dereferencing null. QVERIFY
        // returns from run only, so callers should do nothing after it that relies on success.
        QVERIFY(parameter);
        parameter->setValue(it.value());
    }
    Dataset output;
    bool error = false;
    QBENCHMARK_ONCE {
        output = transform.execute({&m_source}, error);
    }
    // These transforms rewrite cells in place, so the number of rows must not change.
    QCOMPARE(output.rowCount(), m_source.data.rowCount());
    qDebug().noquote() << transform.resultText();
}

void BenchFormatTransforms::numberFormatAutomatic()
{
    TransformNumberFormat transform;
    run(transform, 0, {{"Precision", 1}});
}

void BenchFormatTransforms::numberBaseGuessed()
{
    TransformNumBase transform;
    // With no options given, everything but the column keeps the value createParameters set.
    run(transform, 6, {});
}

void BenchFormatTransforms::dateFormat()
{
    TransformDateFormat transform;
    run(transform, 1, {{"Input", "d/MM/yyyy"}, {"Output", "yyyy-MM-dd"}});
}

void BenchFormatTransforms::whitespace()
{
    TransformWhitespace transform;
    run(transform, 2, {});
}

void BenchFormatTransforms::whitespaceNonAscii()
{
    TransformWhitespace transform;
    run(transform, 5, {});
}

void BenchFormatTransforms::upperCase()
{
    TransformCase transform;
    run(transform, 2, {{"Case", "Upper case"}});
}

void BenchFormatTransforms::titleCase()
{
    TransformCase transform;
    run(transform, 2, {{"Case", "Title case"}});
}

void BenchFormatTransforms::titleCaseNonAscii()
{
    TransformCase transform;
    run(transform, 5, {{"Case", "Title case"}});
}

void BenchFormatTransforms::replaceRegex()
{
    TransformReplaceMulti transform;
    // The first pattern captures the digits after "code ", which in the text column are the row
    // number: row 12 holds "code 12". Its replacement refers back to them as \1.
    run(transform, 2,
        {{"Replace", replaceTermsToVariant({{2, "code (\\d+)", "#\\1"}, {5, "", "9"}})}});
}

void BenchFormatTransforms::scaleEachColumn()
{
    TransformScale transform;
    run(transform, 0, {{"Of", "Each column"}, {"By", "Minimum & Maximum"}});
}

void BenchFormatTransforms::slideDownByKey()
{
    TransformSlide transform;
    // The key column is given as an id in a variant, not as a number; column 4 holds the keys in
    // runs of seven rows.
    run(transform, 3,
        {{"For", "Rows with same key value"},
         {"Key_Column", m_source.data.columnId(4).toVariant()}});
}

int main(int argc, char *argv[])
{
    // Date format reads the preferences; keep them away from the user's own settings.
    TestApplication application;
    // Declared after the application, so it is destroyed first and the application exists for as
    // long as the benchmarks do.
    BenchFormatTransforms bench;
    return QTest::qExec(&bench, argc, argv);
}

#include "bench_formattransforms.moc"
