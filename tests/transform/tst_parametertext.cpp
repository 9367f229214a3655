/*
 * Checks how a Parameter turns its value into document text and back. Two tables pin the exact
 * text written and the value read for a given document version, and roundTrip does both for each
 * kind from 0 to 23. The remaining tests follow pending text, which setPendingText holds,
 * writeValue returns unchanged and resolvePendingText turns into a value once the needed source is
 * up to date. List elements are joined by a separator and special characters inside them are
 * percent-encoded. Columns are stored as positions in the source, so their text means nothing
 * without one.
 */
#include <QtTest>

#include "core/verifyrules.h"
#include "testtransforms.h"

#include <memory>

namespace {

// Texts are spelled with U+241F standing for the separator U+001F.
QString stored(const char *text)
{
    // The literal has to be decoded first: the visible symbol takes three bytes in UTF-8 and
    // becomes a single QChar that can be replaced.
    return QString::fromUtf8(text).replace(QChar(0x241F), QChar(0x1F));
}

// All three sources of this test are item 7, so column(1) exists in each of them, while column(3)
// needs the one with three columns.
constexpr ColumnId column(uint n) { return ColumnId(7, n); }

// Both flags are spelled out because they are the first two elements of the stored text, ahead of
// the terms.
QVariant filterTerms(bool keep, bool matchAny, const QList<Condition> &conditions)
{
    FilterTerms terms;
    terms.keep = keep;
    terms.matchAny = matchAny;
    terms.terms = conditions;
    return filterTermsToVariant(terms);
}

QVariant ifRules(const QList<IfClause> &clauses, const QString &elseText)
{
    IfRules rules;
    rules.clauses = clauses;
    rules.elseText = elseText;
    return ifRulesToVariant(rules);
}

IfClause clause(const QList<Condition> &conditions, const QString &result)
{
    IfClause made;
    made.conditions = conditions;
    made.result = result;
    return made;
}

// The arguments follow the order of the six stored elements: mode, times, every, start column,
// operator, match value.
QVariant splitRows(int mode, int times, int every, ColumnId start, int op, const QString &match)
{
    SplitRowsSettings settings;
    settings.mode = mode;
    settings.times = times;
    settings.every = every;
    settings.startColumn = start;
    settings.matchOperator = op;
    settings.matchValue = match;
    return splitRowsSettingsToVariant(settings);
}

// Builds a rule set that is hard to store: a dataset rule, two typed columns, numbers needing many
// digits, a disabled rule, a value with a comma and a blank, and a date.
QVariant verifyRules()
{
    VerifyRules rules;
    rules.setDatasetRule(int(VerifyDatasetRuleKind::MinimumRows), 12, int(VerifyRuleSeverity::Error), true);
    rules.setColumnType(column(2), int(VerifyColumnType::Real));
    // Seven digits before the point: a format with six significant digits would store 1.23457e+06
    // and read back 1234570.
    rules.setColumnRule(column(2), int(VerifyColumnRuleKind::MinimumReal), 1234567.0,
                        int(VerifyRuleSeverity::Warning), true);
    // The sum is slightly off 0.3 and needs 17 significant digits. The rule is also disabled, so a
    // writer that skipped disabled rules would be noticed.
    rules.setColumnRule(column(2), int(VerifyColumnRuleKind::MaximumReal), 0.1 + 0.2,
                        int(VerifyRuleSeverity::Information), false);
    rules.setColumnRule(column(2), int(VerifyColumnRuleKind::OnlyListedValues), QStringLiteral("a,b c"),
                        int(VerifyRuleSeverity::Error), true);
    rules.setColumnType(column(3), int(VerifyColumnType::Date));
    rules.setColumnRule(column(3), int(VerifyColumnRuleKind::MinimumDate), QDate(2021, 2, 3),
                        int(VerifyRuleSeverity::Warning), true);
    return verifyRulesToVariant(rules);
}

// A source whose state the test sets.
class StatefulSource : public FakeSource
{
public:
    using FakeSource::FakeSource;
    // Reports whatever the test set last, so a test can move the source through its states without
    // running anything.
    int state() const override { return m_state; }
    void setState(ItemStatus state) { m_state = int(state); }

private:
    // Starts as not up to date, so pending column text has to wait until a test calls setState.
    int m_state = int(ItemStatus::NeedsUpdating);
};

// A one-input kind that also filters rows by terms on its input.
class TestFilterTransform : public TestStackTransform
{
public:
    TestFilterTransform() : TestStackTransform(oneInput()) {}

