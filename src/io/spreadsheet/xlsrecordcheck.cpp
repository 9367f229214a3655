#include "io/spreadsheet/xlsrecordcheck.h"

#include "io/spreadsheet/biffbytes.h"
#include "io/spreadsheet/spreadsheetrange.h"

#include <QByteArray>
#include <QHash>
#include <QVector>
#include <QtEndian>

namespace {

constexpr quint16 BofRecord = 0x0809;
constexpr quint16 EofRecord = 0x000A;
constexpr quint16 SstRecord = 0x00FC;
constexpr quint16 ContinueRecord = 0x003C;
constexpr quint16 LabelRecord = 0x0204;
constexpr quint16 FormatRecord = 0x041E;
constexpr quint16 DimensionRecord = 0x0200;
constexpr quint16 CellRecords[] = {0x0203, 0x027E, 0x00BD, 0x0204, 0x00FD, 0x0205};
constexpr quint16 MulRkRecord = 0x00BD;
constexpr quint16 FormulaRecord = 0x0006;
constexpr quint16 LabelSstRecord = 0x00FD;
constexpr quint16 BoundSheetRecord = 0x0085;
constexpr quint32 MaximumRows = 65536;
constexpr quint32 MaximumColumns = 256;

// One record's bytes.
struct Record
{
    const uchar *data = nullptr;
    int size = 0;

    quint16 u16(int at) const { return qFromLittleEndian<quint16>(data + at); }
    quint32 u32(int at) const { return qFromLittleEndian<quint32>(data + at); }
};

// The header of a text of the binary format: its flags byte, then the
// counts of formatting runs and of extra bytes when the flags say so.
struct TextHeader
{
    int size = 1;
    int bytesPerCharacter = 1;
    qint64 trailing = 0; // formatting runs and extra bytes after the characters

    bool read(const Record &record, int at)
    {
        if (at + 1 > record.size)
            return false;
        const quint8 flags = record.data[at];
        bytesPerCharacter = flags & 0x01 ? 2 : 1;
        const bool runs = flags & 0x08;
        const bool extra = flags & 0x04;
        size = 1 + (runs ? 2 : 0) + (extra ? 4 : 0);
        if (at + size > record.size)
            return false;
        const qint64 runBytes = runs ? 4 * qint64(record.u16(at + 1)) : 0;
        trailing = runBytes + (extra ? qint64(record.u32(at + 1 + (runs ? 2 : 0))) : 0);
        return true;
    }
};

class RecordChecker
{
public:
    // Where a sheet's DIMENSION record lies and what its cells with values reach.
    struct SheetExtent
    {
        qint64 dimensionAt = -1; // the record's data in the stream
        qint64 rows = 0;         // one past the last row with a value
        qint64 columns = 0;
    };

    explicit RecordChecker(const QByteArray &stream) : m_stream(stream) {}

    QString check()
    {
        const auto *bytes = reinterpret_cast<const uchar *>(m_stream.constData());
        for (qint64 at = 0; at + 4 <= m_stream.size();) {
            const quint16 type = qFromLittleEndian<quint16>(bytes + at);
            const quint16 size = qFromLittleEndian<quint16>(bytes + at + 2);
            if ((type == 0 && size == 0) || at + 4 + size > m_stream.size())
                break;
            m_recordAt = at + 4;
            const QString problem = checkRecord(type, {bytes + at + 4, size});
            if (!problem.isEmpty())
                return QStringLiteral("%1 (the record at byte %2 of the workbook)").arg(problem).arg(at);
            if (m_version == 0)
                break; // the library reads no further without a first BOF
            at += 4 + size;
        }
        // A sheet without its end was cut off: its last rows are missing.
        if ((m_version == 5 || m_version == 8) && (!m_globalsEnded || (m_depth > 0 && m_inListedSheet)))
            return m_globalsEnded ? QStringLiteral("the workbook is cut off or damaged: the records of sheet '%1' "
                                                   "end before the sheet does")
                                        .arg(m_sheet)
                                  : QStringLiteral("the workbook is cut off or damaged: its records end before its "
                                                   "list of sheets does");
        endSheet();
        return QString();
    }

