#pragma once

#include "transforms/column/columntransform.h"

// Keeps the checked columns and removes the others.
class TransformRemoveCols : public ColumnTransform
{
    Q_OBJECT

public:
    int typeId() const override { return 42; }
    QSet<QString> keywords() const override;
    bool isAdvanced() const override { return false; }
    void createParameters(const QList<SourceItem *> &inputs, bool applyDefaults) override;
    std::unique_ptr<Transform> clone() const override;
    QString displayName() const override;
    QString typeName() const override;
    Dataset execute(const QList<SourceItem *> &inputs, bool &error) override;
    QString description() const override;
    // A new connection keeps every column of the new input.
    void inputsChanged(const QList<SourceItem *> &inputs, bool connected) override;
};
