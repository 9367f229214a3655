#include "io/textappend.h"

#include "core/memoryceiling.h"
#include "core/utf8text.h"
#include "io/appendencoding.h"
#include "io/appendscan.h"
#include "io/htmltablescan.h"
#include "io/htmltokenizer.h"
#include "io/markdownblocks.h"
#include "io/undecodabletext.h"
#include "io/utf32codec.h"
#include "io/xmlencoding.h"
#include "io/xmlwriter.h"

#include <QtCore/QFile>
#include <QtCore/QHash>
#include <QtCore/QRegularExpression>
#include <QtCore/QTextCodec>
#include <QtCore/QXmlStreamReader>

#include <algorithm>
#include <memory>

namespace {

// Line formats read only this much of either end of a large file: enough for
// a header, the line ends and the last lines.
constexpr qint64 endWindow = 1 << 16;
constexpr QChar recordSeparator(0x1E);

QString refusal(const QString &path, const QString &reason)
{
    return QStringLiteral("Unable to append to '%1': %2").arg(path, reason);
}

bool isDocumentFormat(FileFormat type)
{
    return type == FileFormat::Json || type == FileFormat::Xml || type == FileFormat::Html;
}

bool isLineBreak(QChar c)
{
    return c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == recordSeparator;
}

bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || isLineBreak(c);
}

int codeUnitBytes(const QTextCodec *codec)
{
    if (!isWideEncoding(codec))
        return 1;
    return codec->mibEnum() >= 1017 ? 4 : 2;
}

// Whether writing in `chosen` writes what the file's encoding reads; the
// plain names UTF-16 and UTF-32 leave the byte order to the mark.
bool isSameEncoding(const QTextCodec *chosen, const QTextCodec *file)
{
    if (!chosen || !file)
        return false;
    const int a = chosen->mibEnum();
    const int b = file->mibEnum();
    return a == b || (a == 1015 && (b == 1013 || b == 1014)) || (a == 1017 && (b == 1018 || b == 1019));
}

int byteOrderMarkLength(const QTextCodec *codec)
{
    switch (codec->mibEnum()) {
    case 106: return 3;
    case 1013: case 1014: return 2;
    default: return 4;
    }
}

// The file's bytes: all of a small file, else its start and its end.
struct FileBytes
{
    qint64 size = 0;
    QByteArray head;
    QByteArray tail;      // the last bytes; the same as head when whole
    qint64 blankTail = 0; // how many of them are blanks that end the file
    QString error;
};

FileBytes readFileHead(const QString &path)
{
    FileBytes bytes;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        bytes.error = file.errorString();
        return bytes;
    }
    bytes.size = file.size();
    if (bytes.size <= 2 * endWindow) {
        bytes.head = file.readAll();
        bytes.tail = bytes.head;
        bytes.size = bytes.head.size();
    } else {
        bytes.head = file.read(endWindow);
    }
    if (file.error() != QFileDevice::NoError)
        bytes.error = file.errorString();
    return bytes;
}

QString decoded(const QTextCodec *codec, const QByteArray &bytes)
{
    QTextCodec::ConverterState state(QTextCodec::IgnoreHeader);
    return codec->toUnicode(bytes.constData(), bytes.size(), &state);
}

QByteArray encodedWhole(QTextCodec *codec, const QString &text)
{
    QTextCodec::ConverterState state(QTextCodec::IgnoreHeader);
    return Utf32Codec::forWriting(codec)->fromUnicode(text.constData(), text.size(), &state);
}

// The bytes of text as they stand inside a file: without the announcement
// that a stateful encoding (ISO-2022-KR) puts at the start of what it
// writes, and back in ASCII at its end.
QByteArray encoded(QTextCodec *codec, const QString &text)
{
    const QString letter = QStringLiteral("a");
    const QByteArray start = encodedWhole(codec, letter);
    const QByteArray bytes = encodedWhole(codec, letter + text);
    return bytes.startsWith(start) ? bytes.mid(start.size()) : encodedWhole(codec, text);
}

// The blanks that may end a file, as the codec writes each: one code unit.
QVector<QByteArray> blankUnits(QTextCodec *codec)
{
    const int unit = codeUnitBytes(codec);
    QVector<QByteArray> units;
    for (const QChar c : {QChar(' '), QChar('\t'), QChar('\n'), QChar('\r'), recordSeparator}) {
        const QByteArray bytes = encoded(codec, QString(c));
        // A stateful encoding may put its announcement first.
        if (bytes.size() >= unit)
            units.append(bytes.right(unit));
    }
    return units;
}

// How many bytes of blanks end the bytes, whole units from `from` on, and
// whether all of them from there are blanks.
qint64 blankBytesAtEnd(const QByteArray &bytes, qint64 from, const QVector<QByteArray> &units, int unit,
                       bool *allBlank)
{
    qint64 at = bytes.size();
    while (at - from >= unit && units.contains(bytes.mid(int(at - unit), unit)))
        at -= unit;
    *allBlank = at - from < unit;
    return bytes.size() - at;
}

// How many bytes of blanks end the file's bytes [0, size), from `from` on
// at most (the first byte after a byte-order mark); read backwards from the
// file, so that however many there are costs no memory.
qint64 trailingBlankBytes(QFile &file, qint64 size, qint64 from, QTextCodec *codec)
{
    const QVector<QByteArray> units = blankUnits(codec);
    const int unit = codeUnitBytes(codec);
    qint64 end = size - (size - from) % unit;
    if (end != size)
        return 0;
    constexpr qint64 block = 1 << 16;
    while (end > from) {
        const qint64 start = qMax(from, end - block);
        if (!file.seek(start))
            return size - end;
        const QByteArray bytes = file.read(end - start);
        if (bytes.size() != end - start)
            return size - end;
        bool allBlank = false;
        const qint64 blanks = blankBytesAtEnd(bytes, 0, units, unit, &allBlank);
        if (!allBlank)
            return size - end + blanks;
        end = start;
    }
    return size - end;
}

