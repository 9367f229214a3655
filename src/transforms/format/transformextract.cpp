/*
 * Cuts each value of the selected columns down to a part of itself, in one of two modes. In text
 * mode execute hands length, offset and direction to extractText, which counts in code points. In
 * regex mode it compiles the pattern once and takes the first match of each value. Both modes go
 * through rewriteCells, whose counts become the result text, and parameterStates keeps the options
 * of the two modes apart.
 */
#include "transforms/format/transformextract.h"

#include "core/codepoints.h"
#include "transform/parameter.h"
#include "transform/sourceitem.h"
#include "transforms/format/formatcells.h"

#include <QRegularExpression>

namespace {

// Positions in the lists that createParameters gives to "Using" (Text 0, Regex 1) and "From"
// (Start 0, End 1). Reordering either list means changing these too.
const int regexChoice = 1;
const int endChoice = 1;

} // namespace

QString TransformExtract::extractText(const QString &text, int length, int offset, bool fromEnd)
{
    // Counted in whole characters, so that none is cut in half.
    if (!fromEnd)
        return midCodePoints(text, offset, length);
    // Two steps from the end: first drop offset characters, then keep the last length of what is
    // left. For "abcdefgh" with length 3 and offset 2, end is 6, before is "abcdef", and its last
    // three characters from index 3 give "def". Counted from the start, the same numbers give
    // "cde".
    const int end = codePointStartFromEnd(text, offset);
    const QString before = text.left(end);
    return before.mid(codePointStartFromEnd(before, length));
}

QSet<QString> TransformExtract::keywords() const
{
    QSet<QString> words = Transform::keywords();
    for (const char *word : {"expression", "regular", "regex", "matches", "offsets", "ends",
                             "starts", "text", "lengths", "extracts"})
        words.insert(QLatin1String(word));
    return words;
}

// Options of both modes are created whatever the mode is, because execute requires all of them to
// exist. It finds them by the names given here.
void TransformExtract::createParameters(const QList<SourceItem *> &inputs, bool applyDefaults)
{
    Transform::createParameters(inputs, applyDefaults);
    addColumnsParameter(*this, inputs);
    // Sets the tool tip while the pointer is still held, then applies the default as soon as the
    // option is added.
    auto addRemembered = [&](std::unique_ptr<Parameter> parameter, const QString &toolTip) {
        parameter->setToolTip(toolTip);
        applyDefault(applyDefaults, addOption(std::move(parameter)));
    };
    auto selection = [](const QString &name, const QString &label, const QStringList &choices) {
        return std::make_unique<Parameter>(ParameterKind::Selection, name, label, choices.first(),
                                           choices);
    };
    // The name serves as the label as well, which suits the one-word options "Length" and
    // "Offset".
    auto integer = [](const QString &name, int value) {
        return std::make_unique<Parameter>(ParameterKind::Int, name, name, value);
    };

    addRemembered(selection(QStringLiteral("Using"), QStringLiteral("Using"),
                            {QStringLiteral("Text"), QStringLiteral("Regex")}),
                  QStringLiteral("Whether to extract as text or as a regular expression."));
    // With the starting values, length 10 and offset 0 from the start, a new item keeps the first
    // ten characters of a value.
    addRemembered(integer(QStringLiteral("Length"), 10),
                  QStringLiteral("The number of characters to extract."));
    addRemembered(selection(QStringLiteral("From"), QStringLiteral("From"),
                            {QStringLiteral("Start"), QStringLiteral("End")}),
                  QStringLiteral("Whether to extract from the start or end of value."));
    addRemembered(integer(QStringLiteral("Offset"), 0),
                  QStringLiteral("If From=Start, the offset index of the first character from the "
                                 "start.\nIf From=End, the offset of the last character from the "
                                 "end."));
    // The starting pattern matches a value of one line as a whole, so switching to Regex doesn't
    // shorten such values until the pattern is edited.
    addRemembered(std::make_unique<Parameter>(ParameterKind::Text, QStringLiteral("Matching"),
                                              QStringLiteral("Matching"), QStringLiteral("^.*$")),
                  QStringLiteral("Data matching this regular expression will be extracted."));
    addRemembered(std::make_unique<Parameter>(ParameterKind::Bool, QStringLiteral("Case_Sensitive"),
                                              QStringLiteral("case sensitive"), true),
                  QStringLiteral("Check for case sensitive matching."));
}

std::unique_ptr<Transform> TransformExtract::clone() const
{
    return cloneAs<TransformExtract>();
}

