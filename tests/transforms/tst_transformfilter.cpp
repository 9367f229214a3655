/*
 * Checks a transform that keeps or removes the rows of a table by conditions on its columns,
 * combined so that one or all of them must match. The tests build a source from lines of text,
 * create the transform's parameters for it, set the terms as a variant and compare the rows that
 * come out. Most expectations are written out in tables; the last test takes them from
 * FilterTerms::matchRow, so that execute must agree with the row-by-row answer however the cells
 * are stored. The application object made in initTestCase stays alive for the whole run.
 */
#include <QtTest>

#include "../core/testapplication.h"
#include "core/appaccess.h"
#include "core/columnvariables.h"
#include "core/settings.h"
#include "rowtables.h"
#include "transforms/row/transformfilter.h"

#include <memory>

// Lets the data tables carry FilterTerms, since QTest stores and fetches values by metatype.
Q_DECLARE_METATYPE(FilterTerms)

namespace {

// The same number goes to the sources and to the column ids. With different ones the terms would
// point at columns that the source does not have.
const int itemId = 3;
// A default-made id names no column, and a condition on it looks at every column of the row.
const ColumnId anyColumn;

ColumnId column(uint number)
{
    return ColumnId(itemId, number);
}

// With keep the matching rows stay, without it they go. matchAny asks for one matching condition,
// otherwise all must match.
FilterTerms makeTerms(bool keep, bool matchAny, const QList<Condition> &conditions)
{
    FilterTerms terms;
    terms.keep = keep;
    terms.matchAny = matchAny;
    terms.terms = conditions;
    return terms;
}

// Operators by number, as stored in documents.
enum { Contains = 0, EqualTo = 1, GreaterThan = 4, MatchesRegex = 8, IsEmpty = 19 };

} // namespace

class TestTransformFilter : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void execute_data();
    void execute();
    void countsAreGroupedAndProgressIsReported();
    void manyRowsKeepTheirOrder_data();
    void manyRowsKeepTheirOrder();
    void wrongInputCountOrMissingParameter();
    void parametersAndStates();
    void cellsAsBytesOrSharedStrings_data();
    void cellsAsBytesOrSharedStrings();

private:
    // Created first and destroyed last among the steps of the test, so that it is there while the
    // tests use settings and transforms.
    std::unique_ptr<TestApplication> m_test;
};

void TestTransformFilter::initTestCase()
{
    m_test = std::make_unique<TestApplication>();
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // One format per line. The day comes first in the slashed format, so 02/01/2020 is the second
    // of January.
    settings()->setDateFormats(QStringLiteral("dd/MM/yyyy\nyyyy-MM-dd"));
}

void TestTransformFilter::cleanupTestCase()
{
    // Ends the application while QTest is still running, not later in the destructor of the test
    // object.
    m_test.reset();
}

