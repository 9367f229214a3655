#include "transforms/merge/transformjoin.h"

#include "core/numbertext.h"
#include "core/parallelparts.h"
#include "core/stringpool.h"
#include "transform/parameter.h"
#include "transform/sourceitem.h"
#include "transforms/merge/keycolumns.h"
#include "transforms/merge/sidebysidecolumns.h"

#include <QHash>
#include <QVarLengthArray>

#include <atomic>
#include <utility>
#include <vector>

namespace {

const QString byName = QStringLiteral("By");
const QString topKeyName = QStringLiteral("Column_1");
const QString includeTopName = QStringLiteral("Include_Non_Matching_1");
const QString bottomKeyName = QStringLiteral("Column_2");
const QString includeBottomName = QStringLiteral("Include_Non_Matching_2");
const QString caseSensitiveName = QStringLiteral("Case_Sensitive");
const QString detailedReportName = QStringLiteral("Detailed_Report");
constexpr int fewestRowsForThreads = 65536;

enum JoinBy { ByKey = 0, ByRowNumber = 1 };

QString rowsNoun(qint64 count)
{
    return count == 1 ? QStringLiteral("row") : QStringLiteral("rows");
}

QString joinedText(qint64 rows)
{
    return QStringLiteral("%1 %2 joined").arg(formatInt(rows, true), rowsNoun(rows));
}

} // namespace

struct TransformJoin::Options
{
    const Parameter *topKey = nullptr;
    const Parameter *bottomKey = nullptr;
    bool includeTop = false;
    bool includeBottom = false;
    bool caseSensitive = true;
    bool detailedReport = false;
};

QSet<QString> TransformJoin::keywords() const
{
    QSet<QString> words = Transform::keywords();
    words << QStringLiteral("enrich") << QStringLiteral("right") << QStringLiteral("left")
          << QStringLiteral("outer") << QStringLiteral("inner") << QStringLiteral("ids")
          << QStringLiteral("unique") << QStringLiteral("horizontally") << QStringLiteral("side")
          << QStringLiteral("keys") << QStringLiteral("common") << QStringLiteral("2")
          << QStringLiteral("two") << QStringLiteral("denormalize") << QStringLiteral("denormalise")
          << QStringLiteral("joins");
    return words;
}

void TransformJoin::createParameters(const QList<SourceItem *> &inputs, bool applyDefaults)
{
    Transform::createParameters(inputs, applyDefaults);
    SourceItem *topInput = inputs.value(0);
    SourceItem *bottomInput = inputs.value(1);

    const QStringList joinChoices{QStringLiteral("Key"), QStringLiteral("Row number")};
    Parameter *by = addOption(std::make_unique<Parameter>(ParameterKind::Selection, byName,
                                                          QStringLiteral("By"), joinChoices.first(),
                                                          joinChoices));
    by->setToolTip(QStringLiteral("Choose how to join the 2 datsets."));
    applyDefault(applyDefaults, by);

    Parameter *topKey = addOption(std::make_unique<Parameter>(
        ParameterKind::SingleColumn, topKeyName, QStringLiteral("Top key column"), topInput));
    topKey->setToolTip(QStringLiteral("Select a common (key) column in top input dataset."));

    Parameter *includeTop = addOption(std::make_unique<Parameter>(
        ParameterKind::Bool, includeTopName, QStringLiteral("include top non-matching rows"), false));
    includeTop->setToolTip(QStringLiteral("Check to include rows in the top input dataset with no "
                                          "matching value in the bottom input dataset ('left join')."));
    applyDefault(applyDefaults, includeTop);

    Parameter *bottomKey = addOption(std::make_unique<Parameter>(
        ParameterKind::SingleColumn, bottomKeyName, QStringLiteral("Bottom key column"), bottomInput));
    bottomKey->setToolTip(QStringLiteral("Select a common (key) column in the bottom input data."));

    Parameter *includeBottom = addOption(std::make_unique<Parameter>(
        ParameterKind::Bool, includeBottomName, QStringLiteral("include bottom non-matching rows"), false));
    includeBottom->setToolTip(QStringLiteral("Check to include rows in the bottom input dataset with "
                                             "no matching value in the top input dataset ('right join')."));
    applyDefault(applyDefaults, includeBottom);

    Parameter *caseSensitive = addOption(std::make_unique<Parameter>(
        ParameterKind::Bool, caseSensitiveName, QStringLiteral("case sensitive"), true));
    caseSensitive->setToolTip(QStringLiteral("Check for case sensitive matching of keys."));
    applyDefault(applyDefaults, caseSensitive);

    Parameter *detailed = addOption(std::make_unique<Parameter>(
        ParameterKind::Bool, detailedReportName, QStringLiteral("detailed report"), false));
    detailed->setToolTip(QStringLiteral("Report on duplicate keys in each dataset, overlap of keys in "
                                        "both datasets and leading and trailing whitespace in keys. "
                                        "This slows down the join."));
    applyDefault(applyDefaults, detailed);

    if (applyDefaults)
        suggestKeyColumnsOrOnlyColumns(*this, topKey, bottomKey, true);
}

