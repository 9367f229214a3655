#pragma once

#include "core/replacementfile.h"

#include <QString>

// The files the program makes for itself beside the user's files: the lock
// file that holds an open document (".NAME.transform.lock") and the hidden
// temporary file a write fills before it takes the target's name. Neither is
// data: wildcards leave them out, and no log may be written into them. The
// temporary files are ReplacementFile's (core/replacementfile.h).

// The file name is that of a lock or a temporary file of the program.
bool isOwnFileName(const QString &fileName);
// The path, or the file a link at it leads to, is the lock file of a document.
bool isDocumentLockFile(const QString &path);
// The file at path holds a Dartfold document, whatever its name.
bool holdsDartfoldDocument(const QString &path);
