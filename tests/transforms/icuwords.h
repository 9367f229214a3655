// ICU's judgement of words: its word break iterator (Unicode's word rules
// as ICU applies them) and its title case, for the tests of the word
// cutters.
#pragma once

#include <QtCore/QString>
#include <QtCore/QVector>

#include <unicode/ubrk.h>
#include <unicode/uchar.h>
#include <unicode/ustring.h>

namespace IcuJudge {

inline int wordBreakOf(uint code)
{
    return u_getIntPropertyValue(UChar32(code), UCHAR_WORD_BREAK);
}

// ICU's word boundaries (in units) and its words: the segments whose rule
// status is not "none" (letters, numbers, kana, ideographs).
struct IcuWords
{
    QVector<int> boundaries;
    QVector<QPair<int, int>> words;
};

inline IcuWords icuWords(const QString &text)
{
    IcuWords found;
    UErrorCode error = U_ZERO_ERROR;
    UBreakIterator *iterator =
        ubrk_open(UBRK_WORD, "", reinterpret_cast<const UChar *>(text.utf16()), text.size(), &error);
    if (U_FAILURE(error))
        return found;
    int start = ubrk_first(iterator);
    found.boundaries.append(start);
    for (int end = ubrk_next(iterator); end != UBRK_DONE; start = end, end = ubrk_next(iterator)) {
        found.boundaries.append(end);
        if (ubrk_getRuleStatus(iterator) != UBRK_WORD_NONE)
            found.words.append({start, end});
    }
    ubrk_close(iterator);
    return found;
}

// ICU's words cut again where the word count cuts: at apostrophes and
// mid-letter points, but not at the Hebrew gershayim. Words that touch
// count as one: ICU cuts Thai, which has no blanks between its words, by a
// dictionary.
inline int icuCountWithApostrophesCut(const QString &text)
{
    QVector<QPair<int, int>> runs;
    for (const auto &word : icuWords(text).words) {
        if (!runs.isEmpty() && runs.last().second == word.first)
            runs.last().second = word.second;
        else
            runs.append(word);
    }
    int count = 0;
    for (const auto &run : runs) {
        bool inPiece = false;
        for (const uint code : text.mid(run.first, run.second - run.first).toUcs4()) {
            const int kind = wordBreakOf(code);
            const bool cuts = (kind == U_WB_SINGLE_QUOTE || kind == U_WB_MIDLETTER || kind == U_WB_MIDNUMLET)
                              && code != 0x5F4;
            if (!cuts && !inPiece)
                ++count;
            inPiece = !cuts;
        }
    }
    return count;
}

// Title case by ICU's word break iterator.
inline QString icuTitled(const QString &text)
{
    UChar buffer[128];
    UErrorCode error = U_ZERO_ERROR;
    const int32_t size = u_strToTitle(buffer, 128, reinterpret_cast<const UChar *>(text.utf16()), text.size(),
                                      nullptr, "", &error);
    return U_SUCCESS(error) ? QString::fromUtf16(reinterpret_cast<const char16_t *>(buffer), size) : QString();
}

} // namespace IcuJudge
