/*
 * Implements a text table whose rows lie either as packed cells in m_cells or as string lists in
 * m_rows; m_packed tells which, and the other container is empty. Row operations branch on that
 * flag, and unpack switches to lists when a change needs them. Delimited text flows from the
 * parser through DatasetRowSink to storeText, then row by row through appendParsedRow to
 * appendRow, widening the table as wider rows arrive. Per-column pools let equal texts share
 * memory. Code that changes m_columnIds must also reset m_idIndex, and annotations are allocated
 * only when something is recorded.
 */
#include "core/dataset.h"
#include "core/textutilities.h"

#include "core/charclasscounts.h"
#include "core/characterclasses.h"
#include "core/codepoints.h"
#include "core/delimitedparser.h"
#include "core/enums.h"
#include "core/parallelparts.h"
#include "core/textutilities.h"
#include "core/unicodecharacters.h"

#include <QtCore/QTextStream>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <utility>

namespace {

// One setting for the whole process, held in a plain int without a lock, so change it only while
// no other thread is building datasets.
int optimizeForFlag = 0;
constexpr int OptimizeForSpeed = 1;

// Each cell is the same shared empty string, so a blank row costs list slots but no text of its
// own.
QStringList emptyRow(int width)
{
    QStringList row;
    row.reserve(width);
    for (int i = 0; i < width; ++i)
        row.append(sharedEmptyString());
    return row;
}

} // namespace

Dataset::Dataset() = default;

int Dataset::optimizeFor()
{
    return optimizeForFlag;
}

void Dataset::setOptimizeFor(int optimizeFor)
{
    optimizeForFlag = optimizeFor;
}

namespace {
// Declared ahead because operator== needs it; the definition stands below, next to the code that
// compares cells.
bool rowsEqualAsTheyLie(const Dataset &one, const Dataset &other);
} // namespace

bool Dataset::operator==(const Dataset &other) const
{
    // The cheap checks come first. Names are compared as columnNames resolves them, so a table
    // without a header equals one whose header spells "1", "2" and so on. Identities and
    // annotations play no part in equality.
    if (m_columnCount != other.m_columnCount || rowCount() != other.rowCount()
        || columnNames() != other.columnNames())
        return false;
    // Two list tables can use the list comparison directly. As soon as one side is packed, the
    // cells are compared without unpacking either table.
    if (!m_packed && !other.m_packed)
        return m_rows == other.m_rows;
    return rowsEqualAsTheyLie(*this, other);
}

void Dataset::clear()
{
    *this = Dataset();
}

Dataset Dataset::columnLayout() const
{
    // The layout starts packed even when this table holds lists, and it takes neither annotations
    // nor string pools along.
    Dataset layout;
    layout.m_columnCount = m_columnCount;
    layout.m_hasHeader = m_hasHeader;
    layout.m_header = m_header;
    layout.setColumnIds(m_columnIds);
    return layout;
}

void Dataset::unpack()
{
    if (!m_packed)
        return;
    // The lists are built aside while m_cells is still readable, so both forms are in memory until
    // the store is replaced below. Only replacing the whole dataset, as clear does, brings back
    // the packed form.
    QList<QStringList> rows;
    rows.reserve(m_cells.rowCount());
    for (int r = 0, count = m_cells.rowCount(); r < count; ++r)
        rows.append(m_cells.row(r));
    m_rows.swap(rows);
    m_cells = CellStore();
    m_packed = false;
}

void Dataset::rowTexts(DataIndex row, std::vector<CellText> &cells) const
{
    if (m_packed) {
        m_cells.rowTexts(row.value(), cells);
        return;
    }
    const QStringList &values = m_rows.at(row.value());
    // assign resets entries left over from the previous row but keeps the vector's memory, so one
    // vector can serve a whole loop. Each entry then points at the string inside m_rows; nothing
    // is copied.
    cells.assign(std::size_t(values.size()), CellText());
    for (int c = 0, size = values.size(); c < size; ++c)
        cells[std::size_t(c)].text = &values.at(c);
}

// The first row may be narrower than the column count.
QString Dataset::cellOrEmpty(DataIndex row, DataIndex column) const
{
    // Only the upper end is tested: the row must exist and the column must not be negative.
    return column.value() < cellCount(row) ? cell(row, column) : sharedEmptyString();
}

QStringList &Dataset::row(DataIndex row)
{
    // A reference to a list can only be given once the rows are lists, so the first call converts
    // the whole table. Texts written through the reference bypass the pools; internRow can be
    // called on the row afterwards.
    unpack();
    return m_rows[row.value()];
}

void Dataset::setValue(DataIndex row, DataIndex column, const QString &text)
{
    // A packed table is written in place and stays packed; the pools serve only the list form.
    if (m_packed) {
        m_cells.setCell(row.value(), column.value(), text);
        return;
    }
    QString value = text;
    internValue(column, value);
    m_rows[row.value()][column.value()] = value;
}

