#include "io/textappend.h"

#include "io/jsonsyntaxerror.h"
#include "io/utf32codec.h"
#include "io/xmlencoding.h"
#include "io/xmlwriter.h"

#include <QtCore/QFile>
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

// UTF-16 and UTF-32 in every byte order: text of these has NUL bytes
// between its letters, the others none.
bool isWideEncoding(const QTextCodec *codec)
{
    return codec && codec->mibEnum() >= 1013 && codec->mibEnum() <= 1019;
}

int codeUnitBytes(const QTextCodec *codec)
{
    if (!isWideEncoding(codec))
        return 1;
    return codec->mibEnum() >= 1017 ? 4 : 2;
}

bool looksWide(const QByteArray &head)
{
    const QByteArray sample = head.left(4096);
    return sample.count('\0') * 8 > sample.size();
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

QTextCodec *htmlDeclaredCodec(const QByteArray &head)
{
    static const QRegularExpression meta(QStringLiteral("<meta[^>]*charset\\s*=\\s*[\"']?\\s*([A-Za-z0-9_:.+-]+)"),
                                         QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = meta.match(QString::fromLatin1(head.left(4096)));
    return match.hasMatch() ? QTextCodec::codecForName(match.captured(1).toLatin1()) : nullptr;
}

// The file's bytes: all of a document or of a small file, else both ends.
struct FileBytes
{
    qint64 size = 0;
    QByteArray head;
    QByteArray tail; // the last bytes; the same as head when whole
    QString error;
};

FileBytes readFileBytes(const QString &path, bool whole)
{
    FileBytes bytes;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        bytes.error = file.errorString();
        return bytes;
    }
    bytes.size = file.size();
    if (whole || bytes.size <= 2 * endWindow) {
        bytes.head = file.readAll();
        bytes.tail = bytes.head;
        bytes.size = bytes.head.size();
    } else {
        bytes.head = file.read(endWindow);
        file.seek(bytes.size - endWindow);
        bytes.tail = file.read(endWindow);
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

QByteArray encoded(QTextCodec *codec, const QString &text)
{
    QTextCodec::ConverterState state(QTextCodec::IgnoreHeader);
    return Utf32Codec::forWriting(codec)->fromUnicode(text.constData(), text.size(), &state);
}

// The end of the file as text, from a whole character on: at most the last
// `window` bytes.
struct TextEnd
{
    QString text;
    QByteArray bytes;   // what text was read from: the file's last bytes
    bool whole = false; // all of the file's text
};

TextEnd textEnd(const FileBytes &file, QTextCodec *codec, int markLength, qint64 window)
{
    const QByteArray tail = window < file.tail.size() ? file.tail.right(int(window)) : file.tail;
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

LineEnding lineEndingIn(const QString &text)
{
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\n'))
            return LineEnding::Unix;
        if (c == recordSeparator)
            return LineEnding::RecordSeparator;
        if (c == QLatin1Char('\r'))
            return i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n') ? LineEnding::Windows
                                                                              : LineEnding::OldMac;
    }
    return LineEnding::Automatic;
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

// HTML entities as header cells hold them.
QString htmlText(const QString &html)
{
    QString text;
    text.reserve(html.size());
    for (int i = 0; i < html.size(); ++i) {
        const QChar c = html.at(i);
        if (c == QLatin1Char('<')) {
            const int end = html.indexOf(QLatin1Char('>'), i);
            if (end < 0)
                break;
            if (html.midRef(i, end - i + 1).startsWith(QLatin1String("<br"), Qt::CaseInsensitive))
                text += QLatin1Char('\n');
            i = end;
            continue;
        }
        if (c != QLatin1Char('&')) {
            text += c;
            continue;
        }
        const int end = html.indexOf(QLatin1Char(';'), i);
        const QString name = end > i ? html.mid(i + 1, end - i - 1) : QString();
        static const QHash<QString, QString> named{{QStringLiteral("amp"), QStringLiteral("&")},
                                                   {QStringLiteral("lt"), QStringLiteral("<")},
                                                   {QStringLiteral("gt"), QStringLiteral(">")},
                                                   {QStringLiteral("quot"), QStringLiteral("\"")},
                                                   {QStringLiteral("apos"), QStringLiteral("'")},
                                                   {QStringLiteral("nbsp"), QString(QChar(0xA0))}};
        bool ok = false;
        uint code = 0;
        if (name.startsWith(QLatin1String("#x"), Qt::CaseInsensitive))
            code = name.mid(2).toUInt(&ok, 16);
        else if (name.startsWith(QLatin1Char('#')))
            code = name.mid(1).toUInt(&ok, 10);
        if (ok && code > 0 && code <= 0x10FFFF) {
            text += QString::fromUcs4(&code, 1);
            i = end;
        } else if (named.contains(name)) {
            text += named.value(name);
            i = end;
        } else {
            text += c;
        }
    }
    return text;
}

QStringList firstDelimitedRecord(const QString &text, const QString &delimiter)
{
    QStringList fields;
    QString field;
    bool quoted = false;
    bool fieldStart = true;
    for (int i = 0; i < text.size();) {
        const QChar c = text.at(i);
        if (quoted) {
            if (c == QLatin1Char('"')) {
                if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('"'))
                    field += c, ++i;
                else
                    quoted = false;
            } else {
                field += c;
            }
            ++i;
        } else if (fieldStart && c == QLatin1Char('"')) {
            quoted = true;
            fieldStart = false;
            ++i;
        } else if (!delimiter.isEmpty() && text.midRef(i).startsWith(delimiter)) {
            fields.append(field);
            field.clear();
            fieldStart = true;
            i += delimiter.size();
        } else if (isLineBreak(c)) {
            break;
        } else {
            field += c;
            fieldStart = false;
            ++i;
        }
    }
    fields.append(field);
    return fields;
}

bool isMarkdownDelimiterRow(const QString &line)
{
    static const QRegularExpression row(QStringLiteral("^\\s*\\|?(\\s*:?-+:?\\s*\\|)*\\s*:?-+:?\\s*\\|?\\s*$"));
    return line.contains(QLatin1Char('-')) && row.match(line).hasMatch();
}

QStringList markdownCells(const QString &line)
{
    QStringList cells;
    QString cell;
    for (int i = 0; i < line.size(); ++i) {
        const QChar c = line.at(i);
        if (c == QLatin1Char('\\') && i + 1 < line.size() && line.at(i + 1).isPunct()) {
            cell += line.at(++i);
        } else if (c == QLatin1Char('|')) {
            cells.append(cell);
            cell.clear();
        } else {
            cell += c;
        }
    }
    cells.append(cell);
    if (line.trimmed().startsWith(QLatin1Char('|')))
        cells.removeFirst();
    if (line.trimmed().endsWith(QLatin1Char('|')) && !cells.isEmpty())
        cells.removeLast();
    for (QString &text : cells)
        text = htmlText(text.trimmed());
    return cells;
}

// The header of the first table of a Markdown text, or nothing.
bool markdownHeader(const QString &text, QStringList *header)
{
    const QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    for (int i = 0; i + 1 < lines.size(); ++i) {
        if (lines.at(i).contains(QLatin1Char('|')) && isMarkdownDelimiterRow(lines.at(i + 1))) {
            *header = markdownCells(lines.at(i));
            return true;
        }
    }
    return false;
}

class AppendPlanner
{
public:
    AppendPlanner(const QString &path, const TextAppendRequest &request) : m_path(path), m_request(request) {}

    TextAppend plan()
    {
        const FileFormat type = m_request.fileType;
        m_file = readFileBytes(m_path, isDocumentFormat(type));
        if (!m_file.error.isEmpty())
            return refused(m_file.error);
        m_plan.fileSize = m_file.size;
        if (!chooseEncoding())
            return m_plan;
        const QString head = decoded(m_codec, m_file.head.mid(m_markLength));
        m_plan.lineEnding = m_request.lineEnding;
        if (m_plan.lineEnding == LineEnding::Automatic)
            m_plan.lineEnding = lineEndingIn(head);
        m_eol = lineEndingChars(m_plan.lineEnding == LineEnding::Automatic ? LineEnding::Windows : m_plan.lineEnding);
        // An HTML page is searched from its start for its table; JSON and
        // XML are read whole, but their ends are enough as text.
        m_end = textEnd(m_file, m_codec, m_markLength, type == FileFormat::Html ? m_file.size : endWindow);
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
            planLines(head);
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

    // Rows in the file's own encoding: the one its byte-order mark (or its
    // XML declaration, or its HTML meta element) names, told when it is not
    // the chosen one. A file that names none must look like the chosen one.
    bool chooseEncoding()
    {
        QTextCodec *chosen = QTextCodec::codecForName(m_request.encoding.toLatin1());
        QTextCodec *declared = QTextCodec::codecForUtfText(m_file.head, nullptr);
        if (declared)
            m_markLength = byteOrderMarkLength(declared);
        else if (m_request.fileType == FileFormat::Xml && !m_file.head.trimmed().isEmpty())
            declared = xmlFileEncoding(m_file.head).codec;
        else if (m_request.fileType == FileFormat::Html)
            declared = htmlDeclaredCodec(m_file.head);
        if (declared) {
            m_codec = declared;
            m_plan.encoding = QString::fromLatin1(declared->name());
            if (chosen && !isSameEncoding(chosen, declared)) {
                m_plan.encodingWarning = QStringLiteral("'%1' is in %2: the rows appended to it are written in %2, "
                                                        "not in %3, so that it stays in one encoding.")
                                             .arg(m_path, m_plan.encoding, m_request.encoding);
            }
            return true;
        }
        m_codec = chosen ? chosen : QTextCodec::codecForMib(106);
        m_plan.encoding = m_request.encoding;
        if (m_file.size > 0 && looksWide(m_file.head) != isWideEncoding(m_codec)) {
            refused(QStringLiteral("it has no byte-order mark and its text is not in %1: rows in %1 would make it "
                                   "unreadable. Set 'Encoding' to the file's own.")
                        .arg(m_request.encoding));
            return false;
        }
        return true;
    }

    void refuseUnreadableEnd() { refused(QStringLiteral("its end is not text in %1.").arg(m_plan.encoding)); }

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

    void planLines(const QString &head)
    {
        const FileFormat type = m_request.fileType;
        const QString &text = m_end.text;
        int end = text.size();
        if (type == FileFormat::DelimitedText || type == FileFormat::Markdown) {
            // New rows join the last line that holds something; blank lines
            // after it, which would end a Markdown table, stay after them.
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
            if (type == FileFormat::Markdown && last > 0) {
                const int lineStart = text.lastIndexOf(QRegularExpression(QStringLiteral("[\r\n\x1e]")), last - 1) + 1;
                m_plan.startsTable = !text.midRef(lineStart, last - lineStart).contains(QLatin1Char('|'));
            }
        }
        if (end > 0 && !isLineBreak(text.at(end - 1)))
            m_plan.before = m_eol;
        if (m_plan.startsTable)
            m_plan.before += m_eol;
        if (end < text.size())
            splice(end, end);
        if (type == FileFormat::DelimitedText) {
            m_plan.header = firstDelimitedRecord(head, m_request.delimiter);
            m_plan.hasHeader = !head.trimmed().isEmpty();
        } else if (type == FileFormat::Markdown && !m_plan.startsTable) {
            m_plan.hasHeader = markdownHeader(head, &m_plan.header);
        }
    }

    // The file's bytes after its byte-order mark; a file in UTF-8 is not copied.
    QByteArray textBytes() const
    {
        return QByteArray::fromRawData(m_file.tail.constData() + m_markLength, int(m_file.size - m_markLength));
    }
    bool isUtf8() const { return m_codec->mibEnum() == 106; }

    void planJson()
    {
        // The whole file is checked, as UTF-8.
        const QByteArray utf8 = isUtf8() ? textBytes() : decoded(m_codec, textBytes()).toUtf8();
        const QJsonParseError error = findJsonSyntaxError(utf8);
        if (error.error != QJsonParseError::NoError) {
            refused(QStringLiteral("it is not a JSON document (%1 at byte %2), so the rows cannot go inside it.")
                        .arg(error.errorString(), QString::number(error.offset)));
            return;
        }
        if (!utf8.trimmed().startsWith('[')) {
            refused(QStringLiteral("it holds a JSON object, not an array of records."));
            return;
        }
        // The array's closing bracket, and the end of its last element or
        // its opening bracket (no element ends with "[").
        const QString &text = m_end.text;
        int close = text.size() - 1;
        while (close > 0 && isBlank(text.at(close)))
            --close;
        int last = close - 1;
        while (last >= 0 && isBlank(text.at(last)))
            --last;
        if (last < 0) {
            refuseUnreadableEnd();
            return;
        }
        m_plan.before = (text.at(last) == QLatin1Char('[') ? QString() : QStringLiteral(",")) + m_eol;
        splice(last + 1, close);
    }

    void planXml()
    {
        QStringList parts;
        for (const QString &part : m_request.xmlRoot.split(QLatin1Char('.'), Qt::SkipEmptyParts))
            parts.append(xmlName(part));
        if (parts.isEmpty())
            parts.append(QStringLiteral("root"));
        struct Element
        {
            QString name;
            qint64 startEnd = 0; // after its start tag
            qint64 endEnd = 0;   // after its end tag
            bool onPath = false; // the root element, or an element of the root name nested in the one before
        };
        QVector<Element> open;
        // The last element closed at each depth of the root name, inside
        // the ones before it.
        QVector<Element> path(parts.size());
        QVector<bool> closed(parts.size(), false);
        // The whole file is checked: a file in UTF-8 as it is, others as
        // text (the reader takes the byte order of UTF-16 from the
        // declaration, whatever the mark says). Offsets count characters.
        std::unique_ptr<QXmlStreamReader> reader;
        if (isUtf8())
            reader = std::make_unique<QXmlStreamReader>(textBytes());
        else
            reader = std::make_unique<QXmlStreamReader>(decoded(m_codec, textBytes()));
        while (!reader->atEnd()) {
            const QXmlStreamReader::TokenType token = reader->readNext();
            if (token == QXmlStreamReader::StartElement) {
                Element element;
                element.name = reader->qualifiedName().toString();
                element.startEnd = reader->characterOffset();
                const int depth = open.size();
                element.onPath = depth == 0
                                 || (open.last().onPath && depth < parts.size() && element.name == parts.at(depth));
                if (element.onPath)
                    std::fill(closed.begin() + depth, closed.end(), false);
                open.append(element);
            } else if (token == QXmlStreamReader::EndElement && !open.isEmpty()) {
                Element element = open.takeLast();
                element.endEnd = reader->characterOffset();
                if (element.onPath) {
                    path[open.size()] = element;
                    closed[open.size()] = true;
                }
            }
        }
        if (reader->hasError() || !closed.first()) {
            refused(QStringLiteral("it is not an XML document (%1 at line %2), so the rows cannot go inside it.")
                        .arg(reader->hasError() ? reader->errorString() : QStringLiteral("no root element"),
                             QString::number(reader->lineNumber())));
            return;
        }
        const Element holder = path.at(int(std::find(closed.begin(), closed.end(), false) - closed.begin()) - 1);
        // The holder's last tag in the text of the file's end (all of the
        // text when that end is too short): a tag begins at the last "<"
        // before its end, which no attribute value holds.
        const qint64 total = reader->characterOffset();
        const auto tagAt = [&](int *end) {
            *end = int(m_end.text.size() - (total - holder.endEnd));
            return *end > 0 ? m_end.text.lastIndexOf(QLatin1Char('<'), *end - 1) : -1;
        };
        int end = 0;
        int tag = tagAt(&end);
        if (tag < 0 && !m_end.whole) {
            m_end = textEnd(m_file, m_codec, m_markLength, m_file.size);
            tag = tagAt(&end);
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

    void planHtml();

    QString m_path;
    TextAppendRequest m_request;
    TextAppend m_plan;
    FileBytes m_file;
    QTextCodec *m_codec = nullptr;
    int m_markLength = 0;
    QString m_eol;
    TextEnd m_end;
};

// The tables of an HTML page as far as rows are added to one: where it
// ends, where its body ends, and its first row.
struct HtmlTable
{
    int end = -1;     // of its end tag
    int bodyEnd = -1; // of the end tag of its last body
    int rows = 0;
    bool firstRowOpen = false;
    bool firstRowHeads = true; // the first row holds only header cells
    int cellStart = -1;
    QStringList firstRow;
};

// Where a tag ends, past quoted attribute values; -1 when it does not.
int tagEnd(const QString &text, int from)
{
    QChar quote;
    for (int i = from; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
        } else if (c == QLatin1Char('>')) {
            return i;
        }
    }
    return -1;
}

void AppendPlanner::planHtml()
{
    const QString &text = m_end.text;
    QVector<HtmlTable> open;
    HtmlTable last;
    bool found = false;
    const auto endCell = [&text](HtmlTable &table, int at) {
        if (table.cellStart >= 0)
            table.firstRow.append(htmlText(text.mid(table.cellStart, at - table.cellStart)).trimmed());
        table.cellStart = -1;
    };
    for (int i = text.indexOf(QLatin1Char('<')); i >= 0; i = text.indexOf(QLatin1Char('<'), i + 1)) {
        if (text.midRef(i, 4) == QLatin1String("<!--")) {
            i = text.indexOf(QLatin1String("-->"), i + 4);
            if (i < 0)
                break;
            continue;
        }
        const bool closing = text.midRef(i + 1, 1) == QLatin1String("/");
        int nameEnd = i + (closing ? 2 : 1);
        while (nameEnd < text.size() && text.at(nameEnd).isLetterOrNumber())
            ++nameEnd;
        const QString name = text.mid(i + (closing ? 2 : 1), nameEnd - i - (closing ? 2 : 1)).toLower();
        const int end = tagEnd(text, nameEnd);
        if (name.isEmpty() || end < 0)
            continue;
        if (!closing && (name == QLatin1String("script") || name == QLatin1String("style")
                         || name == QLatin1String("title") || name == QLatin1String("textarea"))) {
            const int close = text.indexOf(QLatin1String("</") + name, end, Qt::CaseInsensitive);
            i = close < 0 ? text.size() : close - 1;
            continue;
        }
        HtmlTable *table = open.isEmpty() ? nullptr : &open.last();
        const bool cell = name == QLatin1String("td") || name == QLatin1String("th");
        if (table && table->firstRowOpen && (cell || name == QLatin1String("tr") || name == QLatin1String("table")))
            endCell(*table, i);
        if (name == QLatin1String("table")) {
            if (!closing) {
                open.append(HtmlTable());
            } else if (table) {
                table->end = i;
                const HtmlTable done = open.takeLast();
                // Rows go into the last table that no other holds.
                if (open.isEmpty()) {
                    last = done;
                    found = true;
                }
            }
        } else if (table && name == QLatin1String("tbody") && closing) {
            table->bodyEnd = i;
        } else if (table && name == QLatin1String("tr")) {
            table->firstRowOpen = !closing && table->rows++ == 0;
        } else if (table && cell && !closing && table->firstRowOpen) {
            table->firstRowHeads = table->firstRowHeads && name == QLatin1String("th");
            table->cellStart = end + 1;
        }
        i = end;
    }
    if (!found || !open.isEmpty()) {
        refused(open.isEmpty() ? QStringLiteral("it holds no HTML table to add the rows to.")
                               : QStringLiteral("its table has no end tag."));
        return;
    }
    m_plan.hasHeader = last.rows > 0 && last.firstRowHeads && !last.firstRow.isEmpty();
    if (m_plan.hasHeader)
        m_plan.header = last.firstRow;
    const int at = insertBeforeTag(text, last.bodyEnd >= 0 ? last.bodyEnd : last.end, m_eol, &m_plan.before);
    splice(at, at);
}

QString columnList(const QStringList &names)
{
    return QLatin1Char('\'') + names.join(QLatin1String("', '")) + QLatin1Char('\'');
}

} // namespace

TextAppend planTextAppend(const QString &path, const TextAppendRequest &request)
{
    return AppendPlanner(path, request).plan();
}

AppendedColumns appendedColumns(const QString &path, const QStringList &fileHeader, const QStringList &names)
{
    AppendedColumns columns;
    if (fileHeader == names)
        return columns;
    // Each name of the file takes the first written column of that name not
    // taken yet, so that repeated names keep their order.
    QMultiHash<QString, int> unused;
    for (int c = names.size() - 1; c >= 0; --c)
        unused.insert(names.at(c), c);
    QVector<int> order;
    QStringList emptyInFile;
    for (const QString &name : fileHeader) {
        auto it = unused.find(name);
        if (it == unused.end()) {
            order.append(-1);
            emptyInFile.append(name);
            continue;
        }
        order.append(it.value());
        unused.erase(it);
    }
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
