#pragma once

#include <QList>
#include <QString>

class Dataset;

// The rules by which columns are checked or unchecked in bulk: about a
// column's name or about its values. The numbers are the order of the list
// the user picks from.
namespace ColumnCriteria {

enum Criterion {
    NameContains,
    NameDoesNotContain,
    NameMatchesRegex,
    NameDoesNotMatchRegex,
    AllValuesEqual,
    AnyValueEquals,
    NoValueEquals,
    AllValuesMatchRegex,
    AnyValueMatchesRegex,
    NoValueMatchesRegex,
    AllValuesEmpty,
    AnyValueEmpty,
    NoValueEmpty,
    AllValuesSame,
    AllValuesDifferent,
    CriterionCount
};

QString text(int criterion);
QString matchToolTip(int criterion);
bool usesMatchText(int criterion);
bool usesCase(int criterion);
// Without rows only the first three rules can say anything.
int offeredCount(const Dataset &dataset);

// The 0-based columns that satisfy the rule: in column order, except for the
// "any value" rules, which list columns in the order a row first shows them.
// A rule that needs a match text finds nothing while it is empty; an invalid
// expression matches nothing.
QList<int> matchingColumns(const Dataset &dataset, int criterion, const QString &matchText, bool caseSensitive);

} // namespace ColumnCriteria