void Dataset::setRow(DataIndex row, const QStringList &values)
{
    unpack();
    // Interning may replace strings in the list, so it works on a copy. The width is not checked
    // here: the row is stored as wide as the given list.
    QStringList interned = values;
    internRow(interned);
    m_rows[row.value()] = interned;
}

void Dataset::setColumnValues(DataIndex column, const QStringList &values)
{
    // values needs at least one entry for each row; further entries are ignored.
    for (int r = 0, rows = rowCount(); r < rows; ++r)
        setValue(r, column, values.at(r));
}

void Dataset::fillUpRow(QStringList &values) const
{
    // Cuts as well as pads: with three columns, a, b, c, d becomes a, b, c, and a alone gets two
    // empty cells.
    while (values.size() > m_columnCount)
        values.removeLast();
    values.reserve(m_columnCount);
    while (values.size() < m_columnCount)
        values.append(sharedEmptyString());
}

void Dataset::appendRow(const QStringList &values, bool fillUp)
{
    // The first row is taken whatever its width: callers set the width first.
    if (!fillUp && hasRows() && values.size() != m_columnCount)
        return;
    // With fillUp the store is told how many values to take and how wide the row is. For three
    // columns, five values give 3 and 3, while two values give 2 and 3.
    if (m_packed) {
        if (fillUp)
            m_cells.appendRow(values, qMin(int(values.size()), m_columnCount), m_columnCount);
        else
            m_cells.appendRow(values);
        return;
    }
    QStringList stored = values;
    if (fillUp)
        fillUpRow(stored);
    internRow(stored);
    m_rows.append(std::move(stored));
}

void Dataset::appendRowsOf(const Dataset &source, const std::vector<int> &rows, bool fillUp)
{
    // Sharing is all or nothing: a single source row of another width sends the whole batch
    // through appendRow, which fills, cuts or drops each row as fillUp asks.
    bool shared = m_packed && source.m_packed;
    for (std::size_t i = 0; shared && i < rows.size(); ++i)
        shared = source.cellCount(rows[i]) == m_columnCount;
    if (shared) {
        m_cells.appendRowsOf(source.m_cells, rows);
        return;
    }
    for (int r : rows)
        appendRow(source.constRow(r), fillUp);
}

void Dataset::prependRow(const QStringList &values, bool fillUp)
{
    // Stricter than appendRow: without fillUp the width must match even when the table has no rows
    // yet.
    if (!fillUp && values.size() != m_columnCount)
        return;
    if (m_packed) {
        m_cells.prependRow(values, fillUp ? m_columnCount : int(values.size()));
        return;
    }
    QStringList stored = values;
    if (fillUp)
        fillUpRow(stored);
    internRow(stored);
    m_rows.prepend(std::move(stored));
}

void Dataset::removeRow(DataIndex row)
{
    // Positions outside the table are ignored, so callers need not test them first.
    if (!row.isValid() || row.value() >= rowCount())
        return;
    if (m_packed)
        m_cells.removeRow(row.value());
    else
        m_rows.removeAt(row.value());
}

void Dataset::reserveRows(int count)
{
    if (m_packed)
        m_cells.reserveRows(count);
    else
        m_rows.reserve(count);
}

void Dataset::setRowCount(int count)
{
    // Rows need a width, so the call has no effect until there are columns.
    if (m_columnCount < 1)
        return;
    const int target = qMax(count, 0);
    if (m_packed) {
        m_cells.truncate(target);
        // After truncate at most target rows remain, so this count is never negative: going from 5
        // to 8 rows it is 3, going from 8 to 5 it is 0.
        m_cells.appendEmptyRows(target - m_cells.rowCount(), m_columnCount);
        return;
    }
    if (m_rows.size() > target)
        m_rows.erase(m_rows.begin() + target, m_rows.end());
    if (m_rows.size() < target) {
        // All new rows start as this one implicitly shared list; each gets its own copy only when
        // it is written to.
        const QStringList blank = emptyRow(m_columnCount);
        m_rows.reserve(target);
        while (m_rows.size() < target)
            m_rows.append(blank);
    }
}

void Dataset::resize(int rowCount, int columnCount)
{
    // Having no columns means having nothing: header, identities and annotations go along with the
    // rows.
    if (columnCount <= 0) {
        clear();
        return;
    }
    const int target = qMax(rowCount, 0);
    if (m_packed) {
        m_cells.truncate(target);
        m_cells.appendEmptyRows(target - m_cells.rowCount(), columnCount);
    }
    // Needs no test of m_packed, since m_rows is empty while packed. The growing step below does
    // need it, or a packed table would get its blank rows a second time, as lists.
    if (m_rows.size() > target)
        m_rows.erase(m_rows.begin() + target, m_rows.end());
    if (!m_packed && m_rows.size() < target) {
        const QStringList blank = emptyRow(columnCount);
        m_rows.reserve(target);
        while (m_rows.size() < target)
            m_rows.append(blank);
    }
    // Comes last to fit the surviving rows, the header and the identities to the new width. The
    // rows added above already have that width and are passed over.
    setColumnCount(columnCount);
}

