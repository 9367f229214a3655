#include "transforms/analysis/transformdiff.h"

#include "core/appaccess.h"
#include "core/numbertext.h"
#include "core/settings.h"
#include "transform/parameter.h"
#include "transform/sourceitem.h"

#include <QHash>

#include <algorithm>

namespace {

const QString byName = QStringLiteral("By");
const QString topKeyName = QStringLiteral("Top_Key_Column");
const QString bottomKeyName = QStringLiteral("Bottom_Key_Column");
const QString sortByKeyName = QStringLiteral("Sort_by_Key");
const QString caseSensitiveName = QStringLiteral("Case_Sensitive");
const QString maxDiffsName = QStringLiteral("Max_Diffs");

enum CompareBy { RowNumbers, KeyColumns };

const int dateSamples = 50;

QString notAvailable()
{
    return QStringLiteral("N/A");
}

QString numberText(int zeroBased)
{
    return QString::number(zeroBased + 1);
}

// The row's first cell with an ellipsis: enough to recognise the row.
QString rowPreview(const Dataset &dataset, int row)
{
    const QString first = dataset.columnCount() > 0 ? dataset.cell(row, 0) : QString();
    return first + QChar(0x2026);
}

} // namespace

QSet<QString> TransformDiff::keywords() const
{
    QSet<QString> words = Transform::keywords();
    words << QStringLiteral("deltas") << QStringLiteral("differences")
          << QStringLiteral("compares") << QStringLiteral("comparisons")
          << QStringLiteral("changes") << QStringLiteral("updates");
    return words;
}

void TransformDiff::createParameters(const QList<SourceItem *> &inputs, bool applyDefaults)
{
    Transform::createParameters(inputs, applyDefaults);

    const QStringList ways{QStringLiteral("Row numbers"), QStringLiteral("Key columns")};
    Parameter *by = addOption(std::make_unique<Parameter>(
        ParameterKind::Selection, byName, QStringLiteral("Compare rows by"), ways.first(), ways));
    by->setToolTip(QStringLiteral("Choose how to compare rows."));
    applyDefault(applyDefaults, by);

    Parameter *topKey = addOption(std::make_unique<Parameter>(
        ParameterKind::SingleColumn, topKeyName, QStringLiteral("Top key column"),
        inputs.value(0, nullptr)));
    topKey->setToolTip(QStringLiteral("Select the key column for the top dataset."));

    Parameter *bottomKey = addOption(std::make_unique<Parameter>(
        ParameterKind::SingleColumn, bottomKeyName, QStringLiteral("Bottom key column"),
        inputs.value(1, nullptr)));
    bottomKey->setToolTip(QStringLiteral("Select the key column for the bottom dataset."));

    Parameter *sortByKey = addOption(std::make_unique<Parameter>(
        ParameterKind::Bool, sortByKeyName, QStringLiteral("sort by key"), false));
    sortByKey->setToolTip(QStringLiteral("Check to sort rows in ascending order of key column.\n"
                                         "Otherwise sort by first occurrence of key in top dataset "
                                         "and then first occurrence of key in bottom dataset."));
    applyDefault(applyDefaults, sortByKey);

    Parameter *caseSensitive = addOption(std::make_unique<Parameter>(
        ParameterKind::Bool, caseSensitiveName, QStringLiteral("case sensitive"), true));
    caseSensitive->setToolTip(QStringLiteral("Check for case sensitive matching of keys."));
    applyDefault(applyDefaults, caseSensitive);

    Parameter *maxDiffs = addOption(std::make_unique<Parameter>(
        ParameterKind::Int, maxDiffsName, QStringLiteral("Max differences"), 9999999));
    maxDiffs->setMinimum(1);
    maxDiffs->setToolTip(QStringLiteral("The maximum number of differences to report."));
    applyDefault(applyDefaults, maxDiffs);
}

std::unique_ptr<Transform> TransformDiff::clone() const
{
    return cloneAs<TransformDiff>();
}

QString TransformDiff::displayName() const
{
    return QStringLiteral("Difference");
}

QString TransformDiff::typeName() const
{
    return QStringLiteral("Difference");
}

QString TransformDiff::description() const
{
    return QStringLiteral("Show the differences between 2 datasets.");
}

