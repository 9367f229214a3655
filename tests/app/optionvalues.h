// Sets a transform's options from (name, value) pairs, column options by
// 1-based column numbers of their source, as a person picks them.
#pragma once

#include "transform/parameter.h"
#include "transform/sortlevel.h"
#include "transform/transform.h"

#include <QVariantMap>

// False, naming the option, when the kind has no option of that name.
inline bool setOptionValues(Transform *transform, const QVariantMap &values, QString *missing)
{
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        Parameter *parameter = transform->optionByName(it.key());
        if (!parameter) {
            *missing = it.key();
            return false;
        }
        const int number = it.value().toInt();
        if (parameter->kind() == ParameterKind::SingleColumn)
            parameter->setValue(parameter->valueForColumnNumber(number));
        else if (parameter->kind() == ParameterKind::MultipleColumns)
            parameter->setValue(parameter->columnNumbersToVariant({number}));
        else if (parameter->kind() == ParameterKind::SortColumns || parameter->kind() == ParameterKind::PivotColumns)
            parameter->setValue(sortLevelsToVariant({{parameter->columnIdForNumber(number), false}}));
        else
            parameter->setValue(it.value());
    }
    return true;
}
