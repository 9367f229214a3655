#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QPair>
#include <QtCore/QVector>

#include <functional>

#include <QtCore/QTextCodec>

// What the standard table of an encoding makes of the bytes the toolkit's
// codec writes. The toolkit writes several encodings by Microsoft's or IBM's
// tables, which add rows (NEC's and IBM's, CP950's and ETEN's, the
// user-defined areas that hold the private-use characters), give some bytes
// to controls the standard leaves undefined, or read a byte as another
// character; a reader that follows the standard refuses those bytes or reads
// another character. Kept as the toolkit writes them: the characters that
// Microsoft's and the national tables map differently (U+FF5E FULLWIDTH
// TILDE, read as U+301C WAVE DASH by JIS's table, and its kin), and GB18030.
class EncodingStandard
{
public:
    explicit EncodingStandard(const QTextCodec *codec);

    // Calls held with each character from first to last (code points, no
    // surrogate among them) that the codec writes and reads back the same,
    // in bytes the standard table reads as that character. Each is judged as
    // a text stream writes it at the start of a line, followed by a line
    // feed, which brings every encoding back to the state lines start in.
    void judge(uint first, uint last, const std::function<void(uint)> &held) const;

private:
    // The codec's states, kept from character to character as a stream
    // keeps them.
    struct Transcoder
    {
        QTextCodec::ConverterState encoding{QTextCodec::IgnoreHeader};
        QTextCodec::ConverterState decoding{QTextCodec::IgnoreHeader};
    };

    enum class Judgement { Held, NotHeld, StateLost };

    void start(Transcoder &transcoder) const;
    Judgement writesBack(Transcoder &transcoder, uint code) const;
    // Whether the standard table reads the bytes the codec writes for the
    // character (the shifts before and after it and the line feed left out)
    // as that character.
    bool defines(uint code, const QByteArray &bytes) const;

    enum class Table {
        Other,
        Windows,
        ShiftJis,
        EucJp,
        Iso2022Jp,
        Big5,
        Big5Hkscs,
        Gbk,
        UnifiedHangul,
        Hz,
        Iso2022Kr,
    };
    bool definesBytes(uint code, const QByteArray &bytes) const;
    bool isMultiByte() const;

    const QTextCodec *m_codec;
    // What the codec writes for a line feed, in the state lines start in.
    QByteArray m_lineFeed;
    Table m_table = Table::Other;
    // ASCII written as its own bytes (not so in EBCDIC).
    bool m_asciiBytes = false;
    // Ranges of characters the toolkit's table maps to bytes the standard
    // table refuses or reads as another character.
    QVector<QPair<uint, uint>> m_differing;
};
