#include "transform/filterterms.h"

#include "core/dataset.h"
#include "core/enums.h"
#include "transform/variantentries.h"

namespace {

// "Contains" nothing would hold everywhere, so a term that needs a value and
// has none does nothing; "Equal to" nothing still finds the empty cells.
bool isActive(const Condition &term)
{
    return !term.value.isEmpty() || operatorAppliesToEmptyValue(term.op);
}

} // namespace

FilterTerms::FilterTerms()
{
    terms.append(Condition());
}

void FilterTerms::clear()
{
    terms.clear();
    keep = true;
    matchAny = true;
}

bool FilterTerms::isDefault() const
{
    return *this == FilterTerms();
}

QSet<int> FilterTerms::columnIndexes(const Dataset &dataset) const
{
    QSet<int> columns;
    for (const Condition &term : terms)
        term.addColumnIndexes(dataset, columns);
    return columns;
}

bool FilterTerms::matchRow(const Dataset &dataset, const ColumnVariables &variables,
                           DataIndex row, const ColumnDateFormats &dateFormats,
                           bool caseSensitive) const
{
    return matchRowWith<false>(dataset, variables, row, dateFormats, caseSensitive);
}

DataIndex FilterTerms::soleColumn(const Dataset &dataset) const
{
    ColumnId sole;
    for (const Condition &term : terms) {
        if (!isActive(term))
            continue;
        if (term.column.isNull() || term.value.contains(QLatin1String("$("))
            || (!sole.isNull() && term.column != sole))
            return DataIndex();
        sole = term.column;
    }
    return sole.isNull() ? DataIndex() : dataset.columnIndex(sole);
}

bool FilterTerms::matchRowCached(const Dataset &dataset, const ColumnVariables &variables,
                                 DataIndex row, const ColumnDateFormats &dateFormats,
                                 bool caseSensitive) const
{
    return matchRowWith<true>(dataset, variables, row, dateFormats, caseSensitive);
}

template <bool cached>
bool FilterTerms::matchRowWith(const Dataset &dataset, const ColumnVariables &variables,
                               DataIndex row, const ColumnDateFormats &dateFormats,
                               bool caseSensitive) const
{
    bool anyActive = false;
    // Matching all starts from a match and looks for a failing term; matching
    // any starts from none and looks for a holding one.
    bool matched = !matchAny;
    for (const Condition &term : terms) {
        if (!isActive(term))
            continue;
        anyActive = true;
        const bool holds = cached
            ? term.matchesRowCached(dataset, variables, row, dateFormats, caseSensitive)
            : term.matchesRow(dataset, variables, row, dateFormats, caseSensitive);
        if (holds == matchAny) {
            matched = matchAny;
            break;
        }
    }
    if (!anyActive)
        return true;
    return keep ? matched : !matched;
}

QVariant filterTermsToVariant(const FilterTerms &terms)
{
    QVariantList list{terms.keep, terms.matchAny};
    list.append(entriesToVariant(terms.terms, [](const Condition &term) {
                    return term.toVariantList();
                }).toList());
    return list;
}

FilterTerms filterTermsFromVariant(const QVariant &variant)
{
    FilterTerms terms;
    terms.clear();
    const QVariantList list = variant.toList();
    if (list.size() < 2)
        return terms;
    terms.keep = list.at(0).toBool();
    terms.matchAny = list.at(1).toBool();
    terms.terms = entriesFromVariant<Condition>(
        QVariant(list.mid(2)), 3, [](const QVariantList &fields) {
            return Condition::fromVariants(fields.at(0), fields.at(1), fields.at(2));
        });
    return terms;
}
