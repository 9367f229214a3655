// Datasets for the view tests, written as "a|b" lines with the header line first.
#pragma once

#include "core/dataset.h"

#include <QStringList>

inline Dataset tableOf(const QStringList &lines)
{
    Dataset dataset;
    const QStringList header = lines.first().split(QLatin1Char('|'));
    dataset.setColumnCount(header.size());
    dataset.setHeader(header);
    dataset.setHasHeader(true);
    for (int line = 1; line < lines.size(); ++line)
        dataset.appendRow(lines.at(line).split(QLatin1Char('|')), true);
    return dataset;
}
