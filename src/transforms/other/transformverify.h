#pragma once

#include "transform/transform.h"

// Checks its input against rules for the dataset as a whole and for single
// columns, passes the input through, reports every rule's outcome, marks the
// failing cells, rows and columns by severity, can keep or remove rows by
// their fails, and puts the item in error when an Error rule failed.
class TransformVerify : public Transform
{
    Q_OBJECT

public:
    int typeId() const override { return 73; }
    QSet<QString> keywords() const override;
    int category() const override { return Other; }
    bool isAdvanced() const override { return true; }
    bool supportsCompareChanges() const override { return false; }
    bool keepsCellMarks() const override { return false; }
    bool hasVerifyResults() const override { return true; }
    void createParameters(const QList<SourceItem *> &inputs, bool applyDefaults) override;
    std::unique_ptr<Transform> clone() const override;
    QString displayName() const override;
    QString typeName() const override;
    Dataset execute(const QList<SourceItem *> &inputs, bool &error) override;
    QString description() const override;
    int minimumInputs() const override { return 1; }
    int maximumInputs() const override { return 1; }
    bool usesDateFormats() const override;
    bool hasDependentParameters() const override { return true; }
    ParameterStates parameterStates() const override;
};