    // Adds its own option after those of the base class. With no inputs the option is still
    // created, with a null source, which is the state that transformWithoutInputKeepsPendingTerms
    // starts from.
    void createParameters(const QList<SourceItem *> &inputs, bool applyDefaults) override
    {
        TestStackTransform::createParameters(inputs, applyDefaults);
        SourceItem *first = inputs.isEmpty() ? nullptr : inputs.first();
        // The test finds this option by the name "Columns", so the two spellings must agree.
        addOption(std::make_unique<Parameter>(ParameterKind::FilterColumns, QStringLiteral("Columns"),
                                              QStringLiteral("Columns"), first));
    }
    std::unique_ptr<Transform> clone() const override { return cloneAs<TestFilterTransform>(); }

private:
    // Static because its result is an argument to the base class constructor, which runs before
    // the object can be used.
    static TestKindInfo oneInput()
    {
        TestKindInfo info;
        info.maximumInputs = 1;
        return info;
    }
};

} // namespace

class TestParameterText : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void writeValue_data();
    void writeValue();
    void readValue_data();
    void readValue();
    void roundTrip_data();
    void roundTrip();
    void secretIsStored();
    void pendingTextIsWrittenBackAsStored_data();
    void pendingTextIsWrittenBackAsStored();
    void pendingTextWaitsForItsSource();
    void transformWithoutInputKeepsPendingTerms();

private:
    std::unique_ptr<Parameter> parameter(int kind, const QVariant &value, int sourceColumns);

    std::unique_ptr<FakeSource> m_one;
    std::unique_ptr<FakeSource> m_two;
    std::unique_ptr<FakeSource> m_three;
};

void TestParameterText::init()
{
    // The sources share item 7 and differ only in width, so one id can be tested against a source
    // that has the column and one that lacks it.
    m_one = std::make_unique<FakeSource>(QStringList{"A"}, 7);
    m_two = std::make_unique<FakeSource>(QStringList{"A", "B"}, 7);
    m_three = std::make_unique<FakeSource>(QStringList{"A", "B", "C"}, 7);
}

// sourceColumns 0 means no source.
std::unique_ptr<Parameter> TestParameterText::parameter(int kind, const QVariant &value, int sourceColumns)
{
    // Any count other than 1, 2 or 3 gives a null source, not just 0.
    SourceItem *source = sourceColumns == 1 ? m_one.get()
        : sourceColumns == 2                ? m_two.get()
        : sourceColumns == 3                ? m_three.get()
                                            : nullptr;
    auto made = std::make_unique<Parameter>(ParameterKind(kind), QStringLiteral("P"), QStringLiteral("P"), value,
                                            QStringList{"Overwrite", "Append"});
    // The source is attached after the value, and the write rows rely on the value still being the
    // one passed to the constructor.
    made->setSource(source, false);
    return made;
}

