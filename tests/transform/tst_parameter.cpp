#include <QtTest>

#include "core/dataset.h"
#include "core/enums.h"
#include "core/verifyrules.h"
#include "transform/parameter.h"
#include "transform/sourceitem.h"

#include <memory>

namespace {

// An upstream item that only holds a dataset.
class FakeSource : public SourceItem
{
public:
    // The column count is set before the header and the ids, so both apply to columns that already
    // exist. Ids are assigned from itemId, so tests that need to tell two sources apart pass
    // different numbers, as setSourceResetsOnlyWhenAsked does with 1 and 2.
    explicit FakeSource(const QStringList &names, int itemId = 7) : m_id(itemId)
    {
        m_dataset.setColumnCount(names.size());
        m_dataset.setHeader(names);
        m_dataset.assignColumnIds(itemId);
    }
    int id() const override { return m_id; }
    const Dataset &dataset() const override { return m_dataset; }
    int state() const override { return int(ItemStatus::UpToDate); }
    QString displayName() const override { return QStringLiteral("fake"); }
    // Lets a test change the columns after a parameter has stored their ids;
    // columnIndexesSkipDroppedColumns removes a column this way.
    Dataset &mutableDataset() { return m_dataset; }

private:
    int m_id;
    Dataset m_dataset;
};

using ParameterPtr = std::unique_ptr<Parameter>;

// Builds a parameter through the constructor that takes a source. The caller owns the returned
// parameter, while the source stays the caller's own object and must live as long as the parameter
// uses it.
ParameterPtr sourceParameter(ParameterKind kind, SourceItem *source)
{
    // The argument has the type SourceItem *, so this overload is chosen even when the pointer is
    // null. A bare nullptr would leave the choice between this and the value constructor to
    // overload resolution.
    return ParameterPtr(new Parameter(kind, QStringLiteral("Columns"), QStringLiteral("Columns"),
                                      source));
}

} // namespace

// QVariant and the test table hold ParameterKind by its meta-type. The macro has to stand at
// global scope and before the first addColumn or QFETCH that uses the type.
Q_DECLARE_METATYPE(ParameterKind)

class TestParameter : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test pairs a slot with the one of the same name plus _data: it runs the _data slot first,
    // then the test once for each row.
    void kinds_data();
    void kinds();
    void kindBeyondTheTableHasOwnHeadings();
    void plainConstructorDefaults();
    void sourceConstructorWithoutSource();
    void sourceConstructorDefaults();
    void cloneKeepsEveryField();
    void setSourceResetsOnlyWhenAsked();
    void sourceItemReportsItsDataset();
    void pendingText();
    void secretFlag();
    void realKeepsFullPrecision();
    void dateAndLocaleFallBack();
    void selection_data();
    void selection();
    void columnNumbers();
    void columnIndexesSkipDroppedColumns();
    void columnNumbersToVariant();
    void renamedColumnNames();
    void fillAndSelectOnlyColumn();
    void compoundGettersReadTheValue();
};

