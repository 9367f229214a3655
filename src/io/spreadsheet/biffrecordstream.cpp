/*
 * Appends each record to one buffer as type, length and data, cutting long data into pieces.
 */
#include "io/spreadsheet/biffrecordstream.h"

#include "io/spreadsheet/biffbytes.h"

void BiffRecordStream::writeOne(quint16 type, const char *data, int length)
{
    BiffBytes::appendU16(m_bytes, type);
    BiffBytes::appendU16(m_bytes, quint16(length));
    m_bytes.append(data, length);
}

void BiffRecordStream::write(quint16 type, const QByteArray &data)
{
    int offset = 0;
    const int total = data.size();
    // Runs once even for empty data, which still gets a record of length 0; 9000 bytes become
    // 8224, then 776.
    do {
        const int length = qMin(total - offset, MaximumRecordData);
        writeOne(offset == 0 ? type : ContinueRecord, data.constData() + offset, length);
        offset += length;
    } while (offset < total);
}