// Expected texts are exact, since other documents and versions depend on this format and not just
// on a successful round trip.
void TestParameterText::writeValue_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<int>("sourceColumns");
    QTest::addColumn<QString>("expected");

    // Reads as keep 1, match any 1, then column position 2, operator 3 and the value "a b" with
    // its blank encoded as %20.
    QTest::newRow("filter terms") << 3 << filterTerms(true, true, {Condition(column(2), 3, "a b")}) << 3
                                  << stored("1␟1␟2␟3␟a%20b");
    // Without a source no column has a position, so nothing is written at all instead of terms
    // that lost their columns.
    QTest::newRow("filter terms without source") << 3 << filterTerms(true, true, {Condition(column(2), 3, "a")})
                                                 << 0 << QString();
    // A clause is a start marker, three elements for each condition, an end marker and the result.
    // The else text comes last, after all clauses.
    QTest::newRow("if rules") << 10 << ifRules({clause({Condition(column(1), 0, "x")}, "y")}, "z") << 3
                              << stored("*StartIf*␟1␟0␟x␟*EndIf*␟y␟z");
    // A clause without conditions keeps both markers side by side, so its result can still be
    // found after the end marker.
    QTest::newRow("if clause without conditions") << 10 << ifRules({clause({}, "t")}, "e") << 3
                                                  << stored("*StartIf*␟*EndIf*␟t␟e");
    // Positions count from 1, which leaves 0 free to mean that there is no column.
    QTest::newRow("removed column") << 0 << ColumnId(7, 9).toVariant() << 3 << "0";
    QTest::newRow("column") << 0 << column(3).toVariant() << 3 << "3";
    // In a list a removed column is left out instead of written as 0: columns 3, 9 and 1 become 3
    // and 1.
    QTest::newRow("columns skip removed") << 1 << ColumnId::listToVariant({column(3), ColumnId(7, 9), column(1)})
                                          << 3 << stored("3␟1");
    // The sign holds the direction, so column 1 descending is -1. This works because no column has
    // position 0.
    QTest::newRow("sort levels") << 2 << sortLevelsToVariant({{column(3), true}, {column(1), false}}) << 3
                                 << stored("3␟-1");
    // One element is written for each source column. The first column keeps its name and gets the
    // marker; the second gets its new name.
    QTest::newRow("renames") << 13 << renameEntriesToVariant({{column(2), "New"}}) << 2
                             << stored("%2ANORENAME%2A␟New");
    // Also one element per source column: only column 2 has an option, 0, and its neighbours are
    // filled in with 1.
    QTest::newRow("column options") << 15 << columnOptionsToVariant({{column(2), 0}}) << 3 << stored("1␟0␟1");
    QTest::newRow("split rows") << 14 << splitRows(2, 3, 2, column(2), 1, "x y") << 3
                                << stored("2␟3␟2␟2␟1␟x%20y");
    // Three elements per term: match type, search text and replacement. The caret is encoded
    // because older documents use it as the separator.
    QTest::newRow("replace terms") << 16 << replaceTermsToVariant({{2, "a*", "b^"}}) << 0
                                   << stored("2␟a%2A␟b%5E");
    QTest::newRow("bool") << 5 << QVariant(true) << 0 << "1";
    QTest::newRow("unknown selection") << 6 << QVariant("Other") << 0 << "Overwrite";
    // Encoding works on UTF-8 bytes, so the umlaut becomes two escapes, and the percent sign
    // itself becomes %25 to keep decoding unambiguous.
    QTest::newRow("text") << 7 << QVariant(QString::fromUtf8("ü 100%")) << 0 << "%C3%BC%20100%25";
    QTest::newRow("int") << 8 << QVariant(-42) << 0 << "-42";
    // Written as an escape, so the text is not empty although the character is null.
    QTest::newRow("null char") << 9 << QVariant(QChar(0)) << 0 << "%00";
    QTest::newRow("real keeps every digit") << 17 << QVariant(1234567.0) << 0 << "1234567";
    // Seventeen significant digits are enough to get the same double back; the shorter 0.3 would
    // be a different number.
    QTest::newRow("real fraction") << 17 << QVariant(0.1 + 0.2) << 0 << "0.30000000000000004";
    QTest::newRow("label") << 20 << QVariant() << 0 << QString();
    // A null date has no text of its own, so a fixed date is written in its place.
    QTest::newRow("null date") << 21 << QVariant(QDate()) << 0 << "2000-01-01";
    QTest::newRow("locale") << 23 << QVariant(QLocale(QLocale::German, QLocale::Austria)) << 0 << "de-AT";
    QTest::newRow("C locale") << 23 << QVariant(QLocale::c()) << 0 << "C";
    QTest::newRow("unknown kind") << 24 << QVariant("x") << 0 << QString();
}

