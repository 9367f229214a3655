#pragma once

#include "transforms/column/columntransform.h"

class QRegularExpression;

// Writes the honorifics, first, middle and last names and suffixes of a
// column of people's names into up to five new columns.
class TransformSplitName : public ColumnTransform
{
    Q_OBJECT

public:
    int typeId() const override { return 57; }
    QSet<QString> keywords() const override;
    bool isAdvanced() const override { return true; }
    void createParameters(const QList<SourceItem *> &inputs, bool applyDefaults) override;
    std::unique_ptr<Transform> clone() const override;
    QString displayName() const override;
    QString typeName() const override;
    Dataset execute(const QList<SourceItem *> &inputs, bool &error) override;
    QString description() const override;
    bool hasDependentParameters() const override { return true; }
    ParameterStates parameterStates() const override;

    // Membership of the built-in word tables, ignoring case: a title may end
    // with one ".", dots never count in a suffix.
    static bool isTitle(const QString &word);
    static bool isSuffix(const QString &word);
    static bool isParticle(const QString &word);
    // Runs of white space and commas.
    static const QRegularExpression &nameSeparator();
};
