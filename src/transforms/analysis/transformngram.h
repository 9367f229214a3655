#pragma once

#include "transform/transform.h"

// Counts the word sequences (n-grams) of one text column: each distinct
// sequence with its number of words and how often it occurs, or the sum of a
// numeric column over its occurrences; longest and most frequent first.
class TransformNgram : public Transform
{
    Q_OBJECT

public:
    int typeId() const override { return 33; }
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
};
