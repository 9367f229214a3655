#include "transforms/format/transformslide.h"

#include "core/enums.h"
#include "core/numbertext.h"
#include "transform/parameter.h"
#include "transform/sourceitem.h"
#include "transforms/format/directionoptions.h"

#include <QVector>

namespace {

// Packs the non-empty texts of values[first, end) towards its end (toEnd) or
// its start, keeping their order; the empty texts go to the other side.
void pack(QStringList &values, int first, int end, bool toEnd)
{
    QStringList filled;
    for (int i = first; i < end; ++i) {
        if (!values.at(i).isEmpty())
            filled.append(values.at(i));
    }
    const int empties = (end - first) - filled.size();
    if (empties == 0)
        return;
    int position = first;
    if (toEnd) {
        for (int i = 0; i < empties; ++i)
            values[position++] = QString();
    }
    for (const QString &text : qAsConst(filled))
        values[position++] = text;
    if (!toEnd) {
        while (position < end)
            values[position++] = QString();
    }
}

} // namespace

QSet<QString> TransformSlide::keywords() const
{
    QSet<QString> words = Transform::keywords();
    for (const char *word : {"fills", "aligns", "indents", "unindents", "justify", "up", "down",
                             "left", "right", "empty", "moves", "shuffles", "across"})
        words.insert(QLatin1String(word));
    return words;
}

void TransformSlide::createParameters(const QList<SourceItem *> &inputs, bool applyDefaults)
{
    Transform::createParameters(inputs, applyDefaults);
    DirectionOptions::declare(
        *this, inputs, applyDefaults,
        {QStringLiteral("Direction to move non-empty values. E.g. '%1' means move non-empty values "
                        "downward into empty cells."),
         QStringLiteral("Use '%1' to slide a cell only when it has the same value in the 'Key "
                        "column' column as an adjacent cell."),
         QStringLiteral("Only slide if the 2 adjacent rows have the same value in this column.")});
}

std::unique_ptr<Transform> TransformSlide::clone() const
{
    return cloneAs<TransformSlide>();
}

QString TransformSlide::displayName() const
{
    return QStringLiteral("Slide");
}

QString TransformSlide::typeName() const
{
    return QStringLiteral("Slide");
}

QString TransformSlide::description() const
{
    return QStringLiteral("Move non-empty values in selected columns to adjacent empty cells.");
}

ParameterStates TransformSlide::parameterStates() const
{
    return DirectionOptions::states(*this);
}

Dataset TransformSlide::execute(const QList<SourceItem *> &inputs, bool &error)
{
    Q_UNUSED(error)
    if (inputs.size() != 1)
        return Dataset();
    DirectionOptions options;
    if (!DirectionOptions::read(*this, options))
        return Dataset();

    const Dataset &input = inputs.first()->dataset();
    Dataset output = input;
    if (options.columns.isEmpty()) {
        setResultText(QStringLiteral("No changes"));
        return output;
    }

    const int rowCount = output.rowCount();
    const bool toEnd = options.direction == int(Direction::Down)
        || options.direction == int(Direction::Right);
    qint64 changed = 0;
    if (options.isVertical()) {
        // Values never cross from one run of rows sharing a key into another:
        // each run is packed on its own, which is what moving values one row
        // at a time between rows of equal keys comes to.
        for (int k = 0; k < options.columns.size(); ++k) {
            reportProgress(double(k) / options.columns.size());
            const DataIndex column = options.columns.at(k);
            const QStringList values = output.columnValues(column);
            QStringList packed = values;
            int runStart = 0;
            while (runStart < rowCount) {
                int runEnd = runStart + 1;
                while (runEnd < rowCount && options.sameKey(input, runEnd - 1, runEnd))
                    ++runEnd;
                pack(packed, runStart, runEnd, toEnd);
                runStart = runEnd;
            }
            if (packed != values) {
                output.setColumnValues(column, packed);
                ++changed;
            }
        }
    } else {
        // Unselected columns stay in place and split a row into stretches of
        // adjacent selected columns, each packed on its own.
        QVector<bool> selected(output.columnCount(), false);
        for (const DataIndex column : qAsConst(options.columns))
            selected[column.value()] = true;
        for (int row = 0; row < rowCount; ++row) {
            reportRowProgress(row, rowCount);
            const QStringList &values = output.constRow(row);
            QStringList packed = values;
            int column = 0;
            while (column < packed.size()) {
                if (!selected.value(column)) {
                    ++column;
                    continue;
                }
                int stretchEnd = column + 1;
                while (stretchEnd < packed.size() && selected.value(stretchEnd))
                    ++stretchEnd;
                pack(packed, column, stretchEnd, toEnd);
                column = stretchEnd;
            }
            if (packed != values) {
                output.setRow(row, packed);
                ++changed;
            }
        }
    }

    if (changed == 0) {
        setResultText(QStringLiteral("No changes"));
    } else {
        const bool one = changed < 2;
        const QString noun = options.isVertical()
            ? (one ? QStringLiteral("column") : QStringLiteral("columns"))
            : (one ? QStringLiteral("row") : QStringLiteral("rows"));
        setResultText(QStringLiteral("%1 %2 changed").arg(formatInt(changed, true), noun));
    }
    return output;
}
