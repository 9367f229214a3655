/*
 * Defines the shared stop flag, which starts out false.
 */
#include "transforms/row/dedupeprogress.h"

bool exploreDuplicatesStopRequested = false;
