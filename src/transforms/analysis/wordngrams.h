#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Free text as words: runs of letters, decimal digits and the apostrophe
// U+0027; everything else (blanks, punctuation, hyphens, symbols, surrogates)
// separates words.

// The words of the text in order, each lower-cased when caseSensitive is false.
QStringList splitIntoWords(const QString &text, bool caseSensitive);

// Every run of minN to maxN consecutive words, shortest runs first and, within
// one length, by start position; repeats are kept. Empty when minN < 1 or
// maxN < minN.
QList<QStringList> wordNgrams(const QString &text, int minN, int maxN, bool caseSensitive);
