#pragma once

#include <QString>

class Dataset;

// What transforms and their parameters need of an upstream item of the flow.
// The graph's items implement it; this layer never sees the graph itself.
class SourceItem
{
public:
    virtual ~SourceItem();

    virtual int id() const = 0;
    virtual const Dataset &dataset() const = 0;
    // An ItemStatus value.
    virtual int state() const = 0;
    virtual QString displayName() const = 0;

    virtual int columnCount() const;
    virtual bool hasHeader() const;
    // "3 cols x 1,200 rows": the size of the dataset, numbers grouped by the
    // system locale.
    QString sizeText() const;
};
