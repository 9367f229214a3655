#pragma once

#include "core/delimitedparser.h"
#include "io/rowcollector.h"

#include <QIODevice>

#include <functional>

class Dataset;
struct TextReadOptions;

using Utf8Parser = DelimitedParser<char, CollectorSink>;

// Quotes that a read met out of place: quoted fields with text after their
// closing quote, and a quote never closed (at most one, the last field).
struct QuoteFaults
{
    FirstPlaceCount textAfterQuote;
    FirstPlaceCount unclosedQuote;
};

// Adds what the parser met, its rows numbered after rowOffset records.
template <typename Parser>
void addQuoteFaults(const Parser &parser, int rowOffset, QuoteFaults &faults)
{
    faults.textAfterQuote.add(parser.textAfterQuoteCount(), int(parser.firstTextAfterQuoteRow()) + rowOffset,
                              parser.firstTextAfterQuoteField());
    if (parser.quoteLeftOpen())
        faults.unclosedQuote.add(1, int(parser.openQuoteRow()) + rowOffset, parser.openQuoteField());
}

// Hands up to limit bytes of the device to the parser, a block at a time,
// calling advance with the bytes of each block. At the start of the file the
// byte-order mark is dropped, at its end an unfinished sequence, as a text
// stream would. Returns false when stop turned true between two blocks.
bool feedUtf8Bytes(QIODevice &device, qint64 limit, bool fileStart, Utf8Parser &parser,
                   const std::function<void(qint64)> &advance, const std::function<bool()> &stop = {});

// Reads a large UTF-8 file in pieces split at line ends, each parsed on a
// thread of its own into a collector of its own, then joins them in order
// into rows. A piece that began inside a quoted field is read again after
// the one before it. Progress is called on this thread with the bytes read
// so far; whatever it throws ends the read. Returns false, having added
// nothing to rows, when the file is too small to be worth splitting or a
// piece cannot be read; the caller then reads the file whole. Quotes out of
// place are counted in quoteFaults, when given.
bool readUtf8Pieces(const QString &path, const DelimitedSyntax &syntax, const TextReadOptions &options,
                    Dataset &dataset, RowCollector &rows, const std::function<void(qint64)> &progress,
                    QuoteFaults *quoteFaults = nullptr);

// The smallest piece worth a thread of its own, in bytes (8 MB), and the
// most pieces (0: one per processor, at most 8). Tests set them to split
// small files.
void setUtf8Pieces(qint64 smallestBytes, int most);
