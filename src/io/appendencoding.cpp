#include "io/appendencoding.h"

#include "core/unicodecharacters.h"
#include "io/undecodabletext.h"
#include "io/xmlencoding.h"

#include <QtCore/QFile>
#include <QtCore/QHash>
#include <QtCore/QRegularExpression>
#include <QtCore/QTextCodec>
#include <QtCore/QVector>

#include <unicode/uscript.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

bool isWideEncoding(const QTextCodec *codec)
{
    const int mib = codec ? codec->mibEnum() : 0;
    return mib >= 1013 && mib <= 1019 && mib != 1016;
}

namespace {

// A byte after "+" that begins a shift of UTF-7.
bool beginsUtf7Shift(uchar byte)
{
    return byte < 0x80 && (QChar::isLetterOrNumber(byte) || byte == '/' || byte == '+');
}

// Whether a byte equal to `byte` and followed by one that `next` takes is
// among the bytes; searched for the byte itself, which most text lacks.
template <typename Next>
bool holdsPair(const uchar *bytes, qsizetype size, uchar byte, Next next)
{
    const uchar *end = bytes + size;
    for (const uchar *at = bytes; at < end;) {
        at = static_cast<const uchar *>(std::memchr(at, byte, size_t(end - at)));
        if (!at)
            return false;
        if (++at < end && next(*at))
            return true;
    }
    return false;
}

// The number of bytes of a word whose highest bit the mask keeps.
int highBitCount(quint64 highBits)
{
    return int(((highBits >> 7) * 0x0101010101010101ULL) >> 56);
}

} // namespace

void ByteCensus::feed(const char *bytes, qsizetype size, bool last)
{
    const uchar *data = reinterpret_cast<const uchar *>(bytes);
    // The bytes that give encodings away are looked for where they are,
    // and once found not again.
    auto holds = [&](uchar byte) { return std::memchr(data, byte, size_t(size)) != nullptr; };
    m_nul = m_nul || holds(0);
    m_isoShift = m_isoShift || holds(0x1B) || holds(0x0E) || holds(0x0F);
    if (size > 0) {
        m_hzShift = m_hzShift || (m_previous == '~' && data[0] == '{')
                    || holdsPair(data, size, '~', [](uchar next) { return next == '{'; });
        m_utf7Shift = m_utf7Shift || (m_previous == '+' && beginsUtf7Shift(data[0]))
                      || holdsPair(data, size, '+', beginsUtf7Shift);
        m_previous = bytes[size - 1];
    }
    // Bytes beyond ASCII, and the leads of four-byte sequences, counted
    // eight at a time.
    constexpr quint64 high = 0x8080808080808080ULL;
    qsizetype i = 0;
    for (; i + 8 <= size; i += 8) {
        quint64 word;
        std::memcpy(&word, data + i, 8);
        if (!(word & high))
            continue;
        m_high += highBitCount(word & high);
        m_fourByteLeads += highBitCount(word & (word << 1) & (word << 2) & (word << 3) & high);
    }
    for (; i < size; ++i) {
        if (data[i] >= 0x80)
            ++m_high;
        if (data[i] >= 0xF0)
            ++m_fourByteLeads;
    }
    // Unfinished sequences wait for the bytes that finish them.
    QByteArray raw = QByteArray::fromRawData(bytes, int(size));
    if (!m_carried.isEmpty())
        raw.prepend(m_carried);
    const qsizetype cut = last ? 0 : unfinishedUtf8Tail(raw.constData(), raw.size());
    const Utf8Census census = utf8Census(raw.constData(), raw.size() - cut);
    m_utf8.invalidBytes += census.invalidBytes;
    m_utf8.multiByteSequences += census.multiByteSequences;
    m_carried = QByteArray(raw.constData() + raw.size() - cut, int(cut));
}

