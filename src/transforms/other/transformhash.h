#pragma once

#include "transform/transform.h"

// Replaces the cells of the chosen columns with a one-way hash of their text,
// written as lower-case hexadecimal: seven standard digests and HMAC-MD5
// under a secret key.
class TransformHash : public Transform
{
    Q_OBJECT

public:
    int typeId() const override { return 20; }
    QSet<QString> keywords() const override;
    int category() const override { return Other; }
    bool isAdvanced() const override { return true; }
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
    bool hasDependentParameters() const override { return true; }
    ParameterStates parameterStates() const override;
};
