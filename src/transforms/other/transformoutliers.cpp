/*
 * Scores the numbers of one column by how far they lie outside a centre, then clamps or replaces
 * the outlying values or filters their rows. createParameters registers the options under the
 * names that parameterStates and execute look them up by. execute works in passes over the rows:
 * it parses the cells, derives centre and spread from the numbers, scores them, writes the scores
 * if asked, and applies the chosen action last. Statistics and scores therefore come from the
 * values as they were before any replacement.
 */
#include "transforms/other/transformoutliers.h"

#include "core/numbertext.h"
#include "core/statistics.h"
#include "core/textutilities.h"
#include "transform/parameter.h"
#include "transform/sourceitem.h"
#include "transforms/other/markedrows.h"
#include "transforms/row/rowtexts.h"

#include <vector>

namespace {

// The values are positions in the scoreChoices list of createParameters, since execute compares
// them with selectedIndex(). Reordering that list means renumbering here.
enum ScoreBy { InterQuartileRange = 0, StandardDeviation = 1 };
// Positions in the actions list of createParameters, under the same rule. In execute,
// ChangeToThreshold has no case of its own: the default branch handles it, and so would handle an
// index outside this range.
enum Action { ChangeToThreshold = 0, RemoveOutlierRows = 1, KeepOutlierRows = 2, SetValue = 3 };

// These names are the keys for optionByName, so an option must be created and looked up under the
// same constant. If one of the seven lookups in execute finds nothing, the run ends with an empty
// dataset.
const QString columnName = QStringLiteral("Column");
const QString scoreByName = QStringLiteral("Score_By");
const QString thresholdName = QStringLiteral("Threshold");
const QString actionName = QStringLiteral("Action");
const QString newValueName = QStringLiteral("New_Value");
const QString nonNumericName = QStringLiteral("Non_Numeric");
const QString addScoresName = QStringLiteral("Add_Scores");

// The number of non-numeric cells quoted one by one in the warnings; further ones are merely
// counted.
constexpr int exampleCount = 5;

} // namespace

QSet<QString> TransformOutliers::keywords() const
{
    QSet<QString> words = Transform::keywords();
    words << QStringLiteral("outliers") << QStringLiteral("winsorize")
          << QStringLiteral("threshold") << QStringLiteral("z") << QStringLiteral("zscore")
          << QStringLiteral("scoring") << QStringLiteral("score") << QStringLiteral("iqr")
          << QStringLiteral("fence") << QStringLiteral("standard") << QStringLiteral("deviation");
    return words;
}

// The base class sets up its part first. Each option is fully configured before std::move hands it
// to addOption, because ownership goes with it. The column option is the one that does not pass
// through applyDefault.
void TransformOutliers::createParameters(const QList<SourceItem *> &inputs, bool applyDefaults)
{
    Transform::createParameters(inputs, applyDefaults);

    auto column = std::make_unique<Parameter>(ParameterKind::SingleColumn, columnName,
                                              QStringLiteral("Column"),
                                              inputs.isEmpty() ? nullptr : inputs.first());
    column->setToolTip(QStringLiteral("The column to check for outliers."));
    column->selectOnlyColumn();
    addOption(std::move(column));

    const QStringList scoreChoices
        = {QStringLiteral("Inter Quartile Range"), QStringLiteral("Standard Deviation")};
    const QStringList scoreExplanations
        = {QStringLiteral("Number of IQRs above Q3 or below Q1."),
           QStringLiteral("Number of Standard Deviations from average (mean).")};
    QStringList scoreTip = {QStringLiteral("How to score outliers.")};
    // Choices and explanations are paired by position, so the two lists must have the same length;
    // at(i) must not run past the shorter one.
    for (int i = 0; i < scoreChoices.size(); ++i)
        scoreTip.append(QStringLiteral("%1: ").arg(scoreChoices.at(i)) + scoreExplanations.at(i));
    auto scoreBy = std::make_unique<Parameter>(ParameterKind::Selection, scoreByName,
                                               QStringLiteral("Score by"), scoreChoices.first(),
                                               scoreChoices);
    scoreBy->setToolTip(scoreTip.join(QLatin1Char('\n')));
    applyDefault(applyDefaults, addOption(std::move(scoreBy)));

    auto threshold = std::make_unique<Parameter>(ParameterKind::Real, thresholdName,
                                                 QStringLiteral("Threshold"), 1.5);
    // With a limit of at least 1, a score of 0, which every number within the centre gets, cannot
    // count as an outlier.
    threshold->setMinimumReal(1.0);
    threshold->setToolTip(
        QStringLiteral("If a value has a score greater than +threshold or less than "
                       "-threshold, it is considered an outlier."));
    applyDefault(applyDefaults, addOption(std::move(threshold)));

    const QStringList actions
        = {QStringLiteral("Change to threshold"), QStringLiteral("Remove outlier rows"),
           QStringLiteral("Keep outlier rows"), QStringLiteral("Set value")};
    auto action = std::make_unique<Parameter>(ParameterKind::Selection, actionName,
                                              QStringLiteral("Action"), actions.first(), actions);
    action->setToolTip(QStringLiteral("The action to take for outliers."));
    applyDefault(applyDefaults, addOption(std::move(action)));

    auto newValue = std::make_unique<Parameter>(ParameterKind::Text, newValueName,
                                                QStringLiteral("Value"), QString());
    newValue->setHighlightText(false);
    newValue->setToolTip(QStringLiteral("Choose the new value to set for outliers."));
    applyDefault(applyDefaults, addOption(std::move(newValue)));

    // The order matters: execute takes index 1 as "Treat as outlier".
    const QStringList treatments
        = {QStringLiteral("Treat as not outlier"), QStringLiteral("Treat as outlier")};
    auto nonNumeric = std::make_unique<Parameter>(ParameterKind::Selection, nonNumericName,
                                                  QStringLiteral("Non-numeric"), treatments.first(),
                                                  treatments);
    nonNumeric->setToolTip(
        QStringLiteral("What to do with non-numeric values.\nWhat is interpreted as a number "
                       "may depend on your 'Locale' setting in 'Preferences'."));
    applyDefault(applyDefaults, addOption(std::move(nonNumeric)));

    auto addScores = std::make_unique<Parameter>(ParameterKind::Bool, addScoresName,
                                                 QStringLiteral("add score column"), false);
    addScores->setToolTip(
        QStringLiteral("Check to add a new column containing the outlier scoring."));
    applyDefault(applyDefaults, addOption(std::move(addScores)));
}

