#pragma once

#include <QString>

// HMAC-MD5 of the message's UTF-8 bytes under the key's UTF-8 bytes, as 32
// lower-case hexadecimal digits.
QString hmacMd5(const QString &message, const QString &key);
