#pragma once

#include "io/textreadresult.h"

#include <QList>
#include <QStringList>

class QTextStream;
struct TextReadOptions;

// Text whose columns are told apart by character positions.

// Reads every line of the stream (lone CRs end lines too) into result.
void readFixedWidthStream(QTextStream &stream, const TextReadOptions &options,
                          TextReadResult &result, const ReadProgress &progress = {});
// Reads the lines into result.dataset with the widths of the options, guessed
// when the mode is Automatic or there are none; result.fixedWidths holds the
// widths used and result.fixedWidthPreviewLines the first lines read. No
// start of guessed widths falls inside a value of any line read, and their
// last column takes the rest of each line; where given widths cut a value or
// leave text past the last one, a warning tells of it.
void readFixedWidth(const QStringList &lines, const TextReadOptions &options,
                    TextReadResult &result, const ReadProgress &progress = {});

// The 1-based column of the widths that holds the character at position
// (0-based, in characters); past the widths, the last column.
int fixedWidthColumnAt(const QList<int> &widths, qint64 position);

// Column widths that fit a sample of the lines, the first line always among
// them; its cost does not grow with the number of lines, and readFixedWidth
// checks them against the lines that were not sampled.
QList<int> guessFixedWidths(const QStringList &lines);
// Positions where a column starts in every line of the group: a non-blank
// character after a position blank in all lines. The first start is 0.
QList<int> guessColumnStarts(const QStringList &group, int length);
// Consecutive groups of size lines; a short last group survives only alone.
QList<QStringList> chunkLines(const QStringList &lines, int size);