// Holds the expected traits of each kind, one row per kind. A new kind needs a row here, and the
// upper bound in sourceConstructorWithoutSource needs to grow with it.
void TestParameter::kinds_data()
{
    QTest::addColumn<ParameterKind>("kind");
    QTest::addColumn<int>("category");
    QTest::addColumn<bool>("usesSourceColumns");
    QTest::addColumn<bool>("hasSummary");
    QTest::addColumn<bool>("defaultFromSource");

    // The last field, filled, tells whether building the parameter from a source already gives it
    // a valid value. In the rows below that holds for FilterColumns, IfRules, SplitRows,
    // ColumnOptions and VerifyRules.
    struct Row { ParameterKind kind; int category; bool usesSource; bool summary; bool filled; };
    // The category does not follow from the use of source columns: PivotColumns uses them with
    // category 0, and ReplaceTerms has category 4 without them. Label is the one row without a
    // summary.
    const Row rows[] = {
        {ParameterKind::SingleColumn, 0, true, true, false},
        {ParameterKind::MultipleColumns, 4, true, true, false},
        {ParameterKind::SortColumns, 4, true, true, false},
        {ParameterKind::FilterColumns, 4, true, true, true},
        {ParameterKind::ReorderColumns, 4, true, true, false},
        {ParameterKind::Bool, 1, false, true, false},
        {ParameterKind::Selection, 0, false, true, false},
        {ParameterKind::Text, 0, false, true, false},
        {ParameterKind::Int, 0, false, true, false},
        {ParameterKind::Char, 0, false, true, false},
        {ParameterKind::IfRules, 4, true, true, true},
        {ParameterKind::RemoveColumns, 4, true, true, false},
        {ParameterKind::Script, 4, true, true, false},
        {ParameterKind::RenameColumns, 4, true, true, false},
        {ParameterKind::SplitRows, 4, true, true, true},
        {ParameterKind::ColumnOptions, 4, true, true, true},
        {ParameterKind::ReplaceTerms, 4, false, true, false},
        {ParameterKind::Real, 0, false, true, false},
        {ParameterKind::LongText, 0, false, true, false},
        {ParameterKind::VerifyRules, 4, true, true, true},
        {ParameterKind::Label, 0, false, false, false},
        {ParameterKind::Date, 0, false, true, false},
        {ParameterKind::PivotColumns, 0, true, true, false},
        {ParameterKind::Locale, 0, false, true, false},
    };
    for (const Row &row : rows) {
        // The values must be streamed in the order of the addColumn calls and with the same types,
        // or Qt Test stops with an assertion. The number in the row name shows which kind failed.
        QTest::addRow("kind %d", int(row.kind))
            << row.kind << row.category << row.usesSource << row.summary << row.filled;
    }
}

void TestParameter::kinds()
{
    QFETCH(ParameterKind, kind);
    QFETCH(int, category);
    QFETCH(bool, usesSourceColumns);
    QFETCH(bool, hasSummary);
    QFETCH(bool, defaultFromSource);

    // The source needs at least one column and a header here, so that kinds with a default taken
    // from the source have something to work from.
    FakeSource source({"a", "b"});
    const ParameterPtr parameter = sourceParameter(kind, &source);
    QCOMPARE(parameter->kind(), kind);
    QCOMPARE(parameter->typeCategory(), category);
    QCOMPARE(parameter->usesSourceColumns(), usesSourceColumns);
    QCOMPARE(parameter->hasSummary(), hasSummary);
    QCOMPARE(parameter->value().isValid(), defaultFromSource);
}

// Uses 24, one more than the highest number tried in sourceConstructorWithoutSource. Such a kind
// must still get an answer: category 4, and no use of source columns.
void TestParameter::kindBeyondTheTableHasOwnHeadings()
{
    const Parameter parameter(ParameterKind(24), "X", "X");
    QCOMPARE(parameter.typeCategory(), 4);
    QVERIFY(!parameter.usesSourceColumns());
}

// Pins the state before any setter is called. A change to one of these defaults affects each
// caller that relies on it without setting the field.
void TestParameter::plainConstructorDefaults()
{
    const Parameter parameter(ParameterKind::Int, "Num_Rows", "Top rows to move", 3);
    QCOMPARE(parameter.name(), QStringLiteral("Num_Rows"));
    QCOMPARE(parameter.label(), QStringLiteral("Top rows to move"));
    QCOMPARE(parameter.value(), QVariant(3));
    QVERIFY(parameter.options().isNull());
    // Whole numbers and reals have separate limits: 0 to 999999999 for the first, 0.0 to 100.0 for
    // the second. Setting one pair is no substitute for setting the other.
    QCOMPARE(parameter.minimum(), 0);
    QCOMPARE(parameter.maximum(), 999999999);
    QCOMPARE(parameter.minimumReal(), 0.0);
    QCOMPARE(parameter.maximumReal(), 100.0);
    QVERIFY(parameter.suffix().isEmpty());
    QVERIFY(parameter.specialValueText().isEmpty());
    QVERIFY(parameter.toolTip().isEmpty());
    QCOMPARE(parameter.placeholderText(), QStringLiteral("<None selected>"));
    QVERIFY(parameter.highlightText());
    QVERIFY(parameter.highlightNoColumn());
    QVERIFY(parameter.highlightNoLevels());
    QVERIFY(!parameter.highlightWhenChecked());
    QVERIFY(!parameter.highlightZero());
    QVERIFY(!parameter.highlightSelection());
    QVERIFY(!parameter.remembersDefault());
    QVERIFY(!parameter.isSecret());
    QVERIFY(!parameter.source());
    QCOMPARE(parameter.pendingValue(), 0);
    // With no pending text the flag is 0 and the version is -1, so a version of 0 or more can be
    // told apart from the unset state.
    QCOMPARE(parameter.pendingVersion(), -1);
    QVERIFY(parameter.pendingText().isEmpty());
}

