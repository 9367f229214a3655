#pragma once

#include "transforms/column/columntransform.h"
#include "transforms/column/splitlengths.h"

#include <QStringList>

// Cuts the values of one column at a text, at the matches of a regular
// expression or by a list of lengths, into new columns or new rows.
class TransformSplit : public ColumnTransform
{
    Q_OBJECT

public:
    int typeId() const override { return 56; }
    QSet<QString> keywords() const override;
    bool isAdvanced() const override { return false; }
    void createParameters(const QList<SourceItem *> &inputs, bool applyDefaults) override;
    std::unique_ptr<Transform> clone() const override;
    QString displayName() const override;
    QString typeName() const override;
    Dataset execute(const QList<SourceItem *> &inputs, bool &error) override;
    QString description() const override;
    bool hasDependentParameters() const override { return true; }
    ParameterStates parameterStates() const override;

    // Every valid token counts even when others are bad; errorText is empty
    // for a well-formed text.
    static SplitLengths parseLengths(const QString &text, QString &errorText);
    static QStringList splitByLengths(const QString &value, const SplitLengths &lengths);
};
