#include "io/fixedwidthreader.h"

#include "core/codepoints.h"
#include "core/enumtexts.h"
#include "core/textutilities.h"
#include "io/readmemorycheck.h"
#include "io/textreadoptions.h"

#include <QHash>
#include <QMap>
#include <QTextStream>

#include <algorithm>
#include <new>
#include <numeric>
#include <vector>

namespace {

constexpr int previewLineCount = 50;
constexpr int progressStep = 1000;
constexpr int maxSampleLines = 200;

// Drops lines from both ends, the last one first, until at most target
// remain; the first line stays, as a header may be the widest line.
void trimSample(QStringList &lines, int target)
{
    const QString first = lines.takeFirst();
    bool fromEnd = true;
    while (lines.size() + 1 > target && !lines.isEmpty()) {
        if (fromEnd)
            lines.removeLast();
        else
            lines.removeFirst();
        fromEnd = !fromEnd;
    }
    lines.prepend(first);
}

// Widths from a document may be as large as an int holds: their sum is not.
qint64 sumOfWidths(const QList<int> &widths)
{
    return std::accumulate(widths.cbegin(), widths.cend(), qint64(0));
}

// What the codec could not decode reads as U+FFFD, or (UTF-16 and UTF-32,
// whose decoders read U+FFFD only as itself) stays a lone surrogate, which
// is made U+FFFD here.
void noteUndecodable(QString &line, int inputRow, const QList<int> &widths, bool replacementIsCharacter,
                     UndecodableText &undecodable)
{
    const QChar replacement(QChar::ReplacementCharacter);
    int first = replacementIsCharacter ? -1 : line.indexOf(replacement);
    const int count = first >= 0 ? line.count(replacement) : 0;
    int firstLone = -1;
    const int lone = replaceLoneSurrogates(line, &firstLone);
    if (firstLone >= 0 && (first < 0 || firstLone < first))
        first = firstLone;
    if (first >= 0)
        undecodable.add(count + lone, inputRow, fixedWidthColumnAt(widths, codePointCount(line.left(first))));
}

bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

// Calls mark with the position of every non-blank character of the line
// below length, positions counting whole characters as the widths do.
template <typename Mark>
void markNonBlank(const QString &line, int length, Mark mark)
{
    int position = 0;
    for (int i = 0, size = line.size(); i < size && position < length; i += codePointUnitsAt(line, i)) {
        if (!isBlank(line.at(i)))
            mark(position);
        ++position;
    }
}

// Whether some line from firstLine on has a non-blank character on both
// sides of each position below length.
QVector<bool> joinedPositions(const QStringList &lines, int firstLine, int length)
{
    QVector<bool> joined(qMax(length, 0), false);
    for (int index = qMax(firstLine, 0); index < lines.size(); ++index) {
        int previous = -2;
        markNonBlank(lines.at(index), length, [&](int position) {
            if (previous == position - 1)
                joined[position] = true;
            previous = position;
        });
    }
    return joined;
}

// Moves every start that some line has a non-blank character on both sides
// of back to where none has, so that a right-aligned value longer than the
// others ("100%" under "0%") is never cut; a start that finds no such place
// after the one before it is dropped.
QList<int> startsBetweenValues(const QList<int> &starts, const QVector<bool> &joined)
{
    QList<int> kept;
    for (int start : starts) {
        if (!kept.isEmpty()) {
            while (start > kept.last() && joined.at(start))
                --start;
            if (start <= kept.last())
                continue;
        }
        kept.append(start);
    }
    return kept;
}

QList<int> widthsOfStarts(const QList<int> &starts, int length)
{
    QList<int> widths;
    for (int i = 0; i < starts.size(); ++i)
        widths.append((i + 1 < starts.size() ? starts.at(i + 1) : length) - starts.at(i));
    return widths;
}

// The widths with the starts moved where no line from firstLine on has a
// value across them.
QList<int> widthsBetweenValues(const QList<int> &widths, const QStringList &lines, int firstLine)
{
    QList<int> starts;
    int length = 0;
    for (int width : widths) {
        starts.append(length);
        length += width;
    }
    return widthsOfStarts(startsBetweenValues(starts, joinedPositions(lines, firstLine, length)), length);
}

// Per column start (the first has none), the lines with a non-blank
// character on both sides of it and the lines that reach past it.
struct ValuesAcrossStarts
{
    std::vector<FirstPlaceCount> across;
    std::vector<int> linesPast;

