/*
 * Reads XML from a device as a stream of tokens without holding the whole document. fill keeps
 * unread bytes in one buffer that slides and grows, the find functions search it and load more as
 * needed, and next turns it into start tags, end tags and texts. Names, texts and attribute values
 * are views into that buffer, so they must be used or decoded before the next token is read. The
 * first error stays and ends the scan. Open elements are not matched against their end tags; the
 * helpers that walk elements count depth themselves.
 */
#include "io/spreadsheet/xmlbytescanner.h"

#include "core/memoryceiling.h"
#include "io/readmemorycheck.h"

#include <QIODevice>

#include <charconv>
#include <cstring>
#include <limits>

namespace {

// The buffer's first size. Growth starts when less than half of this is free, so each read has at
// least that much room.
constexpr int ChunkSize = 1 << 20;

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

void appendUtf8(QByteArray &bytes, uint code)
{
    // Each further byte takes six bits of the code: 0x20AC becomes E2 82 AC. Codes from 0x110000
    // up are beyond Unicode and append nothing.
    if (code < 0x80) {
        bytes.append(char(code));
    } else if (code < 0x800) {
        bytes.append(char(0xC0 | (code >> 6)));
        bytes.append(char(0x80 | (code & 0x3F)));
    } else if (code < 0x10000) {
        bytes.append(char(0xE0 | (code >> 12)));
        bytes.append(char(0x80 | ((code >> 6) & 0x3F)));
        bytes.append(char(0x80 | (code & 0x3F)));
    } else if (code < 0x110000) {
        bytes.append(char(0xF0 | (code >> 18)));
        bytes.append(char(0x80 | ((code >> 12) & 0x3F)));
        bytes.append(char(0x80 | ((code >> 6) & 0x3F)));
        bytes.append(char(0x80 | (code & 0x3F)));
    }
}

} // namespace

XmlByteScanner::XmlByteScanner(QIODevice *device) : m_device(device)
{
    m_buffer.resize(ChunkSize);
}

// Makes at least needed bytes available from m_position on; false means that the data ended first
// or the scan failed, and m_error tells which. Any call may move or reallocate the buffer, so
// callers keep offsets from m_position, which stay right, and take pointers only afterwards.
bool XmlByteScanner::fill(qint64 needed)
{
    while (m_end - m_position < needed) {
        if (m_atEnd)
            return false;
        // Keep the unread bytes at the front; views into the buffer end here.
        if (m_position > 0) {
            // With the position at 600000 in a full first buffer of 1048576 bytes, 448576 move to
            // the front. That frees 600000, more than half a chunk, so the buffer need not grow.
            std::memmove(m_buffer.data(), m_buffer.constData() + m_position, size_t(m_end - m_position));
            m_end -= m_position;
            m_position = 0;
        }
        if (m_buffer.size() - m_end < ChunkSize / 2) {
            // A piece (a text, a tag) is held whole: one that outgrows what a
            // buffer can index, or the memory ceiling, ends the scan. The
            // larger buffer takes a copy of this one and is then filled:
            // twice this one's size, beside this one until it is freed.
            if (m_buffer.size() > std::numeric_limits<int>::max() / 2
                || !MemoryCeiling::allowsBytes(2.0 * double(m_buffer.size()))) {
                m_atEnd = true;
                m_tooBig = true;
                fail(QStringLiteral("too big to read"));
                return false;
            }
            m_buffer.resize(m_buffer.size() * 2);
        }
        // A read may give less than asked for, so the loop goes on until there is enough or a read
        // returns 0, which is taken as the end.
        const qint64 read = m_device->read(m_buffer.data() + m_end, m_buffer.size() - m_end);
        if (read < 0) {
            // A damaged part: what was read so far is not all of it.
            m_atEnd = true;
            fail(QStringLiteral("unreadable data (%1)").arg(m_device->errorString()));
            return false;
        }
        if (read == 0)
            m_atEnd = true;
        else
            m_end += int(read);
    }
    return true;
}

// Both from and the result count from m_position, and from must not exceed the unread bytes, or
// the length given to memchr would be negative.
int XmlByteScanner::find(char c, int from)
{
    for (;;) {
        const char *start = m_buffer.constData() + m_position + from;
        const void *found = std::memchr(start, c, size_t(m_end - m_position - from));
        if (found)
            return int(static_cast<const char *>(found) - (m_buffer.constData() + m_position));
        // What was searched is not searched again: the next turn starts at the first newly read
        // byte.
        from = m_end - m_position;
        if (!fill(from + 1))
            return -1;
    }
}