namespace {

// The common characters of the CJK encodings, by the rows of their tables:
// text in the encoding is mostly made of them, text in another one read as
// this one mostly not.
enum class CjkTable { None, ShiftJis, EucJp, Gb, Big5, EucKr };

bool isCommonCjk(CjkTable table, const QByteArray &bytes)
{
    if (bytes.size() != 2)
        return false;
    const uchar lead = uchar(bytes.at(0));
    const uchar trail = uchar(bytes.at(1));
    switch (table) {
    case CjkTable::Gb: // punctuation, full-width ASCII, the first level of hanzi
        return trail >= 0xA1 && (lead == 0xA1 || lead == 0xA3 || (lead >= 0xB0 && lead <= 0xD7));
    case CjkTable::Big5: // punctuation, the first level of hanzi
        return lead == 0xA1 || (lead >= 0xA4 && lead <= 0xC5) || (lead == 0xC6 && trail <= 0x7E);
    case CjkTable::ShiftJis: // symbols, kana, the first level of kanji
        return lead == 0x81 || lead == 0x82 || (lead == 0x83 && trail <= 0x96)
               || (lead == 0x88 && trail >= 0x9F) || (lead > 0x88 && lead < 0x98) || (lead == 0x98 && trail <= 0x72);
    case CjkTable::EucJp:
        return lead == 0xA1 || lead == 0xA3 || lead == 0xA4 || lead == 0xA5 || (lead >= 0xB0 && lead <= 0xCF);
    case CjkTable::EucKr: // punctuation, full-width ASCII, Hangul
        return trail >= 0xA1 && (lead == 0xA1 || lead == 0xA3 || (lead >= 0xB0 && lead <= 0xC8));
    case CjkTable::None:
        break;
    }
    return true;
}

// How plainly a decoded text reads as text: hard signs (controls,
// unassigned and private-use characters, noncharacters) that text in its
// own encoding does not hold, and soft ones that text rarely holds and text
// read in another encoding often does: a word in two scripts, a capital
// after a small letter inside a word, a Latin word without an ASCII letter,
// a symbol touching a letter or another symbol, punctuation inside a word.
class TextPlausibility
{
public:
    void feed(QStringView text)
    {
        for (int i = 0; i < text.size(); ++i) {
            uint code = text.at(i).unicode();
            if (m_highSurrogate) {
                if (QChar::isLowSurrogate(code)) {
                    take(QChar::surrogateToUcs4(ushort(m_highSurrogate), ushort(code)));
                    m_highSurrogate = 0;
                    continue;
                }
                take(m_highSurrogate);
                m_highSurrogate = 0;
            }
            if (QChar::isHighSurrogate(code)) {
                m_highSurrogate = code;
                continue;
            }
            take(code);
        }
    }
    void finish()
    {
        if (m_highSurrogate)
            take(m_highSurrogate);
        m_highSurrogate = 0;
        take(' ');
    }
    qint64 hard() const { return m_hard; }
    qint64 soft() const { return m_soft; }
    void addSoft(qint64 count) { m_soft += count; }

private:
    enum class Kind { Other, Letter, Symbol, Punctuation };

    static bool isHard(uint code)
    {
        if (code < 0x20)
            return code != '\t' && code != '\n' && code != '\r' && code != '\f' && code != '\v' && code != 0x1E;
        if (code < 0x7F)
            return false;
        if (code < 0xA0)
            return code != 0x85; // C1 controls, but the next line of EBCDIC
        if (code == QChar::ReplacementCharacter || QChar::isNonCharacter(code) || QChar::isSurrogate(code))
            return true;
        const QChar::Category category = characterCategory(code);
        return category == QChar::Other_NotAssigned || category == QChar::Other_PrivateUse;
    }

    static bool isMark(uint code)
    {
        const QChar::Category category = characterCategory(code);
        return category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining
               || category == QChar::Mark_Enclosing;
    }

    static Kind kindOf(uint code)
    {
        if (isLetterCharacter(code) || (code >= 0x80 && isMark(code)))
            return Kind::Letter;
        if (code < 0x80 || (code >= 0x200B && code <= 0x200D))
            return Kind::Other;
        if (isSymbolCharacter(code))
            return Kind::Symbol;
        if (isPunctuationCharacter(code)) {
            // The apostrophe, the hyphens and the middle dot of Catalan
            // stand inside words.
            return code == 0x2019 || code == 0x2010 || code == 0x2011 || code == 0xB7 ? Kind::Other
                                                                                        : Kind::Punctuation;
        }
        const QChar::Category category = characterCategory(code);
        return category == QChar::Number_Other || category == QChar::Other_Format ? Kind::Symbol : Kind::Other;
    }

