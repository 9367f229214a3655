/*
 * Assigns each row of one text column to a clustering term and appends the term and its closeness
 * as two new columns. Cell text and terms both go through normaliseText, so they are compared in
 * one form. ClusterSearch then either matches the typed terms directly (Manual) or searches for
 * terms within a time limit (Guided, Automatic). One lambda writes the resulting assignment into
 * the cells, and the summary is built by reading those cells back. Problems are collected as
 * warnings while the work runs and are issued together at the end.
 */
#include "transforms/analysis/transformcluster.h"

#include "core/numbertext.h"
#include "core/unicodecharacters.h"
#include "transform/parameter.h"
#include "transform/sourceitem.h"
#include "transforms/analysis/clustersearch.h"

#include <QMap>
#include <QSet>

#include <algorithm>

namespace {

// These strings are the keys for optionByName as well as the names given to addOption, so both
// uses must keep the same spelling. The time option's key is also shown to the user in a warning.
const QString columnName = QStringLiteral("Column");
const QString clusteringName = QStringLiteral("Clustering");
const QString termsName = QStringLiteral("Terms");
const QString fuzzinessName = QStringLiteral("Fuzziness");
const QString maxClustersName = QStringLiteral("Max_Auto_Clusters");
const QString maxTimeName = QStringLiteral("Max_Auto_Time");
const QString caseSensitiveName = QStringLiteral("Case_Sensitive");

// The order must match the list of modes in createParameters, because selectedIndex() is compared
// with these values.
enum Clustering { Manual, Guided, Automatic };

// Caps the list of unclustered values in the warnings: with 25 of them, 20 are listed and a last
// line says + 5 more.
const int listedUnclustered = 20;

// The lines of the terms option that hold something: the display forms
// (trimmed, case kept).
QStringList termLines(const Parameter *terms)
{
    return terms->toString().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace

QSet<QString> TransformCluster::keywords() const
{
    QSet<QString> words = Transform::keywords();
    words << QStringLiteral("clustering") << QStringLiteral("classify")
          << QStringLiteral("classification") << QStringLiteral("categorize")
          << QStringLiteral("matching") << QStringLiteral("fuzzy");
    return words;
}

void TransformCluster::createParameters(const QList<SourceItem *> &inputs, bool applyDefaults)
{
    Transform::createParameters(inputs, applyDefaults);
    // Without inputs the column option is still created, only with no source item behind it.
    SourceItem *input = inputs.isEmpty() ? nullptr : inputs.first();

    Parameter *column = addOption(std::make_unique<Parameter>(
        ParameterKind::SingleColumn, columnName, QStringLiteral("Column"), input));
    column->setToolTip(QStringLiteral("The column with text to cluster."));
    column->selectOnlyColumn();

    const QStringList modes{QStringLiteral("Manual"), QStringLiteral("Guided"),
                            QStringLiteral("Automatic")};
    Parameter *clustering =
        addOption(std::make_unique<Parameter>(ParameterKind::Selection, clusteringName,
                                              QStringLiteral("Clustering"), modes.first(), modes));
    clustering->setToolTip(QStringLiteral("How to cluster. Automatic and Guided can be slow.\n"
                                          "Click the ? button for details."));
    applyDefault(applyDefaults, clustering);

    Parameter *terms = addOption(std::make_unique<Parameter>(ParameterKind::LongText, termsName,
                                                             QStringLiteral("Terms"), QString()));
    terms->setHighlightText(true);
    terms->setToolTip(QStringLiteral("A list of terms to cluster by, one per line.\n"
                                     "Click the ? button for details."));

    Parameter *fuzziness = addOption(std::make_unique<Parameter>(ParameterKind::Int, fuzzinessName,
                                                                 QStringLiteral("Closeness"), 50));
    // Closeness is a percentage, so the range is 0 to 100; ClusterSearch receives the number as it
    // stands.
    fuzziness->setMinimum(0);
    fuzziness->setMaximum(100);
    fuzziness->setSuffix(QStringLiteral("%"));
    fuzziness->setToolTip(QStringLiteral("How minimum closeness to be considered part of a "
                                         "cluster.\nSet to 0% to assign everything to the nearest "
                                         "cluster.\nClick the ? button for details."));
    applyDefault(applyDefaults, fuzziness);

    Parameter *maxClusters = addOption(std::make_unique<Parameter>(
        ParameterKind::Int, maxClustersName, QStringLiteral("Max clusters"), 10));
    maxClusters->setMinimum(1);
    maxClusters->setMaximum(1000);
    maxClusters->setToolTip(QStringLiteral("The maximum number of clusters to create."));
    applyDefault(applyDefaults, maxClusters);

    Parameter *maxTime = addOption(std::make_unique<Parameter>(ParameterKind::Int, maxTimeName,
                                                               QStringLiteral("Max time"), 60));
    maxTime->setMinimum(10);
    maxTime->setMaximum(10000);
    maxTime->setSuffix(QStringLiteral(" seconds"));
    maxTime->setToolTip(QStringLiteral("The maximum time to calculate clustering, in seconds."));
    applyDefault(applyDefaults, maxTime);

    Parameter *caseSensitive = addOption(std::make_unique<Parameter>(
        ParameterKind::Bool, caseSensitiveName, QStringLiteral("case sensitive"), false));
    caseSensitive->setToolTip(QStringLiteral("Ignore case if unchecked."));
    applyDefault(applyDefaults, caseSensitive);
}

std::unique_ptr<Transform> TransformCluster::clone() const
{
    return cloneAs<TransformCluster>();
}

QString TransformCluster::displayName() const
{
    return QStringLiteral("Cluster");
}

QString TransformCluster::typeName() const
{
    return QStringLiteral("Cluster");
}

QString TransformCluster::description() const
{
    return QStringLiteral("Classify rows with similar text into clusters.");
}

// Tells which options matter in the chosen mode. Manual needs only the terms, Automatic only the
// two limits, and Guided all three, since it starts from given terms and then searches.
ParameterStates TransformCluster::parameterStates() const
{
    const Parameter *clustering = optionByName(clusteringName);
    if (!clustering)
        return ParameterStates();
    const int mode = clustering->selectedIndex();
    const bool searches = mode == Guided || mode == Automatic;
    return {qMakePair(maxClustersName, searches), qMakePair(maxTimeName, searches),
            qMakePair(termsName, mode == Manual || mode == Guided)};
}

// Used for cells and for terms alike, which is what makes them comparable: with case ignored, a
// cell holding " Red Car " and a typed term "red car" both become "red car".
QString TransformCluster::normaliseText(const QString &text, bool caseSensitive)
{
    const QString trimmed = text.trimmed();
    return caseKey(trimmed, caseSensitive);
}

// Expects one input and otherwise returns an empty dataset. The error flag is left alone: a lack
// of terms or of data is reported as a warning, and the rows are returned all the same.
Dataset TransformCluster::execute(const QList<SourceItem *> &inputs, bool &)
{
    Dataset output;
    if (inputs.size() != 1)
        return output;
    const Parameter *column = optionByName(columnName);
    const Parameter *clustering = optionByName(clusteringName);
    const Parameter *maxClusters = optionByName(maxClustersName);
    const Parameter *termsOption = optionByName(termsName);
    const Parameter *fuzzinessOption = optionByName(fuzzinessName);
    const Parameter *maxTime = optionByName(maxTimeName);
    const Parameter *caseSensitiveOption = optionByName(caseSensitiveName);

    QStringList warnings;
    int assigned = 0;
    // Column numbers start at 1 and 0 means that none is chosen, so number 3 refers to index 2
    // below.
    const int columnNumber = column ? column->toColumnIndex() : 0;
    if (column && clustering && maxClusters && termsOption && fuzzinessOption && maxTime
        && caseSensitiveOption) {
        const Dataset &input = inputs.first()->dataset();
        // The result starts as a copy of the input, so row r is the same row in both. The two
        // added columns have to exist before lastColumn() is used to find them.
        output = input;
        output.addColumn();
        output.addColumn();
        output.setHeader(input.columnNames()
                         << QStringLiteral("Cluster") << QStringLiteral("Closeness"));
    }

    // This test also guards the option pointers, which are used unchecked from here on: if one of
    // them was missing, output is still the empty dataset and has no rows.
    if (columnNumber > 0 && output.hasRows() && output.columnCount() >= 2) {
        const Dataset &input = inputs.first()->dataset();
        const DataIndex clusteredColumn(columnNumber - 1);
        const int mode = clustering->selectedIndex();
        const int fuzziness = fuzzinessOption->toInt();
        const bool caseSensitive = caseSensitiveOption->toBool();
        const int rowCount = input.rowCount();

        // The search sees only normalised text. The cells in output keep their original spelling.
        QStringList rowValues;
        rowValues.reserve(rowCount);
        for (int r = 0; r < rowCount; ++r)
            rowValues.append(normaliseText(input.cell(r, clusteredColumn), caseSensitive));
        ClusterSearch search(rowValues, fuzziness,
                             [this](double fraction) { reportProgress(fraction); });
        // The added columns are the last two: for an input of 3 columns, the cluster goes to index
        // 3 and the closeness to index 4.
        const DataIndex clusterColumn = output.lastColumn().previous();
        const DataIndex closenessColumn = output.lastColumn();
        // Only the manual path reports progress by rows; the search has
        // reported its own by then.
        auto writeAssignment = [&](const ClusterAssignment &assignment,
                                   const QStringList &shownTerms, bool reportRows) {
            for (int r = 0; r < rowCount; ++r) {
                if (reportRows)
                    reportRowProgress(r, rowCount);
                // An assignment is held per value and not per row, so the row is first turned into
                // the value index that term and similarity share.
                const size_t value = size_t(search.valueOfRow(r));
                const int term = assignment.term[value];
                // A negative term means the value belongs to no cluster. Such a row gets the
                // marker text that the summary looks for, and no closeness is written for it.
                if (term >= 0) {
                    output.setValue(r, clusterColumn, shownTerms.at(term));
                    output.setValue(r, closenessColumn, formatInt(assignment.similarity[value]));
                } else {
                    output.setValue(r, clusterColumn, ClusterSearch::noClusterText());
                }
            }
            // Stays 0 when no assignment is written, so the closing warning then counts the whole
            // dataset as not assigned.
            assigned = search.assignedRows(assignment);
        };

        if (mode == Guided || mode == Automatic) {
            const int maxTerms = maxClusters->toInt();
            QStringList terms;
            // Guided hands its typed terms to the search as a start, cut to the allowed number:
            // with a maximum of 3 and five lines, the first three are used. Automatic starts from
            // an empty list.
            if (mode == Guided) {
                const QStringList lines = termLines(termsOption);
                for (const QString &line : lines) {
                    if (terms.size() >= maxTerms)
                        break;
                    terms.append(normaliseText(line, caseSensitive));
                }
            }
            // The option is in seconds and is multiplied by 1000, so 60 becomes 60000. Widening to
            // qint64 first keeps the multiplication out of int range trouble.
            const ClusterSearch::Outcome outcome =
                search.search(terms, maxTerms, qint64(maxTime->toInt()) * 1000);
            if (!outcome.foundTerms) {
                warnings.append(QStringLiteral("Insufficient data for clustering"));
            } else {
                // The terms shown are the ones the search returns. It was given normalised text
                // only, whereas the manual path can show the spelling the user typed.
                writeAssignment(outcome.best, outcome.best.terms, false);
                if (outcome.exitedAtMaxTime)
                    addInformation(QStringLiteral("Exited when max time reached"));
                addInformation(QStringLiteral("Tried %1 different combinations of clustering "
                                              "terms\n")
                                   .arg(outcome.evaluations));
                if (outcome.timeLimitReached)
                    warnings.append(
                        QStringLiteral("Set '%1' longer for better results").arg(maxTimeName));
            }
        } else {
            // The two lists run in parallel: matching uses one and display the other, for example
            // "red" and "Red". A term index from assign() is looked up in shownTerms, so a line
            // must be added to both or to neither.
            QStringList shownTerms;
            QStringList matchTerms;
            const QStringList lines = termLines(termsOption);
            for (const QString &line : lines) {
                shownTerms.append(line.trimmed());
                matchTerms.append(normaliseText(line, caseSensitive));
            }
            if (matchTerms.isEmpty()) {
                warnings.append(QStringLiteral("No terms to cluster on"));
            } else {
                writeAssignment(search.assign(matchTerms), shownTerms, true);
            }
        }

        // Summary of the clusters, from the cells as written.
        QMap<QString, int> termCounts;
        // A set, so a value found in many rows is listed once. It takes the input cell as written,
        // so "a" and " a" count as two values.
        QSet<QString> unclustered;
        for (int r = 0; r < rowCount; ++r) {
            const QString &cluster = output.cell(r, clusterColumn);
            if (cluster == ClusterSearch::noClusterText())
                unclustered.insert(input.cell(r, clusteredColumn));
            else
                ++termCounts[cluster];
        }
        if (!termCounts.isEmpty()) {
            addInformation(QStringLiteral("%1 clustering term(s)").arg(termCounts.size()));
            addInformation(QStringLiteral("\nClustering term(s) alphabetically:"));
            addInformation(termCounts.keys().join(QLatin1Char('\n')));
            // Turns the counts round, from term to count into count to terms. Terms arrive in
            // alphabetical order because termCounts is a QMap, so terms with equal counts stay
            // alphabetical.
            QMap<int, QStringList> termsByCount;
            for (auto it = termCounts.cbegin(); it != termCounts.cend(); ++it)
                termsByCount[it.value()].append(it.key());
            QStringList byCount;
            // Walks the map backwards to put the largest count first, stepping down before each
            // read because cend() lies past the last entry. With red 5, blue 2 and green 5 the
            // order is green, red, blue.
            for (auto it = termsByCount.cend(); it != termsByCount.cbegin();) {
                --it;
                for (const QString &term : it.value())
                    byCount.append(QStringLiteral("%1  - %2").arg(it.key()).arg(term));
            }
            addInformation(QStringLiteral("\nClustering term(s) by count:"));
            addInformation(byCount.join(QLatin1Char('\n')));
        }
        if (!unclustered.isEmpty()) {
            QStringList values(unclustered.cbegin(), unclustered.cend());
            // A QSet has no defined order, so without sorting both the order and the choice of the
            // listed values could vary between runs.
            std::sort(values.begin(), values.end());
            warnings.append(QStringLiteral("\nValues not clustered:"));
            for (int i = 0; i < values.size() && i < listedUnclustered; ++i)
                warnings.append(QStringLiteral("'%1'").arg(values.at(i)));
            if (values.size() > listedUnclustered)
                warnings.append(QStringLiteral("+ %1 more").arg(values.size() - listedUnclustered));
        }
    }

    // Taken from output, so it is 0 when an option was missing and no warning about rows follows.
    // Prepending puts this line ahead of the details gathered above.
    const int rowCount = output.rowCount();
    if (assigned < rowCount)
        warnings.prepend(
            QStringLiteral("%1 row(s) not assigned a cluster").arg(rowCount - assigned));
    for (const QString &warning : qAsConst(warnings))
        addWarning(warning);
    setResultText(QStringLiteral("%1 clustered from %2 row(s)")
                      .arg(formatInt(assigned, true), formatInt(rowCount, true)));
    return output;
}
