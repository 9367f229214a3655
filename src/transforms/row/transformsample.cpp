/*
 * Copies a subset of the input's rows into a new dataset, choosing them by position alone and
 * never by their content. TransformSample::execute reads the options, limits the wanted number to
 * the rows available, and either passes the input through or picks rows by the chosen spread. The
 * two random spreads are handed to sampleRandomly and sampleQuickly, which append to the dataset
 * execute has prepared with its columns but no rows. RemainingRows serves sampleRandomly, turning
 * a position among the undrawn rows into a row number. Both random paths start from the stored
 * seed, so the same seed, count and input size pick the same rows.
 */
#include "transforms/row/transformsample.h"

#include "core/numbertext.h"
#include "transform/parameter.h"
#include "transform/sourceitem.h"

#include <QDateTime>
#include <QRandomGenerator>

#include <algorithm>
#include <vector>

namespace {

// These values are indexes into the choice list built in createParameters, compared with
// selectedIndex() in parameterStates and execute. The two orders must stay in step, or a choice
// would run another choice's sampling.
enum Spread { Evenly = 0, Top = 1, Bottom = 2, RandomlyForQuality = 3, RandomlyForSpeed = 4 };

const int maximumSeed = 999999;

// The rows not yet drawn, kept in order: finds and removes the p-th of them in
// logarithmic time, so that a large draw stays linear-logarithmic.
class RemainingRows
{
public:
    // m_tree is a binary indexed tree counted from 1, with slot 0 unused. Node i covers the (i &
    // -i) rows that end at i. Handing each finished node on to its parent builds the tree in
    // linear time; for 5 rows nodes 1 to 5 become 1, 2, 1, 4, 1.
    explicit RemainingRows(int count) : m_tree(std::size_t(count) + 1, 0)
    {
        // Every row present: each node counts the rows of its range.
        for (int i = 1; i <= count; ++i) {
            m_tree[std::size_t(i)] += 1;
            const int parent = i + (i & -i);
            if (parent <= count)
                m_tree[std::size_t(parent)] += m_tree[std::size_t(i)];
        }
        // The largest power of two not above count is the first stride of the descent in take().
        // For 5 rows it is 4.
        m_highestBit = 1;
        while (m_highestBit * 2 <= count)
            m_highestBit *= 2;
    }

    // The row at 0-based position p among the remaining rows, taken out.
    int take(int position)
    {
        // Descends for the last index whose rows before it number fewer than position + 1. With 5
        // rows and position 2, left is 3: node 4 holds 4 and is passed over, node 2 holds 2 and is
        // stepped onto, leaving 1, and node 3 holds 1 and is passed over, so row 2 comes out. The
        // position must be below the number of rows still remaining.
        int index = 0;
        int left = position + 1;
        for (int bit = m_highestBit; bit > 0; bit /= 2) {
            const int next = index + bit;
            if (next < int(m_tree.size()) && m_tree[std::size_t(next)] < left) {
                index = next;
                left -= m_tree[std::size_t(next)];
            }
        }
        // index is the 1-based position before the row, which is the 0-based row.
        const int row = index;
        // Takes the row out of each node whose range covers it. In the example nodes 3 and 4 drop
        // to 0 and 3, so asking for position 2 again gives row 3.
        for (int i = row + 1; i < int(m_tree.size()); i += i & -i)
            m_tree[std::size_t(i)] -= 1;
        return row;
    }

private:
    std::vector<int> m_tree;
    int m_highestBit = 1;
};

} // namespace

QSet<QString> TransformSample::keywords() const
{
    QSet<QString> words = Transform::keywords();
    words << QStringLiteral("samples") << QStringLiteral("sampling") << QStringLiteral("randomly")
          << QStringLiteral("evenly") << QStringLiteral("top") << QStringLiteral("bottom")
          << QStringLiteral("from") << QStringLiteral("selects") << QStringLiteral("take");
    return words;
}

