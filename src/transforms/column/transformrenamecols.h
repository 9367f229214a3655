/*
 * Declares the transform that changes header names alone. Its one option is created in
 * createParameters and looked up again by execute, which needs it to give back any data and leaves
 * its error argument untouched.
 */
#pragma once

#include "transforms/column/columntransform.h"

// Gives columns new header names from a table keyed by column identity.
class TransformRenameCols : public ColumnTransform
{
    Q_OBJECT

public:
    int typeId() const override { return 44; }
    QSet<QString> keywords() const override;
    bool isAdvanced() const override { return false; }
    void createParameters(const QList<SourceItem *> &inputs, bool applyDefaults) override;
    std::unique_ptr<Transform> clone() const override;
    QString displayName() const override;
    QString typeName() const override;
    Dataset execute(const QList<SourceItem *> &inputs, bool &error) override;
    QString description() const override;
};
