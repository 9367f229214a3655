/*
 * Cleans the text of the selected columns cell by cell, with seven switches that can each be
 * turned off. One table of switches drives both ends: the parameters are created from it, and a
 * run looks them up again by the same names and packs their states into a Cleanups. The cleaning
 * itself is a static function of the text and those states, so it needs no transform object. Its
 * steps depend on their order, since earlier ones produce the plain spaces that later ones
 * collapse.
 */
#include "transforms/format/transformwhitespace.h"

#include "core/codepoints.h"
#include "core/textutilities.h"
#include "core/unicodecharacters.h"
#include "transform/parameter.h"
#include "transform/sourceitem.h"
#include "transforms/format/formatcells.h"

#include <algorithm>
#include <array>

namespace {

struct Switch
{
    const char *name;
    const char *label;
    const char *toolTip;
};

// The order is shared with the members of Cleanups, because execute fills that struct by position
// from this table. An entry that is added or moved here has to be added or moved there too. The
// names are also the keys by which execute finds the parameters.
const std::array<Switch, 7> switches{{
    {"Trim", "trim leading and trailing whitespace",
     "Check to trim leading and trailing whitespace."},
    {"Line_Feed", "replace Line Feeds with Spaces", "Check to replace Line Feeds with Spaces."},
    {"Tab", "replace Tabs with Spaces", "Check to replace Tabs with Spaces."},
    {"Non_Standard_Spaces", "replace non-standard Spaces with Spaces",
     "Check to replace non-standard Spaces (non-breaking Space, Thin Space etc) with Spaces."},
    {"Carriage_Return", "remove Carriage Returns", "Check to remove Carriage Returns."},
    {"Consecutive_Spaces", "convert consecutive Spaces to one Space",
     "Check to convert multiple consecutive Spaces into a single Space."},
    {"Non_Printable", "remove non-printable characters",
     "Remove non-printable characters such as Tab, Line Feed, Carriage Return, Bell and "
     "Backspace.\nNon-printable characters are of Unicode type Other_* and include ASCII codes 0 "
     "to 31."},
}};

// Judged per whole character: an emoji or an ideograph outside the Basic
// Multilingual Plane is printable, and only a lone surrogate (half of a
// character) is of the surrogate category. ASCII needs no table lookup.
bool isNonPrintable(uint code)
{
    return !isPrintableCharacter(code);
}

// Works in two passes: the first only looks for a character to remove, so a text without one is
// left untouched and nothing is allocated. The second copies what is kept, starting from the place
// found.
void removeNonPrintable(QString &text)
{
    int first = -1;
    for (int index = 0, size = text.size(); index < size && first < 0; index += codePointUnitsAt(text, index)) {
        if (isNonPrintable(codePointAt(text, index)))
            first = index;
    }
    if (first < 0)
        return;
    QString kept = text.left(first);
    kept.reserve(text.size());
    // Steps by whole characters, so that both halves of a surrogate pair are kept or dropped
    // together.
    for (int index = first, size = text.size(); index < size;) {
        const int units = codePointUnitsAt(text, index);
        if (!isNonPrintable(codePointAt(text, index)))
            kept.append(text.constData() + index, units);
        index += units;
    }
    text = kept;
}

// Only the plain space counts here, so tabs and other spaces take part only if they were turned
// into plain ones before.
void collapseSpaces(QString &text)
{
    const QLatin1String twoSpaces("  ");
    if (!text.contains(twoSpaces))
        return;
    QString collapsed;
    collapsed.reserve(text.size());
    bool afterSpace = false;
    for (const QChar c : qAsConst(text)) {
        const bool space = c == QLatin1Char(' ');
        // A space is dropped only when the character before it was a space too, so the first of
        // each run stays: "a", three spaces, "b" gives "a b".
        if (!(space && afterSpace))
            collapsed.append(c);
        afterSpace = space;
    }
    text = collapsed;
}

} // namespace

