#include "core/dataset.h"

#include <QtCore/QTextStream>

#include <utility>

namespace {

int optimizeForFlag = 0;
constexpr int OptimizeForSpeed = 1;

// Tabs, line feeds and other whitespace become spaces; carriage returns go.
void flattenWhitespace(QString &text)
{
    int out = 0;
    QChar *chars = text.data();
    for (int in = 0, size = text.size(); in < size; ++in) {
        const QChar c = chars[in];
        if (c == QLatin1Char('\r'))
            continue;
        chars[out++] = c.isSpace() ? QChar(QLatin1Char(' ')) : c;
    }
    text.truncate(out);
}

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

bool Dataset::operator==(const Dataset &other) const
{
    return m_columnCount == other.m_columnCount && m_rows == other.m_rows
           && columnNames() == other.columnNames();
}

void Dataset::clear()
{
    *this = Dataset();
}

QStringList &Dataset::row(DataIndex row)
{
    return m_rows[row.value()];
}

void Dataset::setValue(DataIndex row, DataIndex column, const QString &text)
{
    QString value = text;
    internValue(column, value);
    m_rows[row.value()][column.value()] = value;
}

void Dataset::setRow(DataIndex row, const QStringList &values)
{
    QStringList interned = values;
    internRow(interned);
    m_rows[row.value()] = interned;
}

void Dataset::setColumnValues(DataIndex column, const QStringList &values)
{
    for (int r = 0, rows = m_rows.size(); r < rows; ++r)
        setValue(r, column, values.at(r));
}

void Dataset::fillUpRow(QStringList &values) const
{
    while (values.size() > m_columnCount)
        values.removeLast();
    values.reserve(m_columnCount);
    while (values.size() < m_columnCount)
        values.append(sharedEmptyString());
}

void Dataset::appendRow(const QStringList &values, bool fillUp)
{
    // The first row is taken whatever its width: callers set the width first.
    if (!fillUp && !m_rows.isEmpty() && values.size() != m_columnCount)
        return;
    QStringList stored = values;
    if (fillUp)
        fillUpRow(stored);
    internRow(stored);
    m_rows.append(std::move(stored));
}

void Dataset::prependRow(const QStringList &values, bool fillUp)
{
    if (!fillUp && values.size() != m_columnCount)
        return;
    QStringList stored = values;
    if (fillUp)
        fillUpRow(stored);
    internRow(stored);
    m_rows.prepend(std::move(stored));
}

void Dataset::removeRow(DataIndex row)
{
    if (row.isValid() && row.value() < m_rows.size())
        m_rows.removeAt(row.value());
}

void Dataset::setRowCount(int count)
{
    if (m_columnCount < 1)
        return;
    const int target = qMax(count, 0);
    if (m_rows.size() > target)
        m_rows.erase(m_rows.begin() + target, m_rows.end());
    if (m_rows.size() < target) {
        const QStringList blank = emptyRow(m_columnCount);
        m_rows.reserve(target);
        while (m_rows.size() < target)
            m_rows.append(blank);
    }
}

void Dataset::resize(int rowCount, int columnCount)
{
    if (columnCount <= 0) {
        clear();
        return;
    }
    const int target = qMax(rowCount, 0);
    if (m_rows.size() > target)
        m_rows.erase(m_rows.begin() + target, m_rows.end());
    if (m_rows.size() < target) {
        const QStringList blank = emptyRow(columnCount);
        m_rows.reserve(target);
        while (m_rows.size() < target)
            m_rows.append(blank);
    }
    setColumnCount(columnCount);
}

void Dataset::addColumn()
{
    ++m_columnCount;
    m_columnIds.append(ColumnId());
    m_idIndexStale = true;
    for (QStringList &values : m_rows)
        values.append(sharedEmptyString());
    if (m_hasHeader)
        m_header.append(sharedEmptyString());
}

void Dataset::prependColumn()
{
    ++m_columnCount;
    m_columnIds.prepend(ColumnId());
    m_idIndexStale = true;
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
    if (m_columnCount == 1) {
        clear();
        return;
    }
    if (c < m_columnIds.size())
        m_columnIds.removeAt(c);
    m_idIndexStale = true;
    for (QStringList &values : m_rows) {
        if (c < values.size())
            values.removeAt(c);
    }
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
    while (m_columnIds.size() < count)
        m_columnIds.append(ColumnId());
    while (m_columnIds.size() > count)
        m_columnIds.removeLast();
    m_idIndexStale = true;
    if (m_hasHeader) {
        // New names are the zero-based positions; stored documents rely on it.
        while (m_header.size() < count)
            m_header.append(QString::number(m_header.size()));
        while (m_header.size() > count)
            m_header.removeLast();
    }
    for (QStringList &values : m_rows) {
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
    QStringList interned = names;
    internRow(interned);
    m_header = interned;
    m_hasHeader = !names.isEmpty();
}

void Dataset::setHasHeader(bool hasHeader)
{
    if (hasHeader == m_hasHeader)
        return;
    if (hasHeader) {
        if (!m_rows.isEmpty())
            m_header = m_rows.takeFirst();
    } else {
        if (!m_header.isEmpty())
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
    if (!m_header.isEmpty()) {
        if (column.isValid() && c < m_header.size()) {
            QString value = name;
            internValue(column, value);
            m_header[c] = value;
        }
        m_hasHeader = true;
        return;
    }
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
    m_idIndexStale = true;
}

void Dataset::setColumnIds(const QList<ColumnId> &ids)
{
    m_columnIds = ids;
    m_idIndexStale = true;
}

DataIndex Dataset::columnIndex(ColumnId id) const
{
    if (m_idIndexStale) {
        m_idIndex.clear();
        m_idIndex.reserve(m_columnIds.size());
        // Of repeated identities the last position wins.
        for (int c = 0; c < m_columnIds.size(); ++c)
            m_idIndex.insert(m_columnIds.at(c), c);
        m_idIndexStale = false;
    }
    if (id.isNull())
        return DataIndex();
    return m_idIndex.value(id, DataIndex());
}

void Dataset::assignColumnIds(int ownerId)
{
    uint counter = 1;
    for (ColumnId &id : m_columnIds) {
        if (id.isNull())
            id = ColumnId(ownerId, counter++);
    }
    m_idIndexStale = true;
}

void Dataset::rebuildColumnIds()
{
    QSet<ColumnId> seen;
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
        m_idIndexStale = true;
    }
}

void Dataset::internValue(DataIndex column, QString &text)
{
    if (optimizeForFlag == OptimizeForSpeed || !column.isValid())
        return;
    if (m_valueStores.size() <= column.value())
        m_valueStores.resize(column.value() + 1);
    internString(m_valueStores[column.value()], text);
}

void Dataset::internRow(QStringList &values)
{
    for (int c = 0, size = values.size(); c < size; ++c)
        internValue(c, values[c]);
}

void Dataset::clearValueStores()
{
    m_valueStores.clear();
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
        text.squeeze();
    else
        internValue(column, text);
}

void Dataset::appendParsedRow(QStringList &&row, bool skipEmptyRows)
{
    if (skipEmptyRows) {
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
    if (row.size() > m_columnCount)
        setColumnCount(row.size());
    fillUpRow(row);
    m_rows.append(std::move(row));
}

void Dataset::addParsedRow(QStringList row, bool trim, bool flatten, bool skipEmptyRows)
{
    for (int c = 0, size = row.size(); c < size; ++c) {
        cleanField(row[c], trim, flatten);
        storeText(c, row[c]);
    }
    appendParsedRow(std::move(row), skipEmptyRows);
}

Dataset::Dataset(QTextStream &stream, QChar delimiter, int rowsToSkip, bool trim, bool flatten,
                 bool skipEmptyRows)
{
    // States: 0 start, 1 unquoted field, 2 opening quote, 3 quoted field,
    // 4 quote inside a quoted field, 5 delimiter, 6 line end.
    // Classes: 0 delimiter, 1 quote, 2 line end, 3 other.
    static const quint8 nextState[7][4] = {
        {5, 2, 6, 1}, {5, 1, 6, 1}, {3, 4, 3, 3}, {3, 4, 3, 3},
        {5, 3, 6, 3}, {5, 2, 6, 1}, {5, 2, 6, 1},
    };
    constexpr int ChunkSize = 2048;
    constexpr int FieldReserve = 256;

    QString field;
    field.reserve(FieldReserve);
    QStringList row;
    int state = 0;
    int rowNumber = 0;
    const ushort delimiterCode = delimiter.unicode();

    auto endField = [&]() {
        // The copy shares the field buffer until storeText detaches it, which
        // leaves the buffer (and its capacity) to the next field.
        QString value = field;
        cleanField(value, trim, flatten);
        storeText(row.size(), value);
        row.append(value);
        field.resize(0);
    };
    auto endRow = [&]() {
        if (rowNumber >= rowsToSkip)
            appendParsedRow(std::move(row), skipEmptyRows);
        ++rowNumber;
        row = QStringList();
        row.reserve(m_columnCount);
    };

    stream.seek(0);
    for (;;) {
        QString chunk = stream.read(ChunkSize);
        // Never split a CR LF pair between two chunks.
        while (chunk.endsWith(QLatin1Char('\r')) && !stream.atEnd())
            chunk += stream.read(1);
        if (chunk.isEmpty())
            break;
        const QChar *chars = chunk.constData();
        const int size = chunk.size();
        for (int i = 0; i < size; ++i) {
            const ushort code = chars[i].unicode();
            int characterClass;
            if (code == delimiterCode) {
                characterClass = 0;
            } else if (code == '"') {
                characterClass = 1;
            } else if (code == '\n') {
                characterClass = 2;
            } else if (code == '\r') {
                if (i + 1 < size && chars[i + 1].unicode() == '\n')
                    continue;
                characterClass = 2;
            } else {
                characterClass = 3;
            }
            state = nextState[state][characterClass];
            switch (state) {
            case 1:
            case 3: {
                // Plain characters keep the state; take the whole run at once.
                int end = i + 1;
                while (end < size) {
                    const ushort next = chars[end].unicode();
                    if (next == delimiterCode || next == '"' || next == '\n' || next == '\r')
                        break;
                    ++end;
                }
                field.append(chars + i, end - i);
                i = end - 1;
                break;
            }
            case 2:
                field.resize(0);
                break;
            case 5:
                endField();
                break;
            case 6:
                endField();
                endRow();
                break;
            default:
                break;
            }
        }
    }

    // At the end of the text a started field counts even when it is empty,
    // so "a,b," gives three cells as it would with a line end.
    if (state != 0 && state != 6)
        endField();
    if (!row.isEmpty() && rowNumber >= rowsToSkip)
        appendParsedRow(std::move(row), skipEmptyRows);
}
