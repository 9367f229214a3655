// Helpers of the column transforms' tests: options set by saved name with
// columns given as 1-based numbers of the source, runs on one source, and
// cells read back by column.
#pragma once

#include "rowtables.h"
#include "slicetestsources.h"
#include "transform/parameter.h"
#include "transform/transform.h"

#include <QVariantMap>

#include <algorithm>
#include <QtTest>

// An int names one column of a single-column option; a list of ints the
// columns of the other column options. Every other value is set as it is.
inline void setColumnTransformOptions(Transform &transform, const QVariantMap &values)
{
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        Parameter *parameter = transform.optionByName(it.key());
        QVERIFY2(parameter, qPrintable(it.key()));
        const bool isNumber = it.value().type() == QVariant::Int;
        const QVariantList list = it.value().toList();
        const bool isList = it.value().type() == QVariant::List
            && std::all_of(list.cbegin(), list.cend(),
                           [](const QVariant &item) { return item.type() == QVariant::Int; });
        switch (parameter->kind()) {
        case ParameterKind::SingleColumn:
            parameter->setValue(isNumber ? parameter->valueForColumnNumber(it.value().toInt())
                                         : it.value());
            break;
        case ParameterKind::MultipleColumns:
        case ParameterKind::RemoveColumns:
        case ParameterKind::ReorderColumns:
            if (isList) {
                QList<int> numbers;
                for (const QVariant &number : list)
                    numbers.append(number.toInt());
                parameter->setValue(parameter->columnNumbersToVariant(numbers));
            } else {
                parameter->setValue(it.value());
            }
            break;
        default:
            parameter->setValue(it.value());
            break;
        }
    }
}

// Builds the transform's parameters for the source, sets the options and runs it.
inline Dataset runColumnTransform(Transform &transform, SourceItem &source,
                                  const QVariantMap &options)
{
    transform.createParameters({&source}, false);
    setColumnTransformOptions(transform, options);
    bool error = false;
    const Dataset result = transform.execute({&source}, error);
    [&error] { QVERIFY(!error); }();
    return result;
}

inline QStringList cellsOfColumn(const Dataset &dataset, int column)
{
    QStringList cells;
    for (int row = 0; row < dataset.rowCount(); ++row)
        cells.append(dataset.cell(DataIndex(row), DataIndex(column)));
    return cells;
}

inline QList<double> progressFractions(const QSignalSpy &spy)
{
    QList<double> fractions;
    for (const QList<QVariant> &arguments : spy)
        fractions.append(arguments.first().toDouble());
    return fractions;
}
