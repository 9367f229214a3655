/*
 * Fills one new column, added at the right of a copy of the top dataset, with values taken from
 * the bottom dataset wherever the two key columns match. createParameters sets up the options and
 * execute reads them again by name, picks one of three searches by match type, and hands each top
 * row's outcome to Run, which writes the cell and counts it. Exact matching indexes the bottom
 * keys in a hash; fuzzy and condition matching compare keys pair by pair and remember the outcome
 * for each distinct top key. The new column must exist before Run is built, and the reports at the
 * end need the finished counts.
 */
#include "transforms/merge/transformlookup.h"

#include "core/appaccess.h"
#include "core/columnvariables.h"
#include "core/enums.h"
#include "core/itemstop.h"
#include "core/memoryceiling.h"
#include "core/numbertext.h"
#include "core/settings.h"
#include "core/unicodecharacters.h"
#include "transform/closenessparameter.h"
#include "transform/condition.h"
#include "transform/editdistance.h"
#include "transform/findinglist.h"
#include "transform/parameter.h"
#include "transform/regexcache.h"
#include "transform/sourceitem.h"
#include "transforms/merge/addedcolumn.h"
#include "transforms/merge/keycolumns.h"

#include <QHash>
#include <QPair>
#include <QVector>

#include <functional>

namespace {

// These names tie createParameters, which makes the options under them, to the methods that find
// the options again with optionByName. A required option that is not found makes execute return an
// empty dataset, so both uses must go through the same constant.
const QString topKeyName = QStringLiteral("Top_Lookup_Column");
const QString bottomKeyName = QStringLiteral("Bottom_Lookup_Column");
const QString bottomValueName = QStringLiteral("Bottom_Value_Column");
const QString matchTypeName = QStringLiteral("Match_Type");
const QString fuzzinessName = QStringLiteral("Fuzziness");
const QString valuesUsedName = QStringLiteral("Bottom_Values_Used");
const QString fuzzyValuesUsedName = QStringLiteral("Fuzzy_Bottom_Values_Used");
const QString delimiterName = QStringLiteral("Delim");
const QString ifNoMatchName = QStringLiteral("If_No_Match");
const QString noMatchValueName = QStringLiteral("Non_Matching_Value");
const QString caseSensitiveName = QStringLiteral("Case_Sensitive");

// How a key column reads as dates: with its leading cells' format, and in
// a date column a cell that format misses with the other formats too.
DateReading keyDateReading(const ColumnDateGuess &guess, const QStringList &formats)
{
    return DateReading(guess.format, guess.isDateColumn ? formats : QStringList());
}

// The numbers are positions in matchTypeTexts(), since the selected index is compared with them
// directly. Just three types have code of their own; the others, 2 to 14 and 16 to 22, go through
// conditionTest.
enum MatchType { Exact = 0, Fuzzy = 1, NotExact = 15 };
// Positions in the choices of the "Bottom values used" selection for exact and condition matching.
// A changed order in createParameters needs the same change here.
enum ValuesUsed { FirstValue = 0, AllValues = 1 };
// Positions in the fuzzy choices. execute treats AllBest and AllFuzzy by name and leaves FirstBest
// as the case where neither test applies.
enum FuzzyValuesUsed { FirstBest = 0, AllBest = 1, AllFuzzy = 2 };
enum IfNoMatch { UseNoMatchValue = 0, LeaveUnchanged = 1 };

// The test of match types 2 to 22 other than 15: an operator and whether the
// bottom key is its subject (else the top key is).
struct ConditionTest
{
    // When the bottom key is the subject, the top key is the operand: type 3, "Bottom contains
    // top", searches the bottom key for the top key, while type 9 uses the same operator the other
    // way round.
    ComparisonOperator op;
    bool bottomIsSubject;
};

// The table starts at match type 2, so type 9 reads entry 7: Contains with the top key as subject,
// which is "Top contains bottom". Its 21 entries must stay in step with matchTypeTexts() from
// index 2 on. The entry for 15 holds the place so that 16 to 22 line up; execute compares type 15
// itself.
ConditionTest conditionTest(int matchType)
{
    using Op = ComparisonOperator;
    static const ConditionTest tests[] = {
        {Op::EqualTo, true},          {Op::Contains, true},          {Op::StartsWith, true},
        {Op::EndsWith, true},         {Op::GreaterThan, true},       {Op::GreaterThanOrEqual, true},
        {Op::MatchesRegex, true},     {Op::Contains, false},         {Op::StartsWith, false},
        {Op::EndsWith, false},        {Op::GreaterThan, false},      {Op::GreaterThanOrEqual, false},
        {Op::MatchesRegex, false},    {Op::NotEqualTo, true} /* 15: not a condition */,
        {Op::NotEqualTo, true},       {Op::DoesNotContain, true},    {Op::DoesNotStartWith, true},
        {Op::DoesNotEndWith, true},   {Op::DoesNotContain, false},   {Op::DoesNotStartWith, false},
        {Op::DoesNotEndWith, false}};
    // The bound keeps the index within 0 to 20 whatever number comes in: -1 is read as type 2 and
    // 30 as type 22.
    return tests[qBound(2, matchType, 22) - 2];
}

// Distinct values in the order they come, each text once.
class DistinctValues
{
public:
    // The set answers whether a text was seen and the list keeps the order, so both must change
    // together. Adding x, y, x leaves x, y.
    void add(const QString &value)
    {
        if (!m_seen.contains(value)) {
            m_seen.insert(value);
            m_values.append(value);
        }
    }
    // Drops everything gathered so far and starts again with one value. The fuzzy search calls it
    // when a better score makes the earlier values obsolete.
    void reset(const QString &value)
    {
        m_seen = {value};
        m_values = QStringList{value};
    }
    // Asks whether a value was added, not whether the joined text is empty. A matched bottom cell
    // that is itself empty still counts as a match because of this.
    bool isEmpty() const { return m_values.isEmpty(); }
    QString joined(const QString &delimiter) const
    {
        // The estimate counts a delimiter after the last value too, so it is never below the real
        // length. For "a" and "bc" with "," it gives 2 + 3 = 5 characters, 10 bytes, where the
        // joined text has 4 characters. It is summed as a double, so large totals do not overflow
        // an int.
        double bytes = 0.0;
        for (const QString &value : m_values)
            bytes += double(value.size() + delimiter.size()) * sizeof(QChar);
        MemoryCeiling::requireCopy(bytes);
        return m_values.join(delimiter);
    }

private:
    QSet<QString> m_seen;
    QStringList m_values;
};

// Gives back the room a joined text grew into. A text without spare room is
// left as it is: squeezed, one shared with a dataset would be copied.
void dropSpareRoom(QString &text)
{
    if (text.capacity() <= text.size())
        return;
    // Squeezing moves the text to a block of its exact size, so for a moment both blocks exist;
    // the room for the second is asked for before it is taken.
    MemoryCeiling::requireCopy(double(text.size()) * sizeof(QChar));
    text.squeeze();
}

} // namespace

