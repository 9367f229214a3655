/*
 * Runs checkSchema on small generated tables and compares the texts it reports, its failure flag
 * and the table it hands back. The table-driven test takes an input header, a column count and a
 * Schema from each data row, builds the input from them and checks the result field by field.
 * Generated cells carry their column and row of origin, so a column that was moved, dropped or
 * filled in shows up in the result's cells. Further tests cover a schema that is switched off, one
 * without columns, and the comparison of schemas.
 */
#include "core/dataset.h"
#include "io/schema.h"
#include "io/schemacheck.h"

#include <QtTest/QtTest>

// QFETCH and addColumn carry a Schema inside a QVariant, which needs this declaration; it has to
// stand outside any namespace and ahead of its first use.
Q_DECLARE_METATYPE(Schema)

namespace {

// Two rows; the cell of column c in row r reads "c<c>r<r>".
Dataset makeInput(const QStringList &header, int columns)
{
    // An empty header list leaves the dataset without a header, and the columns are then known by
    // their numbers, "1", "2" and so on. The column count is set before the rows are appended.
    Dataset dataset;
    dataset.setColumnCount(columns);
    for (int r = 0; r < 2; ++r) {
        QStringList row;
        for (int c = 0; c < columns; ++c)
            row.append(QStringLiteral("c%1r%2").arg(c).arg(r));
        dataset.appendRow(row, false);
    }
    if (!header.isEmpty())
        dataset.setHeader(header);
    return dataset;
}

// The three numbers choose what happens to a mismatch, as the data rows show. missing: 0 adds the
// column, 1 is an error. reorder: 0 moves the column, 1 is an error. extra: 0 puts the column
// after the schema's own, 1 drops it, 2 is an error.
Schema makeSchema(const QStringList &names, const QStringList &values, int missing, int reorder,
                  int extra)
{
    Schema schema;
    schema.inUse = true;
    schema.columnNames = names;
    schema.missingValues = values;
    schema.missingCols = missing;
    schema.reorderCols = reorder;
    schema.extraCols = extra;
    return schema;
}

// Heading of the information text, followed by one line for each input column in input order. A
// failed check ends after this part.
QStringList before(const QStringList &lines)
{
    return QStringList{"Input does not match schema.", QString(), "Before schema:"} + lines;
}

// Opens with an empty line so that it can be appended straight to before(); it is expected only
// where the dataset is replaced.
QStringList after(const QStringList &lines)
{
    return QStringList{QString(), "After schema:"} + lines;
}

} // namespace

class TestSchemaCheck : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test pairs this with check() by the _data suffix and runs check() once for each row added
    // here.
    void check_data();
    void check();
    void notInUse();
    void emptySchemaIgnoringExtras();
    void schemaEquality();
};