    // Scripts that one word may mix: Han and the kana of Japanese.
    static int scriptGroup(uint code)
    {
        UErrorCode error = U_ZERO_ERROR;
        const UScriptCode script = uscript_getScript(UChar32(code), &error);
        switch (script) {
        case USCRIPT_COMMON:
        case USCRIPT_INHERITED:
        case USCRIPT_UNKNOWN:
            return -1;
        case USCRIPT_HAN:
        case USCRIPT_HIRAGANA:
        case USCRIPT_KATAKANA:
        case USCRIPT_BOPOMOFO:
            return USCRIPT_HAN;
        default:
            return int(script);
        }
    }

    // What the scoring asks of a character, looked up once.
    struct Traits
    {
        Kind kind;
        int group;
        bool hard, lower, upper, mark;
    };

    const Traits &traitsOf(uint code)
    {
        auto it = m_traits.constFind(code);
        if (it == m_traits.constEnd()) {
            const Traits traits{kindOf(code), scriptGroup(code), isHard(code), isLowerCaseCharacter(code),
                                isUpperCaseCharacter(code), code >= 0x80 && isMark(code)};
            it = m_traits.insert(code, traits);
        }
        return it.value();
    }

    void take(uint code)
    {
        const Traits &traits = traitsOf(code);
        if (traits.hard)
            ++m_hard;
        const Kind kind = traits.kind;
        if (kind == Kind::Letter) {
            if (m_previous == Kind::Symbol || m_punctuationAfterLetter)
                ++m_soft;
            addToWord(code, traits);
        } else {
            endWord();
            if (kind == Kind::Symbol && (m_previous == Kind::Letter || m_previous == Kind::Symbol))
                ++m_soft;
        }
        m_punctuationAfterLetter = kind == Kind::Punctuation && m_previous == Kind::Letter;
        m_previous = kind;
    }

    void addToWord(uint code, const Traits &traits)
    {
        // Each change of script, and each capital after a small letter, counts.
        const int group = traits.group;
        if (group >= 0) {
            if (m_wordGroup < 0)
                m_wordGroup = group;
            if (m_lastGroup >= 0 && group != m_lastGroup) {
                m_wordMixed = true;
                m_lastLower = false; // a change of case between scripts is no news
                ++m_soft;
            }
            m_lastGroup = group;
        }
        const bool lower = traits.lower;
        const bool upper = traits.upper;
        if (upper && m_lastLower && (code >= 0x80 || m_lastLetter >= 0x80))
            ++m_soft;
        if (lower || upper) {
            m_lastLower = lower;
            m_lastLetter = code;
        }
        if (!traits.mark) {
            ++m_wordLetters;
            m_wordAscii = m_wordAscii || code < 0x80;
        }
    }

    void endWord()
    {
        if (m_wordGroup == USCRIPT_LATIN && !m_wordMixed && !m_wordAscii && m_wordLetters >= 2)
            ++m_soft;
        m_wordLetters = 0;
        m_wordGroup = m_lastGroup = -1;
        m_wordMixed = m_wordAscii = m_lastLower = false;
        m_lastLetter = 0;
    }

    QHash<uint, Traits> m_traits;
    qint64 m_hard = 0;
    qint64 m_soft = 0;
    uint m_highSurrogate = 0;
    Kind m_previous = Kind::Other;
    bool m_punctuationAfterLetter = false;
    int m_wordLetters = 0;
    int m_wordGroup = -1;
    int m_lastGroup = -1;
    bool m_wordMixed = false;
    bool m_wordAscii = false;
    bool m_lastLower = false;
    uint m_lastLetter = 0;
};

} // namespace

bool isAsciiTransparent(QTextCodec *codec)
{
    static QHash<QTextCodec *, bool> known;
    const auto it = known.constFind(codec);
    if (it != known.constEnd())
        return it.value();
    QByteArray ascii;
    for (int c = 1; c < 0x80; ++c)
        ascii += char(c);
    const QString text = QString::fromLatin1(ascii);
    QTextCodec::ConverterState writing(QTextCodec::IgnoreHeader);
    QTextCodec::ConverterState reading(QTextCodec::IgnoreHeader);
    const bool transparent = !isWideEncoding(codec)
                             && codec->fromUnicode(text.constData(), text.size(), &writing) == ascii
                             && codec->toUnicode(ascii.constData(), ascii.size(), &reading) == text;
    known.insert(codec, transparent);
    return transparent;
}

