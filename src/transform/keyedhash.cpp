#include "transform/keyedhash.h"

#include <QCryptographicHash>
#include <QMessageAuthenticationCode>

// The key is taken as UTF-8 so that every character counts: as Latin-1, all
// characters beyond it would read "?" and different keys would collide.
QString hmacMd5(const QString &message, const QString &key)
{
    const QByteArray digest = QMessageAuthenticationCode::hash(
            message.toUtf8(), key.toUtf8(), QCryptographicHash::Md5);
    return QString::fromLatin1(digest.toHex());
}
