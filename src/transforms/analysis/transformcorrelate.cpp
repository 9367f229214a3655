/*
 * Builds a square table of Pearson coefficients for the selected columns, with the column names
 * along the top and the left. Each column is turned into numbers once and cached, each pair is
 * computed once, and the other half of the table is copied from it. Cells that are not numbers
 * drop their row from the pair concerned. Problems are counted separately from the messages
 * listed, so a column full of text yields a short list and a total.
 */
#include "transforms/analysis/transformcorrelate.h"

#include "core/numbertext.h"
#include "transform/badvaluemessages.h"
#include "transform/parameter.h"
#include "transform/sourceitem.h"

#include <QSet>

#include <cmath>
#include <limits>
#include <vector>

namespace {

const QString columnsName = QStringLiteral("Columns");

// Listed problems stop growing once this many have been counted; the
// messages about pairs and spreads are listed whatever the count.
const int listedCellProblems = 4;

// The numbers of one column, read once for all its pairs; NaN marks a cell
// that is not a number (no cell reads as NaN).
std::vector<double> numbersOf(const Dataset &input, DataIndex column)
{
    const int rowCount = input.rowCount();
    // Every entry starts as NaN and only a successful conversion replaces it, so a failed cell
    // needs no further handling here.
    std::vector<double> numbers(size_t(rowCount), std::numeric_limits<double>::quiet_NaN());
    for (int r = 0; r < rowCount; ++r) {
        bool ok = false;
        const double value = textToDouble(input.cell(r, column), false, true, &ok);
        if (ok)
            numbers[size_t(r)] = value;
    }
    return numbers;
}

} // namespace

QSet<QString> TransformCorrelate::keywords() const
{
    QSet<QString> words = Transform::keywords();
    words << QStringLiteral("correlates") << QStringLiteral("pearson")
          << QStringLiteral("correlations") << QStringLiteral("rsquared")
          << QStringLiteral("squared") << QStringLiteral("covariances");
    return words;
}

void TransformCorrelate::createParameters(const QList<SourceItem *> &inputs, bool applyDefaults)
{
    Transform::createParameters(inputs, applyDefaults);
    SourceItem *input = inputs.isEmpty() ? nullptr : inputs.first();
    Parameter *columns = addOption(std::make_unique<Parameter>(
        ParameterKind::MultipleColumns, columnsName, QStringLiteral("Columns"), input));
    columns->selectOnlyColumn();
}

std::unique_ptr<Transform> TransformCorrelate::clone() const
{
    return cloneAs<TransformCorrelate>();
}

QString TransformCorrelate::displayName() const
{
    return QStringLiteral("Correlate");
}

QString TransformCorrelate::typeName() const
{
    return QStringLiteral("Correlate");
}

QString TransformCorrelate::description() const
{
    return QStringLiteral("Calculate the correlation of 2 or more pairs of columns.");
}

