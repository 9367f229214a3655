#pragma once

#include "core/paths.h" // fileSuffixLower

#include <QString>

// The one place where paths from documents and option texts are made usable
// here: a path written on Windows ("C:\data\a.csv") gets "/" separators and is
// otherwise kept; a Linux path comes back unchanged.
QString pathFromDocument(const QString &path);

// The folder that holds the file, absolute, with "/" separators. A Windows
// path with a drive letter counts as absolute.
QString absoluteFolderOfPath(const QString &path);
