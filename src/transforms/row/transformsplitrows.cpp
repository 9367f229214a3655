/*
 * Finds one list of cut positions for the whole dataset and writes the cells between neighbouring
 * cuts as rows of their own. execute completes the list with both outer edges, checks that the
 * result fits in memory, and then builds the new rows in a separate cell store that the output
 * takes over. Pieces of one input row stay together, in order from left to right. If there are no
 * cuts, the input is returned as it is.
 */
#include "transforms/row/transformsplitrows.h"

#include "core/cellstore.h"
#include "core/numbertext.h"
#include "transform/parameter.h"
#include "transform/sourceitem.h"
#include "transform/splitpoints.h"

namespace {

const QString splitRowsName = QStringLiteral("Split_Rows");
const QString caseSensitiveName = QStringLiteral("Case_Sensitive");

} // namespace

QSet<QString> TransformSplitRows::keywords() const
{
    QSet<QString> words = Transform::keywords();
    words << QStringLiteral("wraprows") << QStringLiteral("splitting") << QStringLiteral("splitter")
          << QStringLiteral("breaks") << QStringLiteral("splits");
    return words;
}

void TransformSplitRows::createParameters(const QList<SourceItem *> &inputs, bool applyDefaults)
{
    Transform::createParameters(inputs, applyDefaults);
    SourceItem *input = inputs.isEmpty() ? nullptr : inputs.first();

    addOption(std::make_unique<Parameter>(ParameterKind::SplitRows, splitRowsName, QStringLiteral("Split Rows"),
                                          input));

    Parameter *caseSensitive = addOption(std::make_unique<Parameter>(
        ParameterKind::Bool, caseSensitiveName, QStringLiteral("case sensitive"), true));
    caseSensitive->setToolTip(QStringLiteral("Check for case sensitive text matching."));
    applyDefault(applyDefaults, caseSensitive);
}

std::unique_ptr<Transform> TransformSplitRows::clone() const
{
    return cloneAs<TransformSplitRows>();
}

QString TransformSplitRows::displayName() const
{
    return QStringLiteral("Split Rows");
}

QString TransformSplitRows::typeName() const
{
    return QStringLiteral("Split_Rows");
}

QString TransformSplitRows::description() const
{
    return QStringLiteral("Split each row into multiple rows.");
}

ParameterStates TransformSplitRows::parameterStates() const
{
    const Parameter *splitSettings = optionByName(splitRowsName);
    if (!splitSettings)
        return ParameterStates();
    // Cutting every N columns compares no text, so case sensitivity matters only in the other
    // modes.
    return {qMakePair(caseSensitiveName,
                      splitSettings->toSplitRowsSettings().mode != SplitRowsSettings::EveryNColumns)};
}

Dataset TransformSplitRows::execute(const QList<SourceItem *> &inputs, bool &error)
{
    Dataset output;
    if (inputs.size() != 1)
        return output;
    const Dataset &input = inputs.first()->dataset();
    const Parameter *splitSettings = optionByName(splitRowsName);
    const Parameter *caseSensitive = optionByName(caseSensitiveName);

    if (input.hasColumns() && splitSettings && caseSensitive) {
        int width = 0;
        // width is an output argument: splitRows sets it along with the cuts it returns.
        QList<int> cuts = splitRows(splitSettings->toSplitRowsSettings(), input, width, caseSensitive->toBool());
        if (cuts.isEmpty()) {
            output = input;
        } else {
            // After these two steps the list begins with 0 and ends with the column count, so each
            // pair of neighbours bounds one piece. On six columns, cuts at 2 and 4 become 0, 2, 4,
            // 6, which makes three pieces per row.
            if (cuts.first() != 0)
                cuts.prepend(0);
            if (cuts.last() != input.columnCount())
                cuts.append(input.columnCount());
            // The pieces name the texts of the input's cells where they lie.
            const CellStore cells = input.packedCells();
            // Both cells and shared must live until the loop is done, because each appended row
            // refers to them.
            const CellStore::SharedTexts shared({&cells});
            // Every piece is a row as wide as the widest: few columns can make a lot of cells.
            if (!resultFitsInMemory(qint64(input.rowCount()) * (cuts.size() - 1), width, shared.isValid())) {
                // The refusal comes before any row is built, and the caller sees it as the error
                // flag together with an empty dataset.
                error = true;
                return Dataset();
            }
            output.setColumnCount(width);
            // The output keeps the ids of the leftmost columns, so cells from pieces further right
            // end up under those columns.
            for (int column = 0; column < width; ++column)
                output.setColumnId(column, input.columnId(column));
            CellStore pieces;
            // Four cuts mean three pieces, so 100 input rows reserve 300.
            pieces.reserveRows(int(qint64(input.rowCount()) * (cuts.size() - 1)));
            CellStore::CopiedTexts copied;
            const int rowCount = input.rowCount();
            for (int row = 0; row < rowCount; ++row) {
                reportRowProgress(row, rowCount);
                for (int piece = 1; piece < cuts.size(); ++piece) {
                    const int start = cuts.at(piece - 1);
                    const int count = cuts.at(piece) - start;
                    // The second run has no source store and fills the piece up to the full width.
                    // With seven columns cut at 0, 3, 6, 7 and a width of 3, the last piece copies
                    // one cell and pads two. A piece must not be wider than width, or the padding
                    // would be negative.
                    const CellStore::CellRun runs[] = {{&cells, row, start, count},
                                                       {nullptr, -1, 0, width - count}};
                    pieces.appendRowOfRuns(runs, 2, shared, copied);
                }
            }
            output.takeCells(std::move(pieces), width);
            if (input.hasHeader())
                output.setHeader(input.header().mid(0, width));
        }
    }

    const int rowCount = input.rowCount();
    // Each input row yields the same number of pieces, so comparing row counts is enough to tell
    // whether anything was split.
    setResultText(output.rowCount() == rowCount
                      ? QStringLiteral("No changes")
                      : QStringLiteral("%1 %2 split into %3")
                            .arg(formatInt(rowCount, true),
                                 rowCount == 1 ? QStringLiteral("row") : QStringLiteral("rows"),
                                 formatInt(output.rowCount(), true)));
    return output;
}