QString TransformWhitespace::clean(const QString &text, const Cleanups &cleanups)
{
    // QString::trimmed takes off tabs and line ends as well as spaces, so at this point the outer
    // ones go whatever the other switches say. With trim on, the replacements below meet only
    // whitespace inside the text.
    QString result = cleanups.trim ? text.trimmed() : text;
    if (cleanups.lineFeed)
        result.replace(QLatin1Char('\n'), QLatin1Char(' '));
    if (cleanups.tab)
        result.replace(QLatin1Char('\t'), QLatin1Char(' '));
    if (cleanups.nonStandardSpaces)
        normalizeWhitespaceChars(result);
    // A carriage return is removed, not replaced, so inside a text a CR LF pair becomes one space
    // when both switches are on: the line feed is already a space by now.
    if (cleanups.carriageReturn)
        result.remove(QLatin1Char('\r'));
    // Has to follow the replacements, which can put new spaces side by side: a tab next to a space
    // becomes two spaces first and one here.
    if (cleanups.consecutiveSpaces)
        collapseSpaces(result);
    // Comes after the line feeds and tabs have become spaces. Run earlier, it would remove them
    // and join the words on either side, "a", line feed, "b" giving "ab" instead of "a b".
    if (cleanups.nonPrintable)
        removeNonPrintable(result);
    return result;
}

QSet<QString> TransformWhitespace::keywords() const
{
    QSet<QString> words = Transform::keywords();
    for (const char *word : {"whitespaces", "tabs", "cr", "lf", "line", "feeds", "carriage",
                             "returns", "trims", "leading", "trailing", "replaces", "consecutive",
                             "printable", "nbsp", "breaks", "spaces", "cleanse"})
        words.insert(QLatin1String(word));
    return words;
}

void TransformWhitespace::createParameters(const QList<SourceItem *> &inputs, bool applyDefaults)
{
    Transform::createParameters(inputs, applyDefaults);
    addColumnsParameter(*this, inputs);
    for (const Switch &item : switches) {
        // Every switch starts as on. The parameter is handed over to the transform by the move,
        // and the pointer that addOption returns is used to apply a remembered default.
        auto option = std::make_unique<Parameter>(ParameterKind::Bool, QLatin1String(item.name),
                                                  QLatin1String(item.label), true);
        option->setToolTip(QLatin1String(item.toolTip));
        applyDefault(applyDefaults, addOption(std::move(option)));
    }
}

std::unique_ptr<Transform> TransformWhitespace::clone() const
{
    return cloneAs<TransformWhitespace>();
}

QString TransformWhitespace::displayName() const
{
    return QStringLiteral("Whitespace");
}

QString TransformWhitespace::typeName() const
{
    return QStringLiteral("Whitespace");
}

QString TransformWhitespace::description() const
{
    return QStringLiteral(
        "Tidy whitespace (Spaces, Tabs, Carriage Returns etc) in the selected column(s).");
}

// Gives an empty dataset, with error left as it was, unless there is exactly one input and all the
// parameters exist.
Dataset TransformWhitespace::execute(const QList<SourceItem *> &inputs, bool &error)
{
    Q_UNUSED(error)
    if (inputs.size() != 1)
        return Dataset();
    const Parameter *columnsOption = optionByName(QStringLiteral("Columns"));
    std::array<const Parameter *, switches.size()> options{};
    for (size_t i = 0; i < switches.size(); ++i) {
        options[i] = optionByName(QLatin1String(switches[i].name));
        if (!options[i])
            return Dataset();
    }
    if (!columnsOption)
        return Dataset();

    Dataset output = inputs.first()->dataset();
    // Filled by position: the indexes follow the switches table and the values land in the members
    // of Cleanups in their declared order.
    const Cleanups cleanups{options[0]->toBool(), options[1]->toBool(), options[2]->toBool(),
                            options[3]->toBool(), options[4]->toBool(), options[5]->toBool(),
                            options[6]->toBool()};
    // Rewrites the cells of output in place, which is a copy, so the input's dataset keeps its
    // values. The counts returned become the result text.
    const CellCounts counts = rewriteCells(
        output, selectedColumns(*columnsOption),
        [this](int row, int rows) { reportRowProgress(row, rows); },
        [&cleanups](const QString &text, DataIndex, DataIndex) -> QString {
            return clean(text, cleanups);
        });
    setResultText(changedUnchangedText(counts));
    return output;
}
