// The members of Dataset that order rows by meaning: column type guesses and
// the sort with its ranks.
#include "core/dataset.h"

#include "core/numbertext.h"

bool Dataset::guessDateFormat(DataIndex column, const QStringList &dateFormats,
                              QString *outFormat, int maxSamples) const
{
    QStringList samples;
    const int col = column.value();
    for (int r = 0, rows = m_rows.size(); r < rows && samples.size() < maxSamples; ++r) {
        const QString &text = m_rows.at(r).at(col);
        if (!text.isEmpty())
            samples.append(text);
    }
    if (samples.isEmpty())
        return false;

    int bestCount = 0;
    for (const QString &format : dateFormats) {
        int count = 0;
        for (const QString &sample : qAsConst(samples)) {
            if (textToDate(sample, format).isValid())
                ++count;
        }
        // Only a strictly better count replaces a format: the earlier wins ties.
        if (count > bestCount) {
            bestCount = count;
            if (outFormat)
                *outFormat = format;
        }
        if (bestCount == samples.size())
            break;
    }
    return bestCount == samples.size();
}

bool Dataset::isNumericColumn(DataIndex column, bool removeCurrency, int maxRows) const
{
    const int col = column.value();
    const int rows = qMin(m_rows.size(), maxRows);
    int counted = 0;
    for (int r = 0; r < rows; ++r) {
        const QStringView text = QStringView(m_rows.at(r).at(col)).trimmed();
        if (text.isEmpty())
            continue;
        bool ok = false;
        textToDouble(text, false, removeCurrency, &ok);
        if (ok)
            ++counted;
        else if (text.compare(QLatin1String("nan"), Qt::CaseInsensitive) != 0)
            return false;
    }
    return counted > 0;
}
