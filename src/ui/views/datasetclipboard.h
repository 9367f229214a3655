#pragma once

class Dataset;
class QWidget;

// A copy of a million cells or more is asked for first; true to go on.
bool confirmLargeCopy(QWidget *parent, int rows, int columns);
// Puts the dataset on the clipboard in the "copy_data_as" format, after
// asking when it is large; false when the user declined.
bool copyDatasetToClipboard(QWidget *parent, const Dataset &dataset);
