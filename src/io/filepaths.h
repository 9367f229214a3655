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

// False when no file can have this name: it holds a NUL, which ends a name
// for the system, or a character that file names cannot encode (a lone
// surrogate would become "?", the name of another file).
bool isRepresentableFileName(const QString &path);

// One key for every name of one file: the device and inode of the file that
// path leads to (through symbolic and hard links) when it exists, else the
// path at the end of its links, in its folder's canonical path.
QString sameFileKey(const QString &path);
// The key sameFileKey gives a file yet to be made, also once it is made.
QString sameNameKey(const QString &path);
