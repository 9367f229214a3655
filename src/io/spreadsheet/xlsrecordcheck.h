#pragma once

#include <QString>
#include <QtGlobal>

class QByteArray;

// Checks the records of a binary workbook stream before libfreexl reads
// them. The library copies a text by the length its record gives, whatever
// the record holds, reads past its buffers when that length is too long, and
// sizes a sheet's cell table by its DIMENSION record alone. Returns an empty
// text when every text the library copies lies inside its record (a shared
// string may go on in CONTINUE records, as in Excel's files), the string
// table's count fits the stream and the sheets keep within the format's
// 65536 rows and 256 columns; else what is wrong. The stream is taken as the
// library reads it: from its first BOF record up to a record of type and
// size 0 or one cut by the end. cellTableSize, when given, receives the
// number of places in the cell tables the library makes as it opens the
// file once fitXlsDimensions has fitted it: each sheet's grid up to its last
// cell with a value.
QString xlsRecordProblem(const QByteArray &stream, qint64 *cellTableSize = nullptr);

// The library sizes each sheet's cell table by its DIMENSION record, which
// also counts cells that hold only a format: one such cell far out asks for
// a table of the whole grid, however few values the sheet holds. Makes each
// DIMENSION record of a sound stream reach just the cells with values.
// True when the stream changed.
bool fitXlsDimensions(QByteArray &stream);
