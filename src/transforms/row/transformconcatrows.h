#pragma once

#include "transform/transform.h"

// Joins runs of consecutive rows of its one input into single wider rows:
// a fixed number of rows each, runs that a condition on the cells ends or
// continues, or runs of rows that share a key.
class TransformConcatRows : public Transform
{
    Q_OBJECT

public:
    int typeId() const override { return 7; }
    QSet<QString> keywords() const override;
    int category() const override { return Row; }
    bool isAdvanced() const override { return true; }
    bool supportsCompareChanges() const override { return false; }
    bool keepsCellMarks() const override { return false; }
    void createParameters(const QList<SourceItem *> &inputs, bool applyDefaults) override;
    std::unique_ptr<Transform> clone() const override;
    QString displayName() const override;
    QString typeName() const override;
    Dataset execute(const QList<SourceItem *> &inputs, bool &error) override;
    QString description() const override;
    int minimumInputs() const override { return 1; }
    int maximumInputs() const override { return 1; }
    bool usesDateFormats() const override { return true; }
    bool hasDependentParameters() const override { return true; }
    ParameterStates parameterStates() const override;

private:
    // Each mode returns false, leaving the output alone, when one of its
    // parameters is missing.
    bool concatFixed(const Dataset &input, Dataset &output, bool &error);
    bool concatVariable(const Dataset &input, Dataset &output);
    bool concatByKey(const Dataset &input, Dataset &output);
};