    qint64 cellTableSize() const { return m_cellTables; }
    int version() const { return m_version; }
    const QVector<SheetExtent> &extents() const { return m_extents; }

private:
    QString checkRecord(quint16 type, const Record &record)
    {
        if (m_version == -1) {
            m_version = 0;
            if (type == BofRecord && record.size >= 2)
                m_version = record.u16(0) == 0x0600 ? 8 : record.u16(0) == 0x0500 ? 5 : 0;
            return QString();
        }
        if (type == ContinueRecord)
            return m_previous == SstRecord ? continueStrings(record) : QString();
        m_previous = type;
        switch (type) {
        case BofRecord:
            // A chart inside a sheet has a BOF and EOF of its own.
            if (m_depth++ == 0) {
                endSheet();
                // Only a sheet the workbook lists: bytes past the last sheet are no records.
                const auto listed = m_sheetNames.constFind(m_recordAt - 4);
                m_inListedSheet = listed != m_sheetNames.constEnd();
                m_sheet = m_inListedSheet ? *listed : QString();
            }
            return QString();
        case EofRecord:
            if (m_depth == 0)
                m_globalsEnded = true;
            m_depth = qMax(m_depth - 1, 0);
            if (m_depth == 0)
                endSheet();
            return QString();
        case BoundSheetRecord:
            noteSheetName(record);
            return QString();
        case LabelSstRecord:
            noteCellPlace(record);
            return m_version == 8 && record.size >= 10 ? stringIndexProblem(record) : cellColumnProblem(record);
        case SstRecord:
            return m_stringsStarted ? continueStrings(record) : startStrings(record);
        case LabelRecord:
            noteCellPlace(record);
            if (m_version == 5)
                return record.size >= 8 && 8 + qint64(record.u16(6)) <= record.size ? cellColumnProblem(record)
                                                                                  : textProblem();
            return record.size >= 8 && textFits(record, 6) ? cellColumnProblem(record) : textProblem();
        case FormatRecord:
            // The BIFF5 form holds at most 255 characters, which the library's buffers take.
            return m_version == 8 && !(record.size >= 4 && textFits(record, 2)) ? textProblem() : QString();
        case DimensionRecord:
            return dimensionProblem(record);
        case FormulaRecord:
            // Not in the library's table, but a value all the same.
            noteCellPlace(record);
            return QString();
        default:
            break;
        }
        for (const quint16 cell : CellRecords) {
            if (type == cell) {
                noteCellPlace(record);
                return cellColumnProblem(record);
            }
        }
        return QString();
    }

    // The library's table of a sheet reaches its last cell with a value, as
    // far as its DIMENSION record is made to reach (fitXlsDimensions).
    void noteCellPlace(const Record &record)
    {
        if (record.size < 4)
            return;
        m_lastRow = qMax<qint64>(m_lastRow, record.u16(0));
        m_lastColumn = qMax<qint64>(m_lastColumn, record.u16(2));
        if (m_previous == MulRkRecord && record.size >= 6)
            m_lastColumn = qMax<qint64>(m_lastColumn, record.u16(record.size - 2));
    }

    void endSheet()
    {
        if (m_dimensionAt < 0 && m_lastRow < 0)
            return;
        SheetExtent extent;
        extent.dimensionAt = m_dimensionAt;
        extent.rows = m_lastRow + 1;
        extent.columns = m_lastColumn + 1;
        m_extents.append(extent);
        m_cellTables += extent.rows * extent.columns;
        m_dimensionAt = -1;
        m_lastRow = -1;
        m_lastColumn = -1;
    }

    static QString textProblem() { return QStringLiteral("a text is longer than its record"); }

