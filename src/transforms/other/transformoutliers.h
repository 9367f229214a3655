#pragma once

#include "transform/transform.h"

// Scores the numbers of one column, by standard deviations from the mean or
// by inter-quartile ranges beyond the quartiles, and treats the values whose
// score lies beyond a threshold: changes them to the fence, removes or keeps
// their rows, or sets them to a chosen text.
class TransformOutliers : public Transform
{
    Q_OBJECT

public:
    int typeId() const override { return 37; }
    QSet<QString> keywords() const override;
    int category() const override { return Other; }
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
