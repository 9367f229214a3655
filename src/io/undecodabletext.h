#pragma once

#include <QString>
#include <QTextCodec>

// How often something was met in a read, and where the first lies.
class FirstPlaceCount
{
public:
    // count more in the cell at inputRow (1-based, skipped rows included)
    // and column (1-based).
    void add(qint64 count, int inputRow, int column);
    // Adds the counts of a later part of the same input, whose row numbers
    // start after rowOffset records.
    void merge(const FirstPlaceCount &later, int rowOffset);

    qint64 count() const { return m_count; }
    // The count as found by a closer look: none clears the place.
    void setCount(qint64 count);
    int firstRow() const { return m_firstRow; }
    int firstColumn() const { return m_firstColumn; }

private:
    qint64 m_count = 0;
    int m_firstRow = 0;
    int m_firstColumn = 0;
};

// Bytes of a file that its encoding could not decode, each read as U+FFFD:
// how many, and where the first lies.
class UndecodableText : public FirstPlaceCount
{
public:
    // What to tell of a file decoded with encoding; empty when nothing was
    // undecodable.
    QString warning(const QString &encoding) const;
    // The same for a text read whole, whose rows are its lines and whose
    // columns are characters; advice says how to read the bytes right.
    QString lineWarning(const QString &encoding, const QString &advice) const;
};

struct UConverter;

QT_BEGIN_NAMESPACE
class QIODevice;
QT_END_NAMESPACE

// What a U+FFFD that the codec decodes stands for: bytes it could not read
// (an encoding without the character), always the character itself (the
// toolkit's UTF-16 and UTF-32 decoders, which replace nothing), or either
// (GB18030 and the other encodings of ICU that hold it).
enum class DecodedReplacement { Undecodable, Character, Either };
DecodedReplacement decodedReplacement(const QTextCodec *codec);

// Decodes bytes as the toolkit's codec of an encoding of the kind Either
// does (by ICU's converter of that name, a sequence it cannot read as
// U+FFFD), and counts the sequences it could not read, with the place of
// the first in the text decoded so far.
class CountingDecoder
{
public:
    explicit CountingDecoder(const QTextCodec *codec);
    ~CountingDecoder();
    CountingDecoder(const CountingDecoder &) = delete;
    CountingDecoder &operator=(const CountingDecoder &) = delete;

    // False when ICU has no converter of the codec's name.
    bool isValid() const { return m_converter != nullptr; }
    // The text of the next bytes; `last` ends the input, an unfinished
    // sequence then being one that could not be read.
    QString decode(const char *bytes, qint64 size, bool last);
    qint64 undecodable() const { return m_undecodable; }
    // The index in the whole text decoded of the first, -1 for none.
    qint64 firstUndecodable() const { return m_first; }

    // Called by the converter for each sequence it cannot read, with where
    // its U+FFFD goes.
    void noteUndecodable(const char16_t *at);

private:
    UConverter *m_converter = nullptr;
    const char16_t *m_bufferStart = nullptr;
    qint64 m_decoded = 0;
    qint64 m_undecodable = 0;
    qint64 m_first = -1;
};

// Decodes bytes, given piece by piece, as the codec reads them, and counts
// the sequences it could not read: in UTF-8 the bytes of no valid sequence,
// in UTF-16 and UTF-32 (which the toolkit decodes without a check) lone
// surrogates, code points past U+10FFFF and a last unit cut short, in the
// encodings of ICU those its converter refuses, in any other the U+FFFD it
// decodes. A byte-order mark is read as U+FEFF.
class StrictDecoder
{
public:
    explicit StrictDecoder(QTextCodec *codec);
    ~StrictDecoder();
    StrictDecoder(const StrictDecoder &) = delete;
    StrictDecoder &operator=(const StrictDecoder &) = delete;

    // The text of the next bytes; `last` ends the input, an unfinished
    // sequence then being one that could not be read.
    QString decode(const char *bytes, qsizetype size, bool last);
    qint64 undecodable() const;

private:
    enum class Kind { Utf8, Utf16, Utf32, Icu, Toolkit };
    QString decodeWide(const char *bytes, qsizetype size, bool last);

    Kind m_kind = Kind::Toolkit;
    bool m_bigEndian = false;
    QTextCodec *m_codec;
    QByteArray m_carried; // bytes of a sequence not finished yet
    qint64 m_undecodable = 0;
    CountingDecoder *m_icu = nullptr;
    QTextCodec::ConverterState m_state;
};

// The byte sequences of the device, from its current place on, that the
// codec could not decode: its U+FFFD that stand for no character of the
// file. Reads the device to its end. -1 when every U+FFFD the codec
// decodes stands for such a sequence (DecodedReplacement::Undecodable), or
// ICU has no converter to count them with.
qint64 undecodableSequences(QIODevice &device, const QTextCodec *codec);
