#pragma once

#include "transforms/column/columntransform.h"

// Appends a moving statistic of one column: the average, median, sum,
// minimum, maximum or range of its numbers over a window of rows that ends
// at a given distance from each row.
class TransformMoving : public ColumnTransform
{
    Q_OBJECT

public:
    int typeId() const override { return 30; }
    QSet<QString> keywords() const override;
    bool isAdvanced() const override { return true; }
    void createParameters(const QList<SourceItem *> &inputs, bool applyDefaults) override;
    std::unique_ptr<Transform> clone() const override;
    QString displayName() const override;
    QString typeName() const override;
    Dataset execute(const QList<SourceItem *> &inputs, bool &error) override;
    QString description() const override;
    bool hasDependentParameters() const override { return true; }
    ParameterStates parameterStates() const override;
};
