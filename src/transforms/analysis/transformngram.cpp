/*
 * Splits the text of one column into words, takes runs of Min_N to Max_N consecutive words as keys
 * and adds up a value for each: 1 per occurrence, or the row's number from a chosen column.
 * execute fills a hash from key text to a position in a vector of totals, turns the vector into a
 * three-column table and sorts it. With drill-down on, it consults the hash again after the sort
 * to find the input rows behind each output row.
 */
#include "transforms/analysis/transformngram.h"

#include "core/memoryceiling.h"
#include "core/numbertext.h"
#include "core/textutilities.h"
#include "transform/badvaluemessages.h"
#include "transform/parameter.h"
#include "transform/sourceitem.h"
#include "transforms/analysis/drilldownoption.h"
#include "transforms/analysis/wordngrams.h"

#include <QHash>

#include <algorithm>
#include <numeric>
#include <vector>

namespace {

// createParameters registers the options under these names and execute looks them up by the same
// ones; if a lookup fails, the result is an empty dataset.
const QString columnName = QStringLiteral("Column");
const QString minimumName = QStringLiteral("Min_N");
const QString maximumName = QStringLiteral("Max_N");
const QString sumName = QStringLiteral("Sum");
const QString caseSensitiveName = QStringLiteral("Case_Sensitive");
const QString drilldownName = DrilldownOption::name();

const int listedBadSums = 5;

// Shared by the placeholder, the tool tip and the header of the totals column, so that the three
// agree.
QString rowsChoice()
{
    return QStringLiteral("Rows");
}

QString countedText(qint64 ngrams, qint64 rowsRead)
{
    return QStringLiteral("%1 ngrams from %2 rows")
        .arg(formatInt(ngrams, true), formatInt(rowsRead, true));
}

// One distinct n-gram. The words stay separate so that counting and comparing them needs no second
// split; rows is filled only with drill-down on, ascending and without duplicates.
struct NgramTotal
{
    QStringList words;
    double total = 0;
    QList<DataIndex> rows;
};

// An n-gram's entry in the table of positions and in the totals, beside
// its key's characters and its words.
constexpr double ngramEntryBytes = 160.0;

} // namespace

QSet<QString> TransformNgram::keywords() const
{
    QSet<QString> words = Transform::keywords();
    words << QStringLiteral("count") << QStringLiteral("sequences") << QStringLiteral("grams")
          << QStringLiteral("ngrams") << QStringLiteral("bigrams") << QStringLiteral("trigrams")
          << QStringLiteral("words") << QStringLiteral("frequency")
          << QStringLiteral("frequencies");
    return words;
}

// Without inputs the column options get a null source instead of a dataset to choose from.
void TransformNgram::createParameters(const QList<SourceItem *> &inputs, bool applyDefaults)
{
    Transform::createParameters(inputs, applyDefaults);
    SourceItem *input = inputs.isEmpty() ? nullptr : inputs.first();

    Parameter *column = addOption(std::make_unique<Parameter>(
        ParameterKind::SingleColumn, columnName, QStringLiteral("Column"), input));
    column->setToolTip(QStringLiteral("The column in the input dataset to count ngrams in."));
    column->selectOnlyColumn();

    Parameter *minimum = addOption(std::make_unique<Parameter>(ParameterKind::Int, minimumName,
                                                               QStringLiteral("Minimum N"), 1));
    // The two limits are bounded separately, so a minimum of 7 with a maximum of 3 can still be
    // entered; execute answers that with a warning.
    minimum->setMinimum(1);
    minimum->setMaximum(9);
    applyDefault(applyDefaults, minimum);
    minimum->setToolTip(QStringLiteral("The minimum number of words in the ngram.\nE.g. set to 2 "
                                       "if you want to count sequences of 2 words or longer."));

    Parameter *maximum = addOption(std::make_unique<Parameter>(ParameterKind::Int, maximumName,
                                                               QStringLiteral("Maximum N"), 5));
    maximum->setMinimum(1);
    maximum->setMaximum(9);
    applyDefault(applyDefaults, maximum);
    maximum->setToolTip(QStringLiteral("The maximum number of words in the ngram.\nE.g. set to 5 "
                                       "if you want to count sequences of 5 words or less."));

    Parameter *sum = addOption(std::make_unique<Parameter>(ParameterKind::SingleColumn, sumName,
                                                           QStringLiteral("Sum"), input));
    sum->setPlaceholderText(rowsChoice());
    // Counting rows is a valid choice, not a missing column.
    sum->setHighlightNoColumn(false);
    sum->setToolTip(QStringLiteral("Select '%1' to count the number of rows that contain each "
                                   "ngram.\nSelect a column to sum numeric values in that column "
                                   "for all rows containing the ngram.")
                        .arg(rowsChoice()));

    Parameter *caseSensitive = addOption(std::make_unique<Parameter>(
        ParameterKind::Bool, caseSensitiveName, QStringLiteral("case sensitive"), true));
    applyDefault(applyDefaults, caseSensitive);
    caseSensitive->setToolTip(QStringLiteral("Converts all to lower case if unchecked."));

    DrilldownOption::add(*this, applyDefaults);
}

