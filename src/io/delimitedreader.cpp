/*
 * Reads delimited or plain text from a stream into the dataset of a TextReadResult, along with its
 * messages and state. readDelimited settles the delimiter and readDelimitedRows the quoting;
 * quoted and unquoted reads then meet in readDelimitedText, which parses either raw UTF-8 bytes or
 * decoded text. Both ways fill one RowCollector, and finishDelimitedRead turns its counts and the
 * quote faults into messages. Plain text needs no parser and goes line by line. Each read seeks to
 * the start itself, so the sample taken to guess a delimiter is not lost to it.
 */
#include "io/delimitedreader.h"

#include "core/codepoints.h"
#include "core/enumtexts.h"
#include "io/delimitedpieces.h"
#include "io/readmemorycheck.h"
#include "io/rowcollector.h"
#include "io/textreadoptions.h"

#include <QFile>
#include <QTextCodec>
#include <QTextStream>

#include <limits>
#include <new>

namespace {

constexpr int guessSampleSize = 4096;
constexpr int chunkSize = 2048;
constexpr int utf8Mib = 106;
constexpr qint64 quotedProgressStep = 50000;
constexpr qint64 lineProgressStep = 10000;
// What a row takes in the list of rows of the cell store.
constexpr double rowReferenceBytes = 16;

void reportProgress(const ReadProgress &progress, qint64 done, qint64 total, qint64 every)
{
    if (progress)
        progress(done, total, every);
}

// The readers count characters by lines: the line plus its line end, never past the total.
class LineProgress
{
public:
    LineProgress(const ReadProgress &progress, qint64 total) : m_progress(progress), m_total(total) {}
    void advance(int lineLength)
    {
        // Two is added for the line end even when it is a single character or absent, so the count
        // can run ahead of the text. With a total of 10, two lines of 4 give 6 and then 10, not
        // 12.
        m_count = qMin(m_count + lineLength + 2, m_total);
        reportProgress(m_progress, m_count, m_total, lineProgressStep);
    }

private:
    // A reference, not a copy: the callback must outlive this object.
    const ReadProgress &m_progress;
    qint64 m_total;
    qint64 m_count = 0;
};

void addEmptyRowText(const RowCollector &rows, TextReadResult &result)
{
    if (rows.emptyRowCount() > 0)
        result.information.append(QStringLiteral("%1 empty row(s) ignored").arg(rows.emptyRowCount()));
}

// Both ways of parsing end here. The counts and warnings are taken from the collector only after
// its finish, and the quote faults must already hold the faults of the whole text, with row
// numbers counted from its start.
void finishDelimitedRead(RowCollector &rows, const QuoteFaults &quoteFaults, TextReadResult &result)
{
    rows.finish();
    addEmptyRowText(rows, result);
    const FirstPlaceCount &textAfterQuote = quoteFaults.textAfterQuote;
    if (textAfterQuote.count() > 0)
        result.warnings.append(QStringLiteral("%1 field(s) have text after their closing quote, read as part of the "
                                              "field up to the next delimiter; the first in input row %2, column %3.")
                                   .arg(textAfterQuote.count())
                                   .arg(textAfterQuote.firstRow())
                                   .arg(textAfterQuote.firstColumn()));
    const FirstPlaceCount &unclosed = quoteFaults.unclosedQuote;
    if (unclosed.count() > 0)
        result.warnings.append(QStringLiteral("The quote that opens the field in input row %1, column %2 is never "
                                              "closed: the rest of the text is read as part of that field.")
                                   .arg(unclosed.firstRow())
                                   .arg(unclosed.firstColumn()));
    result.warnings.append(rows.widths().warnings());
    result.undecodable = rows.undecodable();
}

} // namespace

void readDelimited(QTextStream &stream, qint64 total, const TextReadOptions &options,
                   TextReadResult &result, const ReadProgress &progress)
{
    QString delimiter;
    if (options.delimiterType == DelimiterType::Automatic) {
        QString message;
        delimiter = guessDelimiter(stream, message);
        result.information.append(message);
    } else if (options.delimiterType == DelimiterType::Custom) {
        // One code point, not one QChar, so a delimiter written as a surrogate pair stays whole.
        // The result stays a QString for the same reason.
        delimiter = leftCodePoints(options.customDelimiter, 1);
    } else {
        delimiter = delimiterChar(options.delimiterType, QChar());
    }
    readDelimitedRows(stream, total, delimiter, options, result, progress);
}

