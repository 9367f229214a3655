#pragma once

#include <QStringList>

class QIODevice;
class QTextCodec;

// Looks at a file about to be read as text for what its rows would not
// show: that it is empty, that it is no text at all (a workbook's first
// bytes name the Excel type to choose), or that it is UTF-8 about to be read
// with a single-byte encoding. codec is the one the text will be decoded
// with. Leaves the device at its start.
struct TextFileCheck
{
    QStringList warnings;
    bool looksLikeText = true;
};
TextFileCheck checkTextFile(QIODevice &device, const QString &path, QTextCodec *codec);

// True for codecs that decode each byte to one character (windows-1252,
// ISO 8859-1 and the like).
bool isSingleByteCodec(QTextCodec *codec);
