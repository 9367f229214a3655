#pragma once

#include "transform/transform.h"

// Completes a sequence of integers or dates in one column of its one input:
// adds a row for every value between the bounds that no row holds, sorts the
// whole dataset on the column, and fills the other cells of the new rows.
class TransformSequence : public Transform
{
    Q_OBJECT

public:
    int typeId() const override { return 52; }
    QSet<QString> keywords() const override;
    int category() const override { return Row; }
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
    bool usesDateFormats() const override { return true; }
    bool hasDependentParameters() const override { return true; }
    ParameterStates parameterStates() const override;

private:
    // Steps of execute; each returns false when the sequence cannot be made.
    struct Run;
    bool findBounds(Run &run);
    bool addMissingRows(Run &run);
    void fillNewRows(Run &run);
};