void Dataset::addColumn()
{
    ++m_columnCount;
    m_columnIds.append(ColumnId());
    // The index was built from the identity list that has just changed, so it must not answer from
    // the old one.
    m_idIndex.reset();
    if (m_packed)
        m_cells.widenRows();
    // Runs over nothing while packed; widenRows has done the work then.
    for (QStringList &values : m_rows)
        values.append(sharedEmptyString());
    if (m_hasHeader)
        m_header.append(sharedEmptyString());
}

void Dataset::prependColumn()
{
    // A cell is inserted at the front of each row, which is done on lists. Every column moves up
    // by one, so a DataIndex kept from before now means the column to the left of its old one.
    unpack();
    ++m_columnCount;
    m_columnIds.prepend(ColumnId());
    m_idIndex.reset();
    for (QStringList &values : m_rows)
        values.prepend(sharedEmptyString());
    if (m_hasHeader)
        m_header.prepend(sharedEmptyString());
}

void Dataset::removeColumn(DataIndex column)
{
    const int c = column.value();
    if (!column.isValid() || c >= m_columnCount)
        return;
    // Removing the only column empties the table completely, rows included.
    if (m_columnCount == 1) {
        clear();
        return;
    }
    // The last column goes by narrowing the rows, without making a string
    // of every cell.
    if (m_packed && c == m_columnCount - 1)
        m_cells.setRowSizes(c);
    else
        unpack();
    // Identities, header and pools can each be shorter than the column count, because their
    // setters take lists of any length and pools are made on demand. Hence each has its own range
    // test.
    if (c < m_columnIds.size())
        m_columnIds.removeAt(c);
    m_idIndex.reset();
    for (QStringList &values : m_rows) {
        if (c < values.size())
            values.removeAt(c);
    }
    // Pools are found by position, so this one must go as well, or the later columns would each
    // use their left neighbour's.
    if (c < m_valueStores.size())
        m_valueStores.remove(c);
    if (m_hasHeader && c < m_header.size())
        m_header.removeAt(c);
    --m_columnCount;
}

void Dataset::setColumnCount(int count)
{
    if (count <= 0) {
        clear();
        return;
    }
    // Added columns get null identities until assignColumnIds numbers them.
    while (m_columnIds.size() < count)
        m_columnIds.append(ColumnId());
    while (m_columnIds.size() > count)
        m_columnIds.removeLast();
    m_idIndex.reset();
    // For example, a header of a, b widened to four columns becomes a, b, 2, 3. Without a header
    // nothing is stored, and columnName keeps counting from 1.
    if (m_hasHeader) {
        // New names are the zero-based positions; stored documents rely on it.
        while (m_header.size() < count)
            m_header.append(QString::number(m_header.size()));
        while (m_header.size() > count)
            m_header.removeLast();
    }
    if (m_packed)
        m_cells.setRowSizes(count);
    for (QStringList &values : m_rows) {
        // Rows that already fit are not touched, so they stay shared with other copies of the
        // dataset.
        if (values.size() == count)
            continue;
        while (values.size() > count)
            values.removeLast();
        values.reserve(count);
        while (values.size() < count)
            values.append(sharedEmptyString());
    }
    m_columnCount = count;
}

void Dataset::setHeader(const QStringList &names)
{
    // A column has one name: pooled, each name of a wide table would cost a
    // pool of its own and share nothing. Only spare room is given back.
    QStringList compact = names;
    for (int c = 0, size = compact.size(); c < size; ++c) {
        // Read with at(), which does not detach: a list in which nothing needs changing stays
        // shared with the caller's.
        const QString &name = compact.at(c);
        if (name.isEmpty() && !name.isSharedWith(sharedEmptyString()))
            compact[c] = sharedEmptyString();
        else if (name.capacity() > name.size())
            releaseSpareCapacity(compact[c]);
    }
    m_header = compact;
    // An empty list switches the header off. The number of names is not held against the column
    // count, so readers of m_header check its size.
    m_hasHeader = !names.isEmpty();
}

