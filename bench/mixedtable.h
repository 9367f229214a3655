// The table the writing benchmarks share: ten columns of mixed texts (numbers,
// repeated names, dates, cells that need quoting, an empty column, accents).
#pragma once

#include "core/dataset.h"

inline Dataset makeMixedTable(int rows)
{
    const int columns = 10;
    Dataset dataset;
    dataset.setColumnCount(columns);
    QStringList header;
    for (int c = 0; c < columns; ++c)
        header.append(QStringLiteral("column %1").arg(c + 1));
    QStringList row;
    for (int r = 0; r < rows; ++r) {
        row.clear();
        row << QString::number(r) << QStringLiteral("name %1").arg(r % 977)
            << QString::number(r * 0.25, 'f', 2) << QStringLiteral("2024-01-%1").arg(r % 28 + 1)
            << (r % 3 ? QStringLiteral("plain") : QStringLiteral("has,comma"))
            << QStringLiteral("say \"%1\"").arg(r % 13) << QString::number(r % 1000)
            << QString() << QStringLiteral("caf\u00e9 %1").arg(r % 31) << QStringLiteral("x");
        dataset.appendRow(row, false);
    }
    dataset.setHeader(header);
    return dataset;
}
