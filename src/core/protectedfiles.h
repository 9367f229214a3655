#pragma once

#include <QHash>
#include <QPair>
#include <QString>
#include <QStringList>

// The files that a log or a clean-up step must never write over or delete:
// the open document and the files its flow reads and writes. A file counts
// however it is named: through symbolic or hard links, "./" or "..". Files
// that do not exist when they are added cannot be met later.
class ProtectedFiles
{
public:
    void addDocument(const QString &path);
    // The lock file that holds the document open (by any of its names).
    void addDocumentLock(const QString &path);
    void addInputs(const QStringList &paths);
    void addOutputs(const QStringList &paths);
    // A log being written: by its device and inode and, as a log that
    // replaces its file when it closes may not be made yet, by its name.
    void addLog(const QString &path);
    // Why path is one of them, as in "it is an input file of this flow.";
    // empty when it is none.
    QString reason(const QString &path) const;

private:
    enum class Role { Document, DocumentLock, Input, Output, Log };
    using Identity = QPair<quint64, quint64>;

    void add(const QString &path, Role role);

    QHash<Identity, Role> m_files;
    QStringList m_logNames;
};
