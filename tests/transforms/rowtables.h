// Datasets written as lines for test tables: cells separated by "|", the
// header line (when there is one) first and marked with a leading "#".
#pragma once

#include "../transform/testtransforms.h"

#include <QStringList>

#include <memory>

inline QStringList cellsOf(const QString &line)
{
    return line.split(QLatin1Char('|'));
}

// A source whose columns carry the identities (itemId, 1), (itemId, 2), ...
inline std::unique_ptr<FakeSource> sourceFromLines(const QStringList &lines, int itemId)
{
    const bool hasHeader = !lines.isEmpty() && lines.first().startsWith(QLatin1Char('#'));
    QStringList rows = lines;
    QStringList names;
    if (hasHeader)
        names = cellsOf(rows.takeFirst().mid(1));
    else if (!rows.isEmpty())
        names = cellsOf(rows.first());
    auto source = std::make_unique<FakeSource>(names, itemId, true);
    Dataset &dataset = source->mutableDataset();
    if (!hasHeader) {
        dataset.setHeader(QStringList());
        dataset.setHasHeader(false);
    }
    for (const QString &line : qAsConst(rows))
        dataset.appendRow(cellsOf(line), true);
    return source;
}

inline QStringList linesOf(const Dataset &dataset)
{
    QStringList lines;
    if (dataset.hasHeader())
        lines.append(QLatin1Char('#') + dataset.header().join(QLatin1Char('|')));
    for (int row = 0; row < dataset.rowCount(); ++row)
        lines.append(dataset.constRow(row).join(QLatin1Char('|')));
    return lines;
}
