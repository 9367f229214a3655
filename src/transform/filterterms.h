#pragma once

#include "transform/condition.h"

#include <QList>
#include <QSet>
#include <QVariant>

#include <vector>

// The value of a filter-terms parameter: conditions on cells, whether any or
// all of them must hold, and whether matching rows stay or go.
class FilterTerms
{
public:
    // Keep, match any, and one term on any column with "Contains" and an
    // empty value.
    FilterTerms();

    bool keep = true;
    bool matchAny = true;
    QList<Condition> terms;

    // No terms, both flags true.
    void clear();
    bool isDefault() const;

    // The columns that the terms name, active or not: every column for a term
    // on any column, nothing for a column the dataset lacks.
    QSet<int> columnIndexes(const Dataset &dataset) const;

    // The one column whose cell decides every row's answer alone: every
    // active term names it and no value holds column variables. Invalid when
    // there is no such column.
    DataIndex soleColumn(const Dataset &dataset) const;

    // Whether the row passes. Terms that need a value and have none are
    // ignored; when no term is left every row passes, whatever keep says.
    bool matchRow(const Dataset &dataset, const ColumnVariables &variables, DataIndex row,
                  const ColumnDateFormats &dateFormats, bool caseSensitive) const;
    // The same answers through the shared parse caches.
    bool matchRowCached(const Dataset &dataset, const ColumnVariables &variables, DataIndex row,
                        const ColumnDateFormats &dateFormats, bool caseSensitive) const;

    friend bool operator==(const FilterTerms &a, const FilterTerms &b)
    {
        return a.keep == b.keep && a.matchAny == b.matchAny && a.terms == b.terms;
    }
    friend bool operator!=(const FilterTerms &a, const FilterTerms &b) { return !(a == b); }

private:
    template <bool cached>
    bool matchRowWith(const Dataset &dataset, const ColumnVariables &variables, DataIndex row,
                      const ColumnDateFormats &dateFormats, bool caseSensitive) const;
};

// The terms prepared for the cells of their one column (see soleColumn):
// the answer of matchRowCached for a row with that cell, told from the
// cell's bytes where the terms allow it. The terms must outlive the tests.
class FilterCellTests
{
public:
    FilterCellTests(const FilterTerms &terms, const DateReading &dateReading, bool caseSensitive);

    bool matches(const CellText &cell) const;

private:
    const FilterTerms &m_terms;
    std::vector<ConditionCellTest> m_tests; // one per term
};

// [keep, match any, then [column, operator, value] per term]. Reading starts
// from no terms; the flags are read only from a list of at least two
// elements, and elements of fewer than three fields are skipped.
QVariant filterTermsToVariant(const FilterTerms &terms);
FilterTerms filterTermsFromVariant(const QVariant &variant);
