#include "../tests/core/testapplication.h"
#include "../tests/graph/testnodes.h"
#include "core/dataset.h"
#include "core/settings.h"
#include "io/fileformat.h"
#include "io/outputnode.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>

#include <algorithm>

namespace {

Dataset table(const QStringList &header, const QList<QStringList> &rows)
{
    Dataset dataset;
    dataset.setColumnCount(header.size());
    for (const QStringList &row : rows)
        dataset.appendRow(row, true);
    dataset.setHeader(header);
    return dataset;
}

} // namespace

// Two Appends of 2 rows into a 10 MB HTML page the program wrote, in UTF-8,
// side by side with two into a CSV file of the same size: the page is read
// whole, by HTML's tokenizer, for its last table; the CSV file whole for its
// header and quotes. Prints the median of each and their ratio.
class BenchHtmlAppend : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void twoAppendsSideBySide();

private:
    // Writes the file whole with rows until it is `bytes` long.
    void writeLarge(int fileType, const QString &path, qint64 bytes);
    qint64 twoAppends(int fileType, const QString &path);

    QTemporaryDir m_dir;
};

void BenchHtmlAppend::initTestCase()
{
    QVERIFY(m_dir.isValid());
    Settings::setFileFormatCatalog(fileFormatCatalog());
}

void BenchHtmlAppend::writeLarge(int fileType, const QString &path, qint64 bytes)
{
    TestScene scene;
    FakeInputNode *input = scene.placeInput({0, 0});
    QList<QStringList> rows;
    // Names and notes with letters outside ASCII, as people's are.
    for (int row = 0; row < 10000; ++row)
        rows.append({QStringLiteral("Zo\u00eb %1").arg(row), QStringLiteral("note, %1 \u00e9t\u00e9").arg(row),
                     QString::number(row * 7)});
    input->source = table({"FN", "NOTE", "NUMBER"}, rows);
    auto *output = scene.place(new OutputNode(fileType, path, QString(), QString()), {240, 0});
    scene.link(input, output);
    input->process(false, false);
    output->process(false, false);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray whole = file.readAll();
    file.close();
    // The rows repeated to the size asked, the page's end kept.
    const int bodyEnd = fileType == int(FileFormat::Html) ? whole.lastIndexOf("      </tbody>") : whole.size();
    const int bodyStart = fileType == int(FileFormat::Html) ? whole.indexOf("        <tr>\r\n          <td>")
                                                              : whole.indexOf('\n') + 1;
    const QByteArray body = whole.mid(bodyStart, bodyEnd - bodyStart);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(whole.left(bodyEnd));
    for (qint64 size = whole.size(); size + body.size() <= bytes; size += body.size())
        file.write(body);
    file.write(whole.mid(bodyEnd));
}

qint64 BenchHtmlAppend::twoAppends(int fileType, const QString &path)
{
    TestScene scene;
    FakeInputNode *input = scene.placeInput({0, 0});
    input->source = table({"FN", "NOTE", "NUMBER"}, {{QStringLiteral("\u00c5sa"), "Oslo", "1"},
                                                           {QStringLiteral("Zo\u00eb"), "Paris", "2"}});
    auto *output = scene.place(new OutputNode(fileType, path, QString(), QString()), {240, 0});
    output->setWriteMode(int(WriteMode::Append));
    scene.link(input, output);
    input->process(false, false);
    QElapsedTimer timer;
    timer.start();
    for (int append = 0; append < 2; ++append) {
        output->setState(int(ItemStatus::NeedsUpdating), false);
        output->process(false, false);
    }
    const qint64 elapsed = timer.nsecsElapsed();
    if (output->state() != int(ItemStatus::UpToDate) || !output->warnings().isEmpty())
        qWarning() << output->warnings();
    return elapsed;
}

void BenchHtmlAppend::twoAppendsSideBySide()
{
    constexpr qint64 size = 10 << 20;
    const QString html = m_dir.filePath(QStringLiteral("large.html"));
    const QString csv = m_dir.filePath(QStringLiteral("large.csv"));
    writeLarge(int(FileFormat::Html), html, size);
    writeLarge(int(FileFormat::DelimitedText), csv, size);
    qInfo("HTML %lld bytes, CSV %lld bytes", QFileInfo(html).size(), QFileInfo(csv).size());
    QVector<qint64> htmlTimes;
    QVector<qint64> csvTimes;
    for (int round = 0; round < 7; ++round) {
        htmlTimes.append(twoAppends(int(FileFormat::Html), html));
        csvTimes.append(twoAppends(int(FileFormat::DelimitedText), csv));
    }
    std::sort(htmlTimes.begin(), htmlTimes.end());
    std::sort(csvTimes.begin(), csvTimes.end());
    const double htmlMs = htmlTimes.at(3) / 1e6;
    const double csvMs = csvTimes.at(3) / 1e6;
    qInfo("two Appends of 2 rows, median of 7: HTML %.1f ms, CSV %.1f ms, ratio %.2f", htmlMs, csvMs, htmlMs / csvMs);
}

int main(int argc, char *argv[])
{
    // The item reads the preferences (blocked extensions, extension table).
    TestApplication application;
    BenchHtmlAppend bench;
    return QTest::qExec(&bench, argc, argv);
}

#include "bench_htmlappend.moc"
