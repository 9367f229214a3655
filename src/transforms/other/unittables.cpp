/*
 * Holds a fixed catalogue of units as constant tables and hands it out as Qt types. A table of
 * units exists for each dimension, and one outer table, indexed by the enum's number, ties a
 * dimension to its name and units. Lookups pass through one bounds check, after which an unknown
 * dimension gives an empty name or list instead of an error. Results are built afresh on each
 * call, so callers can change them without touching the tables.
 */
#include "transforms/other/unittables.h"

#include <iterator>

namespace {

struct UnitEntry
{
    const char *name;
    double factor;
    // Added after the multiplication, so the way back is (value - offset) / factor: 212 Fahrenheit
    // gives (212 - 32) / 1.8 = 100 Celsius.
    double offset;
};

// The base unit must come first and the rest must be sorted by name, as unitRecords returns the
// rows in table order. Here 90 degrees are 90 * 60 = 5400 minutes of arc.
const UnitEntry angleUnits[] = {
    {"Degrees", 1, 0},
    {"Minutes of arc", 60, 0},
    {"Radians", 0.0174533, 0},
    {"Seconds of arc", 3600, 0},
};

const UnitEntry areaUnits[] = {
    {"Square meters", 1, 0},
    {"Acres", 0.000247105, 0},
    {"Hectares", 0.0001, 0},
    {"Square foot", 10.7639, 0},
    {"Square inch", 1550, 0},
    {"Square kilometers", 0.000001, 0},
    {"Square miles", 0.0000003861, 0},
    {"Square yards", 1.19599, 0},
};

const UnitEntry energyUnits[] = {
    {"Joules", 1, 0},
    {"British Thermal Units", 0.000947817, 0},
    {"Calories", 0.239006, 0},
    {"Erg", 10000000, 0},
    {"Foot pounds", 0.737562, 0},
    {"Kilocalories", 0.000239006, 0},
    {"Kilojoules", 0.001, 0},
    {"Kilowatt hours", 0.00000027778, 0},
    {"Therms (US)", 0.0000000094804, 0},
    {"Watt hours", 0.000277778, 0},
};

const UnitEntry lengthUnits[] = {
    {"Meters", 1, 0},
    {"Centimeters", 100, 0},
    {"Feet", 3.28084, 0},
    {"Inches", 39.3701, 0},
    {"Kilometers", 0.001, 0},
    {"Miles", 0.0006213699, 0},
    {"Millimeters", 1000, 0},
    {"Nautical miles", 0.0005399568, 0},
    {"Yards", 1.09361, 0},
};

const UnitEntry massUnits[] = {
    {"Kilograms", 1, 0},
    {"Grams", 1000, 0},
    {"Milligrams", 1000000, 0},
    {"Ounces", 35.274, 0},
    {"Pounds", 2.20462, 0},
    {"Stones", 0.157473, 0},
    {"Tonnes", 0.001, 0},
    {"Tons (Imperial)", 0.000984207, 0},
    {"Tons (US)", 0.00110231, 0},
};

const UnitEntry powerUnits[] = {
    {"Watts", 1, 0},
    {"Horsepower (Imperial)", 0.0013410221, 0},
    {"Horsepower (Metric)", 0.0013596216, 0},
    {"Kilowatts", 0.001, 0},
    {"Megawatts", 0.000001, 0},
    {"Milliwatts", 1000, 0},
};

const UnitEntry pressureUnits[] = {
    {"Pascals", 1, 0},
    {"Bars", 0.00001, 0},
    {"Pounds per square inch", 0.000145038, 0},
    {"Standard atmospheres", 0.0000098692, 0},
};

// The one dimension whose scales start at different zeros, hence the offsets: 20 Celsius is 20 * 1
// + 273.15 = 293.15 Kelvin.
const UnitEntry temperatureUnits[] = {
    {"Celsius/Centigrade", 1, 0},
    {"Fahrenheit", 1.8, 32},
    {"Kelvin", 1, 273.15},
};

// The longer units are written as quotients of their seconds, 7 * 86400 = 604800 for a week, which
// keeps more digits than a rounded decimal would.
const UnitEntry timeUnits[] = {
    {"Seconds", 1, 0},
    {"Days", 1.0 / 86400, 0},
    {"Hours", 1.0 / 3600, 0},
    {"Milliseconds", 1000, 0},
    {"Minutes", 1.0 / 60, 0},
    {"Weeks", 1.0 / 604800, 0},
    {"Years", 1.0 / 31557600, 0}, // 365.25 days
};

const UnitEntry velocityUnits[] = {
    {"Meters per second", 1, 0},
    {"Feet per second", 3.28084, 0},
    {"Kilometers per hour", 3.6, 0},
    {"Knots", 1.94384, 0},
    {"Miles per hour", 2.23694, 0},
};

const UnitEntry volumeUnits[] = {
    {"Liters", 1, 0},
    {"Cubic feet", 0.0353147, 0},
    {"Cubic inches", 61.0237, 0},
    {"Cubic meters", 0.001, 0},
    {"Fluid ounces", 33.814, 0},
    {"Gallons (Imperial)", 0.219969, 0},
    {"Gallons (US)", 0.264172, 0},
    {"Milliliters", 1000, 0},
    {"Pints (Imperial)", 1.75975, 0},
    {"Pints (US)", 2.11338, 0},
};

struct DimensionEntry
{
    const char *name;
    const UnitEntry *units;
    // Taken with std::size, so a unit added to a table is counted without further change.
    int unitCount;
};

// In the order of UnitDimension.
const DimensionEntry dimensions[] = {
    {"Angle", angleUnits, int(std::size(angleUnits))},
    {"Area", areaUnits, int(std::size(areaUnits))},
    {"Energy", energyUnits, int(std::size(energyUnits))},
    {"Length", lengthUnits, int(std::size(lengthUnits))},
    {"Mass", massUnits, int(std::size(massUnits))},
    {"Power", powerUnits, int(std::size(powerUnits))},
    {"Pressure", pressureUnits, int(std::size(pressureUnits))},
    {"Temperature", temperatureUnits, int(std::size(temperatureUnits))},
    {"Time", timeUnits, int(std::size(timeUnits))},
    {"Velocity", velocityUnits, int(std::size(velocityUnits))},
    {"Volume", volumeUnits, int(std::size(volumeUnits))},
};

const int dimensionCount = int(std::size(dimensions));

// Gives null for a number outside the table, which callers must test before they use the entry.
const DimensionEntry *dimensionEntry(UnitDimension dimension)
{
    const int index = int(dimension);
    if (index < 0 || index >= dimensionCount)
        return nullptr;
    return &dimensions[index];
}

} // namespace

