#include "transform/keyedhash.h"

#include <QCryptographicHash>
#include <QMessageAuthenticationCode>

#include <algorithm>

namespace {

const int blockSize = 64;

// Latin-1 keeps the digests of short keys made elsewhere; a character beyond
// it would read "?" there, so that different keys gave the same digests, and
// such keys stay UTF-8. A long key is hashed by its UTF-8 bytes either way.
QByteArray keyBytes(const QString &key)
{
    const bool latin1 = std::all_of(key.cbegin(), key.cend(), [](QChar c) { return c.unicode() <= 0xff; });
    return latin1 && key.size() <= blockSize ? key.toLatin1() : key.toUtf8();
}

} // namespace

QString hmacMd5(const QString &message, const QString &key)
{
    const QByteArray digest =
        QMessageAuthenticationCode::hash(message.toUtf8(), keyBytes(key), QCryptographicHash::Md5);
    return QString::fromLatin1(digest.toHex());
}