ParameterStates TransformDiff::parameterStates() const
{
    const Parameter *by = optionByName(byName);
    if (!by)
        return ParameterStates();
    const bool byKey = by->selectedIndex() == KeyColumns;
    return {qMakePair(topKeyName, byKey), qMakePair(bottomKeyName, byKey),
            qMakePair(sortByKeyName, byKey), qMakePair(caseSensitiveName, byKey)};
}

bool TransformDiff::orderInputs(const QList<SourceItem *> &inputs)
{
    if (inputs.isEmpty())
        return false;
    Parameter *top = optionByName(topKeyName);
    Parameter *bottom = optionByName(bottomKeyName);
    if (!top || !bottom || !top->source() || !bottom->source())
        return false;
    // The inputs come top to bottom: the top key's dataset lying below the
    // bottom key's means the items swapped places.
    const int topPosition = inputs.indexOf(top->source());
    const int bottomPosition = inputs.indexOf(bottom->source());
    if (topPosition < 0 || bottomPosition < 0 || topPosition <= bottomPosition)
        return false;
    SourceItem *formerTopSource = top->source();
    const QVariant formerTopValue = top->value();
    top->setSource(bottom->source(), false);
    top->setValue(bottom->value());
    bottom->setSource(formerTopSource, false);
    bottom->setValue(formerTopValue);
    return true;
}

