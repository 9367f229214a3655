// One run of a two-input transform on datasets written as lines (see
// rowtables.h): the top source has item id 1, the bottom source item id 2.
#pragma once

#include "rowtables.h"
#include "slicetestsources.h"

#include <QVariantMap>

#include <memory>

template <typename Kind>
struct TwoInputRun
{
    std::unique_ptr<FakeSource> top;
    std::unique_ptr<FakeSource> bottom;
    Kind transform;
    Dataset output;

    // The options are set in turn: defaults of a test first, then the case's own.
    TwoInputRun(const QStringList &topLines, const QStringList &bottomLines, const QVariantMap &defaults,
                const QVariantMap &values)
        : top(sourceFromLines(topLines, 1)), bottom(sourceFromLines(bottomLines, 2))
    {
        transform.createParameters({top.get(), bottom.get()}, false);
        setOptions(transform, defaults);
        setOptions(transform, values);
        bool error = false;
        output = transform.execute({top.get(), bottom.get()}, error);
    }

    // The cells of the output's last column.
    QStringList lastColumn() const
    {
        QStringList cells;
        for (int row = 0; row < output.rowCount(); ++row)
            cells.append(output.cell(row, output.lastColumn()));
        return cells;
    }
};
