#pragma once

#include <QByteArray>
#include <QString>
#include <QVector>

class QIODevice;
struct CompoundFileTree;

// Packs streams into a compound file (version 3, 512-byte sectors), the
// container of binary workbooks. The stream written is padded to 4096 bytes
// so that it lives in the regular sectors, where every reader finds a
// workbook. Given the tree of the file it replaces, every other stream and
// storage of that file is carried over as it stands (names, class ids,
// state bits, times and bytes), and the stream takes the place of the one
// the tree marks as replaced; streams shorter than 4096 bytes then go into
// the mini stream, as the format requires.
class CompoundFileWriter
{
public:
    static constexpr int MinimumStreamSize = 4096;

    static bool write(QIODevice &device, const QString &streamName, const QByteArray &stream,
                      const CompoundFileTree *kept = nullptr);
    // The stream given in pieces, written one after the other: views of
    // bytes held elsewhere are never copied into one.
    static bool write(QIODevice &device, const QString &streamName, const QVector<QByteArray> &stream,
                      const CompoundFileTree *kept = nullptr);
};
