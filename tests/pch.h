// Precompiled header of the test executables.
#pragma once
#ifdef __cplusplus
#include <QtCore/QtCore>
#include <QtGui/QtGui>
#include <QtTest/QtTest>
#endif
