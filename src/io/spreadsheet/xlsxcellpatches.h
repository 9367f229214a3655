#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QVector>

class QIODevice;

// Cells of a finished .xlsx file written anew where the writing library
// cannot say what they hold: numbers it would round to 16 digits, formulas
// whose result is unknown (it gives them 0), boolean and error values. Each
// cell is rewritten as <c r= s= t=><f/><v/></c>, its style and formula kept.
// The library knows no 1904 calendar either: the workbook part is marked;
// nor workbooks but the plain kind: the workbook's content type is set.
class XlsxCellPatches
{
public:
    struct Patch
    {
        int row = 0;
        int column = 0;
        QByteArray type;        // the cell's t attribute; empty for a number
        bool keepFormula = true;
        bool hasValue = true;
        QByteArray value;       // as the file holds it, XML-escaped
    };

    // Sheets count from 1 in the order the library adds them.
    void add(int sheet, const Patch &patch);
    void setDate1904(bool date1904) { m_date1904 = date1904; }
    // The content type of the workbook part, for a workbook of another kind
    // than the library writes (a template, a macro-enabled workbook).
    void setWorkbookContentType(const QByteArray &type) { m_workbookContentType = type; }
    bool isEmpty() const { return m_patches.isEmpty() && !m_date1904 && m_workbookContentType.isEmpty(); }
    // Rewrites the file at path; false with the reason when it cannot.
    bool apply(const QString &path, QString *error) const;

    // The text with which a number reads back as the same double.
    static QByteArray exactNumber(double value);
    // Whether the library's own text of the number reads back as it.
    static bool libraryWritesExactly(double value);

private:
    bool copyPatched(QIODevice &in, QIODevice &out, const QVector<Patch> &patches) const;

    QMap<int, QVector<Patch>> m_patches;
    bool m_date1904 = false;
    QByteArray m_workbookContentType;
};
