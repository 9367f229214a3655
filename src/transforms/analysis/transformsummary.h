#pragma once

#include "transform/transform.h"

// Describes the selected columns in a new table: one row per metric (counts
// of kinds of values, lengths, number and date ranges, optional statistics,
// the most frequent value) and one column per selected column.
class TransformSummary : public Transform
{
    Q_OBJECT

public:
    int typeId() const override { return 65; }
    QSet<QString> keywords() const override;
    int category() const override { return Analysis; }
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
};