namespace {

quint64 hashed(quint64 hash, QStringView text)
{
    for (const QChar c : text)
        hash = (hash ^ c.unicode()) * 1099511628211ULL;
    return hash;
}

constexpr quint64 hashStart = 14695981039346656037ULL;

// The text of the file in one encoding, as plainly as it reads there.
struct Reading
{
    Reading(QTextCodec *codec, CjkTable table) : codec(codec), table(table), decoder(new StrictDecoder(codec))
    {
        // ASCII reads alike in the encodings that keep it, which then need
        // only the lines that hold more.
        byLines = isAsciiTransparent(codec);
    }

    void feed(const char *bytes, qsizetype size, bool last)
    {
        const QString text = decoder->decode(bytes, size, last);
        plausibility.feed(text);
        if (last)
            plausibility.finish();
        hash = hashed(hash, text);
        if (table != CjkTable::None)
            plausibility.addSoft(rareCharacters(text));
    }

    bool strict() const { return decoder->undecodable() == 0; }
    bool plausible() const { return strict() && plausibility.hard() == 0; }

    qint64 rareCharacters(const QString &text)
    {
        qint64 rare = 0;
        for (int i = 0; i < text.size(); ++i) {
            const QChar c = text.at(i);
            if (c.unicode() < 0x80)
                continue;
            const int length = c.isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
            const uint code = length == 2 ? QChar::surrogateToUcs4(c, text.at(i + 1)) : c.unicode();
            i += length - 1;
            auto it = common.find(code);
            if (it == common.end()) {
                QTextCodec::ConverterState state(QTextCodec::IgnoreHeader);
                it = common.insert(code, isCommonCjk(table, codec->fromUnicode(text.constData() + i - length + 1,
                                                                               length, &state)));
            }
            if (!it.value())
                ++rare;
        }
        return rare;
    }

    QTextCodec *codec;
    CjkTable table;
    std::unique_ptr<StrictDecoder> decoder;
    TextPlausibility plausibility;
    QHash<uint, bool> common;
    quint64 hash = hashStart;
    bool byLines = false;
};

struct KnownEncoding
{
    const char *name;
    CjkTable table;
};

// The encodings a file that names none is most often in, beside the chosen
// one: those that read each other's bytes.
const KnownEncoding narrowEncodings[] = {
    {"windows-1252", CjkTable::None}, {"ISO-8859-1", CjkTable::None},  {"ISO-8859-2", CjkTable::None},
    {"ISO-8859-5", CjkTable::None},   {"ISO-8859-7", CjkTable::None},  {"windows-1250", CjkTable::None},
    {"windows-1251", CjkTable::None}, {"KOI8-R", CjkTable::None},      {"Shift_JIS", CjkTable::ShiftJis},
    {"EUC-JP", CjkTable::EucJp},      {"GB18030", CjkTable::Gb},       {"Big5", CjkTable::Big5},
    {"EUC-KR", CjkTable::EucKr},      {"IBM037", CjkTable::None},      {"IBM500", CjkTable::None},
    {"IBM1047", CjkTable::None},      {"CESU-8", CjkTable::None},
};
const char *const wideEncodings[] = {"UTF-16LE", "UTF-16BE", "UTF-32LE", "UTF-32BE"};
// Encodings of seven bits that leave ASCII with shifts.
const char *const shiftingEncodings[] = {"HZ-GB-2312", "ISO-2022-JP", "ISO-2022-KR", "UTF-7"};

// Whether the bytes hold the shifts of that encoding.
bool hasShiftsOf(const ByteCensus &census, QTextCodec *codec)
{
    const QByteArray name = codec->name();
    if (name == "UTF-7")
        return census.hasUtf7Shift();
    return name.startsWith("HZ") ? census.hasHzShift() : census.hasIsoShift();
}

CjkTable tableOf(QTextCodec *codec)
{
    for (const KnownEncoding &known : narrowEncodings) {
        if (known.table != CjkTable::None && QTextCodec::codecForName(known.name) == codec)
            return known.table;
    }
    return CjkTable::None;
}

// The plain names UTF-16 and UTF-32 leave the byte order to the file.
QVector<QTextCodec *> chosenForms(QTextCodec *chosen)
{
    switch (chosen->mibEnum()) {
    case 1015: return {QTextCodec::codecForName("UTF-16LE"), QTextCodec::codecForName("UTF-16BE")};
    case 1017: return {QTextCodec::codecForName("UTF-32LE"), QTextCodec::codecForName("UTF-32BE")};
    default: return {chosen};
    }
}

bool isPlainByte(uchar byte)
{
    return (byte >= 0x20 && byte < 0x7F) || byte == '\t' || byte == '\n' || byte == '\r' || byte == '\f'
           || byte == '\v' || byte == 0x1E;
}

// Reads the file once into every reading: those that keep ASCII skip the
// lines of plain ASCII, which read alike in all of them. latin1Hash, when
// given, is the hash of the bytes as they are; with it the whole file is
// read, without it enough to tell how plainly the bytes read.
bool readInto(const QString &path, std::vector<std::unique_ptr<Reading>> &readings, quint64 *latin1Hash = nullptr)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    constexpr qint64 block = 1 << 16;
    // How plainly the bytes read is judged on this much of what is not
    // plain ASCII: whether they read at all was judged on all of them.
    constexpr qint64 judged = 4 << 20;
    qint64 fed = 0;
    for (;;) {
        if (!latin1Hash && fed > judged)
            return true;
        const QByteArray bytes = file.read(block);
        if (bytes.isEmpty() && file.error() != QFileDevice::NoError)
            return false;
        const bool last = bytes.size() < block || file.atEnd();
        if (latin1Hash)
            *latin1Hash = hashed(*latin1Hash, QString::fromLatin1(bytes));
        const bool plain = std::all_of(bytes.cbegin(), bytes.cend(), [](char b) { return isPlainByte(uchar(b)); });
        const int firstBreak = bytes.indexOf('\n');
        const int lastBreak = bytes.lastIndexOf('\n');
        if (!plain)
            fed += bytes.size();
        for (auto &reading : readings) {
            // A reading that is no text any more is done with.
            if (!reading->plausible())
                continue;
            if (reading->byLines && plain && !last && firstBreak >= 0 && lastBreak > firstBreak) {
                // The line the last piece ended in, then the one the next starts.
                reading->feed(bytes.constData(), firstBreak + 1, false);
                reading->feed(bytes.constData() + lastBreak + 1, bytes.size() - lastBreak - 1, false);
            } else {
                reading->feed(bytes.constData(), bytes.size(), last);
            }
        }
        if (last)
            return true;
    }
}

