/*
 * Converts replace terms to and from nested QVariant lists and judges whether a list of terms
 * could change a value.
 */
#include "transform/replaceterm.h"

#include "core/enums.h"
#include "transform/variantentries.h"

QList<ReplaceTerm> defaultReplaceTerms()
{
    return {ReplaceTerm()};
}

bool replaceTermsHaveNoEffect(const QList<ReplaceTerm> &terms)
{
    for (const ReplaceTerm &term : terms) {
        // matchType is a plain int, so a number that is none of the three cases below lands in
        // default and counts as having an effect.
        switch (MatchType(term.matchType)) {
        case MatchType::Text:
        case MatchType::ExactText:
            // "a" to "a" does nothing, but "a" to "A" counts as a change because QString compares
            // case-sensitively.
            if (!term.replace.isEmpty() && term.replace != term.with)
                return false;
            break;
        case MatchType::Regex:
            // A pattern may rewrite a match into itself or not: assume it acts.
            if (!term.replace.isEmpty())
                return false;
            break;
        default:
            return false;
        }
    }
    return true;
}

QVariant replaceTermsToVariant(const QList<ReplaceTerm> &terms)
{
    return entriesToVariant(terms, [](const ReplaceTerm &term) {
        return QVariantList{term.matchType, term.replace, term.with};
    });
}

QList<ReplaceTerm> replaceTermsFromVariant(const QVariant &variant)
{
    return entriesFromVariant<ReplaceTerm>(variant, 3, [](const QVariantList &fields) {
        return ReplaceTerm{toEnum11(fields.at(0).toInt()), fields.at(1).toString(),
                           fields.at(2).toString()};
    });
}
