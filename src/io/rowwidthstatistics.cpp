#include "io/rowwidthstatistics.h"

void RowWidthStatistics::record(int width, int inputRow)
{
    auto count = m_rowCounts.find(width);
    if (count != m_rowCounts.end()) {
        ++*count;
        return;
    }
    m_rowCounts.insert(width, 1);
    m_firstRow.insert(width, inputRow);
}

QStringList RowWidthStatistics::warnings() const
{
    if (!isRagged())
        return {};
    QStringList texts{QStringLiteral("Number of values per row vary:")};
    for (auto it = m_rowCounts.cbegin(); it != m_rowCounts.cend(); ++it) {
        const int width = it.key();
        const int rows = it.value();
        texts.append(QStringLiteral("%1 input %2 %3 %4: E.g. input row %5")
                         .arg(rows)
                         .arg(rows == 1 ? QStringLiteral("row has") : QStringLiteral("rows have"))
                         .arg(width)
                         .arg(width == 1 ? QStringLiteral("value") : QStringLiteral("values"))
                         .arg(m_firstRow.value(width)));
    }
    return texts;
}
