// Append finds a file's encoding wherever the file shows it: an HTML meta
// element after a long comment, an XML declaration that runs long, UTF-16
// without a byte-order mark whose first kilobytes hold no NUL byte. Each
// just within the window once read, just past it and ten times past it.
#include "core/settings.h"
#include "io/fileformat.h"
#include "io/outputnode.h"

#include "outputtestsupport.h"

#include "../core/testapplication.h"

#include <QtCore/QTemporaryDir>
#include <QtCore/QTextCodec>

class TestAppendEncodingScans : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void scans_data();
    void scans();

private:
    TestApplication m_application;
    QTemporaryDir m_dir;
};

namespace {

QByteArray encoded(const QString &text, const char *codec)
{
    QTextCodec::ConverterState state(QTextCodec::IgnoreHeader);
    return QTextCodec::codecForName(codec)->fromUnicode(text.constData(), text.size(), &state);
}

QString followed(const QString &encoding)
{
    return QStringLiteral("'%1' is in ") + encoding
           + QStringLiteral(": the rows appended to it are written in ") + encoding
           + QStringLiteral(", not in UTF-8, so that it stays in one encoding.");
}

} // namespace

void TestAppendEncodingScans::initTestCase()
{
    Settings::setFileFormatCatalog(fileFormatCatalog());
    QVERIFY(m_dir.isValid());
}

void TestAppendEncodingScans::scans_data()
{
    QTest::addColumn<int>("fileType");
    QTest::addColumn<QString>("encoding"); // chosen
    QTest::addColumn<QStringList>("columns");
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");
    QTest::addColumn<QStringList>("warnings"); // %1: the path

    const QStringList columns = {QStringLiteral("FN"), QStringLiteral("NOTE")};
    for (const int at : {4000, 4200, 41000}) {
        // The meta element after a comment that ends `at` bytes in.
        const QByteArray start = "<!DOCTYPE html>\n<!-- ";
        const QByteArray head = start + QByteArray(at - start.size() - 5, 'x') + " -->\n"
                                + "<html><head><meta charset=\"windows-1252\"><title>t</title></head><body>\n"
                                  "<table>\n<tr><th>FN</th><th>NOTE</th></tr>\n<tr><td>Ann</td><td>Nic\xe9</td></tr>\n";
        const QByteArray end = "</table>\n</body></html>\n";
        QTest::addRow("HTML meta element at byte %d", at)
            << int(FileFormat::Html) << QStringLiteral("UTF-8") << columns << head + end
            << head + "        <tr>\n          <td>Zo\xeb</td>\n          <td>Paris</td>\n        </tr>\n" + end
            << QStringList{followed(QStringLiteral("windows-1252"))};
    }
    // Past the kilobyte the readers once read, and past the start an append
    // once read of a file larger than twice that.
    for (const int at : {1000, 1100, 10240, 70000}) {
        const QByteArray start = "<?xml version=\"1.0\"";
        const QByteArray name = " encoding=\"ISO-8859-1\"?>";
        const QByteArray declaration = start + QByteArray(at - start.size() - name.size(), ' ') + name;
        QTest::addRow("XML declaration ending at byte %d", at)
            << int(FileFormat::Xml) << QStringLiteral("UTF-8") << columns
            << declaration + "\n<root>\n</root>\n"
            << declaration + "\n<root>\n  <record>\n    <FN>Zo\xeb</FN>\n    <NOTE>Paris</NOTE>\n  </record>\n</root>\n"
            << QStringList{followed(QStringLiteral("ISO-8859-1"))};
    }
    // UTF-16LE text whose first `at` bytes hold no NUL byte: CJK letters.
    for (const int at : {4000, 4200, 41000}) {
        const QString name = QString(at / 2, QChar(0x6771));
        const QStringList cjk = {name, QStringLiteral("NOTE")};
        const QString text = name + QStringLiteral(",NOTE\n\u4eac,\u6587\n");
        for (const char *chosen : {"UTF-16LE", "UTF-16"}) {
            QTest::addRow("UTF-16LE without a mark, its first NUL byte at %d, %s chosen", at, chosen)
                << int(FileFormat::DelimitedText) << QString::fromLatin1(chosen) << cjk << encoded(text, "UTF-16LE")
                << encoded(text + QStringLiteral("Zo\u00eb,Paris\n"), "UTF-16LE") << QStringList();
        }
        QTest::addRow("UTF-16LE without a mark, its first NUL byte at %d, UTF-16BE chosen", at)
            << int(FileFormat::DelimitedText) << QStringLiteral("UTF-16BE") << cjk << encoded(text, "UTF-16LE")
            << encoded(text, "UTF-16LE")
            << QStringList{QStringLiteral("Unable to append to '%1': it has no byte-order mark and its text is not "
                                          "in UTF-16BE: rows in UTF-16BE would make it unreadable. Set 'Encoding' to "
                                          "the file's own.")};
    }
}

void TestAppendEncodingScans::scans()
{
    QFETCH(int, fileType);
    QFETCH(QString, encoding);
    QFETCH(QStringList, columns);
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    QFETCH(QStringList, warnings);

    const QString path = m_dir.filePath(QStringLiteral("scanned.") + QString::number(fileType));
    QVERIFY(writeBytes(path, before));
    auto *output = new OutputNode(fileType, path, QString(), QString());
    output->setWriteMode(int(WriteMode::Append));
    output->setFileComment(QString());
    output->setEncoding(encoding);
    OutputFlow flow(output, makeDataset(columns, {{QStringLiteral("Zo\u00eb"), QStringLiteral("Paris")}}));
    flow.run();
    for (QString &warning : warnings)
        warning = warning.arg(path);
    QCOMPARE(output->warnings(), warnings);
    QCOMPARE(fileBytes(path), after);
}

DARTFOLD_TEST_APPLESS_MAIN(TestAppendEncodingScans)
#include "tst_appendencodingscans.moc"
