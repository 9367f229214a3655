/*
 * Declares the transform that refills the cells, in reading order, into rows of a chosen width.
 * The row count follows from that width, and execute sets its error argument when the result would
 * not fit in memory.
 */
#pragma once

#include "transforms/column/columntransform.h"

// Pours the cells, row by row, into a chosen number of columns.
class TransformReshape : public ColumnTransform
{
    Q_OBJECT

public:
    int typeId() const override { return 48; }
    QSet<QString> keywords() const override;
    bool isAdvanced() const override { return true; }
    void createParameters(const QList<SourceItem *> &inputs, bool applyDefaults) override;
    std::unique_ptr<Transform> clone() const override;
    QString displayName() const override;
    QString typeName() const override;
    Dataset execute(const QList<SourceItem *> &inputs, bool &error) override;
    QString description() const override;
};
