#pragma once

#include "transforms/column/columntransform.h"

// Appends a column of pseudonyms: each distinct value of the chosen column
// gets a prefix and a number, the numbers handed out in an order drawn from
// a seed, so that the same seed and values always give the same pseudonyms.
class TransformPseudonym : public ColumnTransform
{
    Q_OBJECT

public:
    int typeId() const override { return 40; }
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
