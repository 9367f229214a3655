/*
 * Rescales the numbers of the selected columns so that the sum, the maximum, or both the minimum
 * and maximum of a group land on chosen values, a group being all cells, one column or one row.
 * execute makes three passes: it parses the cells into a flat array, works out the figures of each
 * group from that array, and then writes the new texts. The passes share NaN as the mark of a cell
 * that is not a number. Cells that cannot be scaled get an error text, and the warnings list them
 * along with the negative values.
 */
#include "transforms/format/transformscale.h"

#include "core/numbertext.h"
#include "transform/offendingvalues.h"
#include "transform/parameter.h"
#include "transform/sourceitem.h"
#include "transforms/format/formatcells.h"

#include <cmath>
#include <limits>
#include <vector>

namespace {

// Compared with the selected index of "By", so the order must match byChoices in createParameters.
enum By { Sum = 0, Maximum, MinimumAndMaximum };
// Likewise follows the order of ofChoices for "Of".
enum Of { AllValues = 0, EachColumn, EachRow };

// What one group's values come to.
struct Group
{
    // False until the first value arrives. That value then sets both minimum and maximum, so the
    // zeros below are never mistaken for data: a group of 5 and 8 has the minimum 5, not 0.
    bool any = false;
    double minimum = 0;
    double maximum = 0;
    double sum = 0;
};

} // namespace

QSet<QString> TransformScale::keywords() const
{
    QSet<QString> words = Transform::keywords();
    for (const char *word : {"normalisation", "normalization", "normalise", "normalize", "maximum",
                             "minimum", "scorings", "scores", "feature", "standardization",
                             "rescaling", "rescale", "range", "convert", "scoring", "percentages",
                             "scaling", "scales"})
        words.insert(QLatin1String(word));
    return words;
}

void TransformScale::createParameters(const QList<SourceItem *> &inputs, bool applyDefaults)
{
    Transform::createParameters(inputs, applyDefaults);
    addColumnsParameter(*this, inputs);

    auto from = std::make_unique<Parameter>(ParameterKind::Int, QStringLiteral("From"),
                                            QStringLiteral("Scale from "), 0);
    from->setMinimum(-2147483647);
    from->setToolTip(QStringLiteral("The value to scale from (e.g. if set to 0 the minimum value "
                                    "will be scaled to 0)."));
    // The pointer is kept because the unique_ptr is empty after the move, and the tooltip of "By"
    // further down quotes this option's label. The label ends in a space, which is why it is
    // trimmed there.
    Parameter *fromOption = addOption(std::move(from));
    applyDefault(applyDefaults, fromOption);

    auto to = std::make_unique<Parameter>(ParameterKind::Int, QStringLiteral("To"),
                                          QStringLiteral("Scale to "), 100);
    to->setMinimum(1);
    to->setToolTip(QStringLiteral("The value to scale to (e.g. 100 for a percentage, 1 for 0 to "
                                  "1)."));
    Parameter *toOption = addOption(std::move(to));
    applyDefault(applyDefaults, toOption);

    const QStringList byChoices{QStringLiteral("Sum"), QStringLiteral("Maximum"),
                                QStringLiteral("Minimum & Maximum")};
    auto by = std::make_unique<Parameter>(ParameterKind::Selection, QStringLiteral("By"),
                                          QStringLiteral("Using"), byChoices.first(), byChoices);
    by->setToolTip(QStringLiteral("Scale so that:\n%1: all values sum to the '%4' value.\n%2: the "
                                  "maximum value scales to the '%4' value.\n%3: the minimum value "
                                  "scales to the '%5' value and the maximum value scales to the "
                                  "'%4' value.")
                       .arg(byChoices.at(0), byChoices.at(1), byChoices.at(2),
                            toOption->label().trimmed(), fromOption->label().trimmed()));
    applyDefault(applyDefaults, addOption(std::move(by)));

    const QStringList ofChoices{QStringLiteral("All values"), QStringLiteral("Each column"),
                                QStringLiteral("Each row")};
    auto of = std::make_unique<Parameter>(ParameterKind::Selection, QStringLiteral("Of"),
                                          QStringLiteral("Of"), ofChoices.first(), ofChoices);
    of->setToolTip(QStringLiteral("Whether to scale for all values or separately by column or by "
                                  "row."));
    applyDefault(applyDefaults, addOption(std::move(of)));
}