QString TransformExtract::displayName() const
{
    return QStringLiteral("Extract");
}

QString TransformExtract::typeName() const
{
    return QStringLiteral("Extract");
}

QString TransformExtract::description() const
{
    return QStringLiteral("Extract text in the selected column(s).");
}

// One flag drives both groups: length, start and offset get it as it is, pattern and case
// sensitivity get its opposite, so exactly one group is on at a time. Without a "Using" option no
// states are given.
ParameterStates TransformExtract::parameterStates() const
{
    const Parameter *using_ = optionByName(QStringLiteral("Using"));
    if (!using_)
        return ParameterStates();
    // Compared with the regex index and not with 0, as execute does, so any other index counts as
    // text mode in both places.
    const bool text = using_->selectedIndex() != regexChoice;
    return {qMakePair(QStringLiteral("Length"), text), qMakePair(QStringLiteral("From"), text),
            qMakePair(QStringLiteral("Offset"), text),
            qMakePair(QStringLiteral("Matching"), !text),
            qMakePair(QStringLiteral("Case_Sensitive"), !text)};
}

Dataset TransformExtract::execute(const QList<SourceItem *> &inputs, bool &error)
{
    if (inputs.size() != 1)
        return Dataset();
    const Parameter *columnsOption = optionByName(QStringLiteral("Columns"));
    const Parameter *usingOption = optionByName(QStringLiteral("Using"));
    const Parameter *lengthOption = optionByName(QStringLiteral("Length"));
    const Parameter *fromOption = optionByName(QStringLiteral("From"));
    const Parameter *offsetOption = optionByName(QStringLiteral("Offset"));
    const Parameter *matchingOption = optionByName(QStringLiteral("Matching"));
    const Parameter *caseOption = optionByName(QStringLiteral("Case_Sensitive"));
    // All seven options are needed even though each mode reads just some of them. If one is
    // missing, the result is an empty dataset.
    if (!columnsOption || !usingOption || !lengthOption || !fromOption || !offsetOption
        || !matchingOption || !caseOption) {
        setResultText(QStringLiteral("No changes"));
        return Dataset();
    }

    Dataset output = inputs.first()->dataset();
    const QList<DataIndex> columns = selectedColumns(*columnsOption);
    // Shared by both branches, so progress is reported alike in either mode.
    auto progress = [this](int row, int rows) { reportRowProgress(row, rows); };
    CellCounts counts;
    if (usingOption->selectedIndex() == regexChoice) {
        // Compiled once, before any cell is touched, and then used by reference for every cell.
        // The pattern isn't anchored, so it can match anywhere in a value unless it says
        // otherwise.
        QRegularExpression pattern(matchingOption->toString(),
                                   caseOption->toBool()
                                       ? QRegularExpression::NoPatternOption
                                       : QRegularExpression::CaseInsensitiveOption);
        if (!pattern.isValid()) {
            // Matching nothing would empty every cell without a word: the
            // values are left as they are and the pattern is reported.
            addWarning(QStringLiteral("'%1' is not a valid regular expression (%2).")
                           .arg(pattern.pattern(), pattern.errorString()));
            // The run is marked as failed, yet the untouched data is still returned along with the
            // warning.
            error = true;
            setResultText(QStringLiteral("No changes"));
            return output;
        }
        counts = rewriteCells(output, columns, progress,
                              [&pattern](const QString &text, DataIndex, DataIndex) -> QString {
                                  const QRegularExpressionMatch match = pattern.match(text);
                                  // A value without a match becomes empty; it does not keep its
                                  // old text.
                                  if (!match.hasMatch())
                                      return QString();
                                  // The first group wins over the whole match: on "x 12-34" the
                                  // pattern "(\d+)-\d+" gives "12", while "\d+-\d+" gives "12-34".
                                  // lastCapturedIndex looks at the groups that took part in this
                                  // match, so "(a)|b" on "b" falls back to the whole match.
                                  return match.captured(match.lastCapturedIndex() >= 1 ? 1 : 0);
                              });
    } else {
        // Negative numbers can only come from a document; they count as 0.
        const int length = qMax(0, lengthOption->toInt());
        const int offset = qMax(0, offsetOption->toInt());
        const bool fromEnd = fromOption->selectedIndex() == endChoice;
        counts = rewriteCells(output, columns, progress,
                              [=](const QString &text, DataIndex, DataIndex) -> QString {
                                  return extractText(text, length, offset, fromEnd);
                              });
    }
    setResultText(changedUnchangedText(counts));
    return output;
}
