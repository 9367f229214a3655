#pragma once

#include "transforms/other/scriptprotocol.h"

#include <QElapsedTimer>

#include <atomic>

// The worker's replies on its standard output. Replies gather in a buffer
// that is written out when it is large, has waited long or is asked for, so
// that a million rows do not cost a million writes. The buffer holds whole
// frames between two replies, so that a worker ending in the middle of a call
// still hands over every reply before it (endWithLastWords, which is safe in
// a signal handler and on another thread while a call runs).
class ReplyWriter
{
public:
    ReplyWriter();

    QDataStream &begin(ScriptProtocol::Reply kind);
    // Ends the reply begun last, and writes the buffer out when it is due.
    void end();
    void flush();

    // Writes out the buffered replies and the last one, and ends the process.
    // Only the first caller speaks; a second one waits for the end.
    [[noreturn]] static void endWithLastWords(ScriptProtocol::Reply kind, qint32 row,
                                              ScriptProtocol::EndReason reason);

private:
    QByteArray m_pending;
    ScriptProtocol::FrameWriter m_frames;
    QElapsedTimer m_sinceFlush;
};
