#pragma once

#include "transforms/other/scriptprotocol.h"

#include <QElapsedTimer>

// The worker's replies on its standard output. Replies gather in a buffer
// that is written out when it is nearly full, has waited long or is asked
// for, so that a million rows do not cost a million writes. The buffer never
// moves and holds whole replies only, so that a worker ending in the middle
// of a call still hands over every reply before it: endWithLastWords, which
// is safe in a signal handler, and on another thread while a call runs.
class ReplyWriter
{
public:
    ReplyWriter();

    // Starts a reply; its fields are written to the stream.
    QDataStream &begin(ScriptProtocol::Reply kind);
    // Ends the reply begun last, and writes the buffer out when it is due.
    void end();
    void flush();

    // Writes out the buffered replies and the last one, and ends the process.
    // Only the first caller speaks; a later one waits for the end.
    [[noreturn]] static void endWithLastWords(ScriptProtocol::Reply kind, ScriptProtocol::EndReason reason);

private:
    // A reply is made here first: making it may need memory that is not there.
    QByteArray m_reply;
    ScriptProtocol::FrameWriter m_frames;
    QElapsedTimer m_sinceFlush;
};
