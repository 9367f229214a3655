#include "io/undecodabletext.h"

void UndecodableText::add(qint64 count, int inputRow, int column)
{
    if (count <= 0)
        return;
    if (m_count == 0) {
        m_firstRow = inputRow;
        m_firstColumn = column;
    }
    m_count += count;
}

void UndecodableText::merge(const UndecodableText &later, int rowOffset)
{
    add(later.m_count, later.m_firstRow + rowOffset, later.m_firstColumn);
}

QString UndecodableText::warning(const QString &encoding) const
{
    if (m_count == 0)
        return QString();
    return QStringLiteral("%1 byte sequence(s) are not valid %2 and read as '%3', the first in input row %4, "
                          "column %5. Set 'Encoding' option to the file's encoding.")
        .arg(m_count)
        .arg(encoding, QString(QChar(QChar::ReplacementCharacter)))
        .arg(m_firstRow)
        .arg(m_firstColumn);
}