// Without a source even the kinds that normally start with a default, such as SplitRows, must stay
// null. The loop is not a data table, so the kind number is passed as the failure message.
void TestParameter::sourceConstructorWithoutSource()
{
    for (int kind = 0; kind <= 23; ++kind) {
        const ParameterPtr parameter = sourceParameter(ParameterKind(kind), nullptr);
        QVERIFY2(parameter->value().isNull(), qPrintable(QString::number(kind)));
        QVERIFY(!parameter->source());
    }
}

// Looks at the contents of the defaults that kinds only checks for being valid. Several parameters
// are temporaries, so their results are copied or compared before the statement ends.
void TestParameter::sourceConstructorDefaults()
{
    FakeSource source({"a", "b"});
    QCOMPARE(sourceParameter(ParameterKind::SplitRows, &source)->toSplitRowsSettings(),
             SplitRowsSettings());

    const FilterTerms terms = sourceParameter(ParameterKind::FilterColumns, &source)->toFilterTerms();
    QVERIFY(terms.isDefault());
    // The default filter holds one blank condition and not an empty list. A parameter with no
    // value at all reads differently: its list of terms is empty, as compoundGettersReadTheValue
    // checks.
    QCOMPARE(terms.terms, QList<Condition>{Condition()});
    FakeSource noColumnsSource({});
    QVERIFY(sourceParameter(ParameterKind::FilterColumns, &noColumnsSource)->toFilterTerms().isDefault());
    QVERIFY(sourceParameter(ParameterKind::IfRules, &source)->toIfRules().isDefault());

    const QList<ColumnOption> options =
        sourceParameter(ParameterKind::ColumnOptions, &source)->toColumnOptions();
    // Only the first column gets an entry although the source has two. Its option is KeepUnique.
    QCOMPARE(options.size(), 1);
    QCOMPARE(options.first().column, source.dataset().columnId(0));
    QCOMPARE(options.first().option, int(Aggregate::KeepUnique));

    FakeSource empty({});
    const ParameterPtr noColumns = sourceParameter(ParameterKind::ColumnOptions, &empty);
    // A source without columns gives a valid value that holds an empty list. That is a different
    // state from the null value a parameter has when it is built without a source.
    QVERIFY(noColumns->value().isValid());
    QVERIFY(noColumns->toColumnOptions().isEmpty());

    const VerifyRules rules = sourceParameter(ParameterKind::VerifyRules, &source)->toVerifyRules();
    QCOMPARE(rules.datasetRules().size(), VerifyRules().datasetRules().size());
    QVERIFY(rules.ruleColumns().isEmpty());
}

