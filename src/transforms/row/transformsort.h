#pragma once

#include "transform/transform.h"

// Orders the rows of its one input by sort levels, each a column and a
// direction, and can append a "Rank" column. The ordering, the typing of the
// key columns and the ranks are the dataset's own multi-level sort.
class TransformSort : public Transform
{
    Q_OBJECT

public:
    int typeId() const override { return 55; }
    QSet<QString> keywords() const override;
    int category() const override { return Row; }
    bool isAdvanced() const override { return false; }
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
