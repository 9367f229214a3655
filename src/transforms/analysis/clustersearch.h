#pragma once

#include <QElapsedTimer>
#include <QHash>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <random>
#include <vector>

// Which term each value of a column is closest to. Values are held once per
// distinct text, since every row with the same text goes the same way.
struct ClusterAssignment
{
    QStringList terms; // the terms the assignment was made with
    std::vector<int> term; // per distinct value: position in terms, -1 for none
    std::vector<int> similarity; // per distinct value: 0..100, -1 for none
};

// The clustering of one column's normalised row values against terms: the
// best term of every value and, for the automatic modes, a search for the
// terms that make the rows as close as possible. The search is a fixed-seed
// random local search, so the same values and options always give the same
// terms, bounded by a time limit.
class ClusterSearch
{
public:
    using Progress = std::function<void(double)>;

    ClusterSearch(const QStringList &rowValues, int fuzziness, Progress progress);

    // The cluster of a row that joined no term.
    static QString noClusterText();

    int rowCount() const { return int(m_rowValue.size()); }
    // The position of the row's value among the distinct values.
    int valueOfRow(int row) const { return m_rowValue[size_t(row)]; }
    const QString &rowValue(int row) const { return m_values.at(valueOfRow(row)); }

    // Each value joins the term with the highest similarity that reaches the
    // fuzziness; the earliest such term wins ties; an empty value joins none.
    ClusterAssignment assign(const QStringList &terms);
    // The number of rows that joined a term.
    int assignedRows(const ClusterAssignment &assignment) const;

    struct Outcome
    {
        bool foundTerms = false;
        ClusterAssignment best;
        int evaluations = 0;
        bool timeLimitReached = false;
        bool exitedAtMaxTime = false;
    };
    // Completes the given terms up to maxTerms from frequent word n-grams and
    // then from row values, and improves them one term at a time while that
    // raises the summed square roots of the similarities.
    Outcome search(QStringList terms, int maxTerms, qint64 timeLimitMilliseconds);

private:
    // Similarity of every distinct value to the term, -1 where it does not
    // reach the fuzziness.
    const std::vector<std::int8_t> &similaritiesTo(const QString &term);
    bool anyValueSimilarTo(const QString &term) const;
    void findCandidateTerms(QStringList &terms, int maxTerms, qint64 halfTime, bool &timeUp);
    void fillTermsFromRows(QStringList &terms, int maxTerms);
    double score(const ClusterAssignment &assignment) const;
    // Replaces the term at position by the value of another row that joins
    // it now (or, now and then, of an unassigned row); unchanged when no row
    // qualifies.
    void changeTerm(QStringList &terms, int position, const ClusterAssignment &current);
    quint32 drawBelow(quint32 n);

    int m_fuzziness;
    Progress m_progress;
    QStringList m_values; // distinct normalised values, first-met order
    std::vector<int> m_rowValue; // per row: position in m_values
    std::vector<int> m_valueRows; // per value: the number of rows holding it
    QHash<QString, std::vector<std::int8_t>> m_similarities;
    std::vector<std::int8_t> m_scratch;
    std::mt19937 m_generator;
    QElapsedTimer m_clock;
};