// Sets each field to something other than its default before cloning, so a field that clone
// forgets shows up as a default in the copy. A new field needs a setter call and a comparison
// here.
void TestParameter::cloneKeepsEveryField()
{
    FakeSource source({"a"});
    Parameter original(ParameterKind::Selection, "Mode", "Mode", "Append",
                       QStringList{"Overwrite", "Append"});
    original.setSource(&source, false);
    // The literal is split because a hex escape takes in all hex digits that follow: "\x1f2" would
    // be read as one escape and not as the character 1f followed by 2.
    original.setPendingText("1\x1f" "2", 57);
    original.setMinimum(-4);
    original.setMaximum(40);
    original.setSpecialValueText("Guess");
    original.setMinimumReal(-1.5);
    original.setMaximumReal(2.25);
    original.setSuffix(" seconds");
    original.setToolTip("tip");
    original.setPlaceholderText("<none>");
    original.setHighlightWhenChecked(true);
    original.setHighlightText(false);
    original.setHighlightZero(true);
    original.setHighlightNoColumn(false);
    original.setHighlightNoLevels(false);
    original.setHighlightSelection(true);
    original.setRemembersDefault(true);
    original.setSecret(true);

    // clone hands back a plain pointer that the caller must delete, so it goes straight into a
    // ParameterPtr.
    const ParameterPtr copy(original.clone());
    QCOMPARE(copy->kind(), original.kind());
    QCOMPARE(copy->name(), original.name());
    QCOMPARE(copy->label(), original.label());
    QCOMPARE(copy->value(), original.value());
    QCOMPARE(copy->options(), original.options());
    QCOMPARE(copy->pendingValue(), 1);
    QCOMPARE(copy->pendingVersion(), 57);
    QCOMPARE(copy->pendingText(), original.pendingText());
    QCOMPARE(copy->minimum(), -4);
    QCOMPARE(copy->maximum(), 40);
    QCOMPARE(copy->specialValueText(), QStringLiteral("Guess"));
    QCOMPARE(copy->minimumReal(), -1.5);
    QCOMPARE(copy->maximumReal(), 2.25);
    QCOMPARE(copy->suffix(), QStringLiteral(" seconds"));
    QCOMPARE(copy->toolTip(), QStringLiteral("tip"));
    QCOMPARE(copy->placeholderText(), QStringLiteral("<none>"));
    QVERIFY(copy->highlightWhenChecked());
    QVERIFY(!copy->highlightText());
    QVERIFY(copy->highlightZero());
    QVERIFY(!copy->highlightNoColumn());
    QVERIFY(!copy->highlightNoLevels());
    QVERIFY(copy->highlightSelection());
    QVERIFY(copy->remembersDefault());
    QVERIFY(copy->isSecret());
    // The copy points at the same source object, so the source is shared and not cloned. The cast
    // gives both sides of the comparison the same pointer type.
    QCOMPARE(copy->source(), static_cast<SourceItem *>(&source));

    // The copy is independent of the original afterwards.
    copy->setValue("Overwrite");
    copy->clearSource();
    QCOMPARE(original.value(), QVariant("Append"));
    QCOMPARE(original.source(), static_cast<SourceItem *>(&source));
}

void TestParameter::setSourceResetsOnlyWhenAsked()
{
    FakeSource first({"a", "b"}, 1);
    FakeSource second({"x", "y", "z"}, 2);

    const ParameterPtr options = sourceParameter(ParameterKind::ColumnOptions, &first);
    // Option 3 on the second column differs from the default of option 0 on the first column, so a
    // kept value and a reset one cannot be confused.
    const QVariant stored = columnOptionsToVariant({ColumnOption(first.dataset().columnId(1), 3)});
    options->setValue(stored);
    // With false the old value stays, even though its column id belongs to the first source. With
    // true the default is built again, now from the second source's first column.
    options->setSource(&second, false);
    QCOMPARE(options->source(), static_cast<SourceItem *>(&second));
    QCOMPARE(options->value(), stored);
    options->setSource(&second, true);
    QCOMPARE(options->toColumnOptions(),
             QList<ColumnOption>{ColumnOption(second.dataset().columnId(0), 0)});

    const ParameterPtr single = sourceParameter(ParameterKind::SingleColumn, &first);
    single->setValue(first.dataset().columnId(1).toVariant());
    // SingleColumn has no default taken from a source, so asking for a reset leaves the value
    // alone. The parameter still holds an id from the first source, and clearSource does not
    // remove it either.
    single->setSource(&second, true);
    QCOMPARE(single->columnId(), first.dataset().columnId(1));

    single->clearSource();
    QVERIFY(!single->source());
    QCOMPARE(single->columnId(), first.dataset().columnId(1));
}

// FakeSource does not override columnCount or hasHeader, so these calls test the base class
// working from dataset(). An empty list of names counts as having no header.
void TestParameter::sourceItemReportsItsDataset()
{
    FakeSource source({"a", "b", "c"});
    QCOMPARE(source.columnCount(), 3);
    QVERIFY(source.hasHeader());
    FakeSource empty({});
    QCOMPARE(empty.columnCount(), 0);
    QVERIFY(!empty.hasHeader());
}

