/*
 * Builds the default rules, collects the columns that conditions test, and converts rules to and
 * from a nested variant list. Writer and reader share one layout in which the text comes last at
 * both levels, so a change to one needs the same change in the other.
 */
#include "transform/ifrules.h"

#include "core/dataset.h"

IfRules IfRules::defaultRules()
{
    IfRules rules;
    rules.clauses.append(IfClause::withEmptyCondition());
    return rules;
}

bool IfRules::isDefault() const
{
    return *this == defaultRules();
}

QSet<int> IfRules::conditionColumns(const Dataset &dataset) const
{
    QSet<int> columns;
    for (const IfClause &clause : clauses) {
        for (const Condition &condition : clause.conditions)
            condition.addColumnIndexes(dataset, columns);
        // Once the set is as large as the dataset is wide, the remaining clauses are not visited.
        if (columns.size() >= dataset.columnCount())
            break;
    }
    return columns;
}

QVariant ifRulesToVariant(const IfRules &rules)
{
    QVariantList list;
    list.reserve(rules.clauses.size() + 1);
    for (const IfClause &clause : rules.clauses) {
        QVariantList entry;
        entry.reserve(3 * clause.conditions.size() + 1);
        for (const Condition &condition : clause.conditions)
            entry.append(condition.toVariantList());
        entry.append(clause.result);
        // The QVariant wrapper keeps the entry as one element; appending the bare list would
        // splice its fields into the outer list.
        list.append(QVariant(entry));
    }
    list.append(rules.elseText);
    return list;
}

IfRules ifRulesFromVariant(const QVariant &variant)
{
    const QVariantList list = variant.toList();
    if (list.isEmpty())
        return IfRules::defaultRules();
    IfRules rules;
    rules.elseText = list.last().toString();
    for (int i = 0; i + 1 < list.size(); ++i) {
        const QVariantList entry = list.at(i).toList();
        IfClause clause;
        if (!entry.isEmpty()) {
            clause.result = entry.last().toString();
            const int conditionEnd = entry.size() - 1;
            // An entry of 7 elements has conditionEnd 6 and gives conditions at 0 and 3; one of 6
            // elements gives a single condition and drops the two fields left over.
            for (int field = 0; field + 3 <= conditionEnd; field += 3) {
                clause.conditions.append(Condition::fromVariants(
                    entry.at(field), entry.at(field + 1), entry.at(field + 2)));
            }
        }
        rules.clauses.append(clause);
    }
    return rules;
}
