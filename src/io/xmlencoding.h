#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>

class QTextCodec;

// The encoding of an XML file as an XML reader finds it from its first
// bytes: a byte-order mark, the byte pattern of "<?" in UTF-16 or UTF-32,
// else the encoding declaration; UTF-8 when none names another.
struct XmlFileEncoding
{
    QTextCodec *codec = nullptr; // never null
    QString unknownName;         // a declared name without a codec (read as UTF-8)
};
XmlFileEncoding xmlFileEncoding(const QByteArray &head);