// Pending text sits beside the value with the version it was given and does not replace the value:
// after "5" is set as pending, value() is still 1. pendingValue serves as a flag, 1 while text is
// pending and 0 after clearing.
void TestParameter::pendingText()
{
    Parameter parameter(ParameterKind::Int, "Num_Rows", "Rows", 1);
    parameter.setPendingText("5", 60);
    QCOMPARE(parameter.pendingValue(), 1);
    QCOMPARE(parameter.pendingText(), QStringLiteral("5"));
    QCOMPARE(parameter.pendingVersion(), 60);
    QCOMPARE(parameter.value(), QVariant(1));
    parameter.clearPendingText();
    QCOMPARE(parameter.pendingValue(), 0);
    QVERIFY(parameter.pendingText().isEmpty());
}

// The flag is cloned in both states, on and then off again, so a clone that fixed it to one value
// would fail.
void TestParameter::secretFlag()
{
    Parameter parameter(ParameterKind::Text, "Secret", "Secret", QString("key"));
    QVERIFY(!parameter.isSecret());
    parameter.setSecret(true);
    QVERIFY(parameter.isSecret());
    QVERIFY(ParameterPtr(parameter.clone())->isSecret());
    parameter.setSecret(false);
    QVERIFY(!ParameterPtr(parameter.clone())->isSecret());
}

// The text form needs enough digits to give the number back. With six significant digits 1234567
// would return as 1234570, and -2.5e-12 written with a few fixed decimals would return as 0.
void TestParameter::realKeepsFullPrecision()
{
    for (double number : {1234567.0, 0.1 + 0.2, 1.0 / 3.0, -2.5e-12, 123456789.123456789}) {
        const Parameter parameter(ParameterKind::Real, "Minimum_Real", "Minimum", number);
        QCOMPARE(parameter.toReal(), number);
        QCOMPARE(parameter.toString().toDouble(), number);
    }
}

// A date parameter without a value reads as 1 January 2000. A locale is used only when the value
// really is a QLocale: the text "de_DE" is not parsed and gives the default locale, just as a
// missing value does.
void TestParameter::dateAndLocaleFallBack()
{
    QCOMPARE(Parameter(ParameterKind::Date, "D", "D").toDate(), QDate(2000, 1, 1));
    QCOMPARE(Parameter(ParameterKind::Date, "D", "D", QDate(2021, 3, 4)).toDate(),
             QDate(2021, 3, 4));
    QCOMPARE(Parameter(ParameterKind::Locale, "L", "L").toLocale(), QLocale());
    QCOMPARE(Parameter(ParameterKind::Locale, "L", "L", QString("de_DE")).toLocale(), QLocale());
    const QLocale german(QLocale::German, QLocale::Germany);
    QCOMPARE(Parameter(ParameterKind::Locale, "L", "L", german).toLocale(), german);
}

void TestParameter::selection_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("selection");
    QTest::addColumn<int>("index");

    const QStringList modes{"Overwrite", "Append"};
    // Matching is exact and case-sensitive. Anything not found, including "append" and a null
    // value, falls back to the first option at index 0.
    QTest::newRow("known") << QVariant("Append") << modes << "Append" << 1;
    QTest::newRow("unknown") << QVariant("Insert") << modes << "Overwrite" << 0;
    QTest::newRow("case differs") << QVariant("append") << modes << "Overwrite" << 0;
    // With no options the selection is an empty string but the index is still 0, so index 0 does
    // not prove that an option exists.
    QTest::newRow("no options") << QVariant("Append") << QStringList() << QString() << 0;
    QTest::newRow("null value") << QVariant() << modes << "Overwrite" << 0;
}

void TestParameter::selection()
{
    QFETCH(QVariant, value);
    QFETCH(QStringList, options);
    QFETCH(QString, selection);
    QFETCH(int, index);

    const Parameter parameter(ParameterKind::Selection, "Mode", "Mode", value, options);
    QCOMPARE(parameter.toSelection(), selection);
    QCOMPARE(parameter.selectedIndex(), index);
}

