#include "io/textwriters.h"

#include "core/codepoints.h"
#include "core/dataset.h"
#include "core/delimitedline.h"
#include "core/enumtexts.h"
#include "core/memoryceiling.h"
#include "io/statefulcodec.h"
#include "io/progressreporter.h"
#include "io/utf32codec.h"
#include "io/utf8chunks.h"
#include "io/utf8output.h"
#include "io/writtencharacters.h"
#include "io/writtenrowroom.h"

#include <QtCore/QSet>
#include <QtCore/QTextCodec>
#include <QtCore/QTextStream>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

namespace {

constexpr int ProgressStep = 1000;

const QLatin1Char Space(' ');

// Characters HTML's parser counts as errors (strict readers refuse the page):
// controls other than the white space, and noncharacters, in every plane.
bool isHtmlErrorCharacter(uint c)
{
    if (c < 0x20)
        return c != '\t' && c != '\n' && c != '\f' && c != '\r';
    return (c >= 0x7F && c <= 0x9F) || (c >= 0xFDD0 && c <= 0xFDEF) || (c & 0xFFFE) == 0xFFFE;
}

// The HTML escapes of QString::toHtmlEscaped, appended without a temporary.
// A carriage return (a line break on its own, or before a line feed) becomes
// a line feed, as HTML readers read either; its reference would be a parse
// error. A control or noncharacter (NUL, which readers drop, among them)
// becomes U+FFFD; so do the C1 controls, which HTML readers also take for
// windows-1252 characters outside Unicode encodings. Returns the changes
// made, as WrittenCharacters::noteChanges takes them.
int appendHtmlEscaped(QString &out, const QString &text)
{
    int changes = 0;
    for (int i = 0, size = text.size(); i < size; ++i) {
        ensureEscapeRoom(out);
        const QChar c = text.at(i);
        switch (c.unicode()) {
        case '&': out += QLatin1String("&amp;"); break;
        case '<': out += QLatin1String("&lt;"); break;
        case '>': out += QLatin1String("&gt;"); break;
        case '"': out += QLatin1String("&quot;"); break;
        case '\r':
            out += QLatin1Char('\n');
            if (i + 1 < size && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
            changes |= 1 << WrittenCharacters::CarriageReturn;
            break;
        default: {
            const bool pair = c.isHighSurrogate() && i + 1 < size && text.at(i + 1).isLowSurrogate();
            const uint code = pair ? QChar::surrogateToUcs4(c, text.at(i + 1)) : c.unicode();
            if (isHtmlErrorCharacter(code)) {
                out += QChar(QChar::ReplacementCharacter);
                changes |= 1 << WrittenCharacters::Nul;
            } else {
                out += c;
                if (pair)
                    out += text.at(i + 1);
            }
            if (pair)
                ++i;
        }
        }
    }
    return changes;
}

// The encodings HTML readers read (the Encoding Standard's, by the names and
// labels the toolkit gives them): a page in any other (UTF-32, UTF-7, EBCDIC,
// IBM's PC code pages, ISO-2022-KR and HZ among them) shows nothing.
bool isHtmlEncoding(const QTextCodec *codec)
{
    static const QSet<QByteArray> names{
        "UTF-8", "UTF-16", "UTF-16BE", "UTF-16LE", "IBM866", "ISO-8859-1", "ISO-8859-2", "ISO-8859-3",
        "ISO-8859-4", "ISO-8859-5", "ISO-8859-6", "ISO-8859-7", "ISO-8859-8", "ISO-8859-9", "ISO-8859-10",
        "ISO-8859-13", "ISO-8859-14", "ISO-8859-15", "KOI8-R", "KOI8-U", "macintosh", "TIS-620",
        "windows-1250", "windows-1251", "windows-1252", "windows-1253", "windows-1254", "windows-1255",
        "windows-1256", "windows-1257", "windows-1258", "x-mac-cyrillic", "GBK", "GB18030", "Big5",
        "Big5-HKSCS", "EUC-JP", "ISO-2022-JP", "Shift_JIS", "windows-949", "US-ASCII",
    };
    return !codec || names.contains(codec->name());
}

bool isAsciiPunctuation(QChar c)
{
    const ushort u = c.unicode();
    return (u >= '!' && u <= '/') || (u >= ':' && u <= '@') || (u >= '[' && u <= '`') || (u >= '{' && u <= '~');
}

bool isAsciiAlphanumeric(QChar c)
{
    const ushort u = c.unicode();
    return (u >= '0' && u <= '9') || (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z');
}

// Whether the character at i would be read as markup inside a table cell:
// a pipe ends the cell; emphasis, code, strike-through, links, autolinks,
// raw HTML and entities start with the others; a backslash escapes the
// punctuation after it; "_" acts only at the edge of a word.
bool isMarkdownMarkup(const QString &text, int i)
{
    const QChar c = text.at(i);
    switch (c.unicode()) {
    case '|': case '*': case '`': case '~': case '[': case '<':
        return true;
    case '\\':
        return i + 1 < text.size() && isAsciiPunctuation(text.at(i + 1));
    case '&':
        return i + 1 < text.size() && (text.at(i + 1) == QLatin1Char('#') || isAsciiAlphanumeric(text.at(i + 1)));
    case '_':
        return i == 0 || i + 1 == text.size() || !isAsciiAlphanumeric(text.at(i - 1))
               || !isAsciiAlphanumeric(text.at(i + 1));
    default:
        return false;
    }
}

// What readers trim from either end of a cell.
bool isMarkdownBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\f') || c == QLatin1Char('\v');
}

bool needsMarkdownEscape(const QString &text)
{
    if (!text.isEmpty() && (isMarkdownBlank(text.front()) || isMarkdownBlank(text.back())))
        return true;
    for (int i = 0, size = text.size(); i < size; ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r') || (isAsciiPunctuation(c) && isMarkdownMarkup(text, i)))
            return true;
    }
    return false;
}

// A cell's text as Markdown reads it back: markup characters escaped with a
// backslash, each line break "<br>" (a table row is one line), and the
// blanks at either end, which readers trim from a cell, as references. A
// backslash before a line break or a blank written so is escaped too: it
// would escape the "<" or "&" that begins it.
QString markdownCellText(const QString &text)
{
    if (!needsMarkdownEscape(text))
        return text;
    MemoryCeiling::requireCopy(double(text.size()) * sizeof(QChar));
    QString out;
    out.reserve(text.size() + 8);
    int first = 0;
    int end = text.size();
    while (first < end && isMarkdownBlank(text.at(first)))
        ++first;
    while (end > first && isMarkdownBlank(text.at(end - 1)))
        --end;
    const auto appendBlank = [&out](QChar c) {
        out += QStringLiteral("&#%1;").arg(c.unicode());
    };
    const auto breakOrBlankAt = [&text, end](int i) {
        return i < text.size() && (i >= end || text.at(i) == QLatin1Char('\r') || text.at(i) == QLatin1Char('\n'));
    };
    for (int i = 0; i < first; ++i)
        appendBlank(text.at(i));
    for (int i = first; i < end; ++i) {
        ensureEscapeRoom(out);
        const QChar c = text.at(i);
        if (c == QLatin1Char('\r')) {
            out += QLatin1String("<br>");
            if (i + 1 < end && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
        } else if (c == QLatin1Char('\n')) {
            out += QLatin1String("<br>");
        } else {
            if (isAsciiPunctuation(c) && (isMarkdownMarkup(text, i) || (c == QLatin1Char('\\') && breakOrBlankAt(i + 1))))
                out += QLatin1Char('\\');
            out += c;
        }
    }
    for (int i = end; i < text.size(); ++i)
        appendBlank(text.at(i));
    return out;
}

void appendPadded(QString &line, const QString &text, int width)
{
    line += QLatin1String("| ");
    line += text;
    line.resize(line.size() + width - text.size(), Space);
    line += Space;
}

// The row's cells are guarded before they are padded: no replacement is
// longer than what it replaces, so the widths counted before still hold.
void writeMarkdownRow(QTextStream &stream, QString &line, const QStringList &values,
                      const QVector<int> &widths, const QString &eol, WrittenCharacters &characters,
                      int row)
{
    line.truncate(0);
    QString scratch;
    for (int c = 0; c < widths.size(); ++c) {
        QString cell = values.value(c);
        // Markdown readers replace a NUL, and read a carriage return
        // (a "<br>") as a line feed; the changes are told.
        if (cell.contains(QChar())) {
            MemoryCeiling::requireCopy(double(cell.size()) * sizeof(QChar));
            cell.replace(QChar(), characters.replacementCharacter());
            characters.note(WrittenCharacters::Nul, row, c);
        }
        if (cell.contains(QLatin1Char('\r')))
            characters.note(WrittenCharacters::CarriageReturn, row, c);
        appendPadded(line, markdownCellText(characters.guarded(cell, scratch, row, c)), widths.at(c));
    }
    line += QLatin1Char('|');
    streamText(stream, line);
    stream << eol;
}

struct HtmlRowFormat
{
    QString rowIndent;
    QString cellIndent;
    bool escape = true;
    QString eol;
};

void writeHtmlRow(QTextStream &stream, QString &line, const QStringList &values,
                  const QString &tag, const HtmlRowFormat &format, WrittenCharacters &characters,
                  int row)
{
    const QString &eol = format.eol;
    line.truncate(0);
    line += format.rowIndent + QLatin1String("<tr>") + eol;
    for (int c = 0, size = values.size(); c < size; ++c) {
        const QString &value = values.at(c);
        line += format.cellIndent;
        line += QLatin1Char('<') + tag + QLatin1Char('>');
        const int start = line.size();
        reserveForText(line, value.size());
        if (!format.escape)
            line += value;
        else
            characters.noteChanges(appendHtmlEscaped(line, value), row, c);
        characters.guard(line, start, row, c);
        line += QLatin1String("</") + tag + QLatin1Char('>');
        line += eol;
    }
    line += format.rowIndent + QLatin1String("</tr>") + eol;
    streamText(stream, line);
}

// Text for a stream, gathered into pieces of some size, as
// appendDelimitedLine's output.
class StreamOutput
{
public:
    explicit StreamOutput(QTextStream &stream) : m_stream(stream) { m_pending.reserve(pieceSize); }
    ~StreamOutput() { flush(); }
    void append(const QChar *text, qsizetype size)
    {
        // A long value goes to the stream as it lies, a piece at a time.
        if (size >= pieceSize) {
            flush();
            streamText(m_stream, QString::fromRawData(text, int(size)));
            return;
        }
        m_pending.append(text, int(size));
        if (m_pending.size() >= pieceSize)
            flush();
    }
    void append(const QString &text) { append(text.constData(), text.size()); }
    void flush()
    {
        m_stream << m_pending;
        m_pending.truncate(0);
    }

private:
    static constexpr int pieceSize = 1 << 14;
    QTextStream &m_stream;
    QString m_pending;
};

// The written form of the shared strings of packed rows met lately on one
// thread, by the address where the rows keep each (no string is read on a
// hit): a column of few values writes each of them from here, with no
// quoting test and no encoding. Entries hold only short texts.
class WrittenTexts
{
public:
    struct Entry
    {
        const QString *text = nullptr;
        bool changed = false; // replaced characters (quoting "never")
        uchar faults = 0; // changes to tell, as WrittenCharacters::noteChanges takes them
        uchar length = 0;
        char bytes[53]; // the entry fills one cache line
    };
    static_assert(sizeof(Entry) == 64, "an entry is one cache line");

    // Emptied for each write: the addresses of an earlier one may be reused.
    void startWrite(quint64 write)
    {
        if (m_write == write)
            return;
        m_write = write;
        m_entries.reset(new Entry[entryCount]);
    }
    Entry &entryFor(const QString *text)
    {
        return m_entries[(quintptr(text) / sizeof(QString)) & (entryCount - 1)];
    }

private:
    static constexpr int entryCount = 4096;
    std::unique_ptr<Entry[]> m_entries;
    quint64 m_write = 0;
};

// Lines of delimited text made from the cells' UTF-8 bytes as they lie in
// the dataset, with the result of appendDelimitedLine on their strings. Only
// for a delimiter below 0x80: no byte of a longer UTF-8 sequence can then be
// taken for it.
class Utf8DelimitedLine
{
public:
    Utf8DelimitedLine(const QString &delimiter, int quoting)
        : m_delimiter(delimiter), m_byte(char(delimiter.at(0).unicode())), m_quoting(quoting),
          m_replacement(char(delimitedReplacementChar(delimiter.at(0)).unicode())),
          m_highest(uchar(qMax(qMax(m_byte, '"'), '\r')))
    {
    }
    static bool suits(const QString &delimiter) { return delimiter.size() == 1 && delimiter.at(0).unicode() < 0x80; }

    // `written` only for packed rows, whose strings lie each at one address.
    // What the values need changed or warned of goes to `characters`.
    void append(Utf8Chunk &out, const std::vector<CellText> &cells, WrittenTexts *written,
                int *changedValues, WrittenCharacters &characters, int row) const
    {
        const qsizetype start = out.size();
        const int changedBefore = *changedValues;
        for (std::size_t i = 0, size = cells.size(); i < size; ++i) {
            if (i > 0)
                out.appendByte(m_byte);
            const CellText &cell = cells[i];
            uchar faults = 0;
            if (cell.text && written)
                faults = appendWrittenText(out, cell.text, *written, changedValues);
            else if (cell.text)
                faults = appendText(out, *cell.text, changedValues);
            else
                faults = appendBytes(out, cell.utf8, cell.size, changedValues);
            if (faults)
                characters.noteChanges(faults, row, int(i));
        }
        // Only a string can hold a lone surrogate (the bytes are valid
        // UTF-8), which UTF-8 writes as "?": only a line with a "?" is looked
        // at again, and written anew when one of its strings holds one.
        if (memchr(out.data() + start, '?', std::size_t(out.size() - start)))
            checkLoneSurrogates(out, start, changedBefore, cells, changedValues, characters, row);
    }

private:
    static constexpr int quoteAlways = 1;
    static constexpr int quoteNever = 2;

    static constexpr uchar unquotedQuote = 1 << WrittenCharacters::UnquotedQuote;

    Q_NEVER_INLINE void checkLoneSurrogates(Utf8Chunk &out, qsizetype start, int changedBefore,
                                            const std::vector<CellText> &cells, int *changedValues,
                                            WrittenCharacters &characters, int row) const
    {
        const bool whole = std::all_of(cells.begin(), cells.end(), [&characters](const CellText &cell) {
            return !cell.text || characters.holdsAll(*cell.text);
        });
        if (whole)
            return;
        out.setEnd(out.data() + start);
        *changedValues = changedBefore;
        appendWhole(out, cells, changedValues, characters, row);
    }

    // The line again, each lone surrogate as U+FFFD; the other changes are
    // told already.
    void appendWhole(Utf8Chunk &out, const std::vector<CellText> &cells, int *changedValues,
                     WrittenCharacters &characters, int row) const
    {
        QString scratch;
        for (std::size_t i = 0, size = cells.size(); i < size; ++i) {
            if (i > 0)
                out.appendByte(m_byte);
            const CellText &cell = cells[i];
            if (cell.text)
                appendText(out, characters.guarded(*cell.text, scratch, row, int(i)), changedValues);
            else
                appendBytes(out, cell.utf8, cell.size, changedValues);
        }
    }

    uchar appendWrittenText(Utf8Chunk &out, const QString *value, WrittenTexts &written,
                            int *changedValues) const
    {
        WrittenTexts::Entry &entry = written.entryFor(value);
        if (entry.text == value) {
            out.appendBytes(entry.bytes, entry.length);
            if (entry.changed)
                ++*changedValues;
            return entry.faults;
        }
        const int changedBefore = *changedValues;
        const qsizetype start = out.size();
        const uchar faults = appendText(out, *value, changedValues);
        const qsizetype length = out.size() - start;
        if (length <= qsizetype(sizeof(entry.bytes))) {
            entry.text = value;
            entry.changed = *changedValues != changedBefore;
            entry.faults = faults;
            entry.length = uchar(length);
            memcpy(entry.bytes, out.data() + start, std::size_t(length));
        }
        return faults;
    }

    uchar appendText(Utf8Chunk &out, const QString &value, int *changedValues) const
    {
        const QChar quote = QLatin1Char('"');
        bool quoted = false;
        QString scratch;
        const QString &text =
            delimitedValueText(value, m_delimiter, m_quoting, &quoted, &scratch, changedValues);
        if (quoted)
            out.append(&quote, 1);
        out.append(text);
        if (quoted)
            out.append(&quote, 1);
        return m_quoting == quoteNever && value.startsWith(QLatin1Char('"')) ? unquotedQuote : 0;
    }

    bool isSpecial(char c) const { return c == m_byte || c == '\n' || c == '\r'; }

    // One copying pass that also notes any byte as low as a special one;
    // letters and digits lie above them all as a rule, and only a cell with
    // such a byte is looked at again.
    // The highest special byte is held apart: the bytes written could be
    // any object's, this line maker's too, for the compiler.
    Q_ALWAYS_INLINE uchar appendBytes(Utf8Chunk &out, const char *bytes, int size, int *changedValues) const
    {
        char *to = out.room(mostBytes(bytes, size));
        char *at = to;
        const bool always = m_quoting == quoteAlways;
        if (always)
            *at++ = '"';
        bool low = false;
        const uchar highest = m_highest;
        for (int i = 0; i < size; ++i) {
            const char c = bytes[i];
            at[i] = c;
            low |= uchar(c) <= highest;
        }
        uchar faults = 0;
        if (low) {
            if (m_quoting == quoteNever) {
                faults = replaceSpecials(at, size, changedValues);
            } else if (needsQuotes(bytes, size)) {
                out.setEnd(quoted(to, bytes, size));
                return 0;
            }
        }
        at += size;
        if (always)
            *at++ = '"';
        out.setEnd(at);
        return faults;
    }

    // The room a cell may take written: its bytes with every quote doubled
    // and a pair of quotes. Counted for a long cell, whose room would be
    // twice its size.
    static qsizetype mostBytes(const char *bytes, int size)
    {
        constexpr int countedSize = 1 << 16;
        if (size < countedSize)
            return 2 * qsizetype(size) + 2;
        return qsizetype(size) + std::count(bytes, bytes + size, '"') + 2;
    }

    uchar replaceSpecials(char *text, int size, int *changedValues) const
    {
        bool replaced = false;
        for (int i = 0; i < size; ++i) {
            if (isSpecial(text[i])) {
                text[i] = m_replacement;
                replaced = true;
            }
        }
        const bool quote = size > 0 && text[0] == '"';
        if (replaced && changedValues)
            ++*changedValues;
        return quote ? unquotedQuote : 0;
    }

    bool needsQuotes(const char *bytes, int size) const
    {
        for (int i = 0; i < size; ++i) {
            if (bytes[i] == '"' || isSpecial(bytes[i]))
                return true;
        }
        return false;
    }

    // The cell between quotes with its quotes doubled, written at `to`;
    // returns its end.
    static char *quoted(char *to, const char *bytes, int size)
    {
        *to++ = '"';
        for (int i = 0; i < size; ++i) {
            *to++ = bytes[i];
            if (bytes[i] == '"')
                *to++ = '"';
        }
        *to++ = '"';
        return to;
    }

    const QString m_delimiter;
    const char m_byte;
    const int m_quoting;
    const char m_replacement;
    const uchar m_highest;
};

// A stream on a device that encodes UTF-8, which writers may pass by.
bool writesUtf8Bytes(const QTextStream &stream)
{
    constexpr int utf8Mib = 106;
    return stream.device() && stream.codec() && stream.codec()->mibEnum() == utf8Mib;
}

const char HtmlStyle[] =
    "table,td,th{border:1px solid black;text-align:left;vertical-align:top;"
    "border-spacing:0px;border-color:gray;font-family:Verdana,sans-serif;}"
    "th{background-color:#E0E0E0;}td,th{padding:5px;}";

} // namespace

QTextCodec *writingCodec(const QString &encoding)
{
    return StatefulCodec::forWriting(Utf32Codec::forWriting(QTextCodec::codecForName(encoding.toLatin1())));
}

void prepareTextStream(QTextStream &stream, bool bom, const QString &encoding)
{
    if (QTextCodec *codec = writingCodec(encoding))
        stream.setCodec(codec);
    stream.setGenerateByteOrderMark(bom);
}

void streamText(QTextStream &stream, const QString &text)
{
    constexpr int pieceSize = 1 << 14;
    const int size = text.size();
    if (size <= pieceSize) {
        stream << text;
        return;
    }
    for (int from = 0; from < size;) {
        int length = qMin(pieceSize, size - from);
        // A character in two units goes whole into one piece.
        if (from + length < size && text.at(from + length - 1).isHighSurrogate())
            --length;
        stream << QStringView(text).mid(from, length);
        from += length;
    }
}

void reserveForText(QString &out, int size)
{
    constexpr int longText = 1 << 16;
    if (size >= longText)
        out.reserve(out.size() + int(size * reservedTextCopies) + longText);
}

void growEscapedText(QString &out)
{
    const int room = out.capacity() + out.capacity() / 2;
    // The new block, while the old is still held.
    MemoryCeiling::requireCopy(double(room) * sizeof(QChar));
    out.reserve(room);
}

void reportRowProgress(ProgressReporter *progress, int row, int rows)
{
    if (progress && row % ProgressStep == 0)
        progress->reportProgress(row, rows, ProgressStep, 0.0, 1.0);
}

bool needsByteOrderMark(const QString &encoding)
{
    const QTextCodec *codec = QTextCodec::codecForName(encoding.toLatin1());
    return codec && (codec->mibEnum() == 1015 || codec->mibEnum() == 1017);
}

bool isUnicodeEncoding(const QString &encoding)
{
    return encoding.contains(QLatin1String("utf"), Qt::CaseInsensitive);
}

QStringList outputColumnNames(const Dataset &dataset)
{
    QStringList names = dataset.columnNames();
    if (!dataset.hasHeader()) {
        for (QString &name : names)
            name.prepend(QLatin1String("value"));
    }
    return names;
}

QString safeCommentText(const QString &text, const QString &lineEnd, bool *spaced)
{
    QString out;
    out.reserve(text.size() + 2);
    for (int i = 0, size = text.size(); i < size; ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            out += lineEnd;
            if (c == QLatin1Char('\r') && i + 1 < size && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
            continue;
        }
        if (c == QLatin1Char('-') && out.endsWith(QLatin1Char('-'))) {
            out += Space;
            if (spaced)
                *spaced = true;
        }
        out += c;
    }
    if (out.endsWith(QLatin1Char('-'))) {
        out += Space;
        if (spaced)
            *spaced = true;
    }
    return out;
}

QString safeFileCommentText(const QString &text, const QString &lineEnd, WrittenCharacters &characters)
{
    bool spaced = false;
    const QString safe = safeCommentText(text, lineEnd, &spaced);
    if (spaced)
        characters.noteCommentHyphens();
    return safe;
}

QString htmlComment(const QString &comment, const QString &lineEnd, WrittenCharacters &characters,
                    const std::function<bool(uint)> &refused)
{
    return QLatin1String("<!--")
           + safeFileCommentText(characters.commentText(comment, refused).toHtmlEscaped(), lineEnd, characters)
           + QLatin1String("-->");
}

QString writtenDelimiter(DelimiterType delimiterType, const QString &customDelimiter)
{
    // A custom delimiter is used whole, a pair of units outside the Basic
    // Multilingual Plane too.
    if (delimiterType == DelimiterType::Custom)
        return customDelimiter.isEmpty() ? QString(QChar()) : leftCodePoints(customDelimiter, 1);
    return QString(delimiterChar(delimiterType, QChar()));
}

QString unwritableDelimiterReason(const QString &delimiter, const QString &encoding)
{
    const WrittenCharacters characters(writingCodec(encoding), WrittenCharacters::References::None, {});
    if (delimiter.isEmpty() || characters.holdsAll(delimiter))
        return QString();
    // Every line would hold a "?" or bytes no reader takes in its place: no
    // reader would find the columns.
    return QStringLiteral("the encoding %1 cannot hold the delimiter '%2' (U+%3), which every line would lose. "
                          "Choose a delimiter the encoding holds, or a Unicode encoding (UTF-8).")
        .arg(characters.encodingName(), delimiter,
             QString::number(codePointAt(delimiter, 0), 16).toUpper().rightJustified(4, QLatin1Char('0')));
}

void writeDelimited(QTextStream &stream, const Dataset &dataset, bool bom,
                    const QString &encoding, DelimiterType delimiterType,
                    const QString &customDelimiter, OutputQuoting quoting, LineEnding lineEnding,
                    bool writeHeader, QString *warning, ProgressReporter *progress,
                    QStringList *warnings)
{
    prepareTextStream(stream, bom, encoding);
    const QString eol = lineEndingChars(lineEnding);
    const QString delimiter = writtenDelimiter(delimiterType, customDelimiter);
    const int quotingValue = int(quoting);
    // A lone empty value would make an empty line, which readers take for
    // no row at all; quoted, it survives the round trip.
    const bool quoteLoneEmpty = quoting != OutputQuoting::Never;
    const QString loneEmpty = QStringLiteral("\"\"");
    WrittenCharacters characters(stream.codec(), WrittenCharacters::References::None,
                                 dataset.columnNames());
    // Without quoting, a value that begins with a quote is written as it is;
    // readers take it for a quoted value, so it is told. Quotes further in
    // are read as they are.
    const bool never = quoting == OutputQuoting::Never;
    const int rows = dataset.rowCount();
    // Readers take a U+FEFF at the very start for a byte-order mark: the
    // first field that starts with one goes between quotes.
    const int firstRow = writeHeader ? -1 : 0;
    const bool quoteFirst = !bom && quoting == OutputQuoting::AsNeeded
                            && (writeHeader ? dataset.columnNames().value(0)
                                            : rows > 0 ? dataset.constRow(0).value(0) : QString())
                                   .startsWith(QChar(0xFEFF));
    int changed = 0;
    const auto writeLine = [&](auto &output, const QStringList &values, int row, int *changedValues) {
        if (quoteLoneEmpty && values.size() == 1 && values.first().isEmpty()) {
            output.append(loneEmpty);
            output.append(eol);
            return;
        }
        const QStringList *line = &values;
        QStringList changedLine;
        for (int c = 0, size = values.size(); c < size; ++c) {
            const QString &value = values.at(c);
            if (!characters.holdsAll(value)) {
                if (line == &values) {
                    changedLine = values;
                    line = &changedLine;
                }
                characters.guard(changedLine[c], 0, row, c);
            }
            if (never && value.startsWith(QLatin1Char('"')))
                characters.note(WrittenCharacters::UnquotedQuote, row, c);
        }
        if (quoteFirst && row == firstRow && !line->isEmpty()) {
            output.append(QLatin1Char('"') + QString(line->first()).replace(QLatin1String("\""), QLatin1String("\"\""))
                          + QLatin1Char('"'));
            if (line->size() > 1) {
                output.append(delimiter);
                appendDelimitedLine(output, line->mid(1), delimiter, quotingValue, changedValues);
            }
        } else {
            appendDelimitedLine(output, *line, delimiter, quotingValue, changedValues);
        }
        output.append(eol);
    };
    if (writesUtf8Bytes(stream)) {
        // Straight to the device: no line strings, no second copy of the text.
        Utf8Output output(*stream.device(), bom);
        if (writeHeader)
            writeLine(output, dataset.columnNames(), -1, &changed);
        // The cells' bytes as they lie, for a delimiter that allows it; each
        // thread keeps its own line maker.
        const bool fromBytes = Utf8DelimitedLine::suits(delimiter);
        const Utf8DelimitedLine lineFromBytes(delimiter, quotingValue);
        const QByteArray eolBytes = eol.toUtf8();
        // Each thread's row and written texts, kept from row to row.
        struct LineScratch
        {
            std::vector<CellText> cells;
            WrittenTexts written;
        };
        static std::atomic<quint64> writes{0};
        const quint64 write = ++writes;
        const bool packed = dataset.isPacked();
        changed += writeLinesInChunks(
            output, rows,
            [&](Utf8Chunk &chunk, int r) {
                if (!fromBytes || (quoteFirst && r == firstRow)) {
                    writeLine(chunk, dataset.constRow(r), r, &chunk.changedValues);
                    return;
                }
                thread_local LineScratch scratch;
                std::vector<CellText> &cells = scratch.cells;
                // Rows in an order memory does not follow (a sorted table)
                // would wait on memory cell by cell: ask early for the ones ahead.
                dataset.prefetchRow(r + 16, false);
                dataset.prefetchRow(r + 8, true);
                dataset.rowTexts(r, cells);
                if (quoteLoneEmpty && cells.size() == 1 && cells.front().isEmpty()) {
                    chunk.append(loneEmpty);
                } else {
                    if (packed)
                        scratch.written.startWrite(write);
                    lineFromBytes.append(chunk, cells, packed ? &scratch.written : nullptr,
                                         &chunk.changedValues, characters, r);
                }
                chunk.appendBytes(eolBytes.constData(), eolBytes.size());
            },
            [&](int r) { reportRowProgress(progress, r, rows); });
        if (!output.flush())
            stream.setStatus(QTextStream::WriteFailed);
    } else {
        StreamOutput output(stream);
        // A value quoted, or with the characters the encoding cannot hold
        // replaced, is a copy.
        WrittenRowRoom room(dataset, 1.0);
        if (writeHeader) {
            room.checkNames();
            writeLine(output, dataset.columnNames(), -1, &changed);
        }
        for (int r = 0; r < rows; ++r) {
            reportRowProgress(progress, r, rows);
            room.check(r);
            writeLine(output, dataset.constRow(r), r, &changed);
        }
        output.flush();
    }
    stream.flush();
    if (changed > 0 && warning) {
        *warning = QStringLiteral(
                       "Delimiter, Line Feed or Carriage Return characters were found within %1 "
                       "unquoted data value(s). These have been replaced with '%2'. You may want "
                       "to use a 'Replace' transform to replace these characters or output the "
                       "file with 'Quoting' set to '%3'.")
                       .arg(QString::number(changed), QString(delimitedReplacementChar(delimiter.at(0))),
                            outputQuotingText(OutputQuoting::AsNeeded));
    }
    if (warnings)
        *warnings += characters.warnings();
}

void writePlainText(QTextStream &stream, const Dataset &dataset, bool bom,
                    const QString &encoding, LineEnding lineEnding, bool writeHeader,
                    ProgressReporter *progress, QStringList *warnings)
{
    prepareTextStream(stream, bom, encoding);
    WrittenCharacters characters(stream.codec(), WrittenCharacters::References::None,
                                 dataset.columnNames());
    const QString eol = lineEndingChars(lineEnding);
    QString scratch;
    const auto writeLine = [&](const QStringList &values, int row) {
        for (int c = 0, size = values.size(); c < size; ++c)
            streamText(stream, characters.guarded(values.at(c), scratch, row, c));
        stream << eol;
    };
    // The cells go to the stream as they are.
    WrittenRowRoom room(dataset, 0.0);
    if (writeHeader) {
        room.checkNames();
        writeLine(dataset.columnNames(), -1);
    }
    for (int r = 0, rows = dataset.rowCount(); r < rows; ++r) {
        reportRowProgress(progress, r, rows);
        room.check(r);
        writeLine(dataset.constRow(r), r);
    }
    stream.flush();
    if (warnings)
        *warnings += characters.warnings();
}

void writeMarkdown(QTextStream &stream, const Dataset &dataset, bool bom,
                   const QString &encoding, const QString &fileComment, LineEnding lineEnding,
                   bool writeHeader, ProgressReporter *progress, QStringList *warnings)
{
    prepareTextStream(stream, bom, encoding);
    WrittenCharacters characters(stream.codec(), WrittenCharacters::References::None,
                                 dataset.columnNames());
    const QString eol = lineEndingChars(lineEnding);
    // Markdown readers replace a NUL, in a comment as in a cell.
    if (!fileComment.isEmpty())
        stream << htmlComment(fileComment, eol, characters, [](uint code) { return code == 0; }) << eol << eol;

    const QStringList names = outputColumnNames(dataset);
    const int columns = dataset.columnCount();
    const int rows = dataset.rowCount();
    // The cells' lines have room of their own; a cell escaped is a copy,
    // made once to measure it and again to write it.
    WrittenRowRoom room(dataset, 0.0);
    QVector<int> widths(columns, 3);
    if (writeHeader) {
        room.checkNames();
        for (int c = 0; c < columns; ++c)
            widths[c] = qMax(widths.at(c), markdownCellText(names.value(c)).size());
    }
    for (int r = 0; r < rows; ++r) {
        room.check(r);
        const QStringList &values = dataset.constRow(r);
        for (int c = 0; c < columns; ++c)
            widths[c] = qMax(widths.at(c), markdownCellText(values.value(c)).size());
    }

    // Every line is as long as the widest cells make it: its room is taken
    // once, and kept from line to line.
    qint64 lineSize = 1;
    for (const int width : qAsConst(widths))
        lineSize += width + 3;
    MemoryCeiling::requireCopy(double(lineSize) * sizeof(QChar));
    QString line;
    line.reserve(int(qMin<qint64>(lineSize, std::numeric_limits<int>::max())));
    if (writeHeader) {
        writeMarkdownRow(stream, line, names, widths, eol, characters, -1);
        line.truncate(0);
        for (const int width : qAsConst(widths)) {
            line += QLatin1Char('|');
            line.resize(line.size() + width + 2, QLatin1Char('-'));
        }
        line += QLatin1Char('|');
        streamText(stream, line);
        stream << eol;
    }
    for (int r = 0; r < rows; ++r) {
        reportRowProgress(progress, r, rows);
        room.check(r);
        writeMarkdownRow(stream, line, dataset.constRow(r), widths, eol, characters, r);
    }
    stream.flush();
    if (warnings)
        *warnings += characters.warnings();
}

void writeHtml(QTextStream &stream, const Dataset &dataset, bool bom, const QString &encoding,
               int indentSize, const QString &title, const QString &fileComment,
               LineEnding lineEnding, bool writeHeader, bool escapeHtml,
               ProgressReporter *progress, QStringList *warnings, WrittenPart part)
{
    const bool document = part == WrittenPart::Document;
    prepareTextStream(stream, document && (bom || needsByteOrderMark(encoding)), encoding);
    WrittenCharacters characters(stream.codec(), WrittenCharacters::References::Markup,
                                 dataset.columnNames());
    const QString eol = lineEndingChars(lineEnding);
    const QString i1(qMax(indentSize, 0), Space);
    const QString i2 = i1.repeated(2);
    const QString i3 = i1.repeated(3);
    if (document) {
        if (!fileComment.isEmpty())
            stream << htmlComment(fileComment, eol, characters, isHtmlErrorCharacter) << eol;
        stream << "<!DOCTYPE html>" << eol << "<html>" << eol << i1 << "<head>" << eol;
        stream << i2 << "<meta charset=\"" << encoding.toHtmlEscaped() << "\"/>" << eol;
        QString titleText = title.toHtmlEscaped();
        characters.rewrite(titleText, 0);
        stream << i2 << "<title>" << titleText << "</title>" << eol;
        stream << i2 << "<style>" << QString::fromLatin1(HtmlStyle).toHtmlEscaped() << "</style>"
               << eol;
        stream << i1 << "</head>" << eol << i1 << "<body>" << eol;
        stream << i2 << "<table>" << eol << i3 << "<tbody>" << eol;
    }

    const HtmlRowFormat format{i1.repeated(4), i1.repeated(5), escapeHtml, eol};
    // Each value escaped into the row's text.
    WrittenRowRoom room(dataset, reservedTextCopies);
    QString line;
    if (writeHeader) {
        room.checkNames();
        writeHtmlRow(stream, line, dataset.columnNames(), QStringLiteral("th"), format, characters, -1);
    }
    const QString td = QStringLiteral("td");
    for (int r = 0, rows = dataset.rowCount(); r < rows; ++r) {
        reportRowProgress(progress, r, rows);
        room.check(r);
        writeHtmlRow(stream, line, dataset.constRow(r), td, format, characters, r);
    }
    if (document) {
        stream << i3 << "</tbody>" << eol << i2 << "</table>" << eol;
        stream << i1 << "</body>" << eol << "</html>" << eol;
    }
    stream.flush();
    if (!warnings)
        return;
    *warnings += characters.warnings();
    if (!isHtmlEncoding(stream.codec())) {
        warnings->append(QStringLiteral("HTML readers do not read the encoding %1: web browsers read UTF-8 and the "
                                        "older encodings the HTML standard names, and show nothing of a page in "
                                        "another. Choose UTF-8 to have the page read.")
                             .arg(characters.encodingName()));
    }
}
