/*
 * Groups texts around terms by similarity and looks for terms that fit the rows well. The
 * constructor reduces the rows to distinct values with row counts, which the later steps share. A
 * search first picks frequent word runs as terms, tops them up with random row values, then swaps
 * one term at a time and keeps the list with the highest score. Both phases read one clock and one
 * random generator, so the order of the draws is part of the result.
 */
#include "transforms/analysis/clustersearch.h"

#include "transform/editdistance.h"
#include "transforms/analysis/wordngrams.h"

#include <QSet>

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace {

// Similarity lists of former terms are dropped when together they would
// exceed this many entries (bytes).
const qint64 similarityCacheLimit = 64 * 1024 * 1024;
// One change in this many aims at the unassigned rows instead of a term's.
const quint32 unassignedTargetOdds = 10;
// Candidate terms are runs of one to this many words.
const int longestCandidate = 3;

// A word n-gram of the values still unclustered: how many rows hold it
// (repeats within one row included) and which values.
struct Candidate
{
    QString text;
    int count = 0;
    QList<int> values;
};

} // namespace

// Rows "a", "b", "a" give the values a and b, the row positions 0, 1, 0 and the row counts 2 and
// 1.
ClusterSearch::ClusterSearch(const QStringList &rowValues, int fuzziness, Progress progress)
    : m_fuzziness(fuzziness), m_progress(std::move(progress))
{
    // Seeded afresh for every run, so the same input always clusters the same way.
    std::seed_seq seed{0u};
    m_generator.seed(seed);

    QHash<QString, int> positions;
    m_rowValue.reserve(size_t(rowValues.size()));
    for (const QString &value : rowValues) {
        auto position = positions.constFind(value);
        if (position == positions.constEnd()) {
            position = positions.insert(value, m_values.size());
            m_values.append(value);
            m_valueRows.push_back(0);
        }
        m_rowValue.push_back(position.value());
        ++m_valueRows[size_t(position.value())];
    }
}

QString ClusterSearch::noClusterText()
{
    return QStringLiteral("<None>");
}

// Computes a term's list once and then serves it from the cache. The reference points into that
// cache, which a later call may clear, so use it before asking for another term.
const std::vector<std::int8_t> &ClusterSearch::similaritiesTo(const QString &term)
{
    const auto cached = m_similarities.constFind(term);
    if (cached != m_similarities.constEnd())
        return cached.value();
    std::vector<std::int8_t> similarities(size_t(m_values.size()), -1);
    for (int v = 0; v < m_values.size(); ++v) {
        const QString &value = m_values.at(v);
        if (value.isEmpty())
            continue;
        const int similarity = similarityPercent(value, term, m_fuzziness);
        if (similarity != -1 && similarity >= m_fuzziness)
            similarities[size_t(v)] = std::int8_t(similarity);
    }
    // Clearing comes before the insert, so the new list is kept. With 100,000 values 671 lists
    // fit; the 672nd would need 67,200,000 bytes against 67,108,864 and empties the cache first.
    if (qint64(m_similarities.size() + 1) * m_values.size() > similarityCacheLimit)
        m_similarities.clear();
    return m_similarities.insert(term, std::move(similarities)).value();
}

// Stops at the first hit and bypasses the cache, so trying many candidates does not push out lists
// that assign can reuse.
bool ClusterSearch::anyValueSimilarTo(const QString &term) const
{
    for (const QString &value : m_values) {
        if (value.isEmpty())
            continue;
        const int similarity = similarityPercent(value, term, m_fuzziness);
        if (similarity != -1 && similarity >= m_fuzziness)
            return true;
    }
    return false;
}

ClusterAssignment ClusterSearch::assign(const QStringList &terms)
{
    ClusterAssignment assignment;
    assignment.terms = terms;
    assignment.term.assign(size_t(m_values.size()), -1);
    assignment.similarity.assign(size_t(m_values.size()), -1);
    for (int t = 0; t < terms.size(); ++t) {
        const std::vector<std::int8_t> &similarities = similaritiesTo(terms.at(t));
        // With similarities 80, 90 and 90 the value ends at the second term. One that no term
        // reaches keeps -1 in both vectors.
        for (size_t v = 0; v < similarities.size(); ++v) {
            // Strictly higher: among equals the earlier term keeps the value.
            if (similarities[v] > assignment.similarity[v]) {
                assignment.similarity[v] = similarities[v];
                assignment.term[v] = t;
            }
        }
    }
    return assignment;
}