// Reads the end of the file: `window` bytes before the blanks that end it,
// and those blanks.
void readFileTail(const QString &path, FileBytes &bytes, QTextCodec *codec, int markLength, qint64 window)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        bytes.error = file.errorString();
        return;
    }
    bytes.blankTail = trailingBlankBytes(file, bytes.size, markLength, codec);
    const qint64 start = qMax<qint64>(0, bytes.size - bytes.blankTail - window);
    if (start == 0 && bytes.tail.size() == bytes.size)
        return;
    if (!file.seek(start)) {
        bytes.error = file.errorString();
        return;
    }
    bytes.tail = file.read(bytes.size - start);
    if (bytes.tail.size() != bytes.size - start)
        bytes.error = file.errorString();
}

// The end of the file as text, from a whole character on: at most the last
// `window` bytes before the blanks that end it, and those blanks.
struct TextEnd
{
    QString text;
    QByteArray bytes;   // what text was read from: the file's last bytes
    bool whole = false; // all of the file's text
};

TextEnd textEnd(const FileBytes &file, QTextCodec *codec, int markLength, qint64 window)
{
    const qint64 length = qMin<qint64>(window + file.blankTail, file.tail.size());
    const QByteArray tail = file.tail.right(int(length));
    const qint64 start = file.size - tail.size();
    int skip = start < markLength ? int(markLength - start) : 0;
    const int unit = codeUnitBytes(codec);
    if (unit > 1)
        skip += int((unit - (start + skip - markLength) % unit) % unit);
    else if (codec->mibEnum() == 106)
        while (skip < tail.size() && skip < 4 && (uchar(tail.at(skip)) & 0xC0) == 0x80)
            ++skip;
    TextEnd end;
    end.bytes = tail.mid(skip);
    end.text = decoded(codec, end.bytes);
    end.whole = start <= markLength;
    return end;
}

// The indent before position in its line, when only blanks stand there.
QString lineIndentBefore(const QString &text, int position, bool *atLineStart)
{
    int start = position;
    while (start > 0 && (text.at(start - 1) == QLatin1Char(' ') || text.at(start - 1) == QLatin1Char('\t')))
        --start;
    *atLineStart = start == 0 || isLineBreak(text.at(start - 1));
    return *atLineStart ? text.mid(start, position - start) : QString();
}

// The rows go before the tag at position: at the start of its line when it
// begins one (the line keeps its indent), else after a line break.
int insertBeforeTag(const QString &text, int position, const QString &eol, QString *before)
{
    bool atLineStart = false;
    const QString indent = lineIndentBefore(text, position, &atLineStart);
    if (atLineStart)
        return position - indent.size();
    *before = eol;
    return position;
}

// The element that holds the records of an XML text, read piece by piece:
// where its start tag and its last tag end, in characters of the text.
struct XmlHolder
{
    QString name;
    qint64 startEnd = 0;
    qint64 endEnd = 0;
    QString error;    // why the text is no XML document
    qint64 line = 0;
};

class XmlRecordsHolder
{
public:
    explicit XmlRecordsHolder(const QString &root)
    {
        for (const QString &part : root.split(QLatin1Char('.'), Qt::SkipEmptyParts))
            m_parts.append(xmlName(part));
        if (m_parts.isEmpty())
            m_parts.append(QStringLiteral("root"));
        m_path.resize(m_parts.size());
        m_closed.fill(false, m_parts.size());
    }

    void feed(QStringView text)
    {
        const qint64 pieceStart = m_characters;
        m_characters += text.size();
        if (m_reader.hasError() && m_reader.error() != QXmlStreamReader::PrematureEndOfDocumentError)
            return;
        // A file whose lines end with record separators has them where the
        // others have line feeds; XML holds no such character.
        QString data = text.toString();
        if (m_firstLineEnd.isNull()) {
            const auto end = std::find_if(data.cbegin(), data.cend(), isLineBreak);
            if (end != data.cend())
                m_firstLineEnd = *end;
        }
        if (m_firstLineEnd == recordSeparator)
            data.replace(recordSeparator, QLatin1Char('\n'));
        m_reader.addData(data);
        readTokens();
        // The reader holds the text of the markup it has not finished (a
        // long element's text) whole, and its room grows by doubling: the
        // new room, beside the old one, is checked as the text grows.
        const qint64 held = m_characters - m_tokenEnd;
        if (held > text.size())
            MemoryCeiling::requireCopy(double(held) * sizeof(QChar));
        if (m_rootEnd >= 0)
            m_end.feed(QStringView(data).mid(int(qMax<qint64>(0, m_rootEnd - pieceStart))));
    }

