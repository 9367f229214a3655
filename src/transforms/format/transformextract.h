#pragma once

#include "transform/transform.h"

// Replaces each value of the selected columns by a part of itself: a run of
// characters counted from its start or end, or what a regular expression
// matches (its first group when it has one).
class TransformExtract : public Transform
{
    Q_OBJECT

public:
    int typeId() const override { return 16; }
    QSet<QString> keywords() const override;
    int category() const override { return Format; }
    bool isAdvanced() const override { return false; }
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

    // At most length characters from offset on (fromEnd false), or the length
    // characters that end offset characters before the end (fromEnd true).
    static QString extractText(const QString &text, int length, int offset, bool fromEnd);
};
