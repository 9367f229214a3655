#pragma once

#include "transform/transform.h"

// Marks a dataset with the date and time of its run, and optionally the
// document's path, the host name and the user's name: in a new first or last
// row, or in a new column holding the same stamp in every row.
class TransformStamp : public Transform
{
    Q_OBJECT

public:
    int typeId() const override { return 61; }
    QSet<QString> keywords() const override;
    int category() const override { return Other; }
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

    // The stamp of a format at a moment: the part before the first "!" is a
    // date and time format whose "$(f)", "$(c)" and "$(u)" become the document
    // path, the host name and the user name; the part after it is literal.
    static QString stampText(const QString &format, const QDateTime &now);
};