    XmlHolder finish()
    {
        XmlHolder holder;
        // Read in pieces, the reader waits for more after the root element,
        // unless the text ends inside markup.
        const bool premature = m_reader.error() == QXmlStreamReader::PrematureEndOfDocumentError;
        if (premature && m_closed.first() && !m_end.openMarkup().isEmpty()) {
            holder.error = QStringLiteral("%1 after the root element is not closed").arg(m_end.openMarkup());
            holder.line = m_rootLine + m_end.linesBefore();
            return holder;
        }
        if ((m_reader.hasError() && !(premature && m_closed.first())) || !m_closed.first()) {
            holder.error = m_reader.hasError() ? m_reader.errorString() : QStringLiteral("no root element");
            holder.line = m_reader.lineNumber();
            return holder;
        }
        const Element &element =
            m_path.at(int(std::find(m_closed.begin(), m_closed.end(), false) - m_closed.begin()) - 1);
        holder.name = element.name;
        holder.startEnd = element.startEnd;
        holder.endEnd = element.endEnd;
        return holder;
    }

private:
    void readTokens()
    {
        while (!m_reader.atEnd()) {
            const QXmlStreamReader::TokenType token = m_reader.readNext();
            if (token != QXmlStreamReader::Invalid)
                m_tokenEnd = m_reader.characterOffset();
            if (token == QXmlStreamReader::StartElement) {
                Element element;
                element.name = m_reader.qualifiedName().toString();
                element.startEnd = m_reader.characterOffset();
                const int depth = m_open.size();
                element.onPath = depth == 0
                                 || (m_open.last().onPath && depth < m_parts.size() && element.name == m_parts.at(depth));
                if (element.onPath)
                    std::fill(m_closed.begin() + depth, m_closed.end(), false);
                m_open.append(element);
            } else if (token == QXmlStreamReader::EndElement && !m_open.isEmpty()) {
                Element element = m_open.takeLast();
                element.endEnd = m_reader.characterOffset();
                if (element.onPath) {
                    m_path[m_open.size()] = element;
                    m_closed[m_open.size()] = true;
                }
                if (m_open.isEmpty()) {
                    m_rootEnd = element.endEnd;
                    m_rootLine = m_reader.lineNumber();
                }
            }
        }
    }

    struct Element
    {
        QString name;
        qint64 startEnd = 0; // after its start tag
        qint64 endEnd = 0;   // after its end tag
        bool onPath = false; // the root element, or an element of the root name nested in the one before
    };
    QStringList m_parts;
    QXmlStreamReader m_reader;
    QVector<Element> m_open;
    // The last element closed at each depth of the root name, inside the ones before it.
    QVector<Element> m_path;
    QVector<bool> m_closed;
    qint64 m_characters = 0;
    qint64 m_tokenEnd = 0; // after the last token read
    QChar m_firstLineEnd;
    qint64 m_rootEnd = -1; // after the root element's end tag
    qint64 m_rootLine = 0;
    XmlEndScan m_end;      // what follows it
};

// The encoding an XML file's mark, byte pattern or declaration names, or null.
QTextCodec *xmlDeclaredCodec(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return nullptr;
    const XmlFileEncoding found = xmlFileEncoding(file);
    return found.declared ? found.codec : nullptr;
}

// Whether the bytes, where they first leave ASCII, are UTF-8.
bool startsUtf8(const QByteArray &bytes)
{
    const qsizetype cut = unfinishedUtf8Tail(bytes.constData(), bytes.size());
    return isWellFormedUtf8(bytes.constData(), bytes.size() - cut);
}

// Decodes a file's text, given block by block: UTF-8 by the toolkit's fast
// decoder, whose bytes that are no UTF-8 a census of them counts (each as
// one sequence, as the readers count them); any other encoding strictly.
class TextDecoder
{
public:
    explicit TextDecoder(QTextCodec *codec)
    {
        if (codec->mibEnum() == 106)
            m_utf8.reset(codec->makeDecoder(QTextCodec::IgnoreHeader));
        else
            m_strict.reset(new StrictDecoder(codec));
    }

    QString decode(const QByteArray &bytes, bool last)
    {
        return m_utf8 ? m_utf8->toUnicode(bytes) : m_strict->decode(bytes.constData(), bytes.size(), last);
    }

    // What it could not read; notUtf8, the census's count of bytes no UTF-8.
    qint64 undecodable(qint64 notUtf8) const { return m_utf8 ? notUtf8 : m_strict->undecodable(); }

private:
    std::unique_ptr<QTextDecoder> m_utf8;
    std::unique_ptr<StrictDecoder> m_strict;
};

// A file's bytes from a place on (after its byte-order mark), a block at a
// time: those its head holds first, then the rest. Keeps the last blocks,
// the end of the file that the rows go at.
class FileBlocks
{
public:
    FileBlocks(const QString &path, const FileBytes &head, qint64 from) : m_file(path), m_head(head.head)
    {
        m_whole = head.head.size() == head.size;
        m_next = qMin<qint64>(from, m_head.size());
    }

    // The next block; empty at the end or on a failure (error() tells).
    QByteArray next()
    {
        QByteArray bytes;
        if (m_next < m_head.size()) {
            bytes = m_head.mid(int(m_next));
            m_next = m_head.size();
        } else if (!m_whole) {
            if (!m_file.isOpen() && (!m_file.open(QIODevice::ReadOnly) || !m_file.seek(m_next))) {
                m_error = m_file.errorString();
                return QByteArray();
            }
            bytes = m_file.read(block);
            if (bytes.isEmpty() && m_file.error() != QFileDevice::NoError)
                m_error = m_file.errorString();
        }
        if (!bytes.isEmpty()) {
            m_before = m_last;
            m_last = bytes;
        }
        return bytes;
    }

    QString error() const { return m_error; }
    // The bytes of the last two blocks read.
    QByteArray lastBytes() const { return m_before + m_last; }

private:
    static constexpr qint64 block = 1 << 20;
    QFile m_file;
    QByteArray m_head;
    bool m_whole = false;
    qint64 m_next = 0;
    QByteArray m_before;
    QByteArray m_last;
    QString m_error;
};

