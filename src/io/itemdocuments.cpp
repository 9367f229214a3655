/*
 * Finds an item's file again after its document was moved, by carrying the path from the old
 * document folder to the new one. The stored path wins whenever it still works.
 */
#include "io/itemdocuments.h"

#include "core/paths.h"

#include <QFileInfo>

bool DocumentReadContext::hasMoved() const
{
    return !storedDocumentPath.isEmpty() && !isSameFile(storedDocumentPath, loadedPath);
}

QString DocumentReadContext::relocate(const QString &path) const
{
    return rebasePath(path, folderOfPath(storedDocumentPath), folderOfPath(loadedPath));
}

QString relocatedInputPath(const QString &path, const DocumentReadContext &context)
{
    if (!context.hasMoved() || path.isEmpty() || QFileInfo::exists(path))
        return path;
    const QString moved = context.relocate(path);
    return QFileInfo::exists(moved) ? moved : path;
}

QString relocatedOutputPath(const QString &path, const DocumentReadContext &context)
{
    // An output file may not exist yet, so its folder is tested instead.
    if (!context.hasMoved() || path.isEmpty() || !isAbsolutePath(path) || QFileInfo(folderOfPath(path)).isDir())
        return path;
    const QString moved = context.relocate(path);
    return QFileInfo(folderOfPath(moved)).isDir() ? moved : path;
}
