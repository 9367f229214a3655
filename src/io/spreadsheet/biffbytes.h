#pragma once

#include <QByteArray>
#include <QString>
#include <QtEndian>

#include <cstring>

// Little-endian building blocks of the binary workbook format.
namespace BiffBytes {

inline void appendU8(QByteArray &bytes, quint8 value)
{
    bytes.append(char(value));
}

inline void appendU16(QByteArray &bytes, quint16 value)
{
    char buffer[2];
    qToLittleEndian(value, buffer);
    bytes.append(buffer, 2);
}

inline void appendU32(QByteArray &bytes, quint32 value)
{
    char buffer[4];
    qToLittleEndian(value, buffer);
    bytes.append(buffer, 4);
}

inline void appendDouble(QByteArray &bytes, double value)
{
    quint64 bits;
    std::memcpy(&bits, &value, sizeof bits);
    char buffer[8];
    qToLittleEndian(bits, buffer);
    bytes.append(buffer, 8);
}

inline void putU16(QByteArray &bytes, int offset, quint16 value)
{
    qToLittleEndian(value, bytes.data() + offset);
}

inline void putU32(QByteArray &bytes, int offset, quint32 value)
{
    qToLittleEndian(value, bytes.data() + offset);
}

inline bool fitsOneByteCharacters(const QString &text)
{
    for (const QChar c : text) {
        if (c.unicode() > 0xFF)
            return false;
    }
    return true;
}

// The characters after a flag byte: one byte each when all fit, else UTF-16.
inline void appendCharacters(QByteArray &bytes, const QString &text, bool oneByte)
{
    if (oneByte) {
        bytes.append(text.toLatin1());
        return;
    }
    for (const QChar c : text)
        appendU16(bytes, c.unicode());
}

// A text with a 1-byte (short) or 2-byte length, a flag byte and its characters.
inline void appendString(QByteArray &bytes, const QString &text, bool shortLength)
{
    const bool oneByte = fitsOneByteCharacters(text);
    if (shortLength)
        appendU8(bytes, quint8(text.size()));
    else
        appendU16(bytes, quint16(text.size()));
    appendU8(bytes, oneByte ? 0 : 1);
    appendCharacters(bytes, text, oneByte);
}

} // namespace BiffBytes
