#pragma once

#include "transform/transform.h"

// Groups rows by the similarity of the text in one column: appends the
// clustering term each row's text is closest to and how close it is. Terms
// are given, found automatically by a time-bounded search, or both.
class TransformCluster : public Transform
{
    Q_OBJECT

public:
    int typeId() const override { return 4; }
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

    // The text a cell is compared by: trimmed, and lower-cased unless case
    // matters.
    static QString normaliseText(const QString &text, bool caseSensitive);
};
