#pragma once

#include <QtCore/QtGlobal>

#include <functional>

QT_BEGIN_NAMESPACE
class QIODevice;
QT_END_NAMESPACE

// A line of a UTF-8 text that holds bytes of no UTF-8 sequence, as the line
// readers split a text (at LF, CR LF and CR).
struct UndecodableLine
{
    qint64 index = 0;       // among the lines, from 0
    qint64 emptyBefore = 0; // the lines before it that are empty
    qint64 count = 0;       // its bytes of no sequence, each read as U+FFFD
    qint64 firstColumn = 0; // of the first, in characters from 0
};

// Reads the device from its place on to its end (a byte-order mark at its
// start is no character) and calls found for each such line, in order. A
// character the end cuts short counts as its bytes, in the last line. Tells
// apart the bytes that are no UTF-8 from a U+FFFD the text holds itself.
void forEachUndecodableLine(QIODevice &device, const std::function<void(const UndecodableLine &)> &found);
