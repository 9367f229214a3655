/*
 * Blanks repeated values by comparing each visited cell with the neighbour that the direction
 * options pair it with. The texts and keywords go to the base class and the walk over the cells
 * belongs to the options, so only the comparison, the emptying and the count are done here.
 */
#include "transforms/format/transformunfill.h"

TransformUnfill::TransformUnfill()
    : DirectionTransform(
        {69, true, QStringLiteral("Unfill"),
         QStringLiteral("Set adjacent cells with identical values to empty in selected columns."),
         QStringLiteral("unfills empty blank repeat up down left right adjacent across").split(QLatin1Char(' ')),
         {QStringLiteral("Direction to unfill to. E.g. '%1' means set identical values below each cell to empty."),
          QStringLiteral("Use '%1' to unfill a cell only when it has the same value in the 'Key column' column as "
                         "adjacent cell."),
          QStringLiteral("Only unfill if the 2 adjacent rows have the same value in this column.")}})
{
}

std::unique_ptr<Transform> TransformUnfill::clone() const
{
    return cloneAs<TransformUnfill>();
}

Dataset TransformUnfill::transformCells(const Dataset &input, const DirectionOptions &options)
{
    Dataset output = input;
    // Cells are visited before their neighbours, so every comparison sees an
    // input value.
    qint64 emptied = 0;
    options.visitNeighbours(
        input, false, [this](double fraction) { reportProgress(fraction); },
        [&](int row, DataIndex column, int neighbourRow, DataIndex neighbourColumn) {
            const QString &text = output.cell(row, column);
            // An empty cell is passed over, so it is not counted as emptied. With A, A, A, B from
            // the top and the direction down, B differs from the cell above and stays, the third
            // and second A match theirs, and A, empty, empty, B remains.
            if (text.isEmpty() || text != output.cell(neighbourRow, neighbourColumn))
                return;
            output.setValue(row, column, QString());
            ++emptied;
        });
    setCellCountsText(emptied, output, options);
    return output;
}