void TestSchemaCheck::check_data()
{
    QTest::addColumn<QStringList>("header"); // empty: the input has no header
    QTest::addColumn<int>("columns");
    QTest::addColumn<Schema>("schema");
    QTest::addColumn<QStringList>("warnings");
    QTest::addColumn<QStringList>("information");
    QTest::addColumn<bool>("failed");
    QTest::addColumn<QStringList>("resultHeader"); // empty: the dataset is not replaced
    QTest::addColumn<QStringList>("resultRow0");

    // Closes the warnings of each failing row, after the single errors.
    const QString failed = QStringLiteral("Schema validation failed.");

    QTest::newRow("matching input only says so")
        << QStringList{"A", "B", "C"} << 3 << makeSchema({"A", "B", "C"}, {}, 0, 0, 0)
        << QStringList() << QStringList{"Input matches schema."} << false << QStringList()
        << QStringList();

    // Positions are absolute: with B put in at 2, C goes from 2 to 3 and is reported as moved
    // although it still follows A. Fill values are matched by schema position, so "x", the second
    // entry, belongs to B.
    QTest::newRow("missing column added, later column moved")
        << QStringList{"A", "C"} << 2 << makeSchema({"A", "B", "C"}, {"", "x", ""}, 0, 0, 0)
        << QStringList{"Schema change: Added missing column 'B' with values 'x' to position 2.",
                       "Schema change: Moved column 'C' from position 2 to position 3."}
        << before({"Column position=1 name='A' [No change]",
                   "Column position=2 name='C' [Out of order, moved to position 3]"})
               + after({"Column position=1 name='A' [No change]",
                        "Column position=2 name='B' [Added missing]",
                        "Column position=3 name='C' [Out of order, moved from position 2]"})
        << false << QStringList{"A", "B", "C"} << QStringList{"c0r0", "x", "c1r0"};

    // The same input with reorder set to 1. Adding B is still reported as a change, but C at 2
    // instead of 3 is now an error, so no dataset results and there is no "After schema:" part.
    QTest::newRow("missing column added, order treated as an error")
        << QStringList{"A", "C"} << 2 << makeSchema({"A", "B", "C"}, {"", "x", ""}, 0, 1, 0)
        << QStringList{"Schema change: Added missing column 'B' with values 'x' to position 2.",
                       "Schema error: Column 'C' at position 2 when 3 expected.", failed}
        << before({"Column position=1 name='A' [No change]",
                   "Column position=2 name='C' [Out of order]"})
        << true << QStringList() << QStringList();

    // The warnings follow the schema's order, A first, while the "Before schema:" lines follow the
    // input's order, B first.
    QTest::newRow("swapped columns re-ordered")
        << QStringList{"B", "A"} << 2 << makeSchema({"A", "B"}, {}, 0, 0, 0)
        << QStringList{"Schema change: Moved column 'A' from position 2 to position 1.",
                       "Schema change: Moved column 'B' from position 1 to position 2."}
        << before({"Column position=1 name='B' [Out of order, moved to position 2]",
                   "Column position=2 name='A' [Out of order, moved to position 1]"})
               + after({"Column position=1 name='A' [Out of order, moved from position 2]",
                        "Column position=2 name='B' [Out of order, moved from position 1]"})
        << false << QStringList{"A", "B"} << QStringList{"c1r0", "c0r0"};

    // Dropping X and Y replaces the dataset even though A itself stays where it was.
    QTest::newRow("extra columns ignored")
        << QStringList{"A", "X", "Y"} << 3 << makeSchema({"A"}, {}, 0, 0, 1)
        << QStringList{"Schema change: Ignored extra column 'X' at position 2.",
                       "Schema change: Ignored extra column 'Y' at position 3."}
        << before({"Column position=1 name='A' [No change]",
                   "Column position=2 name='X' [Ignored]", "Column position=3 name='Y' [Ignored]"})
               + after({"Column position=1 name='A' [No change]"})
        << false << QStringList{"A"} << QStringList{"c0r0"};

    // The check goes on after the first error, so the missing A and the extra X are both reported
    // ahead of the closing line.
    QTest::newRow("missing and extra as errors: every problem listed")
        << QStringList{"X"} << 1 << makeSchema({"A"}, {}, 1, 0, 2)
        << QStringList{"Schema error: Missing column 'A'.",
                       "Schema error: Extra column 'X' at position 1.", failed}
        << before({"Column position=1 name='X' [Extra]"}) << true << QStringList()
        << QStringList();

    // The schema's second A takes the input's second A, at position 3, rather than the first one
    // again. B is left over and goes behind the schema's two columns, which gives cells c0r0,
    // c2r0, c1r0.
    QTest::newRow("repeated names matched in order, extra added to the end")
        << QStringList{"A", "B", "A"} << 3 << makeSchema({"A", "A"}, {}, 0, 0, 0)
        << QStringList{"Schema change: Moved column 'A' from position 3 to position 2.",
                       "Schema change: Added extra column 'B' from position 2 to position 3."}
        << before({"Column position=1 name='A' [No change]",
                   "Column position=2 name='B' [Extra, added to position 3]",
                   "Column position=3 name='A' [Out of order, moved to position 2]"})
               + after({"Column position=1 name='A' [No change]",
                        "Column position=2 name='A' [Out of order, moved from position 3]",
                        "Column position=3 name='B' [Extra, added from position 2]"})
        << false << QStringList{"A", "A", "B"} << QStringList{"c0r0", "c2r0", "c1r0"};

    // A match leaves the dataset alone, so the input does not gain a header "1", "2" either.
    QTest::newRow("input without header compared by column numbers")
        << QStringList() << 2 << makeSchema({"1", "2"}, {}, 0, 0, 0) << QStringList()
        << QStringList{"Input matches schema."} << false << QStringList() << QStringList();

    // Letter case and trailing spaces count: 'a' is not 'A' and 'B ' is not 'B'. Each pair
    // therefore gives one missing and one extra column, four errors in all.
    QTest::newRow("names compared exactly")
        << QStringList{"a", "B "} << 2 << makeSchema({"A", "B"}, {}, 1, 0, 2)
        << QStringList{"Schema error: Missing column 'A'.", "Schema error: Missing column 'B'.",
                       "Schema error: Extra column 'a' at position 1.",
                       "Schema error: Extra column 'B ' at position 2.", failed}
        << before({"Column position=1 name='a' [Extra]", "Column position=2 name='B ' [Extra]"})
        << true << QStringList() << QStringList();

    // Two fill values for three columns leave 'c' with an empty one. A name such as '%1b' would be
    // garbled if it were inserted first and a later QString::arg call then took its %1 for a place
    // marker.
    QTest::newRow("missing value beyond the list is empty; texts with % kept")
        << QStringList{"A"} << 1 << makeSchema({"A", "%1b", "c"}, {"", "%2"}, 0, 0, 0)
        << QStringList{"Schema change: Added missing column '%1b' with values '%2' to position 2.",
                       "Schema change: Added missing column 'c' with values '' to position 3."}
        << before({"Column position=1 name='A' [No change]"})
               + after({"Column position=1 name='A' [No change]",
                        "Column position=2 name='%1b' [Added missing]",
                        "Column position=3 name='c' [Added missing]"})
        << false << QStringList{"A", "%1b", "c"} << QStringList{"c0r0", "%2", ""};
}

