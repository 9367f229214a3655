#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Free text as words: runs of letters, decimal digits and the apostrophe
// U+0027; everything else (blanks, punctuation, hyphens, symbols, surrogates)
// separates words.

// The words of the text in order, each lower-cased when caseSensitive is false.
QStringList splitIntoWords(const QString &text, bool caseSensitive);
// The bytes the words of splitIntoWords take, each a string of its own in
// the list: counted for a long text, at most what a short one can take.
double wordListBytes(const QString &text);

// Calls visit(start, n) for every run of n consecutive words, n from minN to
// maxN, among wordCount words: shortest runs first, then by start position.
// Nothing when minN < 1 or maxN < minN.
template<typename Visit> void forEachNgramRange(int wordCount, int minN, int maxN, Visit visit)
{
    if (minN < 1 || maxN < minN)
        return;
    for (int n = minN; n <= maxN && n <= wordCount; ++n) {
        for (int start = 0; start + n <= wordCount; ++start)
            visit(start, n);
    }
}

// The words from start, n of them, joined with one blank.
QString joinedWords(const QStringList &words, int start, int n);

// Every run of minN to maxN consecutive words, shortest runs first and, within
// one length, by start position; repeats are kept. Empty when minN < 1 or
// maxN < minN.
QList<QStringList> wordNgrams(const QString &text, int minN, int maxN, bool caseSensitive);
