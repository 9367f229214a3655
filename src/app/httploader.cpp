/*
 * Fetches the text behind an https address, either through an object that is polled or through one
 * blocking call. A request starts the GET, the event loop delivers the reply to onSlotFinished,
 * and that slot stores the body and raises the finished flag. The blocking call drives the event
 * loop itself, so it works before the application's own loop runs.
 */
#include "app/httploader.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QThread>
#include <QUrl>

HttpLoader::HttpLoader(QObject *parent) : QObject(parent)
{
}

HttpLoader::~HttpLoader()
{
    delete m_manager;
}

QString HttpLoader::requestUrl(const QString &url, const QMap<QString, QString> &query)
{
    QString full = url;
    bool first = true;
    for (auto it = query.cbegin(); it != query.cend(); ++it) {
        // QMap iterates in key order: b=2 and a="x y" give "?a=x%20y&b=2".
        full += first ? QLatin1Char('?') : QLatin1Char('&');
        full += QString::fromLatin1(QUrl::toPercentEncoding(it.key())) + QLatin1Char('=')
                + QString::fromLatin1(QUrl::toPercentEncoding(it.value()));
        first = false;
    }
    return full;
}

bool HttpLoader::request(const QString &url, const QMap<QString, QString> &query)
{
    // The manager owns its replies, so deleting it ends an earlier request whose late answer would
    // otherwise overwrite this one.
    delete m_manager;
    m_manager = nullptr;
    m_finished = false;
    m_text.clear();
    const QUrl address(requestUrl(url, query), QUrl::TolerantMode);
    // Plain http could be read and answered by anyone on the way.
    if (address.scheme() != QLatin1String("https")) {
        qWarning("Couldn't download url, only https addresses are asked");
        // Counts as finished, so that a caller polling isFinished does not wait for a reply that
        // will never come.
        m_finished = true;
        return false;
    }
    m_manager = new QNetworkAccessManager(this);
    connect(m_manager, &QNetworkAccessManager::finished, this, &HttpLoader::onSlotFinished);
    QNetworkReply *reply = m_manager->get(QNetworkRequest(address));
    if (!reply)
        m_finished = true;
    return reply != nullptr;
}

void HttpLoader::onSlotFinished(QNetworkReply *reply)
{
    m_text.clear();
    if (!reply)
        qWarning("Couldn't download url, no reply");
    else if (reply->error() != QNetworkReply::NoError)
        qWarning("Couldn't download url, error code %d", int(reply->error()));
    else
        m_text = QString::fromUtf8(reply->readAll());
    m_finished = true;
}

QString downloadText(const QString &url, const QMap<QString, QString> &query, int tries, int cycleMs)
{
    HttpLoader loader;
    if (loader.request(url, query)) {
        for (int cycle = 0; cycle < tries; ++cycle) {
            // The reply arrives only through events, and this also runs whatever else is pending
            // in the thread.
            QCoreApplication::processEvents();
            if (loader.isFinished())
                break;
            QThread::msleep(cycleMs);
        }
    }
    return loader.text();
}
