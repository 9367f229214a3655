#pragma once

#include "core/enums.h"
#include "io/writtenpart.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>

QT_BEGIN_NAMESPACE
class QTextCodec;
class QTextStream;
QT_END_NAMESPACE

class Dataset;
class ProgressReporter;
class WrittenCharacters;

// Writers of the text formats. Each takes an open text stream, the dataset
// and every option as plain arguments, writes the whole document, ends every
// line with the chosen line end and flushes the stream. They never fail:
// trouble comes back through out-arguments. The progress reporter may be null.
// A character the encoding cannot hold, a lone surrogate and the other
// changes a writer makes so that a reader gets the values back are told in
// `warnings`, with their count and first cell.

void writeDelimited(QTextStream &stream, const Dataset &dataset, bool bom,
                    const QString &encoding, DelimiterType delimiterType,
                    const QString &customDelimiter, OutputQuoting quoting, LineEnding lineEnding,
                    bool writeHeader, QString *warning, ProgressReporter *progress,
                    QStringList *warnings = nullptr);
// The delimiter writeDelimited puts between values.
QString writtenDelimiter(DelimiterType delimiterType, const QString &customDelimiter);
// Why the named encoding cannot write the delimiter (it has no bytes for
// the character, or the delimiter is half of one); empty when it can.
QString unwritableDelimiterReason(const QString &delimiter, const QString &encoding);
void writePlainText(QTextStream &stream, const Dataset &dataset, bool bom,
                    const QString &encoding, LineEnding lineEnding, bool writeHeader,
                    ProgressReporter *progress, QStringList *warnings = nullptr);
void writeMarkdown(QTextStream &stream, const Dataset &dataset, bool bom,
                   const QString &encoding, const QString &fileComment, LineEnding lineEnding,
                   bool writeHeader, ProgressReporter *progress, QStringList *warnings = nullptr);
// With the part Records, only the table's rows.
void writeHtml(QTextStream &stream, const Dataset &dataset, bool bom, const QString &encoding,
               int indentSize, const QString &title, const QString &fileComment,
               LineEnding lineEnding, bool writeHeader, bool escapeHtml,
               ProgressReporter *progress, QStringList *warnings = nullptr,
               WrittenPart part = WrittenPart::Document);

// Whether the encoding's name alone (UTF-16, UTF-32) leaves the byte order
// to a byte-order mark: without one XML and Unicode read it big-endian, web
// browsers little-endian. A file that declares its encoding has the mark.
bool needsByteOrderMark(const QString &encoding);
// True when the encoding's name holds "utf" in any letter case.
bool isUnicodeEncoding(const QString &encoding);

// The header, or "value1", "value2", ... when the dataset has none.
QStringList outputColumnNames(const Dataset &dataset);

// The codec the writers write the named encoding with: the toolkit's, or
// one mended for writing in its place; null for an unknown name.
QTextCodec *writingCodec(const QString &encoding);
// The frame every text writer shares: the stream takes the named codec (an
// unknown name leaves it as it is) and writes a byte-order mark when asked
// and the codec has one.
void prepareTextStream(QTextStream &stream, bool bom, const QString &encoding);
// Puts the text through the stream a piece at a time: given a long text
// whole, the stream would copy it into its buffer and encode the copy whole.
void streamText(QTextStream &stream, const QString &text);
// Before a text of `size` characters is appended to out, escaped: a long
// one gets room at once, with some to spare for escapes and what follows it.
// Grown as it is appended, out would be copied into a block twice as large,
// both held at once; short texts leave it to grow as it does.
void reserveForText(QString &out, int size);
// The room reserveForText takes for a long text, in copies of the text: what
// a row's text holds of each value escaped into it.
constexpr double reservedTextCopies = 1.125;
void growEscapedText(QString &out);
// Before an escape appends the form of one character (a few units at most)
// to out: past the room a long out has, it grows by half, the memory
// ceiling checked first. A text of many escaped characters outgrows the
// room reserved for it; left to grow on its own, out would double
// unchecked. A short out grows as it does.
inline void ensureEscapeRoom(QString &out)
{
    constexpr int mostUnits = 16;
    constexpr int checkedRoom = 1 << 16;
    if (out.size() + mostUnits > out.capacity() && out.capacity() >= checkedRoom)
        growEscapedText(out);
}
// Reports row of rows to the reporter every 1000 rows; a null reporter is fine.
void reportRowProgress(ProgressReporter *progress, int row, int rows);

// A comment for XML, HTML and Markdown: no "--" inside and no "-" at the
// end, since either ends or breaks the comment; line breaks become lineEnd.
// `spaced`, when given, tells whether a space had to go after a "-".
QString safeCommentText(const QString &text, const QString &lineEnd, bool *spaced = nullptr);
// The same for a comment of the file, noting in `characters` the spaces
// put after a "-", which change the comment.
QString safeFileCommentText(const QString &text, const QString &lineEnd, WrittenCharacters &characters);
// "<!--comment-->" with the comment HTML-escaped and made safe, of the
// characters a comment of the file holds (WrittenCharacters::commentText).
QString htmlComment(const QString &comment, const QString &lineEnd, WrittenCharacters &characters,
                    const std::function<bool(uint)> &refused);
