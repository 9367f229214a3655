#pragma once

#include <QByteArray>
#include <QString>
#include <QVector>

// One stream or storage of a compound file, as its directory gives it.
struct CompoundFileEntry
{
    enum Type : quint8 { Storage = 1, Stream = 2, Root = 5 };

    QString name;
    quint8 type = Stream;
    int parent = -1;                      // its storage among the tree's entries; -1 for the root
    QByteArray classId = QByteArray(16, '\0');
    quint32 stateBits = 0;
    QByteArray times = QByteArray(16, '\0'); // creation and modification
    QByteArray bytes;                     // a stream's, exactly its size
};

// Every stream and storage a compound file holds, the root first, so that
// a writer can carry them over as they stand and put one stream of its own
// in place of the one it replaces.
struct CompoundFileTree
{
    QVector<CompoundFileEntry> entries;
    int replaced = -1; // the stream whose bytes were not read, to be written anew
};
