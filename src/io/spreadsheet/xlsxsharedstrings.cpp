#include "io/spreadsheet/xlsxsharedstrings.h"

#include <QXmlStreamReader>

bool XlsxSharedStrings::read(QIODevice *device, QString *error)
{
    QXmlStreamReader xml(device);
    while (!xml.atEnd() && !xml.hasError()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("sst")) {
            bool ok = false;
            const int unique = xml.attributes().value(QLatin1String("uniqueCount")).toInt(&ok);
            if (ok && unique > 0 && unique < (1 << 26))
                m_strings.reserve(unique);
        } else if (xml.name() == QLatin1String("si")) {
            m_strings.append(readStringItem(xml));
        }
    }
    if (xml.hasError()) {
        *error = QStringLiteral("shared strings: %1").arg(xml.errorString());
        return false;
    }
    return true;
}

QString XlsxSharedStrings::readStringItem(QXmlStreamReader &xml)
{
    QString text;
    int depth = 1;
    while (depth > 0 && !xml.atEnd() && !xml.hasError()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement:
            if (xml.name() == QLatin1String("t")) {
                text += xml.readElementText();
            } else if (xml.name() == QLatin1String("rPh")) {
                xml.skipCurrentElement();
            } else {
                ++depth;
            }
            break;
        case QXmlStreamReader::EndElement:
            --depth;
            break;
        default:
            break;
        }
    }
    return text.contains(QLatin1String("_x")) ? unescape(text) : text;
}

namespace {

// Whether an escape "_xHHHH_" starts at i.
bool escapeAt(const QString &text, int i, ushort *code)
{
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
        const bool control = c.unicode() < 0x20 && c != QLatin1Char('\t') && c != QLatin1Char('\n')
                             && (controls || c.unicode() == 0);
        if (!control && !escapeAt(text, i, &code)) {
            if (changed)
                result.append(c);
            continue;
        }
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
