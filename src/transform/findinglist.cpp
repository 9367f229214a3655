#include "transform/findinglist.h"

void FindingList::addAtRow(const QString &text, int row)
{
    add(isFull() ? QString() : rowFinding(text, row));
}

QStringList FindingList::lines(const QString &otherSingular, const QString &otherPlural) const
{
    QStringList lines = m_listed;
    const int unlisted = m_count - m_listed.size();
    if (unlisted > 0)
        lines.append(QStringLiteral("+ %1 %2").arg(QString::number(unlisted), unlisted == 1 ? otherSingular : otherPlural));
    return lines;
}

QString rowFinding(const QString &text, int row)
{
    // One substitution pass: a cell holding "%2" stays as it is.
    return QStringLiteral("'%1' at row %2").arg(text, QString::number(row + 1));
}
