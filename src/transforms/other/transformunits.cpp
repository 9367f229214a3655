/*
 * Rewrites the numbers in the chosen columns of a dataset from one unit to another. Each unit is
 * held as a factor and an offset against a common base, so two lookups in a shared map and one
 * formula do the conversion. buildUnitMap has to fill that map before execute runs, otherwise the
 * lookups give zero factors and the data passes through unconverted. createParameters adds a From
 * and a To list per dimension, and the selected dimension's position tells parameterStates and
 * execute which pair counts.
 */
#include "transforms/other/transformunits.h"

#include "core/numbertext.h"
#include "transform/offendingvalues.h"
#include "transform/parameter.h"
#include "transform/sourceitem.h"
#include "transforms/other/unittables.h"

namespace {

const QString columnsName = QStringLiteral("Columns");
const QString dimensionName = QStringLiteral("Dimension");

// The position in unitDimensions() is the only link between a dimension and its lists: position 2
// gives UnitsFrom2 and UnitsTo2. Reordering the dimensions would make the same option name stand
// for another one.
QString fromName(int dimension)
{
    return QStringLiteral("UnitsFrom%1").arg(dimension);
}

QString toName(int dimension)
{
    return QStringLiteral("UnitsTo%1").arg(dimension);
}

} // namespace

// Units of all dimensions share one map and QMap::insert replaces an existing key, so a name used
// in two dimensions would keep only the record inserted last.
void TransformUnits::buildUnitMap()
{
    UnitMap &map = storedUnitMap();
    const QVector<UnitDimension> dimensions = unitDimensions();
    for (const UnitDimension dimension : dimensions) {
        const QVector<UnitRecord> records = unitRecords(dimension);
        for (const UnitRecord &record : records)
            map.insert(record.name, qMakePair(record.factor, record.offset));
    }
}

const UnitMap &TransformUnits::unitMap()
{
    return storedUnitMap();
}

// The function-local static is built on the first call, so the map exists whichever caller comes
// first. unitMap() hands out the same object as const.
UnitMap &TransformUnits::storedUnitMap()
{
    static UnitMap map;
    return map;
}

QSet<QString> TransformUnits::keywords() const
{
    QSet<QString> words = Transform::keywords();
    for (const char *word : {"dimensions", "from", "to", "volumes", "speed", "velocity",
                             "pressures", "power", "weights", "masses", "energy", "areas",
                             "angles", "temperatures", "lengths", "times", "imperial", "si",
                             "scientific", "conversions", "converter", "units"})
        words.insert(QLatin1String(word));
    return words;
}

void TransformUnits::createParameters(const QList<SourceItem *> &inputs, bool applyDefaults)
{
    Transform::createParameters(inputs, applyDefaults);
    SourceItem *source = inputs.isEmpty() ? nullptr : inputs.first();

    auto columns = std::make_unique<Parameter>(ParameterKind::MultipleColumns, columnsName,
                                               QStringLiteral("Columns"), source);
    columns->selectOnlyColumn();
    addOption(std::move(columns));

    const QVector<UnitDimension> dimensions = unitDimensions();
    QStringList dimensionNames;
    for (const UnitDimension dimension : dimensions)
        dimensionNames.append(unitDimensionName(dimension));
    auto dimension = std::make_unique<Parameter>(ParameterKind::Selection, dimensionName,
                                                 QStringLiteral("Dimension"),
                                                 QStringLiteral("Time"), dimensionNames);
    dimension->setToolTip(QStringLiteral("Select the dimension for the units."));
    applyDefault(applyDefaults, addOption(std::move(dimension)));

    for (int index = 0; index < dimensions.size(); ++index) {
        // The base unit comes first in table order; the choices are sorted.
        const QStringList tableOrder = unitNames(dimensions.at(index));
        QStringList choices = tableOrder;
        choices.sort(Qt::CaseSensitive);
        // value(0) gives an empty string if a dimension has no units. From and To both start at
        // this unit, so until one is altered execute finds them equal and changes nothing.
        const QString base = tableOrder.value(0);

        auto from = std::make_unique<Parameter>(ParameterKind::Selection, fromName(index),
                                                QStringLiteral("From"), base, choices);
        from->setToolTip(QStringLiteral("Units from."));
        applyDefault(applyDefaults, addOption(std::move(from)));
        auto to = std::make_unique<Parameter>(ParameterKind::Selection, toName(index),
                                              QStringLiteral("To"), base, choices);
        to->setToolTip(QStringLiteral("Units to."));
        applyDefault(applyDefaults, addOption(std::move(to)));
    }
}

