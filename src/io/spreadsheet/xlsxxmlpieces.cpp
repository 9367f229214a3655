/*
 * Edits package XML as raw bytes: elements are located by searching for their tags and described
 * as byte offsets, so that one range can be cut or replaced and the rest left alone. Searches by
 * name give an element's range, children splits its content, and the attribute functions read or
 * rebuild the start tag within it. withoutListItems joins these steps to delete list entries. An
 * Element holds offsets and no content, so it fits only the bytes it was found in and must be
 * found again once an edit moves them.
 */
#include "io/spreadsheet/xlsxxmlpieces.h"

#include <QRegularExpression>
#include <QVector>
#include <QXmlStreamReader>

namespace XlsxXmlPieces {

namespace {

// A name matches only when one of these follows it, so a search for "<col" passes over "<cols".
bool endsName(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '/' || c == '>';
}

// One past the ">" of the tag that starts at from, or -1; quoted values may hold ">".
int tagEnd(const QByteArray &xml, int from)
{
    // The quote that opened the current value, or 0 outside one. Only the same character closes
    // it, so an apostrophe within double quotes changes nothing.
    char quote = 0;
    for (int i = from + 1, n = xml.size(); i < n; ++i) {
        const char c = xml.at(i);
        if (quote) {
            if (c == quote)
                quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '>') {
            return i + 1;
        }
    }
    return -1;
}

} // namespace

// Only the element's start is held to until; its end may lie beyond. An unfinished start tag or a
// missing end tag gives an invalid Element, so callers check isValid before they use the offsets.
Element find(const QByteArray &xml, const QByteArray &name, int from, int until)
{
    Element element;
    const QByteArray open = '<' + name;
    const int limit = until < 0 ? xml.size() : until;
    for (int at = xml.indexOf(open, from); at >= 0 && at < limit; at = xml.indexOf(open, at + 1)) {
        if (at + open.size() >= xml.size() || !endsName(xml.at(at + open.size())))
            continue;
        const int startEnd = tagEnd(xml, at);
        if (startEnd < 0)
            return element;
        element.start = at;
        element.contentStart = startEnd;
        // startEnd is one past the ">", so an empty element has its "/" two bytes back. Its
        // content and end offsets all become startEnd.
        if (xml.at(startEnd - 2) == '/') {
            element.selfClosing = true;
            element.contentEnd = startEnd;
            element.end = startEnd;
            return element;
        }
        // The first end tag of this name is taken as the element's own; a nested element of the
        // same name would end it too early.
        const int close = xml.indexOf("</" + name, startEnd);
        const int closeEnd = close < 0 ? -1 : xml.indexOf('>', close);
        if (closeEnd < 0)
            return Element();
        element.contentEnd = close;
        element.end = closeEnd + 1;
        return element;
    }
    return element;
}

// Searches for the bare local name and then looks back for what opened it, so matches in text, in
// attribute values or in end tags drop out when no "<" stands right before the name or its prefix.
QVector<Element> findAll(const QByteArray &xml, const QByteArray &localName, int from, int until)
{
    QVector<Element> found;
    const int limit = until < 0 ? xml.size() : until;
    for (int at = xml.indexOf(localName, from); at >= 0 && at < limit; at = xml.indexOf(localName, at + 1)) {
        const int end = at + localName.size();
        if (end >= xml.size() || !endsName(xml.at(end)))
            continue;
        // Back over the prefix to the "<" of a start tag.
        int open = at - 1;
        // For "<x:row" the name is found at 3 and open starts at the colon, 2. The loop steps back
        // to 1, where "<" comes before, and the last step lands on 0. In an end tag the walk stops
        // at the "/" instead and the match is dropped.
        if (open >= 0 && xml.at(open) == ':') {
            while (open > 0 && xml.at(open - 1) != '<' && !endsName(xml.at(open - 1)))
                --open;
            --open;
        }
        if (open < 0 || xml.at(open) != '<')
            continue;
        // The name goes in with its prefix, so that find looks for the end tag written the same
        // way.
        const Element element = find(xml, xml.mid(open + 1, end - open - 1), open, limit);
        if (!element.isValid() || element.start != open)
            continue;
        found.append(element);
        // Goes on right behind the element, as the loop adds one; its content is not searched.
        at = element.end - 1;
    }
    return found;
}

QString relationshipIdOf(const QByteArray &xml, const Element &element)
{
    // A prefix is required, so a plain id attribute, which is not a relationship, is not taken for
    // one.
    static const QRegularExpression pattern(QStringLiteral("\\s[\\w.-]+:id\\s*=\\s*(?:\"([^\"]*)\"|'([^']*)')"));
    const QRegularExpressionMatch match =
        pattern.match(QString::fromUtf8(xml.mid(element.start, element.contentStart - element.start)));
    if (!match.hasMatch())
        return QString();
    // An unmatched group starts at -1, which tells an empty double-quoted value from a
    // single-quoted one.
    return unescaped((match.capturedStart(1) >= 0 ? match.captured(1) : match.captured(2)).toUtf8());
}

QByteArray withoutListItems(const QByteArray &xml, const QByteArray &listName, const QSet<QString> &ids)
{
    const Element list = find(xml, listName);
    if (ids.isEmpty() || !list.isValid())
        return xml;
    QByteArray result = xml;
    const QVector<Element> items = children(result, list);
    int kept = items.size();
    // Removed from the back, so that the ranges of the items still to be looked at stay right.
    for (int i = items.size() - 1; i >= 0; --i) {
        if (ids.contains(relationshipIdOf(result, items.at(i)))) {
            result.remove(items.at(i).start, items.at(i).end - items.at(i).start);
            --kept;
        }
    }
    // The removals moved the list's end, so it is found anew. A count of 3 becomes 2 when one of
    // three children went; a list that had no children to begin with is removed as well.
    const Element changed = find(result, listName);
    if (kept == 0)
        result.remove(changed.start, changed.end - changed.start);
    else if (!attribute(result, changed, "count").isNull())
        result.replace(changed.start, changed.contentStart - changed.start,
                       startTagWith(result, changed, "count", QByteArray::number(kept)));
    return result;
}

QByteArray rootPrefix(const QByteArray &xml, const QByteArray &localName)
{
    // A name must start with a letter or underscore, so the XML declaration and comment openings
    // do not match. Only the first 4096 bytes are searched, and a root that is not found gives the
    // same empty result as one without a prefix.
    static const QRegularExpression tag(QStringLiteral("<([A-Za-z_][\\w.-]*:)?([A-Za-z_][\\w.-]*)[\\s/>]"));
    QRegularExpressionMatchIterator it = tag.globalMatch(QString::fromUtf8(xml.left(4096)));
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        if (match.captured(2).toUtf8() == localName)
            return match.captured(1).toUtf8();
    }
    return QByteArray();
}

