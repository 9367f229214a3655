/*
 * Keeps notes about a dataset's cells apart from their values: the source rows they are linked to
 * and the results of verification. Each recorded fail raises a severity mark and adds to the
 * counts by row or column, which cellMark and verifyFailText later read. In the keys, an invalid
 * index stands for the whole row or column, so one table holds marks for cells, rows and columns.
 * Source rows and verification results are cleared independently.
 */
#include "core/datasetannotations.h"

#include "core/textutilities.h"
#include "core/verifyrulekinds.h"

#include <QtCore/QStringList>

#include <algorithm>

namespace {

// The range check in markCell relies on Error being the largest severity value.
constexpr int highestSeverity = int(VerifyRuleSeverity::Error);

void countFail(DatasetAnnotations::FailCounts &table, DataIndex position, int kind)
{
    // Both lookups create what is missing, so the first fail of a kind counts up from 0 to 1.
    ++table[position][kind];
}

void appendCountLines(QStringList &lines, const DatasetAnnotations::FailCounts &table,
                      DataIndex position, const QString &format, QString (*ruleName)(int, bool))
{
    const auto found = table.constFind(position);
    if (found == table.constEnd())
        return;
    for (auto it = found->constBegin(); it != found->constEnd(); ++it)
        lines.append(format.arg(ruleName(it.key(), false), QString::number(it.value())));
}

} // namespace

bool DatasetAnnotations::isEmpty() const
{
    return m_sourceRowTable.isEmpty() && !hasVerification();
}

bool DatasetAnnotations::hasVerification() const
{
    return !(m_verifyMarks.isEmpty() && m_datasetRuleFailsByRow.isEmpty()
             && m_datasetRuleFailsByColumn.isEmpty() && m_columnRuleFailsByRow.isEmpty()
             && m_columnRuleFailsByColumn.isEmpty() && m_columnRuleFailsByCell.isEmpty());
}

void DatasetAnnotations::addSourceRow(DataIndex row, DataIndex column, DataIndex sourceRow)
{
    m_sourceRowTable.insert(CellKey(row, column), sourceRow);
}

void DatasetAnnotations::addSourceRows(DataIndex row, DataIndex column,
                                       const QList<DataIndex> &sourceRows)
{
    // Inserting under the same key adds another entry, so a cell can have several source rows.
    const CellKey key(row, column);
    for (DataIndex sourceRow : sourceRows)
        m_sourceRowTable.insert(key, sourceRow);
}

QList<DataIndex> DatasetAnnotations::sourceRows(DataIndex row, DataIndex column) const
{
    QList<DataIndex> rows;
    // Rows noted for the whole row apply to each of its cells as well. For an invalid column the
    // next lookup already uses that key, and without this check its rows would be listed twice. If
    // the row has 7 and the cell has 3, the result is 3, 7.
    if (column.isValid())
        rows = m_sourceRowTable.values(CellKey(row, DataIndex()));
    rows += m_sourceRowTable.values(CellKey(row, column));
    std::sort(rows.begin(), rows.end());
    return rows;
}

void DatasetAnnotations::clearSourceRows()
{
    m_sourceRowTable.clear();
}

void DatasetAnnotations::markCell(DataIndex row, DataIndex column, int severity)
{
    // Views colour by severity; anything but a known one would have no colour.
    if (severity < 0 || severity > highestSeverity)
        return;
    // A mark only ever rises, so it shows the worst fail whatever the order of recording.
    auto it = m_verifyMarks.find(CellKey(row, column));
    if (it == m_verifyMarks.end())
        m_verifyMarks.insert(CellKey(row, column), severity);
    else if (severity > it.value())
        it.value() = severity;
}

// One failing cell shows at three levels: the cell itself, its row and its column each get the
// mark. The row and column keep counts per kind, while the cell keeps the kinds themselves.
void DatasetAnnotations::recordColumnRuleFailAtCell(DataIndex row, DataIndex column, int kind,
                                                    int severity)
{
    markCell(row, column, severity);
    markCell(row, DataIndex(), severity);
    markCell(DataIndex(), column, severity);
    countFail(m_columnRuleFailsByRow, row, kind);
    countFail(m_columnRuleFailsByColumn, column, kind);
    m_columnRuleFailsByCell.insert(CellKey(row, column), kind);
}

// For a fail that belongs to no single cell, so no row or cell is marked or counted.
void DatasetAnnotations::recordColumnRuleFailForColumn(DataIndex column, int kind, int severity)
{
    markCell(DataIndex(), column, severity);
    countFail(m_columnRuleFailsByColumn, column, kind);
}

void DatasetAnnotations::recordDatasetRuleFailForColumn(DataIndex column, int kind, int severity)
{
    markCell(DataIndex(), column, severity);
    countFail(m_datasetRuleFailsByColumn, column, kind);
}

void DatasetAnnotations::recordDatasetRuleFailForRow(DataIndex row, int kind, int severity)
{
    markCell(row, DataIndex(), severity);
    countFail(m_datasetRuleFailsByRow, row, kind);
}

int DatasetAnnotations::cellMark(DataIndex row, DataIndex column) const
{
    // Looks up exactly this key: a mark on the whole row is not passed on to its cells. Pass an
    // invalid column or row to get the mark of a whole row or column.
    return m_verifyMarks.value(CellKey(row, column), VerifySeverityNone);
}

void DatasetAnnotations::clearVerification()
{
    m_verifyMarks.clear();
    m_datasetRuleFailsByRow.clear();
    m_datasetRuleFailsByColumn.clear();
    m_columnRuleFailsByRow.clear();
    m_columnRuleFailsByColumn.clear();
    m_columnRuleFailsByCell.clear();
}

// The valid indexes choose the level: only a row or only a column gives lines with counts, such as
// "(3)" for three fails of one kind, and both give the fails of that cell. With neither valid the
// text is empty.
QString DatasetAnnotations::verifyFailText(DataIndex row, DataIndex column, int maxLength) const
{
    const QString datasetRuleFormat = QStringLiteral("Dataset rule fail: %1 (%2)");
    const QString columnRuleFormat = QStringLiteral("Column rule fail: %1 (%2)");
    QStringList lines;
    if (!row.isValid() && !column.isValid())
        return QString();
    if (!column.isValid()) {
        appendCountLines(lines, m_datasetRuleFailsByRow, row, datasetRuleFormat,
                         verifyDatasetRuleName);
        appendCountLines(lines, m_columnRuleFailsByRow, row, columnRuleFormat,
                         verifyColumnRuleName);
    }
    if (!row.isValid()) {
        appendCountLines(lines, m_datasetRuleFailsByColumn, column, datasetRuleFormat,
                         verifyDatasetRuleName);
        appendCountLines(lines, m_columnRuleFailsByColumn, column, columnRuleFormat,
                         verifyColumnRuleName);
    }
    const CellKey cell(row, column);
    // Entries with equal keys lie next to each other, so the walk starts at the first one and ends
    // when the key changes. A kind recorded twice gives two lines, as cells have no counts.
    for (auto it = m_columnRuleFailsByCell.constFind(cell);
         it != m_columnRuleFailsByCell.constEnd() && it.key() == cell; ++it) {
        lines.append(QStringLiteral("Column rule fail: %1").arg(verifyColumnRuleName(it.value())));
    }
    return clipText(lines.join(QLatin1Char('\n')), maxLength, true);
}
