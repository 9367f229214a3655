#pragma once

#include "transform/transform.h"

// Adds a column to the top dataset whose values are interpolated, linearly or
// piecewise, between the sample points (sample, value) of the bottom dataset
// at each top row's sample value.
class TransformInterpolate : public Transform
{
    Q_OBJECT

public:
    int typeId() const override { return 26; }
    QSet<QString> keywords() const override;
    int category() const override { return Merge; }
    bool isAdvanced() const override { return true; }
    bool supportsCompareChanges() const override { return false; }
    bool keepsCellMarks() const override { return false; }
    void createParameters(const QList<SourceItem *> &inputs, bool applyDefaults) override;
    std::unique_ptr<Transform> clone() const override;
    QString displayName() const override;
    QString typeName() const override;
    Dataset execute(const QList<SourceItem *> &inputs, bool &error) override;
    bool orderInputs(const QList<SourceItem *> &inputs) override;
    void inputsChanged(const QList<SourceItem *> &inputs, bool connected) override;
    QString description() const override;
    int minimumInputs() const override { return 2; }
    int maximumInputs() const override { return 2; }
    bool usesDateFormats() const override { return false; }
    bool hasDependentParameters() const override { return true; }
    ParameterStates parameterStates() const override;
};
