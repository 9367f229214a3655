// Append reads a file once: while its bytes are ASCII any encoding that
// reads ASCII as itself reads the same text, and a file that names no
// encoding is scanned as UTF-8 where its bytes first leave ASCII and are
// UTF-8. Large files (many blocks of the read) whose bytes beyond ASCII
// come early or late, in UTF-8 or in the chosen windows-1252, or both, end
// as the same file made small ends: the rows in the encoding it shows, or
// the file kept with the same reason.
#include "core/settings.h"
#include "io/fileformat.h"
#include "io/outputnode.h"

#include "outputtestsupport.h"

#include "../core/testapplication.h"

#include <QtCore/QTemporaryDir>
#include <QtCore/QTextCodec>

class TestAppendReadOnce : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void largeAsSmall_data();
    void largeAsSmall();

private:
    // Appends the rows to the file of that name holding the bytes, with
    // windows-1252 chosen; the item's warnings and information (the path
    // as %1), and the file after it from `from` on.
    QStringList append(const QString &name, int fileType, const QByteArray &bytes, int from, QByteArray *after);

    TestApplication m_application;
    QTemporaryDir m_dir;
};

namespace {

// A part of the text between the file's first line and its end, repeated
// until it is that many bytes long.
QByteArray repeated(const QByteArray &part, int size)
{
    QByteArray bytes;
    bytes.reserve(size + part.size());
    while (bytes.size() < size)
        bytes += part;
    return bytes;
}

} // namespace

void TestAppendReadOnce::initTestCase()
{
    Settings::setFileFormatCatalog(fileFormatCatalog());
    QVERIFY(m_dir.isValid());
}

QStringList TestAppendReadOnce::append(const QString &name, int fileType, const QByteArray &bytes, int from,
                                      QByteArray *after)
{
    const QString path = m_dir.filePath(name);
    writeBytes(path, bytes);
    auto *output = new OutputNode(fileType, path, QString(), QString());
    output->setWriteMode(int(WriteMode::Append));
    output->setEncoding(QStringLiteral("windows-1252"));
    output->setFileComment(QString());
    OutputFlow flow(output, makeDataset({"FN", "NOTE"}, {{QStringLiteral("Zo\u00eb"), QStringLiteral("x")}}));
    flow.run();
    QStringList messages = output->warnings();
    for (const QString &text : output->information()) {
        if (!text.startsWith(QLatin1String("Line endings=")) && !text.startsWith(QLatin1String("Value types="))
            && text.contains(path))
            messages.append(text);
    }
    messages.replaceInStrings(path, QStringLiteral("%1"));
    const QByteArray now = fileBytes(path);
    *after = now.left(from) == bytes.left(from) ? now.mid(from) : now;
    return messages;
}

void TestAppendReadOnce::largeAsSmall_data()
{
    QTest::addColumn<int>("fileType");
    QTest::addColumn<QByteArray>("start");
    QTest::addColumn<QByteArray>("part"); // repeated in the middle: ASCII
    QTest::addColumn<QByteArray>("end");

    const int csv = int(FileFormat::DelimitedText);
    const int json = int(FileFormat::Json);
    const QByteArray csvPart = "Ann,Nice\n";
    const QByteArray jsonPart = "{\"FN\": \"Ann\", \"NOTE\": \"Nice\"},\n";
    const QByteArray jsonEnd = "{\"FN\": \"Bob\", \"NOTE\": \"Rome\"}]\n";
    QTest::newRow("CSV, ASCII, then UTF-8 at its end") << csv << QByteArray("FN,NOTE\n") << csvPart
                                                      << QByteArray("Zo\xc3\xab,Paris\n");
    QTest::newRow("CSV, windows-1252 first, then ASCII") << csv << QByteArray("FN,NOTE\ncaf\xe9,x\n") << csvPart
                                                         << QByteArray("Bob,Rome\n");
    QTest::newRow("CSV, UTF-8 first, windows-1252 at its end")
        << csv << QByteArray("FN,NOTE\nZo\xc3\xab,x\n") << csvPart << QByteArray("caf\xe9,x\n");
    QTest::newRow("CSV, all ASCII") << csv << QByteArray("FN,NOTE\n") << csvPart << QByteArray("Bob,Rome\n");
    QTest::newRow("JSON, ASCII, then UTF-8 at its end")
        << json << QByteArray("[\n") << jsonPart << QByteArray("{\"FN\": \"Zo\xc3\xab\"}]\n");
    QTest::newRow("JSON, windows-1252 first, then ASCII")
        << json << QByteArray("[{\"FN\": \"caf\xe9\"},\n") << jsonPart << jsonEnd;
    QTest::newRow("JSON, UTF-8 first, windows-1252 at its end")
        << json << QByteArray("[{\"FN\": \"Zo\xc3\xab\"},\n") << jsonPart << QByteArray("{\"FN\": \"caf\xe9\"}]\n");
}

void TestAppendReadOnce::largeAsSmall()
{
    QFETCH(int, fileType);
    QFETCH(QByteArray, start);
    QFETCH(QByteArray, part);
    QFETCH(QByteArray, end);
    const QString suffix = fileType == int(FileFormat::Json) ? QStringLiteral(".json") : QStringLiteral(".csv");
    // Three blocks of the read and more, and one.
    const QByteArray large = start + repeated(part, 3 << 20) + end;
    const QByteArray small = start + part + end;
    QByteArray largeAfter;
    QByteArray smallAfter;
    // Rows go in at the end, or before the end of a JSON array.
    const QStringList largeSaid =
        append(QStringLiteral("large") + suffix, fileType, large, large.size() - end.size(), &largeAfter);
    const QStringList smallSaid =
        append(QStringLiteral("small") + suffix, fileType, small, small.size() - end.size(), &smallAfter);
    QCOMPARE(largeSaid, smallSaid);
    QCOMPARE(largeAfter, smallAfter);
}

DARTFOLD_TEST_APPLESS_MAIN(TestAppendReadOnce)
#include "tst_appendreadonce.moc"
