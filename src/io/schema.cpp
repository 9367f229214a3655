/*
 * Two schemas are equal only when every setting matches, even while neither is in use.
 */
#include "io/schema.h"

bool Schema::operator==(const Schema &other) const
{
    return inUse == other.inUse && columnNames == other.columnNames
           && missingValues == other.missingValues && missingCols == other.missingCols
           && reorderCols == other.reorderCols && extraCols == other.extraCols;
}
