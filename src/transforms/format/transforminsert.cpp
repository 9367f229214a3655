/*
 * Adds one piece of text to the start or the end of each cell in the selected columns, expanding
 * column variables in it row by row. createParameters builds the options and execute finds them
 * again by name, so "Columns", "Insert" and "With" must stay the same on both sides. The work is
 * done on a copy: variables and cells are read from different datasets, and the result text
 * reports how many cells changed.
 */
#include "transforms/format/transforminsert.h"

#include "core/columnvariables.h"
#include "core/numbertext.h"
#include "transform/parameter.h"
#include "transform/sourceitem.h"
#include "transforms/format/formatcells.h"

namespace {

// Position of "End" in the list of choices that createParameters builds; execute compares it with
// the selected index, so reordering that list means changing this number too.
const int endChoice = 1;

} // namespace

QSet<QString> TransformInsert::keywords() const
{
    QSet<QString> words = Transform::keywords();
    for (const char *word : {"at", "text", "prepends", "appends", "inserts"})
        words.insert(QLatin1String(word));
    return words;
}

void TransformInsert::createParameters(const QList<SourceItem *> &inputs, bool applyDefaults)
{
    Transform::createParameters(inputs, applyDefaults);
    addColumnsParameter(*this, inputs);

    auto text = std::make_unique<Parameter>(ParameterKind::Text, QStringLiteral("Insert"),
                                            QStringLiteral("Insert"), QString());
    text->setToolTip(QStringLiteral("Text to insert.\nYou can use column variables. e.g. $(1) to "
                                    "reference the first column value.\nSee 'Column variables' in "
                                    "the help."));
    applyDefault(applyDefaults, addOption(std::move(text)));

    const QStringList ends{QStringLiteral("Start"), QStringLiteral("End")};
    auto at = std::make_unique<Parameter>(ParameterKind::Selection, QStringLiteral("With"),
                                          QStringLiteral("At"), ends.first(), ends);
    at->setToolTip(QStringLiteral("Where to insert text."));
    applyDefault(applyDefaults, addOption(std::move(at)));
}

std::unique_ptr<Transform> TransformInsert::clone() const
{
    return cloneAs<TransformInsert>();
}

QString TransformInsert::displayName() const
{
    return QStringLiteral("Insert");
}

QString TransformInsert::typeName() const
{
    return QStringLiteral("Insert");
}

QString TransformInsert::description() const
{
    return QStringLiteral("Append/prepend text in the selected column(s).");
}

Dataset TransformInsert::execute(const QList<SourceItem *> &inputs, bool &error)
{
    // The error flag is left as it came in: a wrong number of inputs or a missing option shows
    // just as an empty Dataset.
    Q_UNUSED(error)
    if (inputs.size() != 1)
        return Dataset();
    const Parameter *columnsOption = optionByName(QStringLiteral("Columns"));
    const Parameter *textOption = optionByName(QStringLiteral("Insert"));
    const Parameter *atOption = optionByName(QStringLiteral("With"));
    if (!columnsOption || !textOption || !atOption) {
        setResultText(QStringLiteral("No changes"));
        return Dataset();
    }

    // Variables read the row as it was before this run changed anything.
    const Dataset &input = inputs.first()->dataset();
    Dataset output = input;
    const QString text = textOption->toString();
    CellCounts counts;
    // An empty text would leave the cells as they are, so the pass over them is skipped.
    if (!text.isEmpty()) {
        const ColumnVariables variables(input.columnVariableHash());
        const bool atEnd = atOption->selectedIndex() == endChoice;
        counts = rewriteCells(output, selectedColumns(*columnsOption),
                              [this](int row, int rows) { reportRowProgress(row, rows); },
                              [&](const QString &cell, DataIndex row, DataIndex) -> QString {
                                  // Expansion happens per row, not once for the run. With "$(1)-"
                                  // as the text, "A" in the first column and "x" in the cell,
                                  // Start gives "A-x" and End gives "xA-".
                                  const QString inserted = expandVariables(input, variables, row,
                                                                           text);
                                  return atEnd ? cell + inserted : inserted + cell;
                              });
    }
    setResultText(counts.changed == 0
                      ? QStringLiteral("No changes")
                      : QStringLiteral("%1 changed").arg(formatInt(counts.changed, true)));
    return output;
}
