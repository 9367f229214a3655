/*
 * Counts how often each value occurs in one column and returns a two-column table of values and
 * counts. A hash maps each value to its place in a vector of entries, which gather the count and,
 * if drilldown is on, the row numbers. Sorting works on a list of indexes into that vector, and
 * the output rows are written in that order. The options for the new column's name are added and
 * read through NewColumnName.
 */
#include "transforms/analysis/transformcount.h"

#include "core/numbertext.h"
#include "core/unicodecharacters.h"
#include "transform/newcolumnname.h"
#include "transform/parameter.h"
#include "transform/sourceitem.h"
#include "transforms/analysis/drilldownoption.h"

#include <QHash>

#include <algorithm>
#include <numeric>
#include <vector>

namespace {

// This key and the next are used here only to check that the options exist; their values are read
// through NewColumnName.
const QString automaticNameName = QStringLiteral("Auto_New_Name");
const QString newNameName = QStringLiteral("New_Name");
const QString columnName = QStringLiteral("Column");
const QString sortName = QStringLiteral("Sort");
const QString orderName = QStringLiteral("Order");
const QString caseSensitiveName = QStringLiteral("Case_Sensitive");
const QString drilldownName = DrilldownOption::name();

// Both enums follow the order of the choice lists in createParameters, since selectedIndex() is
// compared with them.
enum SortBy { ByCount, ByText };
enum Order { Ascending, Descending };

QString countedText(qint64 results, qint64 rowsRead)
{
    return QStringLiteral("%1 counted from %2 rows")
        .arg(formatInt(results, true), formatInt(rowsRead, true));
}

// One distinct value with its count. The rows are filled only when drilldown is on, so the list
// stays empty otherwise.
struct ValueCount
{
    QString value;
    int count = 0;
    QList<DataIndex> rows;
};

} // namespace

QSet<QString> TransformCount::keywords() const
{
    QSet<QString> words = Transform::keywords();
    words << QStringLiteral("counts") << QStringLiteral("occurrences") << QStringLiteral("sums")
          << QStringLiteral("totals") << QStringLiteral("frequency")
          << QStringLiteral("frequencies") << QStringLiteral("countif");
    return words;
}

void TransformCount::createParameters(const QList<SourceItem *> &inputs, bool applyDefaults)
{
    Transform::createParameters(inputs, applyDefaults);
    SourceItem *input = inputs.isEmpty() ? nullptr : inputs.first();

    NewColumnName::addParameters(*this, applyDefaults);

    Parameter *column = addOption(std::make_unique<Parameter>(
        ParameterKind::SingleColumn, columnName, QStringLiteral("Column"), input));
    column->setToolTip(QStringLiteral("The column in the input dataset to count occurrences in."));
    column->selectOnlyColumn();

    const QStringList sorts{QStringLiteral("Count"), QStringLiteral("Text")};
    Parameter *sort = addOption(std::make_unique<Parameter>(
        ParameterKind::Selection, sortName, QStringLiteral("Sort by"), sorts.first(), sorts));
    sort->setToolTip(QStringLiteral("How to sort results.\n"
                                    "%1=sort by the alphabetic value of the left column.\n"
                                    "%2=sort by the numeric value of the right column.")
                         .arg(sorts.at(ByText), sorts.at(ByCount)));
    applyDefault(applyDefaults, sort);

    const QStringList orders{QStringLiteral("Ascending"), QStringLiteral("Descending")};
    // Descending is preselected, so with the default sort by count the most frequent values come
    // first.
    Parameter *order = addOption(std::make_unique<Parameter>(ParameterKind::Selection, orderName,
                                                             QStringLiteral("Order"),
                                                             orders.at(Descending), orders));
    order->setToolTip(QStringLiteral("The order to sort results."));
    applyDefault(applyDefaults, order);

    Parameter *caseSensitive = addOption(std::make_unique<Parameter>(
        ParameterKind::Bool, caseSensitiveName, QStringLiteral("case sensitive"), true));
    caseSensitive->setToolTip(QStringLiteral("Converts all to lower case if unchecked."));
    applyDefault(applyDefaults, caseSensitive);

    DrilldownOption::add(*this, applyDefaults);
}

std::unique_ptr<Transform> TransformCount::clone() const
{
    return cloneAs<TransformCount>();
}

QString TransformCount::displayName() const
{
    return QStringLiteral("Count");
}

QString TransformCount::typeName() const
{
    return QStringLiteral("Count");
}

QString TransformCount::description() const
{
    return QStringLiteral("Count the occurrences of text in the selected column.");
}

ParameterStates TransformCount::parameterStates() const
{
    return NewColumnName::states(*this);
}