int XmlByteScanner::findSequence(const char *sequence, int from)
{
    // The sequence may straddle the end of what is loaded, so its full length is filled before it
    // is compared.
    const int length = int(std::strlen(sequence));
    for (;;) {
        const int at = find(sequence[0], from);
        if (at < 0 || !fill(at + length))
            return -1;
        if (std::memcmp(m_buffer.constData() + m_position + at, sequence, size_t(length)) == 0)
            return at;
        // Steps on by one byte and not by the sequence's length: in "]]]>" the try at 0 fails and
        // the one at 1 finds "]]>".
        from = at + 1;
    }
}

XmlByteScanner::Token XmlByteScanner::fail(const QString &error)
{
    // Only the first error is kept, so "too big to read" from fill is not covered by the
    // "unfinished" message its caller then adds.
    if (m_error.isEmpty())
        m_error = error;
    return Token::Error;
}

void XmlByteScanner::splitName(const char *data, int size, Bytes *prefix, Bytes *name)
{
    // "x:row" gives the prefix "x" and the name "row"; the colon belongs to neither.
    const void *colon = std::memchr(data, ':', size_t(size));
    if (!colon) {
        *prefix = Bytes();
        *name = {data, size};
        return;
    }
    const int at = int(static_cast<const char *>(colon) - data);
    *prefix = {data, at};
    *name = {data + at + 1, size - at - 1};
}

XmlByteScanner::Token XmlByteScanner::next()
{
    // Once an error is set, every later call returns it, so a caller may check after a loop
    // instead of at each token.
    if (!m_error.isEmpty())
        return Token::Error;
    // An empty element was given out as a start tag; its end follows here with m_name still set,
    // so callers need no case of their own for it.
    if (m_pendingEnd) {
        m_pendingEnd = false;
        return Token::EndElement;
    }
    if (!fill(1))
        return m_error.isEmpty() ? Token::End : Token::Error;
    if (m_buffer.at(m_position) == '<')
        return readTag();
    // The text pointer is taken only after this search, which may move the buffer. A text ends at
    // any "<", so one with a comment inside comes as two tokens.
    int end = find('<', 0);
    if (end < 0) {
        // A text cut short by a failure is not handed out.
        if (!m_error.isEmpty())
            return Token::Error;
        // No further tag: all that is left is the text, and the next call reports the end.
        end = m_end - m_position;
    }
    m_text = {m_buffer.constData() + m_position, end};
    m_position += end;
    return Token::Text;
}

