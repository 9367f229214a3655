// An upstream item holding a fixed dataset, and helpers to set options and
// read results, for the tests of the row transforms.
#pragma once

#include "core/dataset.h"
#include "core/enums.h"
#include "transform/parameter.h"
#include "transform/sourceitem.h"
#include "transform/transform.h"

#include <algorithm>

#include <QList>
#include <QtTest>
#include <QStringList>
#include <QVariantMap>

class TableSource : public SourceItem
{
public:
    TableSource(const QStringList &names, const QList<QStringList> &rows, bool hasHeader = true,
                int itemId = 1)
        : m_id(itemId)
    {
        m_dataset.setColumnCount(names.size());
        if (hasHeader)
            m_dataset.setHeader(names);
        for (const QStringList &row : rows)
            m_dataset.appendRow(row, true);
        m_dataset.assignColumnIds(itemId);
    }
    int id() const override { return m_id; }
    const Dataset &dataset() const override { return m_dataset; }
    int state() const override { return int(ItemStatus::UpToDate); }
    QString displayName() const override { return QStringLiteral("table"); }

private:
    int m_id;
    Dataset m_dataset;
};

// Rows whose one cell is its 1-based number.
inline QList<QStringList> numberedRows(int count)
{
    QList<QStringList> rows;
    for (int row = 1; row <= count; ++row)
        rows.append({QString::number(row)});
    return rows;
}

inline bool isNumberList(const QVariant &value)
{
    if (value.type() != QVariant::List)
        return false;
    const QVariantList items = value.toList();
    return std::all_of(items.cbegin(), items.cend(),
                       [](const QVariant &item) { return item.type() == QVariant::Int; });
}

// Sets the named options; an int given to a single-column option is a
// 1-based column number of its source, and a list of ints given to a
// several-columns option a list of them.
inline void setOptions(Transform &transform, const QVariantMap &values)
{
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        Parameter *parameter = transform.optionByName(it.key());
        QVERIFY2(parameter, qPrintable(it.key()));
        if (parameter->kind() == ParameterKind::SingleColumn && it.value().type() == QVariant::Int) {
            parameter->setValue(parameter->valueForColumnNumber(it.value().toInt()));
        } else if (parameter->kind() == ParameterKind::MultipleColumns && isNumberList(it.value())) {
            QList<int> numbers;
            for (const QVariant &number : it.value().toList())
                numbers.append(number.toInt());
            parameter->setValue(parameter->columnNumbersToVariant(numbers));
        } else {
            parameter->setValue(it.value());
        }
    }
}

inline QList<QStringList> rowsOf(const Dataset &dataset)
{
    QList<QStringList> rows;
    for (int row = 0; row < dataset.rowCount(); ++row)
        rows.append(dataset.constRow(DataIndex(row)));
    return rows;
}

// The input rows at the given positions.
inline QList<QStringList> pickRows(const QList<QStringList> &rows, const QList<int> &positions)
{
    QList<QStringList> picked;
    for (const int position : positions)
        picked.append(rows.at(position));
    return picked;
}

inline QStringList optionNames(const Transform &transform)
{
    QStringList names;
    const QList<Parameter *> options = transform.options();
    for (const Parameter *parameter : options)
        names.append(parameter->name());
    return names;
}
