/*
 * Converts the integers in the selected columns from one number base to another, reading each cell
 * as a signed 64-bit value and writing it back in the target base. When the source base is to be
 * guessed, the leading rows propose one for each column, and a later value of plain digits may
 * raise it, upon which the column is restored from the input and converted afresh. Totals are
 * shared by the columns of a run, while the guess belongs to one column. Messages about guesses
 * are added column by column; the warnings follow after the last column.
 */
#include "transforms/format/transformnumbase.h"

#include "core/enums.h"
#include "core/numbertext.h"
#include "transform/offendingvalues.h"
#include "transform/parameter.h"
#include "transform/sourceitem.h"
#include "transforms/format/formatcells.h"

#include <array>

namespace {

// Sits one below the smallest real base, so it can be the minimum of the "From" option, shown as
// "Guess", without colliding with a base somebody could ask for.
const int guessBaseMarker = 1;
// The integer reader and writer know bases 2 to 36 only.
const int lowestBase = 2;
const int highestBase = 36;

// Tests readability and throws the number away. Empty text fails, as does a value outside the
// signed 64-bit range, however valid its digits are; in base 16 a 0x prefix is accepted.
bool readsInBase(const QString &text, int base)
{
    bool ok = false;
    text.toLongLong(&ok, base);
    return ok;
}

// Rows whose values decide a guess first.
const int leadingRows = 25;

// 2, 8, 10 or 16: the base in which most values of the first rows read (one
// starting with 0x only in 16), the smaller base on a tie; 0 when none reads.
int leadingBase(const Dataset &dataset, DataIndex column)
{
    // The ascending order matters twice: the choice below favours the earlier entry on a tie, and
    // counts[3] is addressed directly as base 16.
    const std::array<int, 4> bases{2, 8, 10, 16};
    std::array<int, 4> counts{};
    for (int row = 0, rows = qMin(dataset.rowCount(), leadingRows); row < rows; ++row) {
        // Lower case lets a 0X prefix pass the same test as 0x. Blank cells have no vote.
        const QString text = dataset.cell(row, column).trimmed().toLower();
        if (text.isEmpty())
            continue;
        if (text.startsWith(QLatin1String("0x")) && readsInBase(text, 16)) {
            ++counts[3];
            continue;
        }
        for (size_t i = 0; i < bases.size(); ++i) {
            // A value votes for each base that can read it: "101" for all four, "17" for 8, 10 and
            // 16, "9" for 10 and 16.
            if (readsInBase(text, bases[i]))
                ++counts[i];
        }
    }
    int best = -1;
    for (size_t i = 0; i < bases.size(); ++i) {
        // The strict comparison keeps the smaller base on a tie. For "101", "17" and "9" the
        // counts are 1, 2, 3 and 3: base 10 overtakes 8, and 16 does not overtake 10.
        if (counts[i] > 0 && (best < 0 || counts[i] > counts[size_t(best)]))
            best = int(i);
    }
    return best < 0 ? 0 : bases[size_t(best)];
}

// The smallest of 2, 8 and 10 that reads a value of digits alone (a sign
// allowed); 0 for any other value, and for one that none of them reads.
int digitsBase(const QString &text)
{
    const QString trimmed = text.trimmed();
    int at = 0;
    if (trimmed.startsWith(QLatin1Char('-')) || trimmed.startsWith(QLatin1Char('+')))
        ++at;
    // Empty text or a lone sign has no digits to judge.
    if (at == trimmed.size())
        return 0;
    for (int i = at; i < trimmed.size(); ++i) {
        const QChar c = trimmed.at(i);
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return 0;
    }
    // Tried in ascending order, so the first hit is the smallest: "-17" gives 8 and "19" gives 10.
    // A run of digits too long for 64 bits fails in all three and ends at 0.
    for (const int base : {2, 8, 10}) {
        if (readsInBase(trimmed, base))
            return base;
    }
    return 0;
}

// A base that the leading values read in, widened to read every later value
// of digits alone: the first decision was a tie that the smaller base won,
// so a later 9 tells that 0 to 7 were decimal all along. Letters never widen
// a column to base 16: they are as likely to be stray text.
struct WidenedBase
{
    int base = 10;
    int row = -1;  // of the first value that asked for the base, when one did
    QString value;
};

WidenedBase widenedBase(const Dataset &dataset, DataIndex column, int base, int fromRow)
{
    WidenedBase widened;
    widened.base = base;
    // Base 10 is the largest that digitsBase can return, so a column already at 10 or 16 has
    // nowhere to go.
    if (base != 2 && base != 8)
        return widened;
    // Rows before fromRow are not looked at; the caller must know that none of them asks for a
    // larger base. The scan stops early once 10 is reached.
    for (int row = fromRow, rows = dataset.rowCount(); row < rows && widened.base < 10; ++row) {
        const QString &text = dataset.cell(row, column);
        if (readsInBase(text, widened.base))
            continue;
        const int needed = digitsBase(text);
        // A result of 0, for text with letters for example, never passes this test. Each step
        // overwrites row and value, so they name the value that asked for the final base: starting
        // at 2, "17" raises it to 8, and a "9" further down raises it to 10 and is the one
        // reported.
        if (needed > widened.base) {
            widened.base = needed;
            widened.row = row;
            widened.value = text;
        }
    }
    return widened;
}

// What a run has done so far, kept whole so that a column can start again.
struct RunTotals
{
    // Counts conversions whose text differs from the old one; replaced non-integers are counted in
    // nonIntegers instead.
    qint64 changed = 0;
    qint64 unchanged = 0;
    bool negativeShown = false;
    bool separatorSeen = false;
    OffendingValues nonIntegers;
};

} // namespace

