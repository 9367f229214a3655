#pragma once

#include <QString>

class Parameter;
class Transform;

// The "Drilldown" option of the kinds whose result rows can remember the
// input rows they came from: off at first, remembered for new items.
class DrilldownOption
{
public:
    static QString name();
    static Parameter *add(Transform &transform, bool applyDefaults);
};
