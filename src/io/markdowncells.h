#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

// The text that cmark-gfm, with its table extension, shows in the header
// cells of the table that a header line and a delimiter row begin: escapes
// and entities read, code spans and emphasis by their text, links and
// images by theirs (through the link reference definitions given), raw HTML
// left out but for a <br>, a line break. Empty when they begin no table.
QStringList markdownHeaderText(const QString &header, const QString &delimiter, const QStringList &definitions);
