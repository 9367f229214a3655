#pragma once

#include "core/verifyrule.h"

#include <QList>
#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>

#include <array>
#include <vector>

class Dataset;

// True when some item of the list equals the text (items are not trimmed).
bool verifyListContains(const QString &text, const QStringList &list, Qt::CaseSensitivity cs);
// "3,8,9" for the rows 2, 7 and 8, followed by "…+n more" when total is larger.
QString joinRowNumbers(const QList<int> &rows, qint64 total);

// The check engine of a verification: tests the dataset rules and each
// column's rules against one dataset and records every fail. Severities
// outside 0 to 2 count as Information, as their names read.
class VerifyChecks
{
public:
    struct CellFail
    {
        int row;
        int column;
        int kind;
    };
    struct DatasetRuleResult
    {
        qint64 fails = 0;
        QString message;
    };
    static constexpr int listedRows = 5;

    VerifyChecks(const Dataset &dataset, bool caseSensitive, const QStringList &dateFormats);

    DatasetRuleResult checkDatasetRule(const VerifyRule &rule);
    // Tests one column with its enabled rules; the warnings about its date
    // format are appended to warnings. Resets the column records first.
    void checkColumn(int column, int columnType, const QList<VerifyRule> &rules,
                     QStringList &warnings);

    // The records of the last column checked.
    qint64 columnSeverityCount(int severity) const
    {
        return m_columnSeverityCounts.at(std::size_t(severity));
    }
    qint64 kindFailsInColumn(int kind) const;
    QList<int> firstRows(int kind) const;
    QString columnMessage(int kind) const;

    // The records of the whole run.
    qint64 severityCount(int severity) const { return m_severityCounts.at(std::size_t(severity)); }
    qint64 datasetKindFails(int kind) const;
    qint64 columnKindFails(int kind) const;
    bool rowHasFail(int row) const { return rowFlags(row) & AnyFail; }
    bool rowHasFailOfSeverity(int row, int severity) const
    {
        return rowFlags(row) & (InformationFail << severity);
    }
    int rowsWithFailsCount() const { return m_rowsWithFails; }
    const QSet<int> &columnsWithFails() const { return m_columnsWithFails; }
    const QList<QPair<int, int>> &datasetColumnFails() const { return m_datasetColumnFails; }
    const QList<QPair<int, int>> &datasetRowFails() const { return m_datasetRowFails; }
    const QList<QPair<int, int>> &columnFails() const { return m_columnFails; }
    const std::vector<CellFail> &cellFails() const { return m_cellFails; }

    static int normalizedSeverity(int severity);

private:
    enum RowFlag : quint8 { AnyFail = 1, InformationFail = 2, WarningFail = 4, ErrorFail = 8 };
    struct PreparedRule;
    struct ColumnState;

    quint8 rowFlags(int row) const
    {
        return std::size_t(row) < m_rowFlags.size() ? m_rowFlags[std::size_t(row)] : 0;
    }
    void markRow(int row, int severity);
    void recordCellFail(const PreparedRule &rule, int row, int column);
    void recordColumnResult(const PreparedRule &rule, qint64 fails, int column);
    void recordDuplicates(const PreparedRule &rule, const QVector<QVector<int>> &duplicatedRows,
                          int column);
    void checkWholeColumn(const PreparedRule &rule, int column, ColumnState &state);

    const Dataset &m_dataset;
    const QStringList m_dateFormats;
    const Qt::CaseSensitivity m_cs;

    std::array<qint64, 3> m_columnSeverityCounts {};
    std::array<qint64, verifyColumnRuleKindCount> m_kindFailsInColumn {};
    std::array<QList<int>, verifyColumnRuleKindCount> m_firstRows;
    std::array<QString, verifyColumnRuleKindCount> m_columnMessages;

    std::array<qint64, 3> m_severityCounts {};
    std::array<qint64, verifyDatasetRuleKindCount> m_datasetKindFails {};
    std::array<qint64, verifyColumnRuleKindCount> m_columnKindFails {};
    std::vector<quint8> m_rowFlags;
    int m_rowsWithFails = 0;
    QSet<int> m_columnsWithFails;
    QList<QPair<int, int>> m_datasetColumnFails;
    QList<QPair<int, int>> m_datasetRowFails;
    QList<QPair<int, int>> m_columnFails;
    std::vector<CellFail> m_cellFails;
};