// One execution: writes the new column row by row and counts what matched.
class TransformLookup::Run
{
public:
    // Takes the last column of the result as the new one, so execute has to call addColumn()
    // first. Both datasets are held by reference and must outlive the run. The top dataset is read
    // for keys and variables while the result is written, so a written cell does not change what a
    // later row reads.
    Run(const Dataset &top, Dataset &result, int topColumn, int ifNoMatch, const QString &noMatchValue)
        : m_top(top), m_result(result), m_topColumn(topColumn), m_ifNoMatch(ifNoMatch),
          m_noMatchValue(noMatchValue), m_newColumn(result.columnCount() - 1)
    {
        // The column variables are needed just to expand the no-match value; with "Leave
        // unchanged" the member stays as default constructed and is not used.
        if (m_ifNoMatch == UseNoMatchValue)
            m_variables = ColumnVariables(top.columnVariableHash());
    }

    // The value is one string shared by every row it matches (it comes by
    // value, so that the result sees it shared): a key's joined values are
    // held once, not once per row.
    void setMatch(int row, QString value)
    {
        // The row is stored again with its new cell; the value stays shared.
        MemoryCeiling::requireCopy(m_top.rowReadBytes(row));
        m_result.setValue(row, m_newColumn, value);
        ++m_matched;
    }
    // Reads the key from the top dataset again instead of taking the one used for comparing. That
    // one may have been changed by caseKey, and both the copied cell and the list of misses should
    // show the text as it stands in the dataset. The no-match value is expanded per row, since a
    // variable such as $(1) gives a different text in each.
    void setNoMatch(int row)
    {
        MemoryCeiling::requireCopy(m_top.cellStringBytes(row, m_topColumn) + m_top.rowReadBytes(row));
        const QString &key = m_top.cell(row, m_topColumn);
        m_result.setValue(row, m_newColumn,
                          m_ifNoMatch == UseNoMatchValue ? m_variables.expand(m_top, row, m_noMatchValue) : key);
        m_misses.addAtRow(key, row);
    }

