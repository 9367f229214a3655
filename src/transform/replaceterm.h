#pragma once

#include <QList>
#include <QString>
#include <QVariant>

// One term of a replace-terms value: what kind of match, what to replace and
// with what. The match type is a MatchType value.
struct ReplaceTerm
{
    int matchType = 0;
    QString replace;
    QString with;

    friend bool operator==(const ReplaceTerm &a, const ReplaceTerm &b)
    {
        return a.matchType == b.matchType && a.replace == b.replace && a.with == b.with;
    }
    friend bool operator!=(const ReplaceTerm &a, const ReplaceTerm &b) { return !(a == b); }
};

// One empty "Text" term.
QList<ReplaceTerm> defaultReplaceTerms();
// True when no term can change any value; true for the empty list.
bool replaceTermsHaveNoEffect(const QList<ReplaceTerm> &terms);

// A list of [match type, replace, with]; reading skips entries of fewer than
// three elements and turns a match type outside 0-10 into 0.
QVariant replaceTermsToVariant(const QList<ReplaceTerm> &terms);
QList<ReplaceTerm> replaceTermsFromVariant(const QVariant &variant);
