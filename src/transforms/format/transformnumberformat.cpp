/*
 * Rewrites numbers in the selected columns in another notation, precision and locale. Each cell is
 * optionally stripped of grouping marks, parsed with the input locale, then printed by
 * formatNumber with the output locale; text that is no number is left or replaced as chosen. In
 * Automatic mode guessDecimalSeparator first lets the rows of a column vote between dot and comma,
 * and groupsDigitsFor then holds back single cells that contradict the winner. The result is built
 * in one dataset that is read and written cell by cell, so a column is judged before its first
 * cell is changed.
 */
#include "transforms/format/transformnumberformat.h"

#include "core/appaccess.h"
#include "core/enums.h"
#include "core/memoryceiling.h"
#include "core/numbertext.h"
#include "core/settings.h"
#include "core/unicodecharacters.h"
#include "transform/offendingvalues.h"
#include "transform/parameter.h"
#include "transform/sourceitem.h"
#include "transforms/format/formatcells.h"

namespace {

// The values are positions in the list from decimalFromChoices and are compared with the selected
// index, so both must keep the same order.
enum DecimalFrom { Automatic = 0, Dot, Comma, PreferencesLocale, SelectedLocale };

const QChar dot(QLatin1Char('.'));
const QChar comma(QLatin1Char(','));

// Digits beyond this many decimals are zeros for every double; a larger
// precision (an editor allows up to 999999999) would only make each cell
// gigabytes long.
const int maximumPrecision = 1074;

QStringList decimalFromChoices()
{
    return {QStringLiteral("Automatic"), QStringLiteral("US/UK . (dot)"),
            QStringLiteral("European , (comma)"), QStringLiteral("Locale in Preferences"),
            QStringLiteral("Selected locale")};
}

// Keeps the digits and the decimal separator, drops spaces, dots, commas and
// apostrophes used for grouping, keeps everything else (signs, exponents,
// currency), then writes the separator as the standard decimal point.
QString cleanNumberText(const QString &text, QChar separator, QChar standardPoint)
{
    QString cleaned;
    cleaned.reserve(text.size());
    for (const QChar c : text) {
        const ushort code = c.unicode();
        const bool digit = isDigitCharacter(code);
        // Tested before the dropped characters, because the separator is itself a dot or a comma
        // and would otherwise be removed with the grouping marks.
        if (digit || c == separator) {
            cleaned.append(c);
            continue;
        }
        const bool dropped = isSpaceCharacter(code) || c == dot || c == comma || code == 0x27
            || code == 0x2019;
        if (!dropped)
            cleaned.append(c);
    }
    // Done last, when the other mark is gone already. With ',' as separator and '.' as standard
    // point, "1.234,5" becomes "1234,5" and then "1234.5"; replacing first would have left two
    // dots that cannot be told apart.
    if (separator != standardPoint)
        cleaned.replace(separator, standardPoint);
    return cleaned;
}

// Whether the text means what it says with separator as its decimal
// separator: the other mark, where there is one, groups digits by threes
// before it ("1,234.5" with '.', "1.234,5" with ','), where "7,5" means
// nothing with '.' and "1,234.56" nothing with ','.
bool groupsDigitsFor(const QString &text, QChar separator)
{
    const QChar group = separator == dot ? comma : dot;
    const int lastGroup = text.lastIndexOf(group);
    // Without the other mark nothing can contradict the separator: "7.5" and "1234" both pass for
    // '.'.
    if (lastGroup < 0)
        return true;
    // A grouping mark after the decimal separator makes no sense: in "1.234,5" read with '.', the
    // dot is at 1 and the comma at 5, so the answer is false.
    const int decimal = text.indexOf(separator);
    if (decimal >= 0 && decimal < lastGroup)
        return false;
    int digits = 0;
    // Counts the digits that directly follow the last grouping mark, stopping at the separator or
    // any other character. "1,234.5" has three and passes for '.', while "7,5" has one and fails.
    for (int i = lastGroup + 1; i < text.size() && isDigitCharacter(text.at(i).unicode()); ++i)
        ++digits;
    return digits == 3;
}

QString separatorName(QChar separator)
{
    return separator == dot ? QStringLiteral(". (Dot)") : QStringLiteral(", (Comma)");
}

} // namespace

