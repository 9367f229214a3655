/*
 * Fills a new column of the top dataset with values read off a curve that the bottom dataset
 * describes. execute turns the bottom rows into sorted points, then looks up each top sample with
 * valueAt, which relies on that order. Cells that are not numbers are gathered on the way and
 * reported at the end. createParameters offers the three columns and the type and suggests numeric
 * columns for a new item; the input handlers keep those column parameters tied to the right
 * dataset.
 */
#include "transforms/merge/transforminterpolate.h"

#include "core/numbertext.h"
#include "transform/findinglist.h"
#include "transform/parameter.h"
#include "transform/sourceitem.h"
#include "transforms/merge/addedcolumn.h"
#include "transforms/merge/keycolumns.h"

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

namespace {

const QString topSampleName = QStringLiteral("Top_Sample_Column");
const QString bottomSampleName = QStringLiteral("Bottom_Sample_Column");
const QString bottomValueName = QStringLiteral("Bottom_Value_Column");
const QString interpolationTypeName = QStringLiteral("Interpolation_Type");

// The values are positions in the list of choices that createParameters builds, because execute
// passes the selected index straight to valueAt. Reordering one means reordering the other.
enum InterpolationType { Piecewise = 0, Linear = 1 };

// Datasets this long are not sampled for numeric columns when an item is made.
constexpr int maximumGuessRows = 10000;

// A sample value and the value at it.
using Point = std::pair<double, double>;

// number is overwritten even when the text is not a number, so callers must look at the answer
// before using it.
bool readNumber(const QString &cell, double &number)
{
    bool ok = false;
    number = textToDouble(cell, false, true, &ok);
    return ok;
}

// Needs at least one point, sorted by sample. For the points (0, 0) and (10, 100), sample 4 gives
// 40 when linear and 0 when piecewise, as 0 is the nearer end.
double valueAt(const std::vector<Point> &points, double sample, int type)
{
    // Samples at or beyond either end take the end point's value; the curve is not extended. These
    // two tests also guarantee that the search below finds a point on both sides.
    if (sample <= points.front().first)
        return points.front().second;
    if (sample >= points.back().first)
        return points.back().second;
    // The last point at or below the sample and the one after it.
    const auto above = std::upper_bound(points.cbegin(), points.cend(), sample,
                                        [](double value, const Point &point) { return value < point.first; });
    // above is neither the first point nor the end, as the sample lies strictly between the outer
    // ones. Where several points share a sample, low is the last of them, which after sorting has
    // the largest value.
    const Point &low = *(above - 1);
    const Point &high = *above;
    // The nearer point wins and a tie goes to the lower one: between 0 and 10, sample 5 takes the
    // value at 0.
    if (type == Piecewise)
        return high.first - sample >= sample - low.first ? low.second : high.second;
    // The divisor cannot be zero: high lies above the sample and low at or below it, even when
    // samples repeat.
    return ((high.second - low.second) * (sample - low.first)) / (high.first - low.first) + low.second;
}

QString valuesNoun(int count)
{
    return count == 1 ? QStringLiteral("value") : QStringLiteral("values");
}

} // namespace

QSet<QString> TransformInterpolate::keywords() const
{
    QSet<QString> words = Transform::keywords();
    words << QStringLiteral("linear") << QStringLiteral("piecewise") << QStringLiteral("interpolating")
          << QStringLiteral("interpolation") << QStringLiteral("numerical") << QStringLiteral("values")
          << QStringLiteral("sampling") << QStringLiteral("samples") << QStringLiteral("interpolates");
    return words;
}

