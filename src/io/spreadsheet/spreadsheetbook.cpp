/*
 * Holds a workbook in memory and hands loading and saving to the reader or writer that fits its
 * kind. The book owns its sheets, formats and fonts; pointers to them end with the next reset, and
 * load begins with one. An XML book that was fully loaded remembers its file as its origin, and
 * saving then goes through an update instead of a plain write. Index 0 of formats and fonts holds
 * the defaults that new ones are copied from.
 */
#include "io/spreadsheet/spreadsheetbook.h"
#include "io/readmemorycheck.h"

#include "io/spreadsheet/compoundfiletree.h"
#include "io/spreadsheet/sheetnamerules.h"
#include "io/spreadsheet/spreadsheetfont.h"
#include "io/spreadsheet/spreadsheetformat.h"
#include "io/spreadsheet/spreadsheetsheet.h"
#include "io/spreadsheet/xlsbookreader.h"
#include "io/spreadsheet/xlsbookwriter.h"
#include "io/spreadsheet/xlsworkbookstream.h"
#include "io/spreadsheet/xlsxbookreader.h"
#include "io/spreadsheet/xlsxbookupdate.h"
#include "io/spreadsheet/xlsxbookwriter.h"

#include <QFileInfo>

#include <new>

namespace {

// Formats are numbered in 16 bits in every cell.
constexpr int MaximumFormats = 65535;

} // namespace

SpreadsheetBook::SpreadsheetBook(Kind kind) : m_kind(kind)
{
    reset();
}

SpreadsheetBook::~SpreadsheetBook() = default;

void SpreadsheetBook::reset()
{
    m_sheets.clear();
    m_sheetKinds.clear();
    m_formats.clear();
    m_fonts.clear();
    m_origin = Origin();
    m_date1904 = false;
    m_loadedRecords.reset();
    m_sheetsRead.clear();
    m_loadedContainer.reset();
    // The defaults must exist after every reset, since addFormat and addFont take front() without
    // a check.
    auto font = std::make_unique<SpreadsheetFont>(this, 0);
    if (m_kind == Kind::Binary) {
        font->setName(QStringLiteral("Arial"));
        font->setSize(10.0);
    } else {
        font->setName(QStringLiteral("Calibri"));
        font->setSize(11.0);
    }
    // The format gets the plain pointer before the font's owner moves into m_fonts. The move
    // leaves the font object where it is, so the pointer stays good.
    m_formats.push_back(std::make_unique<SpreadsheetFormat>(this, 0, font.get()));
    m_fonts.push_back(std::move(font));
}

int SpreadsheetBook::maximumRows() const
{
    return m_kind == Kind::Binary ? 65536 : 1048576;
}

int SpreadsheetBook::maximumColumns() const
{
    return m_kind == Kind::Binary ? 256 : 16384;
}

bool SpreadsheetBook::load(const QString &path)
{
    return load(path, LoadOptions());
}

bool SpreadsheetBook::load(const QString &path, const LoadOptions &options)
{
    // The old contents go before the path is even checked, so a load that fails leaves an empty
    // book, not the previous one.
    reset();
    m_error.clear();
    m_outOfMemory = false;
    m_memoryCeilingReached = false;
    QString error;
    const QFileInfo info(path);
    bool ok = false;
    try {
        if (!info.isFile())
            error = QStringLiteral("file not found");
        else if (m_kind == Kind::Binary)
            ok = XlsBookReader().read(path, *this, options, &error);
        else
            ok = XlsxBookReader().read(path, *this, options, &error);
    } catch (const std::bad_alloc &) {
        m_outOfMemory = true;
        error = QStringLiteral("there is not enough memory to read it");
        // Rethrown only to learn which kind of memory failure it was. CeilingReached can arrive
        // here only as a kind of std::bad_alloc; a plain one ends in the empty handler below.
        try {
            throw;
        } catch (const ReadMemoryCheck::CeilingReached &) {
            m_memoryCeilingReached = true;
        } catch (...) {
        }
    }
    if (!ok) {
        // The reader works directly on this book and may have filled part of it. Reset does not
        // touch m_error, which is set afterwards.
        reset();
        m_error = error;
    } else if (m_kind == Kind::Xml && !options.sizesOnly) {
        m_origin.path = info.absoluteFilePath();
        // Counts as they stand right after reading: sheets, formats and fonts added later get
        // indexes from these numbers on.
        m_origin.sheets = sheetCount();
        m_origin.formats = formatCount();
        m_origin.fonts = fontCount();
        // Fills up to the number of sheets with false, but keeps marks that setSheetRead has
        // already made.
        m_origin.read.resize(size_t(sheetCount()), false);
    }
    return ok;
}

void SpreadsheetBook::setSheetRead(int index)
{
    // Grows on demand, because load sizes the list only after the reader is done. The index must
    // not be negative.
    if (index >= int(m_origin.read.size()))
        m_origin.read.resize(size_t(index) + 1, false);
    m_origin.read[size_t(index)] = true;
}

bool SpreadsheetBook::save(const QString &path)
{
    return saveAs(path, WriteMode::Overwrite);
}

bool SpreadsheetBook::saveNew(const QString &path)
{
    return saveAs(path, WriteMode::New);
}

