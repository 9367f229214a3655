#pragma once

#include "transforms/merge/keysettransform.h"

// Removes from the top dataset the rows whose key occurs in the bottom
// dataset's key column: every such row, or one per bottom row from the first
// or from the last top row on.
class TransformSubtract : public KeySetTransform
{
    Q_OBJECT

public:
    int typeId() const override { return 64; }
    QSet<QString> keywords() const override;
    void createParameters(const QList<SourceItem *> &inputs, bool applyDefaults) override;
    std::unique_ptr<Transform> clone() const override;
    QString displayName() const override;
    QString typeName() const override;
    Dataset execute(const QList<SourceItem *> &inputs, bool &error) override;
    QString description() const override;
};