QVector<UnitDimension> unitDimensions()
{
    QVector<UnitDimension> result;
    result.reserve(dimensionCount);
    // Counts up from 0, which relies on the enum having no gaps and as many members as the table
    // has rows.
    for (int i = 0; i < dimensionCount; ++i)
        result.append(UnitDimension(i));
    return result;
}

QString unitDimensionName(UnitDimension dimension)
{
    const DimensionEntry *entry = dimensionEntry(dimension);
    return entry ? QString::fromLatin1(entry->name) : QString();
}

QVector<UnitRecord> unitRecords(UnitDimension dimension)
{
    QVector<UnitRecord> result;
    const DimensionEntry *entry = dimensionEntry(dimension);
    if (!entry)
        return result;
    result.reserve(entry->unitCount);
    for (int i = 0; i < entry->unitCount; ++i) {
        const UnitEntry &unit = entry->units[i];
        result.append({QString::fromLatin1(unit.name), unit.factor, unit.offset});
    }
    return result;
}

// Takes its order from unitRecords, so an index into the names is also an index into the records.
QStringList unitNames(UnitDimension dimension)
{
    QStringList result;
    const QVector<UnitRecord> records = unitRecords(dimension);
    result.reserve(records.size());
    for (const UnitRecord &record : records)
        result.append(record.name);
    return result;
}
