/*
 * Writes the current date and time, with optional details of the document and its surroundings,
 * into a dataset as one extra row or as one extra column. createParameters offers the format, the
 * position and a column name, and parameterStates links the name to the column position. execute
 * has stampText build the text once, before any row is touched, so each stamped cell shows the
 * same moment however long the run takes. An empty dataset is handled apart from the others, since
 * it has no rows to stamp.
 */
#include "transforms/other/transformstamp.h"

#include "core/paths.h"
#include "transform/parameter.h"
#include "transform/sourceitem.h"

#include <QDateTime>

namespace {

// Positions in the list of choices that createParameters builds; both parameterStates and execute
// depend on the two orders matching.
enum Position { AtStart = 0, AtEnd = 1, EveryRow = 2 };

const QString formatName = QStringLiteral("Format");
const QString positionName = QStringLiteral("Position");
const QString newNameName = QStringLiteral("New_Name");

} // namespace

QSet<QString> TransformStamp::keywords() const
{
    QSet<QString> words = Transform::keywords();
    words << QStringLiteral("created") << QStringLiteral("datestamp") << QStringLiteral("timestamp")
          << QStringLiteral("stamps");
    return words;
}

void TransformStamp::createParameters(const QList<SourceItem *> &inputs, bool applyDefaults)
{
    Transform::createParameters(inputs, applyDefaults);

    auto format
        = std::make_unique<Parameter>(ParameterKind::Text, formatName, QStringLiteral("Format"),
                                      QStringLiteral("-- d/M/yyyy HH:mm:ss --"));
    format->setToolTip(QStringLiteral("The time/date stamp format. See help for details."));
    applyDefault(applyDefaults, addOption(std::move(format)));

    const QStringList positions
        = {QStringLiteral("At start"), QStringLiteral("At end"), QStringLiteral("Every row")};
    auto position
        = std::make_unique<Parameter>(ParameterKind::Selection, positionName,
                                      QStringLiteral("Position"), positions.first(), positions);
    position->setToolTip(QStringLiteral("The position of the time/date stamp."));
    applyDefault(applyDefaults, addOption(std::move(position)));

    auto name
        = std::make_unique<Parameter>(ParameterKind::Text, newNameName,
                                      QStringLiteral("New column name"), QStringLiteral("Stamp"));
    name->setToolTip(QStringLiteral("The name for the new column."));
    applyDefault(applyDefaults, addOption(std::move(name)));
}

std::unique_ptr<Transform> TransformStamp::clone() const
{
    return cloneAs<TransformStamp>();
}

QString TransformStamp::displayName() const
{
    return QStringLiteral("Stamp");
}

QString TransformStamp::typeName() const
{
    return QStringLiteral("Stamp");
}

QString TransformStamp::description() const
{
    return QStringLiteral("Add a stamp with processing date, time and other information.");
}

// Only a stamp in every row makes a new column, so the column name matters for that position
// alone.
ParameterStates TransformStamp::parameterStates() const
{
    const Parameter *position = optionByName(positionName);
    if (!position)
        return ParameterStates();
    return {qMakePair(newNameName, position->selectedIndex() == EveryRow)};
}

QString TransformStamp::stampText(const QString &format, const QDateTime &now)
{
    // Only the first "!" separates; later ones belong to the literal. In 2024, "yyyy!d!" gives
    // "2024d!", the d being kept as a letter instead of turning into a day.
    const int separator = format.indexOf(QLatin1Char('!'));
    const QString dateTimeFormat = separator < 0 ? format : format.left(separator);
    const QString literal = separator < 0 ? QString() : format.mid(separator + 1);
    // The date is formatted before the placeholders are filled, since letters in a path or a user
    // name would otherwise be read as date fields. The placeholders themselves pass through,
    // because f, c and u are not date fields. The default format gives "-- 5/3/2024 09:07:03 --"
    // for that moment on 5 March 2024.
    QString stamp = now.toString(dateTimeFormat);
    stamp.replace(QLatin1String("$(f)"), currentDocumentPath());
    stamp.replace(QLatin1String("$(c)"), hostNameForFileName());
    stamp.replace(QLatin1String("$(u)"), userName());
    return stamp + literal;
}

Dataset TransformStamp::execute(const QList<SourceItem *> &inputs, bool &)
{
    Dataset output;
    if (inputs.size() != 1)
        return output;
    const Parameter *format = optionByName(formatName);
    const Parameter *position = optionByName(positionName);
    const Parameter *name = optionByName(newNameName);
    if (!format || !position || !name)
        return output;

    output = inputs.first()->dataset();
    const QString stamp = stampText(format->toString(), QDateTime::currentDateTime());
    const QStringList choices = position->options().toStringList();
    // Finds the choice by its text, giving -1 for a text that is not among the options.
    const int place = choices.indexOf(position->toString());

    // Start and end come to the same thing here: the dataset becomes a single cell holding the
    // stamp. For a stamp in every row there is nothing to fill, so the dataset is returned as it
    // is.
    if (output.isEmpty()) {
        if (place == AtStart || place == AtEnd) {
            output.resize(1, 1);
            output.setValue(DataIndex(0), DataIndex(0), stamp);
            setResultText(QStringLiteral("Stamp added"));
        } else {
            setResultText(QStringLiteral("No changes"));
        }
        return output;
    }

    // The column is added before its index is read, as lastColumn must refer to the new one.
    if (place == EveryRow) {
        output.addColumn();
        const DataIndex column = output.lastColumn();
        const int rowCount = output.rowCount();
        for (int row = 0; row < rowCount; ++row) {
            reportRowProgress(row, rowCount);
            output.setValue(DataIndex(row), column, stamp);
        }
        output.setColumnName(column, name->toString());
        setResultText(QStringLiteral("1 col added"));
        return output;
    }

    // The new row is given one value, the stamp. A place other than AtEnd puts it on top,
    // including the -1 of an unlisted choice.
    if (place == AtEnd)
        output.appendRow({stamp}, true);
    else
        output.prependRow({stamp}, true);
    setResultText(QStringLiteral("1 row added"));
    return output;
}
