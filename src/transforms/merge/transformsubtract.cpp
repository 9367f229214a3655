/*
 * Drops from one dataset the rows whose key cell also occurs in the key column of a second one.
 * The parameters set up in createParameters are read back by execute, which tallies the bottom
 * keys in a hash, then walks the top rows once and notes the numbers of those to keep. The output
 * is built from these numbers at the end, so the walk may run in either direction. Each dataset is
 * scanned once, rather than searching the bottom rows again for every top row.
 */
#include "transforms/merge/transformsubtract.h"

#include "core/numbertext.h"
#include "core/unicodecharacters.h"
#include "transform/findinglist.h"
#include "transform/parameter.h"
#include "transform/sourceitem.h"
#include "transforms/merge/keycolumns.h"

#include <QHash>

#include <algorithm>
#include <vector>

namespace {

// The parameter is added and looked up under this one string; execute gives an empty dataset when
// the lookup fails.
const QString matchName = QStringLiteral("Match");

// The values are positions in the list of modes that createParameters offers, since execute
// compares them with the selected index; both must keep the same order.
enum MatchMode { AllMatches = 0, FirstMatch = 1, LastMatch = 2 };

} // namespace

QSet<QString> TransformSubtract::keywords() const
{
    QSet<QString> words = Transform::keywords();
    words << QStringLiteral("differences") << QStringLiteral("anti") << QStringLiteral("setdiff")
          << QStringLiteral("removes") << QStringLiteral("subtracts");
    return words;
}

void TransformSubtract::createParameters(const QList<SourceItem *> &inputs, bool applyDefaults)
{
    Transform::createParameters(inputs, applyDefaults);
    addKeyParameters(inputs, QStringLiteral("Select a common (key) column in top input dataset."),
                     QStringLiteral("Select a common (key) column in the bottom input data."));

    const QStringList modes{QStringLiteral("All matches"), QStringLiteral("First match"),
                            QStringLiteral("Last match")};
    Parameter *match = addOption(std::make_unique<Parameter>(ParameterKind::Selection, matchName,
                                                             QStringLiteral("Remove"), modes.first(), modes));
    match->setToolTip(
        QStringLiteral("%1: Remove every row from the top dataset where the key exists in the bottom dataset.\n"
                       "%2: Remove 1 row in the top dataset for each matching key in the bottom dataset, "
                       "proceeding from first to last row in the top dataset.\n"
                       "%3: Remove 1 row in the top dataset for each matching key in the bottom dataset, "
                       "proceeding from last to first row in the top dataset.\n"
                       "Click the ? button for more details.")
            .arg(modes.at(AllMatches), modes.at(FirstMatch), modes.at(LastMatch)));
    applyDefault(applyDefaults, match);

    addCaseSensitiveParameter(applyDefaults);
    suggestKeys(applyDefaults);
}

std::unique_ptr<Transform> TransformSubtract::clone() const
{
    return cloneAs<TransformSubtract>();
}

QString TransformSubtract::displayName() const
{
    return QStringLiteral("Subtract");
}

QString TransformSubtract::typeName() const
{
    return QStringLiteral("Subtract");
}

QString TransformSubtract::description() const
{
    return QStringLiteral("Remove rows from the top dataset whose key values are also in the bottom dataset.");
}

// A single input passes through unchanged, with a hint as the result text. Any count other than
// one or two, or keys that cannot be read, gives a dataset without rows or columns. The error flag
// is not touched on any path.
Dataset TransformSubtract::execute(const QList<SourceItem *> &inputs, bool &)
{
    if (inputs.size() == 1) {
        setResultText(connectSecondDatasetText());
        return inputs.first()->dataset();
    }
    Dataset output;
    Keys keys;
    const Parameter *match = optionByName(matchName);
    // The count is tested first, so readKeys runs only with exactly two inputs.
    if (inputs.size() != 2 || !readKeys(inputs, keys) || !match)
        return output;
    const Dataset &top = *keys.top;
    const Dataset &bottom = *keys.bottom;
    output.setColumnCount(top.columnCount());
    output.setColumnIds(top.columnIds());
    if (!keys.hasColumns()) {
        setResultText(QStringLiteral("No changes"));
        return top;
    }

    const int mode = match->selectedIndex();
    const bool caseSensitive = keys.caseSensitive;
    const int topRows = top.rowCount();
    const int bottomRows = bottom.rowCount();
    // All matches needs the keys only; the other modes count how many top
    // rows each key may still remove.
    QHash<QString, int> bottomKeys;
    bottomKeys.reserve(bottomRows);
    for (int row = 0; row < bottomRows; ++row) {
        reportRowProgress(row, bottomRows, 0.0, 0.5);
        // A key seen for the first time starts at 0, so after the loop every entry holds at least
        // 1: bottom cells A, A, B give A = 2 and B = 1.
        int &count = bottomKeys[caseKey(bottom.cell(row, keys.bottomColumn), caseSensitive)];
        ++count;
    }

    std::vector<int> keptRows;
    keptRows.reserve(size_t(topRows));
    FindingList removed;
    for (int pass = 0; pass < topRows; ++pass) {
        reportRowProgress(pass, topRows, 0.5, 0.5);
        // Last match walks upwards: with 5 top rows, pass 0 looks at row 4 and pass 4 at row 0.
        const int row = mode == LastMatch ? topRows - 1 - pass : pass;
        const QString &cell = top.cell(row, keys.topColumn);
        const auto found = bottomKeys.find(caseKey(cell, caseSensitive));
        if (found == bottomKeys.end()) {
            keptRows.push_back(row);
            continue;
        }
        // An entry used up is erased, so the next top row with that key finds nothing and is kept.
        // With A = 2 and A in top rows 0, 2 and 5, First match removes 0 and 2, Last match removes
        // 5 and 2. All matches stops at the first test and leaves the counts alone.
        if (mode != AllMatches && --found.value() < 1)
            bottomKeys.erase(found);
        // Once the list is full the message is no longer put together, which spares the formatting
        // for every further removed row.
        removed.add(removed.isFull() ? QString()
                                     : QStringLiteral("Subtracted row %1 with key '%2'")
                                           .arg(QString::number(row + 1), cell));
    }
    // The upward walk collected the row numbers in descending order; turning them round restores
    // the order of the top dataset.
    if (mode == LastMatch)
        std::reverse(keptRows.begin(), keptRows.end());
    for (int row : keptRows)
        output.appendRow(top.constRow(row), false);

    for (const QString &line : removed.lines(QString(), QStringLiteral("other"), QStringLiteral("others")))
        addInformation(line);
    whitespaceKeysReport(keys.topKey->label(), top, keys.topColumn);
    whitespaceKeysReport(keys.bottomKey->label(), bottom, keys.bottomColumn);
    if (top.hasHeader())
        output.setHeader(top.header());

    // Each kept row was appended once, so the difference is exactly the number of rows removed.
    const int difference = topRows - output.rowCount();
    setResultText(difference == 0 ? QStringLiteral("No changes")
                                  : QStringLiteral("%1 row(s) removed").arg(formatInt(difference, true)));
    return output;
}
