#pragma once

#include "transforms/merge/keysettransform.h"

// Keeps the rows of the top dataset whose key also occurs in the bottom
// dataset's key column, and reports on the keys of both.
class TransformIntersect : public KeySetTransform
{
    Q_OBJECT

public:
    int typeId() const override { return 25; }
    QSet<QString> keywords() const override;
    void createParameters(const QList<SourceItem *> &inputs, bool applyDefaults) override;
    std::unique_ptr<Transform> clone() const override;
    QString displayName() const override;
    QString typeName() const override;
    Dataset execute(const QList<SourceItem *> &inputs, bool &error) override;
    QString description() const override;
};