void TestParameterText::writeValue()
{
    QFETCH(int, kind);
    QFETCH(QVariant, value);
    QFETCH(int, sourceColumns);
    QFETCH(QString, expected);

    QCOMPARE(parameter(kind, value, sourceColumns)->writeValue(), expected);
}

// The version belongs to the document the text came from. It decides which separator splits the
// text and how operator numbers are understood.
void TestParameterText::readValue_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("version");
    QTest::addColumn<int>("sourceColumns");
    QTest::addColumn<QVariant>("expected");

    // Values that reading leaves alone start as this.
    const QVariant before(QStringLiteral("before"));

    QTest::newRow("sort levels") << 2 << stored("3␟-1") << 81 << 3
                                 << sortLevelsToVariant({{column(3), true}, {column(1), false}});
    // Version 50 text is split at the caret, where the row above, at version 81, uses U+001F. Both
    // must give the same levels.
    QTest::newRow("sort levels of an older document") << 2 << "3^-1" << 50 << 3
                                                      << sortLevelsToVariant({{column(3), true}, {column(1), false}});
    // Position 0 names no column, so no level results, and not a level with an empty column.
    QTest::newRow("no sort level") << 22 << "0" << 81 << 3 << sortLevelsToVariant({});
    QTest::newRow("sort levels without source") << 2 << "1" << 81 << 0 << sortLevelsToVariant({});
    // The lowest number has no column to name: negating it would overflow.
    QTest::newRow("sort level numbers out of range") << 2 << stored("-2147483648␟2147483647␟-2") << 81 << 3
                                                     << sortLevelsToVariant({{column(2), false}});
    // The number out of range is dropped by itself; the valid 1 after it is still read.
    QTest::newRow("pivot level numbers out of range") << 22 << stored("-2147483648␟1") << 81 << 3
                                                      << sortLevelsToVariant({{column(1), true}});

    // Older documents number some operators differently: 14 from version 50 becomes 19, while the
    // next row shows that 14 from version 57 stays 14.
    QTest::newRow("version 50 operator") << 3 << stored("1␟0␟2␟14␟x") << 50 << 3
                                         << filterTerms(true, false, {Condition(column(2), 19, "x")});
    QTest::newRow("version 57 operator") << 3 << stored("1␟0␟2␟14␟x") << 57 << 3
                                         << filterTerms(true, false, {Condition(column(2), 14, "x")});
    // After the two flags come groups of three. The first has operator 21, which is not valid, and
    // is dropped. The second names column 9 of 3 and is kept without a column. The last has two
    // elements and is ignored as incomplete.
    QTest::newRow("terms drop bad operators, keep lost columns")
        << 3 << stored("0␟1␟1␟21␟a␟9␟1␟b␟2␟1") << 81 << 3 << filterTerms(false, true, {Condition(ColumnId(), 1, "b")});
    // Splitting has to happen before decoding, otherwise the encoded separators inside the value
    // would cut it into pieces. The expected literal is in two parts because the compiler would
    // read the b as another hex digit of \x1f.
    QTest::newRow("term value holding separators")
        << 3 << stored("1␟1␟0␟0␟a%1Fb%5Ec") << 81 << 3
        << filterTerms(true, true, {Condition(ColumnId(), 0, QStringLiteral("a\x1f" "b^c"))});

    QTest::newRow("if rules") << 10 << stored("*StartIf*␟1␟0␟x␟*EndIf*␟y␟z") << 81 << 3
                              << ifRules({clause({Condition(column(1), 0, "x")}, "y")}, "z");
    // Markers are written with plain asterisks, but their encoded form must be recognised as well.
    QTest::newRow("if markers encoded") << 10 << stored("%2AStartIf%2A␟1␟0␟x␟%2AEndIf%2A␟y␟z") << 81 << 3
                                        << ifRules({clause({Condition(column(1), 0, "x")}, "y")}, "z");
    // The operator change of older versions applies to if rules too: 15 becomes 20.
    QTest::newRow("if version 50 operator") << 10 << stored("*StartIf*␟2␟15␟␟*EndIf*␟y␟z") << 50 << 3
                                            << ifRules({clause({Condition(column(2), 20, "")}, "y")}, "z");
    // Without an end marker the clause is given up, yet the last element is still taken as the
    // else text.
    QTest::newRow("if clause without end") << 10 << stored("*StartIf*␟1␟0␟x␟y␟z") << 81 << 3
                                           << ifRules({}, "z");

    // Six elements are needed. With five the whole text is rejected and the defaults are set,
    // instead of a half-filled mix.
    QTest::newRow("split rows of 5 elements") << 14 << stored("2␟3␟2␟1␟1") << 81 << 3
                                              << splitRowsSettingsToVariant(SplitRowsSettings());
    // Only the start column is lost, as 9 exceeds three columns; the other five elements are kept.
    QTest::newRow("split rows start beyond the columns") << 14 << stored("2␟3␟2␟9␟1␟x") << 81 << 3
                                                         << splitRows(2, 3, 2, ColumnId(), 1, "x");

    // Names are matched to columns by position. With one source column only the marker applies,
    // and "New" has no column to go to.
    QTest::newRow("rename one column") << 13 << stored("%2ANORENAME%2A␟New") << 81 << 1
                                       << renameEntriesToVariant({});
    QTest::newRow("rename two columns") << 13 << stored("%2ANORENAME%2A␟New") << 81 << 2
                                        << renameEntriesToVariant({{column(2), "New"}});
    QTest::newRow("rename with literal marker") << 13 << stored("*NORENAME*␟New") << 81 << 2
                                                << renameEntriesToVariant({{column(2), "New"}});
    QTest::newRow("rename to a name holding ^") << 13 << "x%5Ey" << 81 << 1
                                                << renameEntriesToVariant({{column(1), "x^y"}});

    // Text that is no number and a position beyond the source are skipped one by one; the others
    // keep their order.
    QTest::newRow("columns drop unknown numbers") << 1 << stored("3␟x␟9␟1") << 81 << 3
                                                  << ColumnId::listToVariant({column(3), column(1)});
    // Here the surplus element is kept: option 3 has no matching column and is stored with an
    // empty id, unlike a surplus name above.
    QTest::newRow("column options") << 15 << stored("0␟3") << 81 << 1
                                    << columnOptionsToVariant({{column(1), 0}, {ColumnId(), 3}});
    // The match type 11 is out of range and becomes 0, while 10 is accepted, as the round trip
    // shows. The two elements left over do not make a full term.
    QTest::newRow("replace terms clamp the match type") << 16 << stored("11␟a␟b␟2␟c") << 81 << 0
                                                        << replaceTermsToVariant({{0, "a", "b"}});

    VerifyRules minimumRows;
    minimumRows.setDatasetRule(int(VerifyDatasetRuleKind::MinimumRows), 12, int(VerifyRuleSeverity::Error), true);
    // The 6 counts the elements that belong to the rule: 3, 12, 2, 1 and two more that are
    // skipped. Thanks to the count, a rule with additional fields can still be read.
    QTest::newRow("verify rule with unknown fields") << 19 << stored("1␟6␟3␟12␟2␟1␟9␟9") << 81 << 3
                                                     << verifyRulesToVariant(minimumRows);
    // The count claims nine elements but two follow, so no rule is taken from the text.
    QTest::newRow("verify rule count beyond the text") << 19 << stored("1␟9␟3␟12") << 81 << 3
                                                       << verifyRulesToVariant(VerifyRules());
    // Column 9 does not exist in the source, so its rule goes with it instead of ending up on
    // another column.
    QTest::newRow("verify rules of a lost column") << 19 << stored("0␟9␟0␟1␟4␟7␟␟1␟1") << 81 << 3
                                                   << verifyRulesToVariant(VerifyRules());

    // Any number other than zero is stored as the int 1, so 5 does not survive as 5.
    QTest::newRow("bool") << 5 << "5" << 81 << 0 << QVariant(1);
    // Text that cannot be read leaves the old value in place instead of setting a default.
    QTest::newRow("bool not a number") << 5 << "yes" << 81 << 0 << before;
    QTest::newRow("unknown selection") << 6 << "Other" << 81 << 0 << before;
    QTest::newRow("selection") << 6 << "Append" << 81 << 0 << QVariant("Append");
    QTest::newRow("text holding separators") << 7 << "a%1Fb%5Ec" << 81 << 0 << QVariant(QStringLiteral("a\x1f" "b^c"));
    QTest::newRow("int not a number") << 8 << "12x" << 81 << 0 << before;
    // Empty text is a valid null character here, in contrast to the number kinds, where unreadable
    // text changes nothing.
    QTest::newRow("empty char") << 9 << "" << 81 << 0 << QVariant(QChar(0));
    QTest::newRow("six-digit real of an older document") << 17 << "1.23457e+06" << 81 << 0 << QVariant(1234570.0);
    QTest::newRow("real not a number") << 17 << "x" << 81 << 0 << before;
    // Blanks around the date are ignored.
    QTest::newRow("date") << 21 << " 2021-02-03 " << 81 << 0 << QVariant(QDate(2021, 2, 3));
    // February has no day 30, so a date that is well formed but impossible is refused as well.
    QTest::newRow("bad date") << 21 << "2021-02-30" << 81 << 0 << before;
    // An empty text clears the value instead of choosing a locale.
    QTest::newRow("default locale") << 23 << "" << 81 << 0 << QVariant();
    QTest::newRow("label reads nothing") << 20 << "x" << 81 << 0 << before;
}