// Column numbers start at 1 and 0 means no column, while the dataset counts from 0. Number 2
// therefore stands for columnId(1).
void TestParameter::columnNumbers()
{
    FakeSource source({"a", "b", "c"});
    const Dataset &dataset = source.dataset();
    const ParameterPtr parameter = sourceParameter(ParameterKind::SingleColumn, &source);

    QCOMPARE(parameter->toColumnIndex(), 0);
    parameter->setValue(parameter->valueForColumnNumber(2));
    QCOMPARE(parameter->columnId(), dataset.columnId(1));
    QCOMPARE(parameter->toColumnIndex(), 2);

    // With three columns the valid numbers are 1 to 3, so -1, 0 and 4 all give a null id.
    for (int number : {-1, 0, 4})
        QVERIFY(parameter->columnIdForNumber(number).isNull());
    QVERIFY(!parameter->valueForColumnNumber(0).isValid());
    QCOMPARE(parameter->columnIdForNumber(3), dataset.columnId(2));
    QCOMPARE(parameter->columnNumber(dataset.columnId(2)), 3);
    QCOMPARE(parameter->columnNumber(ColumnId()), 0);
    QCOMPARE(parameter->columnNumber(ColumnId(99, 1)), 0);

    const QHash<ColumnId, int> numbers = parameter->sourceColumnIndexes();
    QCOMPARE(numbers.size(), 3);
    QCOMPARE(numbers.value(dataset.columnId(0)), 1);
    QCOMPARE(numbers.value(dataset.columnId(2)), 3);

    // The id is still stored after this, but without a source there is nothing to look it up in,
    // so the number becomes 0.
    parameter->clearSource();
    QCOMPARE(parameter->toColumnIndex(), 0);
    QVERIFY(parameter->columnIdForNumber(1).isNull());
    QVERIFY(parameter->sourceColumnIndexes().isEmpty());
}

void TestParameter::columnIndexesSkipDroppedColumns()
{
    FakeSource source({"a", "b", "c", "d", "e"});
    const QList<ColumnId> ids = source.dataset().columnIds();
    const ParameterPtr parameter = sourceParameter(ParameterKind::MultipleColumns, &source);

    // The fifth column is stored before the second. Passing false keeps that order and gives 5, 2;
    // passing true sorts by position and gives 2, 5.
    parameter->setValue(ColumnId::listToVariant({ids.at(4), ids.at(1)}));
    QCOMPARE(parameter->toColumnIndexes(false), (QList<int>{5, 2}));
    QCOMPARE(parameter->toColumnIndexes(true), (QList<int>{2, 5}));

    parameter->setValue(ColumnId::listToVariant({ids.at(0), ids.at(2), ids.at(3)}));
    // removeColumn counts from 0, so this drops "c". Column "d" moves from number 4 to 3, and the
    // stored a, c, d now read as 1, 3. The stored value is not trimmed, so toColumnIds still
    // returns three ids.
    source.mutableDataset().removeColumn(2);
    QCOMPARE(parameter->toColumnIndexes(false), (QList<int>{1, 3}));
    QCOMPARE(parameter->toColumnIds().size(), 3);

    parameter->clearSource();
    QVERIFY(parameter->toColumnIndexes(false).isEmpty());
}

void TestParameter::columnNumbersToVariant()
{
    FakeSource source({"a", "b"});
    const ParameterPtr parameter = sourceParameter(ParameterKind::MultipleColumns, &source);
    // Numbers outside the source are left out, here 0 and 99 with two columns. The remaining ones
    // keep the order given, as 2, 1 shows next, and are not sorted.
    QCOMPARE(ColumnId::listFromVariant(parameter->columnNumbersToVariant({0, 1, 99})),
             QList<ColumnId>{source.dataset().columnId(0)});
    QCOMPARE(ColumnId::listFromVariant(parameter->columnNumbersToVariant({2, 1})),
             (QList<ColumnId>{source.dataset().columnId(1), source.dataset().columnId(0)}));
    parameter->clearSource();
    QVERIFY(ColumnId::listFromVariant(parameter->columnNumbersToVariant({1, 2})).isEmpty());
}

void TestParameter::renamedColumnNames()
{
    FakeSource source({"a", "", "c"});
    const ParameterPtr parameter = sourceParameter(ParameterKind::RenameColumns, &source);
    // A blank heading is replaced by its column number, so the second column reads as "2".
    QCOMPARE(parameter->renamedColumnNames(), (QStringList{"a", "2", "c"}));

    const ColumnId second = source.dataset().columnId(1);
    // Two entries name the same column and the later one wins, giving "New". The entry for an id
    // that the source lacks is ignored and adds no name.
    parameter->setValue(renameEntriesToVariant(
        {RenameEntry{second, "first try"}, RenameEntry{ColumnId(99, 9), "gone"},
         RenameEntry{second, "New"}}));
    QCOMPARE(parameter->renamedColumnNames(), (QStringList{"a", "New", "c"}));

    parameter->clearSource();
    QVERIFY(parameter->renamedColumnNames().isEmpty());
}

