/*
 * Lists the differences between a top and a bottom dataset, one row for each difference. Structure
 * comes first (extra columns, then changed column names), followed by the rows, which are paired
 * either by number or by the text of a key column. In key mode each distinct key gets a position
 * shared by both datasets, and RowsByKey finds the rows for it. All findings go through one lambda
 * that appends the row, counts it and signals when the limit is reached, and each caller then
 * leaves at once.
 */
#include "transforms/analysis/transformdiff.h"

#include "core/appaccess.h"
#include "core/numbertext.h"
#include "core/settings.h"
#include "core/unicodecharacters.h"
#include "transform/parameter.h"
#include "transform/sourceitem.h"

#include <QHash>

#include <algorithm>
#include <numeric>
#include <vector>

namespace {

// These strings are both the names given to addOption and the keys for optionByName, so the two
// uses must agree.
const QString byName = QStringLiteral("By");
const QString topKeyName = QStringLiteral("Top_Key_Column");
const QString bottomKeyName = QStringLiteral("Bottom_Key_Column");
const QString sortByKeyName = QStringLiteral("Sort_by_Key");
const QString caseSensitiveName = QStringLiteral("Case_Sensitive");
const QString maxDiffsName = QStringLiteral("Max_Diffs");

// Follows the order of the choices in createParameters, because selectedIndex() is compared with
// these values.
enum CompareBy { RowNumbers, KeyColumns };


QString notAvailable()
{
    return QStringLiteral("N/A");
}

// Rows and columns are numbered from 0 in the code and from 1 in the result.
QString numberText(int zeroBased)
{
    return QString::number(zeroBased + 1);
}

// The row's first cell with an ellipsis: enough to recognise the row.
QString rowPreview(const Dataset &dataset, int row)
{
    // A dataset without columns has no cell to read and is previewed by the ellipsis alone.
    const QString first = dataset.columnCount() > 0 ? dataset.cell(row, 0) : QString();
    return first + QChar(0x2026);
}

// The rows of each key, ascending, in two flat arrays rather than a list per
// key: a million distinct keys would otherwise cost a million allocations.
class RowsByKey
{
public:
    // A counting sort: count the rows of each key, add the counts up to start offsets, then place
    // the rows. Keys must lie between 0 and keyCount - 1. For rowKeys 0, 1, 0 and two keys,
    // m_starts becomes 0, 2, 3 and m_rows becomes 0, 2, 1.
    RowsByKey(const std::vector<int> &rowKeys, int keyCount) : m_starts(size_t(keyCount) + 1, 0)
    {
        // Each count goes one place to the right, so that after summing, entry k holds the number
        // of rows of all keys before k.
        for (int key : rowKeys)
            ++m_starts[size_t(key) + 1];
        for (size_t k = 1; k < m_starts.size(); ++k)
            m_starts[k] += m_starts[k - 1];
        // A moving write position for each key. It is a copy because m_starts must keep the
        // original offsets for count() and row().
        std::vector<int> next(m_starts.begin(), m_starts.end() - 1);
        m_rows.resize(rowKeys.size());
        // Going through the rows in ascending order is what leaves each key's rows ascending.
        for (size_t r = 0; r < rowKeys.size(); ++r)
            m_rows[size_t(next[size_t(rowKeys[r])]++)] = int(r);
    }

    // Gives 0 for a key that occurs only in the other dataset, since its start and the next one
    // are equal.
    int count(int key) const { return m_starts[size_t(key) + 1] - m_starts[size_t(key)]; }
    // The i-th row of the key, 0 <= i < count(key).
    int row(int key, int i) const { return m_rows[size_t(m_starts[size_t(key)] + i)]; }

private:
    // One entry more than there are keys; the last one is the total number of rows, so count()
    // needs no special case for the last key.
    std::vector<int> m_starts;
    std::vector<int> m_rows;
};

} // namespace

QSet<QString> TransformDiff::keywords() const
{
    QSet<QString> words = Transform::keywords();
    words << QStringLiteral("deltas") << QStringLiteral("differences") << QStringLiteral("compares")
          << QStringLiteral("comparisons") << QStringLiteral("changes")
          << QStringLiteral("updates");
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

    // Each key option is tied to one input, the top key to the first and the bottom key to the
    // second. A missing input leaves the option with no source.
    Parameter *topKey = addOption(
        std::make_unique<Parameter>(ParameterKind::SingleColumn, topKeyName,
                                    QStringLiteral("Top key column"), inputs.value(0, nullptr)));
    topKey->setToolTip(QStringLiteral("Select the key column for the top dataset."));

    Parameter *bottomKey = addOption(
        std::make_unique<Parameter>(ParameterKind::SingleColumn, bottomKeyName,
                                    QStringLiteral("Bottom key column"), inputs.value(1, nullptr)));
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

// The key columns, the sort and the case option matter only when rows are paired by key, so all
// four follow the same flag.
ParameterStates TransformDiff::parameterStates() const
{
    const Parameter *by = optionByName(byName);
    if (!by)
        return ParameterStates();
    const bool byKey = by->selectedIndex() == KeyColumns;
    return {qMakePair(topKeyName, byKey), qMakePair(bottomKeyName, byKey),
            qMakePair(sortByKeyName, byKey), qMakePair(caseSensitiveName, byKey)};
}

// Swaps the sources and values of the two key options when the inputs have changed places, so that
// each key stays with its dataset. Returns true only if it swapped something.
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
    // indexOf gives -1 for a source that is no longer among the inputs. In that case, or when the
    // order is already right, nothing is touched.
    if (topPosition < 0 || bottomPosition < 0 || topPosition <= bottomPosition)
        return false;
    // Both halves of the top option are saved first, because the next two calls overwrite them.
    SourceItem *formerTopSource = top->source();
    const QVariant formerTopValue = top->value();
    top->setSource(bottom->source(), false);
    top->setValue(bottom->value());
    bottom->setSource(formerTopSource, false);
    bottom->setValue(formerTopValue);
    return true;
}