    void noteSheetName(const Record &record)
    {
        if (record.size < 8)
            return;
        const int count = record.data[6];
        const bool wide = m_version == 8 && (record.data[7] & 0x01);
        const int start = m_version == 8 ? 8 : 7;
        QString name;
        for (int i = 0; i < count && start + (i + 1) * (wide ? 2 : 1) <= record.size; ++i)
            name += wide ? QChar(record.u16(start + 2 * i)) : QChar(record.data[start + i]);
        m_sheetNames.insert(record.u32(0), name);
    }

    // A cell's text is one of the shared strings the table holds: other
    // readers drop such a cell or stop, and nothing tells which text it had.
    QString stringIndexProblem(const Record &record) const
    {
        const quint32 index = record.u32(6);
        if (index < m_stringsRead)
            return cellColumnProblem(record);
        return QStringLiteral("the workbook is damaged: cell %1 of sheet '%2' refers to text %3 of a table of %4 "
                              "shared texts")
            .arg(spreadsheetCellName(record.u16(0), record.u16(2)), m_sheet)
            .arg(quint64(index) + 1)
            .arg(m_stringsRead);
    }

    // A count of characters at the place, then the text's header and its characters, all inside the record.
    static bool textFits(const Record &record, int at)
    {
        TextHeader header;
        if (at + 2 > record.size || !header.read(record, at + 2))
            return false;
        return at + 2 + header.size + qint64(record.u16(at)) * header.bytesPerCharacter <= record.size;
    }

    // Without a DIMENSION record the library sizes the sheet by the cells' places.
    QString cellColumnProblem(const Record &record) const
    {
        if (record.size >= 4 && record.u16(2) >= MaximumColumns)
            return QStringLiteral("a cell lies in column %1, past the last column %2")
                .arg(record.u16(2) + 1)
                .arg(MaximumColumns);
        return QString();
    }

    QString dimensionProblem(const Record &record)
    {
        const bool wide = m_version == 8;
        if (record.size < (wide ? 12 : 8))
            return QStringLiteral("the sheet's dimensions are cut short");
        const quint32 rows = wide ? record.u32(4) : record.u16(2);
        const quint32 columns = record.u16(wide ? 10 : 6);
        if (rows > MaximumRows || columns > MaximumColumns)
            return QStringLiteral("the sheet's dimensions of %1 rows and %2 columns pass the format's "
                                  "%3 rows and %4 columns")
                .arg(rows)
                .arg(columns)
                .arg(MaximumRows)
                .arg(MaximumColumns);
        m_dimensionAt = m_recordAt;
        return QString();
    }

    // The first SST record: the count of strings, then the strings.
    QString startStrings(const Record &record)
    {
        if (record.size < 8)
            return QStringLiteral("the shared string table is cut short");
        m_stringsStarted = true;
        m_stringCount = record.u32(4);
        // Each string takes at least its count and flags.
        if (m_stringCount > quint64(m_stream.size()) / 3)
            return QStringLiteral("the shared string table lists %1 strings, more than the workbook holds")
                .arg(m_stringCount);
        return readStrings(record, 8);
    }

    // A CONTINUE record (or a later SST record, which the library takes as
    // one): first the rest of a string cut by a previous record, which may
    // go on over any number of records, its formatting runs and phonetic
    // data too.
    QString continueStrings(const Record &record)
    {
        qint64 at = 0;
        if (m_pendingCharacters > 0) {
            if (record.size < 1)
                return QString();
            const qint64 bytesPerCharacter = (record.data[0] & 0x01) ? 2 : 1;
            const qint64 fit = (record.size - 1) / bytesPerCharacter;
            if (m_pendingCharacters > fit) {
                m_pendingCharacters -= fit;
                return QString();
            }
            at = 1 + m_pendingCharacters * bytesPerCharacter;
            m_pendingCharacters = 0;
        }
        if (m_pendingTrailing > 0) {
            const qint64 skipped = qMin(m_pendingTrailing, record.size - at);
            at += skipped;
            m_pendingTrailing -= skipped;
            if (m_pendingTrailing > 0)
                return QString();
        }
        if (m_inString) {
            m_inString = false;
            ++m_stringsRead;
        }
        return readStrings(record, at);
    }

