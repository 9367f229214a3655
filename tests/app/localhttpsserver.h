// An HTTPS server on 127.0.0.1 for the update check, in a thread of its own so
// that it answers while the program waits in its own loop. It answers every
// GET with one canned reply and records the request lines. Its certificate is
// a test certificate for 127.0.0.1 that the tests add to the trusted ones.
#pragma once

#include <QFile>
#include <QMutex>
#include <QMutexLocker>
#include <QSemaphore>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslSocket>
#include <QStringList>
#include <QTcpServer>
#include <QThread>
#include <QTimer>

struct CannedReply
{
    QByteArray status = "200 OK";
    QByteArray body;
    int delayMs = 0;
};

class LocalHttpsServer : public QThread
{
public:
    explicit LocalHttpsServer(const CannedReply &reply) : m_reply(reply)
    {
        start();
        m_ready.acquire();
    }
    ~LocalHttpsServer() override
    {
        quit();
        wait();
    }

    static QString certificatePath() { return QStringLiteral(TEST_DATA_DIR "/test-server.crt"); }
    // Makes the program trust the test certificate for the rest of the run.
    static void trustTestCertificate()
    {
        QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
        configuration.addCaCertificates(QSslCertificate::fromPath(certificatePath()));
        QSslConfiguration::setDefaultConfiguration(configuration);
    }

    QString url(const QString &path) const { return QStringLiteral("https://127.0.0.1:%1%2").arg(m_port).arg(path); }
    QStringList requests() const
    {
        QMutexLocker locker(&m_mutex);
        return m_requests;
    }

protected:
    void run() override
    {
        Server server(this);
        server.listen(QHostAddress::LocalHost);
        m_port = server.serverPort();
        m_ready.release();
        exec();
    }

private:
    class Server : public QTcpServer
    {
    public:
        explicit Server(LocalHttpsServer *owner) : m_owner(owner)
        {
            QFile keyFile(QStringLiteral(TEST_DATA_DIR "/test-server.key"));
            keyFile.open(QIODevice::ReadOnly);
            m_key = QSslKey(keyFile.readAll(), QSsl::Rsa);
            m_certificate = QSslCertificate::fromPath(certificatePath()).value(0);
        }

    protected:
        void incomingConnection(qintptr descriptor) override
        {
            auto *socket = new QSslSocket(this);
            socket->setSocketDescriptor(descriptor);
            socket->setLocalCertificate(m_certificate);
            socket->setPrivateKey(m_key);
            connect(socket, &QSslSocket::readyRead, socket, [this, socket] { answer(socket); });
            socket->startServerEncryption();
        }

    private:
        void answer(QSslSocket *socket)
        {
            m_buffer += socket->readAll();
            if (!m_buffer.contains("\r\n\r\n"))
                return;
            {
                QMutexLocker locker(&m_owner->m_mutex);
                m_owner->m_requests.append(QString::fromLatin1(m_buffer.left(m_buffer.indexOf("\r\n"))));
            }
            m_buffer.clear();
            const CannedReply reply = m_owner->m_reply;
            QTimer::singleShot(reply.delayMs, socket, [socket, reply] {
                socket->write("HTTP/1.1 " + reply.status + "\r\nContent-Type: text/xml\r\nContent-Length: "
                              + QByteArray::number(reply.body.size()) + "\r\nConnection: close\r\n\r\n" + reply.body);
                socket->disconnectFromHost();
            });
        }

        LocalHttpsServer *m_owner;
        QSslKey m_key;
        QSslCertificate m_certificate;
        QByteArray m_buffer;
    };

    CannedReply m_reply;
    QSemaphore m_ready;
    int m_port = 0;
    mutable QMutex m_mutex;
    QStringList m_requests;
};
