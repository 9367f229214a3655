#pragma once

#include <QMap>
#include <QPair>
#include <QString>

// The batch table of a document: one location per row and item alias, and
// the options of the batch log.
class BatchValues
{
public:
    using Key = QPair<int, QString>; // row, alias

    void clear();
    // Raises the row count to at least row + 1.
    void setValue(int row, const QString &alias, const QString &text);
    QString value(int row, const QString &alias) const;
    int rowCount() const { return m_rowCount; }
    bool isEmpty() const { return m_rowCount == 0; }
    // Row, then alias: the order in which documents store the cells.
    const QMap<Key, QString> &values() const { return m_values; }

    void setLogOptions(bool verbose, bool logEnabled, const QString &logFile, bool append);
    bool verbose() const { return m_verbose; }
    bool logEnabled() const { return m_logEnabled; }
    QString logFile() const { return m_logFile; }
    bool append() const { return m_append; }

    bool operator==(const BatchValues &other) const;
    bool operator!=(const BatchValues &other) const { return !(*this == other); }

private:
    int m_rowCount = 0;
    QMap<Key, QString> m_values;
    bool m_verbose = false;
    bool m_logEnabled = false;
    QString m_logFile;
    bool m_append = false;
};