// This list supplies the choices of the "Format" option and is indexed by its selection in
// execute. All but "s" are handed to QLocale as they are; formatNumber treats "s" itself.
TransformNumberFormat::TransformNumberFormat()
    : m_formatLetters{QStringLiteral("e"), QStringLiteral("E"), QStringLiteral("f"),
                      QStringLiteral("g"), QStringLiteral("G"), QStringLiteral("s")}
{
}

QSet<QString> TransformNumberFormat::keywords() const
{
    QSet<QString> words = Transform::keywords();
    for (const char *word : {"radix", "convert", "currency", "locale", "separators", "scientific",
                             "exponents", "places", "points", "decimals", "precision", "numeric",
                             "numbers"})
        words.insert(QLatin1String(word));
    return words;
}

void TransformNumberFormat::createParameters(const QList<SourceItem *> &inputs,
                                             bool applyDefaults)
{
    Transform::createParameters(inputs, applyDefaults);
    addColumnsParameter(*this, inputs);
    // The tooltip has to be set first, since addOption takes over ownership of the parameter.
    auto addRemembered = [&](std::unique_ptr<Parameter> parameter, const QString &toolTip) {
        parameter->setToolTip(toolTip);
        applyDefault(applyDefaults, addOption(std::move(parameter)));
    };
    auto selection = [](const QString &name, const QString &label, const QStringList &choices,
                        const QString &value) {
        return std::make_unique<Parameter>(ParameterKind::Selection, name, label, value, choices);
    };
    // Both locale options start out with the application's default locale.
    auto locale = [](const QString &name, const QString &label) {
        return std::make_unique<Parameter>(ParameterKind::Locale, name, label,
                                           QVariant(QLocale()));
    };

    const QStringList from = decimalFromChoices();
    addRemembered(selection(QStringLiteral("Decimal_From"), QStringLiteral("From"), from,
                            from.first()),
                  QStringLiteral("Whether . (Dot) or , (Comma) characters should be interpreted "
                                 "as the decimal separator in the input dataset:\n\n%1: Make an "
                                 "intelligent guess for each column, based on the input data.\n"
                                 "%2: Use . (Dot) as the decimal separator.\n%3: Use , (Comma) as "
                                 "the decimal separator.\n%4: Use the locale in the 'Preferences' "
                                 "window.\n%5: Use the selected locale.\n\nClick the ? button for "
                                 "more details.")
                      .arg(from.at(0), from.at(1), from.at(2), from.at(3), from.at(4)));
    addRemembered(locale(QStringLiteral("Input_Locale"), QStringLiteral("Locale from")),
                  QStringLiteral("Choose the locale to convert from. The locale affects how "
                                 "numbers are interpreted.\nE.g. the decimal place and group "
                                 "symbols."));
    addRemembered(selection(QStringLiteral("Format"), QStringLiteral("Format to"),
                            m_formatLetters, QStringLiteral("f")),
                  QStringLiteral("The new number format.\ne=exponent, e.g.: 1.230e+06\n"
                                 "E=exponent, e.g.: 1.230E+06\nf=floating point, e.g.: "
                                 "1230000.000\ng=most concise of e or f\nG=most concise of E or "
                                 "f\ns=shortest accurate, e.g.: 1230000\n\nClick the ? button "
                                 "for more details."));
    addRemembered(std::make_unique<Parameter>(ParameterKind::Int, QStringLiteral("Precision"),
                                              QStringLiteral("Precision to"), 3),
                  QStringLiteral("The number of digits after the decimal point.\n\nClick the ? "
                                 "button for more details."));
    addRemembered(locale(QStringLiteral("Output_Locale"), QStringLiteral("Locale to")),
                  QStringLiteral("Choose the locale to convert to. The locale affects how numbers "
                                 "are displayed.\nE.g. the decimal place and group symbols."));

    const QLocale current;
    // The tooltip shows the effect in the user's own locale: where ',' groups digits, it speaks of
    // turning '1000000' into '1,000,000'.
    const QString grouped = current.toString(1000000.0, 'f', QLocale::FloatingPointShortest);
    QString plain = grouped;
    plain.remove(current.groupSeparator());
    addRemembered(std::make_unique<Parameter>(ParameterKind::Bool,
                                              QStringLiteral("Group_Separator"),
                                              QStringLiteral("use group separator"), false),
                  QStringLiteral("Check to include the group separator for your locale.\nE.g. to "
                                 "turn '%1' into '%2'.")
                      .arg(plain, grouped));

    // Positions in this list are read back in execute as InvalidNumberAction values.
    const QStringList actions = invalidNumberChoices();
    addRemembered(selection(QStringLiteral("Non_Numeric"), QStringLiteral("Non-numeric"), actions,
                            actions.first()),
                  QStringLiteral("What to do with non-numeric values.\nWhat is interpreted as a "
                                 "number may depend on your 'Locale' setting in 'Preferences'.\n"
                                 "(%1=not a number).")
                      .arg(QStringLiteral("NaN")));
}

