#include "transforms/column/transformreshape.h"

#include "transform/parameter.h"
#include "transform/sourceitem.h"

namespace {

const QString newSizeName = QStringLiteral("New_Size");

} // namespace

QSet<QString> TransformReshape::keywords() const
{
    return keywordsWith({"rows", "columns", "size", "resize", "shape", "reshape"});
}

void TransformReshape::createParameters(const QList<SourceItem *> &inputs, bool applyDefaults)
{
    Transform::createParameters(inputs, applyDefaults);
    // A new item starts with the input's own width and so changes nothing yet.
    const int width = inputs.size() == 1 && inputs.first() ? inputs.first()->dataset().columnCount()
                                                            : 2;
    Parameter *size = addOption(std::make_unique<Parameter>(
        ParameterKind::Int, newSizeName, QStringLiteral("Number of columns"), width));
    size->setMinimum(1);
    size->setToolTip(QStringLiteral("Change the data to have this many columns.\n"
                                    "The new number of rows will be calculated automatically."));
}

std::unique_ptr<Transform> TransformReshape::clone() const
{
    return cloneAs<TransformReshape>();
}

QString TransformReshape::displayName() const
{
    return QStringLiteral("Reshape");
}

QString TransformReshape::typeName() const
{
    return QStringLiteral("Reshape");
}

QString TransformReshape::description() const
{
    return QStringLiteral("Change the number of columns and rows.");
}

Dataset TransformReshape::execute(const QList<SourceItem *> &inputs, bool &error)
{
    const Dataset *input = singleInput(inputs);
    const Parameter *size = optionByName(newSizeName);
    if (!input || !size)
        return Dataset();

    const Dataset &source = *input;
    const qint64 columnCount = source.columnCount();
    const qint64 rowCount = source.rowCount();
    const int width = size->toInt();
    // A width below 1 can only come from a document; it leaves the data as it is.
    if (columnCount == 0 || width == columnCount || width < 1) {
        setResultText(QStringLiteral("No changes"));
        return source;
    }

    const qint64 cellCount = columnCount * rowCount;
    const qint64 rowsNeeded = (cellCount + width - 1) / width;
    if (!resultFitsInMemory(rowsNeeded, width)) {
        error = true;
        return Dataset();
    }
    const int newRowCount = int(rowsNeeded);
    Dataset output;
    output.setColumnCount(width);
    qint64 cell = 0;
    for (int row = 0; row < newRowCount; ++row) {
        reportRowProgress(row, newRowCount);
        QStringList values;
        values.reserve(width);
        for (int column = 0; column < width; ++column, ++cell) {
            if (cell < cellCount)
                values.append(source.cell(int(cell / columnCount), int(cell % columnCount)));
            else
                values.append(QString());
        }
        output.appendRow(values, false);
    }

    if (source.hasHeader()) {
        QStringList names;
        names.reserve(width);
        for (int column = 0; column < width; ++column)
            names.append(column < columnCount ? source.columnName(column)
                                              : QString::number(column + 1));
        output.setHeader(names);
    }
    for (int column = 0; column < width && column < columnCount; ++column)
        output.setColumnId(column, source.columnId(column));

    setResultText(QStringLiteral("Changed to %1 cols x %2 rows")
                      .arg(QString::number(width), QString::number(newRowCount)));
    return output;
}
