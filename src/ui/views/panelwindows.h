#pragma once

// Installs the windows of the dataset views that the item panels open: the
// column values of a data view, and the duplicate and key explorers.
void installPanelWindows();