void TestTransformFilter::execute_data()
{
    QTest::addColumn<QStringList>("input");
    QTest::addColumn<FilterTerms>("terms");
    QTest::addColumn<bool>("caseSensitive");
    QTest::addColumn<bool>("disable");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QStringList>("warnings");
    QTest::addColumn<QString>("result");

    // The cells are chosen for the edge cases: "ABCD" differs by case, the third row has no Cost,
    // and in the last row Cost and Price are equal as numbers but not as texts.
    const QStringList names{"#Name|Cost|Price", "ABCD|10|9", "xyz|5|7", "zabc||3", "abc|12|12.0"};
    const FilterTerms containsAbc = makeTerms(true, true, {Condition(column(1), Contains, "abc")});
    QTest::newRow("contains, ignoring case")
        << names << containsAbc << false << false
        << QStringList{"#Name|Cost|Price", "ABCD|10|9", "zabc||3", "abc|12|12.0"} << QStringList()
        << "1 row removed";
    QTest::newRow("contains, case-sensitive")
        << names << containsAbc << true << false
        << QStringList{"#Name|Cost|Price", "zabc||3", "abc|12|12.0"} << QStringList()
        << "2 rows removed";
    // Disabling passes all rows on, although the terms would remove one, and tells the user so by
    // a warning.
    QTest::newRow("disabled") << names << containsAbc << true << true << names
                              << QStringList{"Filtering is disabled"} << "No changes";
    // Untouched terms also keep all rows, but without a warning, as there is nothing to disable.
    QTest::newRow("default terms") << names << FilterTerms() << true << false << names
                                   << QStringList() << "No changes";
    // For equality an empty value is a condition of its own that matches empty cells, not a term
    // still to be filled in. Compare the greater-than term without a value further down.
    QTest::newRow("keep equal to nothing: the empty cells")
        << names << makeTerms(true, true, {Condition(column(2), EqualTo, "")}) << true << false
        << QStringList{"#Name|Cost|Price", "zabc||3"} << QStringList() << "3 rows removed";
    QTest::newRow("remove equal to nothing")
        << names << makeTerms(false, true, {Condition(column(2), EqualTo, "")}) << true << false
        << QStringList{"#Name|Cost|Price", "ABCD|10|9", "xyz|5|7", "abc|12|12.0"}
        << QStringList() << "1 row removed";
    // One empty cell anywhere is enough: "zabc" qualifies through its Cost.
    QTest::newRow("any column is empty")
        << names << makeTerms(true, true, {Condition(anyColumn, IsEmpty, "")}) << true << false
        << QStringList{"#Name|Cost|Price", "zabc||3"} << QStringList() << "3 rows removed";
    // $(Price) takes the value of the row being tested. 10 > 9 holds for numbers, while as texts
    // "10" sorts before "9"; 12 > 12.0 fails because the numbers are equal.
    QTest::newRow("greater than a variable, as numbers")
        << names << makeTerms(true, true, {Condition(column(2), GreaterThan, "$(Price)")}) << true
        << false << QStringList{"#Name|Cost|Price", "ABCD|10|9"} << QStringList()
        << "3 rows removed";
    // The anchors make the three letters the whole cell: "zabc" is one too long, and "ABCD" fails
    // by length as well as by case.
    QTest::newRow("regex")
        << names << makeTerms(true, true, {Condition(column(1), MatchesRegex, "^[a-z]{3}$")})
        << true << false << QStringList{"#Name|Cost|Price", "xyz|5|7", "abc|12|12.0"}
        << QStringList() << "2 rows removed";
    // "12.0" equals "12" as a number. "zabc" meets the first condition but has a Price of 3, so it
    // goes.
    QTest::newRow("matching all")
        << names
        << makeTerms(true, false, {Condition(column(1), Contains, "abc"),
                                   Condition(column(3), EqualTo, "12")})
        << true << false << QStringList{"#Name|Cost|Price", "abc|12|12.0"} << QStringList()
        << "3 rows removed";
    QTest::newRow("matching any")
        << names
        << makeTerms(true, true, {Condition(column(1), EqualTo, "xyz"),
                                  Condition(column(3), EqualTo, "12")})
        << true << false << QStringList{"#Name|Cost|Price", "xyz|5|7", "abc|12|12.0"}
        << QStringList() << "2 rows removed";
    // A condition on a missing column does not match, not even when compared with nothing. Keeping
    // the matches therefore removes all four rows.
    QTest::newRow("column that is gone never matches")
        << names << makeTerms(true, false, {Condition(column(9), EqualTo, "")}) << true << false
        << QStringList{"#Name|Cost|Price"} << QStringList() << "4 rows removed";
    // The same condition when removing: nothing matches, so nothing is lost.
    QTest::newRow("column that is gone, remove")
        << names << makeTerms(false, false, {Condition(column(9), EqualTo, "")}) << true << false
        << names << QStringList() << "No changes";
    // Without a value there is nothing to compare with. If the term counted as true, removing
    // would empty the table; instead every row stays.
    QTest::newRow("terms that need a value and have none")
        << names << makeTerms(false, false, {Condition(column(1), GreaterThan, "")}) << true
        << false << names << QStringList() << "No changes";
    // As texts "15/12/2019" sorts after "01/01/2020" and would be kept. As dates it is earlier and
    // goes.
    QTest::newRow("dates compare as dates")
        << QStringList{"#When", "02/01/2020", "15/12/2019", "31/01/2020"}
        << makeTerms(true, true, {Condition(column(1), GreaterThan, "01/01/2020")}) << true << false
        << QStringList{"#When", "02/01/2020", "31/01/2020"} << QStringList() << "1 row removed";
    // Without a # line the first line is data, so it is tested and removed like any other row.
    QTest::newRow("no header")
        << QStringList{"a|1", "b|2"} << makeTerms(true, true, {Condition(column(2), EqualTo, "2")})
        << true << false << QStringList{"b|2"} << QStringList() << "1 row removed";
    QTest::newRow("no rows")
        << QStringList{"#Name|Cost|Price"} << containsAbc << true << false
        << QStringList{"#Name|Cost|Price"} << QStringList() << "No changes";
    // A repeated text of the tested column may get different answers.
    QTest::newRow("equal to a variable, repeated texts")
        << QStringList{"#A|B", "x|x", "x|y", "x|x", "y|y"}
        << makeTerms(true, true, {Condition(column(1), EqualTo, "$(B)")}) << true << false
        << QStringList{"#A|B", "x|x", "x|x", "y|y"} << QStringList() << "1 row removed";
    // "x" in column A comes with a different answer per row, because the match may be in B. An
    // answer remembered for the text of A alone would be wrong.
    QTest::newRow("any column, repeated texts")
        << QStringList{"#A|B", "x|a", "x|b", "x|a"}
        << makeTerms(true, true, {Condition(anyColumn, EqualTo, "b")}) << true << false
        << QStringList{"#A|B", "x|b"} << QStringList() << "2 rows removed";
    // Both conditions read the same cell, and the answer for a repeated text has to be that of
    // both together: "a" and "b" each meet just one, so those three rows go.
    QTest::newRow("two terms on one column, repeated texts")
        << QStringList{"#A", "ab", "a", "ab", "b", "a", "ab"}
        << makeTerms(true, false, {Condition(column(1), Contains, "a"), Condition(column(1), Contains, "b")})
        << true << false << QStringList{"#A", "ab", "ab", "ab"} << QStringList() << "3 rows removed";
}

