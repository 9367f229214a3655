#pragma once

#include <QObject>

// Carries the progress of a duplicate search: Dedupe forwards the first
// signal to its own progress; the duplicate explorer also follows the counts
// of the second.
class DedupeProgress : public QObject
{
    Q_OBJECT

signals:
    void processed(double progress);
    void processed(double progress, int nonDupesFound, int dupesFound);
};

// Set by the duplicate explorer's Stop button while its search runs, and
// cleared by the explorer when the search has ended; a duplicate search ends
// its visit of the rows at the next row while it is set.
extern bool exploreDuplicatesStopRequested;
