#pragma once

#include "scriptworker/replywriter.h"
#include "scriptworker/scriptwatchdog.h"

#include <QJSEngine>
#include <QJSValue>

// The engine of one Javascript transform item, in the worker: evaluates the
// program the item sends and calls the function it makes for every row sent,
// one reply per request or row (see ScriptProtocol). A call that runs past
// the time limit ends the worker with a Stopped reply.
class ScriptServer
{
public:
    explicit ScriptServer(int callMilliseconds);

    // Answers requests until the program closes the worker's input.
    void serve();

private:
    void evaluate(QDataStream &request);
    void callRows(QDataStream &request);
    void collect();

    QJSEngine m_engine;
    QJSValue m_function;
    ReplyWriter m_replies;
    ScriptWatchdog m_watchdog;
};
