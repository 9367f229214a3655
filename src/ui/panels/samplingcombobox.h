#pragma once

#include "core/dataindex.h"
#include "ui/widgets/highlightnotlastitemcombo.h"

#include <QList>

// A choice of how many rows an expensive analysis reads: a few evenly spread
// samples, or all rows (the last entry). The choice is remembered program-wide.
class SamplingComboBox : public HighlightNotLastItemCombo
{
    Q_OBJECT

public:
    explicit SamplingComboBox(QWidget *parent = nullptr);

    // Rebuilds the entries for a dataset of totalRows rows, keeping the chosen position.
    void setTotalRows(int totalRows);
    // The rows of the current choice, ascending.
    QList<DataIndex> sampleRows() const;

public slots:
    void onSelectionChanged();

private:
    int m_totalRows = 0;
};