std::unique_ptr<Transform> TransformNumberFormat::clone() const
{
    return cloneAs<TransformNumberFormat>();
}

QString TransformNumberFormat::displayName() const
{
    return QStringLiteral("Num Format");
}

QString TransformNumberFormat::typeName() const
{
    return QStringLiteral("Num_Format");
}

QString TransformNumberFormat::description() const
{
    return QStringLiteral("Change the number format in the selected column(s).");
}

ParameterStates TransformNumberFormat::parameterStates() const
{
    const Parameter *from = optionByName(QStringLiteral("Decimal_From"));
    const Parameter *format = optionByName(QStringLiteral("Format"));
    const Parameter *precision = optionByName(QStringLiteral("Precision"));
    if (!from || !format || !precision)
        return ParameterStates();
    // Each flag follows what execute makes use of: the input locale matters for "Selected locale"
    // alone, and formatNumber ignores the precision for "s".
    return {qMakePair(QStringLiteral("Input_Locale"), from->selectedIndex() == SelectedLocale),
            qMakePair(QStringLiteral("Precision"), format->toSelection() != QLatin1String("s"))};
}

QString TransformNumberFormat::formatNumber(const QLocale &locale, double value, char letter,
                                            int precision, bool groupSeparator)
{
    // The shortest form is plain floating point with as many digits as are needed to get the same
    // double back; the other letters honour the precision.
    QString text = letter == 's' ? locale.toString(value, 'f', QLocale::FloatingPointShortest)
                                 : locale.toString(value, letter, precision);
    // Rounding can leave a sign on a zero: -0.0004 with three decimals prints as "-0.000". The
    // text is read back, and if it means 0 the sign goes, giving "0.000". A locale may use a minus
    // other than the ASCII hyphen, hence the two comparisons.
    if (value < 0 && text.size() >= 2
        && (text.at(0) == QLatin1Char('-') || text.at(0) == locale.negativeSign())) {
        bool ok = false;
        const double readBack = localeTextToDouble(locale, text, false, false, &ok);
        if (ok && readBack == 0)
            text.remove(0, 1);
    }
    // QLocale groups digits by default, so the marks are taken out afterwards: "1,234.500" becomes
    // "1234.500".
    if (!groupSeparator)
        text.remove(locale.groupSeparator());
    return text;
}

