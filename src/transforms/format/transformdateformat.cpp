/*
 * Rewrites the date and time texts of the selected columns from one format and locale into
 * another. createParameters sets up the options, with starting formats that guessFormats draws
 * from the data, and execute looks the same options up again by name. Each distinct cell text is
 * read with the chosen format first and, when that misses, with the other formats of the
 * preferences. The outcome is kept in a hash for the rest of the run. Cells that neither reading
 * accepts go through the "Non_Date" action, and the warnings are put together after the last row.
 */
#include "transforms/format/transformdateformat.h"

#include "core/appaccess.h"
#include "core/enums.h"
#include "core/enumtexts.h"
#include "core/numbertext.h"
#include "core/settings.h"
#include "transform/offendingvalues.h"
#include "transform/parameter.h"
#include "transform/sourceitem.h"
#include "transforms/format/formatcells.h"

#include <QDateTime>
#include <QHash>
#include <QLocale>

#include <vector>

namespace {

// Bounds the work of guessFormats on wide datasets: of 40 columns, those with index 0 to 24 are
// looked at and the rest are not.
const int examinedColumns = 25;
const int samplesPerColumn = 50;

// The outcome of reading one cell text, kept for the texts that repeat.
struct Conversion
{
    // True when either reading succeeded. When it stays false, text is unset and execute applies
    // the "Non_Date" action instead.
    bool valid = false;
    // Read one way only by another date format of the preferences.
    bool otherFormat = false;
    // The finished output text rather than the date, so a repeated cell costs one hash lookup and
    // no formatting.
    QString text;
};

// The cells of one column that the format missed and another format read.
struct OtherFormatCells
{
    // Also tells whether firstRow means anything: while the count is 0, firstRow is just its
    // initial value. Rows are held from 0 here and shown from 1 in the warning.
    int count = 0;
    int firstRow = 0;
};

// Whether the format reads a time zone ('t' outside quotes), or leaves a
// quote open.
bool namesZoneOrOpensQuote(const QString &format)
{
    // A doubled quote flips the state twice and so changes nothing, which is why it needs no case
    // of its own. "HH:mm t" gives true at the 't', "HH:mm 't'" gives false, and "HH 'h" gives true
    // for the quote left open.
    bool quoted = false;
    for (const QChar c : format) {
        if (c == QLatin1Char('\''))
            quoted = !quoted;
        else if (!quoted && c == QLatin1Char('t'))
            return true;
    }
    // An open quote has to count like a zone: the quote that readDateTime appends would close it
    // instead of starting a new literal.
    return quoted;
}

// A text in the format as the locale reads it. A text without a zone is a
// wall-clock time, or a calendar date: one that the machine's clocks skipped
// (a daylight-saving gap, a date whose midnight fell in one) is still read,
// as that time in UTC, so that no valid text is refused for the zone of the
// machine that runs the flow.
QDateTime readDateTime(const QLocale &locale, const QString &text, const QString &format)
{
    // The plain reading comes first, so the UTC detour below is taken just for texts that fail it.
    // A format with its own zone is not retried, since a second zone would be added to it.
    const QDateTime local = locale.toDateTime(text, format);
    if (local.isValid() || namesZoneOrOpensQuote(format))
        return local;
    // Text and format are extended in step. "2023-03-26 02:30" gets the mark and "UTC" at its end,
    // and "yyyy-MM-dd HH:mm" gets the mark as a quoted literal and then 't', which reads the
    // "UTC". The rest of the text must still match the rest of the format, so a text that is no
    // date stays invalid.
    const QChar mark(0x1);
    return locale.toDateTime(text + mark + QStringLiteral("UTC"),
                             format + QLatin1Char('\'') + mark + QStringLiteral("'t"));
}

// The start of a day read without a time, where the machine's clocks have
// one: else in UTC, as readDateTime does.
QDateTime startOfDay(const QDate &date)
{
    const QDateTime local(date, QTime(0, 0));
    // UTC has no clock changes, so midnight exists there on every date. The date and time fields
    // are the same either way; the zone shows up just when the output format prints one.
    return local.isValid() ? local : QDateTime(date, QTime(0, 0), Qt::UTC);
}

} // namespace

