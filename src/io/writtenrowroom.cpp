/*
 * Works out the bytes that writing one row, or the header, will take and hands them to
 * MemoryCeiling, with the name sums taken once in the constructor.
 */
#include "io/writtenrowroom.h"

#include "core/dataset.h"
#include "core/memoryceiling.h"

namespace {

constexpr double charBytes = sizeof(QChar);

} // namespace

WrittenRowRoom::WrittenRowRoom(const Dataset &dataset, double valueCopies, double nameCopies)
    : m_dataset(dataset), m_valueCopies(valueCopies)
{
    // Two names of 3 and 5 characters make 16 bytes; nameCopies 2 gives 32.
    double names = 0.0;
    for (const QString &name : dataset.columnNames())
        names += double(name.size()) * charBytes;
    m_nameBytes = names * nameCopies;
    m_namesAsRowBytes = names * valueCopies;
}

void WrittenRowRoom::check(int row) const
{
    MemoryCeiling::requireCopy(m_dataset.rowReadBytes(row) + m_dataset.rowStringBytes(row) * m_valueCopies
                               + m_nameBytes);
}

void WrittenRowRoom::checkNames() const
{
    MemoryCeiling::requireCopy(m_namesAsRowBytes);
}
