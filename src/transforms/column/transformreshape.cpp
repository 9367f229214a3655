#include "transforms/column/transformreshape.h"

#include "core/cellstore.h"

#include "transform/parameter.h"
#include "transform/sourceitem.h"

#include <vector>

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
    // The rows name the texts of the input's cells where they lie.
    const CellStore inputCells = source.packedCells();
    const CellStore::SharedTexts shared({&inputCells});
    if (!resultFitsInMemory(rowsNeeded, width, shared.isValid())) {
        error = true;
        return Dataset();
    }
    const int newRowCount = int(rowsNeeded);
    CellStore table;
    // Taken once: a list of row references that doubles as it grows would
    // hold both lists between two checks.
    table.reserveRows(newRowCount);
    CellStore::CopiedTexts copied;
    std::vector<CellStore::CellRun> runs;
    // Wide rows report more often, so that the ceiling is checked as the
    // result grows by about the same room.
    const int rowsPerReport = qBound(1, 65536 / width, 1000);
    qint64 cell = 0;
    for (int row = 0; row < newRowCount; ++row, cell += width) {
        if (row % rowsPerReport == 0)
            reportProgress(double(row) / newRowCount);
        // Runs of the input's rows that make this row; past the last cell
        // the row is empty.
        runs.clear();
        for (qint64 from = cell, end = qMin(cell + width, cellCount); from < end;) {
            const int column = int(from % columnCount);
            const int count = int(qMin<qint64>(end - from, columnCount - column));
            runs.push_back({&inputCells, int(from / columnCount), column, count});
            from += count;
        }
        table.appendRowOfRuns(runs.data(), int(runs.size()), shared, copied);
    }
    Dataset output;
    output.setColumnCount(width);
    output.takeCells(std::move(table), width);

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
