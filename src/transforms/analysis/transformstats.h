#pragma once

#include "transform/transform.h"

class NumberValues;

// One statistic of the numbers in the selected columns, appended to a copy of
// the input as a row below the data, a column beside it, or both.
class TransformStats : public Transform
{
    Q_OBJECT

public:
    int typeId() const override { return 62; }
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
    QString description() const override;
    int minimumInputs() const override { return 1; }
    int maximumInputs() const override { return 1; }
    bool usesDateFormats() const override { return false; }
    bool hasDependentParameters() const override { return true; }
    ParameterStates parameterStates() const override;

private:
    // The statistic at its position among the "Calculation" choices, or "N/A".
    QString statisticText(int calculation, const NumberValues &values) const;
};