Dataset TransformDiff::execute(const QList<SourceItem *> &inputs, bool &)
{
    Dataset output;
    const QString noDifferences = QStringLiteral("No differences");
    const Parameter *by = optionByName(byName);
    const Parameter *sortByKey = optionByName(sortByKeyName);
    const Parameter *caseSensitiveOption = optionByName(caseSensitiveName);
    const Parameter *maxDiffs = optionByName(maxDiffsName);
    if (!by || !sortByKey || !caseSensitiveOption || !maxDiffs) {
        setResultText(noDifferences);
        return output;
    }

    const bool byKey = by->selectedIndex() == KeyColumns;
    QStringList header{QStringLiteral("Change"),    QStringLiteral("Column"),
                       QStringLiteral("Top row"),   QStringLiteral("Bottom row"),
                       QStringLiteral("Top value"), QStringLiteral("Bottom value")};
    if (byKey)
        header.append(QStringLiteral("Key"));
    output.resize(0, header.size());
    output.setHeader(header);
    if (inputs.size() != 2) {
        setResultText(noDifferences);
        return output;
    }

    const Dataset &top = inputs.at(0)->dataset();
    const Dataset &bottom = inputs.at(1)->dataset();
    const Parameter *topKey = optionBySource(inputs.at(0));
    const Parameter *bottomKey = optionBySource(inputs.at(1));
    const int topKeyNumber = topKey ? topKey->toColumnIndex() : 0;
    const int bottomKeyNumber = bottomKey ? bottomKey->toColumnIndex() : 0;
    // The editor allows no limit below 1; a document might hold one.
    const int limit = std::max(1, maxDiffs->toInt());

    int differences = 0;
    bool stopped = false;
    // Appends one difference; true once the limit is reached.
    auto add = [&](const QString &change, const QString &column, const QString &topRow,
                   const QString &bottomRow, const QString &topValue,
                   const QString &bottomValue, const QString &key) {
        QStringList row{change, column, topRow, bottomRow, topValue, bottomValue};
        if (byKey)
            row.append(key);
        output.appendRow(row, true);
        ++differences;
        stopped = differences >= limit;
        return stopped;
    };

    const int narrow = std::min(top.columnCount(), bottom.columnCount());
    auto compareRows = [&](int topRow, int bottomRow, const QString &key) {
        for (int c = 0; c < narrow; ++c) {
            const QString &topCell = top.cell(topRow, c);
            const QString &bottomCell = bottom.cell(bottomRow, c);
            if (topCell != bottomCell
                && add(QStringLiteral("Value change"), numberText(c), numberText(topRow),
                       numberText(bottomRow), topCell, bottomCell, key))
                return true;
        }
        return false;
    };

    auto compare = [&]() {
        if (byKey && (topKeyNumber == 0 || bottomKeyNumber == 0))
            return;

        const int wide = std::max(top.columnCount(), bottom.columnCount());
        for (int c = narrow; c < wide; ++c) {
            const bool inTop = c < top.columnCount();
            if (add(inTop ? QStringLiteral("Column in top only")
                          : QStringLiteral("Column in bottom only"),
                    numberText(c), notAvailable(), notAvailable(),
                    inTop ? top.columnName(c) : notAvailable(),
                    inTop ? notAvailable() : bottom.columnName(c), notAvailable()))
                return;
        }
        for (int c = 0; c < narrow; ++c) {
            const QString topName = top.columnName(c);
            const QString bottomName = bottom.columnName(c);
            if (topName != bottomName
                && add(QStringLiteral("Column renamed"), numberText(c), notAvailable(),
                       notAvailable(), topName, bottomName, notAvailable()))
                return;
        }

        if (!byKey) {
            const int shortRows = std::min(top.rowCount(), bottom.rowCount());
            const int longRows = std::max(top.rowCount(), bottom.rowCount());
            for (int r = 0; r < shortRows; ++r) {
                if (compareRows(r, r, QString()))
                    return;
            }
            for (int r = shortRows; r < longRows; ++r) {
                const bool inTop = r < top.rowCount();
                const bool full =
                    inTop ? add(QStringLiteral("Row in top only"), notAvailable(), numberText(r),
                                notAvailable(), rowPreview(top, r), QString(), QString())
                          : add(QStringLiteral("Row in bottom only"), notAvailable(),
                                notAvailable(), numberText(r), QString(), rowPreview(bottom, r),
                                QString());
                if (full)
                    return;
            }
            return;
        }

        const DataIndex topKeyColumn(topKeyNumber - 1);
        const DataIndex bottomKeyColumn(bottomKeyNumber - 1);
        const bool caseSensitive = caseSensitiveOption->toBool();
        QHash<QString, QList<int>> topRows;
        QHash<QString, QList<int>> bottomRows;
        QStringList keys;
        auto index = [&](const Dataset &dataset, DataIndex keyColumn,
                         QHash<QString, QList<int>> &rows, const QHash<QString, QList<int>> &other) {
            for (int r = 0; r < dataset.rowCount(); ++r) {
                const QString &cell = dataset.cell(r, keyColumn);
                const QString key = caseSensitive ? cell : cell.toLower();
                auto found = rows.find(key);
                if (found == rows.end()) {
                    if (!other.contains(key))
                        keys.append(key);
                    rows.insert(key, {r});
                } else {
                    found->append(r);
                }
            }
        };
        index(top, topKeyColumn, topRows, QHash<QString, QList<int>>());
        index(bottom, bottomKeyColumn, bottomRows, topRows);

        if (sortByKey->toBool()) {
            const Settings *store = settings();
            QString dateFormat;
            top.guessDateFormat(topKeyColumn, store ? store->dateFormatList() : QStringList(),
                                &dateFormat, dateSamples);
            sortNumericAware(keys, dateFormat);
        }

        for (const QString &key : qAsConst(keys)) {
            const QList<int> topList = topRows.value(key);
            const QList<int> bottomList = bottomRows.value(key);
            const int pairs = std::max(topList.size(), bottomList.size());
            for (int i = 0; i < pairs; ++i) {
                bool full = false;
                if (i < topList.size() && i < bottomList.size())
                    full = compareRows(topList.at(i), bottomList.at(i), key);
                else if (i < topList.size())
                    full = add(QStringLiteral("Row in top only"), notAvailable(),
                               numberText(topList.at(i)), notAvailable(),
                               rowPreview(top, topList.at(i)), notAvailable(), key);
                else
                    full = add(QStringLiteral("Row in bottom only"), notAvailable(),
                               notAvailable(), numberText(bottomList.at(i)), notAvailable(),
                               rowPreview(bottom, bottomList.at(i)), key);
                if (full)
                    return;
            }
        }
    };
    compare();

    if (stopped)
        output.appendRow({QStringLiteral("Stopped after %1 difference(s)")
                              .arg(formatInt(differences, true))},
                         true);
    setResultText(differences == 0
                      ? noDifferences
                      : QStringLiteral("%1 differences").arg(formatInt(differences, true)));
    return output;
}
