/*
 * Builds web and mail links and passes them to QDesktopServices, whose result both functions
 * return.
 */
#include "core/weblinks.h"

#include "core/systeminfo.h"

#include <QDesktopServices>
#include <QUrl>
#include <QUrlQuery>

namespace {

const QLatin1String campaignCode("d");

QString encoded(const QString &text, const QByteArray &keep = QByteArray())
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text, keep));
}

} // namespace

bool makeWebLink(const QString &address)
{
    QUrl url(address, QUrl::TolerantMode);
    // Starts from the address's own query, so its items stay in front of the added ones.
    QUrlQuery query(url);
    query.addQueryItem(QStringLiteral("utm_source"), QStringLiteral("desktop"));
    query.addQueryItem(QStringLiteral("utm_campaign"), campaignCode);
    query.addQueryItem(QStringLiteral("v"), QStringLiteral("%1_%2_%3")
                           .arg(versionMajor()).arg(versionMinor()).arg(versionPatch()));
    url.setQuery(query);
    return QDesktopServices::openUrl(url);
}

bool sendMail(const QString &to, const QString &cc, const QString &bcc, const QString &subject,
              const QString &body)
{
    // Left unencoded, since they form and separate the addresses.
    const QByteArray addressCharacters("@,");
    // The subject is written even when empty, so that the "?" is there for the "&" parts after it.
    QString link = QStringLiteral("mailto:") + encoded(to, addressCharacters) + QStringLiteral("?subject=")
        + encoded(subject);
    if (!body.isEmpty())
        link += QStringLiteral("&body=") + encoded(body);
    if (!cc.isEmpty())
        link += QStringLiteral("&cc=") + encoded(cc, addressCharacters);
    if (!bcc.isEmpty())
        link += QStringLiteral("&bcc=") + encoded(bcc, addressCharacters);
    // The parts are already encoded, so the parser need not correct anything.
    return QDesktopServices::openUrl(QUrl(link, QUrl::StrictMode));
}
