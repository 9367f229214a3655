// Key-column reports and key-column suggestion of the Transform base.
#include "transform/transform.h"

#include "core/appaccess.h"
#include "core/settings.h"
#include "core/unicodecharacters.h"
#include "transform/findinglist.h"
#include "transform/parameter.h"
#include "transform/sourceitem.h"

#include <QHash>
#include <QMap>

#include <algorithm>
#include <limits>

namespace {

constexpr int maximumSuggestionRows = 10000;
constexpr int candidatePairLimit = 100;
constexpr int sampleRows = 1000;
constexpr int sampleValues = 200;

// Lets the reports and the sampling return early for an unset or outdated column instead of
// reading cells out of range.
bool holdsColumn(const Dataset &dataset, DataIndex column)
{
    return column.isValid() && column.value() < dataset.columnCount();
}

// Samples each column once per suggestion.
class SampleCache
{
public:
    // The dataset is held by reference and must outlive the cache.
    explicit SampleCache(const Dataset &dataset) : m_dataset(dataset) {}

    // The returned reference points into the map, so it must not be kept longer than the cache.
    const QSet<QString> &sample(DataIndex column)
    {
        auto found = m_samples.find(column.value());
        if (found == m_samples.end())
            found = m_samples.insert(column.value(),
                                     Transform::distinctValueSample(m_dataset, column, sampleRows, sampleValues));
        return found.value();
    }

private:
    const Dataset &m_dataset;
    QMap<int, QSet<QString>> m_samples;
};

// Raises a pair's score when the column names agree. With 4 common values, equal names give (4 +
// 2) * 1.5 = 9 and a contained name gives (4 + 1) * 1.25 = 6.25. With no common value the results
// are 3 and 1.25, so names alone stay below the lowest threshold of 5.
float nameScore(float score, const QString &topName, const QString &bottomName)
{
    if (topName == bottomName)
        return (score + 2.0f) * 1.5f;
    // The minimum of three characters keeps a short name such as "id" from counting as a match
    // inside "width".
    if ((topName.size() >= 3 && bottomName.contains(topName))
        || (bottomName.size() >= 3 && topName.contains(bottomName)))
        return (score + 1.0f) * 1.25f;
    return score;
}

// The score must be above the returned value, so infinity for an empty dataset rules out a strict
// suggestion.
float suggestionThreshold(bool strict, int topRows, int bottomRows)
{
    if (!strict)
        return 5.0f;
    // Small datasets share values by chance, so they must share more of them.
    if (topRows == 0 || bottomRows == 0)
        return std::numeric_limits<float>::infinity();
    // The larger dataset decides, because the smaller quotient is taken: 1000 rows ask for more
    // than 30, and from 3000 rows on the floor of 10 applies.
    const float share = qMin(200.0f / float(bottomRows), 200.0f / float(topRows));
    return qMax(10.0f, 150.0f * share);
}

bool isColumnParameterWithSource(const Parameter *parameter)
{
    return parameter && parameter->kind() == ParameterKind::SingleColumn && parameter->source();
}

} // namespace

