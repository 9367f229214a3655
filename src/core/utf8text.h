#pragma once

#include <QtCore/QString>

#include <cstring>

// UTF-8 straight into and out of cell texts, with the results of Qt's UTF-8
// codec, so that a file reads and writes the same whether it goes through a
// QTextStream or through these.

// Decodes UTF-8 into a string of exactly the decoded size. Each byte of an
// invalid or unfinished sequence becomes U+FFFD, and is counted in
// invalidBytes when given; a byte-order mark stays a character (only the
// reader drops the one that starts a file).
QString utf8ToString(const char *bytes, qsizetype size, qsizetype *invalidBytes = nullptr);

// What a text holds, read as UTF-8 the way utf8ToString reads it.
struct Utf8Census
{
    qsizetype multiByteSequences = 0; // well-formed sequences of two to four bytes
    qsizetype firstMultiByte = -1;    // where the first of them starts
    qsizetype invalidBytes = 0;       // bytes that decode as U+FFFD
};
Utf8Census utf8Census(const char *bytes, qsizetype size);

// How many bytes from the start are ASCII (below 0x80).
inline qsizetype asciiPrefixLength(const char *bytes, qsizetype size)
{
    qsizetype ascii = 0;
    // Most text is ASCII: pass it eight bytes at a time.
    for (; ascii + 8 <= size; ascii += 8) {
        quint64 word;
        std::memcpy(&word, bytes + ascii, 8);
        if (word & 0x8080808080808080ULL)
            break;
    }
    while (ascii < size && uchar(bytes[ascii]) < 0x80)
        ++ascii;
    return ascii;
}

// Whether every byte belongs to a well-formed sequence (no U+FFFD when read).
bool isWellFormedUtf8(const char *bytes, qsizetype size);

// The bytes at the end of the text that begin a sequence still unfinished
// there. A text stream drops them at the end of a file.
qsizetype unfinishedUtf8Tail(const char *bytes, qsizetype size);

// The most bytes one UTF-16 unit takes in UTF-8.
constexpr int utf8BytesPerUnit = 3;

// Encodes UTF-16 as UTF-8 into out, which has room for utf8BytesPerUnit
// bytes per unit, and returns the end of what it wrote. A lone surrogate
// becomes '?'.
char *writeUtf8(char *out, const QChar *text, qsizetype size);

// The room writeUtf8 needs for the text: a long text's bytes are counted,
// where room for the most a unit can take would be three times what it
// takes; a short one gets that most.
qsizetype utf8Room(const QChar *text, qsizetype size);
