#pragma once

#include "core/enums.h"
#include "io/spreadsheet/exceldates.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class SpreadsheetFont;
class SpreadsheetFormat;
class SpreadsheetSheet;
class XlsWorkbookStream;
struct CompoundFileTree;

// An Excel workbook held in memory: its sheets, formats and fonts. A binary
// workbook loads and saves .xls files, an XML workbook .xlsx files. Loading
// reads the whole file (or the sheets asked for); saving writes it anew from
// what the workbook holds, except that an XML workbook saved after a load
// keeps what it did not read (see Origin). The file is not kept open in
// between. Destroying the workbook frees its
// sheets, formats and fonts.
class SpreadsheetBook
{
public:
    enum class Kind { Binary, Xml };
    enum class SheetKind : int { Worksheet = 0, Chart = 1, Other = 2 };

    explicit SpreadsheetBook(Kind kind);
    ~SpreadsheetBook();

    Kind kind() const { return m_kind; }
    int maximumRows() const;
    int maximumColumns() const;

    // What a load reads. A reader of one sheet names it by its index among
    // the sheets (given their names and kinds); the other sheets keep only
    // their name and kind. Progress is told as bytes of the read sheets
    // done out of their total, and may throw to end the load.
    struct LoadOptions
    {
        std::function<int(const SpreadsheetBook &book)> sheetToRead; // null: every sheet
        std::function<void(qint64 done, qint64 total)> progress;
        // Keeps of each sheet only its used and value ranges, freeing its
        // cells once it is read: for a list of the sheets and their sizes.
        bool sizesOnly = false;
        // Reads of each sheet read everything but its cells, which only count
        // in its used and value ranges (SpreadsheetSheet::noteCellLeftOut):
        // for a write that carries the sheet's cells over as the file holds
        // them (an append) or clears them all (an overwrite of the sheet).
        bool withoutCells = false;
        // Reads each cell format whole (font, fill, borders, alignment,
        // protection) and the cells that hold only a format, as a style
        // template gives them; an .xls workbook otherwise reads of a format
        // its number format alone, and no cell without a value.
        bool wholeFormats = false;
    };

    // Both give true on success; a failure leaves an empty workbook after a
    // load, the file untouched after a save, and the reason in errorMessage.
    bool load(const QString &path);
    // Memory running out (std::bad_alloc, also from the progress) fails the
    // load, which then frees what it read and says so in outOfMemory, and
    // in memoryCeilingReached when the read kept to the memory ceiling
    // (ReadMemoryCheck::CeilingReached).
    bool load(const QString &path, const LoadOptions &options);
    bool outOfMemory() const { return m_outOfMemory; }
    bool memoryCeilingReached() const { return m_memoryCeilingReached; }
    bool save(const QString &path);
    // As save, but only while no file has the name: a file made there
    // meanwhile is left alone, and the save fails.
    bool saveNew(const QString &path);
    // After a failed save of a loaded workbook: the file it came from lacks
    // what the save carries over, and is damaged.
    bool sourceDamaged() const { return m_sourceDamaged; }
    // The last error as 8-bit (UTF-8) text, possibly empty.
    QByteArray errorMessage() const { return m_error.toUtf8(); }
    // What the last save wrote otherwise than the workbook holds, for the user.
    const QStringList &saveWarnings() const { return m_saveWarnings; }

    // A new worksheet at the end; null when Excel would refuse the name or
    // another sheet has it already (in any letter case).
    SpreadsheetSheet *addSheet(const QString &name);
    int sheetCount() const { return int(m_sheets.size()); }
    SpreadsheetSheet *sheet(int index) const;
    QString sheetName(int index) const;
    SheetKind sheetKind(int index) const;

    // A new format or font: a copy of the given one (which may belong to
    // another workbook) or of the workbook's default.
    SpreadsheetFormat *addFormat(const SpreadsheetFormat *copyOf = nullptr);
    SpreadsheetFont *addFont(const SpreadsheetFont *copyOf = nullptr);
    int formatCount() const { return int(m_formats.size()); }
    SpreadsheetFormat *format(int index) const;
    int fontCount() const { return int(m_fonts.size()); }
    SpreadsheetFont *font(int index) const;

    // Serial numbers of dates in the workbook's calendar.
    double packDate(int year, int month, int day, int hour, int minute, int second,
                    int millisecond) const;
    bool unpackDate(double value, ExcelDateParts *parts) const;
    bool isDate1904() const { return m_date1904; }
    void setDate1904(bool date1904) { m_date1904 = date1904; }

    // For the file readers: a sheet whatever its name and kind, and a return
    // to the state of a new workbook.
    SpreadsheetSheet *appendLoadedSheet(const QString &name, SheetKind kind);
    void reset();

    // A binary workbook's records as loaded and which of its sheets were
    // read: a save writes the read and added sheets anew and carries every
    // other part of the file over as it stands.
    void keepLoadedRecords(std::shared_ptr<const XlsWorkbookStream> records, std::vector<bool> sheetsRead);
    const XlsWorkbookStream *loadedRecords() const { return m_loadedRecords.get(); }
    bool sheetWasRead(int index) const;
    // The other streams and storages of the compound file a binary workbook
    // was loaded from (properties, macros, embedded objects): a save carries
    // them over as they stand.
    void keepLoadedContainer(std::shared_ptr<const CompoundFileTree> container) { m_loadedContainer = std::move(container); }
    const CompoundFileTree *loadedContainer() const { return m_loadedContainer.get(); }
    // The .xlsx file an XML workbook was loaded from: a save writes anew only
    // the sheets whose cells were read and those added, and carries every
    // other part of that file over as it stands.
    struct Origin
    {
        QString path;          // empty when not loaded
        int sheets = 0;        // how many sheets, formats and fonts came from it
        int formats = 0;
        int fonts = 0;
        std::vector<bool> read; // by sheet: its cells were read
    };
    const Origin &origin() const { return m_origin; }
    void setSheetRead(int index);

private:
    bool saveAs(const QString &path, WriteMode mode);

    Kind m_kind;
    bool m_date1904 = false;
    bool m_outOfMemory = false;
    bool m_memoryCeilingReached = false;
    bool m_sourceDamaged = false;
    QString m_error;
    QStringList m_saveWarnings;
    std::vector<std::unique_ptr<SpreadsheetSheet>> m_sheets;
    std::vector<SheetKind> m_sheetKinds;
    std::vector<std::unique_ptr<SpreadsheetFormat>> m_formats;
    std::vector<std::unique_ptr<SpreadsheetFont>> m_fonts;
    std::shared_ptr<const XlsWorkbookStream> m_loadedRecords;
    std::vector<bool> m_sheetsRead;
    std::shared_ptr<const CompoundFileTree> m_loadedContainer;
    Origin m_origin;
};
