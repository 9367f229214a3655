/*
 * Drops the rows of one dataset that fail a set of filter terms and leaves its columns, column ids
 * and header as they were. The options set up in createParameters are looked up again by name in
 * execute, which either hands back the input whole or tests its rows. Testing is split into ranges
 * that may run on several threads; each range collects the indexes of its kept rows in a list of
 * its own, and the lists are joined in range order, so the rows keep their order. Where the terms
 * concern a sole column, a small cache in each range spares repeated tests.
 */
#include "transforms/row/transformfilter.h"

#include "core/cellcomparison.h"
#include "core/columnvariables.h"
#include "core/parallelparts.h"
#include "transform/filterterms.h"
#include "transform/parameter.h"
#include "transform/sourceitem.h"
#include "transforms/row/rowtexts.h"

#include <array>
#include <atomic>
#include <vector>

namespace {

const QString columnsName = QStringLiteral("Columns");
const QString caseSensitiveName = QStringLiteral("Case_Sensitive");
const QString disableName = QStringLiteral("Disable");
constexpr int fewestRowsForThreads = 65536;

// Repeated texts of a column mostly share one buffer: a row whose deciding
// cell is the very text of a recent row takes that row's answer. Texts are
// told apart by buffer and length; the input holds them all through the run,
// so no other text can take a remembered buffer's address.
class RecentAnswers
{
public:
    // 1 or 0, or -1 when the text was not met lately.
    int find(const QString &cell) const
    {
        // Different texts can land on the same slot, so address and length are compared before the
        // stored answer is used. A mismatch gives -1 and the caller tests the cell itself; an
        // unused entry gives -1 too, because its answer starts at that.
        const Entry &entry = m_entries[slotOf(cell)];
        return entry.text == cell.constData() && entry.size == cell.size() ? entry.answer : -1;
    }
    void store(const QString &cell, bool answer)
    {
        // Overwrites whatever held the slot, so the table keeps its fixed size and a displaced
        // text is simply tested again. Just the address is kept, not the characters.
        m_entries[slotOf(cell)] = {cell.constData(), cell.size(), answer};
    }

private:
    struct Entry
    {
        const QChar *text = nullptr;
        int size = 0;
        int answer = -1;
    };
    // Drops the low four bits of the address and keeps the next eight, which gives a slot from 0
    // to 255; the mask has to fit the array size. Address 0x1230 gives 0x123 & 255 = 35, and
    // 0x2230 lands on slot 35 as well.
    static std::size_t slotOf(const QString &cell) { return (quintptr(cell.constData()) >> 4) & 255; }
    std::array<Entry, 256> m_entries;
};

} // namespace

QSet<QString> TransformFilter::keywords() const
{
    QSet<QString> words = Transform::keywords();
    words << QStringLiteral("filters") << QStringLiteral("filtering") << QStringLiteral("matching")
          << QStringLiteral("matches") << QStringLiteral("keeps") << QStringLiteral("removes")
          << QStringLiteral("all") << QStringLiteral("any") << QStringLiteral("regular")
          << QStringLiteral("regex") << QStringLiteral("grep") << QStringLiteral("selects");
    return words;
}

void TransformFilter::createParameters(const QList<SourceItem *> &inputs, bool applyDefaults)
{
    Transform::createParameters(inputs, applyDefaults);
    // Without inputs the filter option is still created, with a null source.
    SourceItem *input = inputs.isEmpty() ? nullptr : inputs.first();

    addOption(std::make_unique<Parameter>(ParameterKind::FilterColumns, columnsName,
                                          QStringLiteral("Filtering"), input));

    Parameter *caseSensitive = addOption(std::make_unique<Parameter>(
        ParameterKind::Bool, caseSensitiveName, QStringLiteral("case sensitive"), true));
    caseSensitive->setToolTip(QStringLiteral("Check for case sensitive text matching."));
    applyDefault(applyDefaults, caseSensitive);

    Parameter *disable = addOption(std::make_unique<Parameter>(
        ParameterKind::Bool, disableName, QStringLiteral("disable filtering"), false));
    disable->setToolTip(
        QStringLiteral("Check to disable filtering (which means that transform does nothing)."));
    disable->setHighlightWhenChecked(true);
}

std::unique_ptr<Transform> TransformFilter::clone() const
{
    return cloneAs<TransformFilter>();
}

QString TransformFilter::displayName() const
{
    return QStringLiteral("Filter");
}

QString TransformFilter::typeName() const
{
    return QStringLiteral("Filter");
}

QString TransformFilter::description() const
{
    return QStringLiteral("Filter rows by text, date or numeric values in selected columns.");
}

// Both filter options are enabled or greyed together. The disabling switch itself is not in the
// list.
ParameterStates TransformFilter::parameterStates() const
{
    const Parameter *columns = optionByName(columnsName);
    const Parameter *disable = optionByName(disableName);
    if (!columns || !disable)
        return ParameterStates();
    const bool enabled = !disable->toBool();
    return {qMakePair(columnsName, enabled), qMakePair(caseSensitiveName, enabled)};
}