void TestParameterText::readValue()
{
    QFETCH(int, kind);
    QFETCH(QString, text);
    QFETCH(int, version);
    QFETCH(int, sourceColumns);
    QFETCH(QVariant, expected);

    // Every kind starts with the same odd text, so a row can tell "left alone" from "set to a
    // default".
    const auto read = parameter(kind, QStringLiteral("before"), sourceColumns);
    read->readValue(text, version);
    QCOMPARE(read->value(), expected);
}

void TestParameterText::roundTrip_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QVariant>("value");

    // Combines what could confuse the reader: both separators, a marker, something that looks like
    // an escape, a letter outside ASCII and a line break.
    const QString awkward = QStringLiteral("a^b\x1f" "c *StartIf* %41 ü\n");
    // The second condition names no column and its value begins with a caret, so both must survive
    // next to an ordinary condition.
    const QList<Condition> conditions{Condition(column(3), 19, awkward), Condition(ColumnId(), 8, "^x")};

    QTest::newRow("0 single column") << 0 << column(2).toVariant();
    QTest::newRow("1 columns") << 1 << ColumnId::listToVariant({column(3), column(1)});
    QTest::newRow("2 sort levels") << 2 << sortLevelsToVariant({{column(2), false}, {column(3), true}});
    QTest::newRow("3 filter terms") << 3 << filterTerms(false, true, conditions);
    QTest::newRow("4 reordered columns") << 4 << ColumnId::listToVariant({column(3), column(2), column(1)});
    QTest::newRow("5 bool") << 5 << QVariant(1);
    QTest::newRow("6 selection") << 6 << QVariant("Append");
    QTest::newRow("7 text") << 7 << QVariant(awkward);
    QTest::newRow("8 int") << 8 << QVariant(-123456789);
    // The character is the separator itself and comes back only if it is encoded.
    QTest::newRow("9 char") << 9 << QVariant(QChar(0x1F));
    // The middle clause has no conditions and its result resembles an end marker without the
    // closing asterisk, which must not be taken for one.
    QTest::newRow("10 if rules") << 10
                                 << ifRules({clause(conditions, awkward), clause({}, "*EndIf"),
                                             clause({Condition(column(1), 1, "")}, "")},
                                            awkward);
    QTest::newRow("11 removed columns") << 11 << ColumnId::listToVariant({column(2)});
    QTest::newRow("12 script") << 12 << QVariant(awkward);
    QTest::newRow("13 renames") << 13 << renameEntriesToVariant({{column(1), awkward}, {column(3), "^"}});
    QTest::newRow("14 split rows") << 14 << splitRows(2, 4, 3, column(3), 10, awkward);
    // Every column of the source is listed, because writing adds an element for each of them.
    QTest::newRow("15 column options") << 15 << columnOptionsToVariant({{column(1), 0}, {column(2), 1}, {column(3), 5}});
    QTest::newRow("16 replace terms") << 16 << replaceTermsToVariant({{10, awkward, "^"}, {0, "", ""}});
    QTest::newRow("17 real") << 17 << QVariant(123456789.123456789);
    QTest::newRow("17 small real") << 17 << QVariant(-2.5e-12);
    QTest::newRow("18 long text") << 18 << QVariant(awkward);
    QTest::newRow("19 verify rules") << 19 << verifyRules();
    QTest::newRow("20 label") << 20 << QVariant();
    QTest::newRow("21 date") << 21 << QVariant(QDate(1999, 12, 31));
    QTest::newRow("22 pivot levels") << 22 << sortLevelsToVariant({{column(1), true}});
    QTest::newRow("23 locale") << 23 << QVariant(QLocale(QLocale::French, QLocale::Canada));
    QTest::newRow("23 C locale") << 23 << QVariant(QLocale::c());
}

