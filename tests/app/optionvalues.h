// Sets a transform's options from (name, value) pairs, column options by
// 1-based column numbers of their source, as a person picks them.
#pragma once

#include "transform/columnoption.h"
#include "transform/condition.h"
#include "transform/filterterms.h"
#include "transform/parameter.h"
#include "transform/sortlevel.h"
#include "transform/transform.h"

#include <QVariantMap>

inline QList<int> columnNumbers(const QVariantList &list)
{
    QList<int> numbers;
    for (const QVariant &number : list)
        numbers.append(number.toInt());
    return numbers;
}

// False, naming the option, when the kind has no option of that name; a
// column option of several columns takes a list of their numbers.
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
        else if (parameter->kind() == ParameterKind::MultipleColumns && it.value().type() == QVariant::List)
            parameter->setValue(parameter->columnNumbersToVariant(columnNumbers(it.value().toList())));
        else if (parameter->kind() == ParameterKind::MultipleColumns)
            parameter->setValue(parameter->columnNumbersToVariant({number}));
        else if (parameter->kind() == ParameterKind::SortColumns || parameter->kind() == ParameterKind::PivotColumns)
            parameter->setValue(sortLevelsToVariant({{parameter->columnIdForNumber(number), false}}));
        else
            parameter->setValue(it.value());
    }
    return true;
}

// Sets one option from the form a test table gives it: a column by its
// 1-based number, sort levels as signed numbers (negative for descending),
// filter terms as [keep, match any, [column, operator, value]...], column
// options as one aggregate per column. False when a column is not found.
inline bool setOptionValue(Parameter *parameter, const QVariant &value)
{
    switch (parameter->kind()) {
    case ParameterKind::SingleColumn:
        parameter->setValue(parameter->valueForColumnNumber(value.toInt()));
        return true;
    case ParameterKind::SortColumns: {
        QList<SortLevel> levels;
        for (const QVariant &key : value.toList()) {
            const ColumnId column = parameter->columnIdForNumber(qAbs(key.toInt()));
            if (column.isNull())
                return false;
            levels.append({column, key.toInt() > 0});
        }
        parameter->setValue(sortLevelsToVariant(levels));
        return true;
    }
    case ParameterKind::FilterColumns: {
        const QVariantList list = value.toList();
        FilterTerms terms;
        terms.clear();
        terms.keep = list.at(0).toBool();
        terms.matchAny = list.at(1).toBool();
        for (const QVariant &element : list.mid(2)) {
            const QVariantList fields = element.toList();
            terms.terms.append(Condition(parameter->columnIdForNumber(fields.at(0).toInt()), fields.at(1).toInt(),
                                         fields.at(2).toString()));
        }
        parameter->setValue(filterTermsToVariant(terms));
        return true;
    }
    case ParameterKind::ColumnOptions: {
        QList<ColumnOption> options;
        const QVariantList list = value.toList();
        for (int column = 0; column < list.size(); ++column)
            options.append({parameter->columnIdForNumber(column + 1), list.at(column).toInt()});
        parameter->setValue(columnOptionsToVariant(options));
        return true;
    }
    default:
        parameter->setValue(value);
        return true;
    }
}
