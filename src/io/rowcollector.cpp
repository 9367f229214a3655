#include "io/rowcollector.h"

#include "core/dataset.h"
#include "core/enums.h"
#include "core/stringpool.h"
#include "core/textutilities.h"
#include "core/utf8text.h"
#include "io/textreadoptions.h"

RowCollector::RowCollector(Dataset &dataset, const TextReadOptions &options)
    : m_dataset(dataset),
      m_trim(options.trimWhitespace),
      m_simplify(options.simplifyWhitespace),
      m_skipEmptyRows(options.ignoreEmptyRows),
      m_pooled(Dataset::optimizeFor() == int(OptimizeFor::MinimumMemory))
{
}

namespace {

// Most cells need no cleaning, and one pass over their characters tells:
// trimming looks at the ends only, flattening at line ends, tabs and the
// other white space (none of it is printable ASCII).
bool needsCleaning(const QString &text, bool trim, bool simplify)
{
    const int size = text.size();
    if (size == 0)
        return false;
    const QChar *chars = text.constData();
    if (trim && (chars[0].isSpace() || chars[size - 1].isSpace()))
        return true;
    if (!simplify)
        return false;
    for (int i = 0; i < size; ++i) {
        const ushort code = chars[i].unicode();
        if (code < 0x20 || (code >= 0x7f && chars[i].isSpace()))
            return true;
    }
    return false;
}

// A codec has already decoded this text: what it could not decode reads as U+FFFD.
QString cellText(const QChar *text, qsizetype size, qsizetype &undecodable)
{
    QString cell(text, int(size));
    const QChar replacement(QChar::ReplacementCharacter);
    undecodable = cell.contains(replacement) ? cell.count(replacement) : 0;
    return cell;
}

QString cellText(const char *utf8, qsizetype size, qsizetype &undecodable)
{
    return utf8ToString(utf8, size, &undecodable);
}

} // namespace

void RowCollector::clean(QString &cell) const
{
    if (!needsCleaning(cell, m_trim, m_simplify))
        return;
    if (m_trim)
        cell = cell.trimmed();
    if (m_simplify)
        flattenWhitespace(cell);
    releaseSpareCapacity(cell);
}

template <typename Char>
void RowCollector::addPooledField(QStringList &row, const Char *text, qsizetype size)
{
    if (size == 0) {
        row.append(sharedEmptyString());
        return;
    }
    const int column = row.size();
    FieldPool *pool = nullptr;
    const qsizetype bytes = size * qsizetype(sizeof(Char));
    if (m_pooled) {
        if (int(m_pools.size()) <= column)
            m_pools.resize(std::size_t(column) + 1);
        pool = &m_pools[std::size_t(column)];
        if (const QString *pooled = pool->find(text, bytes)) {
            row.append(*pooled);
            return;
        }
    }
    qsizetype undecodable = 0;
    QString cell = cellText(text, size, undecodable);
    clean(cell);
    if (cell.isEmpty())
        cell = sharedEmptyString();
    // Such a cell stays out of the pool, so that each repeat is counted.
    if (undecodable > 0)
        noteUndecodable(undecodable, column);
    else if (pool)
        pool->insert(text, bytes, cell);
    row.append(cell);
}

void RowCollector::noteUndecodable(qsizetype count, int column)
{
    if (m_rowUndecodable == 0)
        m_rowFirstUndecodableColumn = column + 1;
    m_rowUndecodable += count;
}

void RowCollector::addField(QStringList &row, const QChar *text, qsizetype size)
{
    addPooledField(row, text, size);
}

void RowCollector::addField(QStringList &row, const char *utf8, qsizetype size)
{
    addPooledField(row, utf8, size);
}

void RowCollector::addRow(QStringList &row, int inputRow, bool recordWidths)
{
    if (m_rowUndecodable > 0) {
        m_undecodable.add(m_rowUndecodable, inputRow, m_rowFirstUndecodableColumn);
        m_rowUndecodable = 0;
    }
    if (m_skipEmptyRows) {
        bool allEmpty = true;
        for (const QString &cell : qAsConst(row)) {
            if (!cell.isEmpty()) {
                allEmpty = false;
                break;
            }
        }
        if (allEmpty) {
            ++m_emptyRows;
            row.clear();
            return;
        }
    }
    if (recordWidths)
        m_widths.record(row.size(), inputRow);
    m_widest = qMax(m_widest, int(row.size()));
    m_cells.appendRow(row);
    // The row's list is reused: rows are as wide as the ones before them as
    // a rule.
    row.erase(row.begin(), row.end());
}

void RowCollector::append(RowCollector &&later, int rowOffset)
{
    m_emptyRows += later.m_emptyRows;
    m_widest = qMax(m_widest, later.m_widest);
    m_widths.merge(later.m_widths, rowOffset);
    m_undecodable.merge(later.m_undecodable, rowOffset);
    m_cells.append(std::move(later.m_cells));
}

void RowCollector::finish()
{
    m_pools.clear();
    m_dataset.takeCells(std::move(m_cells), m_widest);
}