std::unique_ptr<Transform> TransformNgram::clone() const
{
    return cloneAs<TransformNgram>();
}

QString TransformNgram::displayName() const
{
    return QStringLiteral("Ngram");
}

QString TransformNgram::typeName() const
{
    return QStringLiteral("Ngram");
}

QString TransformNgram::description() const
{
    return QStringLiteral("Count sequences of N consecutive words in the selected column.");
}

// Leaves the error flag untouched: bad settings and bad cells end in warnings or an empty table.
Dataset TransformNgram::execute(const QList<SourceItem *> &inputs, bool &)
{
    Dataset output;
    if (inputs.size() != 1)
        return output;
    const Parameter *column = optionByName(columnName);
    const Parameter *minimumOption = optionByName(minimumName);
    const Parameter *maximumOption = optionByName(maximumName);
    const Parameter *sum = optionByName(sumName);
    const Parameter *caseSensitiveOption = optionByName(caseSensitiveName);
    const Parameter *drilldownOption = optionByName(drilldownName);
    if (!column || !minimumOption || !maximumOption || !sum || !caseSensitiveOption
        || !drilldownOption) {
        setResultText(countedText(0, 0));
        return output;
    }

    // Column numbers count from 1 and 0 means none chosen, hence the subtraction before indexing.
    // With no sum column, sumColumn holds -1 and must not be used to read a cell; the tests of
    // sumNumber see to that.
    const int columnNumber = column->toColumnIndex();
    const int sumNumber = sum->toColumnIndex();
    const Dataset &input = inputs.first()->dataset();
    const DataIndex sumColumn(sumNumber - 1);
    const QString totalHeader = sumNumber == 0 ? rowsChoice() : input.columnName(sumColumn);
    // Without a text column the table still gets its three columns and headers, only no rows.
    if (columnNumber == 0) {
        output.resize(0, 3);
        output.setHeader({QStringLiteral("Ngrams"), QStringLiteral("Words"), totalHeader});
        setResultText(countedText(0, 0));
        return output;
    }
    const DataIndex textColumn(columnNumber - 1);

    const int minimumWords = minimumOption->toInt();
    const int maximumWords = maximumOption->toInt();
    const bool caseSensitive = caseSensitiveOption->toBool();
    const bool drilldown = drilldownOption->toBool();

    QHash<QString, int> positions;
    std::vector<NgramTotal> totals;
    BadValueMessages badSums(listedBadSums);
    int rowsRead = 0;
    // The warning does not end the method: the steps below run on empty totals and give a table
    // with headers and no rows.
    if (maximumWords < minimumWords) {
        addWarning(
            QStringLiteral("%1 must be >= %2").arg(maximumOption->label(), minimumOption->label()));
    } else {
        const int rowCount = input.rowCount();
        // rowsRead advances on continue too, so the result text also counts rows with empty text
        // or a zero value.
        for (int r = 0; r < rowCount; ++r, ++rowsRead) {
            reportRowProgress(r, rowCount, 0.0, 0.4);
            // Asked before the cell is copied, because afterwards the memory would already be in
            // use.
            MemoryCeiling::requireCopy(input.cellReadBytes(r, textColumn));
            const QString text = input.cell(r, textColumn).trimmed();
            if (text.isEmpty())
                continue;
            double value = 1.0;
            // Rows with empty text have already been skipped, so a bad number beside one is not
            // reported.
            if (sumNumber > 0) {
                const QString sumText = input.cell(r, sumColumn).trimmed();
                bool ok = false;
                value = textToDouble(sumText, true, true, &ok);
                if (!ok) {
                    value = 0;
                    badSums.add([&] {
                        return QStringLiteral("Invalid numeric value '%1' for column '%2' row %3")
                            .arg(messageValue(sumText), totalHeader)
                            .arg(r + 1);
                    });
                }
            }
            // A zero adds nothing, so n-grams found only in such rows are not listed. An n-gram
            // whose values cancel out, such as 2 and -2, is listed with a total of 0.
            if (value == 0)
                continue;
            // The n-grams of wordNgrams, without a word list for each.
            MemoryCeiling::requireCopy(wordListBytes(text));
            const QStringList words = splitIntoWords(text, caseSensitive);
            // With limits 1 and 2, "red blue red" gives "red" twice and "blue", "red blue" and
            // "blue red" once each. Counting rows, "red" therefore gets a total of 2.
            forEachNgramRange(words.size(), minimumWords, maximumWords, [&](int start, int n) {
                const QString key = joinedWords(words, start, n);
                auto position = positions.constFind(key);
                if (position == positions.constEnd()) {
                    // One text of many words makes many n-grams, between two
                    // reports of progress.
                    MemoryCeiling::requireCopy(double(key.size()) * sizeof(QChar) + ngramEntryBytes + n * sizeof(QString));
                    // The position is the vector's size before push_back: with three totals
                    // present the new key gets 3, the index its entry then takes. Swapping the two
                    // statements would make it point one past the entry.
                    position = positions.insert(key, int(totals.size()));
                    totals.push_back({words.mid(start, n), 0, {}});
                }
                NgramTotal &entry = totals[size_t(position.value())];
                // Taken after the push_back above, which may move the vector's elements and leave
                // an earlier reference dangling.
                entry.total += value;
                // Rows come in order, so a row already recorded is the last one.
                if (drilldown && (entry.rows.isEmpty() || entry.rows.last() != r))
                    entry.rows.append(r);
            });
        }
    }

    // Word-list order first, so that rows the sort leaves equal keep it.
    std::vector<int> order(totals.size());
    // Sorts positions instead of the totals themselves, because the hash still refers to the
    // totals by their place in the vector.
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(),
              [&](int a, int b) { return totals[size_t(a)].words < totals[size_t(b)].words; });
    const int entryCount = int(order.size());
    output.resize(entryCount, 3);
    for (int i = 0; i < entryCount; ++i) {
        reportRowProgress(i, entryCount, 0.4, 0.4);
        const NgramTotal &entry = totals[size_t(order[size_t(i)])];
        output.setRow(i,
                      {entry.words.join(QLatin1Char(' ')), formatInt(entry.words.size()),
                       formatDouble(entry.total)});
    }
    // Columns count from 1 here and a minus sign means descending: most words first, then the
    // highest total, then the text ascending. In the example above, "blue red" and "red blue" come
    // before "red" with 2 and "blue" with 1.
    output.sortByColumns({-2, -3, 1}, QStringList(), false, 0, 0, false, true, true, nullptr);
    if (drilldown) {
        // Source rows are attached after the sort, when output row numbers are final. The first
        // cell leads back to the totals, so its text must equal the hash key, with words joined in
        // the same way.
        for (int r = 0; r < entryCount; ++r) {
            const int position = positions.value(output.cell(r, 0), -1);
            if (position >= 0)
                output.addSourceRows(r, DataIndex(), totals[size_t(position)].rows);
        }
    }

    output.setHeader({input.hasHeader()
                          ? QStringLiteral("%1 Ngrams").arg(input.columnName(textColumn))
                          : QStringLiteral("Ngrams"),
                      QStringLiteral("Words"), totalHeader});
    // The line with the number of bad values goes first, as a heading for the lines about single
    // cells.
    if (!badSums.isEmpty()) {
        const int count = badSums.count();
        addWarning(QStringLiteral("'%1' non-numeric %2:")
                       .arg(count)
                       .arg(count == 1 ? QStringLiteral("value") : QStringLiteral("values")));
        for (const QString &line : badSums.lines())
            addWarning(line);
    }
    setResultText(countedText(entryCount, rowsRead));
    return output;
}
