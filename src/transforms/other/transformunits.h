#pragma once

#include "transform/transform.h"

#include <QMap>
#include <QPair>
#include <QString>

// Unit name -> (factor, offset) for every unit of every dimension.
using UnitMap = QMap<QString, QPair<double, double>>;

// Converts the numbers of the chosen columns from one unit of a dimension to
// another, in place.
class TransformUnits : public Transform
{
    Q_OBJECT

public:
    // Fills the shared unit map once at start-up; every conversion reads it.
    static void buildUnitMap();
    // A name that is not a unit reads as (0, 0) through UnitMap::value.
    static const UnitMap &unitMap();

    int typeId() const override { return 71; }
    QSet<QString> keywords() const override;
    int category() const override { return Other; }
    bool isAdvanced() const override { return true; }
    bool supportsCompareChanges() const override { return true; }
    bool keepsCellMarks() const override { return false; }
    void createParameters(const QList<SourceItem *> &inputs, bool applyDefaults) override;
    std::unique_ptr<Transform> clone() const override;
    QString displayName() const override;
    QString typeName() const override;
    Dataset execute(const QList<SourceItem *> &inputs, bool &error) override;
    QString description() const override;
    int minimumInputs() const override { return 1; }
    int maximumInputs() const override { return 1; }
    bool usesDateFormats() const override { return false; }
    bool hasDependentParameters() const override { return true; }
    ParameterStates parameterStates() const override;

private:
    static UnitMap &storedUnitMap();
};