int ClusterSearch::assignedRows(const ClusterAssignment &assignment) const
{
    int rows = 0;
    for (size_t v = 0; v < assignment.term.size(); ++v) {
        if (assignment.term[v] >= 0)
            rows += m_valueRows[v];
    }
    return rows;
}

double ClusterSearch::score(const ClusterAssignment &assignment) const
{
    double total = 0;
    // Goes by row, so a text held by many rows weighs more. The square root favours coverage: two
    // rows at 50 give about 14.1, one row at 100 gives 10.
    for (int value : m_rowValue) {
        if (assignment.term[size_t(value)] >= 0)
            total += std::sqrt(double(assignment.similarity[size_t(value)]));
    }
    return total;
}

quint32 ClusterSearch::drawBelow(quint32 n)
{
    // Scales a 32-bit draw to 0..n-1 by keeping the upper half of the product: for n = 10 a draw
    // of 2147483648 gives 5. Zero gives 0. The standard distributions may differ between
    // libraries; this does not.
    return quint32((quint64(m_generator()) * n) >> 32);
}

// Works greedily: each round counts the word runs of the remaining values, takes the most frequent
// usable one as a term and removes the values containing it, so the next round counts only what is
// left.
void ClusterSearch::findCandidateTerms(QStringList &terms, int maxTerms, qint64 halfTime,
                                       bool &timeUp)
{
    // Values are tracked once per distinct text with their row counts: a
    // text's rows are all removed together and count together.
    std::vector<int> remaining(size_t(m_values.size()));
    for (size_t v = 0; v < remaining.size(); ++v)
        remaining[v] = int(v);
    // Kept across rounds: the test runs against all values, not just the remaining ones, so its
    // answer cannot change.
    QSet<QString> rejected;

    while (!remaining.empty() && terms.size() < maxTerms) {
        QHash<QString, Candidate> index;
        for (int v : remaining) {
            const QString &value = m_values.at(v);
            if (value.isEmpty())
                continue;
            // The n-grams of wordNgrams (always folded), without a word list for each.
            const QStringList words = splitIntoWords(value, false);
            forEachNgramRange(words.size(), 1, longestCandidate, [&](int start, int n) {
                const QString text = joinedWords(words, start, n);
                Candidate &candidate = index[text];
                if (candidate.count == 0)
                    candidate.text = text;
                // A value in 3 rows that holds a run twice adds 6 to the count but one entry to
                // values; comparing with the last entry suffices because each value is handled in
                // one go.
                candidate.count += m_valueRows[size_t(v)];
                if (candidate.values.isEmpty() || candidate.values.last() != v)
                    candidate.values.append(v);
            });
        }
        std::vector<const Candidate *> order;
        order.reserve(size_t(index.size()));
        for (const Candidate &candidate : qAsConst(index))
            order.push_back(&candidate);
        // The texts are unique, so the last comparison settles every tie and the hash's iteration
        // order cannot affect the choice.
        std::sort(order.begin(), order.end(), [](const Candidate *a, const Candidate *b) {
            if (a->count != b->count)
                return a->count > b->count;
            if (a->text.size() != b->text.size())
                return a->text.size() > b->text.size();
            return a->text < b->text;
        });

        const Candidate *chosen = nullptr;
        for (const Candidate *candidate : order) {
            if (rejected.contains(candidate->text))
                continue;
            // Trying candidates can take long on many distinct values: the
            // time limit holds here too.
            if (m_clock.elapsed() >= halfTime) {
                timeUp = true;
                return;
            }
            if (anyValueSimilarTo(candidate->text)) {
                chosen = candidate;
                break;
            }
            rejected.insert(candidate->text);
        }
        if (!chosen)
            break;
        terms.append(chosen->text);
        if (m_clock.elapsed() >= halfTime) {
            timeUp = true;
            break;
        }
        // Removal goes by containing the run, not by similarity. A candidate has at least one
        // value, so each round shrinks the list.
        const QSet<int> clustered(chosen->values.cbegin(), chosen->values.cend());
        remaining.erase(std::remove_if(remaining.begin(), remaining.end(),
                                       [&](int v) { return clustered.contains(v); }),
                        remaining.end());
        m_progress(0.5 * terms.size() / maxTerms);
    }
}