Dataset TransformFilter::execute(const QList<SourceItem *> &inputs, bool &)
{
    Dataset output;
    if (inputs.size() != 1)
        return output;
    const Parameter *columns = optionByName(columnsName);
    const Parameter *caseSensitive = optionByName(caseSensitiveName);
    const Parameter *disable = optionByName(disableName);
    if (!columns || !caseSensitive || !disable)
        return output;

    const Dataset &input = inputs.first()->dataset();
    const FilterTerms terms = columns->toFilterTerms();
    if (disable->toBool()) {
        output = input;
        // The row counts compared at the end are equal in this case, so the result text reads "No
        // changes"; the warning tells the user why.
        addWarning(QStringLiteral("Filtering is disabled"));
    } else if (terms.isDefault()) {
        output = input;
    } else {
        // Lives to the end of this branch and so outlasts the ranges run below, also when the
        // branch is left by an exception.
        const ComparisonCachesGuard clearCachesAtEnd;
        // Set ahead of the row check, so an input without rows still passes on its columns.
        output.setColumnCount(input.columnCount());
        const int rowCount = input.rowCount();
        if (rowCount > 0) {
            const ColumnVariables variables(input.columnVariableHash());
            const ColumnDateFormats dateFormats =
                warnedConditionDateFormats(input, terms.columnIndexes(input));
            const bool matchCase = caseSensitive->toBool();
            const DataIndex sole = terms.soleColumn(input);
            const DateReading soleDates = sole.isValid() ? dateFormats.value(sole.value()) : DateReading();
            // Ranges of rows are tested at once, each with its own copy of the
            // terms (their pattern caches) and its own recent answers.
            const int threads = parallelPartCount(rowCount, fewestRowsForThreads);
            // Eight ranges per thread even out the load when some ranges take longer than others:
            // 4 threads give 32 ranges. A single thread keeps one range, which also switches on
            // the progress by row below.
            const int parts = threads == 1 ? 1 : threads * 8;
            // Sized before the ranges start, so no thread resizes the outer vector and each one
            // writes to its own element.
            std::vector<std::vector<int>> keptOfPart(static_cast<std::size_t>(parts));
            std::atomic<int> done{0};
            const auto testRange = [&](int part) {
                // Conditions of its own: a copied list shares them, and their
                // pattern caches are written while testing.
                FilterTerms partTerms = terms;
                partTerms.terms.detach();
                const FilterCellTests cellTests(partTerms, soleDates, matchCase);
                RecentAnswers answers;
                std::vector<int> &kept = keptOfPart[std::size_t(part)];
                // A range ends where the next one starts, so no row is tested twice or left out.
                const int end = partStart(rowCount, parts, part + 1);
                for (int row = partStart(rowCount, parts, part); row < end; ++row) {
                    if (parts == 1)
                        reportRowProgress(row, rowCount);
                    int answer = -1;
                    // A row may hold fewer cells than the sole column's index; it then goes
                    // through the whole-row match instead of being read past its end.
                    if (sole.isValid() && sole.value() < input.cellCount(row)) {
                        // The cell as it lies: no string is made (nor shared
                        // between threads) where the terms can tell without.
                        const CellText cell = input.cellText(row, sole);
                        if (cell.text)
                            answer = answers.find(*cell.text);
                        // Still -1 after a cache miss, and also for a cell without a text pointer,
                        // which is neither looked up nor stored.
                        if (answer < 0) {
                            answer = cellTests.matches(cell) ? 1 : 0;
                            if (cell.text)
                                answers.store(*cell.text, answer == 1);
                        }
                    } else {
                        answer = partTerms.matchRowCached(input, variables, row, dateFormats, matchCase) ? 1 : 0;
                    }
                    if (answer == 1)
                        kept.push_back(row);
                }
                // Added once per finished range, not per row, so the threads seldom compete for
                // the counter.
                done += end - partStart(rowCount, parts, part);
            };
            runParts(parts, testRange, [&] { reportProgress(double(done) / rowCount); });
            std::vector<int> kept;
            // Goes by range number, not by which range finished first, so the indexes in kept
            // ascend.
            for (std::vector<int> &part : keptOfPart) {
                kept.insert(kept.end(), part.begin(), part.end());
                // Swapping with an empty vector frees the range's memory at once; clear() would
                // hold on to the capacity while the joined list grows.
                std::vector<int>().swap(part);
            }
            output.appendRowsOf(input, kept, false);
        }
        output.setColumnIds(input.columnIds());
        if (input.hasHeader())
            output.setHeader(input.header());
    }

    const int removed = input.rowCount() - output.rowCount();
    setResultText(removed == 0 ? QStringLiteral("No changes") : removedRowsText(removed));
    return output;
}
