#pragma once

#include "core/enums.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

class SpreadsheetBook;
class XlsSheetWriter;

// Writes a workbook as an .xls file: the binary record format of Excel 97
// to 2003 in a compound file. The file is put in place only when complete
// (OutputFile): over the old one, or with New only where no file is.
// A workbook loaded from a file keeps that file's records: its global
// records with the new fonts, formats and strings added after their own,
// and the substream of every sheet not read, as it stands, and every other
// stream and storage of its compound file (properties, macros, embedded
// objects). Only the sheets added are written anew: a sheet read keeps its
// records but for what the workbook changed in it (see XlsSheetWriter).
class XlsBookWriter
{
public:
    // What had to be written otherwise than asked goes to warnings.
    bool write(const SpreadsheetBook &book, const QString &path, WriteMode mode, QString *error,
               QStringList *warnings = nullptr);

private:
    // The workbook's record stream, in pieces to be written one after the other.
    bool writeNew(const SpreadsheetBook &book, QVector<QByteArray> *stream, QString *error, QStringList *warnings);
    bool writeKept(const SpreadsheetBook &book, QVector<QByteArray> *stream, QString *error, QStringList *warnings);
};
