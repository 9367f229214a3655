#include "io/encodingstandard.h"

#include "core/codepoints.h"

#include <memory>

namespace {

const char Escape = '\x1b';

bool isPrivateUse(uint code)
{
    return (code >= 0xE000 && code <= 0xF8FF) || code >= 0xF0000;
}

// The length of the shift at i of bytes an ISO-2022 encoding wrote (an
// escape sequence, SO or SI) or HZ (its "~{" and "~}"), 0 when none begins
// there.
int shiftLength(const QByteArray &bytes, int i, bool hz)
{
    const int size = bytes.size();
    const char b = bytes.at(i);
    if (hz)
        return b == '~' && i + 1 < size && (bytes.at(i + 1) == '{' || bytes.at(i + 1) == '}') ? 2 : 0;
    if (b == '\x0e' || b == '\x0f')
        return 1;
    if (b != Escape)
        return 0;
    int end = i + 1;
    while (end < size && uchar(bytes.at(end)) >= 0x20 && uchar(bytes.at(end)) <= 0x2F)
        ++end;
    return qMin(end + 1, size) - i;
}

// The bytes of the character itself, the shifts before and after it left
// out. `designation` gets the last escape sequence before it, which says the
// character set the bytes are read in.
QByteArray characterBytes(const QByteArray &bytes, bool hz, QByteArray *designation)
{
    const int size = bytes.size();
    int first = 0;
    while (first < size) {
        const int length = shiftLength(bytes, first, hz);
        if (length == 0)
            break;
        if (bytes.at(first) == Escape)
            *designation = bytes.mid(first, length);
        first += length;
    }
    int end = first;
    while (end < size && shiftLength(bytes, end, hz) == 0)
        ++end;
    return bytes.mid(first, end - first);
}

// The standard tables (the national standards, and the vendors' published
// tables of their own code pages) beside the toolkit's (ICU's): the
// characters the toolkit writes in bytes they refuse or read as another
// character.
struct DifferingCharacters
{
    const char *encoding;
    uint first;
    uint last;
};

const DifferingCharacters differingCharacters[] = {
    // IBM's code pages of ICU read a byte as the Greek mu (U+03BC) where the
    // standard tables have the micro sign, and so on.
    {"IBM437", 0x03BC, 0x03BC},
    {"IBM860", 0x03BC, 0x03BC},
    {"IBM861", 0x03BC, 0x03BC},
    {"IBM862", 0x03BC, 0x03BC},
    {"IBM863", 0x03BC, 0x03BC},
    {"IBM865", 0x03BC, 0x03BC},
    // The standard table reads 0x25 as the Arabic percent sign.
    {"IBM864", 0x0025, 0x0025},
    {"IBM864", 0x200B, 0x200B},
    {"IBM864", 0xFE7C, 0xFE7C},
    {"IBM864", 0xFEC3, 0xFEC3},
    {"IBM864", 0xFEC7, 0xFEC7},
    {"IBM869", 0x00B4, 0x00B4},
    {"IBM869", 0x0387, 0x0387},
    {"IBM1026", 0x20BA, 0x20BA},
    {"IBM273", 0x00AF, 0x00AF},
    {"IBM424", 0x2022, 0x2022},
    {"IBM424", 0x203E, 0x203E},
    {"hp-roman8", 0x02DA, 0x02DA},
    {"hp-roman8", 0x03BC, 0x03BC},
    {"hp-roman8", 0x203E, 0x203E},
    // Written by windows-874, which adds punctuation and the euro sign, and
    // gives the bytes TIS-620 leaves undefined to C1 controls (as some
    // readers of TIS-620 do, not all), a no-break space and private-use
    // characters.
    {"TIS-620", 0x0080, 0x00A0},
    {"TIS-620", 0x2013, 0x2014},
    {"TIS-620", 0x2018, 0x2019},
    {"TIS-620", 0x201C, 0x201D},
    {"TIS-620", 0x2022, 0x2022},
    {"TIS-620", 0x2026, 0x2026},
    {"TIS-620", 0x20AC, 0x20AC},
    {"TIS-620", 0xF8C1, 0xF8C8},
    {"windows-1253", 0x00AA, 0x00AA},
    // ISO-8859-7's additions of 2003, which ISO-2022-JP-2 does not carry.
    {"ISO-2022-JP-2", 0x037A, 0x037A},
    {"ISO-2022-JP-2", 0x20AC, 0x20AC},
    {"ISO-2022-JP-2", 0x20AF, 0x20AF},
    // IBM's Korean table maps seven characters otherwise than KS X 1001
    // (and swaps three controls, as IBM's tables do).
    {"ISO-2022-KR", 0x02DC, 0x02DC},
    {"ISO-2022-KR", 0x2010, 0x2010},
    {"ISO-2022-KR", 0x2014, 0x2014},
    {"ISO-2022-KR", 0x25C9, 0x25C9},
    {"ISO-2022-KR", 0x301C, 0x301C},
    {"ISO-2022-KR", 0x30FB, 0x30FB},
    {"ISO-2022-KR", 0xFEFF, 0xFEFF},
    // GBK's additions inside the rows of GB2312, which HZ carries alone.
    {"HZ-GB-2312", 0x0144, 0x0144},
    {"HZ-GB-2312", 0x0148, 0x0148},
    {"HZ-GB-2312", 0x0251, 0x0251},
    {"HZ-GB-2312", 0x0261, 0x0261},
    {"HZ-GB-2312", 0x2170, 0x2179},
    {"HZ-GB-2312", 0xFE31, 0xFE31},
    {"HZ-GB-2312", 0xFE33, 0xFE44},
};

} // namespace

