// The update check: reading the service's answer, the question sent, the
// download over HTTPS from a local server, and what the window tells the user.
#include <QtTest>

#include "app/httploader.h"
#include "app/mainwindow.h"
#include "app/updatecheck.h"
#include "core/appaccess.h"
#include "core/settings.h"
#include "core/systeminfo.h"

#include "../core/testapplication.h"
#include "localhttpsserver.h"

#include <QDesktopServices>
#include <QUrlQuery>

namespace {

// Builds an answer of the service with one version in it. Both values go in as they are, so a
// caller must escape characters that mean something in XML.
QByteArray answerXml(const QByteArray &version, const QByteArray &url)
{
    return "<?xml version=\"1.0\"?><updates><windows><latest version=\"" + version + "\" url=\"" + url
           + "\"/></windows></updates>";
}

// Counts the update-check events the window posts to itself.
class EventCounter : public QObject
{
public:
    int count = 0;

protected:
    // Returning true keeps the event from the window: the check is counted but does not start, so
    // no server is needed. Other events go on to the window as usual.
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (int(event->type()) == MainWindow::updateCheckEventType) {
            ++count;
            return true;
        }
        return false;
    }
};

// Stands in for the browser and keeps the addresses it is asked to open. Qt calls openUrl by its
// name, so it has to remain a slot of a Q_OBJECT class under that name.
class UrlCatcher : public QObject
{
    Q_OBJECT

public:
    QList<QUrl> urls;

public slots:
    void openUrl(const QUrl &url) { urls.append(url); }
};

} // namespace

class TestUpdateCheck : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void readAnswer_data();
    void readAnswer();
    void questionNamesNobody();
    void queryIsPercentEncoded();
    void downloadOverHttps_data();
    void downloadOverHttps();
    void plainHttpIsNotAsked();
    void newerVersionOffered();
    void failedCheckTellsTheUser();
    void automaticCheckWaitsItsInterval_data();
    void automaticCheckWaitsItsInterval();

private:
    TestApplication m_application;
    UrlCatcher m_catcher;
};

// The certificate has to be trusted before a test talks to the local server over HTTPS. The
// handler takes https addresses only.
void TestUpdateCheck::initTestCase()
{
    LocalHttpsServer::trustTestCertificate();
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &m_catcher, "openUrl");
}

// Qt keeps a pointer to m_catcher, which goes away with this object, so the handler is taken out
// first.
void TestUpdateCheck::cleanupTestCase()
{
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
}

// Runs before every test and every data row, so the counts of messages and opened addresses below
// concern one check only.
void TestUpdateCheck::init()
{
    m_application.messages.clear();
    m_catcher.urls.clear();
}

// The replies are compared with version 2.9.0, which readAnswer() passes in. 2.10.0 must be newer
// because parts compare as numbers; as text, "10" would sort before "9". 2.8.9 is older because
// the middle part decides before the last. A version needs three numeric parts, so 3.0 is refused
// though it would be higher.
void TestUpdateCheck::readAnswer_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<int>("kind");
    const QByteArray page = "https://example.org/download";
    QTest::newRow("nothing") << "" << int(UpdateAnswer::NoReply);
    // The elements are never closed, so this is not well-formed XML.
    QTest::newRow("not xml") << "<updates><windows>" << int(UpdateAnswer::NotXml);
    QTest::newRow("same") << QString::fromLatin1(answerXml("2.9.0", page)) << int(UpdateAnswer::Same);
    QTest::newRow("newer minor, two digits") << QString::fromLatin1(answerXml("2.10.0", page)) << int(UpdateAnswer::Newer);
    QTest::newRow("older") << QString::fromLatin1(answerXml("2.8.9", page)) << int(UpdateAnswer::Older);
    QTest::newRow("two parts") << QString::fromLatin1(answerXml("3.0", page)) << int(UpdateAnswer::BadVersion);
    QTest::newRow("not a number") << QString::fromLatin1(answerXml("2.9.x", page)) << int(UpdateAnswer::BadVersion);
    QTest::newRow("newer without address") << QString::fromLatin1(answerXml("3.0.0", "")) << int(UpdateAnswer::BadVersion);
    // The page offered must be https: a reply must not send the user elsewhere.
    QTest::newRow("plain http page") << QString::fromLatin1(answerXml("3.0.0", "http://example.org/"))
                                     << int(UpdateAnswer::BadVersion);
    QTest::newRow("program page") << QString::fromLatin1(answerXml("3.0.0", "file:///usr/bin/sh"))
                                  << int(UpdateAnswer::BadVersion);
}

void TestUpdateCheck::readAnswer()
{
    QFETCH(QString, reply);
    QFETCH(int, kind);
    QCOMPARE(int(UpdateAnswer::read(reply, 2, 9, 0).kind), kind);
}

