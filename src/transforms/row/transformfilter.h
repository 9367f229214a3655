#pragma once

#include "transform/transform.h"

// Keeps or removes the rows of its one input that match a set of filter
// terms; the columns stay as they are. A switch turns the filtering off
// without losing the terms.
class TransformFilter : public Transform
{
    Q_OBJECT

public:
    int typeId() const override { return 18; }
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
    ParameterStates parameterStates() const override;
};
