#pragma once

#include "transform/transform.h"

// Inserts blank, copied or user-defined rows above or below every row of its
// one input, the rows that match a test, or only the first or last row; how
// many is one number or is read from a column.
class TransformNewRows : public Transform
{
    Q_OBJECT

public:
    int typeId() const override { return 32; }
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
};
