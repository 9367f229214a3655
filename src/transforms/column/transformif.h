#pragma once

#include "transforms/column/columntransform.h"

// Appends a column whose value in each row is chosen by IF / ELSE IF rules
// on the row's cells, or the ELSE text; values may name the row's cells.
class TransformIf : public ColumnTransform
{
    Q_OBJECT

public:
    int typeId() const override { return 22; }
    QSet<QString> keywords() const override;
    bool isAdvanced() const override { return true; }
    void createParameters(const QList<SourceItem *> &inputs, bool applyDefaults) override;
    std::unique_ptr<Transform> clone() const override;
    QString displayName() const override;
    QString typeName() const override;
    Dataset execute(const QList<SourceItem *> &inputs, bool &error) override;
    QString description() const override;
    bool usesDateFormats() const override { return true; }
};
