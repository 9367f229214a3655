#pragma once

#include "io/textreadresult.h"

#include <QChar>
#include <QString>

class QTextStream;
struct TextReadOptions;

// Readers of delimited and plain text. Each reads the stream from its start
// into result.dataset (one row per record, every cell text, no header) and
// adds its texts to result.information and result.warnings. total is the
// expected number of characters, used only for progress.

// Chooses the delimiter (guessed when the option is Automatic) and the quoting,
// then reads.
void readDelimited(QTextStream &stream, qint64 total, const TextReadOptions &options,
                   TextReadResult &result, const ReadProgress &progress = {});

// The most frequent candidate delimiter among the first 4096 characters; the
// message tells the user how to override the guess.
QChar guessDelimiter(QTextStream &stream, QString &message);

// Chooses the quoted or unquoted reader by the quoting option and the
// delimiter, and sets the state; a read that runs out of memory ends in Error.
void readDelimitedRows(QTextStream &stream, qint64 total, const QString &delimiter,
                       const TextReadOptions &options, TextReadResult &result,
                       const ReadProgress &progress = {});

// Double quotes enclose fields that may hold delimiters and line breaks.
void readQuotedDelimited(QTextStream &stream, qint64 total, const QString &delimiter,
                         const TextReadOptions &options, TextReadResult &result,
                         const ReadProgress &progress = {});
// Quotes are ordinary characters; every line break ends a row.
void readUnquotedDelimited(QTextStream &stream, qint64 total, const QString &delimiter,
                           const TextReadOptions &options, TextReadResult &result,
                           const ReadProgress &progress = {});
// One cell per line.
void readPlainText(QTextStream &stream, qint64 total, const TextReadOptions &options,
                   TextReadResult &result, const ReadProgress &progress = {});
