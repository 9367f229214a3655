/*
 * Checks three things a Parameter derives from its stored value: the short summary text, whether
 * the value counts as missing, and how its column references change when items get new numbers.
 * Most cases are table rows, where a _data method gives a kind number, an encoded value and the
 * expected result, and the method of the same name builds the Parameter with makeParameter and
 * compares. The two column sources are rebuilt by init() before each row, so rows cannot influence
 * each other. The helpers at the top encode settings objects into the QVariant form that a
 * Parameter stores.
 */
#include <QtTest>

#include "core/numbertext.h"
#include "core/verifyrules.h"
#include "testtransforms.h"

#include <memory>

namespace {

// The sources of every case: "header" has the columns A to E made by item 7,
// "plain" five header-less columns made by item 8.
enum SourceChoice { NoSource = 0, HeaderSource = 1, PlainSource = 2 };

// A ColumnId pairs an item number with a running number inside that item. The 7 must equal the
// item number given to m_header in init(); only then does headerColumn(2) resolve to "B".
constexpr ColumnId headerColumn(uint n) { return ColumnId(7, n); }
constexpr ColumnId plainColumn(uint n) { return ColumnId(8, n); }
// The item matches the header source but number 99 lies beyond its five columns, so the lookup
// fails on the column and not on the item.
constexpr ColumnId goneColumn() { return ColumnId(7, 99); }

// Keeps the order of the list, which matters because the summary names columns as stored: C, A, B
// gives "(C,A,B)".
QVariant ids(const QList<ColumnId> &columns)
{
    return ColumnId::listToVariant(columns);
}

// Each level is a column and a direction. In the sort summaries true gives the up arrow and false
// the down arrow.
QVariant levels(const QList<SortLevel> &list)
{
    return sortLevelsToVariant(list);
}

// The match operator is not set here and keeps its default. Without a start argument the settings
// hold a ColumnId that names no column, which the missing-value rows depend on.
QVariant splitRows(int mode, int times, int every, ColumnId start = ColumnId(), const QString &match = QString())
{
    SplitRowsSettings settings;
    settings.mode = mode;
    settings.times = times;
    settings.every = every;
    settings.startColumn = start;
    settings.matchValue = match;
    return splitRowsSettingsToVariant(settings);
}

// Sets only the list of terms. The other fields keep their defaults, so two values built here
// differ in their terms alone.
QVariant filterTerms(const QList<Condition> &conditions)
{
    FilterTerms terms;
    terms.terms = conditions;
    return filterTermsToVariant(terms);
}

// Every clause gets the same conditions. The default is a list with one default-constructed
// Condition, not an empty list, and a count of 0 leaves just the else text.
QVariant ifRules(int clauseCount, const QList<Condition> &conditions = {Condition()})
{
    IfRules rules;
    for (int n = 0; n < clauseCount; ++n)
        rules.clauses.append(IfClause{conditions, QStringLiteral("then")});
    rules.elseText = QStringLiteral("else");
    return ifRulesToVariant(rules);
}

// Picks the constructor by kind: a kind that uses source columns gets the source first and its
// value through setValue, while another kind gets the value and two choices and ignores the source
// argument. The source stays owned by the test object, so the returned Parameter must not be used
// after the next init().
std::unique_ptr<Parameter> makeParameter(int kind, const QVariant &value, SourceItem *source)
{
    // The cast accepts numbers without a check, which lets the rows for 24 and 30 test how an
    // unknown kind behaves.
    const auto parameterKind = ParameterKind(kind);
    std::unique_ptr<Parameter> parameter;
    // A temporary Parameter without a source answers the question, so the kinds that need columns
    // are not listed a second time here.
    const bool sourceKind = Parameter(parameterKind, QString(), QString()).usesSourceColumns();
    if (sourceKind) {
        parameter = std::make_unique<Parameter>(parameterKind, QStringLiteral("P"), QStringLiteral("P"), source);
        parameter->setValue(value);
    } else {
        // The order of the choices matters: "Overwrite" comes first, so it is the fallback for an
        // unknown selection and the choice that counts as missing.
        parameter = std::make_unique<Parameter>(parameterKind, QStringLiteral("P"), QStringLiteral("P"), value,
                                                QStringList{"Overwrite", "Append"});
    }
    return parameter;
}

// Switches the four highlight settings together, so a row needs one flag and need not know which
// setting applies to its kind.
void setAllHighlights(Parameter &parameter, bool on)
{
    parameter.setHighlightNoColumn(on);
    parameter.setHighlightSelection(on);
    parameter.setHighlightText(on);
    parameter.setHighlightZero(on);
}

} // namespace

