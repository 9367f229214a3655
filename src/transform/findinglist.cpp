/*
 * Counts findings, keeps the text of the first few and hands both to findingLines for layout.
 */
#include "transform/findinglist.h"

#include "core/textutilities.h"
#include "transform/findinglines.h"

void FindingList::addAtRow(const QString &text, int row)
{
    // add must run even when the list is full because it does the counting; the empty text passed
    // then is not stored.
    add(isFull() ? QString() : rowFinding(text, row));
}

QStringList FindingList::lines(const QString &heading, const QString &otherSingular,
                               const QString &otherPlural, const QString &footer) const
{
    return findingLines(heading, m_listed, m_count, otherSingular, otherPlural, footer);
}

QString rowFinding(const QString &text, int row)
{
    // One substitution pass: a cell holding "%2" stays as it is.
    return QStringLiteral("'%1' at row %2").arg(messageValue(text), QString::number(row + 1));
}
