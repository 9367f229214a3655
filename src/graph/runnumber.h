#pragma once

#include <QtGlobal>

// The number of the run going on, or of the last one: every run of a scene
// takes the next number. Work done once per run keys on it.
quint64 currentRunNumber();