EncodingStandard::EncodingStandard(const QTextCodec *codec) : m_codec(codec)
{
    if (!codec)
        return;
    const QByteArray name = codec->name();
    const int mib = codec->mibEnum();
    static const std::pair<const char *, Table> tables[] = {
        {"Shift_JIS", Table::ShiftJis},      {"EUC-JP", Table::EucJp},
        {"ISO-2022-JP", Table::Iso2022Jp},   {"ISO-2022-JP-1", Table::Iso2022Jp},
        {"ISO-2022-JP-2", Table::Iso2022Jp}, {"Big5", Table::Big5},
        {"Big5-HKSCS", Table::Big5Hkscs},    {"GBK", Table::Gbk},
        {"windows-949", Table::UnifiedHangul}, {"HZ-GB-2312", Table::Hz},
        {"ISO-2022-KR", Table::Iso2022Kr},
    };
    if (mib >= 2250 && mib <= 2258)
        m_table = Table::Windows;
    for (const auto &table : tables) {
        if (name == table.first)
            m_table = table.second;
    }
    for (const DifferingCharacters &characters : differingCharacters) {
        if (name == characters.encoding)
            m_differing.append({characters.first, characters.last});
    }
    Transcoder transcoder;
    start(transcoder);
    const QChar lineFeed(QLatin1Char('\n'));
    m_lineFeed = codec->fromUnicode(&lineFeed, 1, &transcoder.encoding);
    const QChar letter(QLatin1Char('A'));
    m_asciiBytes = codec->fromUnicode(&letter, 1, &transcoder.encoding) == "A";
}

void EncodingStandard::judge(uint first, uint last, const std::function<void(uint)> &held) const
{
    std::unique_ptr<Transcoder> transcoder;
    for (uint code = first; code <= last; ++code) {
        if (!transcoder) {
            transcoder.reset(new Transcoder);
            start(*transcoder);
        }
        switch (writesBack(*transcoder, code)) {
        case Judgement::Held:
            held(code);
            break;
        case Judgement::NotHeld:
            break;
        case Judgement::StateLost:
            // The decoder may be inside a sequence: the next begins anew.
            transcoder.reset();
            break;
        }
    }
}

void EncodingStandard::start(Transcoder &transcoder) const
{
    // A first line, with the header some encodings begin with.
    const QChar lineFeed(QLatin1Char('\n'));
    const QByteArray first = m_codec->fromUnicode(&lineFeed, 1, &transcoder.encoding);
    m_codec->toUnicode(first.constData(), first.size(), &transcoder.decoding);
}

