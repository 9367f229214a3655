#pragma once

#include "core/dataindex.h"
#include "core/enums.h"

#include <QtCore/QMap>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtCore/QStringList>

// What an output item decides per column of the dataset it writes, keyed by
// the column's index in that dataset. A column without an entry is written
// as Automatic.
using ExcelColumnFormats = QMap<DataIndex, ExcelCellFormat>;
// The date format of each column written as dates.
using ExcelDateFormats = QMap<DataIndex, QString>;
using JsonColumnTypes = QMap<DataIndex, JsonValueType>;
// The columns whose format or type was guessed from their values (Automatic,
// and the date pattern of a Date column). The writers hold every value of
// them to the guess: a value that does not fit it is written as the text it
// is and counted in a warning, and a text becomes a number in a workbook
// only when the number gives back the digits it was written from.
using GuessedColumns = QSet<DataIndex>;

// The map for the same dataset without one column: that column's entry goes
// and every later column's entry moves one place to the left.
template<typename Map>
Map withoutColumn(const Map &map, DataIndex column)
{
    Map result;
    for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
        if (it.key() < column)
            result.insert(it.key(), it.value());
        else if (it.key() > column)
            result.insert(it.key().previous(), it.value());
    }
    return result;
}

inline GuessedColumns withoutColumn(const GuessedColumns &columns, DataIndex column)
{
    GuessedColumns result;
    for (DataIndex guessed : columns) {
        if (guessed != column)
            result.insert(guessed < column ? guessed : guessed.previous());
    }
    return result;
}

// What an output item decided for the columns of the dataset it writes.
struct OutputColumnPlan
{
    ExcelColumnFormats excelFormats;
    ExcelDateFormats excelDateFormats;
    JsonColumnTypes jsonTypes;
    GuessedColumns guessed;
    // The note on what Automatic formatting chose for the whole dataset.
    QStringList excelFormatsNote;

    // The plan for the same dataset without one column; the note stays.
    OutputColumnPlan withoutColumn(DataIndex column) const
    {
        OutputColumnPlan plan;
        plan.excelFormats = ::withoutColumn(excelFormats, column);
        plan.excelDateFormats = ::withoutColumn(excelDateFormats, column);
        plan.jsonTypes = ::withoutColumn(jsonTypes, column);
        plan.guessed = ::withoutColumn(guessed, column);
        plan.excelFormatsNote = excelFormatsNote;
        return plan;
    }
};