class AppendPlanner
{
public:
    AppendPlanner(const QString &path, const TextAppendRequest &request) : m_path(path), m_request(request) {}

    TextAppend plan()
    {
        const FileFormat type = m_request.fileType;
        m_file = readFileHead(m_path);
        if (!m_file.error.isEmpty())
            return refused(m_file.error);
        m_plan.fileSize = m_file.size;
        if (!chooseEncoding() || !checkWholeText())
            return m_plan;
        takeFileTail();
        if (!m_file.error.isEmpty())
            return refused(m_file.error);
        m_plan.lineEnding = m_request.lineEnding;
        if (m_plan.lineEnding == LineEnding::Automatic) {
            // Delimited text: what ends its records, not a value's own line break.
            m_plan.lineEnding =
                m_recordEnding != LineEnding::Automatic ? m_recordEnding : m_lineEnds.lineEnding();
        }
        m_eol = lineEndingChars(m_plan.lineEnding == LineEnding::Automatic ? LineEnding::Windows : m_plan.lineEnding);
        // The whole text was read above; its end is enough as text, more of
        // it read where the place of the rows lies further back.
        m_end = textEnd(m_file, m_codec, m_markLength, endWindow);
        if (m_end.whole && m_end.text.trimmed().isEmpty()) {
            // Nothing but white space: a whole document, which XML must
            // begin, in place of the white space.
            m_plan.wholeDocument = true;
            if (isDocumentFormat(type))
                splice(0, m_end.text.size());
            return m_plan;
        }
        switch (type) {
        case FileFormat::Json:
            planJson();
            break;
        case FileFormat::Xml:
            planXml();
            break;
        case FileFormat::Html:
            planHtml();
            break;
        default:
            planLines();
            break;
        }
        return m_plan;
    }

private:
    TextAppend refused(const QString &reason)
    {
        m_plan.refusal = refusal(m_path, reason);
        return m_plan;
    }

    void refuseBrokenEnd(const QString &record)
    {
        refused(QStringLiteral("it ends inside %1: the rows would become part of it.").arg(record));
    }

    // Rows in the file's own encoding: the one its byte-order mark (or its
    // XML declaration, or its HTML meta element) names, told when it is not
    // the chosen one. A file that names none must look like the chosen one.
    bool chooseEncoding()
    {
        QTextCodec *chosen = QTextCodec::codecForName(m_request.encoding.toLatin1());
        QTextCodec *declared = QTextCodec::codecForUtfText(m_file.head, nullptr);
        m_namedBy = QStringLiteral("byte-order mark");
        if (declared) {
            m_markLength = byteOrderMarkLength(declared);
        } else if (m_request.fileType == FileFormat::Xml) {
            declared = xmlDeclaredCodec(m_path);
            m_namedBy = QStringLiteral("XML declaration");
        } else if (m_request.fileType == FileFormat::Html) {
            declared = htmlDeclaredCodec(m_path);
            m_namedBy = QStringLiteral("meta element");
        }
        if (declared) {
            m_named = true;
            follow(declared, chosen);
            return true;
        }
        // What the file's bytes show is judged once they are read.
        m_codec = chosen ? chosen : QTextCodec::codecForMib(106);
        m_plan.encoding = m_request.encoding;
        return true;
    }

    void follow(QTextCodec *codec, QTextCodec *chosen)
    {
        m_codec = codec;
        m_plan.encoding = QString::fromLatin1(codec->name());
        if (chosen && !isSameEncoding(chosen, codec)) {
            m_plan.encodingWarning = QStringLiteral("'%1' is in %2: the rows appended to it are written in %2, "
                                                    "not in %3, so that it stays in one encoding.")
                                         .arg(m_path, m_plan.encoding, m_request.encoding);
        }
    }

    // What the whole text tells, read once in pieces: whether its bytes are
    // text in the encoding, and whether its end closes its last record.
    struct WholeText
    {
        EncodingEvidence evidence; // what the bytes show of their encoding
        qint64 undecodable = 0; // sequences the encoding could not read
        qint64 characters = 0;
        bool blank = true; // nothing but blanks: a whole document is written
        bool failed = false;
        // The encoding of the text the scans read, what it could not read,
        // and whether that text is the file's bytes as ASCII.
        QTextCodec *scannedIn = nullptr;
        qint64 scannedUndecodable = 0;
        bool asciiText = true;
    };