void TestSchemaCheck::check()
{
    QFETCH(QStringList, header);
    QFETCH(int, columns);
    QFETCH(Schema, schema);
    QFETCH(QStringList, warnings);
    QFETCH(QStringList, information);
    QFETCH(bool, failed);
    QFETCH(QStringList, resultHeader);
    QFETCH(QStringList, resultRow0);

    const Dataset input = makeInput(header, columns);
    const SchemaCheckResult result = checkSchema(input, schema);
    QCOMPARE(result.warnings, warnings);
    QCOMPARE(result.information, information);
    QCOMPARE(result.failed, failed);
    // These names describe the input as it came, whether the check passes, fails or rearranges
    // columns.
    QCOMPARE(result.inputColumnNames, input.columnNames());
    QCOMPARE(result.replacesDataset, !resultHeader.isEmpty());
    if (resultHeader.isEmpty())
        return;
    QVERIFY(result.dataset.hasHeader());
    QCOMPARE(result.dataset.header(), resultHeader);
    QCOMPARE(result.dataset.columnCount(), resultHeader.size());
    QCOMPARE(result.dataset.rowCount(), input.rowCount());
    QCOMPARE(result.dataset.constRow(0), resultRow0);
    // Row 1 is derived from row 0: c1r0 becomes c1r1, while fill values such as "x" hold no "r0"
    // and stay the same. This also shows that an added column is filled in both rows.
    QStringList row1 = resultRow0;
    row1.replaceInStrings(QStringLiteral("r0"), QStringLiteral("r1"));
    QCOMPARE(result.dataset.constRow(1), row1);
}

void TestSchemaCheck::notInUse()
{
    // With these strict settings Z would be a missing column and A and B extra ones, all errors.
    // Switching inUse off must silence them all, while the input's column names are still
    // reported.
    Schema schema = makeSchema({"Z"}, {}, 1, 1, 2);
    schema.inUse = false;
    const SchemaCheckResult result = checkSchema(makeInput({"A", "B"}, 2), schema);
    QVERIFY(result.warnings.isEmpty());
    QVERIFY(result.information.isEmpty());
    QVERIFY(!result.failed);
    QVERIFY(!result.replacesDataset);
    QCOMPARE(result.inputColumnNames, QStringList({"A", "B"}));
}

void TestSchemaCheck::emptySchemaIgnoringExtras()
{
    // Ignoring extras against a schema without columns drops the only column. The result counts as
    // replaced and not failed, but has no columns and no rows, although the input had two rows.
    const SchemaCheckResult result = checkSchema(makeInput({"A"}, 1), makeSchema({}, {}, 0, 0, 1));
    QVERIFY(!result.failed);
    QVERIFY(result.replacesDataset);
    QVERIFY(result.dataset.hasNoColumns());
    QCOMPARE(result.dataset.rowCount(), 0);
    QCOMPARE(result.warnings,
             QStringList{"Schema change: Ignored extra column 'A' at position 1."});
    // The text ends with the empty line and the "After schema:" heading, with no column listed
    // below.
    QCOMPARE(result.information.mid(result.information.size() - 2), after({}));
}

void TestSchemaCheck::schemaEquality()
{
    const Schema base = makeSchema({"A"}, {"x"}, 0, 0, 0);
    QVERIFY(base == base);
    QVERIFY(Schema() == Schema());
    Schema other = base;
    other.missingValues = QStringList{"y"};
    QVERIFY(base != other);
    // Starting again from base keeps each comparison to a single differing field.
    other = base;
    other.extraCols = 2;
    QVERIFY(base != other);
    other = base;
    other.inUse = false;
    QVERIFY(base != other);
}

DARTFOLD_TEST_GUILESS_MAIN(TestSchemaCheck)
#include "tst_schemacheck.moc"
