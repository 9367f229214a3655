#include "io/languageevidence.h"

#include "core/unicodecharacters.h"

#include <QtCore/QHash>
#include <QtCore/QSet>
#include <QtCore/QTextCodec>
#include <QtCore/QVector>

#include <unicode/ucsdet.h>
#include <unicode/uscript.h>

#include <algorithm>
#include <memory>

namespace {

// Fewer letters than this tell the detector nothing: a word or two of any
// script hits its lists of common letter sequences by chance.
constexpr int fewestLetters = 11;
// The detector weighs this much text at most.
constexpr int mostCharacters = 1 << 14;

struct DetectorCloser
{
    void operator()(UCharsetDetector *detector) const { ucsdet_close(detector); }
};

// The encodings whose recognizers carry the detector's language models,
// by the script of the letters they model.
QVector<const char *> probesOf(UScriptCode script, bool kana)
{
    switch (script) {
    case USCRIPT_LATIN: return {"ISO-8859-1", "ISO-8859-2", "ISO-8859-9"};
    case USCRIPT_CYRILLIC: return {"windows-1251"};
    case USCRIPT_GREEK: return {"ISO-8859-7"};
    case USCRIPT_HEBREW: return {"ISO-8859-8"};
    case USCRIPT_ARABIC: return {"windows-1256"};
    case USCRIPT_HAN:
        return kana ? QVector<const char *>{"Shift_JIS"} : QVector<const char *>{"GB18030", "Big5", "Shift_JIS"};
    case USCRIPT_HANGUL: return {"EUC-KR"};
    default: return {};
    }
}

// The words of the text that hold a letter outside ASCII, and the script
// most of their letters are in.
QString telling(const QString &text, UScriptCode *script, bool *kana, int *letters)
{
    QString words;
    QHash<int, int> counts;
    *kana = false;
    *letters = 0;
    int start = 0;
    bool tells = false;
    auto endWord = [&](int end) {
        if (tells && words.size() < mostCharacters)
            words += text.midRef(start, end - start) + QLatin1Char(' ');
        tells = false;
        start = end + 1;
    };
    for (int i = 0; i < text.size(); ++i) {
        const uint code = text.at(i).unicode();
        if (!isLetterCharacter(code) && !text.at(i).isSurrogate()) {
            endWord(i);
            continue;
        }
        if (code < 0x80)
            continue;
        tells = true;
        ++*letters;
        UErrorCode error = U_ZERO_ERROR;
        UScriptCode of = uscript_getScript(UChar32(code), &error);
        if (of == USCRIPT_HIRAGANA || of == USCRIPT_KATAKANA) {
            *kana = true;
            of = USCRIPT_HAN;
        }
        ++counts[int(of)];
    }
    endWord(text.size());
    int most = 0;
    *script = USCRIPT_INVALID_CODE;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > most) {
            most = it.value();
            *script = UScriptCode(it.key());
        }
    }
    return words;
}

// Whether the detector counts the character among the common ones of text
// in the encoding: its confidence in the character written often enough
// for it to judge is full where it does, and least where it does not.
bool isCommonCharacter(UCharsetDetector *detector, const char *probe, QStringView character)
{
    static QHash<QString, bool> known;
    const QString key = QLatin1String(probe) + character;
    const auto it = known.constFind(key);
    if (it != known.constEnd())
        return it.value();
    bool common = false;
    if (QTextCodec *codec = QTextCodec::codecForName(probe)) {
        QTextCodec::ConverterState state(QTextCodec::IgnoreHeader);
        const QByteArray one = codec->fromUnicode(character.data(), int(character.size()), &state);
        if (state.invalidChars == 0 && one.size() >= 2) {
            const QByteArray bytes = one.repeated(12);
            UErrorCode error = U_ZERO_ERROR;
            ucsdet_setText(detector, bytes.constData(), bytes.size(), &error);
            int32_t found = 0;
            const UCharsetMatch **matches = ucsdet_detectAll(detector, &found, &error);
            for (int32_t i = 0; U_SUCCESS(error) && i < found; ++i) {
                if (qstrcmp(ucsdet_getName(matches[i], &error), probe) == 0)
                    common = ucsdet_getConfidence(matches[i], &error) >= 50;
            }
        }
    }
    known.insert(key, common);
    return common;
}

