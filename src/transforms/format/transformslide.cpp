/*
 * Moves the non-empty texts of the selected columns up, down, left or right into empty cells
 * without changing their order. transformCells cuts the data into independent ranges and has pack
 * rearrange each one: for vertical directions, runs of rows within a column; for horizontal ones,
 * neighbouring selected columns within a row. It works on a copy of the column or row and writes
 * it back only if it differs, so the result text counts columns or rows, not cells.
 */
#include "transforms/format/transformslide.h"

#include "core/enums.h"
#include "core/numbertext.h"

#include <QVector>

namespace {

// Packs the non-empty texts of values[first, end) towards its end (toEnd) or
// its start, keeping their order; the empty texts go to the other side.
void pack(QStringList &values, int first, int end, bool toEnd)
{
    // Collected before anything is written, since values is overwritten in place. The texts "",
    // "a", "", "b" become "", "", "a", "b" towards the end and "a", "b", "", "" towards the start.
    QStringList filled;
    for (int i = first; i < end; ++i) {
        if (!values.at(i).isEmpty())
            filled.append(values.at(i));
    }
    // Without an empty text there is nowhere to move to, and the range is left as it is.
    const int empties = (end - first) - filled.size();
    if (empties == 0)
        return;
    int position = first;
    if (toEnd) {
        for (int i = 0; i < empties; ++i)
            values[position++] = QString();
    }
    for (const QString &text : qAsConst(filled))
        values[position++] = text;
    if (!toEnd) {
        // position now stands just after the last text placed, so this clears the rest of the
        // range, where old copies of moved texts may remain.
        while (position < end)
            values[position++] = QString();
    }
}

} // namespace

TransformSlide::TransformSlide()
    : DirectionTransform(
        {54, true, QStringLiteral("Slide"),
         QStringLiteral("Move non-empty values in selected columns to adjacent empty cells."),
         QStringLiteral("fills aligns indents unindents justify up down left right empty moves shuffles across")
             .split(QLatin1Char(' ')),
         {QStringLiteral("Direction to move non-empty values. E.g. '%1' means move non-empty values downward into "
                         "empty cells."),
          QStringLiteral("Use '%1' to slide a cell only when it has the same value in the 'Key column' column as "
                         "an adjacent cell."),
          QStringLiteral("Only slide if the 2 adjacent rows have the same value in this column.")}})
{
}

std::unique_ptr<Transform> TransformSlide::clone() const
{
    return cloneAs<TransformSlide>();
}

Dataset TransformSlide::transformCells(const Dataset &input, const DirectionOptions &options)
{
    Dataset output = input;
    if (options.columns.isEmpty()) {
        setResultText(QStringLiteral("No changes"));
        return output;
    }

    const int rowCount = output.rowCount();
    // Down and Right gather the texts at the high end of a range; the other directions gather them
    // at the low end.
    const bool toEnd = options.direction == int(Direction::Down)
        || options.direction == int(Direction::Right);
    qint64 changed = 0;
    if (options.isVertical()) {
        // Values never cross from one run of rows sharing a key into another:
        // each run is packed on its own, which is what moving values one row
        // at a time between rows of equal keys comes to.
        for (int k = 0; k < options.columns.size(); ++k) {
            reportProgress(double(k) / options.columns.size());
            const DataIndex column = options.columns.at(k);
            const QStringList values = output.columnValues(column);
            QStringList packed = values;
            int runStart = 0;
            while (runStart < rowCount) {
                int runEnd = runStart + 1;
                // Compares neighbouring rows, so equal keys that are not adjacent form separate
                // runs: keys A, A, B, A give rows 0 to 1, row 2 and row 3. The keys come from
                // input and not output, so packing a selected key column does not move the limits
                // for the columns after it.
                while (runEnd < rowCount && options.sameKey(input, runEnd - 1, runEnd))
                    ++runEnd;
                pack(packed, runStart, runEnd, toEnd);
                runStart = runEnd;
            }
            // QString treats null and empty texts as equal, so the null texts written by pack do
            // not make an unchanged column look changed.
            if (packed != values) {
                output.setColumnValues(column, packed);
                ++changed;
            }
        }
    } else {
        // Unselected columns stay in place and split a row into stretches of
        // adjacent selected columns, each packed on its own.
        QVector<bool> selected(output.columnCount(), false);
        for (const DataIndex column : qAsConst(options.columns))
            selected[column.value()] = true;
        for (int row = 0; row < rowCount; ++row) {
            reportRowProgress(row, rowCount);
            const QStringList &values = output.constRow(row);
            QStringList packed = values;
            int column = 0;
            while (column < packed.size()) {
                // QVector::value gives false beyond its end, so cells past the dataset's column
                // count are treated as unselected.
                if (!selected.value(column)) {
                    ++column;
                    continue;
                }
                int stretchEnd = column + 1;
                // With columns 0, 1 and 3 selected, the stretches are 0 to 1 and 3 alone; a text
                // cannot jump over column 2, and column 3 cannot change.
                while (stretchEnd < packed.size() && selected.value(stretchEnd))
                    ++stretchEnd;
                pack(packed, column, stretchEnd, toEnd);
                column = stretchEnd;
            }
            if (packed != values) {
                output.setRow(row, packed);
                ++changed;
            }
        }
    }

    if (changed == 0) {
        setResultText(QStringLiteral("No changes"));
    } else {
        // changed is at least 1 here, so this means exactly one.
        const bool one = changed < 2;
        const QString noun = options.isVertical()
            ? (one ? QStringLiteral("column") : QStringLiteral("columns"))
            : (one ? QStringLiteral("row") : QStringLiteral("rows"));
        setResultText(QStringLiteral("%1 %2 changed").arg(formatInt(changed, true), noun));
    }
    return output;
}
