// Options of the analysis kinds set from plain test values: column options
// take 1-based column numbers of their source (an int for one column, a list
// of ints for several columns or for pivot levels), every other option its
// value as it is.
#pragma once

#include "rowtables.h"
#include "slicetestsources.h"
#include "transform/sortlevel.h"

#include <QtTest>
#include <QVariantMap>

inline QVariant columnOptionValue(const Parameter &parameter, const QVariant &value)
{
    switch (parameter.kind()) {
    case ParameterKind::SingleColumn:
        if (value.type() == QVariant::Int)
            return parameter.valueForColumnNumber(value.toInt());
        break;
    case ParameterKind::MultipleColumns: {
        QList<int> numbers;
        for (const QVariant &number : value.toList())
            numbers.append(number.toInt());
        return parameter.columnNumbersToVariant(numbers);
    }
    case ParameterKind::PivotColumns: {
        QList<SortLevel> levels;
        for (const QVariant &number : value.toList())
            levels.append({parameter.columnIdForNumber(number.toInt()), true});
        return sortLevelsToVariant(levels);
    }
    default:
        break;
    }
    return value;
}

inline void setAnalysisOptions(Transform &transform, const QVariantMap &values)
{
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        Parameter *parameter = transform.optionByName(it.key());
        QVERIFY2(parameter, qPrintable(it.key()));
        parameter->setValue(columnOptionValue(*parameter, it.value()));
    }
}

inline QVariantList columnNumbers(std::initializer_list<int> values)
{
    QVariantList list;
    for (int value : values)
        list.append(value);
    return list;
}

// What the palette and documents know of an analysis kind.
struct KindIdentity
{
    int typeId;
    QString name; // display name and type name, unless typeName is given
    QString description;
    bool advanced;
    QStringList keywords; // some of the search words
    QString typeName = QString();
};

inline void verifyIdentity(const Transform &transform, const KindIdentity &kind)
{
    QCOMPARE(transform.typeId(), kind.typeId);
    QCOMPARE(transform.category(), int(Transform::Analysis));
    QCOMPARE(transform.displayName(), kind.name);
    QCOMPARE(transform.typeName(), kind.typeName.isEmpty() ? kind.name : kind.typeName);
    QCOMPARE(transform.description(), kind.description);
    QCOMPARE(transform.isAdvanced(), kind.advanced);
    QVERIFY(!transform.supportsCompareChanges());
    QVERIFY(!transform.hasVerifyResults());
    const QSet<QString> words = transform.keywords();
    for (const QString &word : kind.keywords)
        QVERIFY2(words.contains(word), qPrintable(word));
}

// Declares the kind's options for the inputs, sets the given ones and runs it;
// the analysis kinds never set the error flag.
inline Dataset executeWith(Transform &transform, const QList<SourceItem *> &inputs,
                           const QVariantMap &options)
{
    transform.createParameters(inputs, false);
    setAnalysisOptions(transform, options);
    bool error = false;
    const Dataset output = transform.execute(inputs, error);
    if (error)
        QTest::qFail("execute set the error flag", __FILE__, __LINE__);
    return output;
}