void ClusterSearch::fillTermsFromRows(QStringList &terms, int maxTerms)
{
    QSet<QString> known(terms.cbegin(), terms.cend());
    const int rows = rowCount();
    // Drawing rows rather than values favours frequent texts. The attempt limit ends the loop when
    // too few distinct texts exist, so the list may stay short.
    for (int attempts = 0; terms.size() < maxTerms && attempts < rows; ++attempts) {
        const QString &value = rowValue(int(drawBelow(quint32(rows))));
        if (!value.isEmpty() && !known.contains(value)) {
            terms.append(value);
            known.insert(value);
        }
    }
}

void ClusterSearch::changeTerm(QStringList &terms, int position, const ClusterAssignment &current)
{
    QString target = terms.at(position);
    if (m_fuzziness > 0 && drawBelow(unassignedTargetOdds) == 0)
        target = noClusterText();
    const int rows = rowCount();
    const int start = int(drawBelow(quint32(rows)));
    // Wraps around from a random start to visit each row at most once: with 10 rows and start 7 it
    // goes 7, 8, 9, 0 and on. Without rows the loop, and its modulo, never runs.
    for (int k = 0; k < rows; ++k) {
        const int value = valueOfRow((start + k) % rows);
        const int term = current.term[size_t(value)];
        const QString &cluster = term >= 0 ? current.terms.at(term) : noClusterText();
        const QString &text = m_values.at(value);
        if (cluster == target && !text.isEmpty() && text != terms.at(position)) {
            terms[position] = text;
            return;
        }
    }
}

ClusterSearch::Outcome ClusterSearch::search(QStringList terms, int maxTerms,
                                             qint64 timeLimitMilliseconds)
{
    Outcome outcome;
    m_progress(0);
    m_clock.start();
    // Finding candidates may use half the time, leaving the rest for improving them.
    const qint64 halfTime = timeLimitMilliseconds / 2;

    bool timeUp = false;
    findCandidateTerms(terms, maxTerms, halfTime, timeUp);
    outcome.timeLimitReached = timeUp;
    fillTermsFromRows(terms, maxTerms);
    // An empty list would also make the modulo in the loop below divide by zero.
    if (terms.isEmpty())
        return outcome;
    outcome.foundTerms = true;

    // The search always changes the best terms so far; a term list met
    // before is not evaluated again.
    const int maxIdle = std::max(2 * maxTerms, 10);
    // Lies below any real score, so the first evaluation becomes the best even at 0 and changeTerm
    // has an assignment to read.
    double bestScore = -double(FLT_MAX);
    QSet<QStringList> evaluated;
    int idle = 0;
    for (int iteration = 0;; ++iteration) {
        if (evaluated.contains(terms)) {
            ++idle;
        } else {
            ClusterAssignment current = assign(terms);
            ++outcome.evaluations;
            evaluated.insert(terms);
            const double currentScore = score(current);
            if (currentScore > bestScore) {
                bestScore = currentScore;
                outcome.best = std::move(current);
                idle = 0;
            } else {
                terms = outcome.best.terms;
                ++idle;
            }
        }
        // Follows idle rounds, so it drops back to 0.5 after an improvement.
        m_progress(0.5 + 0.5 * idle / maxIdle);
        // Takes the positions in turn. The changed list is judged only in the next round; if the
        // loop ends here it is dropped and outcome.best stands.
        changeTerm(terms, iteration % terms.size(), outcome.best);
        // Checked after the first evaluation, so even a limit of 0 yields an assignment.
        // exitedAtMaxTime is set only here, while timeLimitReached may already stem from the
        // candidate phase.
        if (m_clock.elapsed() >= timeLimitMilliseconds) {
            outcome.timeLimitReached = true;
            outcome.exitedAtMaxTime = true;
            break;
        }
        if (idle >= maxIdle)
            break;
    }
    return outcome;
}