    qint64 matched() const { return m_matched; }
    const FindingList &misses() const { return m_misses; }

private:
    const Dataset &m_top;
    Dataset &m_result;
    int m_topColumn;
    int m_ifNoMatch;
    QString m_noMatchValue;
    int m_newColumn;
    ColumnVariables m_variables;
    qint64 m_matched = 0;
    FindingList m_misses;
};

// A text's position is its match type number, used by the enum, conditionTest and execute. A text
// put in the middle would shift the types after it; one added at the end needs a wider bound and a
// new entry in conditionTest.
QStringList TransformLookup::matchTypeTexts()
{
    return {QStringLiteral("Exact"),
            QStringLiteral("Fuzzy"),
            QStringLiteral("Equal"),
            QStringLiteral("Bottom contains top"),
            QStringLiteral("Bottom starts with top"),
            QStringLiteral("Bottom ends with top"),
            QStringLiteral("Bottom greater than top"),
            QStringLiteral("Bottom greater than equal to top"),
            QStringLiteral("Bottom matches top regex"),
            QStringLiteral("Top contains bottom"),
            QStringLiteral("Top starts with bottom"),
            QStringLiteral("Top ends with bottom"),
            QStringLiteral("Top greater than bottom"),
            QStringLiteral("Top greater than equal to bottom"),
            QStringLiteral("Top matches bottom regex"),
            QStringLiteral("Not exact"),
            QStringLiteral("Not equal"),
            QStringLiteral("Bottom doesn't contain top"),
            QStringLiteral("Bottom doesn't start with top"),
            QStringLiteral("Bottom doesn't end with top"),
            QStringLiteral("Top doesn't contain bottom"),
            QStringLiteral("Top doesn't start with bottom"),
            QStringLiteral("Top doesn't end with bottom")};
}

QSet<QString> TransformLookup::keywords() const
{
    QSet<QString> words = Transform::keywords();
    words << QStringLiteral("xlookup") << QStringLiteral("vlookup") << QStringLiteral("replace")
          << QStringLiteral("fuzzy") << QStringLiteral("matching") << QStringLiteral("matches")
          << QStringLiteral("table") << QStringLiteral("keys") << QStringLiteral("ids")
          << QStringLiteral("lookup");
    return words;
}

