#pragma once

#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>

// The one definition of each statistic that summaries and analyses share.
// `ok` tells whether the statistic exists for the values; when it does not,
// the result is 0.

double sumOf(const QList<double> &values);
double mean(const QList<double> &values, bool *ok = nullptr);
double median(const QList<double> &values, bool *ok = nullptr);
double minimum(const QList<double> &values, bool *ok);
double maximum(const QList<double> &values, bool *ok);
QList<double> modes(const QList<double> &values, bool *ok = nullptr);
QPair<double, double> quartiles(const QList<double> &values, bool *ok);
double percentile(const QList<double> &values, int percent, bool inclusive, bool *ok);
// kind 0: sample (divisor n - 1), kind 1: population (divisor n).
double standardDeviation(int kind, const QList<double> &values, bool *ok);
double pearsonSkewness(double mean, double median, double standardDeviation, bool *ok);

QStringList mostFrequentKeys(const QMap<QString, int> &counts);
int countDistinct(const QStringList &texts, bool skipEmpty);
int countValues(const QStringList &texts, bool nonEmptyOnly);

// A pseudo-random integer in 0..n-1 from a 15-bit generator that starts from
// the same state on every run.
int randomBelow(int n);
// The angle in radians brought into [0, 2π).
double normalizeAngle(double angle);