QChar TransformNumberFormat::guessDecimalSeparator(const Dataset &dataset, DataIndex column,
                                                   QChar fallback)
{
    int dotRows = 0;
    int commaRows = 0;
    const int checked = dataset.rowCount();
    // The whole column is examined, and each row casts one vote at most. Text without either mark,
    // or with several of one and none of the other such as "1,234,567", does not vote.
    for (int row = 0; row < checked; ++row) {
        const QString &text = dataset.cell(row, column);
        const int dots = text.count(dot);
        const int commas = text.count(comma);
        if (dots == 1 && commas == 1) {
            // With one of each, the later mark is the decimal one: "1.234,5" votes for comma,
            // "1,234.5" for dot.
            if (text.indexOf(dot) < text.indexOf(comma))
                ++commaRows;
            else
                ++dotRows;
        } else if (dots == 1) {
            // Also reached with several commas, as in "1,234,567.8", where the single dot must be
            // the decimal mark. A lone mark is counted as decimal too, so "1,234" is a vote for
            // comma.
            ++dotRows;
        } else if (commas == 1) {
            ++commaRows;
        }
    }

    // A tie, including a column without a single vote, goes to the fallback. Three dot rows
    // against five comma rows choose comma, and the three cause the warning below.
    const QChar chosen = dotRows > commaRows ? dot : commaRows > dotRows ? comma : fallback;
    const QString name = dataset.columnName(column);
    const QString number = QString::number(column.value() + 1);
    if ((chosen == dot && commaRows > 0) || (chosen == comma && dotRows > 0))
        addWarning(QStringLiteral("In column '%1' (%2) some numeric values may not have a %3 "
                                  "decimal separator.")
                       .arg(name, number, separatorName(chosen)));
    addInformation(QStringLiteral("In column '%1' (%2) of %3 values checked:\n%4 have probable "
                                  "Dot decimal separator.\n%5 have probable Comma decimal "
                                  "separator.")
                       .arg(name, number, QString::number(checked), QString::number(dotRows),
                            QString::number(commaRows)));
    // With no votes the fallback is returned without being announced as a likely choice.
    if (dotRows > 0 || commaRows > 0)
        addInformation(QStringLiteral("'%1' chosen as likely decimal separator.").arg(chosen));
    // An empty entry closes the block of messages of one column.
    addInformation(QString());
    return chosen;
}

