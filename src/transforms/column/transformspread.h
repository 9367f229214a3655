#pragma once

#include "transforms/column/columntransform.h"

// Turns a long dataset into a wide one: the distinct values of a key column
// become columns, filled from a value column, one row per distinct
// combination of the other columns.
class TransformSpread : public ColumnTransform
{
    Q_OBJECT

public:
    int typeId() const override { return 59; }
    QSet<QString> keywords() const override;
    bool isAdvanced() const override { return true; }
    void createParameters(const QList<SourceItem *> &inputs, bool applyDefaults) override;
    std::unique_ptr<Transform> clone() const override;
    QString displayName() const override;
    QString typeName() const override;
    Dataset execute(const QList<SourceItem *> &inputs, bool &error) override;
    QString description() const override;
    // Both column choices follow the first input and take its only column.
    void inputsChanged(const QList<SourceItem *> &inputs, bool connected) override;
};
