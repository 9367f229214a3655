#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

// The fixed unit catalogue of the Units transform.

// The number also forms the names of the transform's unit parameters.
enum class UnitDimension {
    Angle,
    Area,
    Energy,
    Length,
    Mass,
    Power,
    Pressure,
    Temperature,
    Time,
    Velocity,
    Volume
};

// A value b in the base unit is b * factor + offset in this unit.
struct UnitRecord
{
    QString name;
    double factor = 0.0;
    double offset = 0.0;
};

QVector<UnitDimension> unitDimensions();
QString unitDimensionName(UnitDimension dimension);
// The base unit first, then the others in ascending order of their names.
QVector<UnitRecord> unitRecords(UnitDimension dimension);
QStringList unitNames(UnitDimension dimension);