void TestUpdateCheck::questionNamesNobody()
{
    const QMap<QString, QString> automatic = updateQuery(true, 1, 12);
    // QMap returns its keys sorted, and the whole list is compared, so a further key added to the
    // question fails here.
    QCOMPARE(automatic.keys(), (QStringList{"f", "p", "s", "v"}));
    // Interval 1 is the weekly one and is sent as 7. A check that is not automatic sends "m" in
    // its place, whatever the interval.
    QCOMPARE(automatic.value(QStringLiteral("f")), QStringLiteral("7"));
    QCOMPARE(automatic.value(QStringLiteral("s")), QStringLiteral("12"));
    // The version is not an argument of updateQuery(), so this text has to change along with the
    // program's version.
    QCOMPARE(automatic.value(QStringLiteral("v")), QStringLiteral("2.9.0"));
    QCOMPARE(updateQuery(false, 1, 12).value(QStringLiteral("f")), QStringLiteral("m"));
    // Looks at the complete address as it would be sent, not just at the keys, for the text that
    // identifies the machine.
    const QString sent = HttpLoader::requestUrl(QStringLiteral("https://h/u"), automatic);
    QVERIFY(!sent.contains(machineIdText()));
}

void TestUpdateCheck::queryIsPercentEncoded()
{
    QCOMPARE(HttpLoader::requestUrl(QStringLiteral("https://h/updates.php"),
                                    {{QStringLiteral("b"), QStringLiteral("x & y")}, {QStringLiteral("a"), QStringLiteral("\u00e9~")}}),
             QStringLiteral("https://h/updates.php?a=%C3%A9~&b=x%20%26%20y"));
    // With no parameters the address gets no question mark.
    QCOMPARE(HttpLoader::requestUrl(QStringLiteral("https://h/u"), {}), QStringLiteral("https://h/u"));
}

// The time allowed is the tries times the 50 ms passed in the test. 40 tries give up to 2000 ms,
// ample for a local server, while 4 give 200 ms and end long before the answer delayed by 1500 ms.
void TestUpdateCheck::downloadOverHttps_data()
{
    QTest::addColumn<QByteArray>("status");
    QTest::addColumn<int>("delayMs");
    QTest::addColumn<int>("tries");
    QTest::addColumn<QString>("expected");
    QTest::newRow("answer") << QByteArray("200 OK") << 0 << 40 << "hello";
    QTest::newRow("not found") << QByteArray("404 Not Found") << 0 << 40 << "";
    QTest::newRow("no tries, no wait") << QByteArray("200 OK") << 0 << 0 << "";
    QTest::newRow("answer too late") << QByteArray("200 OK") << 1500 << 4 << "";
}

void TestUpdateCheck::downloadOverHttps()
{
    QFETCH(QByteArray, status);
    QFETCH(int, delayMs);
    QFETCH(int, tries);
    QFETCH(QString, expected);
    LocalHttpsServer server({status, "hello", delayMs});
    // 203 is Qt's number for content not found, which a 404 turns into. The message has to be
    // announced before the download; Qt Test also fails the test if it does not come.
    if (status.startsWith("404"))
        QTest::ignoreMessage(QtWarningMsg, "Couldn't download url, error code 203");
    QElapsedTimer timer;
    timer.start();
    QCOMPARE(downloadText(server.url(QStringLiteral("/updates.php")), {{QStringLiteral("f"), QStringLiteral("m")}},
                          tries, 50),
             expected);
    // Only in these rows is the request sure to have reached the server. value(0) gives an empty
    // text if there was none, so the comparison fails instead of the program stopping.
    if (tries > 0 && delayMs == 0)
        QCOMPARE(server.requests().value(0), QStringLiteral("GET /updates.php?f=m HTTP/1.1"));
    // A wide limit that catches a download that hangs, not one that is a little slow.
    QVERIFY(timer.elapsed() < 5000);
}

void TestUpdateCheck::plainHttpIsNotAsked()
{
    QTest::ignoreMessage(QtWarningMsg, "Couldn't download url, only https addresses are asked");
    HttpLoader loader;
    QVERIFY(!loader.request(QStringLiteral("http://127.0.0.1:1/updates.php"), {}));
    // A refused request must count as finished, or a caller waiting for the loader would wait for
    // an answer that cannot come.
    QVERIFY(loader.isFinished());
    QVERIFY(loader.text().isEmpty());
}