    // Reads the file's text once, block by block: every byte goes to the
    // census, the text decoded in the encoding to the scans. While the bytes
    // are ASCII, every encoding that reads ASCII as itself reads the same
    // text. Where they first leave it and are UTF-8, a file that names no
    // encoding is scanned as UTF-8, which it is most likely in (the chosen
    // encoding still counts what it cannot read): the judgement of its
    // encoding then needs no second read.
    template<typename Visit>
    WholeText readWholeText(QTextCodec *codec, Visit visit)
    {
        WholeText whole;
        whole.scannedIn = codec;
        // The fast decoder of UTF-8 counts nothing: the census checks its bytes.
        whole.evidence = EncodingEvidence(false);
        FileBlocks blocks(m_path, m_file, m_markLength);
        const bool asciiAsItself = isAsciiTransparent(codec);
        std::unique_ptr<TextDecoder> decoder;
        std::unique_ptr<TextDecoder> scanDecoder; // the text scanned, when it is not the encoding's
        if (!asciiAsItself)
            decoder.reset(new TextDecoder(codec));
        for (;;) {
            const QByteArray bytes = blocks.next();
            if (!blocks.error().isEmpty()) {
                refused(blocks.error());
                whole.failed = true;
                return whole;
            }
            const bool atEnd = bytes.isEmpty();
            whole.evidence.feed(bytes.constData(), bytes.size(), atEnd);
            if (whole.asciiText && asciiPrefixLength(bytes.constData(), bytes.size()) < bytes.size()) {
                whole.asciiText = false;
                if (!decoder)
                    decoder.reset(new TextDecoder(codec));
                if (m_mayScanAsUtf8 && !m_named && asciiAsItself && codec->mibEnum() != 106 && startsUtf8(bytes)) {
                    whole.scannedIn = QTextCodec::codecForMib(106);
                    scanDecoder.reset(new TextDecoder(whole.scannedIn));
                }
            }
            QString text;
            if (decoder) {
                text = decoder->decode(bytes, atEnd);
                if (scanDecoder)
                    text = scanDecoder->decode(bytes, atEnd);
            } else {
                text = QString::fromLatin1(bytes);
            }
            whole.characters += text.size();
            if (whole.blank)
                whole.blank = std::all_of(text.cbegin(), text.cend(), isBlank);
            visit(QStringView(text));
            if (atEnd)
                break;
        }
        m_mayScanAsUtf8 = false;
        m_lastBytes = blocks.lastBytes();
        const qint64 notUtf8 = whole.evidence.census().invalidUtf8();
        whole.undecodable = decoder ? decoder->undecodable(notUtf8) : 0;
        whole.scannedUndecodable = scanDecoder ? scanDecoder->undecodable(notUtf8) : whole.undecodable;
        whole.asciiText = whole.asciiText && asciiAsItself;
        return whole;
    }

    // The whole text's checks as made on its text in codec: those of the
    // read made, when it read that text, else those of a new read.
    WholeText scannedIn(QTextCodec *codec, const WholeText &whole)
    {
        if (whole.scannedIn == codec || (whole.asciiText && isAsciiTransparent(codec))) {
            WholeText same = whole;
            same.undecodable = whole.scannedIn == codec ? whole.scannedUndecodable : 0;
            same.scannedIn = codec;
            return same;
        }
        return checkFormat(codec);
    }

    // Reads the whole text with the format's checks; a file that names no
    // encoding is written in the one its bytes show (appendencoding.h).
    bool checkWholeText()
    {
        QTextCodec *chosen = m_codec;
        WholeText whole = checkFormat(m_codec);
        if (whole.failed)
            return false;
        if (m_named) {
            // A name the bytes belie tells nothing of the file's encoding.
            if (whole.undecodable > 0) {
                refused(QStringLiteral("its %1 names %2, but its bytes are not text in %2, so that its own encoding "
                                       "cannot be known for sure: rows would leave it in two encodings.")
                            .arg(m_namedBy, m_plan.encoding));
                return false;
            }
        } else {
            const AppendEncoding judged = unnamedFileEncoding(m_path, m_request.encoding, whole.evidence,
                                                              whole.undecodable, m_request.fileType);
            if (!judged.refusal.isEmpty()) {
                refused(judged.refusal);
                return false;
            }
            if (judged.codec != m_codec) {
                if (judged.followsFile) {
                    follow(judged.codec, chosen);
                } else {
                    // The chosen encoding in the file's byte order.
                    m_codec = judged.codec;
                    m_plan.encoding = QString::fromLatin1(m_codec->name());
                }
            }
            whole = scannedIn(m_codec, whole);
            if (whole.failed)
                return false;
            if (whole.undecodable > 0) {
                refused(notInEncodingReason(m_plan.encoding));
                return false;
            }
            if (!m_plan.refusal.isEmpty() && !whole.blank)
                refuseFormatOfOtherEncoding(judged.alike);
        }
        if (whole.blank)
            m_plan.refusal.clear();
        return m_plan.refusal.isEmpty();
    }

    // A file that is no whole document of its format in the chosen encoding
    // but is one in an encoding that reads it as plainly: that one is why.
    void refuseFormatOfOtherEncoding(const QVector<QTextCodec *> &alike)
    {
        const QString formatRefusal = m_plan.refusal;
        QVector<QTextCodec *> whole;
        for (QTextCodec *other : alike) {
            const WholeText read = checkFormat(other);
            if (!read.failed && read.undecodable == 0 && m_plan.refusal.isEmpty())
                whole.append(other);
        }
        m_plan.refusal = formatRefusal;
        if (!whole.isEmpty())
            refused(formatInOtherEncodingReason(whole, m_plan.encoding, m_request.fileType));
    }

    // Reads the whole text as readWholeText does, and what every format
    // needs of it: its line ends, its length.
    template<typename Visit>
    WholeText scanWholeText(QTextCodec *codec, Visit visit)
    {
        m_lineEnds = LineEndScan();
        WholeText whole = readWholeText(codec, [&](QStringView text) {
            m_lineEnds.feed(text);
            visit(text);
        });
        m_lineEnds.finish();
        m_characters = whole.characters;
        return whole;
    }

