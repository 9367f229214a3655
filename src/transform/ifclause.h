#pragma once

#include "transform/condition.h"

#include <QList>
#include <QString>

// One IF or ELSE IF clause: conditions that must all hold, and the text
// given when they do.
class IfClause
{
public:
    QList<Condition> conditions;
    QString result;

    // A clause without conditions never matches. Dates and numbers are read
    // through the shared parse caches (see ComparisonCachesGuard).
    bool matches(const Dataset &dataset, const ColumnVariables &variables, DataIndex row,
                 const ColumnDateFormats &dateFormats, bool caseSensitive) const;

    void clear();
    // What the IF table adds for a new row.
    static IfClause withEmptyCondition();

    friend bool operator==(const IfClause &a, const IfClause &b)
    {
        return a.conditions == b.conditions && a.result == b.result;
    }
    friend bool operator!=(const IfClause &a, const IfClause &b) { return !(a == b); }
};
