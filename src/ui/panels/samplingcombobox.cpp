/*
 * Turns a chosen row count into a list of row indexes spread over a dataset. setTotalRows() has to
 * run first: it fills the entries and sets the total that sampleRows() works from. Selections are
 * stored in the settings by position, not by row count.
 */
#include "ui/panels/samplingcombobox.h"

#include "core/appaccess.h"
#include "core/numbertext.h"
#include "core/settings.h"
#include "core/signalblockerlist.h"
#include "core/updateblocker.h"

SamplingComboBox::SamplingComboBox(QWidget *parent) : HighlightNotLastItemCombo(parent)
{
    connect(this, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &SamplingComboBox::onSelectionChanged);
}

void SamplingComboBox::setTotalRows(int totalRows)
{
    m_totalRows = totalRows;
    // Clearing and refilling would otherwise emit index changes that overwrite the stored
    // position.
    SignalBlockerList blockers;
    blockers.add(this);
    const UpdateBlocker blocker(this);
    const int previous = count() > 0 ? currentIndex() : (settings() ? settings()->sampleComboIndex() : 1);
    clear();
    for (const int rows : {1000, 10000, 100000, 1000000, 10000000}) {
        // Strictly smaller, so 10000 rows give "1,000 rows" and "All", not 10000 twice.
        if (rows < totalRows)
            addItem(QStringLiteral("%1 rows").arg(formatInt(rows, true)), rows);
    }
    addItem(QStringLiteral("All %1 rows").arg(formatInt(totalRows, true)), totalRows);
    setCurrentIndex(qBound(0, previous, count() - 1));
    setEnabled(count() >= 2);
}

QList<DataIndex> SamplingComboBox::sampleRows() const
{
    const int wanted = currentData().toInt();
    QList<DataIndex> rows;
    if (wanted == m_totalRows) {
        rows.reserve(m_totalRows);
        for (int row = 0; row < m_totalRows; ++row)
            rows.append(DataIndex(row));
        return rows;
    }
    if (wanted < 1)
        return rows;
    rows.reserve(wanted);
    // With 5000 rows and 1000 wanted the step is 5000/1001, so the rows run from 4 to 4995, clear
    // of both ends. The product is taken as a double because an int could overflow.
    for (int i = 1; i <= wanted; ++i)
        rows.append(DataIndex(int(double(m_totalRows) * i / (wanted + 1))));
    return rows;
}

void SamplingComboBox::onSelectionChanged()
{
    if (Settings *store = settings())
        store->setSampleComboIndex(currentIndex());
}