    WholeText checkFormat(QTextCodec *codec)
    {
        m_plan.refusal.clear();
        switch (m_request.fileType) {
        case FileFormat::Json: {
            JsonTextCheck json;
            WholeText whole = scanWholeText(codec, [&json](QStringView text) { json.feed(text); });
            json.finish();
            m_jsonClose = json.closeAt();
            m_jsonLastValueEnd = json.lastValueEnd();
            if (whole.failed)
                return whole;
            if (json.failed()) {
                refused(QStringLiteral("it is not a JSON document (%1 at byte %2), so the rows cannot go inside it.")
                            .arg(json.error(), QString::number(json.errorOffset())));
            } else if (json.first() != QLatin1Char('[')) {
                refused(QStringLiteral("it holds a JSON object, not an array of records."));
            } else if (json.firstNonRecord() > 0) {
                refused(QStringLiteral("it holds a JSON array whose element %1 is %2, not a record (an object), so the "
                                       "rows cannot go into it.")
                            .arg(json.firstNonRecord())
                            .arg(json.nonRecordKind()));
            }
            return whole;
        }
        case FileFormat::Xml: {
            XmlRecordsHolder xml(m_request.xmlRoot);
            WholeText whole = scanWholeText(codec, [&xml](QStringView text) { xml.feed(text); });
            if (whole.failed)
                return whole;
            m_xml = xml.finish();
            if (!m_xml.error.isEmpty()) {
                refused(QStringLiteral("it is not an XML document (%1 at line %2), so the rows cannot go inside it.")
                            .arg(m_xml.error, QString::number(m_xml.line)));
            }
            return whole;
        }
        case FileFormat::DelimitedText: {
            DelimitedQuoteCheck quotes(m_request.delimiter);
            DelimitedHeaderScan header(m_request.delimiter);
            WholeText whole = scanWholeText(codec, [&](QStringView text) {
                quotes.feed(text);
                header.feed(text);
            });
            header.finish();
            quotes.finish();
            m_recordEnding = quotes.lineEnding();
            m_plan.hasHeader = header.found();
            m_plan.header = header.header();
            if (!whole.failed && quotes.endsInsideQuotes())
                refuseBrokenEnd(QStringLiteral("a quoted field that is not closed"));
            return whole;
        }
        case FileFormat::VCard: {
            VCardEndCheck cards;
            WholeText whole = scanWholeText(codec, [&cards](QStringView text) { cards.feed(text); });
            cards.finish();
            if (whole.failed)
                return whole;
            if (cards.endsInsideCard()) {
                refuseBrokenEnd(QStringLiteral("a vCard that has no END:VCARD line"));
            } else if (!cards.holdsCard()) {
                refused(QStringLiteral("it holds no vCard (no BEGIN:VCARD line), so the rows cannot join its cards."));
            } else if (cards.strayLine() > 0) {
                refused(QStringLiteral("its line %1, after its last END:VCARD line, belongs to no vCard, so the rows "
                                       "cannot follow its cards.")
                            .arg(cards.strayLine()));
            }
            return whole;
        }
        case FileFormat::Yaml: {
            YamlEndCheck end;
            WholeText whole = scanWholeText(codec, [&end](QStringView text) { end.feed(text); });
            end.finish();
            if (!whole.failed && !end.openRecord().isEmpty())
                refuseBrokenEnd(end.openRecord());
            return whole;
        }
        case FileFormat::Markdown: {
            MarkdownBlocks blocks;
            WholeText whole = scanWholeText(codec, [&blocks](QStringView text) { blocks.feed(text); });
            blocks.finish();
            if (whole.failed)
                return whole;
            if (!blocks.openBlock().isEmpty()) {
                refuseBrokenEnd(blocks.openBlock() + QStringLiteral(" left open"));
            } else if (!blocks.lastBlockShape().isEmpty()) {
                refused(QStringLiteral("it ends with %1, which rows written after it would not join.")
                            .arg(blocks.lastBlockShape()));
            } else if (blocks.tables() > 0 && !blocks.endsWithTable()) {
                refused(QStringLiteral("it does not end with its last table, so the rows cannot go into it."));
            } else if (blocks.endsWithTable() && blocks.headerCut()) {
                refused(QStringLiteral("the header line of its last table is too long to read its columns."));
            } else if (blocks.endsWithTable()) {
                // Matched as a reader of the page sees the header's text.
                m_plan.hasHeader = true;
                m_plan.header = blocks.lastHeader();
                m_plan.tableColumns = blocks.tableColumns();
            }
            m_markdownTables = blocks.tables();
            m_markdownTableEnd = blocks.tableEnd();
            return whole;
        }
        case FileFormat::Html: {
            m_html = HtmlTableScan();
            WholeText whole = scanWholeText(codec, [this](QStringView text) { m_html.feed(text); });
            m_html.finish();
            return whole;
        }
        default:
            return scanWholeText(codec, [](QStringView) {});
        }
    }

    // The end of the file as its read left it: read again only when the
    // blanks that end it go back further than that.
    void takeFileTail()
    {
        const int unit = codeUnitBytes(m_codec);
        const qint64 start = m_file.size - m_lastBytes.size();
        if ((m_file.size - m_markLength) % unit != 0) {
            m_file.tail = m_lastBytes;
            m_file.blankTail = 0;
            return;
        }
        const qint64 from = start < m_markLength ? m_markLength - start : (unit - (start - m_markLength) % unit) % unit;
        bool allBlank = false;
        const qint64 blanks = blankBytesAtEnd(m_lastBytes, from, blankUnits(m_codec), unit, &allBlank);
        if (allBlank && start > m_markLength) {
            readFileTail(m_path, m_file, m_codec, m_markLength, endWindow);
            return;
        }
        m_file.tail = m_lastBytes;
        m_file.blankTail = blanks;
    }

    void refuseUnreadableEnd()
    {
        // A file that could not be read has its own reason.
        if (m_plan.refusal.isEmpty())
            refused(QStringLiteral("its end is not text in %1.").arg(m_plan.encoding));
    }

