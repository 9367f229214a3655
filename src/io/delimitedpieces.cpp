#include "io/delimitedpieces.h"

#include "core/parallelparts.h"
#include "core/utf8text.h"
#include "io/textreadoptions.h"

#include <QFile>
#include <QThread>
#include <QVector>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

namespace {

constexpr int byteBlockSize = 1 << 16;
// More threads gain little: they wait for fresh memory more than they parse.
constexpr int mostPieces = 8;
// A piece read again reports progress this often, so the window keeps answering.
constexpr int blocksPerReport = 16;
qint64 smallestPiece = qint64(8) << 20;
int pieceLimit = 0; // 0: one per processor

struct Piece
{
    Piece(Dataset &dataset, const TextReadOptions &options, const DelimitedSyntax &syntax, int ignoredRows,
          qint64 start, qint64 end)
        : start(start), end(end), rows(dataset, options), sink(rows, ignoredRows), parser(syntax, sink)
    {
    }

    const qint64 start;
    const qint64 end;
    RowCollector rows;
    CollectorSink sink;
    Utf8Parser parser;
    std::atomic<qint64> done{0};
    std::exception_ptr error;
    bool unreadable = false;
};

// The starts of the pieces, each just past a line end, and the file's size
// last; fewer pieces than asked when the line ends are far apart.
QVector<qint64> pieceBounds(QFile &file, qint64 size, int count)
{
    QVector<qint64> bounds{0};
    for (int i = 1; i < count; ++i) {
        qint64 at = qMax(size * i / count, bounds.last());
        if (!file.seek(at))
            return {};
        qint64 found = -1;
        while (found < 0) {
            const QByteArray block = file.read(byteBlockSize);
            if (block.isEmpty())
                break;
            const int lineEnd = block.indexOf('\n');
            if (lineEnd >= 0)
                found = at + lineEnd + 1;
            else
                at += block.size();
        }
        if (found < 0 || found >= size)
            break;
        if (found > bounds.last())
            bounds.append(found);
    }
    bounds.append(size);
    return bounds;
}

// Line ends per byte in the file's first block, to judge how many rows a
// piece holds.
double lineEndsPerByte(QFile &file)
{
    if (!file.seek(0))
        return 0;
    const QByteArray block = file.read(byteBlockSize);
    return block.isEmpty() ? 0 : double(block.count('\n')) / block.size();
}

bool openAt(QFile &file, qint64 start)
{
    return file.open(QIODevice::ReadOnly) && file.seek(start);
}

void readPiece(const QString &path, Piece &piece)
{
    try {
        QFile file(path);
        if (!openAt(file, piece.start)) {
            piece.unreadable = true;
            return;
        }
        feedUtf8Bytes(
            file, piece.end - piece.start, piece.start == 0, piece.parser,
            [&piece](qint64 bytes) { piece.done += bytes; }, [] { return partShouldStop(); });
    } catch (...) {
        piece.error = std::current_exception();
    }
}

} // namespace

bool feedUtf8Bytes(QIODevice &device, qint64 limit, bool fileStart, Utf8Parser &parser,
                   const std::function<void(qint64)> &advance, const std::function<bool()> &stop)
{
    QByteArray buffer(byteBlockSize + 1, Qt::Uninitialized);
    char *data = buffer.data();
    bool first = fileStart;
    qint64 kept = 0;
    qint64 left = limit;
    for (;;) {
        if (stop && stop())
            return false;
        const qint64 wanted = qMin<qint64>(byteBlockSize, left);
        const qint64 got = wanted > 0 ? qMax(device.read(data + kept, wanted), qint64(0)) : 0;
        left -= got;
        const bool atEnd = got == 0 || left == 0 || device.atEnd();
        qint64 size = kept + got;
        qint64 start = 0;
        // The stream drops the byte-order mark that starts the file.
        if (first && size >= 3 && std::memcmp(data, "\xEF\xBB\xBF", 3) == 0)
            start = 3;
        first = false;
        // Never split a CR LF pair: a last CR waits for the next block.
        kept = !atEnd && size > start && data[size - 1] == '\r' ? 1 : 0;
        size -= kept;
        // The stream drops a sequence that the file leaves unfinished.
        if (atEnd)
            size -= unfinishedUtf8Tail(data + start, size - start);
        parser.parse(data + start, size - start);
        advance(got);
        if (kept)
            data[0] = '\r';
        if (atEnd)
            return true;
    }
}