void TransformInterpolate::createParameters(const QList<SourceItem *> &inputs, bool applyDefaults)
{
    // orderInputs picks the column parameters by position, 2 to 4, so the order in which
    // parameters are added here matters.
    Transform::createParameters(inputs, applyDefaults);
    addNewNameParameters(*this, applyDefaults);

    // value() gives a null pointer for an input that is not connected yet, so the parameters are
    // made either way.
    SourceItem *topInput = inputs.value(0);
    SourceItem *bottomInput = inputs.value(1);
    Parameter *topSample = addOption(std::make_unique<Parameter>(
        ParameterKind::SingleColumn, topSampleName, QStringLiteral("Top sample column"), topInput));
    topSample->setToolTip(QStringLiteral("Select the column in the top input dataset that you want to sample in "
                                         "the bottom input dataset."));
    Parameter *bottomSample = addOption(std::make_unique<Parameter>(
        ParameterKind::SingleColumn, bottomSampleName, QStringLiteral("Bottom sample column"), bottomInput));
    bottomSample->setToolTip(
        QStringLiteral("Select a column in the bottom dataset matching '%1'.").arg(topSample->label()));
    Parameter *bottomValue = addOption(std::make_unique<Parameter>(
        ParameterKind::SingleColumn, bottomValueName, QStringLiteral("Bottom value column"), bottomInput));
    bottomValue->setToolTip(QStringLiteral("Select a column in the bottom dataset containing the values you "
                                           "want to interpolate."));

    const QStringList types{QStringLiteral("Piecewise"), QStringLiteral("Linear")};
    Parameter *type = addOption(std::make_unique<Parameter>(
        ParameterKind::Selection, interpolationTypeName, QStringLiteral("Interpolation type"), types.at(Linear), types));
    type->setToolTip(QStringLiteral("The type of interpolation.\n\nClick the ? button for more details."));
    applyDefault(applyDefaults, type);

    // The suggestions below read both datasets, so they need both inputs; a saved item keeps its
    // own choice.
    if (!applyDefaults || inputs.size() < 2)
        return;
    const Dataset &top = topInput->dataset();
    if (top.rowCount() < maximumGuessRows) {
        const QList<DataIndex> numeric = top.numericColumns(1, true);
        // numericColumns counts columns from 0 and the parameter from 1, hence the added 1.
        if (!numeric.isEmpty())
            topSample->setValue(topSample->valueForColumnNumber(numeric.first().value() + 1));
    }
    const Dataset &bottom = bottomInput->dataset();
    if (bottom.rowCount() < maximumGuessRows) {
        const QList<DataIndex> numeric = bottom.numericColumns(2, true);
        // Sample and value are suggested as a pair: with fewer than two numeric columns neither is
        // set, rather than one column serving for half the job.
        if (numeric.size() == 2) {
            bottomSample->setValue(bottomSample->valueForColumnNumber(numeric.at(0).value() + 1));
            bottomValue->setValue(bottomValue->valueForColumnNumber(numeric.at(1).value() + 1));
        }
    }
}

std::unique_ptr<Transform> TransformInterpolate::clone() const
{
    return cloneAs<TransformInterpolate>();
}

QString TransformInterpolate::displayName() const
{
    return QStringLiteral("Interpolate");
}

QString TransformInterpolate::typeName() const
{
    return QStringLiteral("Interpolate");
}

QString TransformInterpolate::description() const
{
    return QStringLiteral("Create a new column in the top dataset by interpolating numerical values in the "
                          "bottom dataset.");
}

ParameterStates TransformInterpolate::parameterStates() const
{
    return newNameStates(*this);
}

bool TransformInterpolate::orderInputs(const QList<SourceItem *> &inputs)
{
    const QList<Parameter *> parameters = options();
    // The highest position used below is 4, so at least five parameters must exist.
    if (inputs.isEmpty() || parameters.size() < 5)
        return false;
    return reorderTopAndBottomSources(inputs, parameters.at(2), parameters.at(3), parameters.at(4));
}

void TransformInterpolate::inputsChanged(const QList<SourceItem *> &inputs, bool)
{
    bindTopAndBottomSources(inputs, optionByName(topSampleName), optionByName(bottomSampleName),
                            optionByName(bottomValueName));
}

