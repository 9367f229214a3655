#include "transforms/other/transformtranspose.h"

#include "transform/parameter.h"
#include "transform/sourceitem.h"

#include <QVector>

QSet<QString> TransformTranspose::keywords() const
{
    QSet<QString> words = Transform::keywords();
    words << QStringLiteral("transposes") << QStringLiteral("rotates") << QStringLiteral("into");
    return words;
}

void TransformTranspose::createParameters(const QList<SourceItem *> &inputs, bool applyDefaults)
{
    Transform::createParameters(inputs, applyDefaults);
    auto header = std::make_unique<Parameter>(ParameterKind::Bool, QStringLiteral("Header"),
                                              QStringLiteral("has header"), false);
    header->setToolTip(QStringLiteral("Check to make the new first row the header."));
    applyDefault(applyDefaults, addOption(std::move(header)));
}

std::unique_ptr<Transform> TransformTranspose::clone() const
{
    return cloneAs<TransformTranspose>();
}

QString TransformTranspose::displayName() const
{
    return QStringLiteral("Transpose");
}

QString TransformTranspose::typeName() const
{
    return QStringLiteral("Transpose");
}

QString TransformTranspose::description() const
{
    return QStringLiteral("Swap rows and columns.");
}

Dataset TransformTranspose::execute(const QList<SourceItem *> &inputs, bool &)
{
    Dataset output;
    if (inputs.size() != 1)
        return output;
    const Parameter *header = optionByName(QStringLiteral("Header"));
    setResultText(QStringLiteral("Transposed"));
    if (!header)
        return output;
    const Dataset &input = inputs.first()->dataset();
    if (!input.hasHeader() && !input.hasRows())
        return output;

    // The input's rows, with its column names as the first one, read one at
    // a time: a copy of them all beside the result would pass the memory
    // ceiling between two of its checks.
    const bool namesFirst = input.hasHeader() && input.hasColumns();
    const int columnCount = input.columnCount();
    const int rowCount = input.rowCount() + (namesFirst ? 1 : 0);
    if (columnCount == 0 || rowCount == 0)
        return output;

    // Each output row gathers one input column; built whole rather than cell
    // by cell, so that no row is copied again on every write.
    QVector<QStringList> transposed(columnCount);
    for (QStringList &values : transposed)
        values.reserve(rowCount);
    for (int row = 0; row < rowCount; ++row) {
        reportRowProgress(row, rowCount);
        const QStringList values = namesFirst && row == 0 ? input.columnNames()
                                                          : input.constRow(DataIndex(row - (namesFirst ? 1 : 0)));
        for (int column = 0; column < columnCount; ++column)
            transposed[column].append(column < values.size() ? values.at(column) : QString());
    }

    // Each gathered row goes as soon as the result holds it: the result
    // takes its place rather than adding to it.
    output.setColumnCount(rowCount);
    for (int column = 0; column < columnCount; ++column) {
        output.appendRow(transposed.at(column), true);
        transposed[column] = QStringList();
    }
    if (header->toBool() && output.hasRows()) {
        output.setHeader(output.constRow(DataIndex(0)));
        output.removeRow(DataIndex(0));
    }
    return output;
}