QString encodingName(QTextCodec *codec)
{
    return QString::fromLatin1(codec->name());
}

} // namespace

QString notInEncodingReason(const QString &chosen)
{
    return QStringLiteral("its text is not in %1, and it names no encoding, so that its own cannot be known for sure: "
                          "rows in %1 would leave it in two encodings. Set 'Encoding' to the file's own.")
        .arg(chosen);
}

namespace {

QString notWide(const QString &chosen)
{
    return QStringLiteral("it has no byte-order mark and its text is not in %1: rows in %1 would make it unreadable. "
                          "Set 'Encoding' to the file's own.")
        .arg(chosen);
}

AppendEncoding refusedWith(const QString &reason)
{
    AppendEncoding encoding;
    encoding.refusal = reason;
    return encoding;
}

AppendEncoding written(QTextCodec *codec, bool followsFile = false)
{
    AppendEncoding encoding;
    encoding.codec = codec;
    encoding.followsFile = followsFile;
    return encoding;
}

// A file of seven-bit bytes: plain ASCII, which any encoding that reads
// ASCII as ASCII continues, or text in an encoding that shifts out of it.
AppendEncoding sevenBitFileEncoding(const QString &path, QTextCodec *chosen, const QString &chosenName,
                                    const ByteCensus &census, FileFormat type)
{
    std::vector<std::unique_ptr<Reading>> readings;
    for (const char *name : shiftingEncodings) {
        QTextCodec *codec = QTextCodec::codecForName(name);
        if (codec && hasShiftsOf(census, codec))
            readings.emplace_back(new Reading(codec, CjkTable::None));
    }
    const bool chosenKnown = std::any_of(readings.cbegin(), readings.cend(),
                                         [chosen](const std::unique_ptr<Reading> &r) { return r->codec == chosen; });
    const bool transparent = isAsciiTransparent(chosen) && !census.hasShifts();
    if (!chosenKnown && !transparent)
        readings.emplace_back(new Reading(chosen, CjkTable::None));
    quint64 ascii = hashStart;
    if (!readings.empty() && !readInto(path, readings, &ascii))
        return refusedWith(QStringLiteral("it cannot be read."));
    QTextCodec *shown = nullptr;
    bool chosenReadsAscii = transparent;
    for (const auto &reading : readings) {
        const bool differs = reading->hash != ascii;
        if (reading->codec == chosen)
            chosenReadsAscii = reading->strict() && !differs;
        const bool shifting = std::any_of(std::begin(shiftingEncodings), std::end(shiftingEncodings),
                                          [&](const char *name) { return QTextCodec::codecForName(name) == reading->codec; });
        if (shifting && differs && reading->plausible() && reading->plausibility.soft() == 0) {
            if (reading->codec == chosen || !shown)
                shown = reading->codec;
        }
    }
    if (shown)
        return shown == chosen ? written(chosen)
                               : refusedWith(QStringLiteral("its bytes are text in %1, which shifts out of ASCII, and "
                                                            "it names no encoding: rows in %2 would leave it in two "
                                                            "encodings. Set 'Encoding' to the file's own.")
                                                 .arg(encodingName(shown), chosenName));
    // XML that declares no encoding is UTF-8, which ASCII is.
    if (type == FileFormat::Xml) {
        QTextCodec *utf8 = QTextCodec::codecForMib(106);
        return written(utf8, chosen != utf8);
    }
    if (chosenReadsAscii)
        return written(chosen);
    if (isWideEncoding(chosen))
        return refusedWith(notWide(chosenName));
    return refusedWith(QStringLiteral("its text is ASCII, which %1 reads otherwise, and it names no encoding: rows in "
                                      "%1 would leave it in two encodings. Set 'Encoding' to the file's own.")
                           .arg(chosenName));
}

} // namespace