std::unique_ptr<Transform> TransformJoin::clone() const
{
    return cloneAs<TransformJoin>();
}

QString TransformJoin::displayName() const
{
    return QStringLiteral("Join");
}

QString TransformJoin::typeName() const
{
    return QStringLiteral("Join");
}

QString TransformJoin::description() const
{
    return QStringLiteral("Merge 2 input datasets side by side using common (key) columns or row "
                          "numbers. The bottom dataset (by vertical position) is joined to the right "
                          "of the top dataset.");
}

QString TransformJoin::iconFileName() const
{
    return QStringLiteral("join.png");
}

QString TransformJoin::topKeyParameterName() const
{
    return topKeyName;
}

QString TransformJoin::bottomKeyParameterName() const
{
    return bottomKeyName;
}

QString TransformJoin::caseSensitiveParameterName() const
{
    return caseSensitiveName;
}

ParameterStates TransformJoin::parameterStates() const
{
    const Parameter *by = optionByName(byName);
    if (!by)
        return ParameterStates();
    const bool byKey = by->selectedIndex() != ByRowNumber;
    return {qMakePair(topKeyName, byKey), qMakePair(bottomKeyName, byKey),
            qMakePair(caseSensitiveName, byKey), qMakePair(detailedReportName, byKey)};
}

bool TransformJoin::orderInputs(const QList<SourceItem *> &inputs)
{
    const QList<Parameter *> parameters = options();
    if (inputs.isEmpty() || parameters.size() < 4)
        return false;
    return exchangeIfOutOfOrder(parameters.at(1), parameters.at(3), inputs);
}

Dataset TransformJoin::execute(const QList<SourceItem *> &inputs, bool &)
{
    if (inputs.size() == 1) {
        setResultText(connectSecondDatasetText());
        return inputs.first()->dataset();
    }
    if (inputs.size() != 2)
        return Dataset();

    const Parameter *by = optionByName(byName);
    const Parameter *includeTop = optionByName(includeTopName);
    const Parameter *includeBottom = optionByName(includeBottomName);
    const Parameter *caseSensitive = optionByName(caseSensitiveName);
    const Parameter *detailed = optionByName(detailedReportName);
    Options options;
    options.topKey = optionBySource(inputs.at(0));
    options.bottomKey = optionBySource(inputs.at(1));
    if (!by || !includeTop || !includeBottom || !caseSensitive || !detailed || !options.topKey
        || !options.bottomKey)
        return Dataset();
    options.includeTop = includeTop->toBool();
    options.includeBottom = includeBottom->toBool();
    options.caseSensitive = caseSensitive->toBool();
    options.detailedReport = detailed->toBool();

    const Dataset &top = inputs.at(0)->dataset();
    const Dataset &bottom = inputs.at(1)->dataset();
    if (by->selectedIndex() == ByRowNumber)
        return joinByRowNumber(top, bottom, options);
    return joinByKey(top, bottom, options);
}

