#include "io/xmlencoding.h"

#include <QtCore/QRegularExpression>
#include <QtCore/QTextCodec>

namespace {

bool isWideUnicode(const QTextCodec *codec)
{
    // UTF-16 and UTF-32 in all their byte orders.
    return codec->mibEnum() >= 1013 && codec->mibEnum() <= 1019;
}

} // namespace

XmlFileEncoding xmlFileEncoding(const QByteArray &head)
{
    QTextCodec *utf8 = QTextCodec::codecForMib(106);
    XmlFileEncoding found{utf8, QString()};
    if (QTextCodec *marked = QTextCodec::codecForUtfText(head, nullptr)) {
        found.codec = marked;
        return found;
    }
    static const struct
    {
        const char bytes[4];
        const char *codec;
    } unmarked[] = {{{'<', 0, '?', 0}, "UTF-16LE"},
                    {{0, '<', 0, '?'}, "UTF-16BE"},
                    {{'<', 0, 0, 0}, "UTF-32LE"},
                    {{0, 0, 0, '<'}, "UTF-32BE"}};
    for (const auto &pattern : unmarked) {
        if (head.startsWith(QByteArray(pattern.bytes, 4))) {
            found.codec = QTextCodec::codecForName(pattern.codec);
            return found;
        }
    }
    if (!head.startsWith("<?xml"))
        return found;
    const int end = head.indexOf("?>");
    static const QRegularExpression declaration(
        QStringLiteral("^<\\?xml\\s[^>]*?\\bencoding\\s*=\\s*([\"'])([A-Za-z][A-Za-z0-9._-]*)\\1"));
    const QRegularExpressionMatch match =
        declaration.match(QString::fromLatin1(head.left(end < 0 ? head.size() : end)));
    if (!match.hasMatch())
        return found;
    const QString name = match.captured(2);
    QTextCodec *declared = QTextCodec::codecForName(name.toLatin1());
    if (!declared) {
        found.unknownName = name;
        return found;
    }
    // Bytes that spell "<?xml" one to a character are no UTF-16 or UTF-32,
    // whatever the declaration says.
    if (!isWideUnicode(declared))
        found.codec = declared;
    return found;
}
