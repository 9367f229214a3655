#pragma once

#include "transform/transform.h"

// Moves the top rows of its one input into the header: the non-empty cells
// of each column, joined by a delimiter, replace the column's name or are
// appended to it.
class TransformHeader : public Transform
{
    Q_OBJECT

public:
    int typeId() const override { return 21; }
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
    bool usesDateFormats() const override { return false; }
    ParameterStates parameterStates() const override;
};