void Dataset::setHasHeader(bool hasHeader)
{
    if (hasHeader == m_hasHeader)
        return;
    // Turning the header on moves the first row into it, and turning it off puts it back as the
    // first row, so the row count changes by one. Rows a,b and 1,2 become the header a,b with the
    // single row 1,2. Row positions noted earlier, annotations included, are not shifted.
    if (hasHeader) {
        if (m_packed && !m_cells.isEmpty()) {
            m_header = m_cells.row(0);
            m_cells.removeRow(0);
        } else if (!m_rows.isEmpty()) {
            m_header = m_rows.takeFirst();
        }
    } else {
        if (m_packed && !m_header.isEmpty())
            m_cells.prependRow(m_header, m_header.size());
        else if (!m_header.isEmpty())
            m_rows.prepend(m_header);
        m_header.clear();
    }
    m_hasHeader = hasHeader;
}

QString Dataset::columnName(DataIndex column) const
{
    const int c = column.value();
    if (m_hasHeader && column.isValid() && c < m_header.size() && !m_header.at(c).isEmpty())
        return m_header.at(c);
    // Also reached for positions outside the header; the invalid index -1 yields "0".
    return QString::number(c + 1);
}

QStringList Dataset::columnNames() const
{
    QStringList names;
    if (!m_hasHeader) {
        names.reserve(m_columnCount);
        for (int c = 0; c < m_columnCount; ++c)
            names.append(QString::number(c + 1));
        return names;
    }
    // With a header the list is as long as the header, which may differ from the column count;
    // columnVariableHash takes the smaller of the two for that reason.
    names = m_header;
    for (int c = 0; c < names.size(); ++c) {
        if (names.at(c).isEmpty())
            names[c] = QString::number(c + 1);
    }
    return names;
}

void Dataset::setColumnName(DataIndex column, const QString &name)
{
    const int c = column.value();
    // With names present only the one is replaced. A column outside the header changes no name,
    // yet the header is still switched on.
    if (!m_header.isEmpty()) {
        if (column.isValid() && c < m_header.size()) {
            QString value = name;
            internValue(column, value);
            m_header[c] = value;
        }
        m_hasHeader = true;
        return;
    }
    // With no header yet, the default numbers are written out first: naming the second of three
    // columns x gives 1, x, 3.
    QStringList built = columnNames();
    if (column.isValid() && c < built.size())
        built[c] = name;
    internRow(built);
    m_header = built;
    m_hasHeader = true;
}

ColumnId Dataset::columnId(DataIndex column) const
{
    const int c = column.value();
    if (column.isValid() && c < m_columnCount && c < m_columnIds.size())
        return m_columnIds.at(c);
    return ColumnId();
}

void Dataset::setColumnId(DataIndex column, ColumnId id)
{
    if (column.isValid() && column.value() < m_columnIds.size())
        m_columnIds[column.value()] = id;
    m_idIndex.reset();
}

void Dataset::setColumnIds(const QList<ColumnId> &ids)
{
    m_columnIds = ids;
    m_idIndex.reset();
}

DataIndex Dataset::columnIndex(ColumnId id) const
{
    // Columns without an identity all carry the null one, so a search for it would find an
    // arbitrary column.
    if (id.isNull())
        return DataIndex();
    return m_idIndex.find(id, m_columnIds);
}

void Dataset::assignColumnIds(int ownerId)
{
    // Only null identities are numbered, and only they advance the counter: null, X, null becomes
    // (ownerId, 1), X, (ownerId, 2). The counter starts at 1 on every call, so uniqueness rests on
    // an ownerId that the existing identities do not carry.
    uint counter = 1;
    for (ColumnId &id : m_columnIds) {
        if (id.isNull())
            id = ColumnId(ownerId, counter++);
    }
    m_idIndex.reset();
}

void Dataset::rebuildColumnIds()
{
    QSet<ColumnId> seen;
    // Works on a copy and writes it back only after a change. The first column with an identity
    // keeps it and later ones are set to null: A, B, A becomes A, B, null. A following
    // assignColumnIds can then number the gaps.
    QList<ColumnId> ids = m_columnIds;
    bool changed = false;
    for (ColumnId &id : ids) {
        if (seen.contains(id)) {
            id = ColumnId();
            changed = true;
        } else {
            seen.insert(id);
        }
    }
    if (changed) {
        m_columnIds = ids;
        m_idIndex.reset();
    }
}

// Lookups of a column before it keeps the addresses of its pooled texts.
constexpr int recentLookupsFirst = 64;