// Scans the columns from the left and stops at the first one that reads as dates. With the formats
// "d/MM/yyyy" and "yyyy-MM-dd" and a column guessed as "d/MM/yyyy", the result is that format for
// the input and "yyyy-MM-dd" for the output.
QPair<QString, QString> TransformDateFormat::guessFormats(const Dataset &dataset,
                                                          const QStringList &dateFormats)
{
    // Starting values for data that settles nothing. The output keeps its default when no column
    // reads as dates, and also when the list has no format besides the input's, as with an empty
    // list.
    QString input = QStringLiteral("d/MM/yyyy");
    QString output = QStringLiteral("yy/MM/dd");
    const int columns = qMin(dataset.columnCount(), examinedColumns);
    for (int column = 0; column < columns; ++column) {
        // The first column that reads as dates settles it, with the format
        // its every cell holds to best; a column that does not hands on no
        // format.
        const ColumnDateGuess guess = dataset.guessColumnDateFormat(column, dateFormats, samplesPerColumn);
        if (!guess.format.isEmpty())
            input = guess.format;
        if (!guess.isDateColumn)
            continue;
        // The order of the preferences decides: the first format that differs from the input is
        // taken, so a new item starts with a real conversion.
        for (const QString &format : dateFormats) {
            if (format != input) {
                output = format;
                break;
            }
        }
        break;
    }
    return qMakePair(input, output);
}

QSet<QString> TransformDateFormat::keywords() const
{
    // Starts from the words of the base class, so the ones below add to them and replace none.
    QSet<QString> words = Transform::keywords();
    for (const char *word : {"locale", "converts", "iso", "datetimes", "pm", "am", "milliseconds",
                             "seconds", "minutes", "hours", "times", "dddd", "mmmm", "yyyy",
                             "days", "weeks", "months", "years", "dates"})
        words.insert(QLatin1String(word));
    return words;
}

// The option names given here are the keys that execute and parameterStates search for. A name
// changed in one place alone makes execute report "No changes" and return an empty dataset.
void TransformDateFormat::createParameters(const QList<SourceItem *> &inputs, bool applyDefaults)
{
    Transform::createParameters(inputs, applyDefaults);
    addColumnsParameter(*this, inputs);

    // Used as they are when there is no input yet or its dataset has no columns, as there is
    // nothing to guess from.
    QPair<QString, QString> formats(QStringLiteral("d/MM/yyyy"), QStringLiteral("yy/MM/dd"));
    if (!inputs.isEmpty() && inputs.first()->dataset().hasColumns())
        formats = guessFormats(inputs.first()->dataset(),
                               settings() ? settings()->dateFormatList() : QStringList());

    // The tool tip is set before the move, because the unique_ptr no longer holds the parameter
    // afterwards. Callers go on with the pointer that addOption returns.
    auto addRemembered = [&](std::unique_ptr<Parameter> parameter, const QString &toolTip) {
        parameter->setToolTip(toolTip);
        return addOption(std::move(parameter));
    };
    auto text = [](const QString &name, const QString &label, const QString &value) {
        return std::make_unique<Parameter>(ParameterKind::Text, name, label, value);
    };
    auto locale = [](const QString &name, const QString &label) {
        return std::make_unique<Parameter>(ParameterKind::Locale, name, label, QVariant());
    };
    const QString localeNames =
        QStringLiteral("\nE.g. the names of days of the week (for 'ddd' and 'dddd' formats)\nand "
                       "the months of the year (for 'MMM' and 'MMMM' formats).");

    // Collects the options in the order they are added, for the one pass of applyDefault at the
    // end.
    QList<Parameter *> remembered;
    remembered << addRemembered(locale(QStringLiteral("Input_Locale"),
                                       QStringLiteral("Locale from")),
                                QStringLiteral("Choose the locale to convert from. The locale "
                                               "affects the format expected.")
                                    + localeNames);
    // Kept in a variable of its own because the tool tips of the two "non-date" options below
    // quote its label.
    Parameter *input = addRemembered(text(QStringLiteral("Input"), QStringLiteral("Format from"),
                                          formats.first),
                                     QStringLiteral("The current date and/or time format, e.g. "
                                                    "d/M/yyyy.\n\nClick the ? button for more "
                                                    "details."));
    remembered << input;
    remembered << addRemembered(locale(QStringLiteral("Output_Locale"),
                                       QStringLiteral("Locale to")),
                                QStringLiteral("Choose the locale to convert to. The locale "
                                               "affects how dates are displayed.")
                                    + localeNames);
    remembered << addRemembered(text(QStringLiteral("Output"), QStringLiteral("Format to"),
                                     formats.second),
                                QStringLiteral("The new date and/or time format, e.g. "
                                               "yyyy-M-d.\n\nClick the ? button for more "
                                               "details."));

    // The index chosen in this list is later compared with InvalidDateAction values, so
    // enumValues3() has to give the actions in the order of their numbers, starting at 0. It must
    // give at least one, since first() is taken as the default.
    QStringList actions;
    for (const int action : enumValues3())
        actions.append(invalidDateActionText(action));
    remembered << addRemembered(
        std::make_unique<Parameter>(ParameterKind::Selection, QStringLiteral("Non_Date"),
                                    QStringLiteral("Non-date"), actions.first(), actions),
        QStringLiteral("What to do with values that don't match '%1'.").arg(input->label()));
    remembered << addRemembered(text(QStringLiteral("User_Defined"), QStringLiteral("With value"),
                                     QString()),
                                QStringLiteral("The value to set for values that don't match "
                                               "'%1'.")
                                    .arg(input->label()));
    for (Parameter *parameter : qAsConst(remembered))
        applyDefault(applyDefaults, parameter);
}