void TestTransformFilter::execute()
{
    QFETCH(QStringList, input);
    QFETCH(FilterTerms, terms);
    QFETCH(bool, caseSensitive);
    QFETCH(bool, disable);
    QFETCH(QStringList, expected);
    QFETCH(QStringList, warnings);
    QFETCH(QString, result);

    const std::unique_ptr<FakeSource> source = sourceFromLines(input, itemId);
    TransformFilter filter;
    // The options do not exist before this call, so it must come before optionByName.
    filter.createParameters({source.get()}, false);
    filter.optionByName("Columns")->setValue(filterTermsToVariant(terms));
    filter.optionByName("Case_Sensitive")->setValue(caseSensitive);
    filter.optionByName("Disable")->setValue(disable);

    // Equal texts of a column sharing one buffer, as a read leaves them: the
    // same answers as texts apart.
    {
        const std::unique_ptr<FakeSource> pooled = sourceFromLines(input, itemId);
        Dataset &dataset = pooled->mutableDataset();
        for (int row = 0; row < dataset.rowCount(); ++row)
            dataset.internRow(dataset.row(row));
        TransformFilter again;
        again.createParameters({pooled.get()}, false);
        again.optionByName("Columns")->setValue(filterTermsToVariant(terms));
        again.optionByName("Case_Sensitive")->setValue(caseSensitive);
        again.optionByName("Disable")->setValue(disable);
        bool error = false;
        // Just the rows are compared for the pooled source. Warnings, result text and column ids
        // are checked on the run below.
        QCOMPARE(linesOf(again.execute({pooled.get()}, error)), expected);
    }

    bool error = false;
    const Dataset output = filter.execute({source.get()}, error);
    QCOMPARE(linesOf(output), expected);
    QCOMPARE(output.columnCount(), source->dataset().columnCount());
    // The ids must come through unchanged, because terms refer to columns by id and not by
    // position.
    QCOMPARE(output.columnIds(), source->dataset().columnIds());
    QCOMPARE(filter.warnings(), warnings);
    QCOMPARE(filter.information(), QStringList());
    QCOMPARE(filter.resultText(), result);
    QVERIFY(!error);
    // The filter has to build a new table: the source must still hold the lines it was made from.
    QCOMPARE(linesOf(source->dataset()), input);
}