int TransformNumBase::guessBase(const Dataset &dataset, DataIndex column)
{
    // Gives the base that execute settles on for the same column, but finds it in one scan from
    // row 0 without converting anything.
    const int base = leadingBase(dataset, column);
    return base == 0 ? 10 : widenedBase(dataset, column, base, 0).base;
}

QSet<QString> TransformNumBase::keywords() const
{
    QSet<QString> words = Transform::keywords();
    for (const char *word : {"base", "decimal", "octal", "binary", "hexadecimal"})
        words.insert(QLatin1String(word));
    return words;
}

void TransformNumBase::createParameters(const QList<SourceItem *> &inputs, bool applyDefaults)
{
    Transform::createParameters(inputs, applyDefaults);
    addColumnsParameter(*this, inputs);

    auto from = std::make_unique<Parameter>(ParameterKind::Int, QStringLiteral("From"),
                                            QStringLiteral("Base from"), guessBaseMarker);
    from->setMinimum(guessBaseMarker);
    from->setMaximum(32);
    from->setSpecialValueText(QStringLiteral("Guess"));
    from->setToolTip(QStringLiteral("The current base. E.g. 2 for binary and 10 for denary.\n"
                                    "'Guess' interprets each column based on the values in that "
                                    "column. \nValues starting with 0x (e.g. 0x123) are "
                                    "interpreted as hexadecimal (base 16)."));
    // Added without the applyDefault call that "To" and "Non_Numeric" get.
    addOption(std::move(from));

    auto to = std::make_unique<Parameter>(ParameterKind::Int, QStringLiteral("To"),
                                          QStringLiteral("Base to"), 16);
    to->setMinimum(2);
    to->setMaximum(32);
    to->setToolTip(QStringLiteral("The required base. E.g. 16 for hexadecimal."));
    applyDefault(applyDefaults, addOption(std::move(to)));

    // The position in this list is what execute reads back as an InvalidNumberAction, and what it
    // passes on to get the replacement text.
    const QStringList actions = invalidNumberChoices();
    auto nonNumeric = std::make_unique<Parameter>(ParameterKind::Selection,
                                                  QStringLiteral("Non_Numeric"),
                                                  QStringLiteral("Non-integer"), actions.first(),
                                                  actions);
    nonNumeric->setToolTip(QStringLiteral("What to do with non-integer values.\n(%1=not a number).")
                               .arg(QStringLiteral("NaN")));
    applyDefault(applyDefaults, addOption(std::move(nonNumeric)));
}

std::unique_ptr<Transform> TransformNumBase::clone() const
{
    return cloneAs<TransformNumBase>();
}

