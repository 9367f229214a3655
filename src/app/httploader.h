#pragma once

#include <QMap>
#include <QObject>
#include <QString>

class QNetworkAccessManager;
class QNetworkReply;

// One HTTPS GET whose answer body is kept as text. Only https addresses are
// asked: the answer decides what the program tells its user.
class HttpLoader : public QObject
{
    Q_OBJECT

public:
    explicit HttpLoader(QObject *parent = nullptr);
    ~HttpLoader() override;

    // The address with the query appended: keys in order, names and values percent-encoded.
    static QString requestUrl(const QString &url, const QMap<QString, QString> &query);
    // False when no request was made (not https, or no reply object).
    virtual bool request(const QString &url, const QMap<QString, QString> &query);
    virtual bool isFinished() const { return m_finished; }
    virtual QString text() const { return m_text; }

public slots:
    void onSlotFinished(QNetworkReply *reply);

private:
    QNetworkAccessManager *m_manager = nullptr;
    QString m_text;
    bool m_finished = false;
};

// Sends the GET and waits: pending events once, then a pause of cycleMs, at
// most tries times. The answer's body, or empty when none came in time.
QString downloadText(const QString &url, const QMap<QString, QString> &query, int tries, int cycleMs = 1000);
