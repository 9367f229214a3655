#pragma once

#include "transform/transform.h"

// Cuts every row of its one input at the same column positions and stacks
// the pieces, so that repeated blocks of columns become rows of their own.
class TransformSplitRows : public Transform
{
    Q_OBJECT

public:
    int typeId() const override { return 58; }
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
    ParameterStates parameterStates() const override;
};
