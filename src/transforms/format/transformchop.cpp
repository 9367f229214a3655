/*
 * Shortens the texts in the selected columns by a set number of characters at one end. execute
 * fetches the three options by the names that createParameters gave them, then lets rewriteCells
 * run a small cutting function over the cells and count the results. The cut positions come from
 * the code point helpers, because a QString index counts UTF-16 units and not characters.
 */
#include "transforms/format/transformchop.h"

#include "core/codepoints.h"
#include "transform/parameter.h"
#include "transform/sourceitem.h"
#include "transforms/format/formatcells.h"

namespace {

// Position of "End" in the list that createParameters offers; a selection with another index cuts
// at the start.
const int endChoice = 1;

} // namespace

QSet<QString> TransformChop::keywords() const
{
    QSet<QString> words = Transform::keywords();
    for (const char *word : {"ends", "starts", "lengths", "characters", "removes", "chops"})
        words.insert(QLatin1String(word));
    return words;
}

void TransformChop::createParameters(const QList<SourceItem *> &inputs, bool applyDefaults)
{
    Transform::createParameters(inputs, applyDefaults);
    addColumnsParameter(*this, inputs);

    auto length = std::make_unique<Parameter>(ParameterKind::Int, QStringLiteral("Length"),
                                              QStringLiteral("Length"), 1);
    length->setToolTip(QStringLiteral("The number of characters to remove."));
    applyDefault(applyDefaults, addOption(std::move(length)));

    // The order matters: endChoice refers to the second entry, and the first is the default.
    const QStringList ends{QStringLiteral("Start"), QStringLiteral("End")};
    auto from = std::make_unique<Parameter>(ParameterKind::Selection, QStringLiteral("From"),
                                            QStringLiteral("From"), ends.first(), ends);
    from->setToolTip(QStringLiteral("Whether to remove from the start or end."));
    applyDefault(applyDefaults, addOption(std::move(from)));
}

std::unique_ptr<Transform> TransformChop::clone() const
{
    return cloneAs<TransformChop>();
}

QString TransformChop::displayName() const
{
    return QStringLiteral("Chop");
}

QString TransformChop::typeName() const
{
    return QStringLiteral("Chop");
}

QString TransformChop::description() const
{
    return QStringLiteral(
        "Remove a number of characters from the start or end of the selected column(s).");
}

Dataset TransformChop::execute(const QList<SourceItem *> &inputs, bool &error)
{
    Q_UNUSED(error)
    if (inputs.size() != 1)
        return Dataset();
    const Parameter *columnsOption = optionByName(QStringLiteral("Columns"));
    const Parameter *lengthOption = optionByName(QStringLiteral("Length"));
    const Parameter *fromOption = optionByName(QStringLiteral("From"));
    // A missing option yields an empty dataset, unlike a length below 1, which returns the input's
    // data as it is.
    if (!columnsOption || !lengthOption || !fromOption) {
        setResultText(QStringLiteral("No changes"));
        return Dataset();
    }

    Dataset output = inputs.first()->dataset();
    const int removed = lengthOption->toInt();
    CellCounts counts;
    // With a length of 0 or less the cells are not visited and both counts stay 0, which
    // changedUnchangedText reports as "No changes".
    if (removed >= 1) {
        const bool fromEnd = fromOption->selectedIndex() == endChoice;
        // Removing 2 from "abcdef" keeps the left 4 units, "abcd", when cutting at the end, and
        // the text from index 2, "cdef", when cutting at the start. A character outside the basic
        // plane takes two units, so there the index is larger than the number of characters
        // removed.
        counts = rewriteCells(output, selectedColumns(*columnsOption),
                              [this](int row, int rows) { reportRowProgress(row, rows); },
                              [=](const QString &text, DataIndex, DataIndex) -> QString {
                                  // Whole characters, so that none is cut in half.
                                  return fromEnd ? text.left(codePointStartFromEnd(text, removed))
                                                 : text.mid(codePointEnd(text, removed));
                              });
    }
    setResultText(changedUnchangedText(counts));
    return output;
}
