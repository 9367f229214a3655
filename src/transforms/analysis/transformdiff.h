#pragma once

#include "transform/transform.h"

// The differences between a top and a bottom dataset, one row each: columns
// in only one of them, renamed columns, changed cells and rows in only one of
// them. Rows are paired by row number or by a key column in each dataset.
class TransformDiff : public Transform
{
    Q_OBJECT

public:
    int typeId() const override { return 15; }
    QSet<QString> keywords() const override;
    int category() const override { return Analysis; }
    bool isAdvanced() const override { return true; }
    bool supportsCompareChanges() const override { return false; }
    bool keepsCellMarks() const override { return false; }
    void createParameters(const QList<SourceItem *> &inputs, bool applyDefaults) override;
    std::unique_ptr<Transform> clone() const override;
    QString displayName() const override;
    QString typeName() const override;
    Dataset execute(const QList<SourceItem *> &inputs, bool &error) override;
    // Keeps each key column option with its dataset when the inputs swap places.
    bool orderInputs(const QList<SourceItem *> &inputs) override;
    QString description() const override;
    int minimumInputs() const override { return 2; }
    int maximumInputs() const override { return 2; }
    bool usesDateFormats() const override { return true; }
    bool hasDependentParameters() const override { return true; }
    ParameterStates parameterStates() const override;
};
