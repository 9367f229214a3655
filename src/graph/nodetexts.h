#pragma once

#include <QPair>
#include <QString>

// The (label, value) row of a summary; the value is HTML. With escape the
// text is escaped and its line breaks become "<br>"; red colours it.
QPair<QString, QString> toHtmlText(const QString &label, const QString &text, bool red, bool escape);
// 999, 1.2k, 123k, 2.5m, 1g: a count short enough for an item's box.
QString abbreviateCount(qint64 value, int base);
// "File created by Dartfold v1.2.3 at <date> <time>."
QString fileCreatedComment();