void TransformLookup::createParameters(const QList<SourceItem *> &inputs, bool applyDefaults)
{
    Transform::createParameters(inputs, applyDefaults);
    addNewNameParameters(*this, applyDefaults);

    // With one input connected, value(1) gives a null pointer where at(1) would be out of range,
    // so the parameters can be created before the bottom dataset is there.
    SourceItem *bottomInput = inputs.value(1);
    Parameter *topKey = addOption(std::make_unique<Parameter>(
        ParameterKind::SingleColumn, topKeyName, QStringLiteral("Top key column"), inputs.value(0)));
    topKey->setToolTip(QStringLiteral("Select the column in the top input dataset that you want to lookup "
                                      "in the bottom input dataset."));
    Parameter *bottomKey = addOption(std::make_unique<Parameter>(
        ParameterKind::SingleColumn, bottomKeyName, QStringLiteral("Bottom key column"), bottomInput));
    bottomKey->setToolTip(QStringLiteral("Select a column in the bottom dataset matching '%1'.").arg(topKey->label()));
    Parameter *bottomValue = addOption(std::make_unique<Parameter>(
        ParameterKind::SingleColumn, bottomValueName, QStringLiteral("Bottom value column"), bottomInput));
    bottomValue->setToolTip(QStringLiteral("Select a column in the bottom dataset containing the values you "
                                           "want to lookup."));

    const QStringList matchTypes = matchTypeTexts();
    Parameter *matchType = addOption(std::make_unique<Parameter>(
        ParameterKind::Selection, matchTypeName, QStringLiteral("Matching"), matchTypes.first(), matchTypes));
    matchType->setToolTip(QStringLiteral(
        "How to match keys.\nExact matches as text.\nFuzzy matching allows matching of rows that are close, "
        "but not identical.\nRegex matches values in the top dataset with regular expressions in the bottom "
        "dataset.\nEqual matches dates and numeric as dates and numeric.\nExact matching is fastest. Other "
        "matches types may be much slower.\nClick the ? button for more details."));
    applyDefault(applyDefaults, matchType);

    Parameter *fuzziness = addOption(closenessParameter(
        fuzzinessName, QStringLiteral("How close the match has to be as a percentage to be considered a match.")));
    applyDefault(applyDefaults, fuzziness);

    // The order has to follow ValuesUsed, as the fuzzy choices further down follow FuzzyValuesUsed
    // and the no-match choices follow IfNoMatch. The tooltips pick their texts with the same
    // enums.
    const QStringList valuesUsedChoices{QStringLiteral("First"), QStringLiteral("All")};
    Parameter *valuesUsed = addOption(std::make_unique<Parameter>(
        ParameterKind::Selection, valuesUsedName, QStringLiteral("Bottom values used"),
        valuesUsedChoices.first(), valuesUsedChoices));
    valuesUsed->setToolTip(QStringLiteral("If '%1' has duplicates, select whether to use the first lookup "
                                          "value or all unique lookup values.")
                               .arg(bottomKey->label()));
    applyDefault(applyDefaults, valuesUsed);

    const QStringList fuzzyChoices{QStringLiteral("First best"), QStringLiteral("All best"), QStringLiteral("All")};
    Parameter *fuzzyValuesUsed = addOption(std::make_unique<Parameter>(
        ParameterKind::Selection, fuzzyValuesUsedName, QStringLiteral("Bottom values used"),
        fuzzyChoices.first(), fuzzyChoices));
    fuzzyValuesUsed->setToolTip(
        QStringLiteral("If '%1' has more than one fuzzy match, select whether to use:\n'%2': The best match. If "
                       "there are multiple values that are an equally good match, use the first one.\n'%3': The "
                       "best matches. If there are multiple values that are equally good, use all of them. "
                       "Duplicate values are only shown once.\n'%4': All matches. Duplicate values are only "
                       "shown once.")
            .arg(fuzzyValuesUsed->label(), fuzzyChoices.at(FirstBest), fuzzyChoices.at(AllBest),
                 fuzzyChoices.at(AllFuzzy)));
    applyDefault(applyDefaults, fuzzyValuesUsed);

    Parameter *delimiter = addOption(std::make_unique<Parameter>(ParameterKind::Text, delimiterName,
                                                                 QStringLiteral("Delimiter"), QStringLiteral(",")));
    delimiter->setToolTip(QStringLiteral("The delimiter to use between concatenated terms for '%1'='%2' or "
                                         "'%1'='%3'.")
                              .arg(valuesUsed->label(), valuesUsedChoices.at(AllValues), fuzzyChoices.at(AllBest)));
    applyDefault(applyDefaults, delimiter);

    const QStringList noMatchChoices{QStringLiteral("Use no match value"), QStringLiteral("Leave unchanged")};
    Parameter *ifNoMatch = addOption(std::make_unique<Parameter>(
        ParameterKind::Selection, ifNoMatchName, QStringLiteral("If no match"), noMatchChoices.first(),
        noMatchChoices));
    ifNoMatch->setToolTip(QStringLiteral("What to do if there is of no match amongst lookup values."));
    applyDefault(applyDefaults, ifNoMatch);

    Parameter *noMatchValue = addOption(std::make_unique<Parameter>(
        ParameterKind::Text, noMatchValueName, QStringLiteral("No match value"), QString()));
    noMatchValue->setToolTip(
        QStringLiteral("The value to set for any value in '%1' not found in '%2' when '%3' set to '%4'.\nYou can "
                       "use column variables. e.g. $(1) to reference the first column value in the top "
                       "dataset.\nSee 'Column variables' in the help.")
            .arg(topKey->label(), bottomKey->label(), ifNoMatch->label(), noMatchChoices.at(UseNoMatchValue)));
    // An empty no-match value is a fair choice.
    noMatchValue->setHighlightText(false);
    applyDefault(applyDefaults, noMatchValue);

    Parameter *caseSensitive = addOption(std::make_unique<Parameter>(
        ParameterKind::Bool, caseSensitiveName, QStringLiteral("case sensitive"), true));
    caseSensitive->setToolTip(QStringLiteral("Check for case sensitive text matching."));
    applyDefault(applyDefaults, caseSensitive);

    // What follows chooses columns from the data, so it runs just when defaults are wanted;
    // otherwise the key and value columns are left as they are.
    if (!applyDefaults)
        return;
    suggestKeyColumns(topKey, bottomKey, false);
    // A bottom dataset of two columns: one is the key, the other the value.
    if (inputs.size() >= 2 && inputs.at(1)->columnCount() == 2) {
        // Read after suggestKeyColumns, whose choice decides which of the two columns is left for
        // the values. Column numbers start at 1 here, and 0 means that no key was chosen.
        const int keyColumn = bottomKey->toColumnIndex();
        if (keyColumn == 0)
            bottomKey->setValue(bottomKey->valueForColumnNumber(1));
        // A key in column 2 leaves column 1 for the values; a key in column 1 leaves column 2. If
        // no key was suggested, the key was just set to column 1 while keyColumn still holds 0,
        // which also gives column 2.
        bottomValue->setValue(bottomValue->valueForColumnNumber(keyColumn == 2 ? 1 : 2));
    }
}

