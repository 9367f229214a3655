#pragma once

#include "core/dataindex.h"
#include "core/dataset.h"
#include "core/enums.h"
#include "transform/transform.h"

#include <QList>
#include <QString>

#include <algorithm>

class SourceItem;

// The options that Fill, Unfill and Slide share: the columns, the direction
// to work in and, for the vertical directions, a key column whose value two
// neighbouring rows must share.
struct DirectionOptions
{
    QList<DataIndex> columns; // ascending
    int direction = 0;        // a Direction value
    // The key test applies: Rows with same key value, and the column exists.
    bool keyTest = false;
    DataIndex keyColumn;

    bool isVertical() const;
    // Whether rows a and b of the input agree in the key column; always true
    // without the key test.
    bool sameKey(const Dataset &input, int a, int b) const;

    // Calls visit(row, column, neighbourRow, neighbourColumn) for each selected
    // cell whose neighbour on the side the direction comes from exists (above
    // for Down, to the left for Right, ...) and, vertically, shares its key.
    // Along the travel a cell is visited after its neighbour, so a value
    // written into the neighbour travels on; against it, before.
    // progress(fraction) is called before each column.
    template<typename Progress, typename Visit>
    void visitNeighbours(const Dataset &input, bool alongTravel, Progress progress,
                         Visit visit) const;

    // The tool tips that differ from kind to kind; each has one %1.
    struct ToolTips
    {
        QString direction;
        QString forRows;
        QString keyColumn;
    };

    // "Columns", "Direction", "For" and "Key_Column", in this order.
    static void declare(Transform &transform, const QList<SourceItem *> &inputs,
                        bool applyDefaults, const ToolTips &toolTips);
    // "For" is enabled for Down and Up, "Key_Column" when "For" is enabled and
    // set to the key choice; empty without "Direction" or "For".
    static ParameterStates states(const Transform &transform);
    // False when one of the four options is missing.
    static bool read(const Transform &transform, DirectionOptions &options);
};

template<typename Progress, typename Visit>
void DirectionOptions::visitNeighbours(const Dataset &input, bool alongTravel, Progress progress,
                                       Visit visit) const
{
    const int rowCount = input.rowCount();
    const int columnCount = input.columnCount();
    const bool vertical = isVertical();
    // The step from a cell to its neighbour: -1 towards the top or the left.
    const int step = direction == int(Direction::Down) || direction == int(Direction::Right) ? -1
                                                                                              : 1;
    // Visiting cells away from their neighbours is travelling along.
    const bool ascending = (step == -1) == alongTravel;

    QList<DataIndex> ordered = columns;
    if (!vertical && !ascending)
        std::reverse(ordered.begin(), ordered.end());
    for (int k = 0; k < ordered.size(); ++k) {
        progress(double(k) / ordered.size());
        const DataIndex column = ordered.at(k);
        if (vertical) {
            const int first = step == -1 ? 1 : 0;
            const int last = step == -1 ? rowCount - 1 : rowCount - 2;
            for (int i = 0; i <= last - first; ++i) {
                const int row = ascending ? first + i : last - i;
                if (sameKey(input, row, row + step))
                    visit(row, column, row + step, column);
            }
        } else {
            const int neighbour = column.value() + step;
            if (neighbour < 0 || neighbour >= columnCount)
                continue;
            for (int row = 0; row < rowCount; ++row)
                visit(row, column, row, DataIndex(neighbour));
        }
    }
}