void Dataset::internValue(DataIndex column, QString &text)
{
    // The text is left exactly as it is here, spare capacity included; storeText handles the speed
    // setting itself for that reason.
    if (optimizeForFlag == OptimizeForSpeed || !column.isValid())
        return;
    // May move the stores in memory, so the reference below is taken only afterwards.
    if (m_valueStores.size() <= column.value())
        m_valueStores.resize(column.value() + 1);
    ValueStore &store = m_valueStores[column.value()];
    if (!store.pooling) {
        releaseSpareCapacity(text);
        return;
    }
    // Texts taken from another dataset come again and again as the same
    // instance: once pooled, it is known by its address without a lookup.
    // The addresses are kept from a column's first rows on, not from its
    // first cell: a wide table has a million columns of a few cells each.
    if (store.recentlyPooled.isEmpty() && store.lookups >= recentLookupsFirst)
        store.recentlyPooled = QVector<quintptr>(ValueStore::recentSize);
    // The address of the shared character data, not of the QString object: copies of one string
    // give the same value.
    const quintptr address = quintptr(text.data_ptr());
    // A table with one slot per hash, where a newer text simply overwrites an older one. The low
    // four bits are dropped because aligned addresses differ little there: 0x1230 gives 0x123, or
    // 291, and so slot 35 of 256.
    quintptr *recent = store.recentlyPooled.isEmpty()
                           ? nullptr
                           : &store.recentlyPooled[(address >> 4) % ValueStore::recentSize];
    // A match means the text already is the pooled instance, so nothing has to be replaced. Unused
    // slots hold 0, which no string's data has as its address. The pool's own reference keeps a
    // remembered address from being reused for another text.
    if (recent && *recent == address) {
        ++store.hits;
    } else {
        const int sizeBefore = store.pool.size();
        internString(store.pool, text);
        // A pool that did not grow already knew the text, which counts as a hit.
        if (store.pool.size() == sizeBefore)
            ++store.hits;
        if (recent && !text.isEmpty())
            *recent = quintptr(text.data_ptr());
    }
    // After enough texts, a column that shared fewer than 1 in 20 gives up.
    constexpr int sampleSize = 4096;
    // Judged once, exactly at the 4096th lookup: the limit is 4096 / 20 = 204, so 203 hits end the
    // pooling and 204 keep it for good. Cells that hold pooled strings keep them alive through
    // their own references.
    if (++store.lookups == sampleSize && store.hits < sampleSize / 20) {
        store.pooling = false;
        store.pool = StringPool();
        store.recentlyPooled = QVector<quintptr>();
    }
}

void Dataset::internRow(QStringList &values)
{
    // A row shared with another dataset is written to only where a cell
    // changes, so that it stays shared rather than copied.
    for (int c = 0, size = values.size(); c < size; ++c) {
        // Once one cell has been written, the list is detached and the remaining cells take this
        // direct branch.
        if (values.isDetached()) {
            internValue(c, values[c]);
            continue;
        }
        // The copy keeps the shared list untouched while interning decides. If the same instance
        // comes back, nothing is written and the row stays shared.
        QString text = values.at(c);
        internValue(c, text);
        if (!text.isSharedWith(values.at(c)))
            values[c] = text;
    }
}

void Dataset::clearValueStores()
{
    // Stored cells keep their strings. The hit counts go too, so a column that had given up
    // pooling is tried afresh.
    m_valueStores.clear();
}

// --- Column value listings and searches ---

QStringList Dataset::valuesText(int maxRows, int maxLength) const
{
    // With five rows and maxRows 2, a column reads "( a, b, … )". A negative maxRows counts as 0.
    const int taken = qBound(0, maxRows, rowCount());
    const QString ellipsis(QChar(0x2026));
    QStringList texts;
    texts.reserve(m_columnCount);
    for (int c = 0; c < m_columnCount; ++c) {
        QStringList values;
        for (int r = 0; r < taken; ++r)
            values.append(clipText(cellOrEmpty(r, c), maxLength, true));
        if (taken < rowCount())
            values.append(ellipsis);
        // Reached only when the table has no rows; with rows but maxRows 0, the ellipsis stands
        // alone.
        if (values.isEmpty())
            values.append(QStringLiteral("No values"));
        texts.append(QStringLiteral("( %1 )").arg(values.join(QStringLiteral(", "))));
    }
    return texts;
}

QStringList Dataset::columnValues(DataIndex column) const
{
    QStringList values;
    if (!column.isValid() || column.value() >= m_columnCount)
        return values;
    values.reserve(rowCount());
    for (int r = 0, rows = rowCount(); r < rows; ++r)
        values.append(cellOrEmpty(r, column.value()));
    return values;
}

bool Dataset::columnContains(DataIndex column, const QString &text, Qt::CaseSensitivity cs) const
{
    // Tested before the column, so an empty text is found even in a column that does not exist.
    if (text.isEmpty())
        return true;
    if (!column.isValid() || column.value() >= m_columnCount)
        return false;
    for (int r = 0, rows = rowCount(); r < rows; ++r) {
        if (containsText(cellOrEmpty(r, column.value()), text, cs))
            return true;
    }
    return false;
}

// --- Column variables ---

