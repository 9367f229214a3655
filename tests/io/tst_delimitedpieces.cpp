/*
 * Compares two ways of reading one delimited UTF-8 file: as a whole, and cut into pieces of 64
 * bytes that are parsed on several threads. For each text the rows, warnings and information of
 * both reads must agree, and a direct call of readUtf8Pieces() then shows whether the file was
 * really split. A last test throws from the progress callback to check that the exception gets out
 * and leaves no rows behind. The piece size is a setting that outlives the read, so each change of
 * it is followed by a return to 8 MiB.
 */
#include "core/dataset.h"
#include "io/delimitedpieces.h"
#include "io/rowcollector.h"
#include "io/textfilereader.h"
#include "io/textreadoptions.h"

#include <QtTest/QtTest>

#include <stdexcept>

#include "testmain.h"

namespace {

// Small pieces, so that files of a few kilobytes are read on several threads.
constexpr qint64 smallPiece = 64;
constexpr int pieceCount = 8;
// Larger than any text here, so the file is never cut. The cast comes before the shift because an
// int cannot be shifted by 40 bits.
constexpr qint64 wholeFile = qint64(1) << 40;

QByteArray repeated(int count, const std::function<QByteArray(int)> &line)
{
    QByteArray text;
    for (int i = 0; i < count; ++i)
        text += line(i);
    return text;
}

QByteArray number(int i)
{
    return QByteArray::number(i);
}

struct Read
{
    Dataset dataset;
    QStringList warnings;
    QStringList information;
};

// The setting holds until the next call of setUtf8Pieces(), so it is put back right after the
// read, before any check can end the test.
Read readFile(const QString &path, const TextReadOptions &options, qint64 piece)
{
    setUtf8Pieces(piece, pieceCount);
    TextReadResult result = readTextFile(options);
    setUtf8Pieces(qint64(8) << 20, 0);
    return {result.dataset, result.warnings, result.information};
}

} // namespace

// A large UTF-8 file is split at line ends and its pieces parsed on several
// threads; whatever the split, the rows, warnings and counts must be those
// of reading the file whole.
class TestDelimitedPieces : public QObject
{
    Q_OBJECT

private slots:
    void piecesReadAsTheWholeFile_data();
    void piecesReadAsTheWholeFile();
    void progressEndsTheRead();

private:
    QTemporaryDir m_dir;
};

void TestDelimitedPieces::piecesReadAsTheWholeFile_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("quoting");
    QTest::addColumn<bool>("clean");
    QTest::addColumn<int>("ignoredRows");

    const int quoted = int(Quoting::Quoted);
    // The first rows, such as r0,a,b0 with its line end, are 8 bytes long, so a piece holds about
    // eight of them.
    QTest::newRow("plain rows") << repeated(400, [](int i) -> QByteArray { return "r" + number(i) + ",a,b" + number(i % 7) + "\n"; })
                                << quoted << false << 0;
    // A cut can fall inside a quoted value, where a line feed does not end a row. Whether it does
    // depends on the quotes in all the text before it.
    QTest::newRow("quoted line breaks and doubled quotes")
        << repeated(300, [](int i) -> QByteArray { return number(i) + ",\"one\ntwo, \"\"x\"\"\n\",end\n"; }) << quoted << false << 0;
    // The quoted field holds 200 times 5 bytes, which is 1000 and more than 15 pieces, so several
    // pieces in a row contain no end of a row at all.
    QTest::newRow("one quoted field over several pieces")
        << repeated(60, [](int i) -> QByteArray { return number(i) + ",a\n"; }) + "x,\"" + repeated(200, [](int) -> QByteArray { return QByteArray("long\n"); })
               + "\",y\n" + repeated(60, [](int i) -> QByteArray { return number(i) + ",b\n"; })
        << quoted << false << 0;
    QTest::newRow("CR LF, also inside quotes")
        << repeated(300, [](int i) -> QByteArray { return number(i) + ",\"a\r\nb\",c\r\n"; }) << quoted << false << 0;
    // The characters take 2, 3 and 4 bytes, and the mark at the start must not end up in the first
    // value.
    QTest::newRow("byte-order mark and multi-byte characters")
        << "\xEF\xBB\xBF" + repeated(300, [](int i) -> QByteArray { return number(i) + QByteArray(",\xC3\xA9\xE6\x97\xA5,\xF0\x9F\x98\x80\n"); })
        << quoted << false << 0;
    // Rows 160, 200, 240 and 280, counted from 0, carry the bad byte: four in all, the first in
    // input row 161. To report that number, a later piece must know how many rows came before it.
    QTest::newRow("bytes that are not UTF-8, in later pieces only")
        << repeated(300, [](int i) -> QByteArray { return number(i) + (i >= 150 && i % 40 == 0 ? ",Jos\xE9\n" : ",a\n"); })
        << quoted << false << 0;
    // Row 250 alone has five columns where the others have at most four, so the widest row turns
    // up in a late piece and the column count has to grow to fit it.
    QTest::newRow("ragged and empty rows, cleaned")
        << repeated(300,
                    [](int i) -> QByteArray {
                        return i % 13 == 0 ? QByteArray("\n")
                                           : " " + number(i) + " ," + QByteArray(i % 5, 'x') + "\t,z" + (i % 17 ? "" : ",w") + (i == 250 ? ",v,u" : "")
                                                 + "\n";
                    })
        << quoted << true << 0;
    QTest::newRow("ignored rows in the first piece")
        << repeated(300, [](int i) -> QByteArray { return number(i) + ",a\n"; }) << quoted << false << 3;
    // A row takes at least 4 bytes, so the first piece holds no more than 16 of them and 250 rows
    // to skip reach far past it.
    QTest::newRow("ignored rows past the first piece")
        << repeated(300, [](int i) -> QByteArray { return number(i) + (i % 3 ? ",a\n" : ",a,b\n"); }) << quoted << false << 250;
    QTest::newRow("last row without line end")
        << repeated(300, [](int i) -> QByteArray { return number(i) + ",a\n"; }) + "last,row" << quoted << false << 0;
    QTest::newRow("quote left open at the end")
        << repeated(300, [](int i) -> QByteArray { return number(i) + ",a\n"; }) + "x,\"open\nrest\n" << quoted << false << 0;
    QTest::newRow("unquoted: quotes are text")
        << repeated(300, [](int i) -> QByteArray { return number(i) + ",\"a\nb\",c\n"; }) << int(Quoting::Unquoted) << false << 0;
}

