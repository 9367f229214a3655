#include "io/textplausibility.h"

#include "core/unicodecharacters.h"

#include <QtCore/QHash>

#include <unicode/uscript.h>

#include <cstring>
#include <memory>

namespace {

enum Kind { Other, Letter, Symbol, Punctuation, Digit };

// Half-width katakana, which legacy files write apart from kanji and kana.
constexpr int halfWidthKatakana = USCRIPT_CODE_LIMIT + 1;

bool isHard(uint code)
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

bool isMark(uint code)
{
    const QChar::Category category = characterCategory(code);
    return category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining
           || category == QChar::Mark_Enclosing;
}

Kind kindOf(uint code)
{
    if (isLetterCharacter(code) || (code >= 0x80 && isMark(code)))
        return Letter;
    if (code >= '0' && code <= '9')
        return Digit;
    if (code < 0x80 || (code >= 0x200B && code <= 0x200D))
        return Other;
    const QChar::Category category = characterCategory(code);
    if (category == QChar::Number_DecimalDigit)
        return Digit;
    if (isSymbolCharacter(code))
        return Symbol;
    if (isPunctuationCharacter(code)) {
        // The apostrophe, the dashes and the middle dot of Catalan stand
        // inside words and between numbers.
        return code == 0x2019 || category == QChar::Punctuation_Dash || code == 0xB7 ? Other : Punctuation;
    }
    return category == QChar::Number_Other || category == QChar::Other_Format ? Symbol : Other;
}

// Scripts that one word may mix: Han and the kana of Japanese.
int scriptGroup(uint code)
{
    UErrorCode error = U_ZERO_ERROR;
    const UScriptCode script = uscript_getScript(UChar32(code), &error);
    switch (script) {
    case USCRIPT_COMMON:
    case USCRIPT_INHERITED:
    case USCRIPT_UNKNOWN:
        return -1;
    case USCRIPT_KATAKANA:
        return code >= 0xFF61 && code <= 0xFF9F ? halfWidthKatakana : int(USCRIPT_HAN);
    case USCRIPT_HAN:
    case USCRIPT_HIRAGANA:
    case USCRIPT_BOPOMOFO:
        return USCRIPT_HAN;
    default:
        return int(script);
    }
}

bool isCjkGroup(int group)
{
    return group == USCRIPT_HAN || group == USCRIPT_HANGUL || group == halfWidthKatakana;
}

// ASCII letters and their full-width forms, which CJK text writes words with.
bool isPlainLatin(uint code)
{
    return code < 0x80 || (code >= 0xFF21 && code <= 0xFF5A);
}

} // namespace

// What the scoring asks of a character, looked up once for all readings.
struct TextPlausibility::Traits
{
    bool known = false;
    bool hard = false, lower = false, upper = false, mark = false;
    bool opens = false;     // punctuation past ASCII that opens, or stands apart
    bool apart = false;     // punctuation past ASCII that no word starts with
    bool swappable = false; // an ASCII symbol that national code pages hold letters in place of
    int kind = Other;
    int group = -1;
};

namespace {

const TextPlausibility::Traits &traitsOf(uint code)
{
    static std::unique_ptr<TextPlausibility::Traits[]> basic(new TextPlausibility::Traits[0x10000]);
    static QHash<uint, TextPlausibility::Traits> astral;
    TextPlausibility::Traits *traits = nullptr;
    if (code < 0x10000) {
        traits = &basic[code];
    } else {
        traits = &astral[code];
    }
    if (!traits->known) {
        traits->known = true;
        traits->kind = kindOf(code);
        traits->group = scriptGroup(code);
        traits->hard = isHard(code);
        traits->lower = isLowerCaseCharacter(code);
        traits->upper = isUpperCaseCharacter(code);
        traits->mark = code >= 0x80 && isMark(code);
        const QChar::Category category = characterCategory(code);
        // Of the Latin-1 and general punctuation alone: the marks of CJK,
        // Arabic and other scripts follow their letters.
        traits->opens = traits->kind == Punctuation && code < 0x2070
                        && (category == QChar::Punctuation_Open || category == QChar::Punctuation_InitialQuote
                            || (category == QChar::Punctuation_Other && code != 0x2026));
        // Inverted marks open Spanish sentences; CJK punctuation leads words.
        traits->apart = traits->kind == Punctuation && category == QChar::Punctuation_Other && code != 0xA1
                        && code != 0xBF && !(code >= 0x3000 && code < 0x3040) && !(code >= 0xFF00 && code < 0xFF66);
        traits->swappable = code > 0 && code < 0x80 && std::strchr("#$@[\\]^`{|}~", int(code)) != nullptr;
    }
    return *traits;
}

} // namespace

