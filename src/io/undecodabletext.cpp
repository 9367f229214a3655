#include "io/undecodabletext.h"

void FirstPlaceCount::add(qint64 count, int inputRow, int column)
{
    if (count <= 0)
        return;
    if (m_count == 0) {
        m_firstRow = inputRow;
        m_firstColumn = column;
    }
    m_count += count;
}

void FirstPlaceCount::merge(const FirstPlaceCount &later, int rowOffset)
{
    add(later.m_count, later.m_firstRow + rowOffset, later.m_firstColumn);
}

QString UndecodableText::warning(const QString &encoding) const
{
    if (count() == 0)
        return QString();
    return QStringLiteral("%1 byte sequence(s) are not valid %2 and read as '%3', the first in input row %4, "
                          "column %5. Set 'Encoding' option to the file's encoding.")
        .arg(count())
        .arg(encoding, QString(QChar(QChar::ReplacementCharacter)))
        .arg(firstRow())
        .arg(firstColumn());
}

QString UndecodableText::lineWarning(const QString &encoding, const QString &advice) const
{
    if (count() == 0)
        return QString();
    return QStringLiteral("%1 byte sequence(s) are not valid %2 and read as '%3', the first in line %4, column %5. %6")
        .arg(count())
        .arg(encoding, QString(QChar(QChar::ReplacementCharacter)))
        .arg(firstRow())
        .arg(firstColumn())
        .arg(advice);
}