void TestUpdateCheck::newerVersionOffered()
{
    // The address is escaped for XML here. Reading the answer turns it back into <b>, and the
    // message must then show it percent-encoded as %3Cb%3E.
    LocalHttpsServer server({"200 OK", answerXml("2.10.1", "https://example.org/get?x=&lt;b&gt;"), 0});
    settings()->setUpdateCheckUrl(server.url(QStringLiteral("/updates.php")));
    // The number of sessions goes out with the question and is looked for below as s=4.
    settings()->setValue(QStringLiteral("sessions"), 4);
    MainWindow window({QStringLiteral("dartfold")});
    window.setUpdateCheckTiming(100, 0);
    window.checkForUpdates(false);
    QCOMPARE(settings()->lastUpdatedCheck(), QDate::currentDate());
    // A request line reads "GET /path?query HTTP/1.1"; the part between the two spaces is the
    // address with its parameters.
    const QUrlQuery query(QUrl(server.requests().value(0).section(QLatin1Char(' '), 1, 1)));
    QCOMPARE(query.queryItemValue(QStringLiteral("f")), QStringLiteral("m"));
    QCOMPARE(query.queryItemValue(QStringLiteral("s")), QStringLiteral("4"));
    QVERIFY(!query.hasQueryItem(QStringLiteral("m")));
    QCOMPARE(m_application.messages.size(), 1);
    const QString text = m_application.messages.first().text;
    QVERIFY2(text.startsWith(QStringLiteral("New version available!\nYou are using %1.\nThe latest production "
                                            "version is v2.10.1.").arg(versionText())),
             qPrintable(text));
    // The page is shown as text, with nothing in it that could be read as markup.
    QVERIFY(text.endsWith(QLatin1String("https://example.org/get?x=%3Cb%3E")));
    // Opened only because the user said OK.
    QCOMPARE(m_catcher.urls.size(), 1);
    QCOMPARE(m_catcher.urls.first().host(), QStringLiteral("example.org"));
}

// The plain http address is turned down before anything is sent, so the failure does not depend on
// the network. The user gets one message, and no page is opened.
void TestUpdateCheck::failedCheckTellsTheUser()
{
    settings()->setUpdateCheckUrl(QStringLiteral("http://127.0.0.1:1/updates.php"));
    QTest::ignoreMessage(QtWarningMsg, "Couldn't download url, only https addresses are asked");
    MainWindow window({QStringLiteral("dartfold")});
    window.setUpdateCheckTiming(10, 0);
    window.checkForUpdates(true);
    QCOMPARE(m_application.messages.size(), 1);
    QVERIFY(m_application.messages.first().text.startsWith(
        QStringLiteral("Unable to retrieve updates information. Please ensure you have a working Internet "
                       "connection and your firewall is not blocking Dartfold.")));
    QCOMPARE(m_application.messages.first().icon, QMessageBox::Critical);
    QVERIFY(m_catcher.urls.isEmpty());
}

// Interval 0 is daily, 1 is weekly and 3 is never; -1 days stands for no date stored. The rows at
// six and seven days hold the border: a week must have passed in full. A first session does not
// check even if no check was ever made, while a second one may.
void TestUpdateCheck::automaticCheckWaitsItsInterval_data()
{
    QTest::addColumn<int>("sessions");
    QTest::addColumn<int>("interval");
    QTest::addColumn<int>("daysAgo");
    QTest::addColumn<bool>("checks");
    QTest::newRow("first starts") << 1 << 1 << -1 << false;
    QTest::newRow("never") << 5 << 3 << -1 << false;
    QTest::newRow("never checked") << 5 << 1 << -1 << true;
    QTest::newRow("weekly, six days ago") << 5 << 1 << 6 << false;
    QTest::newRow("weekly, seven days ago") << 5 << 1 << 7 << true;
    QTest::newRow("daily, yesterday") << 2 << 0 << 1 << true;
}

void TestUpdateCheck::automaticCheckWaitsItsInterval()
{
    QFETCH(int, sessions);
    QFETCH(int, interval);
    QFETCH(int, daysAgo);
    QFETCH(bool, checks);
    MainWindow window({QStringLiteral("dartfold")});
    // Written after the window is made, so these values hold when it decides, whatever making the
    // window stored.
    settings()->setValue(QStringLiteral("sessions"), sessions);
    settings()->setValue(QStringLiteral("auto_update_interval"), interval);
    if (daysAgo < 0)
        settings()->remove(QStringLiteral("last_updated_check"));
    else
        settings()->setLastUpdatedCheck(QDate::currentDate().addDays(-daysAgo));
    EventCounter counter;
    window.installEventFilter(&counter);
    window.onAutoCheckForUpdates();
    // Delivers the posted event at once, without an event loop. If the window posted none, nothing
    // happens and the count stays 0.
    QCoreApplication::sendPostedEvents(&window, MainWindow::updateCheckEventType);
    QCOMPARE(counter.count, checks ? 1 : 0);
    // Leaves the interval at "never", so that a window made later does not check by itself.
    settings()->setValue(QStringLiteral("auto_update_interval"), 3);
}

DARTFOLD_TEST_APPLESS_MAIN(TestUpdateCheck)
#include "tst_updatecheck.moc"