Dataset TransformInterpolate::execute(const QList<SourceItem *> &inputs, bool &)
{
    Dataset result;
    if (inputs.isEmpty())
        return result;
    const Parameter *topSample = optionByName(topSampleName);
    const Parameter *bottomSample = optionByName(bottomSampleName);
    const Parameter *bottomValue = optionByName(bottomValueName);
    const Parameter *type = optionByName(interpolationTypeName);
    // A missing parameter ends the run with an empty dataset, before anything is copied from the
    // top input.
    if (newNameStates(*this).isEmpty() || !topSample || !bottomSample || !bottomValue || !type)
        return result;

    const Dataset &top = inputs.first()->dataset();
    // The result starts as a copy with one more column; the samples are still read from top, while
    // the new values go into result.
    result = top;
    result.addColumn();
    const int newColumn = result.columnCount() - 1;

    // toColumnIndex counts from 1, so a column that is not chosen turns negative here and is
    // caught below.
    const int topColumn = topSample->toColumnIndex() - 1;
    const int sampleColumn = bottomSample->toColumnIndex() - 1;
    const int valueColumn = bottomValue->toColumnIndex() - 1;
    // The added column is kept and named here too, so the output has the same width as after a
    // full run and following items find the same columns.
    if (inputs.size() != 2 || topColumn < 0 || sampleColumn < 0 || valueColumn < 0) {
        setResultText(inputs.size() != 2 ? connectSecondDatasetText() : QStringLiteral("No changes"));
        nameAddedColumn(result, addedColumnName(*this));
        return result;
    }

    const Dataset &bottom = inputs.at(1)->dataset();
    const int interpolation = type->selectedIndex();
    std::vector<Point> points;
    points.reserve(size_t(bottom.rowCount()));
    FindingList bottomFailures;
    for (int row = 0; row < bottom.rowCount(); ++row) {
        reportRowProgress(row, bottom.rowCount(), 0.0, 0.5);
        const QString &sampleCell = bottom.cell(row, sampleColumn);
        double sample = 0.0;
        // The sample is tried first and a failure skips the row, so a row with two bad cells is
        // listed once.
        if (!readNumber(sampleCell, sample)) {
            bottomFailures.addAtRow(sampleCell, row);
            continue;
        }
        const QString &valueCell = bottom.cell(row, valueColumn);
        double value = 0.0;
        if (!readNumber(valueCell, value)) {
            bottomFailures.addAtRow(valueCell, row);
            continue;
        }
        points.emplace_back(sample, value);
    }

    int interpolated = 0;
    // Without a single usable point there is nothing to read from: valueAt would fail on the empty
    // list, so the new column is left as it was added and the count stays 0.
    if (!points.empty()) {
        // Pairs sort by sample and then by value, which gives valueAt its order and makes the
        // outcome for repeated samples independent of the order of the bottom rows.
        std::sort(points.begin(), points.end());
        FindingList topFailures;
        FindingList outOfRange;
        for (int row = 0; row < top.rowCount(); ++row) {
            reportRowProgress(row, top.rowCount(), 0.5, 0.5);
            const QString &cell = top.cell(row, topColumn);
            double sample = 0.0;
            if (!readNumber(cell, sample)) {
                topFailures.addAtRow(cell, row);
                continue;
            }
            // Such a row is only noted, not skipped: it still gets the value of the nearest end
            // point and counts as interpolated. That is why it is passed on as information, while
            // unreadable cells are warnings.
            if (sample < points.front().first || sample > points.back().first)
                outOfRange.addAtRow(cell, row);
            result.setValue(row, newColumn, formatDouble(valueAt(points, sample, interpolation), false, -1, true));
            ++interpolated;
        }

        // Writes a heading with its findings and a blank line to part it from the next block; an
        // empty list writes nothing at all.
        const auto addBlock = [](const QString &heading, const FindingList &findings,
                                 const std::function<void(const QString &)> &add) {
            if (findings.isEmpty())
                return;
            for (const QString &line : findings.lines(heading, QStringLiteral("other"), QStringLiteral("others")))
                add(line);
            add(QString());
        };
        const auto warn = [this](const QString &line) { addWarning(line); };
        const auto inform = [this](const QString &line) { addInformation(line); };
        addBlock(QStringLiteral("%1 non-numeric %2 in %3:")
                     .arg(QString::number(topFailures.count()), valuesNoun(topFailures.count()), topSample->label()),
                 topFailures, warn);
        addBlock(QStringLiteral("%1 non-numeric %2 in %3:")
                     .arg(QString::number(bottomFailures.count()), valuesNoun(bottomFailures.count()),
                          bottomSample->label()),
                 bottomFailures, warn);
        addBlock(QStringLiteral("%1 %2 in %3 outside value range in %4:")
                     .arg(QString::number(outOfRange.count()), valuesNoun(outOfRange.count()), topSample->label(),
                          bottomSample->label()),
                 outOfRange, inform);
    }

    setResultText(QStringLiteral("%1 values interpolated").arg(formatInt(interpolated, true)));
    // The value column's name is passed on for naming the new column, which the early return above
    // cannot do.
    nameAddedColumn(result, addedColumnName(*this, bottom.columnName(valueColumn)));
    return result;
}