QHash<QString, DataIndex> Dataset::columnVariableHash() const
{
    const QStringList names = columnNames();
    QHash<QString, DataIndex> table;
    table.reserve(m_columnCount * 2);
    // Later columns win over earlier ones of the same name, and numbers over
    // names that spell a number.
    for (int c = 0, named = qMin(names.size(), m_columnCount); c < named; ++c)
        table.insert(names.at(c).trimmed(), c);
    // With columns named "2" and "x", the name first maps "2" to index 0, and this loop then
    // overwrites it with index 1.
    for (int c = 0; c < m_columnCount; ++c)
        table.insert(QString::number(c + 1), c);
    return table;
}

// --- Character classes ---

CharClassCounts Dataset::countCharacterClasses(const QList<DataIndex> &rows) const
{
    constexpr int exampleRows = 3;
    constexpr int space = int(CharacterClass::Space);
    CharClassCounts counts(m_columnCount, exampleRows);
    // Must hold what characterClassesInto writes plus up to two positional classes added below,
    // since a trailing space can also be a double one.
    int classes[characterClassesMost];
    for (DataIndex row : rows) {
        if (!row.isValid() || row.value() >= rowCount())
            continue;
        const QStringList cells = constRow(row);
        for (int c = 0, columns = qMin(cells.size(), m_columnCount); c < columns; ++c) {
            const QString &cell = cells.at(c);
            const int length = cell.size();
            bool previousWasSpace = false;
            for (int i = 0; i < length; ++i) {
                // Counted per unit; both units of a pair take the classes
                // of the character they make.
                const int pairStart = wholeCharacterCut(cell, i);
                int size = characterClassesInto(codePointAt(cell, pairStart), classes);
                const bool isSpace = std::find(classes, classes + size, space) != classes + size;
                if (isSpace) {
                    // An "a" followed by two spaces gives Space for the first, then Space,
                    // TrailingSpace and DoubleSpace for the second. A cell of one single space
                    // counts as leading only, because the first position is decided before the
                    // last.
                    if (i == 0) {
                        classes[size++] = int(CharacterClass::LeadingSpace);
                    } else {
                        if (i == length - 1)
                            classes[size++] = int(CharacterClass::TrailingSpace);
                        if (previousWasSpace)
                            classes[size++] = int(CharacterClass::DoubleSpace);
                    }
                }
                previousWasSpace = isSpace;
                for (int k = 0; k < size; ++k)
                    counts.add(row, c, classes[k]);
            }
        }
    }
    return counts;
}

CharClassCounts Dataset::characterClassCounts(const QList<DataIndex> &rows) const
{
    return countCharacterClasses(rows);
}

// --- Annotations ---

DatasetAnnotations &Dataset::writableAnnotations()
{
    // Created on the first record. The dereference below detaches, so recording in one copy of a
    // dataset leaves the other copies unchanged.
    if (!m_annotations)
        m_annotations = new DatasetAnnotations;
    return *m_annotations;
}

// Back to the null pointer, so that an emptied dataset costs nothing again.
void Dataset::dropEmptyAnnotations()
{
    // constData is used because plain access from a non-const method would detach, copying shared
    // annotations merely to look at them.
    if (m_annotations && m_annotations.constData()->isEmpty())
        m_annotations = QSharedDataPointer<DatasetAnnotations>();
}

void Dataset::addSourceRow(DataIndex row, DataIndex column, DataIndex sourceRow)
{
    writableAnnotations().addSourceRow(row, column, sourceRow);
}

void Dataset::addSourceRows(DataIndex row, DataIndex column, const QList<DataIndex> &sourceRows)
{
    // An empty list must not allocate annotations that would hold nothing.
    if (!sourceRows.isEmpty())
        writableAnnotations().addSourceRows(row, column, sourceRows);
}

QList<DataIndex> Dataset::sourceRows(DataIndex row, DataIndex column) const
{
    return m_annotations ? m_annotations->sourceRows(row, column) : QList<DataIndex>();
}

void Dataset::clearSourceRows()
{
    // Leaves early without detaching when there is nothing to clear; the arrow access below would
    // copy shared annotations first.
    if (!m_annotations || m_annotations.constData()->sourceRowTable().isEmpty())
        return;
    m_annotations->clearSourceRows();
    dropEmptyAnnotations();
}

void Dataset::markCell(DataIndex row, DataIndex column, int severity)
{
    writableAnnotations().markCell(row, column, severity);
}

void Dataset::recordColumnRuleFailAtCell(DataIndex row, DataIndex column, int kind, int severity)
{
    writableAnnotations().recordColumnRuleFailAtCell(row, column, kind, severity);
}

void Dataset::recordColumnRuleFailForColumn(DataIndex column, int kind, int severity)
{
    writableAnnotations().recordColumnRuleFailForColumn(column, kind, severity);
}

void Dataset::recordDatasetRuleFailForColumn(DataIndex column, int kind, int severity)
{
    writableAnnotations().recordDatasetRuleFailForColumn(column, kind, severity);
}

