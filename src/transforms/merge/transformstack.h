#pragma once

#include "transform/transform.h"

// Puts the rows of its inputs one below the other, top input first, placing
// each later input's columns under the columns they match by name or by
// number; optionally with a separator row between inputs.
class TransformStack : public Transform
{
    Q_OBJECT

public:
    int typeId() const override { return 60; }
    QSet<QString> keywords() const override;
    int category() const override { return Merge; }
    bool isAdvanced() const override { return false; }
    bool supportsCompareChanges() const override { return false; }
    bool keepsCellMarks() const override { return false; }
    void createParameters(const QList<SourceItem *> &inputs, bool applyDefaults) override;
    std::unique_ptr<Transform> clone() const override;
    QString displayName() const override;
    QString typeName() const override;
    Dataset execute(const QList<SourceItem *> &inputs, bool &error) override;
    // Remembers the order of the inputs and answers whether it changed.
    bool orderInputs(const QList<SourceItem *> &inputs) override;
    QString description() const override;
    QString iconFileName() const override;
    int minimumInputs() const override { return 1; }
    int maximumInputs() const override { return unlimitedInputs; }
    bool usesDateFormats() const override { return false; }
    bool hasDependentParameters() const override { return true; }
    ParameterStates parameterStates() const override;

private:
    class Run;

    // The ids of the inputs, in their order, as last recorded.
    QList<int> m_inputIds;
};