Dataset TransformNumberFormat::execute(const QList<SourceItem *> &inputs, bool &error)
{
    Q_UNUSED(error)
    if (inputs.size() != 1)
        return Dataset();
    const Parameter *columnsOption = optionByName(QStringLiteral("Columns"));
    const Parameter *fromOption = optionByName(QStringLiteral("Decimal_From"));
    const Parameter *inputLocaleOption = optionByName(QStringLiteral("Input_Locale"));
    const Parameter *formatOption = optionByName(QStringLiteral("Format"));
    const Parameter *precisionOption = optionByName(QStringLiteral("Precision"));
    const Parameter *outputLocaleOption = optionByName(QStringLiteral("Output_Locale"));
    const Parameter *groupOption = optionByName(QStringLiteral("Group_Separator"));
    const Parameter *nonNumericOption = optionByName(QStringLiteral("Non_Numeric"));
    if (!columnsOption || !fromOption || !inputLocaleOption || !formatOption || !precisionOption
        || !outputLocaleOption || !groupOption || !nonNumericOption)
        return Dataset();

    // The only working copy: cells are read from it and overwritten in it.
    Dataset output = inputs.first()->dataset();
    const QList<DataIndex> columns = selectedColumns(*columnsOption);
    const int mode = fromOption->selectedIndex();
    // Default-constructed, this is the application's default locale. It stays so for Automatic,
    // Dot and Comma, and also for the Preferences choice when there are no settings.
    QLocale inputLocale;
    if (mode == PreferencesLocale && settings())
        inputLocale = settings()->locale();
    else if (mode == SelectedLocale)
        inputLocale = inputLocaleOption->toLocale();
    const char letter = m_formatLetters.value(formatOption->selectedIndex()).at(0).toLatin1();
    // A negative precision becomes 0, and 2000 becomes 1074.
    const int precision = qBound(0, precisionOption->toInt(), maximumPrecision);
    const QLocale outputLocale = outputLocaleOption->toLocale();
    const bool groupSeparator = groupOption->toBool();
    const QString replacement = invalidNumberReplacement(nonNumericOption->selectedIndex());
    const bool leaveNonNumeric =
        nonNumericOption->selectedIndex() == int(InvalidNumberAction::Leave);
    // Cleaned text is parsed with the default locale, so its decimal mark has to be the one
    // written into that text. In Automatic mode it also decides ties between dot and comma.
    QChar standardPoint = QLocale().decimalPoint();
    if (standardPoint != dot && standardPoint != comma)
        standardPoint = dot;
    // In the two locale modes the cell is passed on as written, since there the locale determines
    // what the marks mean.
    const bool cleans = mode == Automatic || mode == Dot || mode == Comma;

    CellCounts counts;
    OffendingValues nonNumeric;
    const int rowCount = output.rowCount();
    // Computed in 64 bits because rows times columns can exceed an int: 3,000,000 rows by 1,000
    // columns are 3,000,000,000 cells. When it is 0 no cell is visited, so the division below is
    // not reached.
    const qint64 total = qint64(rowCount) * columns.size();
    qint64 handled = 0;
    for (const DataIndex column : columns) {
        QChar separator = mode == Comma ? comma : dot;
        // Has to run before the row loop, which overwrites the very cells it votes on.
        if (mode == Automatic)
            separator = guessDecimalSeparator(output, column, standardPoint);
        // A guessed separator is not the column's word on every value: one
        // that means something else with it is kept as it is, and told.
        int keptAsWritten = 0;
        int firstKept = 0;
        for (int row = 0; row < rowCount; ++row) {
            // The counter runs on across columns, so progress is reported once per thousand cells
            // however short the columns are.
            if (handled % 1000 == 0)
                reportProgress(double(handled) / total);
            ++handled;
            // The cell read, cleaned in a copy, and read as a number in
            // bytes of its own.
            MemoryCeiling::requireCopy(output.cellReadBytes(row, column) + 2.0 * output.cellStringBytes(row, column));
            const QString &cell = output.cell(row, column);
            const QString text = cleans ? cleanNumberText(cell, separator, standardPoint) : cell;
            bool ok = false;
            const double value = localeTextToDouble(inputLocale, text, false, true, &ok);
            QString newText;
            // Looks at the cell as written, since cleaning has removed the marks in question. In a
            // column guessed as dot, "7,5" is cleaned to "75" and parses well, but as the wrong
            // number; here it is recognised and left alone. An explicit Dot or Comma is followed
            // without this check.
            if (ok && mode == Automatic && !groupsDigitsFor(cell, separator)) {
                if (keptAsWritten++ == 0)
                    firstKept = row + 1;
                // The continue skips the counting at the end of the loop, so the cell is counted
                // here.
                ++counts.unchanged;
                continue;
            }
            if (ok) {
                newText = formatNumber(outputLocale, value, letter, precision, groupSeparator);
            } else {
                // The list receives the text as it was parsed, which in the cleaning modes is
                // without its grouping marks.
                nonNumeric.add(output, row, column, text);
                if (leaveNonNumeric) {
                    ++counts.unchanged;
                    continue;
                }
                newText = replacement;
            }
            // A number already in the requested form is not written again: "1.500" with "f", three
            // decimals and a dot locale stays as it is. Replaced non-numeric cells count as
            // changed here.
            if (newText != cell) {
                output.setValue(row, column, newText);
                ++counts.changed;
            } else {
                ++counts.unchanged;
            }
        }
        if (keptAsWritten > 0)
            addWarning(QStringLiteral("In column '%1' (%2) %3 value(s) do not read with a %4 decimal "
                                      "separator and are kept as written, the first in row %5.")
                           .arg(output.columnName(column), QString::number(column.value() + 1),
                                QString::number(keptAsWritten), separatorName(separator),
                                QString::number(firstKept)));
    }

    // The empty string adds a blank line after the block.
    if (!nonNumeric.isEmpty()) {
        const QStringList block = nonNumeric.lines(
            QStringLiteral("%1 non-numeric %2:")
                .arg(QString::number(nonNumeric.count()),
                     OffendingValues::valueNoun(nonNumeric.count())));
        addWarnings(block + QStringList(QString()));
    }
    setResultText(changedUnchangedText(counts));
    return output;
}
