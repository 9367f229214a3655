#pragma once

#include <QByteArray>
#include <QString>

class QIODevice;
class QStringList;
struct CompoundFileTree;

// A stream as a reader of the container sees it. One shorter than the cutoff
// of 4096 bytes lies in the mini stream and ends at its size; any other
// runs to the end of its last sector, which a reader may take for more of it.
struct CompoundFileStream
{
    QString name; // empty when there is none
    int entry = -1; // its place in the directory
    bool inMiniStream = false;
    QByteArray bytes;
};

// Checks the structure of an OLE2 compound file (the container of .xls
// workbooks) before a reader trusts it: the header, the sector allocation
// table and its index, every chain of sectors (inside the file, no loops, no
// sector in two chains) and every directory entry (name length, kind, links
// to other entries, stream start and size). The system's .xls library reads
// damaged containers past its buffers, so nothing reaches it unchecked.
// Returns an empty text for a sound container, else what is wrong with it.
// Reads only the header, the tables and the directory: the cost grows with
// the number of sectors, not with their content.
QString compoundFileProblem(QIODevice &device);
QString compoundFileProblem(const QString &path);

// As above, and for a sound container also the stream of the root named one
// of the names (in any letter case); two streams of such names are a
// problem, as readers that look for one name may take another stream than
// the one checked. With a tree, also every other stream and storage.
QString compoundFileProblem(const QString &path, const QStringList &names, CompoundFileStream *stream,
                            CompoundFileTree *tree = nullptr);
