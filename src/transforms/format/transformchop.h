#pragma once

#include "transform/transform.h"

// Removes a fixed number of characters from the start or the end of every
// value of the selected columns.
class TransformChop : public Transform
{
    Q_OBJECT

public:
    int typeId() const override { return 2; }
    QSet<QString> keywords() const override;
    int category() const override { return Format; }
    bool isAdvanced() const override { return false; }
    bool supportsCompareChanges() const override { return true; }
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
};