// Counts rows per key and warns about keys that occur more than once. The total in the heading is
// the number of such keys, not of rows: cells a, a, a, b, b, c give 2.
void Transform::duplicateKeysReport(const QString &label, const Dataset &dataset,
                                    DataIndex keyColumn, bool caseSensitive)
{
    if (!holdsColumn(dataset, keyColumn))
        return;
    QHash<QString, int> counts;
    counts.reserve(dataset.rowCount());
    for (int row = 0; row < dataset.rowCount(); ++row) {
        const QString &key = dataset.cell(DataIndex(row), keyColumn);
        // Keys are counted in the form caseKey gives them, and that form is also what the message
        // shows.
        ++counts[caseKey(key, caseSensitive)];
    }

    QStringList duplicated;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > 1)
            duplicated.append(it.key());
    }
    if (duplicated.isEmpty())
        return;
    // A hash has no stable order; sorting makes the same keys appear in the listed part on every
    // run.
    std::sort(duplicated.begin(), duplicated.end());

    const QString caseNote = caseSensitive ? QString() : QStringLiteral(" (case insensitive)");
    FindingList findings;
    for (const QString &key : qAsConst(duplicated)) {
        // Both values of the pattern that come from data are filled in by one arg call, so a "%2"
        // inside a key stays as it is.
        findings.add(findings.isFull() ? QString()
                                       : QStringLiteral("'%1' occurs %2 times%3")
                                             .arg(key, QString::number(counts.value(key)), caseNote));
    }
    const int found = findings.count();
    const QString heading = QStringLiteral("%1 duplicated %2 in the %3:")
                                .arg(found)
                                .arg(found == 1 ? QStringLiteral("key") : QStringLiteral("keys"))
                                .arg(label);
    const QStringList lines = findings.lines(heading, QStringLiteral("other duplicate"),
                                          QStringLiteral("other duplicates"));
    for (const QString &line : lines)
        addWarning(line);
    // The empty entry separates this block from whatever is reported next.
    addWarning(QString());
}

void Transform::whitespaceKeysReport(const QString &label, const Dataset &dataset,
                                     DataIndex keyColumn)
{
    if (!holdsColumn(dataset, keyColumn))
        return;
    FindingList findings;
    for (int row = 0; row < dataset.rowCount(); ++row) {
        const QString &key = dataset.cell(DataIndex(row), keyColumn);
        // A single character is already covered by the test of the front. Cells of nothing but
        // whitespace are reported, empty cells are not.
        const bool outerSpace = (!key.isEmpty() && key.front().isSpace())
                                || (key.size() > 1 && key.back().isSpace());
        if (outerSpace)
            findings.addAtRow(key, row);
    }
    if (findings.isEmpty())
        return;

    const QString heading = QStringLiteral("%1 values with leading or trailing whitespace in the %2:")
                                .arg(findings.count())
                                .arg(label);
    const QStringList lines = findings.lines(heading, QStringLiteral("other with whitespace"),
                                          QStringLiteral("others with whitespace"),
                                          QStringLiteral("(keys are whitespace and case sensitive)"));
    for (const QString &line : lines)
        addInformation(line);
    addInformation(QString());
}

// Reports each row whose key is not among otherKeys, so a missing key that stands in three rows
// counts three times. The result 0 can also mean that the dataset lacks the key column.
int Transform::missingKeysReport(const QString &label, const Dataset &dataset, DataIndex keyColumn,
                                 const QSet<QString> &otherKeys, bool caseSensitive)
{
    if (!holdsColumn(dataset, keyColumn))
        return 0;
    // The lookup below passes each cell through caseKey, so the other side has to be in the same
    // form; converting the set once avoids doing it per row.
    const QSet<QString> keys = caseSensitive ? otherKeys : caseKeySet(otherKeys);
    FindingList findings;
    for (int row = 0; row < dataset.rowCount(); ++row) {
        const QString &key = dataset.cell(DataIndex(row), keyColumn);
        if (!keys.contains(caseKey(key, caseSensitive)))
            findings.addAtRow(key, row);
    }
    const int found = findings.count();
    if (found == 0)
        return 0;

    const QString heading = QStringLiteral("%1 %2 in the %3:")
                                .arg(found)
                                .arg(found == 1 ? QStringLiteral("miss") : QStringLiteral("misses"))
                                .arg(label);
    const QStringList lines = findings.lines(heading, QStringLiteral("other miss"),
                                          QStringLiteral("other misses"));
    for (const QString &line : lines)
        addInformation(line);
    addInformation(QString());
    return found;
}

