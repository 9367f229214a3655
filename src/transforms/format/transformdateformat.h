#pragma once

#include "transform/transform.h"

// Rewrites the dates and times of the selected columns from one format and
// locale to another; a new item guesses the input format from the data.
class TransformDateFormat : public Transform
{
    Q_OBJECT

public:
    int typeId() const override { return 12; }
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
    bool usesDateFormats() const override { return true; }
    bool hasDependentParameters() const override { return true; }
    ParameterStates parameterStates() const override;

    // The input and output formats a new item starts with: the input format
    // guessed from the first columns of the dataset with the preferences'
    // date formats, the output format the first other one of them.
    static QPair<QString, QString> guessFormats(const Dataset &dataset,
                                                const QStringList &dateFormats);
};
