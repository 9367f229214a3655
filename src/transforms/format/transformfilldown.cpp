/*
 * Fills empty cells with the value of a neighbouring cell. The constructor hands the texts and
 * keywords to DirectionTransform, and transformCells leaves the choice of cell pairs to
 * visitNeighbours, which calls back with each target and its source.
 */
#include "transforms/format/transformfilldown.h"

TransformFillDown::TransformFillDown()
    : DirectionTransform(
        {17, false, QStringLiteral("Fill"), QStringLiteral("Fill empty cells in selected columns from adjacent cells."),
         QStringLiteral("fills up down left right adjacent empty across completes copy copies").split(QLatin1Char(' ')),
         {QStringLiteral("Direction to fill to. E.g. '%1' means fill downward from non-empty cells."),
          QStringLiteral("Use '%1' to fill a cell only when it has the same value in the 'Key column' column as "
                         "adjacent cell."),
          QStringLiteral("Only fill if the 2 adjacent rows have the same value in this column.")}})
{
}

std::unique_ptr<Transform> TransformFillDown::clone() const
{
    return cloneAs<TransformFillDown>();
}

Dataset TransformFillDown::transformCells(const Dataset &input, const DirectionOptions &options)
{
    Dataset output = input;
    // Every filled cell is the source of the next, so a value runs through a
    // whole stretch of empty cells; keys are compared in the input.
    qint64 filled = 0;
    options.visitNeighbours(
        input, true, [this](double fraction) { reportProgress(fraction); },
        [&](int row, DataIndex column, int fromRow, DataIndex fromColumn) {
            // Looks at the output, so a cell that has already been filled is not filled again.
            if (!output.cell(row, column).isEmpty())
                return;
            // Read from the output to let values travel. Filling downward, "A" followed by two
            // empty cells fills the second cell from the first, then the third from the second.
            const QString &source = output.cell(fromRow, fromColumn);
            if (source.isEmpty())
                return;
            output.setValue(row, column, source);
            ++filled;
        });
    setCellCountsText(filled, output, options);
    return output;
}
