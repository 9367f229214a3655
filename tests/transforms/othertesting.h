// Running one transform of the Other category on a dataset written as lines
// (see rowtables.h), with options given by name.
#pragma once

#include "rowtables.h"
#include "slicetestsources.h"

#include <QtTest>
#include <QVariantMap>

#include <memory>

struct TransformRun
{
    std::unique_ptr<FakeSource> source;
    Dataset output;
    bool error = false;
};

// Declares the parameters for the source, applies the options and executes.
inline TransformRun runOn(Transform &transform, const QStringList &lines, const QVariantMap &options)
{
    TransformRun run;
    run.source = sourceFromLines(lines, 1);
    transform.clearMessages();
    transform.createParameters({run.source.get()}, false);
    setOptions(transform, options);
    run.output = transform.execute({run.source.get()}, run.error);
    return run;
}

inline QStringList columnOf(const Dataset &dataset, int column)
{
    QStringList values;
    for (int row = 0; row < dataset.rowCount(); ++row)
        values.append(dataset.cell(DataIndex(row), DataIndex(column)));
    return values;
}
