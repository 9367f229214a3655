#pragma once

class Dataset;
class QComboBox;

// The column choosers of the exploration windows.

// Fills the combo with the dataset's column names, each with a sample of its
// values as tool tip. With noneEntry, "<None selected>" comes first, so that
// entry i stands for column i - 1. The current entry stays when it still
// exists, else the first one is chosen; the combo emits nothing meanwhile.
void fillColumnCombo(QComboBox *combo, const Dataset &dataset, bool noneEntry);
