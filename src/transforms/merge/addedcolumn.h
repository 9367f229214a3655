#pragma once

#include "transform/transform.h"

#include <QString>

// The naming of the one column that Lookup and Interpolate add to the top
// dataset: automatic ("Lookup Price") or the user's own name.

// Declares "Auto_New_Name" (remembered per kind) and "New_Name" (the kind's
// display name by default).
void addNewNameParameters(Transform &transform, bool applyDefaults);
// "New_Name" is enabled while "Auto_New_Name" is off; empty when either is missing.
ParameterStates newNameStates(const Transform &transform);
// The user's name, or the display name followed by sourceName when there is
// one; the parameters must exist.
QString addedColumnName(const Transform &transform, const QString &sourceName = QString());
// Gives the dataset a header whose last name, the added column's, is name.
void nameAddedColumn(Dataset &dataset, const QString &name);
