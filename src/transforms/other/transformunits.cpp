#include "transforms/other/transformunits.h"

#include "transforms/other/unittables.h"

void TransformUnits::buildUnitMap()
{
    UnitMap &map = storedUnitMap();
    const QVector<UnitDimension> dimensions = unitDimensions();
    for (const UnitDimension dimension : dimensions) {
        const QVector<UnitRecord> records = unitRecords(dimension);
        for (const UnitRecord &record : records)
            map.insert(record.name, qMakePair(record.factor, record.offset));
    }
}

const UnitMap &TransformUnits::unitMap()
{
    return storedUnitMap();
}

UnitMap &TransformUnits::storedUnitMap()
{
    static UnitMap map;
    return map;
}
