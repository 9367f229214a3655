// How long a test waits for what happens on its own time: a run, a timer,
// a window shown, a process started. Every such wait uses these, so that
// all of them leave room for a sanitized build on a busy machine. A wait
// that is met ends at once; only a test that fails waits this long.
//
// A run that is slow by nature (one that unpacks or holds a gigabyte) may
// take up to slowProgramRunMs, nearly all that CTest gives a test class
// (DARTFOLD_TEST_TIMEOUT), so that such a run fails with its own message
// rather than by its class being ended; such a class is one of
// DARTFOLD_SLOW_TESTS, which get twice that time.
#pragma once

#ifdef __SANITIZE_ADDRESS__
// The sanitizers slow the program several times over.
constexpr int testWaitMs = 300000;
constexpr int programRunMs = 600000;
constexpr int slowProgramRunMs = 1100000;
#else
constexpr int testWaitMs = 60000;
constexpr int programRunMs = 120000;
constexpr int slowProgramRunMs = 270000;
#endif