void TextPlausibility::feed(QStringView text)
{
    for (int i = 0; i < text.size(); ++i) {
        const uint code = text.at(i).unicode();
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

void TextPlausibility::finish()
{
    if (m_highSurrogate)
        take(m_highSurrogate);
    m_highSurrogate = 0;
    take(' ');
}

void TextPlausibility::take(uint code)
{
    const Traits &traits = traitsOf(code);
    if (traits.hard)
        ++m_hard;
    const int kind = traits.kind;
    const bool joins = kind == Letter || kind == Digit;
    // ASCII symbols that national code pages put letters in place of, next
    // to a letter past ASCII ("ór}ur", "Zoë#").
    const bool swapped = traits.swappable && m_previous == Letter && m_previousCode >= 0x80;
    const bool glued = kind == Letter && m_previousSwappable
                       && (code >= 0x80 || (m_wordLetters == 0 && std::strchr("`{}|^", int(m_previousCode)) != nullptr));
    if (swapped || glued)
        ++m_soft;
    m_previousSwappable = traits.swappable;
    m_previousCode = code;
    // A mark that stands apart before a letter ("‰stanbul", "﹕tanbul").
    if (kind == Letter && m_previousApart)
        ++m_soft;
    m_previousApart = traits.apart;
    // Punctuation between letters or digits, as "caf‚s" or "2‚6" read.
    if (m_punctuationInRun && joins)
        ++m_soft;
    if (kind == Letter) {
        // A combining mark stands on a letter.
        if (m_previous == Symbol || m_punctuationAfterLetter || (traits.mark && m_previous != Letter))
            ++m_soft;
        addToWord(code, traits);
    } else {
        endWord();
        // A symbol touching a letter or another, and a mark that opens or
        // stands apart after one ("Zo‰", "caf‚"); closing marks and the
        // ellipsis end words.
        if ((kind == Symbol && (m_previous == Letter || m_previous == Symbol))
            || ((m_previous == Letter || m_previous == Punctuation) && traits.opens))
            ++m_soft;
    }
    m_punctuationAfterLetter = kind == Punctuation && m_previous == Letter;
    m_punctuationInRun = kind == Punctuation && m_previous == Digit;
    m_previous = kind;
}

void TextPlausibility::addToWord(uint code, const Traits &traits)
{
    // Each change of script, and each capital after a small letter, counts;
    // but a word may join ASCII letters and CJK ("iPhone手机", "Tシャツ",
    // "モバイルDX", "ﾄｳｷｮｳRome" where plain text joins its values).
    const int group = traits.group;
    const bool plainLatin = group == USCRIPT_LATIN && isPlainLatin(code);
    if (group >= 0) {
        if (m_wordGroup < 0)
            m_wordGroup = group;
        if (m_lastGroup >= 0 && group != m_lastGroup) {
            const bool cjkChange = (plainLatin && isCjkGroup(m_lastGroup))
                                   || (m_lastLatinPlain && isCjkGroup(group));
            m_wordMixed = true;
            m_lastLower = false; // a change of case between scripts is no news
            // Latin, CJK and Latin again where plain text joins values;
            // CJK, Latin and CJK again is what another encoding reads.
            if (cjkChange && m_cjkChanges < (m_wordGroup == USCRIPT_LATIN ? 2 : 1))
                ++m_cjkChanges;
            else
                ++m_soft;
        }
        m_lastGroup = group;
        m_lastLatinPlain = plainLatin;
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
        if (code >= 0x80)
            ++m_letters;
        m_wordAscii = m_wordAscii || isPlainLatin(code);
    }
}

void TextPlausibility::endWord()
{
    if (m_wordGroup == USCRIPT_LATIN && !m_wordMixed && !m_wordAscii && m_wordLetters >= 2)
        ++m_soft;
    m_wordLetters = 0;
    m_wordGroup = m_lastGroup = -1;
    m_wordMixed = m_wordAscii = m_lastLower = m_lastLatinPlain = false;
    m_cjkChanges = 0;
    m_lastLetter = 0;
}
