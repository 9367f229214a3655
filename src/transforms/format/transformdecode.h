#pragma once

#include "transform/transform.h"

// Converts the values of the selected columns to or from Base64, URL
// (percent) encoding, escaped HTML or escaped XML.
class TransformDecode : public Transform
{
    Q_OBJECT

public:
    int typeId() const override { return 13; }
    QSet<QString> keywords() const override;
    int category() const override { return Format; }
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

    // The text converted by the choice at that index of "Decode" (1 to 8);
    // any other index leaves it as it is.
    static QString convert(int choice, const QString &text);
};
