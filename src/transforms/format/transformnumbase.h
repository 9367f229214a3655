#pragma once

#include "transform/transform.h"

// Rewrites the integers of the selected columns from one number base to
// another; the base to read from may be guessed per column.
class TransformNumBase : public Transform
{
    Q_OBJECT

public:
    int typeId() const override { return 34; }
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

    // 2, 8, 10 or 16: the base in which most of the leading values read
    // (one starting with 0x only in 16), the smaller base on a tie, 10 when
    // none reads; 2 or 8 widened to the smallest of 2, 8 and 10 that also
    // reads every later value of digits alone. Later letters never make 16.
    static int guessBase(const Dataset &dataset, DataIndex column);
};
