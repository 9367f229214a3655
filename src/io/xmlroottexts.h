#pragma once

#include <QtCore/QString>

// Why the texts written above and below the root element (as written, lines
// ended by line feeds) make the file no well-formed XML document, which
// every XML reader refuses: a warning for the first that does, or nothing.
// The text above the root stands where only comments, processing
// instructions and a document type declaration may; the text below it is
// the root's content.
QString xmlRootTextsWarning(const QString &above, const QString &rootTag, const QString &below);
