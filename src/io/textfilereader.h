#pragma once

#include "io/textreadresult.h"

#include <QString>

class QIODevice;
class QTextStream;
struct TextReadOptions;

// Sets the stream's codec from the encoding option: a named codec without
// byte-order-mark detection, or for "Automatic" (and for every JSON file)
// UTF-8 with detection, so that a UTF-16 or UTF-32 mark switches the codec.
// Returns the name of the codec the text will be decoded with.
QString setUpTextStream(QTextStream &stream, QIODevice &device, const TextReadOptions &options);

// Characters to expect in a file of that many bytes decoded with the codec.
qint64 estimatedCharacterCount(qint64 bytes, const QString &codecName);

// Reads a file of delimited text, fixed width or plain text as the options
// ask; JSON, XML and vCard files are read whole and handed to their readers.
// A file that cannot be opened gives an Error to propagate, with a warning
// that names the file and the reason.
TextReadResult readTextFile(const TextReadOptions &options, const ReadProgress &progress = {});
// The whole decoded text of a JSON, XML or vCard file, for their readers
// (of a vCard file in an encoding that readsVCardBytes takes, its bytes one
// to a character); false (with the result's state and texts set) when it
// cannot be read. looksLikeText, when given, tells whether the file's start
// is text at all.
bool readWholeTextFile(const TextReadOptions &options, QString &text, TextReadResult &result,
                       bool *looksLikeText = nullptr);
// Reads text held by the input itself (pasted text) the same way, JSON, XML
// and vCard included.
TextReadResult readTextContent(const QString &text, const TextReadOptions &options,
                               const ReadProgress &progress = {});

// Where in the text decoded from UTF-8 bytes the first U+FFFD stands for
// bytes that are not UTF-8 rather than for itself; -1 when none does.
int firstUndecodedIndex(const QString &decoded, const char *bytes, qsizetype size);
