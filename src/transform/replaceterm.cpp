#include "transform/replaceterm.h"

#include "core/enums.h"

QList<ReplaceTerm> defaultReplaceTerms()
{
    return {ReplaceTerm()};
}

bool replaceTermsHaveNoEffect(const QList<ReplaceTerm> &terms)
{
    for (const ReplaceTerm &term : terms) {
        switch (MatchType(term.matchType)) {
        case MatchType::Text:
        case MatchType::ExactText:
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
    QVariantList list;
    list.reserve(terms.size());
    for (const ReplaceTerm &term : terms)
        list.append(QVariant(QVariantList{term.matchType, term.replace, term.with}));
    return list;
}

QList<ReplaceTerm> replaceTermsFromVariant(const QVariant &variant)
{
    QList<ReplaceTerm> terms;
    const QVariantList list = variant.toList();
    for (const QVariant &element : list) {
        const QVariantList fields = element.toList();
        if (fields.size() < 3)
            continue;
        terms.append(ReplaceTerm{toEnum11(fields.at(0).toInt()), fields.at(1).toString(),
                                 fields.at(2).toString()});
    }
    return terms;
}
