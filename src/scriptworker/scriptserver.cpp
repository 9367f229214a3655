/*
 * Reads length-prefixed requests from standard input and answers them through one Javascript
 * engine, with the replies going out through a shared buffer. serve() takes one frame at a time
 * and passes it to evaluate(), callRows() or collect(), which read the fields in the order they
 * were sent. The function that evaluate() stores is the one callRows() calls, so an Evaluate
 * request has to come before the rows it is meant for. Script code runs between callStarted() and
 * callFinished(), and a reply is written only after the watchdog has been disarmed.
 */
#include "scriptworker/scriptserver.h"

#include <QLocale>
#include <QtEndian>

#include <cerrno>
#include <malloc.h>
#include <unistd.h>

using namespace ScriptProtocol;

namespace {

// False at the end of the input.
bool readAll(char *bytes, qint64 size)
{
    // A read may deliver fewer bytes than asked for, so the loop goes on until the whole size has
    // arrived.
    while (size > 0) {
        const ssize_t got = ::read(STDIN_FILENO, bytes, size_t(size));
        if (got < 0 && errno == EINTR)
            continue;
        // A read error counts as the end too, and so does an input that closes in the middle of a
        // frame.
        if (got <= 0)
            return false;
        bytes += got;
        size -= got;
    }
    return true;
}

bool readRequest(QByteArray &body)
{
    char header[frameHeaderSize];
    if (!readAll(header, frameHeaderSize))
        return false;
    const quint32 length = qFromLittleEndian<quint32>(header);
    // The length is checked before the resize, so a wrong header cannot ask for a huge allocation.
    // An empty frame would not even hold the kind byte.
    if (length == 0 || length > largestFrame)
        return false;
    body.resize(int(length));
    return readAll(body.data(), length);
}

// A script's value as text, and where an error value says it was raised.
// Turning a value into text may run script code too (its toString, a getter):
// every conversion happens while the call is watched.
struct ScriptValueText
{
    QString text;
    bool isError = false;
    qint32 line = 0;
};

ScriptValueText scriptValueText(const QJSValue &value)
{
    ScriptValueText converted;
    converted.text = value.toString();
    converted.isError = value.isError();
    if (converted.isError)
        converted.line = value.property(QStringLiteral("lineNumber")).toInt();
    return converted;
}

// Reads one tag byte and then the value that belongs to it. Undefined has no value, and an unknown
// tag is treated like it, without reading further.
QJSValue argumentFrom(QDataStream &request)
{
    quint8 tag = 0;
    request >> tag;
    switch (ArgumentTag(tag)) {
    case ArgumentTag::Number: {
        double number = 0;
        request >> number;
        return QJSValue(number);
    }
    case ArgumentTag::Boolean: {
        bool flag = false;
        request >> flag;
        return QJSValue(flag);
    }
    case ArgumentTag::String: {
        QString text;
        request >> text;
        return QJSValue(text);
    }
    case ArgumentTag::Undefined:
        break;
    }
    return QJSValue(QJSValue::UndefinedValue);
}

} // namespace

ScriptServer::ScriptServer(int callMilliseconds)
    : m_watchdog(callMilliseconds, [] { ReplyWriter::endWithLastWords(Reply::Stopped, EndReason::Failure); })
{
}

void ScriptServer::serve()
{
    QByteArray body;
    while (readRequest(body)) {
        QDataStream request(body);
        request.setVersion(QDataStream::Qt_5_15);
        request.setByteOrder(QDataStream::LittleEndian);
        quint8 kind = 0;
        request >> kind;
        if (Request(kind) == Request::Evaluate)
            evaluate(request);
        else if (Request(kind) == Request::Rows)
            callRows(request);
        else if (Request(kind) == Request::Collect)
            collect();
        else
            return;
        // The program may be waiting for this answer before it sends more, so the buffer is not
        // left to fill up.
        m_replies.flush();
    }
}

void ScriptServer::evaluate(QDataStream &request)
{
    QString program;
    qint32 language = 0;
    qint32 script = 0;
    qint32 country = 0;
    request >> program >> language >> script >> country;
    // Dates and numbers that scripts write in the locale follow the
    // document's, whatever the environment says.
    QLocale::setDefault(QLocale(QLocale::Language(language), QLocale::Script(script), QLocale::Country(country)));
    m_watchdog.callStarted();
    m_function = m_engine.evaluate(program, QString(), 1);
    // Only an error is converted; for a usable function the text stays empty.
    const ScriptValueText made = m_function.isError() ? scriptValueText(m_function) : ScriptValueText();
    const bool callable = m_function.isCallable();
    // Disarmed before the reply is made: on expiry the watchdog's thread writes out the same
    // buffer.
    m_watchdog.callFinished();
    m_replies.begin(Reply::Made) << callable << made.isError << made.text << made.line;
    m_replies.end();
}

// An idle worker holds only what its globals keep: the rest would count
// against the memory ceiling while other items run.
void ScriptServer::collect()
{
    m_engine.collectGarbage();
    // Collection frees memory within the process; this hands unused heap pages back to the system.
    malloc_trim(0);
    m_replies.begin(Reply::Collected);
    m_replies.end();
}

void ScriptServer::callRows(QDataStream &request)
{
    qint32 rowCount = 0;
    qint32 argumentCount = 0;
    request >> rowCount >> argumentCount;
    QJSValueList arguments;
    arguments.reserve(argumentCount);
    for (qint32 row = 0; row < rowCount; ++row) {
        arguments.clear();
        for (int i = 0; i < argumentCount; ++i)
            arguments.append(argumentFrom(request));
        // A request cut short ends here: earlier rows have their replies, this one gets none.
        if (request.status() != QDataStream::Ok)
            return;
        // Armed anew for each row, so the limit holds for one call and not for the batch.
        m_watchdog.callStarted();
        const ScriptValueText value = scriptValueText(m_function.call(arguments));
        m_watchdog.callFinished();
        m_replies.begin(Reply::Result) << value.isError << value.text << value.line;
        m_replies.end();
    }
}