std::unique_ptr<Transform> TransformLookup::clone() const
{
    return cloneAs<TransformLookup>();
}

QString TransformLookup::displayName() const
{
    return QStringLiteral("Lookup");
}

QString TransformLookup::typeName() const
{
    return QStringLiteral("Lookup");
}

QString TransformLookup::description() const
{
    return QStringLiteral("Create a new column in the top dataset using values looked up in the bottom dataset.");
}

QString TransformLookup::topKeyParameterName() const
{
    return topKeyName;
}

QString TransformLookup::bottomKeyParameterName() const
{
    return bottomKeyName;
}

QString TransformLookup::caseSensitiveParameterName() const
{
    return caseSensitiveName;
}

// Pairs option names with whether they apply to the current choices. The two "Bottom values used"
// selections share a label, and their states are opposites, so one of them applies at a time.
ParameterStates TransformLookup::parameterStates() const
{
    const Parameter *matchType = optionByName(matchTypeName);
    const Parameter *fuzziness = optionByName(fuzzinessName);
    const Parameter *ifNoMatch = optionByName(ifNoMatchName);
    const Parameter *valuesUsed = optionByName(valuesUsedName);
    const Parameter *fuzzyValuesUsed = optionByName(fuzzyValuesUsedName);
    ParameterStates states = newNameStates(*this);
    // The states are all or nothing: if one of the options is missing, an empty list is returned
    // rather than a partial one.
    if (states.isEmpty() || !matchType || !fuzziness || !ifNoMatch || !valuesUsed || !fuzzyValuesUsed)
        return ParameterStates();
    const bool fuzzy = matchType->selectedIndex() == Fuzzy;
    // The delimiter matters just when several values can end up in one cell. Which selection
    // decides that depends on the match type: fuzzy with "All best" turns it on, while fuzzy with
    // "First best" leaves it off even if the other selection stands at "All".
    const bool joins = fuzzy ? fuzzyValuesUsed->selectedIndex() != FirstBest
                             : valuesUsed->selectedIndex() != FirstValue;
    states << qMakePair(valuesUsedName, !fuzzy) << qMakePair(fuzzinessName, fuzzy)
           << qMakePair(fuzzyValuesUsedName, fuzzy)
           << qMakePair(noMatchValueName, ifNoMatch->selectedIndex() == UseNoMatchValue)
           << qMakePair(delimiterName, joins);
    return states;
}

// Finds the options by position, not by name, so an option added or moved ahead of them in
// createParameters changes what is passed on here. The size test covers index 4, the highest one
// used.
bool TransformLookup::orderInputs(const QList<SourceItem *> &inputs)
{
    const QList<Parameter *> parameters = options();
    if (inputs.isEmpty() || parameters.size() < 5)
        return false;
    return reorderTopAndBottomSources(inputs, parameters.at(2), parameters.at(3), parameters.at(4));
}

// Goes by name, unlike orderInputs, so the order of the options does not matter here.
void TransformLookup::inputsChanged(const QList<SourceItem *> &inputs, bool)
{
    bindTopAndBottomSources(inputs, optionByName(topKeyName), optionByName(bottomKeyName),
                            optionByName(bottomValueName));
}