class TestParameterSummary : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void summary_data();
    void summary();
    void secretIsMasked();
    void valueMissing_data();
    void valueMissing();
    void remap_data();
    void remap();
    void remapLeavesUnmovedValuesExactly_data();
    void remapLeavesUnmovedValuesExactly();
    void remapMovesVerifyRules();

private:
    // These own the sources while Parameters get plain pointers. Replacing them in init() makes
    // pointers from an earlier row invalid.
    std::unique_ptr<FakeSource> m_header;
    std::unique_ptr<FakeSource> m_plain;
    // NoSource, like a number outside the enum, gives a null pointer.
    SourceItem *source(int choice) const
    {
        return choice == HeaderSource ? m_header.get() : choice == PlainSource ? m_plain.get() : nullptr;
    }
};

// Qt Test runs this once before the first table is filled, so the formatDate calls inside
// summary_data already use the fixed locale, as do the grouped numbers such as "1,234,567".
void TestParameterSummary::initTestCase()
{
    // Numbers and dates are shown in the user's locale; fix one for the expectations.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

// Qt Test calls this before each row, not just once per test method.
void TestParameterSummary::init()
{
    m_header = std::make_unique<FakeSource>(QStringList{"A", "B", "C", "D", "E"}, 7);
    // The last argument turns the header off, so summaries show a column's number in place of its
    // name.
    m_plain = std::make_unique<FakeSource>(QStringList{"", "", "", "", ""}, 8, false);
}

// Rows carry a SourceChoice number instead of a pointer because the table is filled before init()
// creates the sources for its rows; a stored pointer would be stale by the time the row runs.
void TestParameterSummary::summary_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<int>("sourceChoice");
    QTest::addColumn<bool>("pending");
    QTest::addColumn<QString>("expected");

    QTest::newRow("column") << 0 << headerColumn(2).toVariant() << int(HeaderSource) << false << "B";
    QTest::newRow("column without header") << 0 << plainColumn(4).toVariant() << int(PlainSource) << false << "4";
    // A column that the source no longer has reads the same as no selection, and so does a valid
    // id without a source in the next row.
    QTest::newRow("column gone") << 0 << goneColumn().toVariant() << int(HeaderSource) << false
                                 << "<None selected>";
    QTest::newRow("column without source") << 0 << headerColumn(2).toVariant() << int(NoSource) << false
                                           << "<None selected>";
    // The stored column 2 is valid, but text still waiting to be read takes precedence over it.
    QTest::newRow("column pending") << 0 << headerColumn(2).toVariant() << int(HeaderSource) << true
                                    << "Needs updating";

    const QVariant fiveColumns =
        ids({headerColumn(1), headerColumn(2), headerColumn(3), headerColumn(4), headerColumn(5)});
    // At most three names are listed. With five columns the count stays 5 and dots replace D and
    // E; exactly three columns, as in the next row, get no dots.
    QTest::newRow("five columns") << 1 << fiveColumns << int(HeaderSource) << false << "5 column(s) (A,B,C,...)";
    QTest::newRow("three columns") << 1 << ids({headerColumn(3), headerColumn(1), headerColumn(2)})
                                   << int(HeaderSource) << false << "3 column(s) (C,A,B)";
    // A lost column still counts and leaves its place empty, hence the comma with nothing after
    // it.
    QTest::newRow("gone column listed empty") << 1 << ids({headerColumn(1), goneColumn()}) << int(HeaderSource)
                                              << false << "2 column(s) (A,)";
    QTest::newRow("numbers without header") << 11 << ids({plainColumn(1), plainColumn(3)}) << int(PlainSource)
                                            << false << "2 column(s) (1,3)";
    QTest::newRow("reorder") << 4 << ids({headerColumn(5)}) << int(HeaderSource) << false << "1 column(s) (E)";
    // With nothing to list, the brackets are dropped as well.
    QTest::newRow("no columns") << 1 << ids({}) << int(HeaderSource) << false << "0 column(s)";
    // Without a source even the count is left out, although five columns are stored.
    QTest::newRow("columns without source") << 1 << fiveColumns << int(NoSource) << false << QString();
    QTest::newRow("columns pending") << 11 << fiveColumns << int(HeaderSource) << true << "Needs updating";

    // A sort level adds two entries to the brackets, first the arrow and then the column, which is
    // why a comma stands between them.
    QTest::newRow("sort levels") << 2 << levels({{headerColumn(1), true}, {headerColumn(3), false}})
                                 << int(HeaderSource) << false << "2 column(s) (\u25B2,A,\u25BC,C)";
    // Two sort levels are listed in full; a third raises the count and adds dots, but its column B
    // is not named.
    QTest::newRow("third level adds dots")
        << 2 << levels({{headerColumn(1), true}, {headerColumn(3), false}, {headerColumn(2), true}})
        << int(HeaderSource) << false << "3 column(s) (\u25B2,A,\u25BC,C,...)";
    QTest::newRow("descending without header") << 2 << levels({{plainColumn(3), false}}) << int(PlainSource)
                                               << false << "1 column(s) (\u25BC,3)";
    // Unlike a lost column in a plain list, a lost sort level leaves no empty entry. It is still
    // counted, so the text is "1 column(s)" without brackets.
    QTest::newRow("gone level adds nothing") << 2 << levels({{goneColumn(), false}}) << int(HeaderSource)
                                             << false << "1 column(s)";
    // The direction flags differ here on purpose: pivot levels ignore them in the summary, and
    // three levels fit without dots.
    QTest::newRow("pivot levels have no arrows")
        << 22 << levels({{headerColumn(1), true}, {headerColumn(2), false}, {headerColumn(4), true}})
        << int(HeaderSource) << false << "3 column(s) (A,B,D)";
    QTest::newRow("levels pending") << 22 << levels({}) << int(HeaderSource) << true << "Needs updating";

    // A default Condition that names no column counts as a term like the other one.
    QTest::newRow("filter terms") << 3 << filterTerms({Condition(), Condition(headerColumn(1), 1, "x")})
                                  << int(HeaderSource) << false << "2 term(s)";
    QTest::newRow("no filter terms") << 3 << filterTerms({}) << int(HeaderSource) << false << "0 term(s)";
    // The number covers the clauses alone. The else part is always named, so zero clauses still
    // give "0 if/elseif + else".
    QTest::newRow("if rules") << 10 << ifRules(3) << int(HeaderSource) << false << "3 if/elseif + else";
    QTest::newRow("else only") << 10 << ifRules(0) << int(HeaderSource) << false << "0 if/elseif + else";

    QTest::newRow("bool yes") << 5 << QVariant(true) << int(NoSource) << false << "Yes";
    // The value may be an int instead of a bool, and 0 must then read as "No".
    QTest::newRow("bool from document") << 5 << QVariant(0) << int(NoSource) << false << "No";
    QTest::newRow("selection") << 6 << QVariant("Append") << int(NoSource) << false << "Append";
    // "Other" is not among the choices of makeParameter, so the first one is shown.
    QTest::newRow("unknown selection") << 6 << QVariant("Other") << int(NoSource) << false << "Overwrite";
    QTest::newRow("text") << 7 << QVariant("new name") << int(NoSource) << false << "new name";
    QTest::newRow("script") << 12 << QVariant("x + 1") << int(HeaderSource) << false << "x + 1";
    QTest::newRow("long text") << 18 << QVariant("a\nb") << int(NoSource) << false << "a\nb";
    QTest::newRow("int grouped") << 8 << QVariant(1234567) << int(NoSource) << false << "1,234,567";
    // This kind needs no source columns, so the summary shows the current 12 even while the text
    // "1" waits to be read.
    QTest::newRow("int pending shows current") << 8 << QVariant(12) << int(NoSource) << true << "12";
    // Characters that would be invisible in a summary are shown by name; a visible one such as the
    // semicolon is shown as it is.
    QTest::newRow("space") << 9 << QVariant(QChar(' ')) << int(NoSource) << false << "<Space>";
    QTest::newRow("tab") << 9 << QVariant(QChar('\t')) << int(NoSource) << false << "<Tab>";
    QTest::newRow("char") << 9 << QVariant(QChar(';')) << int(NoSource) << false << ";";
    QTest::newRow("renames") << 13
                             << renameEntriesToVariant({{headerColumn(1), "X"}, {headerColumn(2), "Y"}})
                             << int(HeaderSource) << false << "2 column(s) renamed";
    QTest::newRow("split by name") << 14 << splitRows(0, 1, 1) << int(HeaderSource) << false
                                   << "By matching column names";
    QTest::newRow("split automatic") << 14 << splitRows(1, 1, 1) << int(HeaderSource) << false
                                     << "Automatically by column names";
    // The arguments are mode, times, every, while the text names them the other way round: times 3
    // and every 2 give "every 2 column(s), 3 times".
    QTest::newRow("split every n") << 14 << splitRows(2, 3, 2) << int(HeaderSource) << false
                                   << "every 2 column(s), 3 times";
    // A single split uses the singular and leaves out the column step, so the 4 does not appear.
    QTest::newRow("split once") << 14 << splitRows(2, 1, 4) << int(HeaderSource) << false << "1 time";
    // A mode without a wording gives an empty text and not that of another mode.
    QTest::newRow("split unknown mode") << 14 << splitRows(7, 1, 1) << int(HeaderSource) << false << QString();
    // Both columns are counted although their options, 0 and 3, differ.
    QTest::newRow("column options") << 15
                                    << columnOptionsToVariant({{headerColumn(1), 0}, {headerColumn(2), 3}})
                                    << int(HeaderSource) << false << "2 unique column(s)";
    QTest::newRow("replace terms") << 16 << replaceTermsToVariant({ReplaceTerm(), ReplaceTerm(), ReplaceTerm()})
                                   << int(NoSource) << false << "3 term(s)";
    QTest::newRow("real") << 17 << QVariant(12345.5) << int(NoSource) << false << "12,345.5";
    // The expectation comes from VerifyRules itself, so the row checks that the Parameter passes
    // that summary on, not how it is worded.
    QTest::newRow("verify rules") << 19 << verifyRulesToVariant(VerifyRules()) << int(HeaderSource) << false
                                  << VerifyRules().summary();
    QTest::newRow("label") << 20 << QVariant() << int(NoSource) << false << QString();
    QTest::newRow("date") << 21 << QVariant(QDate(2024, 3, 5)) << int(NoSource) << false
                          << formatDate(QDate(2024, 3, 5));
    // An invalid date is shown as 1 January 2000, the same date that takes its place when it is
    // written to a document.
    QTest::newRow("invalid date") << 21 << QVariant(QDate()) << int(NoSource) << false
                                  << formatDate(QDate(2000, 1, 1));
    QTest::newRow("locale") << 23 << QVariant(QLocale(QLocale::German, QLocale::Germany)) << int(NoSource) << false
                            << "German/Germany";
    QTest::newRow("unknown kind") << 24 << QVariant("x") << int(NoSource) << false << QString();
}