QVector<Element> children(const QByteArray &xml, const Element &parent)
{
    QVector<Element> list;
    if (!parent.isValid() || parent.selfClosing)
        return list;
    // How many elements are open below the parent. Only what starts at depth 0 is a child: with a
    // holding b and followed by c, b is met at depth 1 and left out, so the list is a and c.
    int depth = 0;
    Element current;
    for (int at = xml.indexOf('<', parent.contentStart); at >= 0 && at < parent.contentEnd;
         at = xml.indexOf('<', at + 1)) {
        // A comment may hold tags, which must not count towards the depth.
        if (xml.mid(at, 4) == "<!--") {
            const int close = xml.indexOf("-->", at);
            if (close < 0)
                break;
            at = close;
            continue;
        }
        if (at + 1 < xml.size() && xml.at(at + 1) == '?')
            continue;
        const int end = tagEnd(xml, at);
        if (end < 0)
            break;
        if (xml.at(at + 1) == '/') {
            // Back at depth 0, this end tag closes the child that current began.
            if (--depth == 0) {
                current.contentEnd = at;
                current.end = end;
                list.append(current);
            }
        } else if (xml.at(end - 2) == '/') {
            if (depth == 0) {
                Element element;
                element.start = at;
                element.contentStart = element.contentEnd = element.end = end;
                element.selfClosing = true;
                list.append(element);
            }
        } else {
            if (depth++ == 0) {
                current = Element();
                current.start = at;
                current.contentStart = end;
            }
        }
        at = end - 1;
    }
    return list;
}