void Dataset::recordDatasetRuleFailForRow(DataIndex row, int kind, int severity)
{
    writableAnnotations().recordDatasetRuleFailForRow(row, kind, severity);
}

int Dataset::cellMark(DataIndex row, DataIndex column) const
{
    return m_annotations ? m_annotations->cellMark(row, column) : VerifySeverityNone;
}

bool Dataset::hasCellMarks() const
{
    return m_annotations && m_annotations->hasCellMarks();
}

void Dataset::clearVerification()
{
    if (!m_annotations || !m_annotations.constData()->hasVerification())
        return;
    m_annotations->clearVerification();
    dropEmptyAnnotations();
}

QString Dataset::verifyFailText(DataIndex row, DataIndex column, int maxLength) const
{
    return m_annotations ? m_annotations->verifyFailText(row, column, maxLength) : QString();
}

// --- Delimited-text parsing ---

void Dataset::cleanField(QString &text, bool trim, bool flatten)
{
    if (trim)
        text = text.trimmed();
    if (flatten)
        flattenWhitespace(text);
}

// Stores a field's text so that it never keeps the parser's (large) field
// buffer alive: pooled, or a compact copy when pools are switched off.
void Dataset::storeText(DataIndex column, QString &text)
{
    if (text.isEmpty())
        text = sharedEmptyString();
    else if (optimizeForFlag == OptimizeForSpeed)
        releaseSpareCapacity(text);
    else
        internValue(column, text);
}

void Dataset::appendParsedRow(QStringList &&row, bool skipEmptyRows)
{
    if (skipEmptyRows) {
        // Stays true for a row without any fields, so such a row is skipped as well.
        bool allEmpty = true;
        for (const QString &field : qAsConst(row)) {
            if (!field.isEmpty()) {
                allEmpty = false;
                break;
            }
        }
        if (allEmpty)
            return;
    }
    // Must come before appendRow, which cuts a row to the current column count. When a row of
    // three follows rows of two, the earlier ones get an empty third cell here.
    if (row.size() > m_columnCount)
        setColumnCount(row.size());
    appendRow(row, true);
}

void Dataset::takeCells(CellStore &&cells, int widest)
{
    // widest must not be smaller than the widest row in cells, because rows are then fitted to the
    // column count and surplus cells are lost.
    if (widest > m_columnCount)
        setColumnCount(widest);
    // The store can be taken whole only by a packed table without rows; otherwise the rows are
    // appended one by one behind those already there.
    if (!m_packed || !m_cells.isEmpty()) {
        for (int r = 0, rows = cells.rowCount(); r < rows; ++r)
            appendRow(cells.row(r), true);
        return;
    }
    m_cells = std::move(cells);
    m_cells.setRowSizes(m_columnCount);
}

void Dataset::addParsedRow(QStringList row, bool trim, bool flatten, bool skipEmptyRows)
{
    // row was taken by value, so cleaning and pooling never touch the caller's list. Cleaning
    // comes first so that the pool sees the final text.
    for (int c = 0, size = row.size(); c < size; ++c) {
        cleanField(row[c], trim, flatten);
        storeText(c, row[c]);
    }
    appendParsedRow(std::move(row), skipEmptyRows);
}

namespace {

// Builds the dataset's rows from the parser's fields.
class DatasetRowSink
{
public:
    using StoreField = std::function<void(QStringList &row, const QChar *text, qsizetype size)>;
    using StoreRow = std::function<void(QStringList &&row)>;

    DatasetRowSink(int rowsToSkip, StoreField storeField, StoreRow storeRow)
        : m_rowsToSkip(rowsToSkip), m_storeField(std::move(storeField)), m_storeRow(std::move(storeRow))
    {
    }
    void addField(const QChar *text, qsizetype size) { m_storeField(m_row, text, size); }
    void endRow()
    {
        // Skipped rows are counted and parsed too; they are just not passed on. With m_rowsToSkip
        // 1, row 0 is dropped and row 1 is the first one stored.
        if (m_rowNumber++ >= m_rowsToSkip)
            m_storeRow(std::move(m_row));
        // Starts the next row from a fresh list: this discards the fields of a skipped row and
        // does not rely on the state of a moved-from one.
        m_row = QStringList();
    }
    // Pasted text is already held whole: its fields are no larger than it.
    void fieldGrows(qsizetype) {}

private:
    int m_rowsToSkip;
    int m_rowNumber = 0;
    QStringList m_row;
    StoreField m_storeField;
    StoreRow m_storeRow;
};

} // namespace