// Called with m_position at a "<". Each branch moves past the whole tag only once its end is
// found; declarations, instructions and comments give no token of their own.
XmlByteScanner::Token XmlByteScanner::readTag()
{
    if (!fill(2))
        return fail(QStringLiteral("unfinished tag"));
    const char second = m_buffer.at(m_position + 1);
    if (second == '?' || second == '!') {
        const char *close = "?>";
        if (fill(4) && std::memcmp(m_buffer.constData() + m_position, "<!--", 4) == 0) {
            close = "-->";
        } else if (fill(9) && std::memcmp(m_buffer.constData() + m_position, "<![CDATA[", 9) == 0) {
            // Offset 9 is just past the opening. For a content of "ab" the end is found at 11,
            // giving a text of two bytes and a step of 14.
            const int end = findSequence("]]>", 9);
            if (end < 0)
                return fail(QStringLiteral("unfinished CDATA section"));
            m_text = {m_buffer.constData() + m_position + 9, end - 9};
            m_position += end + 3;
            return Token::Text;
        } else if (second == '!') {
            close = ">";
        }
        const int end = findSequence(close, 2);
        if (end < 0)
            return fail(QStringLiteral("unfinished markup"));
        m_position += end + int(std::strlen(close));
        return next();
    }
    if (second == '/') {
        const int end = find('>', 2);
        if (end < 0)
            return fail(QStringLiteral("unfinished end tag"));
        // The end tag's name lies between "</" and ">"; spaces before the ">" are not part of it.
        int size = end - 2;
        const char *data = m_buffer.constData() + m_position + 2;
        while (size > 0 && isSpace(data[size - 1]))
            --size;
        splitName(data, size, &m_prefix, &m_name);
        m_position += end + 1;
        return Token::EndElement;
    }

    // A start tag ends at the first ">" outside quoted attribute values.
    int at = 1;
    char quote = 0;
    for (;;) {
        // at is an offset from m_position, so it stays right when fill moves the bytes; the
        // character is fetched anew for the same reason.
        if (m_position + at >= m_end && !fill(at + 1))
            return fail(QStringLiteral("unfinished start tag"));
        const char c = m_buffer.constData()[m_position + at];
        if (quote) {
            if (c == quote)
                quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '>') {
            break;
        }
        ++at;
    }
    // The whole tag is loaded now and nothing below calls fill, so this pointer and the views made
    // from it hold until the next token is read.
    const char *tag = m_buffer.constData() + m_position;
    const bool empty = tag[at - 1] == '/';
    const int contentEnd = empty ? at - 1 : at;
    int nameEnd = 1;
    while (nameEnd < contentEnd && !isSpace(tag[nameEnd]) && tag[nameEnd] != '/')
        ++nameEnd;
    if (nameEnd == 1)
        return fail(QStringLiteral("element without a name"));
    splitName(tag + 1, nameEnd - 1, &m_prefix, &m_name);
    if (!parseAttributes(nameEnd, contentEnd))
        return fail(QStringLiteral("malformed attribute in <%1>").arg(QString::fromUtf8(m_name.data, m_name.size)));
    // Moved on only now, since parseAttributes counts its offsets from the start of the tag at
    // m_position.
    m_position += at + 1;
    m_pendingEnd = empty;
    return Token::StartElement;
}

// Reads name, "=" and quoted value in turn between two offsets of the tag. Spaces may surround the
// "="; a name without a value or a value without quotes makes the tag malformed. The values are
// stored undecoded.
bool XmlByteScanner::parseAttributes(int from, int end)
{
    // The list belongs to the latest start tag, so those of the one before go first.
    m_attributes.clear();
    const char *tag = m_buffer.constData() + m_position;
    int i = from;
    for (;;) {
        while (i < end && isSpace(tag[i]))
            ++i;
        if (i >= end)
            return true;
        const int nameStart = i;
        while (i < end && tag[i] != '=' && !isSpace(tag[i]))
            ++i;
        const int nameEnd = i;
        while (i < end && isSpace(tag[i]))
            ++i;
        if (i >= end || tag[i] != '=')
            return false;
        ++i;
        while (i < end && isSpace(tag[i]))
            ++i;
        if (i >= end || (tag[i] != '"' && tag[i] != '\''))
            return false;
        const char quote = tag[i++];
        const int valueStart = i;
        while (i < end && tag[i] != quote)
            ++i;
        if (i >= end)
            return false;
        Attribute attribute;
        splitName(tag + nameStart, nameEnd - nameStart, &attribute.prefix, &attribute.name);
        attribute.value = {tag + valueStart, i - valueStart};
        m_attributes.push_back(attribute);
        ++i;
    }
}

// Compares the local name alone, whatever the prefix; if several attributes share it, the first in
// the tag is returned.
XmlByteScanner::Bytes XmlByteScanner::attribute(const char *name) const
{
    const int length = int(std::strlen(name));
    for (const Attribute &attribute : m_attributes) {
        if (attribute.name.size == length && std::memcmp(attribute.name.data, name, size_t(length)) == 0)
            return attribute.value;
    }
    return Bytes();
}

// To be called right after a start tag, which is the 1 that depth begins with. It reads up to and
// including the matching end tag; false means the data ended or failed before that.
bool XmlByteScanner::skipElement()
{
    int depth = 1;
    for (;;) {
        switch (next()) {
        case Token::StartElement:
            ++depth;
            break;
        case Token::EndElement:
            if (--depth == 0)
                return true;
            break;
        case Token::Text:
            break;
        default:
            return false;
        }
    }
}

