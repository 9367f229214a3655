#pragma once

#include <QByteArray>

// The record stream of a binary workbook: each record is its type, its length
// and its data. Data longer than a record may hold goes on in CONTINUE records.
class BiffRecordStream
{
public:
    static constexpr int MaximumRecordData = 8224;
    static constexpr quint16 ContinueRecord = 0x003C;

    void write(quint16 type, const QByteArray &data);
    void append(const QByteArray &records) { m_bytes.append(records); }
    qint64 size() const { return m_bytes.size(); }
    const QByteArray &bytes() const { return m_bytes; }
    QByteArray &bytes() { return m_bytes; }

private:
    void writeOne(quint16 type, const char *data, int length);

    QByteArray m_bytes;
};
