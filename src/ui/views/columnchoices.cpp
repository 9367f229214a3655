/*
 * Refills a combo box from the columns of a dataset, holding its signals back until the position
 * is restored.
 */
#include "ui/views/columnchoices.h"

#include "core/dataset.h"

#include <QComboBox>
#include <QSignalBlocker>

void fillColumnCombo(QComboBox *combo, const Dataset &dataset, bool noneEntry)
{
    const QSignalBlocker blocker(combo);
    const int current = combo->currentIndex();
    combo->clear();
    if (noneEntry)
        combo->addItem(QStringLiteral("<None selected>"));
    const QStringList names = dataset.columnNames();
    const QStringList samples = dataset.valuesText(3, 20);
    for (int column = 0; column < names.size(); ++column) {
        combo->addItem(names.at(column));
        // value() gives an empty tip when there are fewer samples than columns.
        combo->setItemData(combo->count() - 1, samples.value(column), Qt::ToolTipRole);
    }
    // Restores the position, not the name.
    combo->setCurrentIndex(current >= 0 && current < combo->count() ? current : 0);
}