std::unique_ptr<Transform> TransformUnits::clone() const
{
    return cloneAs<TransformUnits>();
}

QString TransformUnits::displayName() const
{
    return QStringLiteral("Units");
}

QString TransformUnits::typeName() const
{
    return QStringLiteral("Units");
}

QString TransformUnits::description() const
{
    return QStringLiteral("Change units of time, length, temperature etc.");
}

// Flags just the selected dimension's pair as true: with position 1 selected, UnitsFrom1 and
// UnitsTo1 are true and the rest false.
ParameterStates TransformUnits::parameterStates() const
{
    const Parameter *dimension = optionByName(dimensionName);
    if (!dimension)
        return ParameterStates();
    const int selected = dimension->selectedIndex();
    ParameterStates states;
    const int count = unitDimensions().size();
    for (int index = 0; index < count; ++index) {
        states.append(qMakePair(fromName(index), index == selected));
        states.append(qMakePair(toName(index), index == selected));
    }
    return states;
}

// A wrong number of inputs or a missing main option gives an empty dataset; the later early
// returns give an unchanged copy of the input. The error flag is never set.
Dataset TransformUnits::execute(const QList<SourceItem *> &inputs, bool &)
{
    Dataset output;
    if (inputs.size() != 1)
        return output;
    const Parameter *columns = optionByName(columnsName);
    const Parameter *dimension = optionByName(dimensionName);
    if (!columns || !dimension)
        return output;
    output = inputs.first()->dataset();

    const int selected = dimension->selectedIndex();
    const Parameter *fromOption = optionByName(fromName(selected));
    const Parameter *toOption = optionByName(toName(selected));
    if (!fromOption || !toOption)
        return output;
    // Set ahead of the remaining checks, so the early returns below and a run that alters no cell
    // all leave this text in place.
    setResultText(QStringLiteral("No changes"));
    const QString from = fromOption->toSelection();
    const QString to = toOption->toSelection();
    if (from == to)
        return output;
    const QPair<double, double> fromUnit = unitMap().value(from);
    const QPair<double, double> toUnit = unitMap().value(to);
    // An unknown name reads as factor 0, which would divide by zero or reduce each result to the
    // bare target offset.
    if (fromUnit.first == 0.0 || toUnit.first == 0.0)
        return output;
    const QList<int> numbers = columns->toColumnIndexes(true);
    if (numbers.isEmpty())
        return output;

    // Column numbers are 1-based and the flags 0-based. With flags, a column listed twice is still
    // converted once; a second pass would convert values already converted. Numbers outside the
    // dataset are dropped.
    QVector<bool> chosen(output.columnCount(), false);
    for (const int number : numbers) {
        if (number >= 1 && number <= chosen.size())
            chosen[number - 1] = true;
    }

    qint64 changed = 0;
    qint64 unchanged = 0;
    OffendingValues nonNumeric;
    const int rowCount = output.rowCount();
    for (int row = 0; row < rowCount; ++row) {
        reportRowProgress(row, rowCount);
        for (int column = 0; column < chosen.size(); ++column) {
            if (!chosen.at(column))
                continue;
            const DataIndex rowIndex(row);
            const DataIndex columnIndex(column);
            const QString &text = output.cell(rowIndex, columnIndex);
            bool ok = false;
            const double value = textToDouble(text, false, false, &ok);
            if (!ok) {
                nonNumeric.add(output, rowIndex, columnIndex, text);
                continue;
            }
            // Goes back to the base value, then out to the target unit. From (1, 0) to (1.8, 32),
            // 100 becomes 1.8 * ((100 - 0) / 1) + 32 = 212.
            const double converted
                = toUnit.first * ((value - fromUnit.second) / fromUnit.first) + toUnit.second;
            const QString convertedText = formatDouble(converted);
            // Compares text rather than value, so an equal number that formatDouble writes
            // differently is replaced and counted as changed.
            if (convertedText == text) {
                ++unchanged;
            } else {
                output.setValue(rowIndex, columnIndex, convertedText);
                ++changed;
            }
        }
    }

    if (!nonNumeric.isEmpty()) {
        QStringList lines = nonNumeric.lines(QStringLiteral("%1 non-numeric %2:").arg(
            nonNumeric.count()).arg(OffendingValues::valueNoun(nonNumeric.count())));
        lines.append(QString());
        for (const QString &line : qAsConst(lines))
            addWarning(line);
    }
    if (changed > 0)
        setResultText(QStringLiteral("%1 changed, %2 unchanged, %3 non-numeric")
                          .arg(formatInt(changed, true), formatInt(unchanged, true),
                               formatInt(nonNumeric.count(), true)));
    return output;
}
