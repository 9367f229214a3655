#pragma once

#include "transform/transform.h"

// The two options of kinds that add one column named either automatically
// from its source column or by the user: "Auto_New_Name" (remembered for new
// items of the kind) and "New_Name" (the kind's display name at first).
class NewColumnName
{
public:
    static void addParameters(Transform &transform, bool applyDefaults);
    // New_Name is enabled exactly while Auto_New_Name is off; empty when
    // either option is missing.
    static ParameterStates states(const Transform &transform);
    // Whether the automatic name is wanted; false when the option is missing.
    static bool isAutomatic(const Transform &transform);
    // The New_Name text as typed; empty when the option is missing.
    static QString userName(const Transform &transform);
};
