/*
 * Loads the shared strings into a list whose index is the position of the item in the part, and
 * converts texts to and from the "_xHHHH_" form. read() walks the elements and hands each item to
 * readStringItem(), which consumes it to its end and decodes it. escape() and unescape() undo each
 * other, sharing one test for what counts as an escape.
 */
#include "io/spreadsheet/xlsxsharedstrings.h"

#include "io/readmemorycheck.h"
#include "io/spreadsheet/xmlbytescanner.h"

// Read with the scanner of the worksheets: a long string is held once, as
// its bytes, and the memory is checked before it is decoded.
bool XlsxSharedStrings::read(QIODevice *device, QString *error)
{
    XmlByteScanner xml(device);
    bool closed = false;
    for (XmlByteScanner::Token token = xml.next(); token != XmlByteScanner::Token::End; token = xml.next()) {
        if (token == XmlByteScanner::Token::Error) {
            *error = QStringLiteral("shared strings: %1")
                         .arg(xml.isTooBig() ? QStringLiteral("too big to read") : xml.errorString());
            return false;
        }
        if (token == XmlByteScanner::Token::EndElement && xml.name() == "sst")
            closed = true;
        if (token != XmlByteScanner::Token::StartElement)
            continue;
        if (xml.name() == "sst") {
            int unique = 0;
            // The count is only what the file claims, so it serves as a hint for the memory and is
            // ignored from 67108864 (1 << 26) on. The list grows by the items really found.
            if (XmlByteScanner::toInt(xml.attribute("uniqueCount"), &unique) && unique > 0 && unique < (1 << 26))
                m_strings.reserve(unique);
        } else if (xml.name() == "si") {
            // An item without text is appended too, or the positions of those after it would
            // shift.
            m_strings.append(readStringItem(xml));
        }
    }
    if (!closed) {
        *error = QStringLiteral("shared strings: the data ends before it is closed (the file may have been cut "
                                "short)");
        return false;
    }
    return true;
}

// depth counts the open elements, the item itself being 1. Two runs "ab" and "c" take it to 2 and
// back to 1 twice, and the item's end to 0, giving "abc". A text element is consumed whole by
// elementText() and does not count.
QString XlsxSharedStrings::readStringItem(XmlByteScanner &xml)
{
    QString text;
    int depth = 1;
    while (depth > 0) {
        switch (xml.next()) {
        case XmlByteScanner::Token::StartElement:
            if (xml.name() == "t") {
                const QString run = xml.elementText();
                ReadMemoryCheck::checkBeforeAppending(text, run.size());
                text += run;
            } else if (xml.name() == "rPh") {
                xml.skipElement();
            } else {
                ++depth;
            }
            break;
        case XmlByteScanner::Token::EndElement:
            --depth;
            break;
        case XmlByteScanner::Token::Text:
            break;
        default:
            // The end of the data or an error leaves the loop with the text read so far.
            depth = 0;
        }
    }
    return text.contains(QLatin1String("_x")) ? unescape(text) : text;
}

namespace {

// Whether an escape "_xHHHH_" starts at i.
bool escapeAt(const QString &text, int i, ushort *code)
{
    // An escape is seven characters long, so the one at i + 6 must still lie in the text.
    if (text.at(i) != QLatin1Char('_') || i + 6 >= text.size() || text.at(i + 1) != QLatin1Char('x')
        || text.at(i + 6) != QLatin1Char('_'))
        return false;
    bool ok = false;
    *code = text.midRef(i + 2, 4).toUShort(&ok, 16);
    return ok;
}

} // namespace

QString XlsxSharedStrings::escape(const QString &text, bool controls)
{
    QString result;
    bool changed = false;
    for (int i = 0, n = text.size(); i < n; ++i) {
        const QChar c = text.at(i);
        ushort code = 0;
        // Tab and line feed stay as they are; a carriage return becomes "_x000D_" when controls is
        // set.
        const bool control = c.unicode() < 0x20 && c != QLatin1Char('\t') && c != QLatin1Char('\n')
                             && (controls || c.unicode() == 0);
        // The plain text "_x0041_" becomes "_x005F_x0041_". unescape() turns the first seven
        // characters into an underscore and goes on behind them, so the rest is not taken for an
        // escape.
        if (!control && !escapeAt(text, i, &code)) {
            if (changed)
                result.append(c);
            continue;
        }
        // The copy starts at the first change; a text that needs none is returned as it came.
        if (!changed)
            result = text.left(i);
        changed = true;
        const ushort escaped = control ? c.unicode() : ushort('_');
        result += QStringLiteral("_x") + QString::number(escaped, 16).toUpper().rightJustified(4, QLatin1Char('0'))
                  + QLatin1Char('_');
    }
    return changed ? result : text;
}

QString XlsxSharedStrings::unescape(const QString &text)
{
    ReadMemoryCheck::checkBeforeCopy(double(text.size()) * sizeof(QChar));
    QString result;
    result.reserve(text.size());
    for (int i = 0, n = text.size(); i < n; ++i) {
        ushort code = 0;
        if (escapeAt(text, i, &code)) {
            result.append(QChar(code));
            i += 6;
            continue;
        }
        result.append(text.at(i));
    }
    return result;
}
