#pragma once

#include "core/fileformatkind.h"
#include "core/utf8text.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QVector>

QT_BEGIN_NAMESPACE
class QTextCodec;
QT_END_NAMESPACE

// UTF-16 and UTF-32 in every byte order: text of these has NUL bytes
// between its letters, the others none (CESU-8 is no such encoding).
bool isWideEncoding(const QTextCodec *codec);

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

// The encoding to append to a file in that names none (no byte-order mark,
// no declaration), judged from its bytes: the chosen one unless they are
// clearly text in another, UTF-8 where they are valid UTF-8 beyond ASCII
// (which the readers take them for), and otherwise none.
struct AppendEncoding
{
    QTextCodec *codec = nullptr;
    bool followsFile = false; // the file shows another encoding than the chosen one: told
    QString refusal;          // why none can be written: what follows "Unable to append to '%1': "
    // Other encodings that read the file as plainly as the chosen one, and
    // otherwise: nothing in its bytes tells which it is in.
    QVector<QTextCodec *> alike;
};

// Why rows cannot be appended in the encoding to a file that names none
// and holds bytes the encoding cannot read.
QString notInEncodingReason(const QString &encoding);

// chosenUndecodable: the sequences of the whole file that the chosen
// encoding could not read.
AppendEncoding unnamedFileEncoding(const QString &path, const QString &chosenName, const EncodingEvidence &evidence,
                                   qint64 chosenUndecodable, FileFormat type);

// Why rows cannot go into a file whose bytes make a whole document of its
// format in the others (which read it alike) but not in the chosen encoding.
QString formatInOtherEncodingReason(const QVector<QTextCodec *> &others, const QString &chosen, FileFormat type);

// The encoding an HTML page's meta element names, however far into the page
// it stands (before its body), or null.
QTextCodec *htmlDeclaredCodec(const QString &path);