QString TransformNumBase::displayName() const
{
    return QStringLiteral("Num Base");
}

QString TransformNumBase::typeName() const
{
    return QStringLiteral("Num_Base");
}

QString TransformNumBase::description() const
{
    return QStringLiteral("Change the number base of integer values, e.g. decimal to hexadecimal.");
}

Dataset TransformNumBase::execute(const QList<SourceItem *> &inputs, bool &error)
{
    Q_UNUSED(error)
    if (inputs.size() != 1)
        return Dataset();
    const Parameter *columnsOption = optionByName(QStringLiteral("Columns"));
    const Parameter *fromOption = optionByName(QStringLiteral("From"));
    const Parameter *toOption = optionByName(QStringLiteral("To"));
    const Parameter *nonNumericOption = optionByName(QStringLiteral("Non_Numeric"));
    if (!columnsOption || !fromOption || !toOption || !nonNumericOption)
        return Dataset();

    const Dataset &input = inputs.first()->dataset();
    // Two datasets are kept on purpose: output is converted in place, while input stays untouched
    // to guess from and to restore a column from.
    Dataset output = input;
    const QList<DataIndex> columns = selectedColumns(*columnsOption);
    if (columns.isEmpty()) {
        setResultText(QStringLiteral("No changes"));
        return output;
    }
    // Bases beyond what the reader and writer know can only come from a
    // document: they are brought to the nearest known base, and anything
    // below 2 to read from means Guess.
    const int fromValue = fromOption->toInt();
    // For example 0 and 1 both become Guess, 16 stays 16 and 40 becomes 36.
    const int baseFrom = fromValue <= guessBaseMarker ? guessBaseMarker
                                                      : qMin(fromValue, highestBase);
    const int baseTo = qBound(lowestBase, toOption->toInt(), highestBase);
    const int action = nonNumericOption->selectedIndex();
    const QString replacement = invalidNumberReplacement(action);
    // Guess is 1 and baseTo is at least 2, so a guessing run does not end here, even when a column
    // later turns out to be in the target base already.
    if (baseFrom == baseTo) {
        addWarning(QStringLiteral("'%1' and '%2' values are the same.")
                       .arg(fromOption->label(), toOption->label()));
        setResultText(QStringLiteral("No changes"));
        return output;
    }

    RunTotals totals;
    QStringList hexadecimalLines;
    const int rowCount = output.rowCount();
    for (int k = 0; k < columns.size(); ++k) {
        reportProgress(double(k) / columns.size());
        const DataIndex column = columns.at(k);
        // A guess starts from the base of the leading rows. A later value of
        // digits alone that does not read in it widens the base, and the
        // column starts again.
        const bool guessing = baseFrom == guessBaseMarker;
        int base = baseFrom;
        // Without an integer in the first rows there is nothing to guess
        // from: the column is decimal.
        const int leading = guessing ? leadingBase(input, column) : 0;
        const bool guessed = leading != 0;
        if (guessing)
            base = guessed ? leading : 10;
        const int firstBase = base;
        // One widening per column is enough, because widenedBase looks through all the remaining
        // rows before it answers.
        bool widening = guessing && (base == 2 || base == 8);
        WidenedBase widened;
        int hexadecimalCount = 0;
        int firstHexadecimalRow = -1;
        QString firstHexadecimal;
        // Taken before the first row of the column, so that a restart drops this column's counts
        // and offending values but keeps those of earlier columns.
        const RunTotals before = totals;
        for (int row = 0; row < rowCount; ++row) {
            const QString &text = output.cell(row, column);
            bool ok = false;
            const qlonglong value = text.toLongLong(&ok, base);
            // Only failing values get this far, so the extra check costs nothing for cells that
            // read. In a column begun in base 2, a "9" yields 10, which is larger, and starts the
            // widening.
            if (!ok && widening && digitsBase(text) > base) {
                widening = false;
                widened = widenedBase(input, column, base, row);
                base = widened.base;
                totals = before;
                // Rows above have been converted already and would otherwise be read a second time
                // in converted form. Going from base 8 to 16, "17" has become "f"; it is put back
                // to "17", and then gives "11" once the column is read as decimal.
                for (int done = 0; done < row; ++done)
                    output.setValue(done, column, input.cell(done, column));
                // Resetting the count is sufficient: the first row and first text are written anew
                // whenever the count is 0.
                hexadecimalCount = 0;
                // The loop's increment turns this into row 0.
                row = -1;
                continue;
            }
            if (ok) {
                const QString newText = QString::number(value, baseTo);
                if (value < 0 && baseTo != 10)
                    totals.negativeShown = true;
                // Compares text, not value: decimal "5" to hexadecimal stays "5" and is unchanged,
                // while "005" becomes "5" and counts as changed.
                if (newText != text) {
                    output.setValue(row, column, newText);
                    ++totals.changed;
                } else {
                    ++totals.unchanged;
                }
                continue;
            }
            // Noted for the hint about base 16 only; the value is still handled as a non-integer
            // below.
            if (guessing && base != 16 && readsInBase(text, 16)) {
                if (hexadecimalCount++ == 0) {
                    firstHexadecimalRow = row;
                    firstHexadecimal = text;
                }
            }
            // Grouped or fractional numbers such as "1,234" or "7.5" are not accepted by the
            // integer reader, so they end up here and lead to one warning for the whole run.
            if (text.contains(QLatin1Char(',')) || text.contains(QLatin1Char('.')))
                totals.separatorSeen = true;
            // Recorded before the replacement is written, while the cell still holds its original
            // text.
            totals.nonIntegers.add(output, row, column, text);
            if (action != int(InvalidNumberAction::Leave))
                output.setValue(row, column, replacement);
        }
        if (!guessing)
            continue;
        const QString columnNumber = QString::number(column.value() + 1);
        const QString name = input.columnName(column);
        // An empty dataset skips this branch and gets the plain message with base 10. The last
        // branch can rely on widened.row and widened.value, as base differs from firstBase only
        // after a widening.
        if (!guessed && rowCount > 0)
            addInformation(QStringLiteral("Guessing base %1 for column %2 ('%3'): none of the first %4 "
                                          "row(s) holds an integer.")
                               .arg(QString::number(base), columnNumber, name,
                                    QString::number(qMin(rowCount, leadingRows))));
        else if (base == firstBase)
            addInformation(QStringLiteral("Guessing base %1 for column %2 ('%3').")
                               .arg(QString::number(base), columnNumber, name));
        else
            addInformation(QStringLiteral("Guessing base %1 for column %2 ('%3'): the first rows "
                                          "read in base %4, but not '%5' at row %6.")
                               .arg(QString::number(base), columnNumber, name,
                                    QString::number(firstBase), widened.value,
                                    QString::number(widened.row + 1)));
        if (hexadecimalCount > 0)
            hexadecimalLines.append(
                QStringLiteral("%1 %2 of column '%3' would read in base 16, the first '%4' at row "
                               "%5: set '%6' to 16 to read the column in base 16.")
                    .arg(QString::number(hexadecimalCount),
                         OffendingValues::valueNoun(hexadecimalCount), name, firstHexadecimal,
                         QString::number(firstHexadecimalRow + 1), fromOption->label()));
    }

    if (totals.negativeShown)
        addWarning(QStringLiteral("Negative input values are shown as unsigned when converted to "
                                  "base %1.")
                       .arg(baseTo));
    if (totals.separatorSeen)
        addWarning(QStringLiteral("Input values should not contain ',' or '.' characters."));
    const int count = totals.nonIntegers.count();
    const QStringList block = totals.nonIntegers.lines(
        QStringLiteral("%1 non-integer %2:").arg(QString::number(count),
                                                 OffendingValues::valueNoun(count)));
    // The offending values come first and the base 16 hints after them, which is why the hints
    // were collected during the loop instead of being added there.
    addWarnings(block);
    addWarnings(hexadecimalLines);

    if (totals.changed == 0)
        setResultText(QStringLiteral("No changes"));
    else
        setResultText(QStringLiteral("%1 changed, %2 unchanged, %3 non-integer")
                          .arg(formatInt(totals.changed, true), formatInt(totals.unchanged, true),
                               formatInt(count, true)));
    return output;
}
