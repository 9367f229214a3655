#pragma once

#include "transform/transform.h"

// Reduces the input to a number of rows spread evenly, taken from the top or
// the bottom, or drawn at random from a stored seed; rows keep their order.
class TransformSample : public Transform
{
    Q_OBJECT

public:
    int typeId() const override { return 50; }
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
    bool usesDateFormats() const override { return false; }
    ParameterStates parameterStates() const override;

private:
    void sampleRandomly(const Dataset &input, int count, quint32 seed, Dataset &output);
    void sampleQuickly(const Dataset &input, int count, quint32 seed, Dataset &output);
};
