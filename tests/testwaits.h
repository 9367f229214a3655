// How long a test waits for what happens on its own time: a run, a timer,
// a window shown, a process started. Every such wait uses these, so that
// all of them leave room for a sanitized build on a busy machine. A wait
// that is met ends at once; only a test that fails waits this long.
#pragma once

#ifdef __SANITIZE_ADDRESS__
// The sanitizers slow the program several times over.
constexpr int testWaitMs = 300000;
constexpr int programRunMs = 600000;
#else
constexpr int testWaitMs = 60000;
constexpr int programRunMs = 120000;
#endif