    // Reads more of the file's end, when needed, for its text to hold the
    // character at `offset` of the whole text and `before` more before it;
    // where that character stands in it, or -1.
    int endPosition(qint64 offset, qint64 before = 1024)
    {
        const qint64 needed = m_characters - offset + before;
        for (qint64 window = endWindow; m_end.text.size() < needed && !m_end.whole;) {
            window = qMax(window * 4, needed * codeUnitBytes(m_codec));
            readFileTail(m_path, m_file, m_codec, m_markLength, window);
            if (!m_file.error.isEmpty()) {
                refused(m_file.error);
                return -1;
            }
            m_end = textEnd(m_file, m_codec, m_markLength, window);
        }
        const qint64 position = m_end.text.size() - (m_characters - offset);
        return position >= 0 && position <= m_end.text.size() ? int(position) : -1;
    }

    // The rows replace the text of the file's end from `from` on; the text
    // from `kept` on is written again after them.
    void splice(int from, int kept)
    {
        const QByteArray replaced = encoded(m_codec, m_end.text.mid(from));
        if (!m_end.bytes.endsWith(replaced)) {
            refuseUnreadableEnd();
            return;
        }
        m_plan.offset = m_file.size - replaced.size();
        m_plan.keptEnd = encoded(m_codec, m_end.text.mid(kept));
    }

    void planLines()
    {
        const FileFormat type = m_request.fileType;
        int end = m_end.text.size();
        if (type == FileFormat::Markdown && m_markdownTableEnd >= 0) {
            // Rows go after the table's last row: the blank lines and
            // comments after it stay after them.
            end = endPosition(m_markdownTableEnd);
            if (end < 0) {
                refuseUnreadableEnd();
                return;
            }
        } else if (type == FileFormat::DelimitedText || type == FileFormat::Markdown) {
            // New rows join the last line that holds something; blank lines
            // after it, which would end a Markdown table, stay after them.
            const QString &text = m_end.text;
            int last = end;
            while (last > 0 && isBlank(text.at(last - 1)))
                --last;
            if (last > 0) {
                int lineEnd = last;
                while (lineEnd < text.size() && !isLineBreak(text.at(lineEnd)))
                    ++lineEnd;
                if (lineEnd < text.size()) {
                    const bool crlf = text.at(lineEnd) == QLatin1Char('\r') && lineEnd + 1 < text.size()
                                      && text.at(lineEnd + 1) == QLatin1Char('\n');
                    end = lineEnd + (crlf ? 2 : 1);
                }
            }
            // A file without a table gets one at its end.
            if (type == FileFormat::Markdown && last > 0)
                m_plan.startsTable = m_markdownTables == 0;
        }
        const QString &text = m_end.text;
        if (end > 0 && !isLineBreak(text.at(end - 1)))
            m_plan.before = m_eol;
        if (m_plan.startsTable)
            m_plan.before += m_eol;
        if (end < text.size())
            splice(end, end);
    }

    void planJson()
    {
        // The whole file was checked as it was read: the array's closing
        // bracket, and the end of its last element or its opening bracket.
        const int last = endPosition(m_jsonLastValueEnd) - 1;
        const int close = last < 0 ? -1 : int(last + 1 + m_jsonClose - m_jsonLastValueEnd);
        const QString &text = m_end.text;
        if (last < 0 || close < 0 || close >= text.size() || text.at(close) != QLatin1Char(']')) {
            refuseUnreadableEnd();
            return;
        }
        m_plan.before = (text.at(last) == QLatin1Char('[') ? QString() : QStringLiteral(",")) + m_eol;
        splice(last + 1, close);
    }

    void planXml()
    {
        const XmlHolder &holder = m_xml;
        // The holder's last tag: it begins at the last "<" before its end,
        // which no attribute value holds.
        int end = -1;
        int tag = -1;
        for (qint64 before = 1024; tag < 0; before *= 16) {
            end = endPosition(holder.endEnd, before);
            tag = end > 0 ? m_end.text.lastIndexOf(QLatin1Char('<'), end - 1) : -1;
            if (end < 0 || m_end.whole)
                break;
        }
        const QString &text = m_end.text;
        if (tag < 0) {
            refuseUnreadableEnd();
            return;
        }
        if (holder.startEnd == holder.endEnd) {
            // Written as one tag, which becomes a start and an end tag.
            bool atLineStart = false;
            const QString indent = lineIndentBefore(text, tag, &atLineStart);
            m_plan.before = QStringLiteral(">") + m_eol;
            m_plan.after = indent + QStringLiteral("</") + holder.name + QLatin1Char('>');
            splice(end - 2, end);
            return;
        }
        const int at = insertBeforeTag(text, tag, m_eol, &m_plan.before);
        splice(at, at);
    }

