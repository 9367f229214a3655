#pragma once

#include <QByteArray>
#include <QString>
#include <QVector>

// The layout of a binary workbook's record stream (BIFF8): the records of its
// globals, its sheets with where each substream lies, and its shared strings
// (which may go on over any number of CONTINUE records, their formatting
// runs and phonetic data too). Reading never passes the stream's end; what
// does not fit is a problem, never a crash.
class XlsWorkbookStream
{
public:
    static constexpr quint16 BofRecord = 0x0809;
    static constexpr quint16 EofRecord = 0x000A;
    static constexpr quint16 ContinueRecord = 0x003C;
    static constexpr quint16 SstRecord = 0x00FC;
    static constexpr quint16 ExtSstRecord = 0x00FF;
    static constexpr quint16 BoundSheetRecord = 0x0085;
    static constexpr quint16 FilePassRecord = 0x002F;

    struct Record
    {
        quint16 type = 0;
        qint64 at = 0; // of its header
        int size = 0;

        qint64 end() const { return at + 4 + size; }
    };

    struct Sheet
    {
        QString name;
        quint8 visibility = 0; // 0 visible, 1 hidden, 2 very hidden
        quint8 type = 0;       // 0 worksheet, 2 chart, 1 and 6 macros
        int boundSheetRecord = -1; // among the globals
        qint64 start = 0;          // its BOF
        qint64 end = 0;            // past its EOF
    };

    struct SharedString
    {
        QString text;
        QByteArray runs;  // formatting runs, 4 bytes each
        QByteArray extra; // phonetic data
    };

    // Whether the stream starts as a workbook of Excel 97 or later.
    static bool isBiff8(const QByteArray &stream);

    // False with the reason when the stream is not a BIFF8 workbook that can be read.
    bool parse(const QByteArray &stream, QString *error);

    const QByteArray &stream() const { return m_stream; }
    const QVector<Record> &globals() const { return m_globals; } // from BOF to EOF
    const QVector<Sheet> &sheets() const { return m_sheets; }
    // The shared strings are found as the stream is parsed and read when
    // first asked for: a sheet read alone costs only its own texts.
    int stringCount() const { return m_places.size(); }
    SharedString string(int index) const;
    QString text(int index) const; // the same text for each call
    // Its number of characters, without reading them.
    int textLength(int index) const;
    quint32 stringReferences() const { return m_references; }
    bool isEncrypted() const { return m_encrypted; }

    // The record's data.
    QByteArray data(const Record &record) const { return m_stream.mid(int(record.at) + 4, record.size); }

private:
    bool parseStrings(int sstRecord, QString *error);
    qint64 substreamEnd(qint64 start) const;

    struct Segment
    {
        const uchar *data;
        int size;
    };
    // Where a string starts: its record among the SST's, its byte in it.
    struct Place
    {
        int segment;
        int offset;
    };

    QByteArray m_stream;
    QVector<Record> m_globals;
    QVector<Sheet> m_sheets;
    QVector<Segment> m_segments; // the data of the SST record and its CONTINUE records
    QVector<Place> m_places;
    mutable QVector<QString> m_texts;
    quint32 m_references = 0;
    bool m_encrypted = false;
};