// Moves to the next child with this local name, skipping texts and whole other children. The end
// tag it returns is the parent's, which holds only if the caller has read the child it got last to
// its end; otherwise that child's end tag would be taken for the parent's.
XmlByteScanner::Token XmlByteScanner::nextChild(const char *name)
{
    for (;;) {
        const Token token = next();
        if (token == Token::Text)
            continue;
        if (token != Token::StartElement)
            return token;
        const Bytes found = this->name();
        if (size_t(found.size) == std::strlen(name) && std::memcmp(found.data, name, size_t(found.size)) == 0)
            return token;
        if (!skipElement())
            return m_error.isEmpty() ? Token::End : Token::Error;
    }
}

// Collects the element's own text, up to its end tag. Nested elements are passed over: "a", an
// element holding "x", then "c" gives "ac". When the data ends early, what was gathered so far is
// returned.
QString XmlByteScanner::elementText()
{
    QString text;
    int depth = 1;
    for (;;) {
        switch (next()) {
        case Token::StartElement:
            ++depth;
            break;
        case Token::EndElement:
            if (--depth == 0)
                return text;
            break;
        case Token::Text:
            if (depth == 1)
                text += decode(m_text);
            break;
        default:
            return text;
        }
    }
}

QString XmlByteScanner::decode(Bytes bytes)
{
    // An absent value has no bytes at all, which memchr may not be given.
    if (bytes.isEmpty())
        return QString();
    // A long text becomes a string beside its bytes: two bytes a character.
    ReadMemoryCheck::checkBeforeCopy(double(bytes.size) * sizeof(QChar));
    // Most direct way when there are no references: the bytes are converted without a second
    // buffer.
    if (!std::memchr(bytes.data, '&', size_t(bytes.size)))
        return QString::fromUtf8(bytes.data, bytes.size);
    QByteArray decoded;
    decoded.reserve(bytes.size);
    for (int i = 0; i < bytes.size; ++i) {
        const char c = bytes.data[i];
        if (c != '&') {
            decoded.append(c);
            continue;
        }
        const void *semicolon = std::memchr(bytes.data + i, ';', size_t(bytes.size - i));
        if (!semicolon) {
            decoded.append(c);
            continue;
        }
        // The entity is what lies between "&" and ";", without either.
        const int end = int(static_cast<const char *>(semicolon) - bytes.data);
        const QByteArray entity(bytes.data + i + 1, end - i - 1);
        bool known = true;
        if (entity == "amp")
            decoded.append('&');
        else if (entity == "lt")
            decoded.append('<');
        else if (entity == "gt")
            decoded.append('>');
        else if (entity == "quot")
            decoded.append('"');
        else if (entity == "apos")
            decoded.append('\'');
        else if (entity.startsWith("#x") || entity.startsWith("#X"))
            appendUtf8(decoded, entity.mid(2).toUInt(&known, 16));
        else if (entity.startsWith('#'))
            appendUtf8(decoded, entity.mid(1).toUInt(&known, 10));
        else
            known = false;
        // A name not listed above stays as written: the "&" is kept and the rest is copied as
        // plain bytes.
        if (!known) {
            decoded.append(c);
            continue;
        }
        // Goes on behind the semicolon, so what was decoded is not decoded again: "&amp;lt;"
        // becomes "&lt;" and not "<".
        i = end;
    }
    return QString::fromUtf8(decoded);
}

// True only when the whole value, apart from spaces around it, is a number that fits an int: "12 "
// is taken, while "12a", "+5" and an empty value are not. Use the result only on true, as "12a"
// leaves 12 in it.
bool XmlByteScanner::toInt(Bytes bytes, int *value)
{
    const char *begin = bytes.data;
    const char *end = bytes.data + bytes.size;
    while (begin < end && isSpace(*begin))
        ++begin;
    while (end > begin && isSpace(end[-1]))
        --end;
    const auto result = std::from_chars(begin, end, *value);
    return begin < end && result.ec == std::errc() && result.ptr == end;
}

bool XmlByteScanner::toDouble(Bytes bytes, double *value)
{
    const char *begin = bytes.data;
    const char *end = bytes.data + bytes.size;
    while (begin < end && isSpace(*begin))
        ++begin;
    while (end > begin && isSpace(end[-1]))
        --end;
    // from_chars ignores the locale, so the decimal sign is always a dot: "1.5e3" gives 1500, and
    // "1,5" stops at the comma and fails.
    const auto result = std::from_chars(begin, end, *value);
    return begin < end && result.ec == std::errc() && result.ptr == end;
}
