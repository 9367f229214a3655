#pragma once

#include "transform/transform.h"

// Tidies the whitespace of the values in the selected columns: trims them,
// turns line feeds, tabs and other spaces into plain spaces, removes carriage
// returns, collapses runs of spaces and removes non-printable characters.
class TransformWhitespace : public Transform
{
    Q_OBJECT

public:
    // The clean-ups that are switched on.
    struct Cleanups
    {
        bool trim = true;
        bool lineFeed = true;
        bool tab = true;
        bool nonStandardSpaces = true;
        bool carriageReturn = true;
        bool consecutiveSpaces = true;
        bool nonPrintable = true;
    };

    int typeId() const override { return 74; }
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

    // The switched-on clean-ups applied in their fixed order; the trim comes
    // first and is not repeated.
    static QString clean(const QString &text, const Cleanups &cleanups);
};
