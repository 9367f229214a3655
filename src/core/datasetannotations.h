#pragma once

#include "core/dataindex.h"

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QPair>
#include <QtCore/QSharedData>
#include <QtCore/QString>

// What cellMark answers where nothing is marked; never stored.
constexpr int VerifySeverityNone = 3;

// Per-cell information that some transforms attach to their result: the
// input rows behind an aggregated cell or row, and the verification marks
// and rule fail counts. A key with an invalid column stands for a whole row,
// one with an invalid row for a whole column. A Dataset holds these through
// a shared pointer that stays null until something is recorded.
class DatasetAnnotations : public QSharedData
{
public:
    using CellKey = QPair<DataIndex, DataIndex>;
    // Row or column -> rule kind -> how often it failed.
    using FailCounts = QHash<DataIndex, QHash<int, int>>;

    bool isEmpty() const;

    // Drill-down source rows
    void addSourceRow(DataIndex row, DataIndex column, DataIndex sourceRow);
    void addSourceRows(DataIndex row, DataIndex column, const QList<DataIndex> &sourceRows);
    QList<DataIndex> sourceRows(DataIndex row, DataIndex column) const;
    void clearSourceRows();
    const QMultiHash<CellKey, DataIndex> &sourceRowTable() const { return m_sourceRowTable; }

    // Verification; severities are VerifyRuleSeverity values, kinds rule kinds.
    void markCell(DataIndex row, DataIndex column, int severity);
    void recordColumnRuleFailAtCell(DataIndex row, DataIndex column, int kind, int severity);
    void recordColumnRuleFailForColumn(DataIndex column, int kind, int severity);
    void recordDatasetRuleFailForColumn(DataIndex column, int kind, int severity);
    void recordDatasetRuleFailForRow(DataIndex row, int kind, int severity);
    int cellMark(DataIndex row, DataIndex column) const;
    bool hasCellMarks() const { return !m_verifyMarks.isEmpty(); }
    bool hasVerification() const;
    void clearVerification();

    const QHash<CellKey, int> &verifyMarks() const { return m_verifyMarks; }
    const FailCounts &datasetRuleFailsByRow() const { return m_datasetRuleFailsByRow; }
    const FailCounts &datasetRuleFailsByColumn() const { return m_datasetRuleFailsByColumn; }
    const FailCounts &columnRuleFailsByRow() const { return m_columnRuleFailsByRow; }
    const FailCounts &columnRuleFailsByColumn() const { return m_columnRuleFailsByColumn; }
    const QMultiHash<CellKey, int> &columnRuleFailsByCell() const { return m_columnRuleFailsByCell; }

    // The broken rules of a row header (column invalid), a column header (row
    // invalid) or a cell, one per line, cut to maxLength with an ellipsis.
    QString verifyFailText(DataIndex row, DataIndex column, int maxLength) const;

private:
    QMultiHash<CellKey, DataIndex> m_sourceRowTable;
    QHash<CellKey, int> m_verifyMarks;
    FailCounts m_datasetRuleFailsByRow;
    FailCounts m_datasetRuleFailsByColumn;
    FailCounts m_columnRuleFailsByRow;
    FailCounts m_columnRuleFailsByColumn;
    QMultiHash<CellKey, int> m_columnRuleFailsByCell;
};
