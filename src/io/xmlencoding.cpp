#include "io/xmlencoding.h"

#include <QtCore/QIODevice>
#include <QtCore/QRegularExpression>
#include <QtCore/QTextCodec>

namespace {

bool isWideUnicode(const QTextCodec *codec)
{
    // UTF-16 and UTF-32 in all their byte orders.
    return codec->mibEnum() >= 1013 && codec->mibEnum() <= 1019 && codec->mibEnum() != 1016;
}

// "<?xm" in the EBCDIC code pages.
const QByteArray ebcdicStart = QByteArrayLiteral("\x4C\x6F\xA7\x94");

// The declaration at the device's place, up to its "?>", with every run of
// blanks in it kept as one: what a declaration holds besides blanks is
// short, so a declaration that is not over after a few kilobytes of that is
// none.
QByteArray declarationBytes(QIODevice &device, const QByteArray &end, const QByteArray &blanks)
{
    constexpr int longest = 4096;
    const qint64 start = device.pos();
    QByteArray kept;
    bool afterBlank = false;
    const bool seekable = !device.isSequential();
    QByteArray bytes = seekable ? QByteArray() : device.peek(longest);
    for (int at = 0;; ++at) {
        if (at == bytes.size()) {
            if (!seekable)
                break;
            bytes = device.read(1 << 16);
            at = 0;
            if (bytes.isEmpty())
                break;
        }
        const char c = bytes.at(at);
        if (blanks.contains(c)) {
            if (!afterBlank)
                kept += blanks.at(0);
            afterBlank = true;
            continue;
        }
        afterBlank = false;
        kept += c;
        if (kept.endsWith(end) || kept.size() > longest)
            break;
    }
    if (seekable)
        device.seek(start);
    return kept;
}

QTextCodec *declaredCodec(const QString &declaration, QString *unknownName)
{
    static const QRegularExpression encoding(
        QStringLiteral("^<\\?xml\\s[^>]*?\\bencoding\\s*=\\s*([\"'])([A-Za-z][A-Za-z0-9._:-]*)\\1"));
    const QRegularExpressionMatch match = encoding.match(declaration);
    if (!match.hasMatch())
        return nullptr;
    const QString name = match.captured(2);
    QTextCodec *codec = QTextCodec::codecForName(name.toLatin1());
    if (!codec)
        *unknownName = name;
    return codec;
}

} // namespace

XmlFileEncoding xmlFileEncoding(QIODevice &device)
{
    QTextCodec *utf8 = QTextCodec::codecForMib(106);
    XmlFileEncoding found{utf8, QString(), false};
    const QByteArray head = device.peek(5);
    if (QTextCodec *marked = QTextCodec::codecForUtfText(head, nullptr)) {
        found.codec = marked;
        found.declared = true;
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
            found.declared = true;
            return found;
        }
    }
    if (head.startsWith(ebcdicStart)) {
        // The declaration, in the characters the EBCDIC code pages share,
        // names which one.
        QTextCodec *shared = QTextCodec::codecForName("IBM037");
        if (!shared)
            return found;
        const QByteArray bytes = declarationBytes(device, "\x6F\x6E", QByteArrayLiteral("\x40\x05\x25\x15\x0D"));
        QString unknown;
        QTextCodec *codec = declaredCodec(shared->toUnicode(bytes), &unknown);
        found.codec = codec ? codec : shared;
        found.declared = true;
        return found;
    }
    if (!head.startsWith("<?xml"))
        return found;
    const QByteArray bytes = declarationBytes(device, "?>", QByteArrayLiteral(" \t\r\n"));
    QTextCodec *declared = declaredCodec(QString::fromLatin1(bytes), &found.unknownName);
    // Bytes that spell "<?xml" one to a character are no UTF-16 or UTF-32,
    // whatever the declaration says.
    if (declared && !isWideUnicode(declared)) {
        found.codec = declared;
        found.declared = true;
    }
    return found;
}
