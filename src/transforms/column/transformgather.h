#pragma once

#include "transforms/column/columntransform.h"

// Turns a wide dataset into a long one: each selected column's value of a
// row becomes a row of its own, with the column's name in a key column.
class TransformGather : public ColumnTransform
{
    Q_OBJECT

public:
    int typeId() const override { return 19; }
    QSet<QString> keywords() const override;
    bool isAdvanced() const override { return true; }
    void createParameters(const QList<SourceItem *> &inputs, bool applyDefaults) override;
    std::unique_ptr<Transform> clone() const override;
    QString displayName() const override;
    QString typeName() const override;
    Dataset execute(const QList<SourceItem *> &inputs, bool &error) override;
    QString description() const override;
};
