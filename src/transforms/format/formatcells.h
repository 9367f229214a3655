#pragma once

#include "core/dataindex.h"
#include "core/dataset.h"
#include "core/memoryceiling.h"

#include <QList>
#include <QString>
#include <QStringList>

class Parameter;
class SourceItem;
class Transform;

// What the format kinds share: the "Columns" option they all start with, and
// the loop that rewrites the selected cells in place and counts the changes.

struct CellCounts
{
    qint64 changed = 0;
    qint64 unchanged = 0;
};

// "%1 changed, %2 unchanged" with grouped counts; "No changes" when nothing changed.
QString changedUnchangedText(const CellCounts &counts);

// The "Columns" option drawing on the first input; a one-column input has
// its column chosen at once.
Parameter *addColumnsParameter(Transform &transform, const QList<SourceItem *> &inputs);

// The choices of the options that say what becomes of a value that is not a
// number: the texts of the InvalidNumberAction values in their order.
QStringList invalidNumberChoices();

// The chosen columns that the source still has, as ascending positions.
QList<DataIndex> selectedColumns(const Parameter &columns);

// Row by row, each selected cell gets convert(text, row, column); a new text
// that differs is stored and counts as changed, an equal one as unchanged.
// progress(row, rowCount) is called before every row. The memory ceiling is
// checked before a cell is read and converted, and before a new text is
// stored: one long value would otherwise pass it between two reports.
template<typename Progress, typename Convert>
CellCounts rewriteCells(Dataset &dataset, const QList<DataIndex> &columns, Progress progress,
                        Convert convert)
{
    CellCounts counts;
    const int rowCount = dataset.rowCount();
    for (int row = 0; row < rowCount; ++row) {
        progress(row, rowCount);
        for (const DataIndex column : columns) {
            // The text read, and the new text made of it.
            MemoryCeiling::requireCopy(dataset.cellReadBytes(row, column) + dataset.cellStringBytes(row, column));
            const QString &text = dataset.cell(row, column);
            const QString converted = convert(text, DataIndex(row), column);
            if (converted != text) {
                MemoryCeiling::requireCopy(double(converted.size()) * sizeof(QChar));
                dataset.setValue(row, column, converted);
                ++counts.changed;
            } else {
                ++counts.unchanged;
            }
        }
    }
    return counts;
}
