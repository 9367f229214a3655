#pragma once

#include <QByteArray>
#include <QString>

class QIODevice;

// Writes text to a device as UTF-8 through one large buffer, encoding each
// piece straight into it: what a QTextStream with the UTF-8 codec writes,
// without a string per line or a second copy of the text.
class Utf8Output
{
public:
    // The byte-order mark, when asked for, goes before the first byte written.
    Utf8Output(QIODevice &device, bool byteOrderMark);
    ~Utf8Output();

    void append(const QChar *text, qsizetype size);
    void append(const QString &text) { append(text.constData(), text.size()); }
    // Bytes already in UTF-8.
    void appendBytes(const char *bytes, qsizetype size);
    // Writes what the buffer holds; false once any write to the device failed.
    bool flush();
    bool failed() const { return m_failed; }

private:
    void reserve(qsizetype bytes);
    void writeByteOrderMark();
    bool write(const char *bytes, qint64 size);

    QIODevice &m_device;
    QByteArray m_buffer;
    char *m_end;
    char *m_limit;
    int m_handle = -1; // the file's, when the device is one
    qint64 m_written = 0;  // where the file ends
    qint64 m_sentFrom = 0; // where the pages not yet handed to the disk start
    bool m_byteOrderMark;
    bool m_failed = false;
};
