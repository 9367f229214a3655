/*
 * Turns the chosen sort levels into signed column numbers and hands them, together with the rank
 * and text options, to the dataset's sortByColumns. execute works on a copy of the input, adds the
 * rank column if asked, and only then sorts. The option names are shared constants, so
 * createParameters, parameterStates and execute refer to the same entries. Levels whose column
 * cannot be found are dropped, and if none is left the sort call is skipped.
 */
#include "transforms/row/transformsort.h"

#include "core/appaccess.h"
#include "core/enums.h"
#include "core/enumtexts.h"
#include "core/settings.h"
#include "transform/parameter.h"
#include "transform/sourceitem.h"

namespace {

const QString columnsName = QStringLiteral("Columns");
const QString rankAddName = QStringLiteral("Rank_Add");
const QString rankTypesName = QStringLiteral("Rank_Types");
const QString rankByName = QStringLiteral("Rank_By");
const QString intelligentName = QStringLiteral("Intelligent_Sort");
const QString localeAwareName = QStringLiteral("Locale_Aware_Sort");
const QString caseSensitiveName = QStringLiteral("Case_Sensitive");

// Rank methods are numbered 0 to 4. The choice list and the tooltip both count through these
// numbers, so a choice's position is its method number and the two texts stay in step.
const int rankMethodCount = 5;

QString rankTypesToolTip()
{
    QString text = QStringLiteral("Rank type:\n");
    for (int method = 0; method < rankMethodCount; ++method)
        text += QStringLiteral("%1: %2\n").arg(rankMethodText(method), rankMethodDescription(method));
    return text + QStringLiteral("Click the ? button for details.");
}

} // namespace

QSet<QString> TransformSort::keywords() const
{
    QSet<QString> words = Transform::keywords();
    words << QStringLiteral("sorts") << QStringLiteral("sorting") << QStringLiteral("levels")
          << QStringLiteral("ordering") << QStringLiteral("ascending") << QStringLiteral("arrange")
          << QStringLiteral("descending") << QStringLiteral("rankings") << QStringLiteral("dense")
          << QStringLiteral("cumulative");
    return words;
}

void TransformSort::createParameters(const QList<SourceItem *> &inputs, bool applyDefaults)
{
    Transform::createParameters(inputs, applyDefaults);
    // Null when there are no inputs; the sorting and "Rank by" options are created on it all the
    // same.
    SourceItem *input = inputs.isEmpty() ? nullptr : inputs.first();

    addOption(std::make_unique<Parameter>(ParameterKind::SortColumns, columnsName,
                                          QStringLiteral("Sorting"), input));

    Parameter *rankAdd = addOption(std::make_unique<Parameter>(
        ParameterKind::Bool, rankAddName, QStringLiteral("add rank"), false));
    rankAdd->setToolTip(QStringLiteral("Add a rank column."));
    applyDefault(applyDefaults, rankAdd);

    QStringList methods;
    for (int method = 0; method < rankMethodCount; ++method)
        methods.append(rankMethodText(method));
    Parameter *rankTypes = addOption(std::make_unique<Parameter>(
        ParameterKind::Selection, rankTypesName, QStringLiteral("Rank type"), methods.first(), methods));
    rankTypes->setToolTip(rankTypesToolTip());
    applyDefault(applyDefaults, rankTypes);

    Parameter *rankBy = addOption(std::make_unique<Parameter>(ParameterKind::SingleColumn, rankByName,
                                                              QStringLiteral("Rank by"), input));
    // Ranking over the whole dataset is a valid choice, not a missing one.
    rankBy->setHighlightNoColumn(false);
    // The hint quotes the option's own placeholder text, so it names the empty choice exactly as
    // the option itself does.
    rankBy->setToolTip(QStringLiteral("Rank separately for each distinct value in this column.\n"
                                      "Leave as %1 if you only want a single ranking.")
                           .arg(rankBy->placeholderText()));

    Parameter *intelligent = addOption(std::make_unique<Parameter>(
        ParameterKind::Bool, intelligentName, QStringLiteral("intelligent sort"), true));
    intelligent->setToolTip(
        QStringLiteral("Check to sort dates as dates and numbers as numbers (slower).\n"
                       "If unchecked, everything is sorted alphabetically as text."));
    applyDefault(applyDefaults, intelligent);

    Parameter *localeAware = addOption(std::make_unique<Parameter>(
        ParameterKind::Bool, localeAwareName, QStringLiteral("locale aware"), false));
    localeAware->setToolTip(
        QStringLiteral("Check to sort text based on the locale set in 'Preferences' (slower)."));
    applyDefault(applyDefaults, localeAware);

    Parameter *caseSensitive = addOption(std::make_unique<Parameter>(
        ParameterKind::Bool, caseSensitiveName, QStringLiteral("case sensitive"), true));
    caseSensitive->setToolTip(QStringLiteral("Ignore case if unchecked."));
    applyDefault(applyDefaults, caseSensitive);
}