void TestParameterText::roundTrip()
{
    QFETCH(int, kind);
    QFETCH(QVariant, value);

    const auto written = parameter(kind, value, 3);
    const QString text = written->writeValue();
    // The second Parameter starts without a value, so whatever it holds afterwards came from the
    // text.
    const auto read = parameter(kind, QVariant(), 3);
    read->readValue(text, 81);
    QCOMPARE(read->value(), value);
    // Writing again must give the same text, so saving a document repeatedly does not change it.
    QCOMPARE(read->writeValue(), text);
}

void TestParameterText::secretIsStored()
{
    // The document must run as saved, so a secret is written like any text.
    const auto key = parameter(7, QStringLiteral("s3cret key"), 0);
    // The flag masks the summary only; it must have no effect on writeValue.
    key->setSecret(true);
    QCOMPARE(key->writeValue(), QStringLiteral("s3cret%20key"));
    const auto read = parameter(7, QVariant(), 0);
    read->setSecret(true);
    // Takes the pending route instead of readValue. This kind needs no source, so the text
    // resolves at once.
    read->setPendingText(key->writeValue(), 81);
    read->resolvePendingText();
    QCOMPARE(read->toString(), QStringLiteral("s3cret key"));
}

void TestParameterText::pendingTextIsWrittenBackAsStored_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QVariant>("resolved");

    QTest::newRow("column numbers") << 1 << stored("1␟2") << ColumnId::listToVariant({column(1), column(2)});
    QTest::newRow("if rules") << 10 << stored("*StartIf*␟1␟0␟x␟*EndIf*␟y␟z")
                              << ifRules({clause({Condition(column(1), 0, "x")}, "y")}, "z");
    // Writing the parsed rules would give plain asterisks. Getting the encoded markers back proves
    // that the pending text itself is returned.
    QTest::newRow("if rules with encoded markers") << 10 << stored("%2AStartIf%2A␟1␟0␟x␟%2AEndIf%2A␟y␟z")
                                                   << ifRules({clause({Condition(column(1), 0, "x")}, "y")}, "z");
    QTest::newRow("text holding a separator") << 7 << "a%1Fb" << QVariant(QStringLiteral("a\x1f" "b"));
    // The short exponent form must also come back as it was, not as the digits of the parsed
    // number.
    QTest::newRow("six-digit real") << 17 << "1.23457e+06" << QVariant(1234570.0);
}

