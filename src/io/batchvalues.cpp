/*
 * Keeps batch cells in a map keyed by row and alias, beside a row count that setValue only raises;
 * rows may have gaps.
 */
#include "io/batchvalues.h"

#include <algorithm>

// Resets the log options too, not only the cells.
void BatchValues::clear()
{
    *this = BatchValues();
}

void BatchValues::setValue(int row, const QString &alias, const QString &text)
{
    if (row < 0)
        return;
    m_values.insert(qMakePair(row, alias), text);
    // An empty text counts too: setting row 4 first makes five rows.
    m_rowCount = std::max(m_rowCount, row + 1);
}

QString BatchValues::value(int row, const QString &alias) const
{
    return m_values.value(qMakePair(row, alias));
}

void BatchValues::setLogOptions(bool verbose, bool logEnabled, const QString &logFile, bool append)
{
    m_verbose = verbose;
    m_logEnabled = logEnabled;
    m_logFile = logFile;
    m_append = append;
}

bool BatchValues::operator==(const BatchValues &other) const
{
    return m_rowCount == other.m_rowCount && m_values == other.m_values && m_verbose == other.m_verbose
           && m_logEnabled == other.m_logEnabled && m_logFile == other.m_logFile && m_append == other.m_append;
}