bool readUtf8Pieces(const QString &path, const DelimitedSyntax &syntax, const TextReadOptions &options,
                    Dataset &dataset, RowCollector &rows, const std::function<void(qint64)> &progress,
                    QuoteFaults *quoteFaults)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const qint64 size = file.size();
    const int threads = pieceLimit > 0 ? pieceLimit : qMin(QThread::idealThreadCount(), mostPieces);
    const int count = int(qMin<qint64>(threads, size / smallestPiece));
    if (count < 2)
        return false;
    const QVector<qint64> bounds = pieceBounds(file, size, count);
    if (bounds.size() < 3)
        return false;

    // A little more room than the rows a piece likely holds, so that its row
    // list rarely grows (each growth copies it); a first block of short lines
    // says little of the rest, so never more than a row per 16 bytes.
    const double rowsPerByte = qMin(lineEndsPerByte(file) * 1.05, 1.0 / 16);
    std::vector<std::unique_ptr<Piece>> pieces;
    for (int i = 0; i + 1 < bounds.size(); ++i) {
        pieces.push_back(std::make_unique<Piece>(dataset, options, syntax, i == 0 ? options.ignoredRows : 0,
                                                 bounds.at(i), bounds.at(i + 1)));
        pieces.back()->rows.reserveRows(int(qMin(rowsPerByte * double(bounds.at(i + 1) - bounds.at(i)),
                                                 double(std::numeric_limits<int>::max() / 2))));
    }
    // An exception of the progress stops the pieces at their next block.
    const auto reportDone = [&pieces, &progress] {
        qint64 done = 0;
        for (const std::unique_ptr<Piece> &piece : pieces)
            done += piece->done;
        progress(done);
    };
    runPartsAside(
        int(pieces.size()), [&path, &pieces](int part) { readPiece(path, *pieces[std::size_t(part)]); },
        reportDone);
    reportDone();
    for (const std::unique_ptr<Piece> &piece : pieces) {
        if (piece->error)
            std::rethrow_exception(piece->error);
        if (piece->unreadable)
            return false;
    }

    // A piece is right when the one before it ended between two rows;
    // otherwise the one before it reads on through the piece's bytes.
    Piece *carrier = pieces.front().get();
    for (std::unique_ptr<Piece> &piece : pieces) {
        if (piece.get() == carrier || carrier->parser.isBetweenRows()) {
            carrier = piece.get();
            continue;
        }
        const qint64 start = piece->start;
        const qint64 end = piece->end;
        piece.reset();
        QFile again(path);
        if (!openAt(again, start))
            return false;
        int blocks = 0;
        feedUtf8Bytes(again, end - start, false, carrier->parser, [&](qint64) {
            if (++blocks % blocksPerReport == 0)
                progress(size);
        });
    }
    carrier->parser.finish();
    // The first piece skips the ignored rows; the others have none to skip.
    const bool laterPieceKept = std::any_of(pieces.cbegin() + 1, pieces.cend(),
                                            [](const std::unique_ptr<Piece> &piece) { return bool(piece); });
    if (pieces.front()->sink.recordCount() < options.ignoredRows && laterPieceKept)
        return false;

    // The row list takes its full size once: growing it piece by piece copied
    // it several times, with the window waiting.
    int rowTotal = rows.rowCount();
    for (const std::unique_ptr<Piece> &piece : pieces) {
        if (piece)
            rowTotal += piece->rows.rowCount();
    }
    rows.reserveRows(rowTotal);
    int rowOffset = 0;
    for (std::unique_ptr<Piece> &piece : pieces) {
        if (!piece)
            continue;
        rows.append(std::move(piece->rows), rowOffset);
        if (quoteFaults)
            addQuoteFaults(piece->parser, rowOffset, *quoteFaults);
        rowOffset += piece->sink.recordCount();
        piece.reset();
        progress(size);
    }
    return true;
}

void setUtf8Pieces(qint64 smallestBytes, int most)
{
    smallestPiece = qMax<qint64>(1, smallestBytes);
    pieceLimit = qMax(0, most);
}