// The header is set before the inputs are checked, so a run without two inputs still returns the
// named columns. Only a missing option gives a completely empty dataset.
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
    // The Key column exists only in key mode. The lambda that adds rows applies the same test,
    // which keeps rows and header equally long.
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
    // The key is looked up by the dataset it belongs to and not by its name, so it is applied to
    // the right side. A result of 0 means no column was chosen.
    const Parameter *topKey = optionBySource(inputs.at(0));
    const Parameter *bottomKey = optionBySource(inputs.at(1));
    const int topKeyNumber = topKey ? topKey->toColumnIndex() : 0;
    const int bottomKeyNumber = bottomKey ? bottomKey->toColumnIndex() : 0;
    // The editor allows no limit below 1; a document might hold one.
    const int limit = std::max(1, maxDiffs->toInt());

    // Both variables are shared with the lambdas below and read after the comparison, for the
    // closing note and the result text.
    int differences = 0;
    bool stopped = false;
    // Appends one difference; true once the limit is reached.
    auto add = [&](const QString &change, const QString &column, const QString &topRow,
                   const QString &bottomRow, const QString &topValue, const QString &bottomValue,
                   const QString &key) {
        QStringList row{change, column, topRow, bottomRow, topValue, bottomValue};
        if (byKey)
            row.append(key);
        output.appendRow(row, true);
        ++differences;
        // The difference that reaches the limit is still written: with a limit of 3, the third row
        // is appended and the call returns true.
        stopped = differences >= limit;
        return stopped;
    };

    // Cells can be compared only in columns both sides have; the surplus columns are reported
    // once, not again for each row.
    const int narrow = std::min(top.columnCount(), bottom.columnCount());
    // Compares two rows column by column and returns true when the limit stops the run. Cells are
    // compared by exact text in both modes; the case option affects keys only.
    auto compareRows = [&](int topRow, int bottomRow, const QString &key) {
        for (int c = 0; c < narrow; ++c) {
            const QString &topCell = top.cell(topRow, c);
            const QString &bottomCell = bottom.cell(bottomRow, c);
            // The second operand runs only if the cells differ, so equal cells add nothing.
            if (topCell != bottomCell
                && add(QStringLiteral("Value change"), numberText(c), numberText(topRow),
                       numberText(bottomRow), topCell, bottomCell, key))
                return true;
        }
        return false;
    };

    // A lambda, so that reaching the limit can leave the nested loops with a plain return while
    // the closing note and result text below still run.
    auto compare = [&]() {
        // Key mode needs a key on both sides; without them nothing is compared, not even the
        // columns.
        if (byKey && (topKeyNumber == 0 || bottomKeyNumber == 0))
            return;

        const int wide = std::max(top.columnCount(), bottom.columnCount());
        // Columns are matched by position, so the surplus is at the right end of the wider
        // dataset. With 3 columns on top and 5 below, columns 4 and 5 are reported as in bottom
        // only.
        for (int c = narrow; c < wide; ++c) {
            const bool inTop = c < top.columnCount();
            if (add(inTop ? QStringLiteral("Column in top only")
                          : QStringLiteral("Column in bottom only"),
                    numberText(c), notAvailable(), notAvailable(),
                    inTop ? top.columnName(c) : notAvailable(),
                    inTop ? notAvailable() : bottom.columnName(c), notAvailable()))
                return;
        }
        // Only names at the same position are compared, so a column that has moved shows up as
        // renamed.
        for (int c = 0; c < narrow; ++c) {
            const QString topName = top.columnName(c);
            const QString bottomName = bottom.columnName(c);
            if (topName != bottomName
                && add(QStringLiteral("Column renamed"), numberText(c), notAvailable(),
                       notAvailable(), topName, bottomName, notAvailable()))
                return;
        }

        if (!byKey) {
            // With 5 rows on top and 3 below, rows 1 to 3 are compared and rows 4 and 5 are
            // reported as in top only.
            const int shortRows = std::min(top.rowCount(), bottom.rowCount());
            const int longRows = std::max(top.rowCount(), bottom.rowCount());
            for (int r = 0; r < shortRows; ++r) {
                if (compareRows(r, r, QString()))
                    return;
            }
            for (int r = shortRows; r < longRows; ++r) {
                const bool inTop = r < top.rowCount();
                const bool full = inTop
                    ? add(QStringLiteral("Row in top only"), notAvailable(), numberText(r),
                          notAvailable(), rowPreview(top, r), QString(), QString())
                    : add(QStringLiteral("Row in bottom only"), notAvailable(), notAvailable(),
                          numberText(r), QString(), rowPreview(bottom, r), QString());
                if (full)
                    return;
            }
            return;
        }

        const DataIndex topKeyColumn(topKeyNumber - 1);
        const DataIndex bottomKeyColumn(bottomKeyNumber - 1);
        const bool caseSensitive = caseSensitiveOption->toBool();
        // Keys in order of first occurrence, the top's first; each row knows
        // its key's position.
        QHash<QString, int> keyPositions;
        // Sized for the worst case at once: growing a table of many distinct
        // keys step by step costs more than the spare room.
        keyPositions.reserve(top.rowCount() + bottom.rowCount());
        // The reverse of keyPositions: keys.at(p) is the key whose position is p. It holds the
        // text from caseKey, and that is also what the Key column shows.
        QStringList keys;
        // Gives each row of a dataset the position of its key, adding keys not met before. Both
        // calls share keyPositions and keys, so equal keys in the two datasets get the same
        // number.
        auto keysOfRows = [&](const Dataset &dataset, DataIndex keyColumn) {
            std::vector<int> rowKeys(size_t(dataset.rowCount()));
            for (int r = 0; r < dataset.rowCount(); ++r) {
                const QString &cell = dataset.cell(r, keyColumn);
                const QString key = caseKey(cell, caseSensitive);
                auto position = keyPositions.constFind(key);
                if (position == keyPositions.constEnd()) {
                    // The size before the append is the new key's position, so the insert must
                    // come first.
                    position = keyPositions.insert(key, keys.size());
                    keys.append(key);
                }
                rowKeys[size_t(r)] = position.value();
            }
            return rowKeys;
        };
        // The top has to be read first, because the positions it hands out define the order of
        // first occurrence. For top keys B, A and bottom keys A, C the positions are B 0, A 1, C
        // 2.
        const std::vector<int> topKeys = keysOfRows(top, topKeyColumn);
        const std::vector<int> bottomKeys = keysOfRows(bottom, bottomKeyColumn);
        // Built only after both datasets have been read, when the number of keys is final. Both
        // tables cover all keys, so either can be asked about a key found only on the other side.
        const RowsByKey topRows(topKeys, keys.size());
        const RowsByKey bottomRows(bottomKeys, keys.size());

        // Starts as 0, 1, 2 and so on, which is already the order of first occurrence used when no
        // sorting is wanted.
        std::vector<int> keyOrder(size_t(keys.size()));
        std::iota(keyOrder.begin(), keyOrder.end(), 0);
        if (sortByKey->toBool()) {
            const Settings *store = settings();
            // Without settings the list of date formats is simply empty.
            const QStringList dateFormats = store ? store->dateFormatList() : QStringList();
            const QString dateFormat = top.guessColumnDateFormat(topKeyColumn, dateFormats).format;
            // A copy is sorted, because keys must stay in position order for the lookups below.
            // The sorted texts are then turned back into positions through keyPositions, which
            // works because each key occurs once.
            QStringList sorted = keys;
            // A key in another format of the list is still the day it names.
            sortNumericAware(sorted, dateFormat, dateFormats);
            for (int i = 0; i < sorted.size(); ++i)
                keyOrder[size_t(i)] = keyPositions.value(sorted.at(i));
        }

        for (int position : keyOrder) {
            const int topCount = topRows.count(position);
            const int bottomCount = bottomRows.count(position);
            const QString &key = keys.at(position);
            // Repeated keys are paired in order of appearance. If a key is in top rows 2 and 5 but
            // only in bottom row 4, row 2 is compared with row 4 and row 5 is reported as in top
            // only.
            for (int i = 0; i < std::max(topCount, bottomCount); ++i) {
                bool full = false;
                if (i < topCount && i < bottomCount)
                    full = compareRows(topRows.row(position, i), bottomRows.row(position, i), key);
                else if (i < topCount)
                    full = add(QStringLiteral("Row in top only"), notAvailable(),
                               numberText(topRows.row(position, i)), notAvailable(),
                               rowPreview(top, topRows.row(position, i)), notAvailable(), key);
                else
                    full = add(QStringLiteral("Row in bottom only"), notAvailable(), notAvailable(),
                               numberText(bottomRows.row(position, i)), notAvailable(),
                               rowPreview(bottom, bottomRows.row(position, i)), key);
                if (full)
                    return;
            }
        }
    };
    compare();

    // Appended directly and not through the counting lambda, so the note does not raise the number
    // of differences reported.
    if (stopped)
        output.appendRow(
            {QStringLiteral("Stopped after %1 difference(s)").arg(formatInt(differences, true))},
            true);
    setResultText(differences == 0
                      ? noDifferences
                      : QStringLiteral("%1 differences").arg(formatInt(differences, true)));
    return output;
}
