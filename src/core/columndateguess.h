#pragma once

#include "core/dataindex.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

// How a column is to be read as dates (Dataset::guessColumnDateFormat).
//
// The leading non-empty cells decide first, as Dataset::guessDateFormat
// does: the first format of the list that reads them all makes the column a
// date column. That format is then held to every later non-empty cell; when
// one of them does not read with it, the whole column decides again: the
// first format of the list that reads every non-empty cell, else the one
// that reads the most (the earlier format on a tie). Leading cells that disagree
// make a date column only when that format reads more than half of all cells.
struct ColumnDateGuess
{
    static constexpr int LeadingSamples = 50;

    // The column reads as dates with one format.
    bool isDateColumn = false;
    // The format to read the column with, as chosen above; empty when the
    // column is no date column, so that nothing uses a format it did not
    // choose.
    QString format;
    // The leading cells did not decide alone: every cell chose.
    bool revisited = false;
    // In a date column, the non-empty cells that the format does not read
    // (kept as they are by whoever converts them) and the first of them.
    int unreadCells = 0;
    DataIndex firstUnreadRow;
    // Of those, the cells that no other format of the list reads one way
    // only (textToDateOneWay), and the first of them: compared as text.
    int textCells = 0;
    DataIndex firstTextRow;
};

// Whether the column's cells all read as dates, with its format or one way
// in another: empty when they do, else a warning naming the column, the
// format, how many cells are compared as text and the first one's row.
QString dateTextCellsWarning(const QString &columnName, const ColumnDateGuess &guess);
// The same, for the cells that a count of the column's dates leaves out.
QString dateTextCellsUncountedWarning(const QString &columnName, const ColumnDateGuess &guess);