// CJK text: the share of its characters the detector counts among the
// common ones of an encoding of its script. A short text of them tells no
// n-grams, but a reading in the wrong encoding is mostly rare characters.
int commonCjkShare(UCharsetDetector *detector, const QString &words, const QVector<const char *> &probes,
                   const QString &other)
{
    QSet<uint> shared;
    for (int i = 0; i < other.size(); ++i) {
        const bool pair = other.at(i).isHighSurrogate() && i + 1 < other.size();
        shared.insert(pair ? QChar::surrogateToUcs4(other.at(i), other.at(i + 1)) : other.at(i).unicode());
        i += pair ? 1 : 0;
    }
    static const QVector<const char *> ideographProbes = {"GB18030", "Big5", "Shift_JIS", "EUC-KR"};
    constexpr int fewest = 2;
    int characters = 0;
    int common = 0;
    for (int i = 0; i < words.size() && characters < 512; ++i) {
        const int length = words.at(i).isHighSurrogate() && i + 1 < words.size() ? 2 : 1;
        const QStringView character = QStringView(words).mid(i, length);
        i += length - 1;
        UErrorCode error = U_ZERO_ERROR;
        const uint code = length == 2 ? QChar::surrogateToUcs4(character.at(0), character.at(1)) : character.at(0).unicode();
        const UScriptCode script = uscript_getScript(UChar32(code), &error);
        const bool kana = script == USCRIPT_HIRAGANA || script == USCRIPT_KATAKANA;
        if ((script != USCRIPT_HAN && !kana && script != USCRIPT_HANGUL) || shared.contains(code))
            continue;
        ++characters;
        // An ideograph is common where any of the CJK languages has it so.
        const QVector<const char *> &asked = script == USCRIPT_HAN ? ideographProbes : probes;
        if (std::any_of(asked.cbegin(), asked.cend(),
                        [&](const char *probe) { return isCommonCharacter(detector, probe, character); }))
            ++common;
    }
    return characters < fewest ? -1 : common * 100 / characters;
}

} // namespace

bool isCjkText(const QString &text)
{
    UScriptCode script = USCRIPT_INVALID_CODE;
    bool kana = false;
    int letters = 0;
    telling(text, &script, &kana, &letters);
    return script == USCRIPT_HAN || script == USCRIPT_HANGUL;
}

int languageConfidence(const QString &text, const QString &other)
{
    UScriptCode script = USCRIPT_INVALID_CODE;
    bool kana = false;
    int letters = 0;
    const QString words = telling(text, &script, &kana, &letters);
    const QVector<const char *> probes = probesOf(script, kana);
    if (probes.isEmpty())
        return -1;
    UErrorCode error = U_ZERO_ERROR;
    std::unique_ptr<UCharsetDetector, DetectorCloser> detector(ucsdet_open(&error));
    if (U_FAILURE(error))
        return -1;
    if (script == USCRIPT_HAN || script == USCRIPT_HANGUL)
        return commonCjkShare(detector.get(), words, probes, other);
    if (letters < fewestLetters)
        return -1;
    int best = 0;
    for (const char *probe : probes) {
        QTextCodec *codec = QTextCodec::codecForName(probe);
        if (!codec)
            continue;
        QTextCodec::ConverterState state(QTextCodec::IgnoreHeader);
        const QByteArray bytes = codec->fromUnicode(words.constData(), words.size(), &state);
        error = U_ZERO_ERROR;
        ucsdet_setText(detector.get(), bytes.constData(), bytes.size(), &error);
        int32_t found = 0;
        const UCharsetMatch **matches = ucsdet_detectAll(detector.get(), &found, &error);
        if (U_FAILURE(error))
            continue;
        // A recognizer names its own encoding (ISO-8859-8 as ISO-8859-8-I).
        for (int32_t i = 0; i < found; ++i) {
            const char *name = ucsdet_getName(matches[i], &error);
            if (U_SUCCESS(error) && qstrncmp(name, probe, uint(qstrlen(probe))) == 0)
                best = qMax(best, int(ucsdet_getConfidence(matches[i], &error)));
        }
    }
    return best;
}
