#pragma once

#include "transform/transform.h"

// Lengthens the values of the selected columns to a minimum length with a
// pad character at the start or the end; nothing is ever shortened.
class TransformPad : public Transform
{
    Q_OBJECT

public:
    int typeId() const override { return 38; }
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
