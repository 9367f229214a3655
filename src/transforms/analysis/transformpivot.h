#pragma once

#include "transform/transform.h"

// A cross tabulation: input rows grouped by the texts of row-level and
// column-level columns, each group's values summarised into one cell, with
// totals per row, per column and overall.
class TransformPivot : public Transform
{
    Q_OBJECT

public:
    int typeId() const override { return 39; }
    QSet<QString> keywords() const override;
    int category() const override { return Analysis; }
    bool isAdvanced() const override { return true; }
    bool supportsCompareChanges() const override { return false; }
    bool keepsCellMarks() const override { return true; }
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
    QStringList optionalOptions() const override;

    // The summary, by its position among the "Summarize_As" choices, of a
    // list of value texts.
    static QString summarizeValues(int summary, const QStringList &values);
};
