// Pieces of ".transform" documents: the value forms of attributes, the batch
// table, and the auto-recovery snapshot's helpers.
#include <QtTest>

#include "io/autorecovery.h"
#include "io/batchvalues.h"
#include "io/documentvalues.h"

#include "../core/testapplication.h"

#include <QDomDocument>
#include <QXmlStreamWriter>

using namespace DocumentValues;

namespace {

// XML 1.0 does not allow this character, so it can't go through the parser as it is.
const QChar unitSeparator(0x1F);

// Writes one empty element through the function and parses it back.
template<typename Write>
QDomElement roundTrip(Write write, QString *text = nullptr)
{
    QString written;
    QXmlStreamWriter writer(&written);
    // The tag stays open after this call, which lets the function add attributes. writeEndDocument
    // then closes it; without that the text would not parse.
    writer.writeEmptyElement(QStringLiteral("e"));
    write(writer);
    writer.writeEndDocument();
    // The order matters: the text first gets its unit separators as a document has them, and that
    // form is handed to the caller. Before parsing, withStandIns swaps them for a character XML
    // accepts, and the attributes are changed back afterwards.
    written = withUnitSeparators(written);
    if (text)
        *text = written;
    // Static, so that the document outlives the returned element. There is one per type of
    // function passed in, and another call with the same type parses over it, so finish with an
    // element before the next such call.
    static QDomDocument document;
    document.setContent(withStandIns(written));
    QDomElement element = document.documentElement();
    replaceInAttributes(element, QChar(unitSeparatorStandIn), unitSeparator);
    return element;
}

} // namespace

class TestDocumentParts : public QObject
{
    Q_OBJECT

private slots:
    void textIsPercentEncoded();
    void emptyTextIsLeftOut();
    void textLists_data();
    void textLists();
    void intListDropsNonNumbers();
    void points_data();
    void points();
    void colors();
    void readDefaults();
    void windowsPathsReadWithSlashes();
    void batchValues();
    void durationText_data();
    void durationText();
    void autoRecoveryFile();

private:
    // Lives as long as the test object, so its folder is there for each test, as autoRecoveryFile
    // needs.
    TestApplication m_application;
};

void TestDocumentParts::textIsPercentEncoded()
{
    QString written;
    const QString comment = QStringLiteral("a <b> & c\nd \u00e9");
    const QDomElement element = roundTrip([&](QXmlStreamWriter &w) { writeText(w, QStringLiteral("t"), comment); },
                                          &written);
    QVERIFY2(written.contains(QStringLiteral("t=\"a%20%3Cb%3E%20%26%20c%0Ad%20%C3%A9\"")), qPrintable(written));
    QCOMPARE(readText(element, QStringLiteral("t")), comment);
}

void TestDocumentParts::emptyTextIsLeftOut()
{
    const QDomElement element = roundTrip([](QXmlStreamWriter &w) { writeText(w, QStringLiteral("t"), QString()); });
    QVERIFY(!element.hasAttribute(QStringLiteral("t")));
    // Since an empty text writes no attribute, it reads back as the caller's default, not as an
    // empty string.
    QCOMPARE(readText(element, QStringLiteral("t"), QStringLiteral("Meta Info")), QStringLiteral("Meta Info"));
}

void TestDocumentParts::textLists_data()
{
    QTest::addColumn<QStringList>("list");
    QTest::addColumn<QStringList>("readBack");
    QTest::newRow("plain") << QStringList{QStringLiteral("a"), QStringLiteral("b c")}
                           << QStringList{QStringLiteral("a"), QStringLiteral("b c")};
    // A single empty element can't be told from no elements once joined, so it reads back as an
    // empty list. Two empty elements keep a separator between them and survive.
    QTest::newRow("one empty element") << QStringList{QString()} << QStringList();
    QTest::newRow("two empty elements") << QStringList{QString(), QString()} << QStringList{QString(), QString()};
    // A separator or a caret within an element must not split it on reading, although both divide
    // elements in other value forms.
    QTest::newRow("separator inside") << QStringList{QStringLiteral("x") + unitSeparator + QStringLiteral("y")}
                                      << QStringList{QStringLiteral("x") + unitSeparator + QStringLiteral("y")};
    QTest::newRow("caret inside") << QStringList{QStringLiteral("a^b"), QStringLiteral("c")}
                                  << QStringList{QStringLiteral("a^b"), QStringLiteral("c")};
}