// Scores candidate column pairs by the sampled values they share, adjusted by their names when
// both datasets have headers, and sets both parameters to the best pair. When false is returned,
// neither parameter has been changed.
bool Transform::suggestKeyColumns(Parameter *top, Parameter *bottom, bool strict)
{
    if (!isColumnParameterWithSource(top) || !isColumnParameterWithSource(bottom))
        return false;
    const Dataset &topData = top->source()->dataset();
    const Dataset &bottomData = bottom->source()->dataset();
    // One dataset above the limit is enough to give up, before the search for candidates starts.
    if (topData.rowCount() > maximumSuggestionRows || bottomData.rowCount() > maximumSuggestionRows)
        return false;

    const Settings *store = settings();
    const QStringList dateFormats = store ? store->dateFormatList() : QStringList();
    const auto candidates = topData.keyColumnCandidates(bottomData, candidatePairLimit, dateFormats);
    // A set has no stable order; sorted pairs make ties go the same way on every run.
    QList<QPair<DataIndex, DataIndex>> pairs(candidates.cbegin(), candidates.cend());
    std::sort(pairs.begin(), pairs.end());

    SampleCache topSamples(topData);
    SampleCache bottomSamples(bottomData);
    const bool bothHeaders = topData.hasHeader() && bottomData.hasHeader();
    float bestScore = 0.0f;
    QPair<DataIndex, DataIndex> best;
    for (const auto &pair : pairs) {
        // Empty cells do not count as shared. The samples hold the cell text unchanged, so values
        // are compared case sensitively, unlike the names below.
        float score = float(countCommon(topSamples.sample(pair.first), bottomSamples.sample(pair.second), false));
        if (bothHeaders)
            score = nameScore(score, caseKey(topData.columnName(pair.first), false),
                              caseKey(bottomData.columnName(pair.second), false));
        // The strict comparison keeps the earlier pair on a tie and never picks a pair that scores
        // 0.
        if (score > bestScore) {
            bestScore = score;
            best = pair;
        }
    }

    // Each threshold is above 0, so past this point best has been set by the loop.
    if (!(bestScore > suggestionThreshold(strict, topData.rowCount(), bottomData.rowCount())))
        return false;
    // A DataIndex counts from 0 and column numbers count from 1, hence the + 1 on both sides.
    top->setValue(top->valueForColumnNumber(best.first.value() + 1));
    bottom->setValue(bottom->valueForColumnNumber(best.second.value() + 1));
    return true;
}

// Reads at most maximumRows rows from the top and returns at most maximumValues different texts.
QSet<QString> Transform::distinctValueSample(const Dataset &dataset, DataIndex column,
                                             int maximumRows, int maximumValues)
{
    QSet<QString> sample;
    if (!holdsColumn(dataset, column))
        return sample;
    const int rows = qMin(dataset.rowCount(), maximumRows);
    for (int row = 0; row < rows; ++row)
        sample.insert(dataset.cell(DataIndex(row), column));
    if (sample.size() <= maximumValues)
        return sample;

    // Keeping the first texts in sort order makes samples comparable: two columns with the same
    // 500 values in different row order keep the same 200, whereas an arbitrary choice could leave
    // them with few in common.
    QStringList texts(sample.cbegin(), sample.cend());
    std::sort(texts.begin(), texts.end());
    // qMax turns a negative limit into an empty sample; without it the iterator would point before
    // the beginning.
    texts.erase(texts.begin() + qMax(0, maximumValues), texts.end());
    return QSet<QString>(texts.cbegin(), texts.cend());
}

// The result does not depend on which set comes first, since each text occurs once in a set.
int Transform::countCommon(const QSet<QString> &a, const QSet<QString> &b, bool includeEmpty)
{
    int common = 0;
    for (const QString &text : a) {
        if ((includeEmpty || !text.isEmpty()) && b.contains(text))
            ++common;
    }
    return common;
}

// Texts that differ only in case fall together, so the result can be smaller than the input.
QSet<QString> Transform::caseKeySet(const QSet<QString> &texts)
{
    QSet<QString> keys;
    keys.reserve(texts.size());
    for (const QString &text : texts)
        keys.insert(caseKey(text, false));
    return keys;
}
