#pragma once

#include <QtCore/QString>

#include <functional>

// Asks the user whether to write the files a one-file-per-value output is
// about to write: the title and the list of files in, true to go on.
using MultiFileConfirmation = std::function<bool(const QString &title, const QString &message)>;

// The window layer installs its read-only text dialog here; without one a
// warning box with OK and Cancel asks instead. Null restores the box.
void setMultiFileConfirmation(const MultiFileConfirmation &confirm);

// Asks, with the arrow cursor shown whatever cursor the run shows.
bool confirmMultiFileOutput(const QString &message);
