#pragma once

#include "transform/transform.h"

// Reduces the rows that share the values of the key columns (option "Keep
// unique") to one row per key, and fills every other column by its own
// aggregate of the group's cells.
class TransformUnique : public Transform
{
    Q_OBJECT

public:
    int typeId() const override { return 70; }
    QSet<QString> keywords() const override;
    int category() const override { return Row; }
    bool isAdvanced() const override { return true; }
    bool supportsCompareChanges() const override { return false; }
    bool keepsCellMarks() const override { return true; }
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