void TestParameterText::pendingTextIsWrittenBackAsStored()
{
    QFETCH(int, kind);
    QFETCH(QString, text);
    QFETCH(QVariant, resolved);

    const auto pending = parameter(kind, QVariant(), 3);
    pending->setPendingText(text, 81);
    QCOMPARE(pending->writeValue(), text);

    // Resolving the copy shows that clone() carries over the pending text together with the source
    // needed to read it.
    const auto copy = std::unique_ptr<Parameter>(pending->clone());
    copy->resolvePendingText();
    QCOMPARE(copy->pendingValue(), 0);
    QVERIFY(copy->pendingText().isEmpty());
    QCOMPARE(copy->value(), resolved);
}

// A number resolves straight away, while column positions must wait: read against a source that is
// not up to date, they could name wrong columns or none.
void TestParameterText::pendingTextWaitsForItsSource()
{
    Parameter rows(ParameterKind::Int, QStringLiteral("Num_Rows"), QStringLiteral("Rows"), 1);
    rows.setPendingText(QStringLiteral("5"), 81);
    rows.resolvePendingText();
    QCOMPARE(rows.value(), QVariant(5));
    QCOMPARE(rows.pendingValue(), 0);

    StatefulSource source({"A", "B"}, 7);
    // A failed source is no better than an outdated one; the text must stay pending.
    source.setState(ItemStatus::Error);
    Parameter columns(ParameterKind::MultipleColumns, QStringLiteral("Columns"), QStringLiteral("Columns"), &source);
    columns.setPendingText(stored("2␟1"), 81);
    columns.resolvePendingText();
    QCOMPARE(columns.pendingValue(), 1);
    // While it waits, the parameter still writes its original text, so saving now loses nothing.
    QCOMPARE(columns.writeValue(), stored("2␟1"));
    QCOMPARE(columns.summaryText(), QStringLiteral("Needs updating"));

    source.setState(ItemStatus::UpToDate);
    columns.resolvePendingText();
    QCOMPARE(columns.pendingValue(), 0);
    QCOMPARE(columns.value(), ColumnId::listToVariant({column(2), column(1)}));
    // The text is read once; a later edit is not undone by another call.
    columns.setValue(ColumnId::listToVariant({}));
    columns.resolvePendingText();
    QCOMPARE(columns.value(), ColumnId::listToVariant({}));
}