std::unique_ptr<Transform> TransformScale::clone() const
{
    return cloneAs<TransformScale>();
}

QString TransformScale::displayName() const
{
    return QStringLiteral("Scale");
}

QString TransformScale::typeName() const
{
    return QStringLiteral("Scale");
}

QString TransformScale::description() const
{
    return QStringLiteral("Scale numeric values, e.g. to a percentage or 0 to 1.");
}

// The flag for "From" is true only for "Minimum & Maximum", the one choice for which execute uses
// that value.
ParameterStates TransformScale::parameterStates() const
{
    const Parameter *by = optionByName(QStringLiteral("By"));
    if (!by)
        return ParameterStates();
    return {qMakePair(QStringLiteral("From"), by->selectedIndex() == MinimumAndMaximum)};
}

Dataset TransformScale::execute(const QList<SourceItem *> &inputs, bool &error)
{
    Q_UNUSED(error)
    if (inputs.size() != 1)
        return Dataset();
    const Parameter *columnsOption = optionByName(QStringLiteral("Columns"));
    const Parameter *fromOption = optionByName(QStringLiteral("From"));
    const Parameter *toOption = optionByName(QStringLiteral("To"));
    const Parameter *byOption = optionByName(QStringLiteral("By"));
    const Parameter *ofOption = optionByName(QStringLiteral("Of"));
    if (!columnsOption || !fromOption || !toOption || !byOption || !ofOption)
        return Dataset();

    Dataset output = inputs.first()->dataset();
    const QList<DataIndex> columns = selectedColumns(*columnsOption);
    if (columns.isEmpty()) {
        setResultText(QStringLiteral("No changes"));
        return output;
    }
    const int from = fromOption->toInt();
    const int to = toOption->toInt();
    const int by = byOption->selectedIndex();
    const int of = ofOption->selectedIndex();

    // Reading pass: each cell parsed once, its value kept by row and column.
    const int rowCount = output.rowCount();
    const int width = columns.size();
    const double notRead = std::numeric_limits<double>::quiet_NaN();
    // Laid out row by row, where k is the position among the selected columns and not the dataset
    // column. With 3 selected columns, row 2 and k = 1 sit at 2 * 3 + 1 = 7. The factors are
    // widened to size_t first, so that a large table does not overflow int.
    std::vector<double> values(size_t(rowCount) * size_t(width), notRead);
    // For "Each column" the group number is the dataset's own column index, not k. The group count
    // is therefore the full column count, and the groups of unselected columns are simply never
    // filled.
    auto groupOf = [of](int row, DataIndex column) {
        return of == EachColumn ? column.value() : of == EachRow ? row : 0;
    };
    OffendingValues nonNumeric;
    OffendingValues negative;
    for (int row = 0; row < rowCount; ++row) {
        // Reading reports the first half of the progress and writing the second; the grouping pass
        // between them reports none.
        reportRowProgress(row, rowCount, 0.0, 0.5);
        for (int k = 0; k < width; ++k) {
            const QString &text = output.cell(row, columns.at(k));
            bool ok = false;
            const double value = textToDouble(text, false, true, &ok);
            // The array entry stays NaN, which keeps the cell out of the group figures and makes
            // the writing pass give it the error text.
            if (!ok) {
                nonNumeric.add(output, row, columns.at(k), text);
                continue;
            }
            values[size_t(row) * size_t(width) + size_t(k)] = value;
            // Negative values are only reported; they still count in their group and are scaled.
            // They can push results outside the target: -50 and 150 sum to 100, so scaling the sum
            // to 100 leaves them at -50 and 150.
            if (value < 0)
                negative.add(output, row, columns.at(k), text);
        }
    }

    // Group figures. Sums run from the last value read back to the first.
    const int groupCount = of == EachColumn ? output.columnCount() : of == EachRow ? rowCount : 1;
    // At least one group is made even when "Each row" meets a dataset without rows.
    std::vector<Group> groups(size_t(qMax(groupCount, 1)));
    // Floating-point addition depends on order, so turning these loops round could change the last
    // digits of the results.
    for (int row = rowCount - 1; row >= 0; --row) {
        for (int k = width - 1; k >= 0; --k) {
            const double value = values[size_t(row) * size_t(width) + size_t(k)];
            if (std::isnan(value))
                continue;
            Group &group = groups[size_t(groupOf(row, columns.at(k)))];
            group.minimum = group.any ? qMin(group.minimum, value) : value;
            group.maximum = group.any ? qMax(group.maximum, value) : value;
            group.sum += value;
            group.any = true;
        }
    }
    // Only "Minimum & Maximum" shifts the values; the other two choices keep zero at zero and
    // ignore "From".
    const double base = by == MinimumAndMaximum ? from : 0;
    // Subtracted as doubles because the distance between two ints may not fit in an int.
    const double span = by == MinimumAndMaximum ? double(to) - double(from) : double(to);

    // Writing pass.
    OffendingValues dividedByZero(QStringLiteral("'%1' divided by 0 at column '%2' row %3"));
    const QString numberExpected = QStringLiteral("Error: number expected");
    const QString divideByZero = QStringLiteral("Error: divide by 0");
    qint64 changed = 0;
    qint64 unchanged = 0;
    for (int row = 0; row < rowCount; ++row) {
        reportRowProgress(row, rowCount, 0.5, 0.5);
        for (int k = 0; k < width; ++k) {
            const DataIndex column = columns.at(k);
            const QString &text = output.cell(row, column);
            const double value = values[size_t(row) * size_t(width) + size_t(k)];
            QString newText;
            if (std::isnan(value)) {
                newText = numberExpected;
            } else {
                const Group &group = groups[size_t(groupOf(row, column))];
                const double offset = by == MinimumAndMaximum ? group.minimum : 0;
                // The figure that is to become the whole span. For 10, 20 and 30 scaled from 1 to
                // 5 by minimum and maximum, the offset is 10, the range 20 and the span 4, so 20
                // becomes (20 - 10) * 4 / 20 + 1 = 3. For 1 and 3 scaled to a sum of 100, the
                // range is 4 and the results are 25 and 75.
                const double range = by == MinimumAndMaximum ? group.maximum - group.minimum
                    : by == Maximum                          ? group.maximum
                                                             : group.sum;
                // Happens when a sum cancels out, such as -5 and 5, when the maximum is 0, or when
                // minimum and maximum are equal. The last includes a group with a single number,
                // so "Each row" with one selected column gives this error in each numeric cell.
                if (range == 0) {
                    dividedByZero.add(output, row, column, text);
                    newText = divideByZero;
                } else {
                    newText = formatDouble(((value - offset) * span) / range + base, false, -1,
                                           true);
                }
            }
            // Compares texts, not numbers, so a cell whose value stays the same still counts as
            // changed if it is written differently. A cell that already holds the same error text
            // counts as unchanged.
            if (newText != text) {
                output.setValue(row, column, newText);
                ++changed;
            } else {
                ++unchanged;
            }
        }
    }

    // Adds a heading and its lines for one kind of value, then an empty line to set it apart from
    // the next block. A list that yields no lines adds nothing.
    auto report = [this](const OffendingValues &list, const QString &what) {
        const QStringList block = list.lines(
            QStringLiteral("%1 %2 %3:").arg(QString::number(list.count()), what,
                                            OffendingValues::valueNoun(list.count())));
        if (block.isEmpty())
            return;
        for (const QString &line : block)
            addWarning(line);
        addWarning(QString());
    };
    report(nonNumeric, QStringLiteral("non-numeric"));
    report(dividedByZero, QStringLiteral("divide by 0"));
    report(negative, QStringLiteral("negative"));

    // Non-numeric cells are also in one of the first two counts, so the three do not add up to the
    // number of cells: 1, 3 and "x" scaled to a sum of 100 give 3 changed, 0 unchanged, 1
    // non-numeric.
    if (changed == 0)
        setResultText(QStringLiteral("No changes"));
    else
        setResultText(QStringLiteral("%1 changed, %2 unchanged, %3 non-numeric")
                          .arg(formatInt(changed, true), formatInt(unchanged, true),
                               formatInt(nonNumeric.count(), true)));
    return output;
}
