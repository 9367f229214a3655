// Precompiled header of the test executables. Keep it small: every
// translation unit loads it whole.
#pragma once
#ifdef __cplusplus
#include "pch.h"
#include <QtTest/QTest>
#include <QtTest/QSignalSpy>
#include "testmain.h"
#endif
