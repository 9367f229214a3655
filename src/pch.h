// Precompiled header: the Qt headers that almost every file includes. Keep it
// small: every translation unit loads it whole.
#pragma once
#ifdef __cplusplus
#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QDebug>
#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QLocale>
#include <QtCore/QMap>
#include <QtCore/QObject>
#include <QtCore/QPair>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtCore/QVector>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>
#endif
