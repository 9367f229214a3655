#pragma once

#include <QByteArray>
#include <QDataStream>
#include <QString>

// What the program and its script worker (the dartfold-script program) say
// to each other over the worker's standard input and output. Every message
// is a frame: its length as a 32-bit number, then that many bytes, the first
// of which names the message; the rest is written by QDataStream. Both ends
// run on one machine: numbers are little-endian, so that text is copied as it
// lies in memory rather than byte by byte.
namespace ScriptProtocol {

enum class Request : quint8 {
    // The program text and the locale (language, script and country as
    // qint32) in which scripts run; answered by Made.
    Evaluate = 1,
    // The row count and the argument count (qint32), then each row's
    // arguments, each an ArgumentTag and its value; answered by one Result
    // per row.
    Rows = 2,
    // Nothing: the run has ended, and the worker gives back what its scripts
    // no longer hold; answered by Collected.
    Collect = 3,
};

enum class Reply : quint8 {
    // The evaluated program: callable, error, its text and line.
    Made = 1,
    // One row's value: error, its text and line.
    Result = 2,
    // The worker's last words, with an EndReason: it has sent every reply
    // before, so the call it ends in is the one after them. Stopped: the
    // call ran past the time limit (the reason says nothing).
    Stopped = 3,
    // Ended: the worker cannot go on, for the reason.
    Ended = 4,
    // Nothing.
    Collected = 5,
};

enum class EndReason : quint8 { Memory = 1, Failure = 2 };

enum class ArgumentTag : quint8 { Undefined = 0, Number = 1, Boolean = 2, String = 3 };

constexpr int frameHeaderSize = 4;
// No byte array holds more: a larger length is not one of ours.
constexpr quint32 largestFrame = 0x7ffffff0;

// Appends frames to a byte array through one stream.
class FrameWriter
{
public:
    explicit FrameWriter(QByteArray *bytes);

    // Starts a frame of the kind; the caller writes its fields to the stream.
    QDataStream &begin(quint8 kind);
    // Writes the length of the frame begun last.
    void end();

private:
    QByteArray *m_bytes;
    QDataStream m_stream;
    int m_start = 0;
};

// The small frame that Stopped and Ended make, built without allocating, as
// the worker's last words may have to be written when no memory is left.
struct LastWords
{
    char bytes[frameHeaderSize + 2];
    int size = 0;
};
LastWords lastWords(Reply kind, EndReason reason);

// The length of the complete frame at the start of the bytes, header
// included; 0 when it is not complete yet, -1 when the header is not one of
// ours.
qint64 completeFrameSize(const char *bytes, qint64 available);

} // namespace ScriptProtocol