    bool any() const
    {
        return std::any_of(across.cbegin(), across.cend(),
                           [](const FirstPlaceCount &values) { return values.count() > 0; });
    }
    // The values across a start that some line reaching past it has blank on
    // one side: a start that every such line crosses is packed data laid out
    // without blanks ("20240131ABC"), not a cut.
    FirstPlaceCount cut() const
    {
        qint64 count = 0;
        int firstRow = 0;
        for (size_t column = 0; column < across.size(); ++column) {
            const FirstPlaceCount &values = across[column];
            if (values.count() == 0 || values.count() == linesPast[column])
                continue;
            count += values.count();
            firstRow = firstRow == 0 ? values.firstRow() : qMin(firstRow, values.firstRow());
        }
        FirstPlaceCount cut;
        cut.add(count, firstRow, 0);
        return cut;
    }
};

// The rows that widths cut from the lines, and what the cut met.
struct CutLines
{
    Dataset dataset;
    QStringList previewLines;
    int rowsRead = 0;
    UndecodableText undecodable;
    ValuesAcrossStarts valuesAcross;
    FirstPlaceCount pastLastColumn; // lines with text past the last column
    int longestLine = 0;            // in characters, of the lines longer in units than the widths
};

// Cuts the lines read into rows; with lastTakesRest the last column takes the
// rest of each line. With untilValueAcross the cut ends at the first line that
// has a value across a column start.
CutLines cutLines(const QStringList &lines, const QList<int> &widths, bool lastTakesRest, bool untilValueAcross,
                  bool replacementIsCharacter, const TextReadOptions &options, const ReadProgress &progress)
{
    CutLines cut;
    cut.dataset.setColumnCount(widths.size());
    std::vector<FirstPlaceCount> &across = cut.valuesAcross.across;
    std::vector<int> &linesPast = cut.valuesAcross.linesPast;
    across.resize(size_t(widths.size()));
    linesPast.resize(size_t(widths.size()));
    const qint64 totalWidth = sumOfWidths(widths);
    QStringList row;
    for (int index = 0, count = lines.size(); index < count; ++index) {
        if (progress)
            progress(index, count, progressStep);
        if (index < options.ignoredRows)
            continue;
        QString line = lines.at(index);
        noteUndecodable(line, index + 1, widths, replacementIsCharacter, cut.undecodable);
        row.clear();
        // Widths count whole characters: one outside the Basic Multilingual
        // Plane is two units and never cut in half.
        int position = 0;
        for (int column = 0; column < widths.size(); ++column) {
            if (position > 0) {
                ++linesPast[size_t(column)];
                if (!isBlank(line.at(position - 1)) && !isBlank(line.at(position))) {
                    across[size_t(column)].add(1, index + 1, column + 1);
                    if (untilValueAcross)
                        return cut;
                }
            }
            const bool last = column + 1 == widths.size();
            const int end = lastTakesRest && last ? line.size() : codePointEnd(line, widths.at(column), position);
            QString cell = line.mid(position, end - position);
            if (options.trimWhitespace)
                cell = cell.trimmed();
            if (options.simplifyWhitespace)
                flattenWhitespace(cell);
            row.append(cell);
            position = end;
            if (position >= line.size())
                break;
        }
        if (position < line.size() && !line.midRef(position).trimmed().isEmpty())
            cut.pastLastColumn.add(1, index + 1, 1);
        if (line.size() > totalWidth)
            cut.longestLine = qMax(cut.longestLine, codePointCount(line));
        if (options.ignoreEmptyRows && std::all_of(row.cbegin(), row.cend(),
                                                   [](const QString &cell) { return cell.isEmpty(); }))
            continue;
        cut.dataset.appendRow(row, true);
        if (cut.previewLines.size() < previewLineCount)
            cut.previewLines.append(line);
        ++cut.rowsRead;
    }
    return cut;
}

} // namespace

int fixedWidthColumnAt(const QList<int> &widths, qint64 position)
{
    qint64 end = 0;
    for (int column = 0; column < widths.size(); ++column) {
        end += widths.at(column);
        if (position < end)
            return column + 1;
    }
    return qMax(1, int(widths.size()));
}

void readFixedWidthStream(QTextStream &stream, const TextReadOptions &options,
                          TextReadResult &result, const ReadProgress &progress)
{
    try {
        int emptyLines = 0;
        ReadMemoryCheck memory;
        const QStringList lines = readLines(stream, options.ignoreEmptyRows, &emptyLines,
                                            [&memory](qint64 characters) { memory.check(characters); });
        readFixedWidth(lines, options, result, progress);
        if (emptyLines > 0)
            result.information.append(QStringLiteral("%1 empty row(s) ignored").arg(emptyLines));
        result.state = ItemStatus::UpToDate;
        result.propagateState = false;
    } catch (const std::bad_alloc &) {
        result.setTooBigToRead(options.path);
    }
}

