#pragma once

#include "core/dataindex.h"
#include "core/enums.h"

#include <QtCore/QMap>
#include <QtCore/QString>

// What an output item decides per column of the dataset it writes, keyed by
// the column's index in that dataset. A column without an entry is written
// as Automatic.
using ExcelColumnFormats = QMap<DataIndex, ExcelCellFormat>;
// The date format of each column written as dates.
using ExcelDateFormats = QMap<DataIndex, QString>;
using JsonColumnTypes = QMap<DataIndex, JsonValueType>;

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