QByteArray attribute(const QByteArray &xml, const Element &element, const QByteArray &name)
{
    const QByteArray tag = xml.mid(element.start, element.contentStart - element.start);
    // The leading space in the pattern keeps "id" from matching the end of "r:id"; the name is
    // escaped so that a dot in it stands for itself.
    const QRegularExpression pattern(QStringLiteral("\\s%1\\s*=\\s*(?:\"([^\"]*)\"|'([^']*)')")
                                         .arg(QRegularExpression::escape(QString::fromUtf8(name))));
    const QRegularExpressionMatch match = pattern.match(QString::fromUtf8(tag));
    if (!match.hasMatch())
        return QByteArray();
    return (match.capturedStart(1) >= 0 ? match.captured(1) : match.captured(2)).toUtf8();
}

QByteArray startTagWith(const QByteArray &xml, const Element &element, const QByteArray &name,
                        const QByteArray &value)
{
    // Only the new tag is returned; the caller puts it in place of the old one. The value goes in
    // as given, so it must be escaped already.
    const QString tag = QString::fromUtf8(xml.mid(element.start, element.contentStart - element.start));
    const QRegularExpression pattern(QStringLiteral("(\\s%1\\s*=\\s*)(\"[^\"]*\"|'[^']*')")
                                         .arg(QRegularExpression::escape(QString::fromUtf8(name))));
    const QString quoted = QLatin1Char('"') + QString::fromUtf8(value) + QLatin1Char('"');
    QRegularExpressionMatch match = pattern.match(tag);
    if (match.hasMatch())
        return (tag.left(match.capturedStart(2)) + quoted + tag.mid(match.capturedEnd(2))).toUtf8();
    // A new attribute goes before the "/>" or ">", so an empty element stays empty.
    const int close = tag.endsWith(QLatin1String("/>")) ? tag.size() - 2 : tag.size() - 1;
    return (tag.left(close) + QLatin1Char(' ') + QString::fromUtf8(name) + QLatin1Char('=') + quoted + tag.mid(close))
        .toUtf8();
}

QByteArray escaped(const QString &text)
{
    QString result;
    result.reserve(text.size());
    for (int i = 0, n = text.size(); i < n; ++i) {
        const QChar c = text.at(i);
        // What XML cannot hold at all is replaced, as the text writers do.
        const bool pair = c.isHighSurrogate() && i + 1 < n && text.at(i + 1).isLowSurrogate();
        if ((c.unicode() < 0x20 && c != QLatin1Char('\t') && c != QLatin1Char('\n') && c != QLatin1Char('\r'))
            || c.unicode() == 0xFFFE || c.unicode() == 0xFFFF || (c.isSurrogate() && !pair)) {
            result += QChar(QChar::ReplacementCharacter);
            continue;
        }
        // Both halves are copied in one step; otherwise the second would be met alone on the next
        // turn and replaced.
        if (pair) {
            result += c;
            result += text.at(++i);
            continue;
        }
        switch (c.unicode()) {
        case '&':
            result += QLatin1String("&amp;");
            break;
        case '<':
            result += QLatin1String("&lt;");
            break;
        case '>':
            result += QLatin1String("&gt;");
            break;
        case '"':
            result += QLatin1String("&quot;");
            break;
        // In an attribute's value a reader turns these into spaces.
        case '\t':
            result += QLatin1String("&#9;");
            break;
        case '\n':
            result += QLatin1String("&#10;");
            break;
        case '\r':
            result += QLatin1String("&#13;");
            break;
        default:
            result += c;
        }
    }
    return result.toUtf8();
}

QString unescaped(const QByteArray &value)
{
    // Qt's reader decodes the references once the value stands as an attribute of a small element
    // made for it.
    QXmlStreamReader xml(QByteArray("<a v=\"") + value + "\"/>");
    xml.readNextStartElement();
    return xml.attributes().value(QLatin1String("v")).toString();
}

QString unescapedContent(const QByteArray &content)
{
    // The content must be text alone: readElementText by default treats a child element as an
    // error.
    QXmlStreamReader xml(QByteArray("<a>") + content + "</a>");
    xml.readNextStartElement();
    return xml.readElementText();
}

} // namespace XlsxXmlPieces
