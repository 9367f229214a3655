/*
 * Tests a row against a clause's conditions joined by AND, stopping at the first that fails.
 */
#include "transform/ifclause.h"

bool IfClause::matches(const Dataset &dataset, const ColumnVariables &variables, DataIndex row,
                       const ColumnDateFormats &dateFormats, bool caseSensitive) const
{
    // Without this check the loop would run zero times and a clause without conditions would match
    // every row.
    if (conditions.isEmpty())
        return false;
    for (const Condition &condition : conditions) {
        if (!condition.matchesRowCached(dataset, variables, row, dateFormats, caseSensitive))
            return false;
    }
    return true;
}

void IfClause::clear()
{
    conditions.clear();
    result.clear();
}

IfClause IfClause::withEmptyCondition()
{
    IfClause clause;
    clause.conditions.append(Condition());
    return clause;
}