void TestParameterSummary::summary()
{
    QFETCH(int, kind);
    QFETCH(QVariant, value);
    QFETCH(int, sourceChoice);
    QFETCH(bool, pending);
    QFETCH(QString, expected);

    const auto parameter = makeParameter(kind, value, source(sourceChoice));
    // The text and the version are arbitrary, since the summary is taken before anything resolves
    // them. What counts is that some text is pending.
    if (pending)
        parameter->setPendingText(QStringLiteral("1"), 60);
    QCOMPARE(parameter->summaryText(), expected);
}

// The mask has a fixed width. The first value has seven characters and the second many more, yet
// both give eight asterisks, so the length does not show either.
void TestParameterSummary::secretIsMasked()
{
    Parameter key(ParameterKind::Text, QStringLiteral("Key"), QStringLiteral("Key"), QStringLiteral("hunter2"));
    key.setSecret(true);
    QCOMPARE(key.summaryText(), QStringLiteral("********"));
    key.setValue(QStringLiteral("a much longer key than before"));
    QCOMPARE(key.summaryText(), QStringLiteral("********"));
    // An empty secret shows that nothing is set.
    key.setValue(QString());
    QCOMPARE(key.summaryText(), QString());
}

// The highlight flag sets all four switches at once. Rows that expect a missing value with the
// flag off mark the kinds that cannot do without one: pivot levels, scripts and single characters.
void TestParameterSummary::valueMissing_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<int>("sourceChoice");
    QTest::addColumn<bool>("highlight");
    QTest::addColumn<bool>("missing");

    QTest::newRow("column set") << 0 << headerColumn(1).toVariant() << int(HeaderSource) << true << false;
    QTest::newRow("column gone") << 0 << goneColumn().toVariant() << int(HeaderSource) << true << true;
    // The column is just as lost as in the row above; with highlighting off it is not reported.
    QTest::newRow("column gone, no highlight") << 0 << goneColumn().toVariant() << int(HeaderSource) << false
                                               << false;
    QTest::newRow("no column") << 0 << QVariant() << int(HeaderSource) << true << true;
    QTest::newRow("column without source") << 0 << headerColumn(1).toVariant() << int(NoSource) << true << true;

    // One column that can be found is enough, even when the list also holds a lost one.
    QTest::newRow("one column found") << 1 << ids({goneColumn(), headerColumn(2)}) << int(HeaderSource) << true
                                      << false;
    QTest::newRow("no column found") << 1 << ids({goneColumn()}) << int(HeaderSource) << true << true;
    QTest::newRow("columns without source") << 1 << ids({headerColumn(2)}) << int(NoSource) << true << true;
    // The reorder and remove lists may be empty, unlike the column list of kind 1, which needs at
    // least one column the source knows.
    QTest::newRow("empty reorder list") << 4 << ids({}) << int(HeaderSource) << true << false;
    QTest::newRow("empty remove list") << 11 << ids({}) << int(HeaderSource) << true << false;

    QTest::newRow("no levels") << 2 << levels({}) << int(HeaderSource) << true << true;
    // For levels the length of the list decides. This one names a lost column and still counts as
    // filled in.
    QTest::newRow("a level") << 2 << levels({{goneColumn(), true}}) << int(HeaderSource) << true << false;
    QTest::newRow("no pivot levels") << 22 << levels({}) << int(HeaderSource) << false << true;

    QTest::newRow("no filter terms") << 3 << filterTerms({}) << int(HeaderSource) << true << true;
    QTest::newRow("a filter term") << 3 << filterTerms({Condition()}) << int(HeaderSource) << true << false;
    // The else text alone does not count as a value; at least one clause is needed.
    QTest::newRow("else only") << 10 << ifRules(0) << int(HeaderSource) << true << true;
    QTest::newRow("a clause") << 10 << ifRules(1) << int(HeaderSource) << true << false;

    // The first choice stands for "nothing chosen yet". An unknown choice falls back to the first
    // one, so the next row is reported too.
    QTest::newRow("first choice") << 6 << QVariant("Overwrite") << int(NoSource) << true << true;
    QTest::newRow("unknown choice") << 6 << QVariant("Other") << int(NoSource) << true << true;
    QTest::newRow("second choice") << 6 << QVariant("Append") << int(NoSource) << true << false;
    QTest::newRow("first choice, no highlight") << 6 << QVariant("Overwrite") << int(NoSource) << false << false;

    QTest::newRow("empty text") << 7 << QVariant(QString()) << int(NoSource) << true << true;
    QTest::newRow("empty text, no highlight") << 7 << QVariant(QString()) << int(NoSource) << false << false;
    // A single blank is accepted as text, while a script of nothing but white space is missing,
    // even with highlighting off.
    QTest::newRow("blank text counts") << 7 << QVariant(" ") << int(NoSource) << true << false;
    QTest::newRow("empty long text") << 18 << QVariant(QString()) << int(NoSource) << true << true;
    QTest::newRow("blank script") << 12 << QVariant(" \n ") << int(HeaderSource) << false << true;
    QTest::newRow("script") << 12 << QVariant("x") << int(HeaderSource) << true << false;

    QTest::newRow("zero") << 8 << QVariant(0) << int(NoSource) << true << true;
    QTest::newRow("zero, no highlight") << 8 << QVariant(0) << int(NoSource) << false << false;
    QTest::newRow("five") << 8 << QVariant(5) << int(NoSource) << true << false;

    QTest::newRow("null char") << 9 << QVariant(QChar(0)) << int(NoSource) << false << true;
    QTest::newRow("tab char") << 9 << QVariant(QChar('\t')) << int(NoSource) << false << false;

    // What a row split needs depends on its mode: mode 0 needs a match value, mode 2 a start
    // column, and mode 1 neither.
    QTest::newRow("split by name, no value") << 14 << splitRows(0, 1, 1) << int(HeaderSource) << true << true;
    QTest::newRow("split by name") << 14 << splitRows(0, 1, 1, ColumnId(), "x") << int(HeaderSource) << true
                                   << false;
    QTest::newRow("split every n, no start") << 14 << splitRows(2, 2, 2) << int(HeaderSource) << true << true;
    QTest::newRow("split every n") << 14 << splitRows(2, 2, 2, headerColumn(1)) << int(HeaderSource) << true
                                   << false;
    QTest::newRow("split automatic") << 14 << splitRows(1, 1, 1) << int(HeaderSource) << true << false;

    // At least one column must have option 0 to act as the key; option 1 does not qualify.
    QTest::newRow("no key column") << 15 << columnOptionsToVariant({{headerColumn(1), 1}}) << int(HeaderSource)
                                   << true << true;
    QTest::newRow("key column") << 15 << columnOptionsToVariant({{headerColumn(1), 0}}) << int(HeaderSource)
                                << true << false;
    QTest::newRow("no terms") << 16 << replaceTermsToVariant({}) << int(NoSource) << true << true;
    QTest::newRow("a term") << 16 << replaceTermsToVariant({ReplaceTerm()}) << int(NoSource) << true << false;

    // This row and those after it use kinds that are not reported, even with every highlight on
    // and a false, zero, invalid or absent value.
    QTest::newRow("bool never") << 5 << QVariant(false) << int(NoSource) << true << false;
    QTest::newRow("renames never") << 13 << renameEntriesToVariant({}) << int(HeaderSource) << true << false;
    QTest::newRow("real never") << 17 << QVariant(0.0) << int(NoSource) << true << false;
    QTest::newRow("label never") << 20 << QVariant() << int(NoSource) << true << false;
    QTest::newRow("date never") << 21 << QVariant(QDate()) << int(NoSource) << true << false;
    QTest::newRow("locale never") << 23 << QVariant() << int(NoSource) << true << false;
    QTest::newRow("unknown kind never") << 30 << QVariant() << int(NoSource) << true << false;
}