    void planHtml()
    {
        if (!m_html.hasTable() || m_html.tableUnclosed()) {
            refused(m_html.tableUnclosed() ? QStringLiteral("its table has no end tag.")
                                           : QStringLiteral("it holds no HTML table to add the rows to."));
            return;
        }
        if (!m_html.endsWithTable()) {
            refused(QStringLiteral("it does not end with its last table, so the rows cannot go into it."));
            return;
        }
        // The table's head names the columns: header cells, or a first row
        // of data cells that holds the rows' names (as spreadsheets write it).
        const QStringList header = m_html.header();
        m_plan.hasHeader = m_html.rows() > 0 && !header.isEmpty();
        if (m_plan.hasHeader) {
            m_plan.header = header;
            m_plan.headerMatch.mayBeData = !m_html.headerHeads();
            m_plan.headerMatch.asShown = true;
        }
        m_plan.tableColumns = m_html.columns();
        const int tag = endPosition(m_html.rowsAt());
        if (tag < 0) {
            refuseUnreadableEnd();
            return;
        }
        const int at = insertBeforeTag(m_end.text, tag, m_eol, &m_plan.before);
        if (!m_html.openAtRows().isEmpty())
            m_plan.before = m_html.openAtRows() + m_eol;
        if (m_html.rowsNeedBody()) {
            // Rows put before a footer, or after a head left open, would join
            // it: they go in a body of their own.
            const bool atLineStart = m_plan.before.isEmpty();
            m_plan.before += QStringLiteral("<tbody>") + m_eol;
            m_plan.after = QStringLiteral("</tbody>") + (atLineStart ? m_eol : QString());
        }
        splice(at, at);
    }

    bool m_named = false; // the file names its encoding
    bool m_mayScanAsUtf8 = true; // only the first read of the text may
    QByteArray m_lastBytes;      // the file's last bytes, as its read left them
    QString m_namedBy;    // by what
    XmlHolder m_xml;
    HtmlTableScan m_html;
    LineEndScan m_lineEnds;
    LineEnding m_recordEnding = LineEnding::Automatic; // delimited text: its records
    qint64 m_characters = 0; // of the whole text
    qint64 m_jsonClose = -1;
    qint64 m_jsonLastValueEnd = -1;
    int m_markdownTables = 0;
    qint64 m_markdownTableEnd = -1;
    QString m_path;
    TextAppendRequest m_request;
    TextAppend m_plan;
    FileBytes m_file;
    QTextCodec *m_codec = nullptr;
    int m_markLength = 0;
    QString m_eol;
    TextEnd m_end;
};

QString columnList(const QStringList &names)
{
    // Names may be very long, or very many: the list, the message made of
    // it and what the item prints of that are copies of them all.
    qint64 characters = 0;
    for (const QString &name : names)
        characters += name.size() + 4;
    MemoryCeiling::requireCopy(4.0 * double(characters) * sizeof(QChar));
    return QLatin1Char('\'') + names.join(QLatin1String("', '")) + QLatin1Char('\'');
}

} // namespace

TextAppend planTextAppend(const QString &path, const TextAppendRequest &request)
{
    return AppendPlanner(path, request).plan();
}

namespace {

// A name as a page shows it: its blanks collapsed to one space, none at
// either end.
QString shownName(const QString &name)
{
    QString shown;
    bool blank = false;
    for (const QChar c : name) {
        if (isHtmlSpace(c)) {
            blank = !shown.isEmpty();
            continue;
        }
        if (blank)
            shown += QLatin1Char(' ');
        blank = false;
        shown += c;
    }
    return shown;
}

} // namespace

AppendedColumns appendedColumns(const QString &path, const QStringList &fileHeader, const QStringList &names,
                                const HeaderMatch &match)
{
    AppendedColumns columns;
    if (fileHeader == names)
        return columns;
    // Each name of the file takes the first written column of that name not
    // taken yet, so that repeated names keep their order.
    QMultiHash<QString, int> unused;
    for (int c = names.size() - 1; c >= 0; --c)
        unused.insert(names.at(c), c);
    // A place and a reference for each of the file's columns, which may be millions.
    MemoryCeiling::requireCopy(double(fileHeader.size()) * (sizeof(int) + sizeof(QString)));
    QVector<int> order;
    for (const QString &name : fileHeader) {
        auto it = unused.find(name);
        if (it == unused.end()) {
            order.append(-1);
            continue;
        }
        order.append(it.value());
        unused.erase(it);
    }
    if (match.asShown && !unused.isEmpty()) {
        QMultiHash<QString, int> shown;
        for (int c = names.size() - 1; c >= 0; --c) {
            if (unused.contains(names.at(c), c))
                shown.insert(shownName(names.at(c)), c);
        }
        for (int i = 0; i < order.size(); ++i) {
            auto it = order.at(i) < 0 ? shown.find(shownName(fileHeader.at(i))) : shown.end();
            if (it == shown.end())
                continue;
            order[i] = it.value();
            unused.remove(names.at(it.value()), it.value());
            shown.erase(it);
        }
    }
    QStringList emptyInFile;
    for (int i = 0; i < order.size(); ++i) {
        if (order.at(i) < 0)
            emptyInFile.append(fileHeader.at(i));
    }
    // A first row of data cells that holds none of the names is data.
    if (match.mayBeData && emptyInFile.size() == fileHeader.size())
        return columns;
    if (unused.isEmpty()) {
        columns.order = order;
        if (!emptyInFile.isEmpty()) {
            columns.information = QStringLiteral("The rows appended to '%1' have no column %2: left empty.")
                                      .arg(path, columnList(emptyInFile));
        }
        return columns;
    }
    QStringList notInFile;
    for (const QString &name : names) {
        if (unused.contains(name) && !notInFile.contains(name))
            notInFile.append(name);
    }
    QString differences = QStringLiteral("the rows' column(s) %1 are not in it").arg(columnList(notInFile));
    if (!emptyInFile.isEmpty())
        differences += QStringLiteral(", and its column(s) %1 are not in the rows").arg(columnList(emptyInFile));
    columns.warning = QStringLiteral("The header of '%1' differs from the columns appended: %2. The rows are "
                                     "written in their own order.")
                          .arg(path, differences);
    return columns;
}