AppendEncoding unnamedFileEncoding(const QString &path, const QString &chosenName, const ByteCensus &census,
                                   FileFormat type)
{
    QTextCodec *utf8 = QTextCodec::codecForMib(106);
    QTextCodec *chosen = QTextCodec::codecForName(chosenName.toLatin1());
    if (!chosen)
        chosen = utf8;
    if (!census.hasHighBytes() && !census.hasNul())
        return sevenBitFileEncoding(path, chosen, chosenName, census, type);
    if (census.isUtf8()) {
        // CESU-8 reads valid UTF-8 alike, but for characters past the
        // Basic Multilingual Plane.
        const bool cesu = chosen->mibEnum() == 1016 && !census.hasFourByteSequences();
        return chosen == utf8 || cesu ? written(chosen) : written(utf8, true);
    }
    // Neither ASCII nor UTF-8: the chosen encoding where the bytes read as
    // text in it at least as plainly as in any other encoding they are in.
    std::vector<std::unique_ptr<Reading>> readings;
    const QVector<QTextCodec *> forms = chosenForms(chosen);
    for (QTextCodec *form : forms)
        readings.emplace_back(new Reading(form, tableOf(form)));
    auto add = [&](const char *name, CjkTable table) {
        QTextCodec *codec = QTextCodec::codecForName(name);
        if (codec && !forms.contains(codec))
            readings.emplace_back(new Reading(codec, table));
    };
    for (const KnownEncoding &known : narrowEncodings)
        add(known.name, known.table);
    if (census.hasNul() || isWideEncoding(chosen)) {
        for (const char *name : wideEncodings)
            add(name, CjkTable::None);
    }
    if (!readInto(path, readings))
        return refusedWith(QStringLiteral("it cannot be read."));
    const Reading *best = nullptr;
    bool chosenDecodes = false;
    for (int i = 0; i < forms.size(); ++i) {
        const Reading *form = readings.at(size_t(i)).get();
        chosenDecodes = chosenDecodes || form->strict();
        if (form->plausible() && (!best || form->plausibility.soft() < best->plausibility.soft()))
            best = form;
    }
    const Reading *rival = nullptr;
    for (size_t i = size_t(forms.size()); i < readings.size(); ++i) {
        const Reading *other = readings.at(i).get();
        if (!other->plausible() || (best && other->byLines == best->byLines && other->hash == best->hash))
            continue;
        if (best && other->plausibility.soft() >= best->plausibility.soft())
            continue;
        if (!rival || other->plausibility.soft() < rival->plausibility.soft())
            rival = other;
    }
    if (best && !rival)
        return written(best->codec);
    if (isWideEncoding(chosen) || (rival && isWideEncoding(rival->codec)))
        return refusedWith(notWide(chosenName));
    if (!chosenDecodes)
        return refusedWith(notInEncodingReason(chosenName));
    if (!rival) {
        return refusedWith(QStringLiteral("its bytes read in %1 as control, unassigned or private-use characters, "
                                          "and it names no encoding, so that its own cannot be known for sure: rows "
                                          "in %1 would leave it in two encodings. Set 'Encoding' to the file's own.")
                               .arg(chosenName));
    }
    return refusedWith(QStringLiteral("it names no encoding, and its bytes read as text in %1 more plainly than in "
                                      "%2: rows in %2 would leave it in two encodings. Set 'Encoding' to the file's "
                                      "own.")
                           .arg(encodingName(rival->codec), chosenName));
}

