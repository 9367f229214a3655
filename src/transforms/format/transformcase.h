#pragma once

#include "transform/transform.h"

// Changes the letter case of the values in the selected columns, in one of
// nine ways.
class TransformCase : public Transform
{
    Q_OBJECT

public:
    int typeId() const override { return 1; }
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

    // The choices of "Case", in their order.
    static QStringList caseChoices();
    // The text converted by the choice at that index (lower case for any
    // other index); keepUpper matters to title and sentence case only.
    static QString convert(int choice, const QString &text, bool keepUpper);
};