void TestDocumentParts::textLists()
{
    QFETCH(QStringList, list);
    QFETCH(QStringList, readBack);
    const QDomElement element = roundTrip([&](QXmlStreamWriter &w) { writeTextList(w, QStringLiteral("l"), list); });
    QCOMPARE(readTextList(element, QStringLiteral("l")), readBack);
}

void TestDocumentParts::intListDropsNonNumbers()
{
    QDomDocument document;
    document.setContent(QStringLiteral("<e a=\"1^x^3\" b=\"\"/>"));
    const QDomElement element = document.documentElement();
    // The x is dropped, not read as 0, so the list gets shorter and positions shift: 3 moves from
    // third to second place.
    QCOMPARE(readIntList(element, QStringLiteral("a")), (QList<int>{1, 3}));
    QVERIFY(readIntList(element, QStringLiteral("b")).isEmpty());
}

void TestDocumentParts::points_data()
{
    QTest::addColumn<QPointF>("point");
    QTest::addColumn<QString>("text");
    // Coordinates are written with six significant digits, which loses precision: 1234567 comes
    // back as 1234570.
    QTest::newRow("six digits") << QPointF(1234567.0, -0.25) << QStringLiteral("1.23457e+06") + unitSeparator + QStringLiteral("-0.25");
    QTest::newRow("rounded") << QPointF(1234.5678, 0) << QStringLiteral("1234.57") + unitSeparator + QStringLiteral("0");
}

void TestDocumentParts::points()
{
    QFETCH(QPointF, point);
    QFETCH(QString, text);
    QString written;
    const QDomElement element = roundTrip([&](QXmlStreamWriter &w) { writePoint(w, QStringLiteral("pos_v12"), point); },
                                          &written);
    QVERIFY2(written.contains(QStringLiteral("pos_v12=\"%1\"").arg(text)), qPrintable(written));
    // The expected value goes through the same six-digit rounding, as the original x would not
    // match.
    QCOMPARE(readPosition(element).x(), QString::number(point.x(), 'g', 6).toDouble());
    QCOMPARE(readPoint(QStringLiteral("1^2")), QPointF(1, 2));
    // Anything but two numbers gives the null point (0, 0): too many parts here, a part that isn't
    // a number below.
    QCOMPARE(readPoint(QStringLiteral("1^2^3")), QPointF());
    QCOMPARE(readPoint(QStringLiteral("a^2")), QPointF());
}

void TestDocumentParts::colors()
{
    QString written;
    QDomElement element = roundTrip([](QXmlStreamWriter &w) { writeColor(w, QStringLiteral("c"), QColor(1, 22, 255)); },
                                    &written);
    QVERIFY2(written.contains(QStringLiteral("c=\"1%1F22%1F255\"")), qPrintable(written));
    QCOMPARE(readColor(element, QStringLiteral("c"), Qt::white), QColor(1, 22, 255));
    // An invalid colour reads back as the default passed in, here white.
    element = roundTrip([](QXmlStreamWriter &w) { writeColor(w, QStringLiteral("c"), QColor()); });
    QCOMPARE(readColor(element, QStringLiteral("c"), Qt::white), QColor(Qt::white));
}

void TestDocumentParts::readDefaults()
{
    QDomDocument document;
    document.setContent(QStringLiteral("<e n=\"x\" f=\"2\" pos=\"3^4\" pos_v12=\"\"/>"));
    const QDomElement element = document.documentElement();
    // Text that isn't a number counts like a missing attribute and gives the default 7, not 0.
    QCOMPARE(readInt(element, QStringLiteral("n"), 7), 7);
    QCOMPARE(readInt(element, QStringLiteral("missing"), -1), -1);
    // The default is false, so the true must come from the 2: flags other than 0 and 1 are
    // accepted.
    QVERIFY(readFlag(element, QStringLiteral("f"), false));
    QVERIFY(readFlag(element, QStringLiteral("missing"), true));
    // An empty pos_v12 falls back to the pos attribute, whose parts are divided by a caret.
    QCOMPARE(readPosition(element), QPointF(3, 4));
}

