#pragma once

#include <QStringList>

class Dataset;

// Whether the first row of a dataset just read names its columns: yes unless
// one of its cells reads as a number or as a date in one of the formats.
// A dataset of fewer than two rows has no header.
bool guessHeader(const Dataset &dataset, const QStringList &dateFormats);