EncodingStandard::Judgement EncodingStandard::writesBack(Transcoder &transcoder, uint code) const
{
    const QString text = codePointText(code) + QLatin1Char('\n');
    transcoder.encoding.invalidChars = 0;
    const QByteArray bytes = m_codec->fromUnicode(text.constData(), text.size(), &transcoder.encoding);
    const QString read = m_codec->toUnicode(bytes.constData(), bytes.size(), &transcoder.decoding);
    if (!bytes.endsWith(m_lineFeed) || !read.endsWith(QLatin1Char('\n')))
        return Judgement::StateLost;
    if (transcoder.encoding.invalidChars != 0 || read != text)
        return Judgement::NotHeld;
    return defines(code, bytes.left(bytes.size() - m_lineFeed.size())) ? Judgement::Held : Judgement::NotHeld;
}

bool EncodingStandard::isMultiByte() const
{
    return m_table != Table::Other && m_table != Table::Windows;
}

bool EncodingStandard::defines(uint code, const QByteArray &bytes) const
{
    for (const auto &range : m_differing) {
        if (code >= range.first && code <= range.second)
            return false;
    }
    // The user-defined areas of the East Asian tables are no standard's.
    if (isMultiByte() && isPrivateUse(code))
        return false;
    // The windows code pages leave some bytes from 0x80 to 0x9F undefined,
    // which the toolkit maps to the C1 controls.
    if (m_table == Table::Windows)
        return code < 0x80 || code > 0x9F;
    return definesBytes(code, bytes);
}

bool EncodingStandard::definesBytes(uint code, const QByteArray &bytes) const
{
    QByteArray designation;
    const bool shifts = m_table == Table::Iso2022Jp || m_table == Table::Iso2022Kr || m_table == Table::Hz;
    const QByteArray own = shifts ? characterBytes(bytes, m_table == Table::Hz, &designation) : bytes;
    if (own.isEmpty())
        return false;
    const auto first = uchar(own.at(0));
    // Microsoft's and IBM's tables swap some controls below 0x80.
    if (code < 0x80 && m_asciiBytes)
        return own.size() == 1 ? first == code : m_table == Table::Hz && code == '~' && own == "~~";
    if (!isMultiByte())
        return true;
    if (own.size() == 1 && !shifts) {
        // Bytes from 0x80 on stand alone only for Shift_JIS's half-width
        // katakana; the others are controls or the euro sign of one vendor.
        return m_table == Table::ShiftJis && first >= 0xA1 && first <= 0xDF;
    }
    const auto second = own.size() > 1 ? uchar(own.at(1)) : 0;
    switch (m_table) {
    case Table::ShiftJis:
        // NEC's row 13 (0x87) and the rows from 0xED on: NEC's selection of
        // IBM's characters, the user-defined area and IBM's own.
        return first != 0x87 && first < 0xED;
    case Table::EucJp:
        // NEC's row 13 and IBM's rows.
        return first != 0xAD && (first < 0xF9 || first > 0xFC);
    case Table::Iso2022Jp:
        // The same rows of JIS X 0208, seven bits each.
        if (designation == "\x1b$B" || designation == "\x1b$@")
            return first != 0x2D && (first < 0x79 || first > 0x7C);
        return true;
    case Table::Big5:
        // CP950's euro sign, and ETEN's rows (0xC6A1 to 0xC8FE, from 0xF9D6 on).
        if (first == 0xA3 && second == 0xE1)
            return false;
        if ((first == 0xC6 && second >= 0xA1) || first == 0xC7 || first == 0xC8)
            return false;
        return first >= 0xA1 && first <= 0xF9 && !(first == 0xF9 && second >= 0xD6);
    case Table::Big5Hkscs:
        // The euro sign, and the characters HKSCS-2008 added.
        if (first == 0xA3 && second == 0xE1)
            return false;
        return !(first == 0x87 && second >= 0x7A);
    default:
        return true;
    }
}