void TestTransformFilter::countsAreGroupedAndProgressIsReported()
{
    const std::unique_ptr<FakeSource> source = sourceFromLines({"#N"}, itemId);
    // One row of 1235 is kept, so 1234 are removed: the smallest round of numbers that shows both
    // the thousands separator and a second progress report.
    for (int row = 0; row < 1235; ++row)
        source->mutableDataset().appendRow({row == 7 ? "keep" : "drop"}, true);
    TransformFilter filter;
    filter.createParameters({source.get()}, false);
    filter.optionByName("Columns")->setValue(
        filterTermsToVariant(makeTerms(true, true, {Condition(column(1), EqualTo, "keep")})));

    QList<double> fractions;
    // Connected before execute, because the signal is emitted while the rows are being tested.
    connect(&filter, &Transform::processed, this, [&fractions](double fraction) {
        fractions.append(fraction);
    });
    bool error = false;
    const Dataset output = filter.execute({source.get()}, error);
    QCOMPARE(linesOf(output), QStringList({"#N", "keep"}));
    QCOMPARE(filter.resultText(), QString("1,234 rows removed"));
    // Progress comes at row 0 and again at row 1000, as a share of the 1235 rows. The list
    // compares the doubles exactly, so the expected value is written as the same division.
    QCOMPARE(fractions, QList<double>({0.0, 1000.0 / 1235}));
}

void TestTransformFilter::manyRowsKeepTheirOrder_data()
{
    QTest::addColumn<FilterTerms>("terms");
    QTest::addColumn<bool>("everySeventh"); // else the rows whose value is 10

    QTest::newRow("equal to a repeated text")
        << makeTerms(true, true, {Condition(column(2), EqualTo, "r0")}) << true;
    // The value is 10 in four of five rows and 1 in the others. Only a comparison as numbers keeps
    // the tens, as the text "10" sorts before "3".
    QTest::newRow("number greater than")
        << makeTerms(true, true, {Condition(column(3), GreaterThan, "3")}) << false;
    // Selects the same rows as the plain comparison with "r0", but by way of a pattern.
    QTest::newRow("regular expression")
        << makeTerms(true, true, {Condition(column(2), MatchesRegex, "^r[0]$")}) << true;
}

// Enough rows to be tested in ranges on several threads: the kept rows come
// in their order.
void TestTransformFilter::manyRowsKeepTheirOrder()
{
    QFETCH(FilterTerms, terms);
    QFETCH(bool, everySeventh);
    QStringList lines{"#N|R|V"};
    QStringList expected{"#N|R|V"};
    // The expected lines are collected in row order, so a block of rows returned too early or too
    // late makes the comparison fail. Every seventh row gives 10,000 kept rows spread over the
    // whole table.
    for (int row = 0; row < 70000; ++row) {
        const int value = row % 5 == 0 ? 1 : 10;
        lines.append(QStringLiteral("%1|r%2|%3").arg(row).arg(row % 7).arg(value));
        if (everySeventh ? row % 7 == 0 : value > 3)
            expected.append(lines.last());
    }
    const std::unique_ptr<FakeSource> source = sourceFromLines(lines, itemId);
    TransformFilter filter;
    filter.createParameters({source.get()}, false);
    filter.optionByName("Columns")->setValue(filterTermsToVariant(terms));
    bool error = false;
    QCOMPARE(linesOf(filter.execute({source.get()}, error)), expected);
}