Dataset TransformJoin::joinByKey(const Dataset &top, const Dataset &bottom, const Options &options)
{
    const int topColumn = options.topKey->toColumnIndex() - 1;
    const int bottomColumn = options.bottomKey->toColumnIndex() - 1;
    if (topColumn < 0 || bottomColumn < 0) {
        setResultText(QStringLiteral("No changes"));
        return top;
    }
    const bool caseSensitive = options.caseSensitive;
    const int topWidth = top.columnCount();
    const int bottomWidth = bottom.columnCount();

    // The bottom key column is left out as rows are built rather than removed
    // afterwards: the top key column holds the key of every row.
    Dataset result;
    result.setColumnCount(topWidth + bottomWidth - 1);
    const int width = result.columnCount();

    // Rows of one key in ascending order. Indexing the bottom rows is the
    // first tenth of the progress, matching the top rows the rest.
    QHash<QString, QVarLengthArray<int, 1>> bottomRows;
    bottomRows.reserve(bottom.rowCount());
    for (int row = 0; row < bottom.rowCount(); ++row) {
        reportRowProgress(row, bottom.rowCount(), 0.0, 0.1);
        bottomRows[keyText(bottom.cell(row, bottomColumn), caseSensitive)].append(row);
    }

    const bool keepMatchedKeys = options.includeTop || options.includeBottom || options.detailedReport;
    QSet<QString> matchedKeys;
    qint64 matchedRows = 0;
    // Ranges of top rows look up their keys at once; the pairs they find are
    // joined in order. The lookups are the second share of the progress,
    // building the rows the third.
    const int topRows = top.rowCount();
    const int threads = parallelPartCount(topRows, fewestRowsForThreads);
    const int parts = threads == 1 ? 1 : threads * 8;
    std::vector<std::vector<std::pair<int, int>>> pairsOfPart(static_cast<std::size_t>(parts));
    std::atomic<int> looked{0};
    runParts(
        parts,
        [&](int part) {
            std::vector<std::pair<int, int>> &pairs = pairsOfPart[std::size_t(part)];
            const int end = partStart(topRows, parts, part + 1);
            for (int row = partStart(topRows, parts, part); row < end; ++row) {
                if (parts == 1)
                    reportRowProgress(row, topRows, 0.1, 0.45);
                const auto found = bottomRows.constFind(keyText(top.cell(row, topColumn), caseSensitive));
                if (found == bottomRows.constEnd())
                    continue;
                for (int bottomRow : found.value())
                    pairs.emplace_back(row, bottomRow);
            }
            looked += end - partStart(topRows, parts, part);
        },
        [&] { reportProgress(0.1 + 0.45 * looked / topRows); });
    int pairCount = 0;
    for (const auto &pairs : pairsOfPart)
        pairCount += int(pairs.size());
    for (auto &pairs : pairsOfPart) {
        int lastRow = -1;
        for (const auto &pair : pairs) {
            reportRowProgress(int(matchedRows), pairCount, 0.55, 0.45);
            QStringList cells;
            cells.reserve(width);
            SideBySideColumns::appendCells(cells, top, pair.first, topWidth);
            SideBySideColumns::appendCells(cells, bottom, pair.second, bottomWidth, bottomColumn);
            result.appendRow(cells, false);
            ++matchedRows;
            if (keepMatchedKeys && pair.first != lastRow)
                matchedKeys.insert(keyText(top.cell(pair.first, topColumn), caseSensitive));
            lastRow = pair.first;
        }
        std::vector<std::pair<int, int>>().swap(pairs);
    }

    if (options.includeTop) {
        for (int row = 0; row < top.rowCount(); ++row) {
            if (matchedKeys.contains(keyText(top.cell(row, topColumn), caseSensitive)))
                continue;
            QStringList cells;
            cells.reserve(width);
            SideBySideColumns::appendCells(cells, top, row, topWidth);
            SideBySideColumns::appendCells(cells, bottom, -1, bottomWidth, bottomColumn);
            result.appendRow(cells, false);
        }
    }
    if (options.includeBottom) {
        for (int row = 0; row < bottom.rowCount(); ++row) {
            const QString &bottomKey = bottom.cell(row, bottomColumn);
            if (matchedKeys.contains(keyText(bottomKey, caseSensitive)))
                continue;
            QStringList cells;
            cells.reserve(width);
            SideBySideColumns::appendCells(cells, top, -1, topWidth);
            cells[topColumn] = bottomKey;
            SideBySideColumns::appendCells(cells, bottom, row, bottomWidth, bottomColumn);
            result.appendRow(cells, false);
        }
    }

    SideBySideColumns columns({&top, &bottom});
    columns.removeColumn(topWidth + bottomColumn);
    columns.applyTo(result);

    setResultText(joinedText(result.rowCount()));
    addInformation(QStringLiteral("%1 rows have keys in both datasets").arg(formatInt(matchedRows, true)));
    if (!options.detailedReport)
        return result;

    const QString topLabel = options.topKey->label();
    const QString bottomLabel = options.bottomKey->label();
    const int topOnly = missingKeysReport(topLabel, top, topColumn, matchedKeys, caseSensitive);
    const int bottomOnly = missingKeysReport(bottomLabel, bottom, bottomColumn, matchedKeys, caseSensitive);
    addInformation(QStringLiteral("%1 unique keys appear in both datasets").arg(formatInt(matchedKeys.size(), true)));
    addInformation(QStringLiteral("%1 top only").arg(formatInt(topOnly, true)));
    addInformation(QStringLiteral("%1 bottom only").arg(formatInt(bottomOnly, true)));
    duplicateKeysReport(topLabel, top, topColumn, caseSensitive);
    duplicateKeysReport(bottomLabel, bottom, bottomColumn, caseSensitive);
    whitespaceKeysReport(topLabel, top, topColumn);
    whitespaceKeysReport(bottomLabel, bottom, bottomColumn);
    return result;
}

