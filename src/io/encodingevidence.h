#pragma once

#include "core/utf8text.h"

#include <QtCore/QByteArray>

// What a file's bytes show of their encoding, gathered as they are read in
// pieces: whether they are ASCII, UTF-8, or hold the bytes that other
// encodings give away.
class ByteCensus
{
public:
    // checkUtf8: whether the bytes are to be checked as UTF-8; not where
    // the reading in UTF-8 counts its undecodable bytes anyway.
    explicit ByteCensus(bool checkUtf8 = true) : m_checkUtf8(checkUtf8) {}

    void feed(const char *bytes, qsizetype size, bool last);

    bool hasHighBytes() const { return m_high; }
    bool hasNul() const { return m_nul; }
    // Valid UTF-8 that holds more than ASCII (when checked).
    bool isUtf8() const { return m_utf8.invalidBytes == 0 && m_utf8.multiByteSequences > 0; }
    // Bytes that are no UTF-8 (when checked): counted up to the first
    // block that holds one, which answers whether there are any.
    qint64 invalidUtf8() const { return m_utf8.invalidBytes; }
    // Bytes that lead characters outside the Basic Multilingual Plane in UTF-8.
    bool hasFourByteSequences() const { return m_fourByteLeads; }

private:
    void countUtf8(const char *bytes, qsizetype size);

    Utf8Census m_utf8;
    QByteArray m_carried; // a UTF-8 sequence not finished yet
    bool m_checkUtf8 = true;
    bool m_high = false;
    bool m_fourByteLeads = false;
    bool m_nul = false;
};

// What an append's read of a file keeps for the judgement of its encoding,
// given the file's bytes block by block as they are read once: the census,
// and the lines that only some encodings read alike (those that hold more
// than plain ASCII), or the file's start where it holds NUL bytes. The
// judgement reads these alone, as far as it needs.
class EncodingEvidence
{
public:
    // The bytes read from a file are kept up to this many: most files show
    // their encoding in their first lines past ASCII.
    static constexpr int sampleLimit = 1 << 14;

    // chosenIsUtf8: the read decodes the bytes in UTF-8 and counts what it
    // cannot read, which then tells whether they are UTF-8.
    explicit EncodingEvidence(bool chosenIsUtf8 = false) : m_census(!chosenIsUtf8) {}

    void feed(const char *bytes, qsizetype size, bool last);

    const ByteCensus &census() const { return m_census; }
    const QByteArray &sample() const { return m_sample; }
    // The sample holds every line that is more than plain ASCII.
    bool sampleIsWhole() const { return !m_cut; }

private:
    void keepLine(const char *bytes, qsizetype size);

    ByteCensus m_census;
    QByteArray m_sample;
    QByteArray m_line; // the start of a line the next block goes on with
    bool m_lineTells = false;
    bool m_head = false; // the sample is the file's start
    bool m_cut = false;
    bool m_started = false;
    char m_previous = 0;
};