Dataset::Dataset(QTextStream &stream, QChar delimiter, int rowsToSkip, bool trim, bool flatten,
                 bool skipEmptyRows)
{
    constexpr int ChunkSize = 2048;
    DelimitedSyntax syntax;
    syntax.delimiter = delimiter.unicode();
    syntax.keepCrLfInQuotes = false;
    syntax.lastEmptyQuotedFieldCounts = true;
    DatasetRowSink sink(
        rowsToSkip,
        [&](QStringList &row, const QChar *text, qsizetype size) {
            // Copies the characters out, since the pointer leads into memory of the parser.
            QString value(text, int(size));
            cleanField(value, trim, flatten);
            // The field's column is the number of fields already in the row, so this must run
            // before the append.
            storeText(row.size(), value);
            if (row.isEmpty())
                row.reserve(m_columnCount);
            row.append(value);
        },
        [&](QStringList &&row) { appendParsedRow(std::move(row), skipEmptyRows); });
    DelimitedParser<QChar, DatasetRowSink> parser(syntax, sink);

    // Parsing covers the whole stream, wherever it was positioned before.
    stream.seek(0);
    for (;;) {
        QString chunk = stream.read(ChunkSize);
        // Never split a CR LF pair between two chunks.
        while (chunk.endsWith(QLatin1Char('\r')) && !stream.atEnd())
            chunk += stream.read(1);
        if (chunk.isEmpty())
            break;
        parser.parse(chunk.constData(), chunk.size());
    }
    parser.finish();
}

// Rows compared as they lie, for the equality above. A copy of a dataset shares
// its cells' bytes and strings, so most cells compare by address, and a cell
// becomes a string only beside one stored as a string (10M rows: 15 s as
// strings before).
namespace {

bool rowsEqualAsTheyLie(const Dataset &one, const Dataset &other)
{
    // operator== has already found equal row counts, so one count serves both tables. Widths are
    // compared row by row below.
    const int rows = one.rowCount();
    const int parts = parallelPartCount(rows, 100000);
    std::atomic<bool> differ(false);
    runParts(parts, [&](int part) {
        // Each part has its own buffers; the parts share only the differ flag.
        std::vector<CellText> mine;
        std::vector<CellText> theirs;
        const int end = partStart(rows, parts, part + 1);
        // Relaxed order is enough, because noticing the flag late only costs a few more compared
        // rows. One difference thus ends all parts early.
        for (int r = partStart(rows, parts, part); r < end && !differ.load(std::memory_order_relaxed); ++r) {
            one.rowTexts(DataIndex(r), mine);
            other.rowTexts(DataIndex(r), theirs);
            bool same = mine.size() == theirs.size();
            for (std::size_t c = 0; same && c < mine.size(); ++c)
                same = cellTextsEqual(mine[c], theirs[c]);
            if (!same)
                differ = true;
        }
    }, {});
    return !differ;
}

} // namespace

CellText Dataset::cellText(DataIndex row, DataIndex column) const
{
    if (m_packed)
        return m_cells.cellText(row.value(), column.value());
    CellText cell;
    cell.text = &m_rows.at(row.value()).at(column.value());
    return cell;
}

namespace {

// A cell's characters made a string; read: only what reading it copies.
double stringBytes(const CellText &cell, bool read)
{
    // A cell of ten characters takes 20 bytes as a string. Reading it costs the same 20 when
    // packed, but 0 when it already lies as a string, since that is shared. The result is a double
    // so that sums over large rows cannot overflow an integer.
    return read && cell.text ? 0.0 : double(cellTextLength(cell)) * sizeof(QChar);
}

double cellBytes(const Dataset &dataset, DataIndex row, DataIndex column, bool read)
{
    // Columns the row does not have count as nothing, matching the empty text cellOrEmpty gives
    // for them; the row itself must exist.
    if (column.value() < 0 || column.value() >= dataset.cellCount(row))
        return 0.0;
    return stringBytes(dataset.cellText(row, column), read);
}

double rowBytes(const Dataset &dataset, DataIndex row, bool read)
{
    double bytes = 0.0;
    // Goes by the cells the row really holds, which may be fewer than the column count.
    for (int c = 0, cells = dataset.cellCount(row); c < cells; ++c)
        bytes += stringBytes(dataset.cellText(row, c), read);
    return bytes;
}

} // namespace

double Dataset::cellStringBytes(DataIndex row, DataIndex column) const
{
    return cellBytes(*this, row, column, false);
}

double Dataset::rowStringBytes(DataIndex row) const
{
    return rowBytes(*this, row, false);
}

double Dataset::cellReadBytes(DataIndex row, DataIndex column) const
{
    return cellBytes(*this, row, column, true);
}

double Dataset::rowReadBytes(DataIndex row) const
{
    return rowBytes(*this, row, true);
}

CellStore Dataset::packedCells() const
{
    if (m_packed)
        return m_cells;
    // Built anew on each call while this table keeps its lists, so callers that need the cells
    // repeatedly do better to hold on to the result.
    CellStore cells;
    cells.reserveRows(m_rows.size());
    for (const QStringList &values : m_rows)
        cells.appendRow(values);
    return cells;
}