QChar guessDelimiter(QTextStream &stream, QString &message)
{
    stream.seek(0);
    const QString sample = stream.read(guessSampleSize);
    QStringList countTexts;
    int bestType = int(DelimiterType::Comma);
    int bestCount = 0;
    // Plain counts over the sample, so delimiters inside quoted fields count too. Only a strictly
    // higher count replaces the best: on a tie the type listed first wins, and a sample without
    // any candidate, or an empty one, falls back to the comma.
    for (const int type : delimiterValues(false, false, false)) {
        const int count = sample.count(delimiterChar(type, QChar()));
        countTexts.append(QStringLiteral("%1 %2").arg(count).arg(delimiterText(type)));
        if (count > bestCount) {
            bestCount = count;
            bestType = type;
        }
    }
    message = QStringLiteral("Delimiter=Automatic guesses '%1'. Set 'Delimiter' option to change.\n")
                  .arg(delimiterText(bestType))
              + QStringLiteral("First %1 characters contain: %2\n")
                    .arg(sample.size())
                    .arg(countTexts.join(QStringLiteral(", ")));
    return delimiterChar(bestType, QChar());
}

void readDelimitedRows(QTextStream &stream, qint64 total, const QString &delimiter,
                       const TextReadOptions &options, TextReadResult &result,
                       const ReadProgress &progress)
{
    Quoting quoting = options.quoting;
    if (quoting == Quoting::Automatic) {
        // Tab-separated files rarely quote, and their cells often hold quotes.
        quoting = delimiter == QLatin1String("\t") ? Quoting::Unquoted : Quoting::Quoted;
        result.information.append(
            QStringLiteral("Quoting=Automatic guesses '%1'. Set 'Quoting' option to change.\n")
                .arg(quotingText(quoting)));
    }
    // The values really used, which may be guesses, go into the result; the options keep
    // Automatic.
    result.delimiter = delimiter;
    result.quoting = quoting;
    // The state becomes UpToDate only when the whole read has returned. Running out of memory is
    // turned into a result here, while other exceptions, such as one thrown by the progress
    // callback, pass on to the caller.
    try {
        if (quoting == Quoting::Unquoted)
            readUnquotedDelimited(stream, total, delimiter, options, result, progress);
        else
            readQuotedDelimited(stream, total, delimiter, options, result, progress);
        result.state = ItemStatus::UpToDate;
        result.propagateState = false;
    } catch (const std::bad_alloc &) {
        result.setTooBigToRead(options.path);
    }
}

