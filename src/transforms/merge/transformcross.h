#pragma once

#include "transform/transform.h"

// Every combination of the rows of two or more inputs, the top input's row
// changing slowest; the inputs' columns stand side by side, top input first.
class TransformCross : public Transform
{
    Q_OBJECT

public:
    int typeId() const override { return 11; }
    QSet<QString> keywords() const override;
    int category() const override { return Merge; }
    bool isAdvanced() const override { return true; }
    bool supportsCompareChanges() const override { return false; }
    bool keepsCellMarks() const override { return false; }
    std::unique_ptr<Transform> clone() const override;
    QString displayName() const override;
    QString typeName() const override;
    Dataset execute(const QList<SourceItem *> &inputs, bool &error) override;
    // Whether the inputs differ from those of the last run or stand in
    // another order.
    bool orderInputs(const QList<SourceItem *> &inputs) override;
    QString description() const override;
    QString iconFileName() const override;
    int minimumInputs() const override { return 2; }
    int maximumInputs() const override { return unlimitedInputs; }
    bool usesDateFormats() const override { return false; }

private:
    // The ids of the inputs of the last run, in their order.
    QList<int> m_inputIds;
};
