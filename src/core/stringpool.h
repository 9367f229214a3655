#pragma once

#include <QtCore/QSet>
#include <QtCore/QString>

// One instance of each distinct text; interning a string makes it share the
// pooled instance's buffer, so repeated cell texts cost the memory of one.
using StringPool = QSet<QString>;

// The one empty string that every interned empty string becomes.
const QString &sharedEmptyString();

// Replaces the text in place by its pooled instance, adding it (compacted)
// when the pool has none yet. Empty texts never enter the pool.
void internString(StringPool &pool, QString &text);

// Gives back the unused room of the text's buffer, which also parts it from a
// larger buffer that it shares (a parser's field). A text without unused room,
// such as a cell of another dataset, keeps sharing its buffer: a copy would
// only double its memory.
void releaseSpareCapacity(QString &text);