// A wrong number of inputs or a missing option gives an empty dataset without a message. Too few
// columns or no rows are counted as problems, and one selected column still gives a table holding
// a single 1.
Dataset TransformCorrelate::execute(const QList<SourceItem *> &inputs, bool &)
{
    Dataset output;
    if (inputs.size() != 1)
        return output;
    const Parameter *columnsOption = optionByName(columnsName);
    if (!columnsOption)
        return output;

    const Dataset &input = inputs.first()->dataset();
    const QList<int> selected = columnsOption->toColumnIndexes(true);
    const int count = selected.size();

    // Counts every problem, while listed holds only the messages to show. The difference between
    // them is reported at the end.
    int problems = 0;
    QStringList listed;
    if (count < 2) {
        problems = 1;
        listed.append(QStringLiteral("Expected at least 2 columns to be selected"));
    }
    if (!input.hasRows()) {
        ++problems;
        listed.append(QStringLiteral("No data"));
    }

    if (count >= 1 && input.hasRows()) {
        QList<DataIndex> columns;
        QStringList names;
        for (int number : selected) {
            // Selected numbers start at 1, while DataIndex counts from 0.
            columns.append(number - 1);
            names.append(input.columnName(number - 1));
        }
        // An empty inner vector means the column has not been read yet. That works because this
        // block runs only when the input has rows, so a column once read is never empty.
        std::vector<std::vector<double>> numbers(static_cast<size_t>(count));
        // The references stay valid while another column is loaded, because the outer vector has
        // its full size from the start and never grows.
        auto numbersAt = [&](int position) -> const std::vector<double> & {
            std::vector<double> &cached = numbers[size_t(position)];
            if (cached.empty())
                cached = numbersOf(input, columns.at(position));
            return cached;
        };

        // Columns whose bad cells and spread are already reported.
        QSet<int> reported;
        auto reportBadCell = [&](int position, int row) {
            if (reported.contains(position))
                return;
            // Counted even when it is not listed: with 7 bad cells and no other problem, 4
            // messages are listed and 3 remain for the closing line.
            ++problems;
            if (problems <= listedCellProblems)
                listed.append(QStringLiteral("'%1' is not a numerical value in column '%2' row %3")
                                  .arg(input.cell(row, columns.at(position)), names.at(position))
                                  .arg(row + 1));
        };
        auto reportNoSpread = [&](int position) {
            if (reported.contains(position))
                return;
            ++problems;
            listed.append(QStringLiteral("Standard deviation for '%1' is 0, causing divided by 0")
                              .arg(names.at(position)));
        };

        // Computes the coefficient in two passes, first the means and then the sums of products.
        // For x = 1, 2, 3 and y = 1, 3, 2 both means are 2, sxy is 1, sxx and syy are 2, and the
        // result is 1 / sqrt(4) = 0.5.
        auto coefficient = [&](int a, int b) {
            const std::vector<double> &x = numbersAt(a);
            const std::vector<double> &y = numbersAt(b);
            const int rowCount = int(x.size());
            double sumX = 0;
            double sumY = 0;
            int pairCount = 0;
            for (int r = 0; r < rowCount; ++r) {
                const bool xOk = !std::isnan(x[size_t(r)]);
                const bool yOk = !std::isnan(y[size_t(r)]);
                if (!xOk)
                    reportBadCell(a, r);
                if (!yOk)
                    reportBadCell(b, r);
                if (xOk && yOk) {
                    sumX += x[size_t(r)];
                    sumY += y[size_t(r)];
                    ++pairCount;
                }
            }
            const QString notAvailable = QStringLiteral("N/A");
            // Has to come before the means, which divide by this count.
            if (pairCount == 0) {
                ++problems;
                listed.append(QStringLiteral("No valid pairs of values for columns '%1' and '%2'")
                                  .arg(names.at(a), names.at(b)));
                return notAvailable;
            }
            const double meanX = sumX / pairCount;
            const double meanY = sumY / pairCount;
            double sxy = 0;
            double sxx = 0;
            double syy = 0;
            for (int r = 0; r < rowCount; ++r) {
                // Must skip exactly the rows the first pass skipped, or the deviations would not
                // belong to the means.
                if (std::isnan(x[size_t(r)]) || std::isnan(y[size_t(r)]))
                    continue;
                const double dx = x[size_t(r)] - meanX;
                const double dy = y[size_t(r)] - meanY;
                sxy += dx * dy;
                sxx += dx * dx;
                syy += dy * dy;
            }
            if (sxx == 0)
                reportNoSpread(a);
            if (syy == 0)
                reportNoSpread(b);
            // Tested after both reports, so that two constant columns are each named before the
            // pair is given up.
            if (sxx == 0 || syy == 0)
                return notAvailable;
            // The sums need no division by the number of pairs, since it would cancel out.
            return formatDouble(sxy / std::sqrt(sxx * syy));
        };

        QList<QStringList> table;
        for (int i = 0; i < count; ++i) {
            // Cell 0 of each row is the column name, so the value for column j sits at j + 1.
            QStringList row{names.at(i)};
            for (int j = 0; j < count; ++j)
                row.append(QString());
            table.append(row);
        }
        // Each unordered pair is computed once: 4 columns give 6 pairs. A single column gives 0,
        // which the progress report must not divide by.
        const int pairs = int(std::lround(double(count) * (count - 1) / 2.0));
        int pairsDone = 0;
        for (int i = 0; i < count; ++i) {
            for (int j = 0; j < count; ++j) {
                if (pairs != 0)
                    reportProgress(double(pairsDone) / pairs);
                QString text;
                if (i == j) {
                    text = QStringLiteral("1");
                } else if (i < j) {
                    text = coefficient(i, j);
                    ++pairsDone;
                    // Marked only after the pair is finished, so the first pair a column takes
                    // part in reports all its bad cells and later pairs repeat none.
                    reported.insert(i);
                    reported.insert(j);
                } else {
                    // Reads the value stored when the pair came up the other way round. Pair (0,
                    // 1) was written to table[1][1]; at i = 1, j = 0 it is read from there and
                    // copied to table[0][2].
                    text = table.at(i).at(j + 1);
                }
                table[j][i + 1] = text;
            }
        }

        output.resize(count, count + 1);
        for (int i = 0; i < count; ++i)
            output.setRow(i, table.at(i));
        output.setHeader(QStringList{QStringLiteral("Correlation")} + names);
        setResultText(QStringLiteral("Correlation table created"));
    }

    if (problems > 0) {
        // Problems that were counted but not listed are summed up in one last line.
        const int extra = problems - listed.size();
        if (extra > 0)
            listed.append(othersLine(extra));
        for (const QString &line : qAsConst(listed))
            addWarning(line);
    }
    return output;
}
