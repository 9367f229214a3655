#pragma once

#include "transform/transform.h"

#include <QLocale>
#include <QStringList>

// Reads the numbers of the selected columns with a chosen or guessed decimal
// separator, or a locale, and writes them again in a chosen notation,
// precision and locale, with or without group separators.
class TransformNumberFormat : public Transform
{
    Q_OBJECT

public:
    TransformNumberFormat();

    int typeId() const override { return 35; }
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

    // The value written by the locale with the format letter ('s' for the
    // shortest exact fixed-point text) and precision; a negative value that
    // rounds to zero loses its sign, and without groupSeparator the locale's
    // group separators are removed.
    static QString formatNumber(const QLocale &locale, double value, char letter, int precision,
                                bool groupSeparator);
    // '.' or ',', whichever most of the column's cells seem to use as the
    // decimal separator, else the fallback; explains itself in the
    // information lines and warns about cells that seem to use the other one.
    QChar guessDecimalSeparator(const Dataset &dataset, DataIndex column, QChar fallback);

private:
    // The choices of "Format", and the letter of each.
    QStringList m_formatLetters;
};
