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

// The 1-based column of the widths that holds the character at position.
int columnAt(const QList<int> &widths, int position)
{
    int end = 0;
    for (int column = 0; column < widths.size(); ++column) {
        end += widths.at(column);
        if (position < end)
            return column + 1;
    }
    return qMax(1, int(widths.size()));
}

// What the codec could not decode reads as U+FFFD.
void noteUndecodable(const QString &line, int inputRow, const QList<int> &widths, UndecodableText &undecodable)
{
    const QChar replacement(QChar::ReplacementCharacter);
    const int first = line.indexOf(replacement);
    if (first >= 0)
        undecodable.add(line.count(replacement), inputRow, columnAt(widths, codePointCount(line.left(first))));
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

// Moves every start that some line has a non-blank character on both sides
// of back to where none has, so that a right-aligned value longer than the
// others ("100%" under "0%") is never cut; a start that finds no such place
// after the one before it is dropped.
QList<int> startsBetweenValues(const QList<int> &starts, const QStringList &lines, int length)
{
    QVector<bool> joined(qMax(length, 0), false);
    for (const QString &line : lines) {
        int previous = -2;
        markNonBlank(line, length, [&](int position) {
            if (previous == position - 1)
                joined[position] = true;
            previous = position;
        });
    }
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

} // namespace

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
    // Guessed widths know only the lines sampled: their last column takes
    // the rest of every line. Given widths are the user's: what lies past
    // them is not read, and told.
    const bool guessed = options.fixedWidthMode == FixedWidthMode::Automatic || result.fixedWidths.isEmpty();
    if (guessed) {
        result.fixedWidths = guessFixedWidths(lines);
        if (options.fixedWidthMode == FixedWidthMode::Automatic)
            result.information.append(
                QStringLiteral("Columns=Automatic guesses %1 columns. Set 'Columns' option to '%2' to change.\n")
                    .arg(result.fixedWidths.size())
                    .arg(fixedWidthModeText(FixedWidthMode::Manual)));
    }

    Dataset &dataset = result.dataset;
    const QList<int> &widths = result.fixedWidths;
    dataset.setColumnCount(widths.size());
    int rowsRead = 0;
    int cutLines = 0;
    int firstCutLine = 0;
    QStringList row;
    for (int index = 0, count = lines.size(); index < count; ++index) {
        if (progress)
            progress(index, count, progressStep);
        if (index < options.ignoredRows)
            continue;
        const QString &line = lines.at(index);
        noteUndecodable(line, index + 1, widths, result.undecodable);
        row.clear();
        // Widths count whole characters: one outside the Basic Multilingual
        // Plane is two units and never cut in half.
        int position = 0;
        for (int column = 0; column < widths.size(); ++column) {
            const bool last = column + 1 == widths.size();
            const int end = guessed && last ? line.size() : codePointEnd(line, widths.at(column), position);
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
        if (position < line.size() && !line.midRef(position).trimmed().isEmpty() && cutLines++ == 0)
            firstCutLine = index + 1;
        if (options.ignoreEmptyRows && std::all_of(row.cbegin(), row.cend(),
                                                   [](const QString &cell) { return cell.isEmpty(); }))
            continue;
        dataset.appendRow(row, true);
        if (result.fixedWidthPreviewLines.size() < previewLineCount)
            result.fixedWidthPreviewLines.append(line);
        ++rowsRead;
    }
    if (cutLines > 0)
        result.warnings.append(QStringLiteral("%1 line(s) are longer than the columns: what lies past the last column "
                                              "is not read, the first in input row %2. Widen the last column in "
                                              "'Columns' to read it.")
                                   .arg(cutLines)
                                   .arg(firstCutLine));
    if (rowsRead > result.fixedWidthPreviewLines.size())
        result.fixedWidthPreviewLines.append(
            QStringLiteral("(+%1 more rows)").arg(rowsRead - result.fixedWidthPreviewLines.size()));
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
    starts = startsBetweenValues(starts, sample, length);
    QList<int> widths;
    for (int i = 0; i < starts.size(); ++i)
        widths.append((i + 1 < starts.size() ? starts.at(i + 1) : length) - starts.at(i));
    return widths;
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
