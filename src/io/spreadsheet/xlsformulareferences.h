#pragma once

#include "io/spreadsheet/xlsformulacompiler.h"

#include <QString>
#include <QStringList>
#include <QVector>

class BiffRecordStream;
class XlsWorkbookStream;

// The tables through which the formulas of a binary workbook reach its
// other sheets (an internal SUPBOOK record and the entries of the EXTERNSHEET
// record) and its defined names (NAME records). A new workbook gets the
// tables its formulas need; a kept one keeps its own, with an entry added
// for each sheet a new formula reaches and the file did not list, or the
// tables added after its list of sheets where it had none.
class XlsFormulaReferences
{
public:
    // For a workbook written anew: its sheets in order.
    explicit XlsFormulaReferences(const QStringList &sheets);
    // For a kept workbook: its records and its sheets in order, the added ones last.
    XlsFormulaReferences(const XlsWorkbookStream &kept, const QStringList &sheets);

    // What the formulas of a sheet (by its place) can refer to; the sheet's
    // own names come before the workbook's.
    XlsFormulaCompiler::Book book(int sheet);

    // A new workbook's tables, after its list of sheets; nothing when no
    // formula refers to another sheet.
    void writeTables(BiffRecordStream &stream) const;
    // As a kept workbook's global records are copied one by one: true when
    // the record was written here instead (its EXTERNSHEET with entries added).
    bool writeInstead(int record, BiffRecordStream &stream) const;
    // The tables added after the record, where the file had none.
    void writeAfter(int record, BiffRecordStream &stream) const;

private:
    struct Entry
    {
        int book = 0;
        int firstSheet = 0;
        int lastSheet = 0;
    };
    struct Name
    {
        QString text;
        int sheet = -1; // -1 for the workbook's
        int index = 0;  // from 1, among the NAME records
    };

    int sheetReference(const QString &sheet);
    int nameIndex(const QString &text, int sheet) const;
    QByteArray externSheet() const;

    QStringList m_sheets;
    QVector<Entry> m_entries;
    int m_keptEntries = 0;
    QVector<Name> m_names;
    int m_internalBook = -1;       // among the SUPBOOK records; -1 when none may be used
    int m_externSheetRecord = -1;  // among a kept workbook's globals
    int m_tablesAfter = -1;        // where a kept workbook without tables gets them
    bool m_newTables = false;      // the tables are written here, not kept
};
