#pragma once

#include "transforms/column/columntransform.h"

// Appends "true" or "false" for each row: the first column's cell compared
// with the second column's cell by one comparison operator.
class TransformCompare : public ColumnTransform
{
    Q_OBJECT

public:
    int typeId() const override { return 5; }
    QSet<QString> keywords() const override;
    bool isAdvanced() const override { return true; }
    void createParameters(const QList<SourceItem *> &inputs, bool applyDefaults) override;
    std::unique_ptr<Transform> clone() const override;
    QString displayName() const override;
    QString typeName() const override;
    Dataset execute(const QList<SourceItem *> &inputs, bool &error) override;
    QString description() const override;
    bool usesDateFormats() const override { return true; }
    bool hasDependentParameters() const override { return true; }
    ParameterStates parameterStates() const override;
};