std::unique_ptr<Transform> TransformSort::clone() const
{
    return cloneAs<TransformSort>();
}

QString TransformSort::displayName() const
{
    return QStringLiteral("Sort");
}

QString TransformSort::typeName() const
{
    return QStringLiteral("Sort");
}

QString TransformSort::description() const
{
    return QStringLiteral("Sort rows by text, numeric and date values in the selected column(s).");
}

ParameterStates TransformSort::parameterStates() const
{
    const Parameter *rankAdd = optionByName(rankAddName);
    const Parameter *localeAware = optionByName(localeAwareName);
    if (!rankAdd || !localeAware)
        return ParameterStates();
    // Rank type and grouping column matter only while a rank is added. Case sensitivity drops out
    // when locale aware sorting is on, although execute still passes its value to the sort.
    return {qMakePair(rankTypesName, rankAdd->toBool()),
            qMakePair(rankByName, rankAdd->toBool()),
            qMakePair(caseSensitiveName, !localeAware->toBool())};
}

Dataset TransformSort::execute(const QList<SourceItem *> &inputs, bool &)
{
    Dataset output;
    if (inputs.size() != 1)
        return output;
    const Parameter *columns = optionByName(columnsName);
    const Parameter *rankAdd = optionByName(rankAddName);
    const Parameter *rankTypes = optionByName(rankTypesName);
    const Parameter *rankBy = optionByName(rankByName);
    const Parameter *intelligent = optionByName(intelligentName);
    const Parameter *localeAware = optionByName(localeAwareName);
    const Parameter *caseSensitive = optionByName(caseSensitiveName);
    // A missing option ends the run with an empty dataset before any pointer is used.
    if (!columns || !rankAdd || !rankTypes || !rankBy || !intelligent || !localeAware
        || !caseSensitive)
        return output;

    const Dataset &input = inputs.first()->dataset();
    // Only this copy is changed. The input must stay as it was, because it is compared with the
    // output at the end.
    output = input;

    QList<int> keys;
    const QList<SortLevel> levels = columns->toSortLevels();
    for (const SortLevel &level : levels) {
        const DataIndex column = output.columnIndex(level.column);
        if (!column.isValid())
            continue;
        // The sign carries the direction, so the numbers start at 1: a column 0 could not be
        // negated. Column 2 becomes 3 when ascending and -3 when descending. The keys keep the
        // order of the levels, so the first level found comes first.
        keys.append(level.ascending ? column.value() + 1 : -(column.value() + 1));
    }

    const bool addRank = rankAdd->toBool();
    const int rankMethod = toEnum5(rankTypes->selectedIndex());
    // Looked up in the dataset being sorted, so a stale source cannot point
    // the grouping at another dataset's column.
    const DataIndex rankByColumn = input.columnIndex(rankBy->columnId());
    // Columns count from 1 here as well, which leaves 0 free to mean one ranking over the whole
    // dataset.
    const int rankByNumber = rankByColumn.isValid() ? rankByColumn.value() + 1 : 0;

    // The column is added after the keys were worked out and is the last one, so the key numbers
    // still point at the same columns.
    if (addRank) {
        output.addColumn();
        output.setColumnName(output.lastColumn(), QStringLiteral("Rank"));
    }

    if (!keys.isEmpty()) {
        const Settings *store = settings();
        // Without a settings object the sort runs with an empty list of date formats.
        const QStringList dateFormats = store ? store->dateFormatList() : QStringList();
        QString log;
        // The sort gets the address of log for its notes, and they are passed on to the user only
        // if there is some text.
        output.sortByColumns(keys, dateFormats, addRank, rankMethod, rankByNumber,
                             localeAware->toBool(), caseSensitive->toBool(),
                             intelligent->toBool(), &log, progressCallback());
        if (!log.isEmpty())
            addInformation(log);
    }

    // Comparing the datasets, rather than noting that a sort ran, lets an input that was already
    // in order report no changes, provided no rank column was added.
    setResultText(output == input ? QStringLiteral("No changes") : QStringLiteral("Sorted"));
    return output;
}