void TestParameterText::transformWithoutInputKeepsPendingTerms()
{
    // Reads as keep 0, match any 1, then column 2, operator 4, value 10, and a second term without
    // a column, operator 0, value x^y.
    const QString text = stored("0␟1␟2␟4␟10␟0␟0␟x%5Ey");
    TestFilterTransform transform;
    transform.createParameters({}, false);
    Parameter *terms = transform.optionByName(QStringLiteral("Columns"));
    QVERIFY(terms);
    QVERIFY(!terms->source());
    terms->setPendingText(text, 81);

    // Without an input this must do nothing. If the terms were resolved now, the position 2 would
    // have no column and writing without a source would give an empty text.
    terms->resolvePendingText();
    QCOMPARE(terms->pendingValue(), 1);
    QCOMPARE(terms->writeValue(), text);

    // Saved and opened again, still without an input.
    TestFilterTransform reopened;
    reopened.createParameters({}, false);
    Parameter *reopenedTerms = reopened.optionByName(QStringLiteral("Columns"));
    reopenedTerms->setPendingText(terms->writeValue(), 81);
    reopenedTerms->resolvePendingText();
    QCOMPARE(reopenedTerms->writeValue(), text);

    // Connected at last, the terms are read against the input's columns.
    StatefulSource source({"A", "B"}, 7);
    // The pointer taken earlier is used again below, so the change of inputs has to give the
    // existing option its new source and not replace the option.
    reopened.inputsChanged({&source}, true);
    reopenedTerms->resolvePendingText();
    // Being connected is not enough, as the new source still needs updating.
    QCOMPARE(reopenedTerms->pendingValue(), 1);
    source.setState(ItemStatus::UpToDate);
    reopenedTerms->resolvePendingText();
    QCOMPARE(reopenedTerms->pendingValue(), 0);
    QCOMPARE(reopenedTerms->value(),
             filterTerms(false, true, {Condition(column(2), 4, "10"), Condition(ColumnId(), 0, "x^y")}));
    // This text is now built from the value and no longer the pending copy, and it must still
    // match the original exactly.
    QCOMPARE(reopenedTerms->writeValue(), text);
}

DARTFOLD_TEST_MAIN(TestParameterText)
#include "tst_parametertext.moc"
