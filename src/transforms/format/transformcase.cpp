/*
 * Converts the letter case of cell texts according to a choice that is passed around as a list
 * index. createParameters offers the choices, execute reads the selected index and hands convert
 * to rewriteCells as the per-cell step, and convert picks the text function. The same convert also
 * produces the examples in the tool tip. The enum, caseChoices and the switch in convert must
 * therefore agree on what each index means.
 */
#include "transforms/format/transformcase.h"

#include "core/textutilities.h"
#include "core/unicodecharacters.h"
#include "transform/parameter.h"
#include "transform/sourceitem.h"
#include "transforms/format/formatcells.h"

namespace {

// The values are positions in the list returned by caseChoices, so a new case needs an entry at
// the same place in both, and a branch in convert.
enum Choice {
    LowerCase = 0,
    UpperCase,
    TitleCase,
    SentenceCase,
    LowerCamelCase,
    UpperCamelCase,
    KebabCase,
    SnakeCase,
    InvertedCase
};

// One example line per choice, made by the conversions themselves so that
// the tool tip always shows what a run does.
QString examplesText()
{
    QStringList lines{QStringLiteral("E.g:")};
    const QStringList choices = TransformCase::caseChoices();
    // Each choice is applied to its own name, so index 1 gives a line that starts with "Upper case
    // -> " and ends with that name in upper case. Both texts go into a single arg call, which
    // keeps a percent sign in one from being taken for a placeholder.
    for (int choice = 0; choice < choices.size(); ++choice)
        lines.append(QStringLiteral("%1 -> %2")
                         .arg(choices.at(choice),
                              TransformCase::convert(choice, choices.at(choice), false)));
    return lines.join(QLatin1Char('\n'));
}

} // namespace

QStringList TransformCase::caseChoices()
{
    // The order follows the Choice enum. The first entry is also the default of the "Case" option.
    return {QStringLiteral("Lower case"),       QStringLiteral("Upper case"),
            QStringLiteral("Title case"),       QStringLiteral("Sentence case"),
            QStringLiteral("Lower camel case"), QStringLiteral("Upper camel case"),
            QStringLiteral("Kebab case"),       QStringLiteral("Snake case"),
            QStringLiteral("Inverted case")};
}

QString TransformCase::convert(int choice, const QString &text, bool keepUpper)
{
    // keepUpper is passed on for two choices only, and parameterStates enables "Keep_Upper" for
    // the same two; a further case that uses it has to be added there as well.
    switch (choice) {
    case UpperCase:
        return upperCaseText(text);
    case TitleCase:
        return toTitleCase(text, keepUpper);
    case SentenceCase:
        return toSentenceCase(text, keepUpper);
    case LowerCamelCase:
        return toLowerCamelCase(text);
    case UpperCamelCase:
        return toUpperCamelCase(text);
    case KebabCase:
        return toKebabCase(text);
    case SnakeCase:
        return toSnakeCase(text);
    case InvertedCase:
        return toInvertedCase(text);
    // LowerCase has no branch of its own and lands here, together with an index outside the list,
    // such as -1 for no selection.
    default:
        return lowerCaseText(text);
    }
}

QSet<QString> TransformCase::keywords() const
{
    QSet<QString> words = Transform::keywords();
    words << QStringLiteral("cases") << QStringLiteral("lower") << QStringLiteral("upper")
          << QStringLiteral("toupper") << QStringLiteral("tolower") << QStringLiteral("title")
          << QStringLiteral("sentence") << QStringLiteral("camel") << QStringLiteral("kebab")
          << QStringLiteral("snake") << QStringLiteral("inverted");
    return words;
}

void TransformCase::createParameters(const QList<SourceItem *> &inputs, bool applyDefaults)
{
    Transform::createParameters(inputs, applyDefaults);
    addColumnsParameter(*this, inputs);

    const QStringList choices = caseChoices();
    auto caseOption = std::make_unique<Parameter>(ParameterKind::Selection, QStringLiteral("Case"),
                                                  QStringLiteral("Change case to"),
                                                  choices.first(), choices);
    caseOption->setToolTip(
        QStringLiteral("Select the new case.\n\n%1\n\nClick the ? button for more details.")
            .arg(examplesText()));
    // The tool tip has to be set before this line, since moving the pointer into addOption leaves
    // caseOption empty; the default is applied through the pointer that addOption returns.
    applyDefault(applyDefaults, addOption(std::move(caseOption)));

    auto keepUpper = std::make_unique<Parameter>(ParameterKind::Bool, QStringLiteral("Keep_Upper"),
                                                 QStringLiteral("keep upper case"), false);
    keepUpper->setToolTip(QStringLiteral("Check to leave existing upper case letters unchanged."));
    applyDefault(applyDefaults, addOption(std::move(keepUpper)));
}

std::unique_ptr<Transform> TransformCase::clone() const
{
    return cloneAs<TransformCase>();
}

QString TransformCase::displayName() const
{
    return QStringLiteral("Case");
}

QString TransformCase::typeName() const
{
    return QStringLiteral("Case");
}

QString TransformCase::description() const
{
    return QStringLiteral("Change the case in the selected column(s).");
}

ParameterStates TransformCase::parameterStates() const
{
    const Parameter *caseOption = optionByName(QStringLiteral("Case"));
    if (!caseOption)
        return ParameterStates();
    const int choice = caseOption->selectedIndex();
    // Index 2 or 3 enables the option, while index 0, for example, disables it.
    return {qMakePair(QStringLiteral("Keep_Upper"), choice == TitleCase || choice == SentenceCase)};
}

Dataset TransformCase::execute(const QList<SourceItem *> &inputs, bool &error)
{
    Q_UNUSED(error)
    if (inputs.size() != 1)
        return Dataset();
    const Parameter *caseOption = optionByName(QStringLiteral("Case"));
    const Parameter *columnsOption = optionByName(QStringLiteral("Columns"));
    const Parameter *keepUpperOption = optionByName(QStringLiteral("Keep_Upper"));
    // An option that cannot be found ends the run with an empty dataset and a result text, not
    // through the error flag.
    if (!caseOption || !columnsOption || !keepUpperOption) {
        setResultText(QStringLiteral("No changes"));
        return Dataset();
    }

    // rewriteCells changes the dataset it is given, so it works on this local one, which then
    // becomes the result.
    Dataset output = inputs.first()->dataset();
    const int choice = caseOption->selectedIndex();
    // The value is read even while the option is disabled; convert ignores it for the choices
    // concerned.
    const bool keepUpper = keepUpperOption->toBool();
    const QList<DataIndex> columns = selectedColumns(*columnsOption);
    // The conversion depends on the text alone, so row and column stay unnamed. A cell that
    // already has the chosen case comes back equal and counts as unchanged: with Upper case, "ABC"
    // is unchanged and "abc" is changed.
    const CellCounts counts = rewriteCells(
        output, columns, [this](int row, int rows) { reportRowProgress(row, rows); },
        [choice, keepUpper](const QString &text, DataIndex, DataIndex) -> QString {
            return convert(choice, text, keepUpper);
        });
    setResultText(changedUnchangedText(counts));
    return output;
}