void TestTransformFilter::wrongInputCountOrMissingParameter()
{
    const std::unique_ptr<FakeSource> source = sourceFromLines({"#N", "1"}, itemId);
    TransformFilter filter;
    filter.createParameters({source.get()}, false);
    bool error = false;
    // The filter takes exactly one input. With none or two it returns a table without columns and
    // leaves the result text empty.
    QVERIFY(filter.execute({}, error).hasNoColumns());
    QVERIFY(filter.execute({source.get(), source.get()}, error).hasNoColumns());
    QCOMPARE(filter.resultText(), QString());

    QList<Parameter *> options = filter.options();
    // The last option is Disable. It is taken out of the list that setOptions puts back, so the
    // unique_ptr has to delete it.
    std::unique_ptr<Parameter> removed(options.takeLast());
    filter.setOptions(options);
    QVERIFY(filter.execute({source.get()}, error).hasNoColumns());
    QCOMPARE(filter.resultText(), QString());
    // With an option missing there are no states at all, not a partial list.
    QCOMPARE(filter.parameterStates(), ParameterStates());
}

void TestTransformFilter::parametersAndStates()
{
    const std::unique_ptr<FakeSource> source = sourceFromLines({"#N", "1"}, itemId);
    TransformFilter filter;
    filter.createParameters({source.get()}, true);
    QStringList names;
    for (const Parameter *parameter : filter.options())
        names.append(parameter->name());
    QCOMPARE(names, QStringList({"Columns", "Case_Sensitive", "Disable"}));
    QVERIFY(filter.optionByName("Columns")->toFilterTerms().isDefault());
    QVERIFY(filter.optionByName("Case_Sensitive")->remembersDefault());
    QVERIFY(!filter.optionByName("Disable")->remembersDefault());
    QVERIFY(filter.optionByName("Disable")->highlightWhenChecked());
    QCOMPARE(filter.typeId(), 18);
    QCOMPARE(filter.typeName(), QString("Filter"));
    QVERIFY(filter.keywords().contains("grep"));

    QCOMPARE(filter.parameterStates(),
             (ParameterStates{{"Columns", true}, {"Case_Sensitive", true}}));
    // Disabling the filter turns off its other two options. Disable itself has no entry in the
    // states, so it can be unticked again.
    filter.optionByName("Disable")->setValue(true);
    QCOMPARE(filter.parameterStates(),
             (ParameterStates{{"Columns", false}, {"Case_Sensitive", false}}));
}

void TestTransformFilter::cellsAsBytesOrSharedStrings_data()
{
    QTest::addColumn<FilterTerms>("terms");

    // Twelve operators with twelve values give 144 rows, to which the two combined terms below are
    // added.
    const QList<int> operators{0, 1, 2, 3, 4, 8, 9, 10, 11, 12, 19, 20};
    // Besides plain letters in both cases there are an empty value, one with a leading space,
    // texts of two and four UTF-8 bytes, and QChar(0xD800), half of a surrogate pair, which has no
    // valid UTF-8 form.
    const QStringList values{"DE", "de", "", "E", QString::fromUtf8("\xc3\xa9"),
                             QString::fromUtf8("\xc3\x89"), "k", QString::fromUtf8("\xc3\x9f"),
                             "1", QString::fromUtf8("\xf0\x9f\x98\x80"), QString(QChar(0xD800)),
                             " DE"};
    for (const int op : operators) {
        for (const QString &value : values) {
            QTest::addRow("operator %d, value \"%s\"", op, value.toUtf8().constData())
                << makeTerms(true, true, {Condition(column(1), op, value)});
        }
    }
    // Two conditions on one column still leave a single tested column, so combined terms go
    // through the different kinds of storage too.
    QTest::newRow("all of two terms, removing")
        << makeTerms(false, false, {Condition(column(1), Contains, "D"), Condition(column(1), 10, "DE")});
    QTest::newRow("any of two terms, one a regex")
        << makeTerms(true, true, {Condition(column(1), MatchesRegex, "^x"), Condition(column(1), 3, "E")});
}

