#pragma once

#include "transform/ifclause.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QVariant>

// IF / ELSE IF clauses tried in order, and the ELSE text for rows that no
// clause matches.
class IfRules
{
public:
    QList<IfClause> clauses;
    QString elseText;

    // One clause with one default condition and an empty result, empty ELSE.
    static IfRules defaultRules();
    bool isDefault() const;

    // The indexes of the columns that the conditions test, so that only those
    // are sampled for date formats.
    QSet<int> conditionColumns(const Dataset &dataset) const;

    friend bool operator==(const IfRules &a, const IfRules &b)
    {
        return a.clauses == b.clauses && a.elseText == b.elseText;
    }
    friend bool operator!=(const IfRules &a, const IfRules &b) { return !(a == b); }
};

// [per clause: [column, operator, value of each condition in turn, then the
// THEN text], then the ELSE text]. Reading an empty list gives the default
// rules; a clause's conditions are read while at least three elements remain
// before its THEN text.
QVariant ifRulesToVariant(const IfRules &rules);
IfRules ifRulesFromVariant(const QVariant &variant);