namespace {

// The charset an HTML meta element's text names: its charset attribute, or
// the one in its content.
QTextCodec *metaCharset(const QByteArray &tag)
{
    static const QRegularExpression charset(QStringLiteral("charset\\s*=\\s*[\"']?\\s*([A-Za-z0-9_:.+-]+)"),
                                            QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = charset.match(QString::fromLatin1(tag));
    return match.hasMatch() ? QTextCodec::codecForName(match.captured(1).toLatin1()) : nullptr;
}

// An HTML page's start read tag by tag, piece by piece, until a meta element
// names its charset or the body begins.
class HtmlHeadScan
{
public:
    // False once the scan is over.
    bool feed(const QByteArray &bytes)
    {
        m_pending += bytes;
        int at = 0;
        for (;;) {
            if (!m_until.isEmpty()) {
                const int end = indexOfCaseless(m_pending, m_until, at);
                if (end < 0) {
                    at = qMax(at, m_pending.size() - m_until.size());
                    break;
                }
                at = end + m_until.size();
                m_until.clear();
                continue;
            }
            const int open = m_pending.indexOf('<', at);
            if (open < 0) {
                at = m_pending.size();
                break;
            }
            if (m_pending.size() - open < 10) {
                at = open;
                break;
            }
            if (m_pending.mid(open, 4) == "<!--") {
                m_until = "-->";
                at = open + 4;
                continue;
            }
            int nameEnd = open + 1 + (m_pending.at(open + 1) == '/' ? 1 : 0);
            while (nameEnd < m_pending.size() && QChar::isLetterOrNumber(uchar(m_pending.at(nameEnd))))
                ++nameEnd;
            const QByteArray name = m_pending.mid(open + 1, nameEnd - open - 1).toLower();
            if (name == "body" || name == "/head" || name == "table")
                return false;
            if (name == "script" || name == "style" || name == "title" || name == "textarea") {
                m_until = "</" + name;
                at = nameEnd;
                continue;
            }
            if (name != "meta") {
                at = open + 1;
                continue;
            }
            const int close = m_pending.indexOf('>', nameEnd);
            if (close < 0) {
                at = open;
                break;
            }
            if ((m_codec = metaCharset(m_pending.mid(nameEnd, close - nameEnd))))
                return false;
            at = close + 1;
        }
        m_pending.remove(0, at);
        // A tag longer than any meta element is not one.
        if (m_pending.size() > (1 << 16))
            m_pending.clear();
        return true;
    }
    QTextCodec *codec() const { return m_codec; }

private:
    static int indexOfCaseless(const QByteArray &text, const QByteArray &what, int from)
    {
        for (int i = from; i + what.size() <= text.size(); ++i) {
            if (qstrnicmp(text.constData() + i, what.constData(), uint(what.size())) == 0)
                return i;
        }
        return -1;
    }

    QByteArray m_pending;
    QByteArray m_until; // what ends a comment or a raw text element
    QTextCodec *m_codec = nullptr;
};

} // namespace

QTextCodec *htmlDeclaredCodec(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return nullptr;
    // A page in EBCDIC spells its tags in the characters its code pages share.
    QTextCodec *ebcdic = nullptr;
    const QByteArray start = file.peek(2);
    if (start.size() == 2 && uchar(start.at(0)) == 0x4C && (uchar(start.at(1)) == 0x5A || uchar(start.at(1)) == 0x4F
                                                          || (uchar(start.at(1)) >= 0x81 && uchar(start.at(1)) <= 0xA9)))
        ebcdic = QTextCodec::codecForName("IBM037");
    HtmlHeadScan scan;
    for (;;) {
        QByteArray bytes = file.read(1 << 16);
        if (bytes.isEmpty())
            return scan.codec();
        if (ebcdic)
            bytes = ebcdic->toUnicode(bytes).toLatin1();
        if (!scan.feed(bytes))
            return scan.codec();
    }
}
