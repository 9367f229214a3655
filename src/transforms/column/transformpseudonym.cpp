/*
 * Gives each distinct value of a column a numbered label in an order set by a seed, and writes the
 * labels to a new last column. execute collects the distinct values, sorts them, and draws them
 * one by one from a DrawPool using a seeded generator; the turn at which a value is drawn, added
 * to the start number, becomes its number. A second pass over the rows looks up each cell's
 * number, so equal cells get equal labels. The same column contents, prefix, start and seed give
 * the same labels again.
 */
#include "transforms/column/transformpseudonym.h"

#include "core/numbertext.h"
#include "transform/parameter.h"
#include "transform/sourceitem.h"

#include <QDateTime>
#include <QHash>
#include <QRandomGenerator>
#include <QSet>

#include <algorithm>
#include <vector>

namespace {

const QString columnName = QStringLiteral("Column");
const QString prefixName = QStringLiteral("Prefix");
const QString startName = QStringLiteral("Start_At");
const QString seedName = QStringLiteral("Seed");

constexpr int maximumSeed = 999999;

// The pool of values still to be drawn, as positions into the sorted list.
// Taking the k-th remaining one costs a few steps through a Fenwick tree of
// counts rather than shifting the rest of a list.
class DrawPool
{
public:
    // Builds the tree in one pass: each node already holds its final count when it is added to its
    // parent, because parents have higher positions. position & -position is the lowest set bit,
    // which is also the number of values the node covers. For size 5, nodes 1 to 5 end up as 1, 2,
    // 1, 4, 1.
    explicit DrawPool(int size) : m_counts(size_t(size) + 1, 0)
    {
        for (int position = 1; position <= size; ++position) {
            m_counts[size_t(position)] += 1;
            const int parent = position + (position & -position);
            if (parent <= size)
                m_counts[size_t(parent)] += m_counts[size_t(position)];
        }
        // The largest power of two not above size is where the search in take starts; it stays 1
        // for an empty pool.
        m_highestBit = 1;
        while (m_highestBit * 2 <= size)
            m_highestBit *= 2;
    }

    // Removes and returns the position of the index-th remaining value (from 0).
    int take(int index)
    {
        const int size = int(m_counts.size()) - 1;
        int position = 0;
        int remaining = index + 1;
        // Walks down to the last node whose prefix holds fewer than index + 1 values. With 5
        // values and index 2, step 4 is refused (4 is not below 3), step 2 is accepted and leaves
        // 1, and step 1 is refused, giving position 2. The index must be below the number of
        // values still in the pool.
        for (int step = m_highestBit; step > 0; step /= 2) {
            const int next = position + step;
            if (next <= size && m_counts[size_t(next)] < remaining) {
                position = next;
                remaining -= m_counts[size_t(next)];
            }
        }
        // Lowers each node that covers the taken value, so later searches pass over it. After
        // taking position 2 of 5, nodes 3 and 4 drop to 0 and 3, and a second take(2) returns
        // position 3.
        for (int node = position + 1; node <= size; node += node & -node)
            m_counts[size_t(node)] -= 1;
        return position;
    }

private:
    // Nodes are numbered from 1 and element 0 is never used, hence the extra element; take returns
    // positions from 0.
    std::vector<int> m_counts;
    int m_highestBit = 1;
};

// The number of digits the numbers are padded to: the smallest w with
// 10^w >= rows, computed without rounding errors.
int paddedWidth(int rowCount)
{
    // 1 row gives 0, 10 rows give 1 and 11 rows give 2. The power is 64 bits wide because for row
    // counts above 10^9 the next power no longer fits an int.
    int width = 0;
    qint64 power = 1;
    while (power < rowCount) {
        power *= 10;
        ++width;
    }
    return width;
}

} // namespace

QSet<QString> TransformPseudonym::keywords() const
{
    return keywordsWith({"psuedonym", "labelling", "encoding", "hashing", "masking", "privacy",
                         "private", "anonymization", "anonymisation", "anonymize", "anonymise",
                         "anonymous", "pseudonymization", "pseudonymisation", "pseudonymize",
                         "pseudonymise"});
}