// With a missing option the result is an empty dataset, and with no column chosen it is a header
// without rows. Both report 0 counted from 0 rows.
Dataset TransformCount::execute(const QList<SourceItem *> &inputs, bool &)
{
    Dataset output;
    if (inputs.size() != 1)
        return output;
    const Parameter *column = optionByName(columnName);
    const Parameter *sort = optionByName(sortName);
    const Parameter *order = optionByName(orderName);
    const Parameter *caseSensitiveOption = optionByName(caseSensitiveName);
    const Parameter *drilldownOption = optionByName(drilldownName);
    if (!optionByName(automaticNameName) || !optionByName(newNameName) || !column || !sort || !order
        || !caseSensitiveOption || !drilldownOption) {
        setResultText(countedText(0, 0));
        return output;
    }

    const bool automaticName = NewColumnName::isAutomatic(*this);
    const int columnNumber = column->toColumnIndex();
    // Column numbers start at 1 and 0 means none is chosen. The two columns are still set up,
    // using the placeholder text as the first heading.
    if (columnNumber == 0) {
        output.resize(0, 2);
        output.setHeader({column->placeholderText(),
                          automaticName ? displayName() : NewColumnName::userName(*this)});
        setResultText(countedText(0, 0));
        return output;
    }

    const Dataset &input = inputs.first()->dataset();
    const DataIndex counted(columnNumber - 1);
    const bool caseSensitive = caseSensitiveOption->toBool();
    const bool drilldown = drilldownOption->toBool();

    // Case variants count under the first written form met.
    QHash<QString, QString> writtenForms;
    // Holds indexes into counts and not pointers, because push_back may move the entries.
    QHash<QString, int> positions;
    std::vector<ValueCount> counts;
    const int rowCount = input.rowCount();
    // Sized for the worst case at once: growing a table of many distinct
    // values step by step costs more than the spare room.
    positions.reserve(rowCount);
    if (!caseSensitive)
        writtenForms.reserve(rowCount);
    for (int r = 0; r < rowCount; ++r) {
        reportRowProgress(r, rowCount);
        // A copy and not a reference, since the next step may replace it with the spelling met
        // earlier.
        QString value = input.cell(r, counted);
        if (!caseSensitive) {
            // The key is used only for the lookup. For Apple, apple and APPLE in that order, the
            // first stores its spelling and the other two take it over, giving Apple with a count
            // of 3.
            const QString key = caseKey(value, false);
            const auto written = writtenForms.constFind(key);
            if (written != writtenForms.constEnd())
                value = written.value();
            else
                writtenForms.insert(key, value);
        }
        auto position = positions.constFind(value);
        if (position == positions.constEnd()) {
            // The size before push_back is the index the new entry is about to get, so the two
            // statements must keep this order.
            position = positions.insert(value, int(counts.size()));
            counts.push_back({value, 0, {}});
        }
        // Taken after the possible push_back, which could otherwise leave the reference pointing
        // at freed memory.
        ValueCount &entry = counts[size_t(position.value())];
        ++entry.count;
        // Rows are visited from the top, so each list of source rows is ascending.
        if (drilldown)
            entry.rows.append(r);
    }

    // Values always ascend within one count, whatever the order.
    const bool descending = order->selectedIndex() == Descending;
    // Sorting indexes leaves the entries in place, so their strings and row lists are not moved
    // about.
    std::vector<int> sorted(counts.size());
    std::iota(sorted.begin(), sorted.end(), 0);
    if (sort->selectedIndex() == ByCount) {
        // Values are distinct, so comparing them settles each tie in count and the order is fully
        // determined. With b 2, a 2 and c 5, descending gives c, a, b and ascending gives a, b, c.
        std::sort(sorted.begin(), sorted.end(), [&](int a, int b) {
            const ValueCount &x = counts[size_t(a)];
            const ValueCount &y = counts[size_t(b)];
            if (x.count != y.count)
                return descending ? x.count > y.count : x.count < y.count;
            return x.value < y.value;
        });
    } else {
        std::sort(sorted.begin(), sorted.end(), [&](int a, int b) {
            // Descending swaps the two sides and does not negate the result, which keeps this a
            // strict ordering as std::sort requires. Values compare as text by character code, so
            // 10 comes before 9 and B before a.
            return descending ? counts[size_t(b)].value < counts[size_t(a)].value
                              : counts[size_t(a)].value < counts[size_t(b)].value;
        });
    }

    output.resize(int(sorted.size()), 2);
    for (int i = 0; i < int(sorted.size()); ++i) {
        const ValueCount &entry = counts[size_t(sorted[size_t(i)])];
        output.setRow(i, {entry.value, formatInt(entry.count)});
        // The rows belong to output row i, that is to the sorted position and not to the entry's
        // place in counts.
        if (drilldown)
            output.addSourceRows(i, DataIndex(), entry.rows);
    }
    const QString name = input.columnName(counted);
    // Trimming matters when the counted column has no name: the heading is then Count without a
    // trailing space.
    output.setHeader({name,
                      automaticName ? QStringLiteral("Count %1").arg(name).trimmed()
                                    : NewColumnName::userName(*this)});
    setResultText(countedText(int(sorted.size()), rowCount));
    return output;
}
