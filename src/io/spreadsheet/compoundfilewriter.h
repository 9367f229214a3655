#pragma once

#include <QByteArray>
#include <QString>

class QIODevice;

// Packs one stream into a compound file (version 3, 512-byte sectors), the
// container of binary workbooks. The stream is padded to 4096 bytes so that
// it lives in the regular sectors and no mini stream is needed.
class CompoundFileWriter
{
public:
    static constexpr int MinimumStreamSize = 4096;

    static bool write(QIODevice &device, const QString &streamName, const QByteArray &stream);
};