void TestDocumentParts::windowsPathsReadWithSlashes()
{
    QCOMPARE(documentPath(QStringLiteral("C:\\data\\in.csv")), QStringLiteral("C:/data/in.csv"));
    QCOMPARE(documentPath(QStringLiteral("/data/in.csv")), QStringLiteral("/data/in.csv"));
}

void TestDocumentParts::batchValues()
{
    BatchValues batch;
    QVERIFY(batch.isEmpty());
    batch.setValue(2, QStringLiteral("in"), QStringLiteral("/a.csv"));
    // Setting row 2 in an empty table makes rows 0 and 1 as well. Their cells read as empty text.
    QCOMPARE(batch.rowCount(), 3);
    QCOMPARE(batch.value(2, QStringLiteral("in")), QStringLiteral("/a.csv"));
    QCOMPARE(batch.value(0, QStringLiteral("in")), QString());
    batch.setLogOptions(true, true, QStringLiteral("log.txt"), true);
    QVERIFY(batch.append());
    // Clearing resets the log options along with the rows, so the result equals a new object.
    batch.clear();
    QVERIFY(batch.isEmpty());
    QVERIFY(!batch.verbose());
    QCOMPARE(batch, BatchValues());
}

void TestDocumentParts::durationText_data()
{
    QTest::addColumn<qint64>("seconds");
    QTest::addColumn<QString>("text");
    QTest::newRow("seconds") << qint64(45) << QStringLiteral("45 second(s)");
    QTest::newRow("minutes round up") << qint64(90) << QStringLiteral("2 minute(s)");
    // The unit is chosen before rounding: 3599 seconds are under an hour, so they stay in minutes,
    // and 59.98 rounds to 60. Halves round up, as with 90 seconds, and 200000 seconds are 2.3
    // days, shown as 2.
    QTest::newRow("just under an hour") << qint64(3599) << QStringLiteral("60 minute(s)");
    QTest::newRow("hour") << qint64(3600) << QStringLiteral("1 hour(s)");
    QTest::newRow("hours") << qint64(5400) << QStringLiteral("2 hour(s)");
    QTest::newRow("days") << qint64(200000) << QStringLiteral("2 day(s)");
}

void TestDocumentParts::durationText()
{
    QFETCH(qint64, seconds);
    QFETCH(QString, text);
    // The leading :: is needed because this slot has the same name and hides the function under
    // test.
    QCOMPARE(::durationText(seconds), text);
}

void TestDocumentParts::autoRecoveryFile()
{
    removeAutoRecoveryFile();
    // A missing file has the age -1, which keeps it apart from 0 for a file written just now.
    QCOMPARE(autoRecoveryFileAgeSeconds(), qint64(-1));
    const QString path = autoRecoveryFilePath();
    // If the path lies in the temporary folder, it must be inside this test's own folder, because
    // the test deletes the file.
    QVERIFY(!path.startsWith(QDir::tempPath() + QLatin1Char('/')) || path.contains(m_application.folder()));
    QVERIFY(path.endsWith(QStringLiteral("/DFXAutoRecovery.transform")));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    QVERIFY(autoRecoveryFileAgeSeconds() >= 0);
    QVERIFY(isAutoRecoveryFile(path));
    // The same file by a detour through the parent folder: the check has to compare the resolved
    // place, not the text of the path.
    QVERIFY(isAutoRecoveryFile(QFileInfo(path).path() + QStringLiteral("/../") + QFileInfo(path).dir().dirName()
                               + QStringLiteral("/DFXAutoRecovery.transform")));
    QVERIFY(!isAutoRecoveryFile(QStringLiteral("/tmp/other.transform")));
    removeAutoRecoveryFile();
    QVERIFY(!QFile::exists(path));
    // A window's claim counts while it lives.
    const int before = countRunningInstances();
    {
        const AutoRecoveryClaim claim;
        // Compared with the count taken before, not with 1, since other instances may be running
        // on the machine.
        QCOMPARE(countRunningInstances(), before + 1);
    }
    QCOMPARE(countRunningInstances(), before);
}

DARTFOLD_TEST_APPLESS_MAIN(TestDocumentParts)
#include "tst_documentparts.moc"