void TestParameterSummary::valueMissing()
{
    QFETCH(int, kind);
    QFETCH(QVariant, value);
    QFETCH(int, sourceChoice);
    QFETCH(bool, highlight);
    QFETCH(bool, missing);

    const auto parameter = makeParameter(kind, value, source(sourceChoice));
    setAllHighlights(*parameter, highlight);
    QCOMPARE(parameter->isValueMissing(), missing);
}

void TestParameterSummary::remap_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QVariant>("expected");

    // Item 7 was copied as item 12; columns of item 3 stay where they are.
    const ColumnId moved(12, 2);
    // Item 3 is not in the map that remap() passes in, so this id must come through unchanged and
    // keep its place in the list.
    const ColumnId other(3, 1);
    QTest::newRow("column") << 0 << ColumnId(7, 2).toVariant() << moved.toVariant();
    // Only the item number changes: 7:5 becomes 12:5, while the running number and the order stay.
    QTest::newRow("columns") << 1 << ids({other, ColumnId(7, 2), ColumnId(7, 5)})
                             << ids({other, moved, ColumnId(12, 5)});
    QTest::newRow("reorder") << 4 << ids({ColumnId(7, 2)}) << ids({moved});
    QTest::newRow("remove") << 11 << ids({ColumnId(7, 2)}) << ids({moved});
    QTest::newRow("sort levels") << 2 << levels({{ColumnId(7, 2), false}, {other, true}})
                                 << levels({{moved, false}, {other, true}});
    QTest::newRow("pivot levels") << 22 << levels({{ColumnId(7, 2), true}}) << levels({{moved, true}});
    QTest::newRow("renames") << 13 << renameEntriesToVariant({{ColumnId(7, 2), "New"}})
                             << renameEntriesToVariant({{moved, "New"}});
    // The operator and the value of each term must survive the move; losing them would alter what
    // the filter does.
    QTest::newRow("filter terms") << 3 << filterTerms({Condition(ColumnId(7, 2), 1, "a"), Condition(ColumnId(7, 5), 0, "b")})
                                  << filterTerms({Condition(moved, 1, "a"), Condition(ColumnId(12, 5), 0, "b")});
    // A default Condition refers to no column, so there is nothing to move and it must stay equal
    // to itself.
    QTest::newRow("filter terms on any column") << 3 << filterTerms({Condition(), Condition(ColumnId(7, 2), 1, "")})
                                                << filterTerms({Condition(), Condition(moved, 1, "")});
    // The moved column sits in the second condition of each of two clauses, so a remap that
    // handled just the first condition or the first clause would fail here.
    QTest::newRow("if rules") << 10 << ifRules(2, {Condition(other, 1, "a"), Condition(ColumnId(7, 2), 4, "b")})
                              << ifRules(2, {Condition(other, 1, "a"), Condition(moved, 4, "b")});
    QTest::newRow("split start") << 14 << splitRows(2, 3, 2, ColumnId(7, 2)) << splitRows(2, 3, 2, moved);
    // Options belong to their columns: the 0 goes along to the new id and the 4 stays with item 3.
    QTest::newRow("column options") << 15 << columnOptionsToVariant({{ColumnId(7, 2), 0}, {other, 4}})
                                    << columnOptionsToVariant({{moved, 0}, {other, 4}});
}

