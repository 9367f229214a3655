#pragma once

#include <QMap>
#include <QPair>
#include <QString>

// Unit name -> (factor, offset) for every unit of every dimension.
using UnitMap = QMap<QString, QPair<double, double>>;

// The Units transform. For now it holds only the shared unit map, filled once
// at start-up and read by every conversion afterwards.
class TransformUnits
{
public:
    static void buildUnitMap();
    // A name that is not a unit reads as (0, 0) through UnitMap::value.
    static const UnitMap &unitMap();

private:
    static UnitMap &storedUnitMap();
};
