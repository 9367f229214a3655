/*
 * Declares a transform that takes a single input and generates its values anew on each run, so its
 * output cannot be reproduced by running it again.
 */
#pragma once

#include "transform/transform.h"

// Appends a column holding a new random identifier (version 4 UUID) in every
// row, with or without braces and dashes.
class TransformUUID : public Transform
{
    Q_OBJECT

public:
    int typeId() const override { return 72; }
    QSet<QString> keywords() const override;
    int category() const override { return Other; }
    bool isAdvanced() const override { return true; }
    bool supportsCompareChanges() const override { return false; }
    bool keepsCellMarks() const override { return false; }
    void createParameters(const QList<SourceItem *> &inputs, bool applyDefaults) override;
    std::unique_ptr<Transform> clone() const override;
    QString displayName() const override;
    QString typeName() const override;
    // Returns an empty dataset unless there is exactly one input and both options exist. The error
    // argument is left untouched, and an input without rows still gains the column.
    Dataset execute(const QList<SourceItem *> &inputs, bool &error) override;
    QString description() const override;
    int minimumInputs() const override { return 1; }
    int maximumInputs() const override { return 1; }
    bool usesDateFormats() const override { return false; }
    bool hasDependentParameters() const override { return true; }
};