    QString readStrings(const Record &record, qint64 at)
    {
        for (; m_stringsRead < m_stringCount; ++m_stringsRead) {
            if (at >= record.size)
                return QString();
            TextHeader header;
            if (at + 2 > record.size || !header.read(record, int(at) + 2))
                return QStringLiteral("a shared string's header is cut by its record's end");
            if (header.trailing > m_stream.size())
                return QStringLiteral("a shared string's formatting passes the workbook's end");
            const qint64 characters = record.u16(int(at));
            at += 2 + header.size;
            const qint64 available = record.size - at;
            if (characters * header.bytesPerCharacter > available) {
                // The rest follows in the next CONTINUE records.
                m_pendingCharacters = characters - available / header.bytesPerCharacter;
                m_pendingTrailing = header.trailing;
                m_inString = true;
                return QString();
            }
            at += characters * header.bytesPerCharacter;
            if (header.trailing > record.size - at) {
                m_pendingTrailing = header.trailing - (record.size - at);
                m_inString = true;
                return QString();
            }
            at += header.trailing;
        }
        return QString();
    }

    const QByteArray &m_stream;
    int m_version = -1; // 5 or 8 from the first BOF record; 0 for none
    quint16 m_previous = 0;
    bool m_stringsStarted = false;
    quint64 m_stringCount = 0;
    quint64 m_stringsRead = 0;
    qint64 m_pendingCharacters = 0;
    qint64 m_pendingTrailing = 0;
    bool m_inString = false; // a string goes on in the next record
    qint64 m_cellTables = 0;
    qint64 m_recordAt = 0;
    int m_depth = 0; // of BOF and EOF records after the first
    bool m_globalsEnded = false;
    QHash<qint64, QString> m_sheetNames; // by the place of the sheet's BOF record
    QString m_sheet; // the name of the sheet being checked
    bool m_inListedSheet = false;
    qint64 m_dimensionAt = -1;
    QVector<SheetExtent> m_extents;
    qint64 m_lastRow = -1;
    qint64 m_lastColumn = -1;
};

} // namespace

QString xlsRecordProblem(const QByteArray &stream, qint64 *cellTableSize)
{
    RecordChecker checker(stream);
    const QString problem = checker.check();
    if (cellTableSize)
        *cellTableSize = checker.cellTableSize();
    return problem;
}

bool fitXlsDimensions(QByteArray &stream)
{
    RecordChecker checker(stream);
    if (!checker.check().isEmpty() || (checker.version() != 5 && checker.version() != 8))
        return false;
    const bool wide = checker.version() == 8;
    bool changed = false;
    for (const RecordChecker::SheetExtent &extent : checker.extents()) {
        // The older form counts rows in 16 bits.
        if (extent.dimensionAt < 0 || (!wide && extent.rows > 0xFFFF))
            continue;
        // The library makes its table from row and column 0 to the ends.
        QByteArray fitted;
        if (wide) {
            BiffBytes::appendU32(fitted, 0);
            BiffBytes::appendU32(fitted, quint32(extent.rows));
        } else {
            BiffBytes::appendU16(fitted, 0);
            BiffBytes::appendU16(fitted, quint16(extent.rows));
        }
        BiffBytes::appendU16(fitted, 0);
        BiffBytes::appendU16(fitted, quint16(extent.columns));
        char *at = stream.data() + extent.dimensionAt;
        if (std::memcmp(at, fitted.constData(), size_t(fitted.size())) != 0) {
            std::memcpy(at, fitted.constData(), size_t(fitted.size()));
            changed = true;
        }
    }
    return changed;
}
