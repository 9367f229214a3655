#pragma once

#include <QString>
#include <QStringList>

// The lines of a message block about offending values: the heading, the
// findings that were listed, a "+ n ..." line counting the unlisted ones
// (otherSingular when one is unlisted, otherPlural when more), and the
// footer when there is one.
QStringList findingLines(const QString &heading, const QStringList &listed, int found,
                         const QString &otherSingular, const QString &otherPlural,
                         const QString &footer = QString());
