#pragma once

#include <QString>
#include <QStringList>

// Levenshtein edit distance over UTF-16 code units, compared exactly; callers
// fold case themselves when they want it ignored.

int levenshteinDistance(const QString &a, const QString &b);

// The distance when it is at most bound, otherwise bound. Costs about
// (bound + 1) x length, so callers that only need "close enough" stay cheap.
int boundedDistance(const QChar *a, int aLength, const QChar *b, int bLength, int bound);
int boundedDistance(const QString &a, const QString &b, int bound);

// 0..100 when the texts are at least as similar as thresholdPercent allows,
// else -1.
int similarityPercent(const QString &a, const QString &b, int thresholdPercent);

// Similarity of two lists taken position by position, the edits of all
// positions sharing one budget: 0 when the lengths differ, else a percentage
// or -1 when below the threshold.
int similarityPercentLists(const QStringList &a, const QStringList &b, int thresholdPercent);
