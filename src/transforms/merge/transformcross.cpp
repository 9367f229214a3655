/*
 * Builds the product of its inputs' rows by numbering the result rows and working out from each
 * number which row of each input belongs there. execute first counts the rows, then refuses a
 * result that is too long or too large, and otherwise fills it and sets the joined columns. The
 * ids it stores at the end are what orderInputs compares with next time.
 */
#include "transforms/merge/transformcross.h"

#include "core/numbertext.h"
#include "transform/sourceitem.h"
#include "transforms/merge/keycolumns.h"
#include "transforms/merge/sidebysidecolumns.h"

#include <limits>
#include <vector>

QSet<QString> TransformCross::keywords() const
{
    QSet<QString> words = Transform::keywords();
    words << QStringLiteral("products") << QStringLiteral("cartesian") << QStringLiteral("cross");
    return words;
}

std::unique_ptr<Transform> TransformCross::clone() const
{
    return cloneAs<TransformCross>();
}

QString TransformCross::displayName() const
{
    return QStringLiteral("Cross");
}

QString TransformCross::typeName() const
{
    return QStringLiteral("Cross");
}

QString TransformCross::description() const
{
    return QStringLiteral("Create every combination of rows in each input dataset.");
}

QString TransformCross::iconFileName() const
{
    return QStringLiteral("cross.png");
}

bool TransformCross::orderInputs(const QList<SourceItem *> &inputs)
{
    // The lists are compared in order, so swapping two inputs counts as a change until execute has
    // stored the new order.
    return inputs.size() >= 2 && inputIds(inputs) != m_inputIds;
}

Dataset TransformCross::execute(const QList<SourceItem *> &inputs, bool &error)
{
    Dataset result;
    const int count = inputs.size();
    if (count == 1) {
        result = inputs.first()->dataset();
        setResultText(QStringLiteral("No changes"));
    } else if (count >= 2) {
        QList<const Dataset *> datasets;
        qint64 rows = 1;
        bool anyEmpty = false;
        bool tooMany = false;
        for (const SourceItem *input : inputs) {
            const Dataset &dataset = input->dataset();
            datasets.append(&dataset);
            anyEmpty = anyEmpty || !dataset.hasRows();
            // Stops before the product can overflow; an empty input still makes it 0.
            if (!tooMany) {
                // rows is at most the int maximum before each step, and so is rowCount, so the
                // product fits in 64 bits.
                rows *= dataset.rowCount();
                tooMany = rows > std::numeric_limits<int>::max();
            }
        }
        // Zero wins over a limit passed earlier: 100000 x 100000 x 0 rows is an empty result, not
        // too many.
        if (anyEmpty) {
            rows = 0;
            tooMany = false;
        }

        if (tooMany) {
            addWarning(QStringLiteral("Too many rows"));
            setResultText(QStringLiteral("Too many rows"));
        } else {
            // The last input changes fastest: input j's row is (i / divisor(j)) mod rows(j).
            std::vector<qint64> divisors(size_t(count), 1);
            // With 2, 3 and 4 rows the divisors are 12, 4 and 1. Result row 17 then takes row 17 /
            // 12 % 2 = 1, row 17 / 4 % 3 = 1 and row 17 % 4 = 1.
            for (int j = count - 2; j >= 0; --j)
                divisors[size_t(j)] = divisors[size_t(j) + 1] * datasets.at(j + 1)->rowCount();
            int width = 0;
            for (const Dataset *dataset : qAsConst(datasets))
                width += dataset->columnCount();

            if (width >= 1 && !resultFitsInMemory(rows, width)) {
                error = true;
                // Stored on refusal too, so that orderInputs does not report the same inputs as
                // changed.
                m_inputIds = inputIds(inputs);
                return Dataset();
            }
            if (width >= 1) {
                result.setColumnCount(width);
                for (qint64 row = 0; row < rows; ++row) {
                    reportRowProgress(int(row), int(rows));
                    QStringList cells;
                    cells.reserve(width);
                    for (int j = 0; j < count; ++j) {
                        const Dataset &dataset = *datasets.at(j);
                        // An input without rows makes rows 0, so the loop does not run and the
                        // remainder is not taken by zero.
                        const int inputRow = int((row / divisors[size_t(j)]) % dataset.rowCount());
                        SideBySideColumns::appendCells(cells, dataset, inputRow, dataset.columnCount());
                    }
                    result.appendRow(cells, false);
                }
                SideBySideColumns(datasets).applyTo(result);
            }
            setResultText(QStringLiteral("Crossed %1 inputs").arg(formatInt(count, true)));
        }
    }
    result.rebuildColumnIds();
    m_inputIds = inputIds(inputs);
    return result;
}