// The sole tested column's cells kept as UTF-8 bytes, as shared strings and
// as a list of strings: each the answer of the cell read as a string.
void TestTransformFilter::cellsAsBytesOrSharedStrings()
{
    QFETCH(FilterTerms, terms);
    // Many of these are near misses for "DE": other case, letters or spaces before and after, or
    // one letter missing. The numbers "1", "1.0" and "01" are different texts of equal value.
    const QStringList texts{"DE", "de", "De", "dE", "", "xDEx", "DEx", "xDE", "D", " DE", "DE ",
                            QString::fromUtf8("\xc3\xa9"), QString::fromUtf8("\xc3\x89"),
                            QString::fromUtf8("d\xc3\xa9"), QString::fromUtf8("D\xc3\x89"),
                            QString::fromUtf8("stra\xc3\x9f" "e"), "STRASSE", "SS",
                            QString(QChar(0x212A)), "k", "K", "1", "1.0", "01", "?", "a?b",
                            QString::fromUtf8("\xe6\x97\xa5\xe6\x9c\xac"),
                            QString::fromUtf8("a\xf0\x9f\x98\x80" "b"), "a,b", "\"DE\""};
    enum Storage { Bytes, SharedStrings, Unpacked };
    for (const Storage storage : {Bytes, SharedStrings, Unpacked}) {
        for (const bool caseSensitive : {true, false}) {
            // A new source for each combination, because the storage is settled as rows are
            // appended and the unpacked case changes it afterwards.
            const std::unique_ptr<FakeSource> source = sourceFromLines({"#V"}, itemId);
            Dataset &dataset = source->mutableDataset();
            QStringList expected{"#V"};
            // Each text twice, so that repeated texts meet recent answers.
            for (int row = 0; row < 2 * texts.size(); ++row) {
                const QString &text = texts.at(row % texts.size());
                // An exact-size copy of its own is kept as bytes; a text held
                // elsewhere too stays a shared string.
                QStringList cells{text};
                // Building the string from a pointer and a length copies the characters, so the
                // cell has a buffer that texts does not share.
                if (storage == Bytes)
                    cells[0] = QString(text.constData(), text.size());
                dataset.appendRow(cells, true);
                // The expected rows come from asking about one row at a time. The test thus checks
                // that execute agrees with matchRow, not that either agrees with a written answer.
                if (terms.matchRow(dataset, ColumnVariables(dataset.columnVariableHash()), row, {},
                                   caseSensitive))
                    expected.append(text);
            }
            // Reading a row as a list is done for its effect on the storage, and the list is
            // dropped. The other branch makes sure that the cells really are stored as intended: a
            // text pointer for shared strings and null for bytes.
            if (storage == Unpacked)
                dataset.row(0);
            else
                QCOMPARE(dataset.cellText(0, 0).text != nullptr, storage == SharedStrings);
            TransformFilter filter;
            filter.createParameters({source.get()}, false);
            filter.optionByName("Columns")->setValue(filterTermsToVariant(terms));
            filter.optionByName("Case_Sensitive")->setValue(caseSensitive);
            bool error = false;
            const QStringList kept = linesOf(filter.execute({source.get()}, error));
            // The row name tells neither the storage nor the case setting, and QCOMPARE leaves the
            // function when it fails, so they are printed before it.
            if (kept != expected)
                qWarning() << "storage" << storage << "case sensitive" << caseSensitive;
            QCOMPARE(kept, expected);
        }
    }
}

DARTFOLD_TEST_APPLESS_MAIN(TestTransformFilter)
#include "tst_transformfilter.moc"
