/*
 * Turns the top rows of a dataset into column names. The work is done on a copy of the input: one
 * name per column is joined from the cells of those rows, led by the present name when appending,
 * and the rows are removed once the names are set. That order matters, because the names are read
 * from the very rows that go. The result text comes from comparing the finished copy with the
 * input, so it tells what changed and not which options were chosen.
 */
#include "transforms/row/transformheader.h"

#include "core/memoryceiling.h"
#include "transform/parameter.h"
#include "transform/sourceitem.h"
#include "transforms/row/rowtexts.h"

namespace {

const QString numRowsName = QStringLiteral("Num_Rows");
const QString modeName = QStringLiteral("Mode");
const QString delimiterName = QStringLiteral("Delimiter");

// The values are positions in the list of modes built in createParameters, so the two must keep
// the same order.
enum HeaderMode { Overwrite = 0, Append = 1 };

} // namespace

QSet<QString> TransformHeader::keywords() const
{
    QSet<QString> words = Transform::keywords();
    words << QStringLiteral("headers") << QStringLiteral("appends") << QStringLiteral("overwrites")
          << QStringLiteral("moves") << QStringLiteral("columns") << QStringLiteral("names");
    return words;
}

void TransformHeader::createParameters(const QList<SourceItem *> &inputs, bool applyDefaults)
{
    Transform::createParameters(inputs, applyDefaults);

    Parameter *numRows = addOption(std::make_unique<Parameter>(
        ParameterKind::Int, numRowsName, QStringLiteral("Top rows to move"), 1));
    numRows->setToolTip(
        QStringLiteral("Number of rows to move from the top of the dataset to the header."));
    // Zero is allowed and moves nothing, so it is highlighted instead of being ruled out by the
    // minimum.
    numRows->setHighlightZero(true);
    numRows->setMinimum(0);
    applyDefault(applyDefaults, numRows);

    const QStringList modes{QStringLiteral("Overwrite"), QStringLiteral("Append")};
    Parameter *mode = addOption(std::make_unique<Parameter>(
        ParameterKind::Selection, modeName, QStringLiteral("Existing header"), modes.first(), modes));
    mode->setToolTip(QStringLiteral("Whether to overwrite or append to the existing header."));
    applyDefault(applyDefaults, mode);

    Parameter *delimiter = addOption(std::make_unique<Parameter>(
        ParameterKind::Text, delimiterName, QStringLiteral("Delimiter"), QString()));
    delimiter->setToolTip(QStringLiteral(
        "Text to separate elements of each header if moving multiple rows or appending."));
    // No delimiter is a valid choice.
    delimiter->setHighlightText(false);
    applyDefault(applyDefaults, delimiter);
}

std::unique_ptr<Transform> TransformHeader::clone() const
{
    return cloneAs<TransformHeader>();
}

QString TransformHeader::displayName() const
{
    return QStringLiteral("Header");
}

QString TransformHeader::typeName() const
{
    return QStringLiteral("Header");
}

QString TransformHeader::description() const
{
    return QStringLiteral("Move rows to the header.");
}

// A delimiter matters once two pieces can meet in one name: the present name and a cell, or the
// cells of two rows. Overwriting from a single row gives one piece at most, so the field is
// disabled.
ParameterStates TransformHeader::parameterStates() const
{
    const Parameter *numRows = optionByName(numRowsName);
    const Parameter *mode = optionByName(modeName);
    if (!numRows || !mode)
        return ParameterStates();
    return {qMakePair(delimiterName, mode->selectedIndex() == Append || numRows->toInt() > 1)};
}

Dataset TransformHeader::execute(const QList<SourceItem *> &inputs, bool &)
{
    Dataset output;
    if (inputs.size() != 1)
        return output;
    const Parameter *numRows = optionByName(numRowsName);
    const Parameter *mode = optionByName(modeName);
    const Parameter *delimiter = optionByName(delimiterName);
    if (!numRows || !mode || !delimiter)
        return output;

    const Dataset &before = inputs.first()->dataset();
    output = before;

    // Capped at the rows present: asking for 5 of 3 rows moves all 3 and leaves none. With zero,
    // or with an empty dataset, the block below is skipped and the copy stays as it is.
    const int rowsToMove = qMin(numRows->toInt(), output.rowCount());
    if (rowsToMove >= 1) {
        const QString separator = delimiter->toString();
        const bool append = mode->selectedIndex() == Append;
        QStringList names;
        names.reserve(output.columnCount());
        for (int column = 0; column < output.columnCount(); ++column) {
            QStringList parts;
            if (append)
                parts.append(output.columnName(column));
            // The cells read, and the name joined of them.
            double bytes = double(output.columnName(column).size()) * sizeof(QChar);
            for (int row = 0; row < rowsToMove; ++row)
                bytes += output.cellReadBytes(row, column) + output.cellStringBytes(row, column);
            // Comes before the cells of the column are read and joined, since afterwards the
            // memory would already be in use. The sum is a double, so many long cells cannot wrap
            // it as they could an int.
            MemoryCeiling::requireCopy(bytes);
            for (int row = 0; row < rowsToMove; ++row) {
                const QString &cell = output.cell(row, column);
                // Empty cells are left out so that they bring no doubled delimiters: "A", "" and
                // "B" joined by "-" give "A-B". When overwriting, a column with nothing but empty
                // cells is handed an empty name.
                if (!cell.isEmpty())
                    parts.append(cell);
            }
            names.append(parts.join(separator));
        }
        output.setHeader(names);
        // Index 0 each time, because every removal brings the next row to the top.
        for (int row = 0; row < rowsToMove; ++row)
            output.removeRow(0);
    }

    QStringList changes;
    // Names that come out as they were do not count as an update, even though the header was set.
    // The removed rows are reported on their own, so either part can appear without the other.
    if (output.columnNames() != before.columnNames())
        changes.append(QStringLiteral("Header names updated"));
    if (output.rowCount() < before.rowCount())
        changes.append(removedRowsText(before.rowCount() - output.rowCount()));
    setResultText(changes.isEmpty() ? QStringLiteral("No changes")
                                    : changes.join(QStringLiteral(", ")));
    return output;
}