std::unique_ptr<Transform> TransformDateFormat::clone() const
{
    return cloneAs<TransformDateFormat>();
}

QString TransformDateFormat::displayName() const
{
    return QStringLiteral("DateTime Format");
}

QString TransformDateFormat::typeName() const
{
    return QStringLiteral("Date_Format");
}

QString TransformDateFormat::description() const
{
    return QStringLiteral("Change the date and/or time format in the selected column(s).");
}

// "User_Defined" is paired with true just while "Non_Date" stands on ChangeToUserDefined, the one
// action that uses the value. Without a "Non_Date" option no states are given.
ParameterStates TransformDateFormat::parameterStates() const
{
    const Parameter *nonDate = optionByName(QStringLiteral("Non_Date"));
    if (!nonDate)
        return ParameterStates();
    return {qMakePair(QStringLiteral("User_Defined"),
                      nonDate->selectedIndex() == int(InvalidDateAction::ChangeToUserDefined))};
}

// Works row by row on a local dataset and returns it. The error flag is left alone: values that
// can't be read are reported as warnings and do not fail the run.
Dataset TransformDateFormat::execute(const QList<SourceItem *> &inputs, bool &error)
{
    Q_UNUSED(error)
    if (inputs.size() != 1)
        return Dataset();
    const Parameter *columnsOption = optionByName(QStringLiteral("Columns"));
    const Parameter *inputLocaleOption = optionByName(QStringLiteral("Input_Locale"));
    const Parameter *inputOption = optionByName(QStringLiteral("Input"));
    const Parameter *outputLocaleOption = optionByName(QStringLiteral("Output_Locale"));
    const Parameter *outputOption = optionByName(QStringLiteral("Output"));
    const Parameter *nonDateOption = optionByName(QStringLiteral("Non_Date"));
    const Parameter *userDefinedOption = optionByName(QStringLiteral("User_Defined"));
    // Every pointer is checked here once, so the code below can use them without further tests.
    // This exit returns an empty dataset, unlike the one for missing columns or format, which
    // passes the input's data on.
    if (!columnsOption || !inputLocaleOption || !inputOption || !outputLocaleOption
        || !outputOption || !nonDateOption || !userDefinedOption) {
        setResultText(QStringLiteral("No changes"));
        return Dataset();
    }

    Dataset output = inputs.first()->dataset();
    const QList<DataIndex> columns = selectedColumns(*columnsOption);
    const QLocale inputLocale = inputLocaleOption->toLocale();
    const QLocale outputLocale = outputLocaleOption->toLocale();
    const QString inputFormat = inputOption->toString();
    const QString outputFormat = outputOption->toString();
    const int nonDateAction = nonDateOption->selectedIndex();
    const QString userValue = userDefinedOption->toString();
    if (columns.isEmpty() || inputFormat.isEmpty()) {
        setResultText(QStringLiteral("No changes"));
        return output;
    }

    // A cell the format misses is read with the other date formats of the
    // preferences when they agree on one date.
    const QStringList otherFormats = settings() ? settings()->dateFormatList() : QStringList();
    // Parsing is the costly step: each distinct text is read once per run.
    QHash<QString, Conversion> conversions;
    // Runs parallel to columns: entry c belongs to columns.at(c), in the loop and in the warnings
    // after it.
    std::vector<OtherFormatCells> otherFormatCells(size_t(columns.size()));
    OffendingValues nonDates;
    qint64 examined = 0;
    qint64 changed = 0;
    const int rowCount = output.rowCount();
    // Rows form the outer loop, so the first hit recorded for a column is also its topmost one.
    for (int row = 0; row < rowCount; ++row) {
        reportRowProgress(row, rowCount);
        for (int c = 0; c < columns.size(); ++c) {
            const DataIndex column = columns.at(c);
            // Counted before the test for empty text, so blank cells end up among the unchanged
            // ones.
            ++examined;
            const QString &text = output.cell(row, column);
            if (text.isEmpty())
                continue;
            // The text alone is enough as a key, across all columns too, because formats and
            // locales stay the same for the whole run.
            auto found = conversions.constFind(text);
            if (found == conversions.constEnd()) {
                Conversion conversion;
                const QDateTime dateTime = readDateTime(inputLocale, text, inputFormat);
                if (dateTime.isValid()) {
                    conversion.valid = true;
                    conversion.text = outputLocale.toString(dateTime, outputFormat);
                } else {
                    // This reading gives a date without a time, so an output format with hours
                    // shows midnight. If the preferences list "yyyy-MM-dd", the text "2023-04-05"
                    // is missed by "d/MM/yyyy", is read here as 5 April 2023 and comes out as
                    // "23/04/05" in "yy/MM/dd".
                    const QDate date = textToDateOneWay(text, inputFormat, otherFormats);
                    // Both flags are set together, so otherFormat never stands without valid.
                    conversion.valid = conversion.otherFormat = date.isValid();
                    if (conversion.valid)
                        conversion.text = outputLocale.toString(startOfDay(date), outputFormat);
                }
                // Failures are stored as well, so a repeated text such as "n/a" is tried against
                // the formats once.
                found = conversions.insert(text, conversion);
            }
            // Stands outside the lookup branch because it counts cells, not distinct texts. The
            // count is tested before it goes up: hits in rows 4 and 9 leave count 2 and firstRow
            // 4, which the warning shows as row 5.
            if (found->otherFormat && otherFormatCells[size_t(c)].count++ == 0)
                otherFormatCells[size_t(c)].firstRow = row;
            if (found->valid) {
                // A text that converts to itself is neither written nor counted as changed.
                if (found->text != text) {
                    output.setValue(row, column, found->text);
                    ++changed;
                }
                continue;
            }
            // Recorded before the cell is overwritten, while output still holds the value being
            // reported. With an action other than the two below, the cell keeps its text.
            nonDates.add(output, row, column, text);
            if (nonDateAction == int(InvalidDateAction::ChangeToEmpty))
                output.setValue(row, column, QString());
            else if (nonDateAction == int(InvalidDateAction::ChangeToUserDefined))
                output.setValue(row, column, userValue);
        }
    }

    if (!nonDates.isEmpty()) {
        const int count = nonDates.count();
        // One arg call with four strings fills all places in a single pass, so a "%1" typed into
        // the format is not taken for a place to fill. That overload accepts strings only, hence
        // QString::number.
        const QStringList block = nonDates.lines(
            QStringLiteral("%1 %2 not converted. Unconverted values either do not match '%3'='%4' "
                           "or are non-existent dates for your locale (e.g. 29th February 2023):")
                .arg(QString::number(count),
                     count == 1 ? QStringLiteral("value is") : QStringLiteral("values are"),
                     inputOption->label(), inputFormat));
        // The empty string adds a blank line that sets this block apart from the next one.
        addWarnings(block + QStringList(QString()));
    }
    QStringList otherFormatLines;
    for (int c = 0; c < columns.size(); ++c) {
        const OtherFormatCells &cells = otherFormatCells[size_t(c)];
        if (cells.count == 0)
            continue;
        // One line for each column concerned, with the row number raised by 1 because rows are
        // counted from 0 inside.
        otherFormatLines.append(
            QStringLiteral("In column '%1' %2 value(s) did not match '%3'='%4' and were read in another "
                           "date format of the preferences that reads them one way only, the first in "
                           "row %5.")
                .arg(output.columnName(columns.at(c)), QString::number(cells.count), inputOption->label(),
                     inputFormat, QString::number(cells.firstRow + 1)));
    }
    if (!otherFormatLines.isEmpty())
        addWarnings(otherFormatLines + QStringList(QString()));
    CellCounts counts;
    counts.changed = changed;
    // Derived instead of counted: 10 rows in 3 columns make 30 examined cells, and 12 changed ones
    // leave 18, blanks included.
    counts.unchanged = examined - changed;
    setResultText(changedUnchangedText(counts));
    return output;
}