bool SpreadsheetBook::saveAs(const QString &path, WriteMode mode)
{
    m_error.clear();
    m_sourceDamaged = false;
    m_saveWarnings.clear();
    QString error;
    bool ok = false;
    if (m_kind == Kind::Binary) {
        ok = XlsBookWriter().write(*this, path, mode, &error, &m_saveWarnings);
    } else if (!m_origin.path.isEmpty()) {
        // The book came from a file, so the update writes it with that origin at hand. Only a
        // failed update can report the source as damaged; its warnings are taken over whether it
        // succeeds or not.
        XlsxBookUpdate update;
        ok = update.write(*this, path, mode, &error);
        m_sourceDamaged = !ok && update.sourceDamaged();
        m_saveWarnings = update.warnings();
    } else {
        ok = XlsxBookWriter().write(*this, path, mode, &error);
    }
    if (!ok)
        m_error = error;
    return ok;
}

SpreadsheetSheet *SpreadsheetBook::addSheet(const QString &name)
{
    if (!SheetNameRules::isAllowed(name))
        return nullptr;
    // Names that differ only in case clash: with "Data" present, "data" is refused.
    for (const auto &sheet : m_sheets) {
        if (sheet->name().compare(name, Qt::CaseInsensitive) == 0)
            return nullptr;
    }
    return appendLoadedSheet(name, SheetKind::Worksheet);
}

// Takes the name unchecked, unlike addSheet. Sheets and kinds must grow together, as sheetKind
// uses a sheet's index for both lists.
SpreadsheetSheet *SpreadsheetBook::appendLoadedSheet(const QString &name, SheetKind kind)
{
    m_sheets.push_back(std::make_unique<SpreadsheetSheet>(this, name));
    m_sheetKinds.push_back(kind);
    return m_sheets.back().get();
}

void SpreadsheetBook::keepLoadedRecords(std::shared_ptr<const XlsWorkbookStream> records,
                                        std::vector<bool> sheetsRead)
{
    m_loadedRecords = std::move(records);
    m_sheetsRead = std::move(sheetsRead);
}

bool SpreadsheetBook::sheetWasRead(int index) const
{
    // An index without an entry counts as read, which covers sheets added after loading and books
    // for which no list was kept.
    return index < 0 || size_t(index) >= m_sheetsRead.size() || m_sheetsRead[size_t(index)];
}

SpreadsheetSheet *SpreadsheetBook::sheet(int index) const
{
    return index >= 0 && index < sheetCount() ? m_sheets[size_t(index)].get() : nullptr;
}

QString SpreadsheetBook::sheetName(int index) const
{
    const SpreadsheetSheet *found = sheet(index);
    return found ? found->name() : QString();
}

SpreadsheetBook::SheetKind SpreadsheetBook::sheetKind(int index) const
{
    return index >= 0 && index < sheetCount() ? m_sheetKinds[size_t(index)] : SheetKind::Other;
}

SpreadsheetFormat *SpreadsheetBook::addFormat(const SpreadsheetFormat *copyOf)
{
    // Indexes run from 0, so the last format that fits has index 65534.
    if (formatCount() >= MaximumFormats)
        return nullptr;
    const SpreadsheetFormat *source = copyOf ? copyOf : m_formats.front().get();
    SpreadsheetFont *font = m_fonts.front().get();
    if (source->font()) {
        // A format may only point to a font of its own book, so a foreign font is copied in first.
        // Nothing looks for an equal font: ten formats sharing one foreign font add ten fonts.
        // When the fonts are full, no format is added either.
        font = source->book() == this ? source->font() : addFont(source->font());
        if (!font)
            return nullptr;
    }
    // The count before the append is the position the format will take, so its index and its place
    // in m_formats agree.
    auto format = std::make_unique<SpreadsheetFormat>(this, formatCount(), font);
    format->copyFrom(*source);
    m_formats.push_back(std::move(format));
    return m_formats.back().get();
}

SpreadsheetFont *SpreadsheetBook::addFont(const SpreadsheetFont *copyOf)
{
    if (fontCount() >= MaximumFormats)
        return nullptr;
    auto font = std::make_unique<SpreadsheetFont>(this, fontCount());
    font->copyFrom(copyOf ? *copyOf : *m_fonts.front());
    m_fonts.push_back(std::move(font));
    return m_fonts.back().get();
}

SpreadsheetFormat *SpreadsheetBook::format(int index) const
{
    return index >= 0 && index < formatCount() ? m_formats[size_t(index)].get() : nullptr;
}

SpreadsheetFont *SpreadsheetBook::font(int index) const
{
    return index >= 0 && index < fontCount() ? m_fonts[size_t(index)].get() : nullptr;
}

double SpreadsheetBook::packDate(int year, int month, int day, int hour, int minute, int second,
                                 int millisecond) const
{
    ExcelDateParts parts;
    parts.year = year;
    parts.month = month;
    parts.day = day;
    parts.hour = hour;
    parts.minute = minute;
    parts.second = second;
    parts.millisecond = millisecond;
    // The serial depends on the book's calendar: the 2nd of January 1904 is 1 in the 1904 calendar
    // and 1463 in the 1900 one. A serial must therefore be unpacked with the same setting.
    return packExcelDate(parts, m_date1904);
}

bool SpreadsheetBook::unpackDate(double value, ExcelDateParts *parts) const
{
    return unpackExcelDate(value, m_date1904, parts);
}
