#pragma once

#include <QString>

// HMAC-MD5 of the message's UTF-8 bytes, as 32 lower-case hexadecimal digits.
// A key of at most 64 characters, all within Latin-1, counts one byte per
// character; any other key counts by its UTF-8 bytes.
QString hmacMd5(const QString &message, const QString &key);
