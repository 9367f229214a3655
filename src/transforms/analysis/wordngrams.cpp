/*
 * Cuts text into words and lists the runs of consecutive words in it. splitIntoWords and the
 * counting in wordListBytes share isWordCharacter, so that the memory estimate counts the same
 * words that the split makes.
 */
#include "transforms/analysis/wordngrams.h"
#include "core/codepoints.h"
#include "core/memoryceiling.h"
#include "core/unicodecharacters.h"

namespace {

bool isWordCharacter(uint code)
{
    return code == '\'' || isWordLetterCharacter(code) || isDigitCharacter(code);
}

} // namespace

QStringList splitIntoWords(const QString &text, bool caseSensitive)
{
    QStringList words;
    forEachWord(text, [](uint code) { return isWordCharacter(code); }, [&](int start, int end) {
        const QString word = text.mid(start, end - start);
        words.append(caseKey(word, caseSensitive));
    });
    return words;
}

double wordListBytes(const QString &text)
{
    constexpr int countedLength = 1 << 16;
    // Neighbouring words have at least one separator between them, so 5 characters hold at most 5
    // / 2 + 1 = 3 words, as in "a b c". The bound serves texts under 65536 characters; longer ones
    // are scanned.
    qint64 words = text.size() / 2 + 1;
    if (text.size() >= countedLength) {
        words = 0;
        forEachWord(text, [](uint code) { return isWordCharacter(code); }, [&words](int, int) { ++words; });
    }
    return MemoryCeiling::stringListBytes(words, text.size());
}

QString joinedWords(const QStringList &words, int start, int n)
{
    // Starts with the n - 1 blanks between the words. The run must lie inside the list, as at()
    // does not allow an index past its end.
    int length = n - 1;
    for (int i = start; i < start + n; ++i)
        length += words.at(i).size();
    QString text;
    text.reserve(length);
    for (int i = start; i < start + n; ++i) {
        if (i > start)
            text += QLatin1Char(' ');
        text += words.at(i);
    }
    return text;
}

QList<QStringList> wordNgrams(const QString &text, int minN, int maxN, bool caseSensitive)
{
    QList<QStringList> ngrams;
    if (minN < 1 || maxN < minN)
        return ngrams;
    const QStringList words = splitIntoWords(text, caseSensitive);
    forEachNgramRange(words.size(), minN, maxN,
                      [&](int start, int n) { ngrams.append(words.mid(start, n)); });
    return ngrams;
}