// Returns an empty dataset when there is no input or a required option is missing, and the top
// dataset with an unfilled new column when the bottom input or a column choice is missing. The
// error flag is left unnamed because nothing here sets it.
Dataset TransformLookup::execute(const QList<SourceItem *> &inputs, bool &)
{
    Dataset result;
    if (inputs.isEmpty())
        return result;
    const Parameter *topKey = optionByName(topKeyName);
    const Parameter *bottomKey = optionByName(bottomKeyName);
    const Parameter *bottomValue = optionByName(bottomValueName);
    const Parameter *matchTypeOption = optionByName(matchTypeName);
    const Parameter *delimiterOption = optionByName(delimiterName);
    const Parameter *ifNoMatch = optionByName(ifNoMatchName);
    const Parameter *noMatchValue = optionByName(noMatchValueName);
    const Parameter *caseSensitiveOption = optionByName(caseSensitiveName);
    if (newNameStates(*this).isEmpty() || !topKey || !bottomKey || !bottomValue || !matchTypeOption
        || !delimiterOption || !ifNoMatch || !noMatchValue || !caseSensitiveOption)
        return result;

    const Dataset &top = inputs.first()->dataset();
    // Starts from a copy, so the top rows keep their order and number however many bottom rows
    // match; several matches are joined into one cell instead of adding rows.
    result = top;
    result.addColumn();

    // Column choices count from 1 with 0 for none, while the cells are read with indexes from 0.
    // An unset choice therefore becomes -1, which the test below catches.
    const int topColumn = topKey->toColumnIndex() - 1;
    const int bottomColumn = bottomKey->toColumnIndex() - 1;
    const int valueColumn = bottomValue->toColumnIndex() - 1;
    // Has to come before inputs.at(1) is read and before Run is built, as both the second input
    // and the column indexes are taken for granted from there on.
    if (inputs.size() != 2 || topColumn < 0 || bottomColumn < 0 || valueColumn < 0) {
        setResultText(inputs.size() != 2 ? connectSecondDatasetText() : QStringLiteral("No changes"));
        nameAddedColumn(result, addedColumnName(*this));
        return result;
    }

    const Dataset &bottom = inputs.at(1)->dataset();
    const int matchType = matchTypeOption->selectedIndex();
    const QString delimiter = delimiterOption->toString();
    const bool caseSensitive = caseSensitiveOption->toBool();
    const int topRows = top.rowCount();
    const int bottomRows = bottom.rowCount();
    Run run(top, result, topColumn, ifNoMatch->selectedIndex(), noMatchValue->toString());
    // A key read, and its copy where case does not matter.
    const auto requireKeyRoom = [caseSensitive](const Dataset &dataset, int row, int column) {
        MemoryCeiling::requireCopy(dataset.cellReadBytes(row, column)
                                   + (caseSensitive ? 0.0 : dataset.cellStringBytes(row, column)));
    };
    // Top and bottom keys go through caseKey with the same flag, so hash lookups and plain
    // comparisons further down need no case handling of their own.
    const auto topKeyAt = [&](int row) {
        requireKeyRoom(top, row, topColumn);
        return caseKey(top.cell(row, topColumn), caseSensitive);
    };
    const auto bottomKeyAt = [&](int row) {
        requireKeyRoom(bottom, row, bottomColumn);
        return caseKey(bottom.cell(row, bottomColumn), caseSensitive);
    };

    // Keys compared with every bottom row: the joined values of each key seen,
    // so a repeated top key is not compared again.
    QHash<QString, QString> matchedKeys;
    // Misses are kept apart from matches because a match may have an empty text, which could not
    // be told from a miss in matchedKeys.
    QSet<QString> missedKeys;
    // Runs the slow searches. The find function gets a key, says whether something matched and
    // puts the joined text in its second argument; it is called once per distinct top key. With
    // top keys a, b, a it runs twice, and the third row takes its outcome from matchedKeys or
    // missedKeys.
    const auto lookupEach = [&](int progressEvery, const std::function<bool(const QString &, QString &)> &find) {
        for (int row = 0; row < topRows; ++row) {
            // Tested before the remembered keys, so a long stretch of repeated keys still reports
            // progress and notices a recorded stop. Row 0 passes the test too, so with at least
            // one top row the first report is 0.
            if (row % progressEvery == 0) {
                emit processed(double(row) / topRows);
                ItemStop::throwIfRecorded();
            }
            const QString key = topKeyAt(row);
            if (missedKeys.contains(key)) {
                run.setNoMatch(row);
                continue;
            }
            const auto known = matchedKeys.constFind(key);
            if (known != matchedKeys.constEnd()) {
                run.setMatch(row, known.value());
                continue;
            }
            QString joined;
            if (find(key, joined)) {
                // Done before the text is stored, so that the hash and the rows share the squeezed
                // text. Squeezing it afterwards would detach a copy.
                dropSpareRoom(joined);
                matchedKeys.insert(key, joined);
                run.setMatch(row, joined);
            } else {
                missedKeys.insert(key);
                run.setNoMatch(row);
            }
        }
    };

    const Parameter *valuesUsed = optionByName(valuesUsedName);
    const Parameter *fuzziness = optionByName(fuzzinessName);
    const Parameter *fuzzyValuesUsed = optionByName(fuzzyValuesUsedName);
    if (matchType == Exact && valuesUsed) {
        const bool all = valuesUsed->selectedIndex() == AllValues;
        // Splits the progress between indexing and lookup by row count: 100 bottom and 300 top
        // rows give indexing the first quarter and lookup the rest. The test avoids dividing by
        // zero when both datasets are empty.
        const double indexShare = topRows + bottomRows > 0 ? double(bottomRows) / (topRows + bottomRows) : 0.0;
        // The joined values of each key in bottom-row order; with "All" each
        // distinct value once.
        QHash<QString, QString> values;
        QSet<QPair<QString, QString>> seenPairs;
        values.reserve(bottomRows);
        for (int row = 0; row < bottomRows; ++row) {
            reportRowProgress(row, bottomRows, 0.0, indexShare);
            const QString key = bottomKeyAt(row);
            MemoryCeiling::requireCopy(bottom.cellReadBytes(row, valueColumn));
            const QString &value = bottom.cell(row, valueColumn);
            // The first value of a key goes in as it is. With "First", later rows of that key fall
            // through both branches and change nothing. With "All", a key whose rows hold x, y, x
            // ends as "x,y" with a comma as delimiter.
            auto found = values.find(key);
            if (found == values.end())
                values.insert(key, value);
            else if (all && !seenPairs.contains(qMakePair(key, value)))
                // Two appends: each grows the text with room to spare, where
                // one joined piece would copy it whole for every value.
                found.value().append(delimiter).append(value);
            // The first value of a key has to be recorded as well as the appended ones, or its
            // next repeat would be appended again. Pairs are used because the same value may
            // belong to several keys. With "First" the set stays empty and costs nothing.
            if (all)
                seenPairs.insert(qMakePair(key, value));
        }
        // Without the room they grew into, they are shared by the rows as they are.
        for (QString &joined : values)
            dropSpareRoom(joined);
        for (int row = 0; row < topRows; ++row) {
            reportRowProgress(row, topRows, indexShare, 1.0 - indexShare);
            const auto found = values.constFind(topKeyAt(row));
            if (found != values.constEnd())
                run.setMatch(row, found.value());
            else
                run.setNoMatch(row);
        }
        // Duplicate bottom keys are reported just where they lose values, which is when the first
        // one wins; with "All" their values are in the result.
        if (!all)
            duplicateKeysReport(bottomKey->label(), bottom, bottomColumn, caseSensitive);
    } else if (matchType == Fuzzy && fuzziness && fuzzyValuesUsed) {
        const int threshold = fuzziness->toInt();
        const int mode = fuzzyValuesUsed->selectedIndex();
        // A bottom row repeating an earlier key and value changes no outcome.
        QVector<QPair<QString, QString>> candidates;
        QSet<QPair<QString, QString>> seen;
        for (int row = 0; row < bottomRows; ++row) {
            MemoryCeiling::requireCopy(bottom.cellReadBytes(row, valueColumn));
            // The key is the one from caseKey, so when case does not matter, rows whose keys
            // differ just in case and have the same value become one candidate. Bottom-row order
            // is kept, and it decides which of several equal scores comes first.
            const auto pair = qMakePair(bottomKeyAt(row), bottom.cell(row, valueColumn));
            if (!seen.contains(pair)) {
                seen.insert(pair);
                candidates.append(pair);
            }
        }
        // Progress is reported every 10 rows here against 1000 for conditions, as each new key is
        // scored against the whole candidate list.
        lookupEach(10, [&](const QString &key, QString &joined) {
            // Starts below the lowest score that can pass, so that a score of 0 still wins when
            // the threshold is 0.
            int best = -1;
            DistinctValues found;
            for (const auto &candidate : qAsConst(candidates)) {
                const int score = similarityPercent(key, candidate.first, threshold);
                if (score < threshold || score < 0)
                    continue;
                // With a threshold of 80 and scores 85, 90, 90 in bottom order, "All" keeps the
                // three values, "All best" drops the first when 90 comes and keeps the other two,
                // and "First best" keeps the first 90, as an equal score does not replace it.
                // Equal values are held once.
                if (mode == AllFuzzy) {
                    found.add(candidate.second);
                } else if (score > best) {
                    best = score;
                    found.reset(candidate.second);
                } else if (score == best && mode == AllBest) {
                    found.add(candidate.second);
                }
            }
            joined = found.joined(delimiter);
            return !found.isEmpty();
        });
    } else if (matchType != Exact && matchType != Fuzzy && valuesUsed) {
        const bool all = valuesUsed->selectedIndex() == AllValues;
        const ConditionTest test = conditionTest(matchType);
        // Read once: every top key is compared with every bottom key.
        QVector<QString> bottomKeys;
        bottomKeys.reserve(bottomRows);
        for (int row = 0; row < bottomRows; ++row)
            bottomKeys.append(bottomKeyAt(row));
        // Without settings both readings stay as default constructed and the format guesses and
        // their warnings are left out; the comparisons run all the same.
        DateReading topDates;
        DateReading bottomDates;
        if (const Settings *store = settings()) {
            const QStringList formats = store->dateFormatList();
            const ColumnDateGuess topGuess = top.guessColumnDateFormat(topColumn, formats);
            const ColumnDateGuess bottomGuess = bottom.guessColumnDateFormat(bottomColumn, formats);
            topDates = keyDateReading(topGuess, formats);
            bottomDates = keyDateReading(bottomGuess, formats);
            addWarningsOnce({dateTextCellsWarning(top.columnName(topColumn), topGuess),
                             dateTextCellsWarning(bottom.columnName(bottomColumn), bottomGuess)});
        }
        // Patterns taken from bottom keys are compiled once each, not once per top row.
        const bool bottomPatterns = test.op == ComparisonOperator::MatchesRegex && !test.bottomIsSubject;
        // Holds one pattern per bottom row, repeats included, because matches() uses the row
        // number as the index for both patterns and bottomKeys. The cache used to fill it can go
        // at the end of the block, since the vector has its own shared copies.
        QVector<QRegularExpression> patterns;
        if (bottomPatterns) {
            RegexCache cache;
            patterns.reserve(bottomRows);
            for (const QString &key : qAsConst(bottomKeys))
                patterns.append(cache.expression(key, true));
        }
        RegexCache regexes;
        const auto matches = [&](const QString &topKey, int row) {
            const QString &otherKey = bottomKeys.at(row);
            // "Not exact" compares the key texts directly and has to return before the condition
            // code, where its table entry would turn it into "Not equal" with date readings.
            if (matchType == NotExact)
                return topKey != otherKey;
            if (bottomPatterns) {
                const QRegularExpression &pattern = patterns.at(row);
                // A bottom key that is not a valid regular expression matches no top key; the
                // other rows are still tried.
                return pattern.isValid() && pattern.match(topKey).hasMatch();
            }
            // Each key must travel with the date reading of its own column, so when the keys
            // change places the readings do too.
            if (test.bottomIsSubject)
                return evaluateConditionCached(int(test.op), otherKey, topKey, bottomDates, topDates, true, &regexes);
            return evaluateConditionCached(int(test.op), topKey, otherKey, topDates, bottomDates, true, &regexes);
        };
        // A top key matches as soon as one bottom row passes the test, and this holds for the
        // negative types too. With bottom keys a and b, "Not exact" gives top key a the value of
        // row b; it is a miss just when no bottom key differs from it.
        lookupEach(1000, [&](const QString &key, QString &joined) {
            DistinctValues found;
            for (int row = 0; row < bottomRows; ++row) {
                if (!matches(key, row))
                    continue;
                MemoryCeiling::requireCopy(bottom.cellReadBytes(row, valueColumn));
                found.add(bottom.cell(row, valueColumn));
                // Rows are tried in bottom order, so stopping at the first match gives the first
                // value and spares the remaining comparisons.
                if (!all)
                    break;
            }
            joined = found.joined(delimiter);
            return !found.isEmpty();
        });
    }

    // Read after the searches have finished, as Run gathers the misses while it writes the rows.
    // The list is reported under a heading such as "2 misses in the Bottom key column:", followed
    // by an empty line that sets it off from later information.
    const FindingList &misses = run.misses();
    if (!misses.isEmpty()) {
        const QString heading = QStringLiteral("%1 %2 in the %3:")
                                    .arg(QString::number(misses.count()),
                                         misses.count() == 1 ? QStringLiteral("miss") : QStringLiteral("misses"),
                                         bottomKey->label());
        for (const QString &line : misses.lines(heading, QStringLiteral("other miss"), QStringLiteral("other misses")))
            addInformation(line);
        addInformation(QString());
    }
    whitespaceKeysReport(topKey->label(), top, topColumn);
    whitespaceKeysReport(bottomKey->label(), bottom, bottomColumn);

    setResultText(QStringLiteral("%1 matched, %2 unmatched")
                      .arg(formatInt(run.matched(), true), formatInt(misses.count(), true)));
    // The column is named last, once the bottom dataset is known to be there, so its value
    // column's name can be passed on for the new name. The early return above has no such name to
    // give.
    nameAddedColumn(result, addedColumnName(*this, bottom.columnName(valueColumn)));
    return result;
}
