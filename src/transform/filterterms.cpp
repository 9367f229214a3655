#include "transform/filterterms.h"

#include "core/cellstore.h"
#include "core/dataset.h"
#include "core/stringpool.h"
#include "core/utf8text.h"
#include "core/enums.h"
#include "transform/variantentries.h"

namespace {

// "Contains" nothing would hold everywhere, so a term that needs a value and
// has none does nothing; "Equal to" nothing still finds the empty cells.
bool isActive(const Condition &term)
{
    return !term.value.isEmpty() || operatorAppliesToEmptyValue(term.op);
}

// Whether a row passes, given whether each term holds in it. Terms that need
// a value and have none are ignored; when no term is left every row passes,
// whatever keep says.
template <typename Holds>
bool combineTerms(const FilterTerms &filter, Holds holds)
{
    bool anyActive = false;
    // Matching all starts from a match and looks for a failing term; matching
    // any starts from none and looks for a holding one.
    bool matched = !filter.matchAny;
    for (int i = 0, size = filter.terms.size(); i < size; ++i) {
        if (!isActive(filter.terms.at(i)))
            continue;
        anyActive = true;
        if (holds(i) == filter.matchAny) {
            matched = filter.matchAny;
            break;
        }
    }
    if (!anyActive)
        return true;
    return filter.keep ? matched : !matched;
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
    return combineTerms(*this, [&](int i) {
        const Condition &term = terms.at(i);
        return cached ? term.matchesRowCached(dataset, variables, row, dateFormats, caseSensitive)
                      : term.matchesRow(dataset, variables, row, dateFormats, caseSensitive);
    });
}

FilterCellTests::FilterCellTests(const FilterTerms &terms, const DateReading &dateReading,
                                 bool caseSensitive)
    : m_terms(terms)
{
    m_tests.reserve(std::size_t(terms.terms.size()));
    for (const Condition &term : terms.terms)
        m_tests.emplace_back(term, dateReading, caseSensitive);
}

bool FilterCellTests::matches(const CellText &cell) const
{
    if (cell.text)
        return combineTerms(m_terms, [&](int i) { return m_tests[std::size_t(i)].matches(*cell.text); });
    // Made once for the terms that the bytes do not answer.
    QString text;
    bool made = false;
    return combineTerms(m_terms, [&](int i) {
        const ConditionCellTest &test = m_tests[std::size_t(i)];
        const int answer = test.matchesUtf8(cell.utf8, cell.size);
        if (answer >= 0)
            return answer == 1;
        if (!made) {
            text = cell.size == 0 ? sharedEmptyString() : utf8ToString(cell.utf8, cell.size);
            made = true;
        }
        return test.matches(text);
    });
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