void TestParameter::fillAndSelectOnlyColumn()
{
    FakeSource two({"a", "b"});
    FakeSource one({"only"});
    // An id that belongs to neither source, used to detect whether a call has overwritten the
    // value.
    const QVariant untouched = ColumnId::listToVariant({ColumnId(5, 5)});

    for (ParameterKind kind : {ParameterKind::MultipleColumns, ParameterKind::RemoveColumns}) {
        const ParameterPtr parameter = sourceParameter(kind, &two);
        parameter->fillColumnsFromSource();
        QCOMPARE(parameter->toColumnIds(), two.dataset().columnIds());
    }
    // fillColumnsFromSource acts on the two kinds in the loop above but leaves a ReorderColumns
    // value as it was.
    const ParameterPtr reorder = sourceParameter(ParameterKind::ReorderColumns, &two);
    reorder->setValue(untouched);
    reorder->fillColumnsFromSource();
    QCOMPARE(reorder->value(), untouched);

    const ParameterPtr multiple = sourceParameter(ParameterKind::MultipleColumns, &two);
    multiple->setValue(untouched);
    // With two columns there is no single choice, so the value stays. Once the source has exactly
    // one column, the same call replaces the old value with that column.
    multiple->selectOnlyColumn();
    QCOMPARE(multiple->value(), untouched);
    multiple->setSource(&one, false);
    multiple->selectOnlyColumn();
    QCOMPARE(multiple->toColumnIds(), QList<ColumnId>{one.dataset().columnId(0)});

    const ParameterPtr single = sourceParameter(ParameterKind::SingleColumn, &one);
    single->selectOnlyColumn();
    QCOMPARE(single->toColumnIndex(), 1);

    // selectOnlyColumn does not cover SortColumns: even with a one-column source the value stays
    // null.
    const ParameterPtr sort = sourceParameter(ParameterKind::SortColumns, &one);
    sort->selectOnlyColumn();
    QVERIFY(sort->value().isNull());
}

// Each record type is written with its own ToVariant function and read back through the
// parameter's getter. The two must agree on the stored layout.
void TestParameter::compoundGettersReadTheValue()
{
    Parameter terms(ParameterKind::ReplaceTerms, "Terms", "Terms",
                    replaceTermsToVariant(defaultReplaceTerms()));
    QCOMPARE(terms.toReplaceTerms(), defaultReplaceTerms());

    const QList<SortLevel> levels{{ColumnId(1, 2), false}, {ColumnId(1, 1), true}};
    const Parameter sort(ParameterKind::SortColumns, "Columns", "Columns",
                         sortLevelsToVariant(levels));
    QCOMPARE(sort.toSortLevels(), levels);

    FilterTerms filter;
    filter.keep = false;
    // The second condition has a null column and empty text; it must survive storage and not be
    // dropped as blank.
    filter.terms = {Condition(ColumnId(1, 2), 4, "10"), Condition(ColumnId(), 19, "")};
    const Parameter filterParameter(ParameterKind::FilterColumns, "Filter", "Filter",
                                    filterTermsToVariant(filter));
    QCOMPARE(filterParameter.toFilterTerms(), filter);

    IfRules rules;
    rules.clauses = {IfClause{{Condition(ColumnId(1, 1), 1, "x")}, "then"}};
    rules.elseText = "else";
    const Parameter ifParameter(ParameterKind::IfRules, "If", "If", ifRulesToVariant(rules));
    QCOMPARE(ifParameter.toIfRules(), rules);
    // A parameter without a value reads as the rules a new If starts with.
    QVERIFY(Parameter(ParameterKind::IfRules, "If", "If").toIfRules().isDefault());
    QVERIFY(Parameter(ParameterKind::FilterColumns, "F", "F").toFilterTerms().terms.isEmpty());
}

// The Q_OBJECT class is declared in a .cpp, so its moc output has to be included after the class,
// or linking fails for lack of its meta-object.
DARTFOLD_TEST_MAIN(TestParameter)
#include "tst_parameter.moc"
