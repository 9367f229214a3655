/*
 * Declares the column-joining transform as a set of ColumnTransform overrides: createParameters
 * sets up the options that execute later reads to build the result.
 */
#pragma once

#include "transforms/column/columntransform.h"

// Joins the values of the selected columns into one new column.
class TransformConcat : public ColumnTransform
{
    Q_OBJECT

public:
    int typeId() const override { return 6; }
    QSet<QString> keywords() const override;
    bool isAdvanced() const override { return false; }
    void createParameters(const QList<SourceItem *> &inputs, bool applyDefaults) override;
    std::unique_ptr<Transform> clone() const override;
    QString displayName() const override;
    QString typeName() const override;
    Dataset execute(const QList<SourceItem *> &inputs, bool &error) override;
    QString description() const override;
    // Needed because the state of the empty-values option depends on the delimiter text;
    // parameterStates works it out.
    bool hasDependentParameters() const override { return true; }
    ParameterStates parameterStates() const override;
};
