#pragma once

#include "io/spreadsheet/spreadsheetrange.h"

#include <QByteArray>
#include <QVector>

#include <functional>
#include <map>

// The records of one sheet of a loaded binary workbook, its substream from
// its BOF to its EOF, as a sheet written again carries them over: which are
// its own (a chart inside the sheet has a BOF and EOF of its own), its cell
// table by row, its column settings and its merged ranges.
class XlsLoadedSheet
{
public:
    static constexpr int MaximumColumns = 256;

    // A record, or a run of records of the cell table (rows, cells and what
    // goes with them) from the first's header to the last's end.
    struct Record
    {
        qint64 at = 0; // of its header
        quint16 type = 0;
        int size = 0;
        bool own = true;          // not a record of a chart inside the sheet
        bool inCellTable = false;

        qint64 end() const { return at + 4 + size; }
    };

    // A cell of the cell table: its record and the records that go with
    // it (a formula's text result, shared and array formulas, CONTINUE
    // records). A MULRK or MULBLANK record holds the cells of several
    // neighbouring columns.
    struct Cell // small: a sheet may hold millions
    {
        quint32 at = 0;
        quint32 end = 0; // past the last record that goes with it
        quint16 type = 0;
        quint16 firstColumn = 0;
        quint16 lastColumn = 0;

        bool isMultiple() const;
        // The place of a column's format among the record's data.
        int xfOffset(int column) const;
    };

    struct Row
    {
        qint64 record = -1; // its ROW record, if any
        QVector<Cell> cells;
    };

    // A column's COLINFO settings.
    struct Column
    {
        bool held = false;
        quint16 width = 0; // 256ths of a character, with the margins
        quint16 xf = 0;
        quint16 flags = 0;
    };

    // Which cells of the cell table rows() lists, by row and columns:
    // every one without a filter.
    using CellFilter = std::function<bool(int row, int firstColumn, int lastColumn)>;

    XlsLoadedSheet(const QByteArray &stream, qint64 start, qint64 end, const CellFilter &cellsWanted = CellFilter());

    const QByteArray &stream() const { return m_stream; }
    const uchar *data(const Record &record) const;
    const QVector<Record> &records() const { return m_records; }
    // The places of the DBCELL records of the cell table.
    const QVector<qint64> &dbCells() const { return m_dbCells; }
    const std::map<int, Row> &rows() const { return m_rows; }
    const QVector<Column> &columns() const { return m_columns; }
    const QVector<SpreadsheetRange> &merges() const { return m_merges; }
    // The sheet's default row height in twentieths of a point.
    quint16 defaultRowHeight() const { return m_defaultRowHeight; }
    bool hasIndex() const { return m_hasIndex; }

    static bool isCellTableRecord(quint16 type);
    // The cell table's records that begin with their row.
    static bool hasRowFirst(quint16 type);

private:
    bool addCell(const Record &record, const CellFilter &cellsWanted);

    const QByteArray &m_stream;
    QVector<Record> m_records;
    QVector<qint64> m_dbCells;
    std::map<int, Row> m_rows;
    QVector<Column> m_columns;
    QVector<SpreadsheetRange> m_merges;
    quint16 m_defaultRowHeight = 255;
    bool m_hasIndex = false;
};