void TransformPseudonym::createParameters(const QList<SourceItem *> &inputs, bool applyDefaults)
{
    Transform::createParameters(inputs, applyDefaults);
    SourceItem *input = inputs.isEmpty() ? nullptr : inputs.first();

    addNewNameParameters(applyDefaults);

    Parameter *column = addOption(std::make_unique<Parameter>(
        ParameterKind::SingleColumn, columnName, QStringLiteral("Column"), input));
    column->selectOnlyColumn();
    column->setToolTip(QStringLiteral("The column in the input dataset to pseudonymize."));

    Parameter *prefix = addOption(std::make_unique<Parameter>(
        ParameterKind::Text, prefixName, QStringLiteral("Prefix"), QStringLiteral("ID-")));
    applyDefault(applyDefaults, prefix);
    prefix->setToolTip(QStringLiteral("Prefix for the pseudonym. Can be empty."));

    Parameter *start = addOption(
        std::make_unique<Parameter>(ParameterKind::Int, startName, QStringLiteral("Start at"), 1));
    applyDefault(applyDefaults, start);
    start->setToolTip(QStringLiteral("Start pseudonym numbering at this value."));

    // Each new item gets a seed of its own; it is never taken over from another item.
    const int seedValue = int(QDateTime::currentSecsSinceEpoch() % maximumSeed);
    Parameter *seed = addOption(std::make_unique<Parameter>(
        ParameterKind::Int, seedName, QStringLiteral("Random seed"), seedValue));
    seed->setMaximum(maximumSeed);
    seed->setToolTip(QStringLiteral("The seed for the pseudo-random number generator.\n"
                                    "Set between %1 and %2.\n"
                                    "Used for randomizing the order pseudonyms are assigned.")
                         .arg(seed->minimum())
                         .arg(seed->maximum()));
}

std::unique_ptr<Transform> TransformPseudonym::clone() const
{
    return cloneAs<TransformPseudonym>();
}

QString TransformPseudonym::displayName() const
{
    return QStringLiteral("Pseudonym");
}

QString TransformPseudonym::typeName() const
{
    return QStringLiteral("Pseudonym");
}

QString TransformPseudonym::description() const
{
    return QStringLiteral("Add a new column with pseudonymised values for the selected column.");
}

ParameterStates TransformPseudonym::parameterStates() const
{
    return newNameStates();
}

Dataset TransformPseudonym::execute(const QList<SourceItem *> &inputs, bool &)
{
    const Dataset *input = singleInput(inputs);
    const Parameter *column = optionByName(columnName);
    const Parameter *prefix = optionByName(prefixName);
    const Parameter *start = optionByName(startName);
    const Parameter *seed = optionByName(seedName);
    if (!input || !hasNewNameParameters() || !column
        || !prefix || !start || !seed)
        return Dataset();

    const Dataset &source = *input;
    Dataset output = source;
    output.addColumn();
    const DataIndex target = output.lastColumn();
    const int number = column->toColumnIndex();
    const int rowCount = source.rowCount();
    int written = 0;

    // With no column chosen the new column is still added and named, but no labels are written and
    // 0 rows are reported.
    if (number > 0) {
        const DataIndex sourceColumn(number - 1);
        const QString prefixText = prefix->toString();
        const qint64 first = start->toInt();
        const int width = paddedWidth(rowCount);

        QSet<QString> distinct;
        for (int row = 0; row < rowCount; ++row) {
            reportRowProgress(row, rowCount, 0.0, 0.4);
            distinct.insert(source.cell(row, sourceColumn));
        }
        QStringList values(distinct.cbegin(), distinct.cend());
        // The iteration order of a QSet is not fixed and may differ between runs. Sorting gives
        // each value a stable position, without which the same seed could assign different
        // numbers.
        std::sort(values.begin(), values.end());
        const int valueCount = values.size();

        // One 32-bit word through a seed sequence, so a seed always draws the same order.
        const quint32 seedWord = quint32(seed->toInt());
        QRandomGenerator generator(&seedWord, &seedWord + 1);
        QHash<QString, int> drawPosition;
        drawPosition.reserve(valueCount);
        DrawPool pool(valueCount);
        for (int draw = 0; draw < valueCount; ++draw) {
            reportRowProgress(draw, valueCount, 0.4, 0.2);
            const int left = valueCount - draw;
            int index = 0;
            // The factor is one less than the pool's size: the last value is
            // never drawn while another remains.
            if (left > 1)
                index = int((quint64(quint32(left - 1)) * generator.generate()) >> 32);
            // Stores the turn, not the position: the value drawn first gets 0 and so the start
            // number itself.
            drawPosition.insert(values.at(pool.take(index)), draw);
        }

        for (int row = 0; row < rowCount; ++row) {
            reportRowProgress(row, rowCount, 0.6, 0.4);
            const QString digits =
                QString::number(first + drawPosition.value(source.cell(row, sourceColumn)))
                    .rightJustified(width, QLatin1Char('0'));
            output.setValue(row, target, prefixText + digits);
            ++written;
        }
        addInformation(QStringLiteral("%1 %2 pseudonymized with %3 %4 ")
                           .arg(formatInt(written, true),
                                written == 1 ? QStringLiteral("row") : QStringLiteral("rows"),
                                formatInt(valueCount, true),
                                valueCount == 1 ? QStringLiteral("pseudonym")
                                                : QStringLiteral("pseudonyms")));
    }

    // A source column called City suggests the name City-Pseudonym; newColumnName then settles the
    // final name from this suggestion.
    const QString automaticName =
        number > 0 ? QStringLiteral("%1-%2").arg(output.columnNames().at(number - 1), displayName())
                   : displayName();
    setLastColumnName(output, newColumnName(automaticName));
    setResultText(rowsText(written) + QStringLiteral(" pseudonymized"));
    return output;
}