void readFixedWidth(const QStringList &lines, const TextReadOptions &options,
                    TextReadResult &result, const ReadProgress &progress)
{
    result.fixedWidthPreviewLines.clear();
    result.fixedWidths = options.fixedWidths;
    if (lines.isEmpty())
        return;
    // Guessed widths are checked against every line as it is cut: at the
    // first with a value across a start the sample did not see, the starts
    // move to where no line has one, and the lines are cut again. Their last
    // column takes the rest of every line. Given widths are the user's: what
    // they cut or leave past the last column is told.
    const bool guessed = options.fixedWidthMode == FixedWidthMode::Automatic || result.fixedWidths.isEmpty();
    if (guessed)
        result.fixedWidths = guessFixedWidths(lines);
    const bool replacementIsCharacter = result.replacementIsCharacter();
    CutLines cut = cutLines(lines, result.fixedWidths, guessed, guessed, replacementIsCharacter, options, progress);
    if (guessed && cut.valuesAcross.any()) {
        cut = CutLines(); // the rows cut so far go before the lines are cut again
        result.fixedWidths = widthsBetweenValues(result.fixedWidths, lines, options.ignoredRows);
        cut = cutLines(lines, result.fixedWidths, true, false, replacementIsCharacter, options, progress);
    }
    // So that the widths kept for Manual read the longest line too.
    const qint64 totalWidth = sumOfWidths(result.fixedWidths);
    if (guessed && cut.longestLine > totalWidth && !result.fixedWidths.isEmpty())
        result.fixedWidths.last() += int(cut.longestLine - totalWidth);
    if (options.fixedWidthMode == FixedWidthMode::Automatic)
        result.information.append(
            QStringLiteral("Columns=Automatic guesses %1 columns. Set 'Columns' option to '%2' to change.\n")
                .arg(result.fixedWidths.size())
                .arg(fixedWidthModeText(FixedWidthMode::Manual)));

    result.dataset = std::move(cut.dataset);
    result.undecodable = cut.undecodable;
    if (!guessed) {
        const FirstPlaceCount cutValues = cut.valuesAcross.cut();
        if (cutValues.count() > 0)
            result.warnings.append(QStringLiteral("%1 value(s) have characters on both sides of a column boundary and "
                                                  "may be cut, the first in input row %2. Check the widths in "
                                                  "'Columns'.")
                                       .arg(cutValues.count())
                                       .arg(cutValues.firstRow()));
    }
    if (cut.pastLastColumn.count() > 0)
        result.warnings.append(QStringLiteral("%1 line(s) are longer than the columns: what lies past the last column "
                                              "is not read, the first in input row %2. Widen the last column in "
                                              "'Columns' to read it.")
                                   .arg(cut.pastLastColumn.count())
                                   .arg(cut.pastLastColumn.firstRow()));
    result.fixedWidthPreviewLines = cut.previewLines;
    if (cut.rowsRead > cut.previewLines.size())
        result.fixedWidthPreviewLines.append(
            QStringLiteral("(+%1 more rows)").arg(cut.rowsRead - cut.previewLines.size()));
}

QList<int> guessFixedWidths(const QStringList &lines)
{
    if (lines.isEmpty())
        return {};
    QStringList sample;
    for (const QString &line : lines) {
        if (!line.trimmed().isEmpty())
            sample.append(line);
    }
    if (sample.size() > 20)
        trimSample(sample, qMin(maxSampleLines, int(0.9 * lines.size())));

    int length = 0;
    for (const QString &line : qAsConst(sample))
        length = qMax(length, codePointCount(line));

    const int groupSize = sample.size() <= 10 ? 2 : sample.size() <= 50 ? 5 : 10;
    QList<QList<int>> groupStarts;
    for (const QStringList &group : chunkLines(sample, groupSize))
        groupStarts.append(guessColumnStarts(group, length));

    // Keep the groups with the most common number of starts, then take the
    // most common list of starts among them, the earliest on a tie.
    QMap<int, int> groupsPerStartCount;
    for (const QList<int> &starts : qAsConst(groupStarts))
        ++groupsPerStartCount[starts.size()];
    int mostGroups = 0;
    for (const int groups : qAsConst(groupsPerStartCount))
        mostGroups = qMax(mostGroups, groups);
    QList<QList<int>> kept;
    for (const QList<int> &starts : qAsConst(groupStarts)) {
        if (groupsPerStartCount.value(starts.size()) == mostGroups)
            kept.append(starts);
    }
    QMap<QList<int>, int> occurrences;
    int mostOccurrences = 0;
    for (const QList<int> &starts : qAsConst(kept))
        mostOccurrences = qMax(mostOccurrences, ++occurrences[starts]);
    QList<int> starts;
    for (const QList<int> &candidate : qAsConst(kept)) {
        if (occurrences.value(candidate) == mostOccurrences) {
            starts = candidate;
            break;
        }
    }

    if (starts.isEmpty())
        return {length};
    return widthsOfStarts(startsBetweenValues(starts, joinedPositions(sample, 0, length)), length);
}

QList<int> guessColumnStarts(const QStringList &group, int length)
{
    QVector<bool> nonBlank(qMax(length, 0), false);
    for (const QString &line : group)
        markNonBlank(line, length, [&nonBlank](int position) { nonBlank[position] = true; });
    QList<int> starts;
    bool previousBlank = true;
    for (int i = 0; i < nonBlank.size(); ++i) {
        if (nonBlank.at(i) && previousBlank)
            starts.append(i);
        previousBlank = !nonBlank.at(i);
    }
    if (!starts.isEmpty())
        starts.first() = 0;
    return starts;
}

QList<QStringList> chunkLines(const QStringList &lines, int size)
{
    QList<QStringList> groups;
    for (int start = 0; start < lines.size(); start += size) {
        const QStringList group = lines.mid(start, size);
        if (group.size() < size && !groups.isEmpty())
            break;
        groups.append(group);
    }
    return groups;
}