std::unique_ptr<Transform> TransformOutliers::clone() const
{
    return cloneAs<TransformOutliers>();
}

QString TransformOutliers::displayName() const
{
    return QStringLiteral("Outliers");
}

QString TransformOutliers::typeName() const
{
    return QStringLiteral("Outliers");
}

QString TransformOutliers::description() const
{
    return QStringLiteral("Find outlier numerical values.");
}

// Ties two options to the chosen action. The replacement text has an effect with SetValue alone,
// and the non-numeric treatment has none with ChangeToThreshold, because that branch of execute
// acts on scored rows and a non-numeric cell gets no score.
ParameterStates TransformOutliers::parameterStates() const
{
    const Parameter *action = optionByName(actionName);
    if (!action)
        return ParameterStates();
    const int choice = action->selectedIndex();
    return {qMakePair(newValueName, choice == SetValue),
            qMakePair(nonNumericName, choice != ChangeToThreshold)};
}

// Works on a copy of the input and leaves the error flag, which has no name here, untouched.
// Problems with the data are reported as warnings instead, and the run still returns a dataset.
Dataset TransformOutliers::execute(const QList<SourceItem *> &inputs, bool &)
{
    Dataset output;
    if (inputs.size() != 1)
        return output;
    const Parameter *column = optionByName(columnName);
    const Parameter *scoreBy = optionByName(scoreByName);
    const Parameter *threshold = optionByName(thresholdName);
    const Parameter *action = optionByName(actionName);
    const Parameter *newValue = optionByName(newValueName);
    const Parameter *nonNumeric = optionByName(nonNumericName);
    const Parameter *addScores = optionByName(addScoresName);
    if (!column || !scoreBy || !threshold || !action || !newValue || !nonNumeric || !addScores)
        return output;

    // The input stays unmodified beside the copy, because the summary at the end compares the row
    // and column counts of the two.
    const Dataset &input = inputs.first()->dataset();
    output = input;
    // The column is added before the column choice is looked at, so it appears even when no scores
    // can be computed; its cells then stay as addColumn made them.
    if (addScores->toBool()) {
        output.addColumn();
        output.setColumnName(output.lastColumn(), QStringLiteral("Score"));
    }

    qint64 changed = 0;
    int nonNumericCount = 0;
    const int number = column->toColumnIndex();
    // The column number counts from 1 while DataIndex counts from 0, hence the subtraction. A
    // number below 1 skips the whole treatment, and no cell is changed.
    if (number >= 1) {
        const DataIndex at(number - 1);
        const double limit = threshold->toReal();
        const int choice = action->selectedIndex();
        const QString replacement = newValue->toString();
        const bool nonNumericIsOutlier = nonNumeric->selectedIndex() == 1;
        const int rowCount = output.rowCount();

        // Two views of the same data: numeric and values are indexed by row, so that a score finds
        // its way back to its row, while numbers holds just the parsed values, packed together for
        // the statistics.
        std::vector<bool> numeric(std::size_t(rowCount), false);
        std::vector<double> values(std::size_t(rowCount), 0.0);
        QList<double> numbers;
        QStringList examples;
        for (int row = 0; row < rowCount; ++row) {
            reportRowProgress(row, rowCount, 0.0, 0.33);
            const QString &cell = output.cell(DataIndex(row), at);
            bool ok = false;
            const double value = textToDouble(cell, false, true, &ok);
            if (ok) {
                numeric[std::size_t(row)] = true;
                values[std::size_t(row)] = value;
                // The condition of the next branch counts every non-numeric cell, also once the
                // examples are full, so the total stays right. Rows are quoted counting from 1.
                numbers.append(value);
            } else if (++nonNumericCount <= exampleCount) {
                examples.append(
                    QStringLiteral("'%1' at row %2").arg(messageValue(cell), QString::number(row + 1)));
            }
        }

        addInformation(QStringLiteral("%1 numeric values").arg(numbers.size()));
        std::vector<bool> scored(std::size_t(rowCount), false);
        std::vector<double> scores(std::size_t(rowCount), 0.0);
        double lowerFence = 0.0;
        double upperFence = 0.0;
        if (numbers.size() < 3) {
            addWarning(QStringLiteral("Insufficient numeric values to calculate outliers."));
        } else {
            // Scores by row: the distance beyond the centre in units of the spread.
            double centreLow = 0.0;
            double centreHigh = 0.0;
            double spread = 0.0;
            if (scoreBy->selectedIndex() == StandardDeviation) {
                bool ok = false;
                spread = standardDeviation(0, numbers, &ok);
                if (spread <= 0.0) {
                    addWarning(QStringLiteral("Standard deviation = %1.").arg(spread));
                } else {
                    centreLow = centreHigh = mean(numbers);
                    addInformation(QStringLiteral("Average (mean)=%1").arg(centreLow));
                    addInformation(QStringLiteral("Standard deviation=%1").arg(spread));
                }
            } else {
                bool ok = false;
                const QPair<double, double> quartileValues = quartiles(numbers, &ok);
                // With quartiles 10 and 20 the spread is 10. At a threshold of 1.5 the fences
                // below become 10 - 15 = -5 and 20 + 15 = 35.
                spread = quartileValues.second - quartileValues.first;
                if (spread <= 0.0) {
                    addWarning(QStringLiteral("Inter quartile range = %1.").arg(spread));
                } else {
                    centreLow = quartileValues.first;
                    centreHigh = quartileValues.second;
                    addInformation(QStringLiteral("Quartile 1=%1").arg(centreLow));
                    addInformation(QStringLiteral("Quartile 3=%1").arg(centreHigh));
                    addInformation(QStringLiteral("Inter Quartile Range=%1").arg(spread));
                }
            }
            // The spread is a divisor below, so it must be positive. An interquartile range of 0,
            // as when most numbers are equal, would give infinite scores for the others.
            if (spread > 0.0) {
                lowerFence = centreLow - spread * limit;
                upperFence = centreHigh + spread * limit;
                int i = 0;
                const int numericCount = numbers.size();
                for (int row = 0; row < rowCount; ++row) {
                    if (!numeric[std::size_t(row)])
                        continue;
                    // Progress counts the numeric rows, not all rows, so i advances after the
                    // check above; it then runs up to numericCount.
                    reportRowProgress(i++, numericCount, 0.33, 0.33);
                    const double x = values[std::size_t(row)];
                    double score = 0.0;
                    // Scores are signed: below the centre they are negative. With quartiles 10 and
                    // 20, the value 40 scores (40 - 20) / 10 = 2, the value 0 scores -1, and 15
                    // scores 0.
                    if (x < centreLow)
                        score = (x - centreLow) / spread;
                    else if (x > centreHigh)
                        score = (x - centreHigh) / spread;
                    scored[std::size_t(row)] = true;
                    scores[std::size_t(row)] = score;
                }
            }
            addInformation(QStringLiteral("Lower fence=%1").arg(lowerFence));
            addInformation(QStringLiteral("Upper fence=%1").arg(upperFence));
        }

        // Scores are written while the rows of output still line up with the vectors, before any
        // row is taken out. Rows without a score are passed over, which keeps them distinct from
        // numbers that score 0.
        if (addScores->toBool()) {
            const DataIndex scoreColumn = output.lastColumn();
            for (int row = 0; row < rowCount; ++row) {
                if (scored[std::size_t(row)])
                    output.setValue(DataIndex(row), scoreColumn,
                                    formatDouble(scores[std::size_t(row)]));
            }
        }

        // Rows are only flagged here and taken out in one pass at the end.
        // Too few numbers to score leaves every row as it is.
        std::vector<bool> removed(std::size_t(rowCount), false);
        int remaining = rowCount;
        const QString lowerText = formatDouble(lowerFence);
        const QString upperText = formatDouble(upperFence);
        // With fewer than three numbers this is -1, so the loop below does not run at all, not
        // even for non-numeric cells that are to be treated as outliers.
        const int lastTreatedRow = numbers.size() < 3 ? -1 : rowCount - 1;
        for (int row = lastTreatedRow; row >= 0; --row) {
            reportRowProgress(row, rowCount, 0.66, 0.34);
            const bool hasScore = scored[std::size_t(row)];
            const double score = scores[std::size_t(row)];
            // The comparisons are strict, so a value exactly on a fence is kept: with the fences
            // -5 and 35, the value 35 scores 1.5, which is not greater than 1.5.
            const bool outlier = hasScore ? (score < -limit || score > limit) : nonNumericIsOutlier;
            switch (choice) {
            case RemoveOutlierRows:
            case KeepOutlierRows:
                // One test serves both actions. When removing, the right side is true and outliers
                // are flagged; when keeping, it is false and the rows that are not outliers are
                // flagged.
                if (outlier == (choice == RemoveOutlierRows)) {
                    removed[std::size_t(row)] = true;
                    --remaining;
                }
                break;
            case SetValue:
                // A cell that already holds the replacement is left alone, so the count of changes
                // covers real ones.
                if (outlier && output.cell(DataIndex(row), at) != replacement) {
                    output.setValue(DataIndex(row), at, replacement);
                    ++changed;
                }
                break;
            default:
                // The side of the score picks the fence. In the example above, 40 with its score
                // of 2 becomes 35.
                if (hasScore && score < -limit) {
                    output.setValue(DataIndex(row), at, lowerText);
                    ++changed;
                } else if (hasScore && score > limit) {
                    output.setValue(DataIndex(row), at, upperText);
                    ++changed;
                }
                break;
            }
        }
        // The count serves to tell whether a row was flagged; without one, the dataset need not be
        // rebuilt.
        if (remaining < rowCount)
            output = withoutMarkedRows(output, removed);

        if (nonNumericCount > 0) {
            // At this point examples holds at most exampleCount entries, so 7 non-numeric cells
            // give five quoted ones and "+ 2 others".
            const int others = nonNumericCount - examples.size();
            if (others > 0)
                examples.append(QStringLiteral("+ %1 %2").arg(
                    QString::number(others),
                    others == 1 ? QStringLiteral("other") : QStringLiteral("others")));
            addWarning(QStringLiteral("%1 non-numeric %2:")
                           .arg(QString::number(nonNumericCount), nonNumericCount == 1
                                                                      ? QStringLiteral("value")
                                                                      : QStringLiteral("values")));
            for (const QString &example : qAsConst(examples))
                addWarning(example);
            addWarning(QString());
            if (choice == ChangeToThreshold)
                addWarning(QStringLiteral("Can't change non-numeric values to threshold."));
        }
    }

    // Builds the summary from the parts that apply, for example "3 changed, 1 col added, 2
    // non-numeric". Non-numeric cells are listed even if nothing was altered, so "No changes"
    // appears just when there are none of those either.
    QStringList parts;
    const int removedRows = input.rowCount() - output.rowCount();
    if (removedRows > 0)
        parts.append(removedRowsText(removedRows));
    if (changed > 0)
        parts.append(QStringLiteral("%1 changed").arg(formatInt(changed, true)));
    const int addedColumns = output.columnCount() - input.columnCount();
    if (addedColumns > 0)
        parts.append(QStringLiteral("%1 %2 added")
                         .arg(formatInt(addedColumns, true),
                              addedColumns == 1 ? QStringLiteral("col") : QStringLiteral("cols")));
    if (nonNumericCount > 0)
        parts.append(QStringLiteral("%1 non-numeric").arg(formatInt(nonNumericCount, true)));
    setResultText(parts.isEmpty() ? QStringLiteral("No changes")
                                  : parts.join(QStringLiteral(", ")));
    return output;
}