namespace {

// The quoting comes in as an argument because options.quoting may still say Automatic. An empty
// delimiter becomes code point 0.
DelimitedSyntax readerSyntax(const QString &delimiter, const TextReadOptions &options, bool quoted)
{
    DelimitedSyntax syntax;
    // The whole character: a pair of units outside the Basic Multilingual Plane.
    syntax.delimiter = delimiter.isEmpty() ? 0 : codePointAt(delimiter, 0);
    syntax.quoted = quoted;
    syntax.ignoreRepeatedDelimiters = options.ignoreRepeatedDelimiters;
    return syntax;
}

// Progress in whole steps of the units read (characters or bytes).
class StepProgress
{
public:
    StepProgress(const ReadProgress &progress, qint64 total) : m_progress(progress), m_total(total) {}
    // Reports the last whole step reached, again if it was reported before:
    // a read that waits for its threads still lets the window answer.
    void reportAt(qint64 done)
    {
        // Integer division rounds down to a whole step: 120000 units give the mark 100000, and
        // fewer than 50000 give 0, which is not reported. Here done is the total so far, whereas
        // advance takes the units added since its last call.
        const qint64 mark = done / quotedProgressStep * quotedProgressStep;
        if (mark > 0)
            reportProgress(m_progress, qMin(mark, m_total), m_total, quotedProgressStep);
    }
    void advance(qint64 units)
    {
        const qint64 before = m_done;
        m_done += units;
        // Reports only when this call passed a mark. Going from 49000 to 51048 reports 50000, and
        // the next chunk up to 53096 reports nothing. A call that passes two marks reports the
        // later one: a block from 196608 to 262144 reports 250000 and leaves out 200000.
        const qint64 mark = m_done / quotedProgressStep * quotedProgressStep;
        if (mark > before)
            reportProgress(m_progress, mark, m_total, quotedProgressStep);
    }

private:
    const ReadProgress &m_progress;
    qint64 m_total;
    qint64 m_done = 0;
};

// The decoded text of the stream, a chunk at a time.
void parseText(QTextStream &stream, qint64 total, const DelimitedSyntax &syntax, CollectorSink &sink,
               const ReadProgress &progress, QuoteFaults &quoteFaults)
{
    // One parser lives through all the chunks, so a field or a quoted part may run from one chunk
    // into the next.
    DelimitedParser<QChar, CollectorSink> parser(syntax, sink);
    StepProgress steps(progress, total);
    stream.seek(0);
    for (;;) {
        QString chunk = stream.read(chunkSize);
        // Never split a CR LF pair, nor a pair of surrogates, between two chunks.
        while ((chunk.endsWith(QLatin1Char('\r')) || (!chunk.isEmpty() && chunk.at(chunk.size() - 1).isHighSurrogate()))
               && !stream.atEnd())
            chunk += stream.read(1);
        // An empty chunk means the end of the stream, since a read before the end gives at least
        // one character.
        if (chunk.isEmpty())
            break;
        parser.parse(chunk.constData(), chunk.size());
        steps.advance(chunk.size());
    }
    parser.finish();
    // Asked for after finish, when a quote still open can no longer be closed by later text. The
    // row offset is 0 because this parser saw the text from its first row.
    addQuoteFaults(parser, 0, quoteFaults);
}

// UTF-8 files are split as bytes and each field decoded once, straight into
// its cell; so are files in no other encoding, whose text a stream would
// decode as UTF-8 too.
bool readsAsUtf8Bytes(QTextStream &stream, uint delimiter)
{
    QIODevice *device = stream.device();
    // The byte parser compares single bytes, and a code point from 0x80 up takes at least two in
    // UTF-8. Such a delimiter, a stream without a device and a codec other than UTF-8 all go
    // through the decoded text instead.
    if (!device || delimiter >= 0x80 || !stream.codec() || stream.codec()->mibEnum() != utf8Mib)
        return false;
    // Without detection the stream keeps its codec whatever the first bytes are, so the test above
    // has settled it.
    if (!stream.autoDetectUnicode())
        return true;
    // A UTF-16 or UTF-32 byte-order mark makes the stream switch codecs.
    const QTextCodec *marked = QTextCodec::codecForUtfText(device->peek(4), nullptr);
    return !marked || marked->mibEnum() == utf8Mib;
}

void parseUtf8Bytes(QIODevice &device, qint64 total, const DelimitedSyntax &syntax, CollectorSink &sink,
                    const ReadProgress &progress, QuoteFaults &quoteFaults)
{
    Utf8Parser parser(syntax, sink);
    StepProgress steps(progress, total);
    // The limit is out of reach, so the feed runs to the end of the device; true marks the start
    // of the file, where a byte-order mark is dropped. No stop function is passed, so the result
    // is always true and can be ignored.
    feedUtf8Bytes(device, std::numeric_limits<qint64>::max(), true, parser,
                  [&steps](qint64 bytes) { steps.advance(bytes); });
    parser.finish();
    addQuoteFaults(parser, 0, quoteFaults);
}

// A large file is split and read on several threads when it can be.
void readUtf8File(QIODevice &device, qint64 total, const DelimitedSyntax &syntax,
                  const TextReadOptions &options, Dataset &dataset, RowCollector &rows,
                  const ReadProgress &progress, QuoteFaults &quoteFaults)
{
    StepProgress steps(progress, total);
    // The pieces open the file again by its name, one handle per thread, so only a QFile can be
    // split; other devices are read in one go.
    const auto *file = qobject_cast<const QFile *>(&device);
    if (file && readUtf8Pieces(file->fileName(), syntax, options, dataset, rows,
                               [&steps](qint64 done) { steps.reportAt(done); }, &quoteFaults))
        return;
    // Reached when the split was not possible. It has then added nothing to rows, so the same
    // collector can take the whole file from the first byte, with a new sink that counts the
    // ignored rows afresh.
    device.seek(0);
    CollectorSink sink(rows, options.ignoredRows);
    parseUtf8Bytes(device, total, syntax, sink, progress, quoteFaults);
}

void readDelimitedText(QTextStream &stream, qint64 total, const DelimitedSyntax &syntax,
                       const TextReadOptions &options, TextReadResult &result, const ReadProgress &progress)
{
    // The collector writes into this dataset, so old contents must go before the first row
    // arrives.
    result.dataset.clear();
    RowCollector rows(result.dataset, options);
    rows.setReplacementIsCharacter(result.replacementIsCharacter());
    QuoteFaults quoteFaults;
    if (readsAsUtf8Bytes(stream, syntax.delimiter)) {
        // From here the device is read directly, past the stream's own buffer; seeking the stream
        // drops that buffer and puts the device back to the start.
        stream.seek(0);
        readUtf8File(*stream.device(), total, syntax, options, result.dataset, rows, progress, quoteFaults);
    } else {
        CollectorSink sink(rows, options.ignoredRows);
        parseText(stream, total, syntax, sink, progress, quoteFaults);
    }
    finishDelimitedRead(rows, quoteFaults, result);
}

} // namespace