void TransformSample::createParameters(const QList<SourceItem *> &inputs, bool applyDefaults)
{
    Transform::createParameters(inputs, applyDefaults);

    auto rows = std::make_unique<Parameter>(ParameterKind::Int, QStringLiteral("Rows"),
                                            QStringLiteral("Rows"), 100);
    rows->setToolTip(QStringLiteral("The number of rows to sample from the input dataset. If "
                                    "greater than or equal to the number of input rows, then the "
                                    "input and output will be the same."));
    applyDefault(applyDefaults, addOption(std::move(rows)));

    const QStringList spreads = {QStringLiteral("Evenly"), QStringLiteral("Top"),
                                 QStringLiteral("Bottom"), QStringLiteral("Randomly (for quality)"),
                                 QStringLiteral("Randomly (for speed)")};
    auto spread = std::make_unique<Parameter>(ParameterKind::Selection, QStringLiteral("Spread"),
                                              QStringLiteral("Select"), spreads.first(), spreads);
    spread->setToolTip(QStringLiteral("How to sample from the input dataset."));
    applyDefault(applyDefaults, addOption(std::move(spread)));

    // A fresh seed for every new item, never a remembered one.
    const int clockSeed = int(QDateTime::currentSecsSinceEpoch() % maximumSeed);
    // The remainder keeps the clock value between 0 and 999998, within the maximum set below.
    auto seed = std::make_unique<Parameter>(ParameterKind::Int, QStringLiteral("Seed"),
                                            QStringLiteral("Random seed"), clockSeed);
    seed->setMaximum(maximumSeed);
    seed->setToolTip(QStringLiteral("The seed for the pseudo-random number generator. Set between "
                                    "%1 and %2. Only used when sampling randomly.")
                         .arg(seed->minimum())
                         .arg(seed->maximum()));
    addOption(std::move(seed));

    auto disable = std::make_unique<Parameter>(ParameterKind::Bool, QStringLiteral("Disable"),
                                               QStringLiteral("disable sampling"), false);
    disable->setHighlightWhenChecked(true);
    disable->setToolTip(QStringLiteral("Check to disable sampling (which means that transform does "
                                       "nothing)."));
    addOption(std::move(disable));
}

std::unique_ptr<Transform> TransformSample::clone() const
{
    return cloneAs<TransformSample>();
}

QString TransformSample::displayName() const
{
    return QStringLiteral("Sample");
}

QString TransformSample::typeName() const
{
    return QStringLiteral("Sample");
}

QString TransformSample::description() const
{
    return QStringLiteral("Sample from all rows.");
}

ParameterStates TransformSample::parameterStates() const
{
    // Seed is enabled only for the two random spreads, since the others ignore it. Disable gets no
    // entry of its own, because it is the switch the other entries depend on.
    const Parameter *disable = optionByName(QStringLiteral("Disable"));
    const Parameter *spread = optionByName(QStringLiteral("Spread"));
    if (!disable || !spread)
        return ParameterStates();
    const bool enabled = !disable->toBool();
    const int choice = spread->selectedIndex();
    const bool random = choice == RandomlyForQuality || choice == RandomlyForSpeed;
    return {qMakePair(QStringLiteral("Rows"), enabled),
            qMakePair(QStringLiteral("Spread"), enabled),
            qMakePair(QStringLiteral("Seed"), enabled && random)};
}