Dataset TransformJoin::joinByRowNumber(const Dataset &top, const Dataset &bottom, const Options &options)
{
    const int topRows = top.rowCount();
    const int bottomRows = bottom.rowCount();
    int rows = qMin(topRows, bottomRows);
    if (options.includeTop && options.includeBottom)
        rows = qMax(topRows, bottomRows);
    else if (options.includeTop)
        rows = topRows;
    else if (options.includeBottom)
        rows = bottomRows;

    const int topWidth = top.columnCount();
    const int bottomWidth = bottom.columnCount();
    Dataset result;
    result.setColumnCount(topWidth + bottomWidth);
    int usedTop = 0;
    int usedBottom = 0;
    if (result.hasColumns()) {
        for (int row = 0; row < rows; ++row) {
            reportRowProgress(row, rows);
            QStringList cells;
            cells.reserve(topWidth + bottomWidth);
            SideBySideColumns::appendCells(cells, top, row, topWidth);
            SideBySideColumns::appendCells(cells, bottom, row, bottomWidth);
            usedTop += row < topRows ? 1 : 0;
            usedBottom += row < bottomRows ? 1 : 0;
            result.appendRow(cells, false);
        }
        SideBySideColumns({&top, &bottom}).applyTo(result);
    }

    setResultText(joinedText(result.rowCount()));
    addInformation(QStringLiteral("%1 %2 used from %3 in top dataset")
                       .arg(formatInt(usedTop, true), rowsNoun(usedTop), formatInt(topRows, true)));
    addInformation(QStringLiteral("%1 %2 used from %3 in bottom dataset")
                       .arg(formatInt(usedBottom, true), rowsNoun(usedBottom), formatInt(bottomRows, true)));
    return result;
}
