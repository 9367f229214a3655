/*
 * Brings each selected cell up to a minimum number of UTF-16 units by adding copies of one
 * character in front or behind, and leaves longer text alone. createParameters registers the
 * options under fixed names and execute looks them up by the same names, so a rename has to be
 * made in both. execute then hands rewriteCells a callback that returns the new text of a cell,
 * and the counts that come back become the result text.
 */
#include "transforms/format/transformpad.h"

#include "core/codepoints.h"
#include "transform/parameter.h"
#include "transform/sourceitem.h"
#include "transforms/format/formatcells.h"

namespace {

// Position of "Right" in the list of ends built by createParameters. Reordering that list without
// changing this number would pad the wrong side.
const int rightChoice = 1;
// Long pads make few rows weigh a lot: the memory ceiling is checked after
// about this many added characters as well as every 1000 rows.
const qint64 paddingPerCheck = 1 << 22;

} // namespace

QSet<QString> TransformPad::keywords() const
{
    QSet<QString> words = Transform::keywords();
    for (const char *word : {"with", "lengths", "minimum", "text", "right", "left", "pads"})
        words.insert(QLatin1String(word));
    return words;
}

void TransformPad::createParameters(const QList<SourceItem *> &inputs, bool applyDefaults)
{
    Transform::createParameters(inputs, applyDefaults);
    addColumnsParameter(*this, inputs);

    auto length = std::make_unique<Parameter>(ParameterKind::Int, QStringLiteral("Length"),
                                              QStringLiteral("Minimum length"), 10);
    length->setHighlightZero(true);
    length->setToolTip(QStringLiteral("Pad values shorter than this length. NB/ Use the 'Extract' "
                                      "transform to shorten long values."));
    applyDefault(applyDefaults, addOption(std::move(length)));

    const QStringList ends{QStringLiteral("Left"), QStringLiteral("Right")};
    auto side = std::make_unique<Parameter>(ParameterKind::Selection, QStringLiteral("Left_Right"),
                                            QStringLiteral("Pad"), ends.first(), ends);
    side->setToolTip(QStringLiteral("Which end to add padding."));
    applyDefault(applyDefaults, addOption(std::move(side)));

    auto padWith = std::make_unique<Parameter>(ParameterKind::Char, QStringLiteral("Pad_With"),
                                               QStringLiteral("Pad with"),
                                               QChar(QLatin1Char('0')));
    padWith->setToolTip(QStringLiteral("The character to use for padding."));
    applyDefault(applyDefaults, addOption(std::move(padWith)));
}

std::unique_ptr<Transform> TransformPad::clone() const
{
    return cloneAs<TransformPad>();
}

QString TransformPad::displayName() const
{
    return QStringLiteral("Pad");
}

QString TransformPad::typeName() const
{
    return QStringLiteral("Pad");
}

QString TransformPad::description() const
{
    return QStringLiteral("Pad the selected column(s) to a fixed length.");
}

Dataset TransformPad::execute(const QList<SourceItem *> &inputs, bool &error)
{
    Q_UNUSED(error)
    if (inputs.size() != 1)
        return Dataset();
    const Parameter *columnsOption = optionByName(QStringLiteral("Columns"));
    const Parameter *lengthOption = optionByName(QStringLiteral("Length"));
    const Parameter *sideOption = optionByName(QStringLiteral("Left_Right"));
    const Parameter *padOption = optionByName(QStringLiteral("Pad_With"));
    if (!columnsOption || !lengthOption || !sideOption || !padOption) {
        setResultText(QStringLiteral("No changes"));
        return Dataset();
    }

    Dataset output = inputs.first()->dataset();
    const int length = lengthOption->toInt();
    // One whole character; the width counts units, so a character of two
    // units pads as often as it takes to reach it.
    QString pad = characterOf(padOption->value());
    // The fill calculation below divides by the size of the pad, so it must hold at least one
    // unit. With no character chosen, U+0000 is used.
    if (pad.isEmpty())
        pad = QString(QChar(0));
    const bool right = sideOption->selectedIndex() == rightChoice;
    qint64 padding = 0;
    const int rowCount = output.rowCount();
    const CellCounts counts = rewriteCells(
        output, selectedColumns(*columnsOption),
        [this](int row, int rows) { reportRowProgress(row, rows); },
        [&](const QString &text, DataIndex row, DataIndex) -> QString {
            // Past this point at least one unit is missing, so added is positive. A length of zero
            // or less makes every cell return here.
            if (text.size() >= length)
                return text;
            const int added = length - text.size();
            padding += added;
            // The count starts again after each report, so the next one comes after about another
            // four million added units.
            if (padding >= paddingPerCheck) {
                padding = 0;
                reportProgress(double(row.value()) / rowCount);
            }
            // Rounds up to whole copies of the pad. For "ab" and length 5, added is 3: a pad of
            // one unit gives (3 + 0) / 1 = 3 copies and 5 units in all, while a pad of two units
            // gives (3 + 1) / 2 = 2 copies and 6 units, one more than asked for, because a pair is
            // not cut in half.
            const QString fill = pad.repeated((added + pad.size() - 1) / pad.size());
            return right ? text + fill : fill + text;
        });
    setResultText(changedUnchangedText(counts));
    return output;
}