void TestDelimitedPieces::piecesReadAsTheWholeFile()
{
    QFETCH(QByteArray, text);
    QFETCH(int, quoting);
    QFETCH(bool, clean);
    QFETCH(int, ignoredRows);
    const QString path = m_dir.filePath(QStringLiteral("pieces.csv"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
    file.close();

    TextReadOptions options;
    options.path = path;
    options.delimiterType = DelimiterType::Comma;
    options.quoting = Quoting(quoting);
    options.trimWhitespace = clean;
    options.simplifyWhitespace = clean;
    options.ignoreEmptyRows = clean;
    options.ignoredRows = ignoredRows;

    const Read whole = readFile(path, options, wholeFile);
    // Two empty results would also be equal, so the reference read has to have found something.
    QVERIFY(whole.dataset.rowCount() > 0);
    const Read pieces = readFile(path, options, smallPiece);
    QCOMPARE(pieces.dataset.columnCount(), whole.dataset.columnCount());
    QCOMPARE(pieces.dataset.rowCount(), whole.dataset.rowCount());
    // Going row by row lets a failure show the two rows that differ, which comparing whole
    // datasets would not.
    for (int row = 0; row < whole.dataset.rowCount(); ++row)
        QCOMPARE(pieces.dataset.constRow(DataIndex(row)), whole.dataset.constRow(DataIndex(row)));
    QCOMPARE(pieces.warnings, whole.warnings);
    if (text.contains("Jos\xE9"))
        QVERIFY(whole.warnings.contains(QStringLiteral("4 byte sequence(s) are not valid UTF-8 and read as '\uFFFD', "
                                                       "the first in input row 161, column 2. Set 'Encoding' option to "
                                                       "the file's encoding.")));
    QCOMPARE(pieces.information, whole.information);

    // The file really was read in pieces, unless rows to skip reach past
    // the first one.
    DelimitedSyntax syntax;
    // This third read goes past readTextFile(), whose result does not tell whether the file was
    // split. The syntax is set by hand to match the options.
    syntax.quoted = options.quoting == Quoting::Quoted;
    Dataset dataset;
    RowCollector rows(dataset, options);
    setUtf8Pieces(smallPiece, pieceCount);
    qint64 lastDone = 0;
    const bool split = readUtf8Pieces(path, syntax, options, dataset, rows, [&](qint64 done) { lastDone = done; });
    setUtf8Pieces(qint64(8) << 20, 0);
    // False means that the function left the file to the ordinary reader. Of the ignored counts
    // used here, 0 and 3 allow a split and 250 does not.
    QCOMPARE(split, ignoredRows < 100);
    if (split) {
        // Progress counts bytes of the file, not characters, and has to end at its full size.
        QCOMPARE(lastDone, qint64(text.size()));
        // The collector must be finished before the dataset is compared, since it is what fills
        // it.
        rows.finish();
        QVERIFY(dataset == whole.dataset);
    }
}

// Stop and the memory ceiling throw out of the progress: the threads end
// and the exception reaches the caller.
void TestDelimitedPieces::progressEndsTheRead()
{
    const QString path = m_dir.filePath(QStringLiteral("stop.csv"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // About 269,000 bytes, or some 4,200 pieces, so much of the file is still unread when the
    // progress first throws.
    file.write(repeated(20000, [](int i) -> QByteArray { return number(i) + ",\"a\nb\",c\n"; }));
    file.close();

    TextReadOptions options;
    options.path = path;
    Dataset dataset;
    RowCollector rows(dataset, options);
    setUtf8Pieces(smallPiece, pieceCount);
    bool thrown = false;
    try {
        readUtf8Pieces(path, DelimitedSyntax(), options, dataset, rows,
                       [](qint64) { throw std::runtime_error("stopped"); });
    } catch (const std::runtime_error &) {
        thrown = true;
    }
    // Placed after the catch, so the setting is put back whether or not the read threw.
    setUtf8Pieces(qint64(8) << 20, 0);
    QVERIFY(thrown);
    // Finishing the collector after the broken read must not bring out rows from the pieces
    // already parsed.
    rows.finish();
    QCOMPARE(dataset.rowCount(), 0);
}

DARTFOLD_TEST_GUILESS_MAIN(TestDelimitedPieces)
#include "tst_delimitedpieces.moc"