Dataset TransformSample::execute(const QList<SourceItem *> &inputs, bool &error)
{
    Q_UNUSED(error)
    Dataset output;
    if (inputs.size() != 1)
        return output;

    const Parameter *rows = optionByName(QStringLiteral("Rows"));
    const Parameter *spread = optionByName(QStringLiteral("Spread"));
    const Parameter *seed = optionByName(QStringLiteral("Seed"));
    const Parameter *disable = optionByName(QStringLiteral("Disable"));
    if (!rows || !spread || !seed || !disable)
        return output;
    const Dataset &input = inputs.first()->dataset();
    const int n = input.rowCount();

    // A disabled transform still hands its input on, so the row counts match below and the result
    // text reads "No changes" beside the warning.
    if (disable->toBool()) {
        output = input;
        addWarning(QStringLiteral("Sampling is disabled"));
    } else {
        // Clamps the request to 0..n: a negative number gives no rows and one above n gives them
        // all. The branches below can then rely on k being less than n.
        const int k = qMax(0, qMin(rows->toInt(), n));
        if (k == n) {
            output = input;
        } else {
            // Rows are appended to an empty dataset, so columns, their ids and later the header
            // must be carried over by hand. The plain copies above bring them along.
            output.setColumnCount(input.columnCount());
            output.setColumnIds(input.columnIds());
            switch (spread->selectedIndex()) {
            case Evenly:
                for (int i = 1; i <= k; ++i) {
                    reportRowProgress(i - 1, k);
                    // Cuts the input into k + 1 equal stretches and takes the rows at the inner
                    // cuts, so neither end is favoured. For n = 10 and k = 3 the cuts 2.5, 5 and
                    // 7.5 give rows 2, 5 and 7. As k + 1 is at most n, the cuts lie at least one
                    // row apart and no row comes twice.
                    const int row = int(double(n) * i / (k + 1));
                    output.appendRow(input.constRow(DataIndex(row)), false);
                }
                break;
            case Top:
                for (int row = 0; row < k; ++row) {
                    reportRowProgress(row, k);
                    output.appendRow(input.constRow(DataIndex(row)), false);
                }
                break;
            case Bottom:
                // Starts k rows before the end and runs forward, which keeps the input order. For
                // n = 10 and k = 3 these are rows 7, 8 and 9.
                for (int row = n - k; row < n; ++row) {
                    reportRowProgress(row - (n - k), k);
                    output.appendRow(input.constRow(DataIndex(row)), false);
                }
                break;
            case RandomlyForQuality:
                sampleRandomly(input, k, quint32(seed->toInt()), output);
                break;
            case RandomlyForSpeed:
                sampleQuickly(input, k, quint32(seed->toInt()), output);
                break;
            default:
                break;
            }
            if (input.hasHeader())
                output.setHeader(input.header());
        }
    }

    // The text follows the row counts, not the branch taken: 3 rows kept out of 10 read "3
    // sampled, 7 unsampled".
    const int sampled = output.rowCount();
    if (sampled != n) {
        setResultText(QStringLiteral("%1 sampled, %2 unsampled")
                          .arg(formatInt(sampled, true), formatInt(n - sampled, true)));
    } else {
        setResultText(QStringLiteral("No changes"));
    }
    return output;
}

// Draws without replacement: each draw takes one of the rows left.
void TransformSample::sampleRandomly(const Dataset &input, int count, quint32 seed,
                                     Dataset &output)
{
    QRandomGenerator generator(seed);
    RemainingRows remaining(input.rowCount());
    std::vector<int> drawn;
    drawn.reserve(std::size_t(count));
    for (int i = 0; i < count; ++i) {
        reportRowProgress(i, count, 0.0, 0.9);
        // Scales a 32-bit random number to 0..left - 1 by multiplying and keeping the upper half.
        // With 10 rows left, 2147483648 (half the range) gives position 5. The product needs 64
        // bits, and left must shrink with each draw to match what RemainingRows still holds.
        const quint64 left = quint64(input.rowCount() - i);
        const int position = int((left * generator.generate()) >> 32);
        drawn.push_back(remaining.take(position));
    }
    // Draws come out in random order, so sorting restores the order of the input before the rows
    // are copied.
    std::sort(drawn.begin(), drawn.end());
    for (const int row : drawn) {
        reportRowProgress(output.rowCount(), count, 0.9, 0.1);
        output.appendRow(input.constRow(DataIndex(row)), false);
    }
}

// One pass: each row is taken with the chance of the rows still needed among
// the rows left, which yields exactly count rows.
void TransformSample::sampleQuickly(const Dataset &input, int count, quint32 seed,
                                    Dataset &output)
{
    const int n = input.rowCount();
    // One random number per input row is generated up front in a single fill, at a cost of four
    // bytes per row.
    std::vector<quint32> values(std::size_t(n), 0);
    QRandomGenerator(seed).fillRange(values.data(), qsizetype(values.size()));
    for (int row = 0; row < n; ++row) {
        reportRowProgress(row, n);
        // The output's row count doubles as the number taken so far, so the output must hold no
        // rows on entry. Once nothing more is needed, the remaining rows are not looked at.
        const int needed = count - output.rowCount();
        if (needed < 1)
            break;
        // Dividing by the largest 32-bit value gives 0 to 1 inclusive. When the rows needed equal
        // the rows left the ratio is 1, which no chance exceeds, so all the rest are taken. With 2
        // wanted from 4, skipping the first two rows makes the ratio 2 / 2 and forces the last
        // two.
        const double chance = values[std::size_t(row)] / 4294967295.0;
        if (double(needed) / (n - row) >= chance)
            output.appendRow(input.constRow(DataIndex(row)), false);
    }
}
