#pragma once

#include "core/columnid.h"

#include <QList>
#include <QStringList>

class Dataset;

// The columns of datasets placed side by side, in their order: identities
// one after the other and, when any of them has a header, names (a dataset
// without one contributes its column numbers). Repeated names stay.
class SideBySideColumns
{
public:
    explicit SideBySideColumns(const QList<const Dataset *> &parts);

    void removeColumn(int column);
    // Sets the result's identities, made unique, and its header when there is one.
    void applyTo(Dataset &result) const;

    // The row's cells, cut or filled with empty cells to width, appended to
    // target, leaving out skippedColumn; a row that is not there gives empty
    // cells.
    static void appendCells(QStringList &target, const Dataset &dataset, int row, int width,
                            int skippedColumn = -1);

private:
    QList<ColumnId> m_ids;
    QStringList m_names;
    bool m_hasHeader = false;
};
