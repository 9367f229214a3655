#pragma once

#include "core/dataset.h"
#include "core/enums.h"
#include "io/undecodabletext.h"

#include <QChar>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// What one read gives the input: the rows (no header yet), the texts for its
// information and warnings lists, the state to set and the values it guessed.
struct TextReadResult
{
    Dataset dataset;
    QStringList information;
    QStringList warnings;
    ItemStatus state = ItemStatus::UpToDate;
    bool propagateState = false; // an Error that should reach the downstream items

    QString encoding;            // codec the text was decoded with
    QString delimiter;           // delimiter the delimited readers used
    Quoting quoting = Quoting::Automatic; // Quoted or Unquoted once a delimited reader ran
    QList<int> fixedWidths;      // widths the fixed-width reader used (guessed or given)
    QStringList fixedWidthPreviewLines;
    UndecodableText undecodable; // of the rows read

    // Memory ran out while reading the file at path: no rows, a warning, an
    // Error to propagate.
    void setTooBigToRead(const QString &path);
    // Whether every U+FFFD of the text read is its own, not bytes the codec
    // could not read: UTF-16 and UTF-32, whose decoders check nothing, leave
    // a lone surrogate there instead.
    bool replacementIsCharacter() const;
};

// Progress of a read: the input reports done / total when done is a whole
// multiple of every (and total is not 0).
using ReadProgress = std::function<void(qint64 done, qint64 total, qint64 every)>;
