/*
 * Judges the list by its view's visibility; a null combo box counts as closed.
 */
#include "ui/widgets/comboboxpopup.h"

#include <QAbstractItemView>
#include <QComboBox>

bool isComboBoxListOpen(const QComboBox *comboBox)
{
    return comboBox && comboBox->view() && comboBox->view()->isVisible();
}