void TestParameterSummary::remap()
{
    QFETCH(int, kind);
    QFETCH(QVariant, value);
    QFETCH(QVariant, expected);

    const auto parameter = makeParameter(kind, value, m_header.get());
    // No row has a column of item 5, but 7:5 has the running number 5. It must become 12:5 and not
    // 12:6, which shows that the map applies to item numbers alone.
    parameter->remapColumnIds({{7, 12}, {5, 6}});
    // Compares the stored value and not a summary, because the source is still item 7 and does not
    // know the columns of item 12.
    QCOMPARE(parameter->value(), expected);
}

void TestParameterSummary::remapLeavesUnmovedValuesExactly_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QVariant>("value");

    // An unset value must stay unset and not turn into an encoded empty column.
    QTest::newRow("no column") << 0 << QVariant();
    // Running numbers held as int: encoding again would store them as unsigned.
    QTest::newRow("column list of another item") << 1 << QVariant(QVariantList{QVariantList{3, 1}});
    QTest::newRow("levels of another item") << 2 << levels({{ColumnId(3, 1), true}});
    QTest::newRow("int") << 8 << QVariant(7);
    QTest::newRow("text") << 7 << QVariant("7");
    QTest::newRow("terms") << 16 << replaceTermsToVariant({ReplaceTerm()});
    QTest::newRow("filter terms of another item") << 3 << filterTerms({Condition(ColumnId(3, 1), 1, "a")});
    QTest::newRow("if rules on any column") << 10 << ifRules(1);
}

