/*
 * Declares a column transform that offers a comparison of changes and has an option depending on
 * another: parameterStates derives the fill value's state from wraparound.
 */
#pragma once

#include "transforms/column/columntransform.h"

// Shifts the values of the selected columns up or down in place.
class TransformOffset : public ColumnTransform
{
    Q_OBJECT

public:
    int typeId() const override { return 36; }
    QSet<QString> keywords() const override;
    bool isAdvanced() const override { return true; }
    void createParameters(const QList<SourceItem *> &inputs, bool applyDefaults) override;
    std::unique_ptr<Transform> clone() const override;
    QString displayName() const override;
    QString typeName() const override;
    Dataset execute(const QList<SourceItem *> &inputs, bool &error) override;
    QString description() const override;
    bool supportsCompareChanges() const override { return true; }
    bool hasDependentParameters() const override { return true; }
    // Gives an empty set of states while the wraparound option does not exist.
    ParameterStates parameterStates() const override;
};
