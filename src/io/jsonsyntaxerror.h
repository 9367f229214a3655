#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QJsonParseError>

// Where a JSON text fails to parse and why, the way QJsonDocument::fromJson
// reports it (the same codes, the offset in bytes of the UTF-8 text), so that
// the reader's messages read as always. Nothing of the document is built:
// Qt's parser keeps memory it never frees for some failing texts (a repeated
// key holding an array, then garbage). NoError when fromJson would accept
// the text.
QJsonParseError findJsonSyntaxError(const QByteArray &utf8);