// Plain equality is too weak for this test: QVariant compares an int 3 and an unsigned 3 as equal,
// so a value that was decoded and encoded again would pass unnoticed. Comparing debug text reveals
// a changed type at any depth.
void TestParameterSummary::remapLeavesUnmovedValuesExactly()
{
    QFETCH(int, kind);
    QFETCH(QVariant, value);

    const auto parameter = makeParameter(kind, value, m_header.get());
    parameter->remapColumnIds({{7, 12}});
    // The debug form names every nested type.
    QString before;
    QString after;
    // Each temporary QDebug writes out its text when it is destroyed at the end of the statement,
    // so both strings are complete before they are compared.
    QDebug(&before) << value;
    QDebug(&after) << parameter->value();
    QCOMPARE(after, before);
}

// Verify rules are stored by column, so a remap has to move the column type and the rules to the
// new key, with nothing left under the old one.
void TestParameterSummary::remapMovesVerifyRules()
{
    VerifyRules rules;
    rules.setColumnType(ColumnId(7, 2), int(VerifyColumnType::Integer));
    rules.setColumnRule(ColumnId(7, 2), int(VerifyColumnRuleKind::NoEmptyValues), QVariant(),
                        int(VerifyRuleSeverity::Error), true);
    // A rule for item 3, which the map does not mention, checks that moving one column does not
    // drop the rules of another.
    rules.setColumnRule(ColumnId(3, 1), int(VerifyColumnRuleKind::NoEmptyValues), QVariant(),
                        int(VerifyRuleSeverity::Warning), true);

    Parameter parameter(ParameterKind::VerifyRules, QStringLiteral("Rules"), QStringLiteral("Rules"),
                        m_header.get());
    parameter.setValue(verifyRulesToVariant(rules));
    parameter.remapColumnIds({{7, 12}});

    VerifyRules remapped = parameter.toVerifyRules();
    QCOMPARE(remapped.columnType(ColumnId(12, 2)), int(VerifyColumnType::Integer));
    QCOMPARE(remapped.enabledColumnRules(ColumnId(12, 2)).size(), 1);
    QCOMPARE(remapped.enabledColumnRules(ColumnId(12, 2)).first().severity, int(VerifyRuleSeverity::Error));
    // Copying the rules instead of moving them would pass the checks above and fail here.
    QVERIFY(remapped.enabledColumnRules(ColumnId(7, 2)).isEmpty());
    QCOMPARE(remapped.enabledColumnRules(ColumnId(3, 1)).size(), 1);
}

DARTFOLD_TEST_MAIN(TestParameterSummary)
#include "tst_parametersummary.moc"
