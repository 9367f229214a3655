#pragma once

class QComboBox;

// Whether the combo box's drop-down list is showing.
bool isComboBoxListOpen(const QComboBox *comboBox);
