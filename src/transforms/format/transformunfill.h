#pragma once

#include "transform/transform.h"

// Empties the cells of the selected columns that repeat their neighbour in
// one direction, so that one copy of each run of equal values remains.
class TransformUnfill : public Transform
{
    Q_OBJECT

public:
    int typeId() const override { return 69; }
    QSet<QString> keywords() const override;
    int category() const override { return Format; }
    bool isAdvanced() const override { return true; }
    bool supportsCompareChanges() const override { return true; }
    bool keepsCellMarks() const override { return false; }
    void createParameters(const QList<SourceItem *> &inputs, bool applyDefaults) override;
    std::unique_ptr<Transform> clone() const override;
    QString displayName() const override;
    QString typeName() const override;
    Dataset execute(const QList<SourceItem *> &inputs, bool &error) override;
    QString description() const override;
    int minimumInputs() const override { return 1; }
    int maximumInputs() const override { return 1; }
    bool usesDateFormats() const override { return false; }
    bool hasDependentParameters() const override { return true; }
    ParameterStates parameterStates() const override;
};
