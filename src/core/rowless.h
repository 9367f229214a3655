#pragma once

#include "core/cellcomparison.h"
#include "core/collationkeys.h"
#include "core/dataindex.h"
#include "core/unsetvector.h"

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QLocale>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <vector>

class Dataset;
class KeepGoingPoll;

// The row order of Dataset::sortByColumns. Each key column's cells are read
// once up front (numbers, dates, collation keys), so the n log n comparisons
// only compare prepared values.
//
// In a column typed as dates or numbers a cell that does not read as one is
// compared as text; to keep the order transitive every cell gets a class
// first (empty, date, number, text) and only cells of one class compare by
// value. Texts compared without case or by collation that tie are then
// ordered as written, so that equal texts lie together (apple, Apple, apple
// sort as Apple, apple, apple). Rows that still tie on every key keep their
// original order, so the order is total and the sort deterministic.
//
// Keeps its own copies of the key cells, and reads the texts as written from
// `rows` when such texts tie: `rows` must outlive it. Not copyable: hand it
// to algorithms with std::cref.
//
// Reading the cells and sorting take a step of the poll, when given, per
// cell and per comparison, and may throw KeepGoingPoll::Stopped.
class RowLess
{
public:
    RowLess(const Dataset &rows, const QList<int> &keys,
            const QHash<DataIndex, DateReading> &dateReadings, const QList<DataIndex> &numberColumns,
            bool localeAware, Qt::CaseSensitivity caseSensitivity, bool intelligent,
            KeepGoingPoll *poll = nullptr);
    ~RowLess();
    RowLess(const RowLess &) = delete;
    RowLess &operator=(const RowLess &) = delete;

    // Whether row A goes before row B; arguments are indexes into `rows`.
    bool operator()(int rowA, int rowB) const;
    // All row indexes in this order. Faster than std::sort with this object:
    // the first key's prepared value travels with each row.
    UnsetVector<int> sortedRows(KeepGoingPoll *poll = nullptr) const;
    // Whether the two rows are equal on every key, their texts exactly:
    // they rank as one value.
    bool isTied(int rowA, int rowB) const
    {
        return compareKeys(rowA, rowB) == 0 && (!m_textsMayTie || compareWrittenTexts(rowA, rowB) == 0);
    }

private:
    enum CellClass : quint8 { EmptyCell, DateCell, NumberCell, TextCell };
    struct KeyColumn
    {
        int column = 0;
        bool descending = false;
        bool typed = false;
        // Case-insensitive plain texts are folded once, then compared
        // exactly. Typed columns keep the texts of their text cells and of
        // numbers with more digits than a double holds, and none when no
        // cell needs one.
        std::vector<QString> texts;
        UnsetVector<CellClass> classes;          // typed columns only
        UnsetVector<double> values;              // typed columns only
        CollationKeys collation;                 // locale-aware texts only
    };

    // A row with what its first key needs, for the sort.
    struct SortItem
    {
        union {
            double value; // dates and numbers
            quint64 prefix; // texts
        };
        int row;
        CellClass cellClass;
    };

    bool itemBefore(const SortItem &a, const SortItem &b) const;
    void sortInParts(UnsetVector<SortItem> &items, int parts, int *order, KeepGoingPoll *poll) const;
    // Dates when a date reading is given, else numbers; returns how many cells
    // keep their text (text cells, and numbers longer than a double).
    int readTypedCells(KeyColumn &key, const Dataset &rows, int column,
                       const DateReading &dates, int begin, int end) const;
    int compareKeys(int rowA, int rowB) const;
    int compareWrittenTexts(int rowA, int rowB) const;
    int compareCells(const KeyColumn &key, int rowA, int rowB) const;
    int compareTexts(const KeyColumn &key, int rowA, int rowB) const;
    int compareLongNumbers(const KeyColumn &key, int rowA, int rowB) const;

    const Dataset &m_rows;
    std::vector<KeyColumn> m_keys;
    int m_rowCount = 0;
    bool m_localeAware = false;
    // Texts are compared without case or by collation: unequal ones may tie.
    bool m_textsMayTie = false;
    QLocale m_locale;
};
