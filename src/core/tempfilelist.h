#pragma once

#include <QStringList>

// The temporary files handed out during a run, all deleted when the list goes.
class TempFileList
{
public:
    TempFileList() = default;
    ~TempFileList();
    TempFileList(const TempFileList &) = delete;
    TempFileList &operator=(const TempFileList &) = delete;

    // Creates a new empty file "dartfold_XXXXXX.<extension>" in the temporary
    // folder and returns its path; empty when no file could be created.
    QString uniqueTempFilePath(const QString &extension);
    void removeFiles();
    QStringList paths() const { return m_paths; }

private:
    QStringList m_paths;
};