// Differs from readUnquotedDelimited only in the quoted flag of the syntax. Neither catches
// bad_alloc or sets the state; readDelimitedRows does both around them, so a direct caller has to
// do so itself.
void readQuotedDelimited(QTextStream &stream, qint64 total, const QString &delimiter,
                         const TextReadOptions &options, TextReadResult &result,
                         const ReadProgress &progress)
{
    readDelimitedText(stream, total, readerSyntax(delimiter, options, true), options, result, progress);
}

void readUnquotedDelimited(QTextStream &stream, qint64 total, const QString &delimiter,
                           const TextReadOptions &options, TextReadResult &result,
                           const ReadProgress &progress)
{
    readDelimitedText(stream, total, readerSyntax(delimiter, options, false), options, result, progress);
}

// Makes each line a row with a single field, and handles lack of memory itself, unlike the two
// readers above.
void readPlainText(QTextStream &stream, qint64 total, const TextReadOptions &options,
                   TextReadResult &result, const ReadProgress &progress)
{
    try {
        result.dataset.clear();
        stream.seek(0);
        RowCollector rows(result.dataset, options);
        rows.setReplacementIsCharacter(result.replacementIsCharacter());
        LineProgress lineProgress(progress, total);
        // A line takes little beside the list of rows, which copies itself as
        // it grows: tens of megabytes at once in a file of millions of lines.
        ReadMemoryCheck memory;
        int rowRoom = 0;
        QString line;
        int rowIndex = 0;
        while (stream.readLineInto(&line)) {
            // readLineInto ends lines at LF or CR LF, so a CR left inside is a line end of its
            // own: "a", CR, "b" makes two rows. An empty line still gives one empty piece and
            // keeps its number. The pieces point into line and are valid only until the next line
            // is read.
            const QVector<QStringRef> pieces = line.splitRef(QLatin1Char('\r'));
            for (const QStringRef &piece : pieces) {
                if (rowIndex >= options.ignoredRows) {
                    if (rows.rowCount() == rowRoom) {
                        // The memory is checked for the room that doubling adds, before it is
                        // taken: at 4096 rows that is 4096 * 16 = 65536 bytes, and then 8192 rows
                        // are reserved. The floor of 4096 gets the growth started, as doubling 0
                        // would stay 0.
                        memory.checkBeforeTaking(double(rowRoom) * rowReferenceBytes);
                        rowRoom = qMax(2 * rowRoom, 1 << 12);
                        rows.reserveRows(rowRoom);
                    }
                    rows.addField(piece.constData(), piece.size());
                    rows.addRow(rowIndex + 1, false);
                }
                // Ignored rows advance the progress and the row index too, so reported row
                // numbers, counted from 1, match the lines of the input.
                lineProgress.advance(piece.size());
                ++rowIndex;
            }
        }
        rows.finish();
        addEmptyRowText(rows, result);
        result.undecodable = rows.undecodable();
        result.state = ItemStatus::UpToDate;
        result.propagateState = false;
    } catch (const std::bad_alloc &) {
        result.setTooBigToRead(options.path);
    }
}
