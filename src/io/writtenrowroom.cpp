#include "io/writtenrowroom.h"

#include "core/dataset.h"
#include "core/memoryceiling.h"

namespace {

constexpr double charBytes = sizeof(QChar);
// A cell this long has its characters counted; a shorter one is taken at
// its bytes, which are never fewer.
constexpr int countedCellBytes = 1 << 16;

// The UTF-16 units of well-formed UTF-8: one per sequence, two for one of
// four bytes.
qint64 utf16Units(const char *utf8, int size)
{
    qint64 units = 0;
    for (int i = 0; i < size; ++i) {
        const uchar byte = uchar(utf8[i]);
        units += (byte & 0xC0) != 0x80;
        units += byte >= 0xF0;
    }
    return units;
}

} // namespace

WrittenRowRoom::WrittenRowRoom(const Dataset &dataset, double valueCopies, double nameCopies)
    : m_dataset(dataset), m_valueCopies(valueCopies)
{
    double names = 0.0;
    for (const QString &name : dataset.columnNames())
        names += double(name.size()) * charBytes;
    m_nameBytes = names * nameCopies;
    m_namesAsRowBytes = names * valueCopies;
}

void WrittenRowRoom::check(int row)
{
    m_dataset.rowTexts(DataIndex(row), m_cells);
    double read = 0.0;   // the packed cells made strings
    double copied = 0.0; // every cell
    for (const CellText &cell : m_cells) {
        if (cell.text) {
            copied += double(cell.text->size()) * charBytes;
            continue;
        }
        const double units = cell.size < countedCellBytes ? cell.size : double(utf16Units(cell.utf8, cell.size));
        read += units * charBytes;
        copied += units * charBytes;
    }
    MemoryCeiling::requireCopy(read + copied * m_valueCopies + m_nameBytes);
}

void WrittenRowRoom::checkNames() const
{
    MemoryCeiling::requireCopy(m_namesAsRowBytes);
}
