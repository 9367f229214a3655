#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>

class QIODevice;
class QTextCodec;

// The encoding of an XML file as an XML reader finds it from its first
// bytes: a byte-order mark, the byte pattern of "<?" in UTF-16 or UTF-32,
// else the encoding declaration (in EBCDIC too); UTF-8 when none names
// another.
struct XmlFileEncoding
{
    QTextCodec *codec = nullptr; // never null
    QString unknownName;         // a declared name without a codec (read as UTF-8)
    bool declared = false;       // a mark, a pattern or a declaration names the codec
};
// Reads the device from its current place as far as its declaration goes,
// however long, and goes back there; a device that cannot go back is only
// looked at in its first kilobytes.
XmlFileEncoding xmlFileEncoding(QIODevice &device);
