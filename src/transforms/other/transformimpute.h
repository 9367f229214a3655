#pragma once

#include "transform/transform.h"

#include <QVector>

// Fills the empty cells of chosen columns with the average, median or mode
// of the column's other values: of all rows, or of the rows whose values in
// other "matching" columns agree with the row being filled (all of them, or
// as many as any row does).
class TransformImpute : public Transform
{
    Q_OBJECT

public:
    int typeId() const override { return 23; }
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

    // A run adds at most this many warnings, then "\n...etc".
    static constexpr int warningCap = 1000;

private:
    struct Fill;
    struct Run;

    void imputeAllRows(const Dataset &input, int column, Run &run, Dataset &output);
    void imputeMatchingRows(const Dataset &input, int column, Run &run, Dataset &output);
    Fill fillFromPool(const Dataset &input, const QVector<int> &pool, int column, int method) const;
    void warn(Run &run, const QString &text);
};
