#pragma once

#include "transforms/column/columntransform.h"

// Puts the columns into the arranged order; columns the arrangement does
// not know follow the arranged ones.
class TransformReorder : public ColumnTransform
{
    Q_OBJECT

public:
    int typeId() const override { return 45; }
    QSet<QString> keywords() const override;
    bool isAdvanced() const override { return false; }
    void createParameters(const QList<SourceItem *> &inputs, bool applyDefaults) override;
    std::unique_ptr<Transform> clone() const override;
    QString displayName() const override;
    QString typeName() const override;
    Dataset execute(const QList<SourceItem *> &inputs, bool &error) override;
    QString description() const override;
};
