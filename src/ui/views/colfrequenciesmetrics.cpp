// The metric table of the column values window: one row per metric of the
// column profile, rare counts highlighted, example rows as tool tips and
// drill-down on double-click.
#include "ui/views/colfrequenciesdialog.h"

#include "core/numbertext.h"
#include "ui/views/datatablemodel.h"
#include "ui/views/drilldowndialog.h"
#include "ui/views/drilldownduplicatesdialog.h"
#include "ui_colfrequenciesdialog.h"

namespace {

// addMetricRow compares against this very text to choose the alignment, so a metric without a
// value has to be given this constant and not a spelling of its own.
const QString notAvailable = QStringLiteral("N/A");
// Limits the lines of a tool tip; a drill-down still receives the full list of rows.
const int maxExamples = 5;
const int maxModesShown = 5;

// A count worth a look: at most one in twenty of its base.
bool isRare(int count, int base)
{
    // Both lower bounds matter: a base of 0 would divide by zero, and a count of 0 is not a
    // finding. 5 of 100 is exactly 0.05 and counts as rare, 6 of 100 does not. With a base below
    // 20 nothing is rare, as even 1 of 19 is about 0.053.
    return base >= 1 && count >= 1 && double(count) / base <= 0.05;
}

QString countText(qint64 count)
{
    return formatInt(count, true);
}

QString numberText(double value)
{
    return formatDouble(value, true, 3, true);
}

QString modesText(const QStringList &modes)
{
    // A short list comes back whole from mid(). Eight modes give the first five joined by commas,
    // then " + 3 more".
    QString text = modes.mid(0, maxModesShown).join(QLatin1Char(','));
    if (modes.size() > maxModesShown)
        text += QStringLiteral(" + %1 more").arg(modes.size() - maxModesShown);
    return text;
}

// The rows are built by position in braces, so the order of these fields is part of every
// initializer below; a new field belongs at the end, with a default.
struct MetricRow
{
    QString label;
    QString labelToolTip;
    QString value;
    bool highlight = false;
    // Serves as the key into rowsByKind of the profile and decides whether the row gets example
    // rows as its tip, so it must agree with the numbering the profile was built with.
    int id = -1;          // metric id, -1 for none
    QString valueToolTip; // for rows whose tip is not the examples of their id
};

} // namespace

// Turns the finished profile into table rows without computing any metric itself. The rows are
// collected in a list first, so that the table can be sized once and the group borders fall out of
// the list's length; only then are the cells created.
void ColFrequenciesDialog::fillMetricTable()
{
    const ColumnProfile &p = m_profile;
    // The base for shares of the whole column, since a value read is counted either as empty or as
    // non-empty. Integer, real and sign counts are measured against the numeric count instead.
    const int sampled = p.emptyCount + p.nonEmptyCount;
    const bool withDates = m_ui->m_includeDatesCheckBox->isChecked();
    const bool withStatistics = m_ui->m_includeStatsCheckBox->isChecked();
    const bool hasNonEmpty = p.nonEmptyCount > 0;
    const bool hasNumbers = p.numericCount > 0;
    const bool hasDates = p.dateCount > 0;
    // The text is an ordinary argument, so it is formatted even when available is false and then
    // dropped. The formatting calls below therefore also run on the profile's unset fields.
    auto orNone = [](bool available, const QString &text) { return available ? text : notAvailable; };
    const QString whitespaceCounted = QStringLiteral("\nWhitespace is counted. Date, numeric and boolean values are treated as text.");
    const QString textComparison = QStringLiteral("\nDate, numeric and boolean values are treated as text.\n"
                                                  "Comparison between values is sensitive to case and whitespace.");

    QList<MetricRow> rows;
    // Each entry is the number of rows collected so far, which is the index of the first row of
    // the next group: the first border is 2, after rows 0 and 1.
    QList<int> borders;
    // Any empty value at all is highlighted, whereas non-empty values stand out only when they are
    // rare among the rows read.
    rows << MetricRow{QStringLiteral("Empty values"),
                      QStringLiteral("The number of values in the column that are empty. Values with whitespace do not count as empty."),
                      countText(p.emptyCount), p.emptyCount > 0, 0, {}}
         << MetricRow{QStringLiteral("Non-empty values"),
                      QStringLiteral("The number of values in the column that are not empty. Values with whitespace do not count as empty."),
                      countText(p.nonEmptyCount), isRare(p.nonEmptyCount, sampled), 1, {}};
    borders << rows.size();
    // Integers and reals are rare relative to the numbers, not to the column: 1 integer among 10
    // numbers is 0.1 and stays plain, even if the column has 1000 rows.
    rows << MetricRow{QStringLiteral("Numeric values"),
                      QStringLiteral("The number of values in the column that can be interpreted as a number."),
                      countText(p.numericCount), isRare(p.numericCount, sampled), 2, {}}
         << MetricRow{QStringLiteral("Integer values"),
                      QStringLiteral("The number of numeric values in the column that can be interpreted as integers (whole numbers).\n"
                                     "'1.0' (depending on your Locale), '0', '-1' and '1e3' are considered integers."),
                      countText(p.integerCount), isRare(p.integerCount, p.numericCount), 3, {}}
         << MetricRow{QStringLiteral("Real values"),
                      QStringLiteral("The number of numeric values in the column that can be interpreted as reals (floating point numbers).\n"
                                     "'1.2345' (depending on your Locale) and '1e-3' are considered reals."),
                      countText(p.realCount), isRare(p.realCount, p.numericCount), 4, {}}
         << MetricRow{QStringLiteral("Boolean values"),
                      QStringLiteral("The number of values in the column that can be interpreted as booleans (true or false).\n"
                                     "'TRUE', 'True', 'FALSE' and 'false' are considered Booleans."),
                      countText(p.booleanCount), isRare(p.booleanCount, sampled), 5, {}};
    // This optional row shifts the rows after it, so a table row says nothing about a metric by
    // itself. The ids are not in display order either: 7 is shown before 6.
    if (withDates) {
        rows << MetricRow{QStringLiteral("Date values"),
                          QStringLiteral("The number of values in the column that can be interpreted as a date."),
                          countText(p.dateCount), isRare(p.dateCount, sampled), 7, {}};
    }
    rows << MetricRow{QStringLiteral("Text values"),
                      QStringLiteral("The number of values in the column that cannot be interpreted as empty, numeric, boolean or date."),
                      countText(p.textCount), isRare(p.textCount, sampled), 6, {}};
    borders << rows.size();
    // Distinct values has no id and so no drill-down, and its tip points to a transform instead,
    // unless there is nothing to count. Duplicated values are rated against the distinct values,
    // not against the number of rows.
    rows << MetricRow{QStringLiteral("Distinct values"),
                      QStringLiteral("The number of different values in the column.\n"
                                     "Date and numeric values are treated as text (e.g. '7' is treated as different to '7.0' and "
                                     "'1/1/2020' is treated as different to '01/01/2020').\n"
                                     "Comparison between values is sensitive to case and whitespace."),
                      countText(p.distinctCount), false, -1,
                      p.distinctCount >= 1 ? QStringLiteral("Use the 'Count' transform to find distinct values.") : QString()}
         << MetricRow{QStringLiteral("Unique values"),
                      QStringLiteral("The number of values that only occur once in the column.") + textComparison,
                      countText(p.uniqueCount), false, 23, {}}
         << MetricRow{QStringLiteral("Duplicated values"),
                      QStringLiteral("The number of values that occur more than once in the column.") + textComparison,
                      countText(p.duplicatedCount), isRare(p.duplicatedCount, p.distinctCount), 24, {}};
    borders << rows.size();
    // The variants that include empty values need just one row read, the others a non-empty value.
    // A column of nothing but empty cells therefore shows a minimum including empty but N/A for
    // the maximum. The averages carry no id, as no particular row stands behind them.
    rows << MetricRow{QStringLiteral("Min length inc empty"),
                      QStringLiteral("The minimum number of characters of values in the column.") + whitespaceCounted,
                      orNone(sampled > 0, countText(p.minLengthIncludingEmpty)), false, 8, {}}
         << MetricRow{QStringLiteral("Min length ex empty"),
                      QStringLiteral("The minimum number of characters of non-empty values in the column.") + whitespaceCounted,
                      orNone(hasNonEmpty, countText(p.minLengthExcludingEmpty)), false, 9, {}}
         << MetricRow{QStringLiteral("Max length"),
                      QStringLiteral("The maximum number of characters of values in the column.") + whitespaceCounted,
                      orNone(hasNonEmpty, countText(p.maxLength)), false, 10, {}}
         << MetricRow{QStringLiteral("Average length inc empty"),
                      QStringLiteral("The arithmetic mean of the number of characters of values in the column.\n"
                                     "Whitespace is counted.Date, numeric and boolean values are treated as text."),
                      orNone(sampled > 0, numberText(p.averageLengthIncludingEmpty)), false, -1, {}}
         << MetricRow{QStringLiteral("Average length ex empty"),
                      QStringLiteral("The arithmetic mean of the number of characters of non-empty values in the column.\n"
                                     "Whitespace is counted.Date, numeric and boolean values are treated as text."),
                      orNone(hasNonEmpty, numberText(p.averageLengthExcludingEmpty)), false, -1, {}};
    borders << rows.size();
    // The range has an id but is left out of the example ids further down, because it comes from
    // two extremes and not from one set of rows.
    rows << MetricRow{QStringLiteral("Min numeric"),
                      QStringLiteral("The minimum numeric value in the column. Non-numeric and empty values are ignored."),
                      orNone(hasNumbers, numberText(p.minNumber)), false, 11, {}}
         << MetricRow{QStringLiteral("Max numeric"),
                      QStringLiteral("The maximum numeric value in the column. Non-numeric and empty values are ignored."),
                      orNone(hasNumbers, numberText(p.maxNumber)), false, 12, {}}
         << MetricRow{QStringLiteral("Range numeric"), QStringLiteral("Max numeric - Min numeric."),
                      orNone(hasNumbers, numberText(p.numberRange)), false, 13, {}};
    borders << rows.size();
    // Without numbers the values read N/A, and the base of 0 keeps isRare from highlighting them.
    rows << MetricRow{QStringLiteral("Negative numeric"), QStringLiteral("The number of negative numeric values."),
                      orNone(hasNumbers, countText(p.negativeCount)), isRare(p.negativeCount, p.numericCount), 14, {}}
         << MetricRow{QStringLiteral("Zero numeric"), QStringLiteral("The number of numeric zeroes."),
                      orNone(hasNumbers, countText(p.zeroCount)), isRare(p.zeroCount, p.numericCount), 15, {}}
         << MetricRow{QStringLiteral("Positive numeric"), QStringLiteral("The number of positive numeric values."),
                      orNone(hasNumbers, countText(p.positiveCount)), isRare(p.positiveCount, p.numericCount), 16, {}};
    // Apart from the sum, each statistic relies on a validity flag of the profile, because having
    // numbers is not enough for all of them: a sample standard deviation divides by n - 1 and is
    // undefined for a single number. The variance shares the flag of the standard deviation, and
    // the quartiles share one with their range.
    if (withStatistics) {
        borders << rows.size();
        rows << MetricRow{QStringLiteral("Sum numeric"),
                          QStringLiteral("The sum of numeric values in the column. Non-numeric and empty values are ignored."),
                          orNone(hasNumbers, numberText(p.sum)), false, -1, {}}
             << MetricRow{QStringLiteral("Average numeric"),
                          QStringLiteral("The arithmetic mean of numeric values in the column. Non-numeric and empty values are ignored."),
                          orNone(p.meanValid, numberText(p.mean)), false, -1, {}}
             << MetricRow{QStringLiteral("Median numeric"),
                          QStringLiteral("The median of numeric values in the column. Non-numeric and empty values are ignored."),
                          orNone(p.medianValid, numberText(p.median)), false, -1, {}}
             << MetricRow{QStringLiteral("Mode numeric"),
                          QStringLiteral("The mode of numeric values in the column. Non-numeric and empty values are ignored ."),
                          orNone(p.modesValid, modesText(p.modeTexts)), false, -1, {}}
             << MetricRow{QStringLiteral("Stddev numeric"),
                          QStringLiteral("The sample standard deviation (equivalent to Excel function stddev.s) of numeric values in the column.\n"
                                         "Non-numeric and empty values are ignored."),
                          orNone(p.standardDeviationValid, numberText(p.standardDeviation)), false, -1, {}}
             << MetricRow{QStringLiteral("Variance numeric"), QStringLiteral("The square of the sample standard deviation."),
                          orNone(p.standardDeviationValid, numberText(p.variance)), false, -1, {}}
             << MetricRow{QStringLiteral("Q1 numeric"), QStringLiteral("The first quartile."),
                          orNone(p.quartilesValid, numberText(p.firstQuartile)), false, -1, {}}
             << MetricRow{QStringLiteral("Q3 numeric"), QStringLiteral("The third quartile."),
                          orNone(p.quartilesValid, numberText(p.thirdQuartile)), false, -1, {}}
             << MetricRow{QStringLiteral("IQR numeric"), QStringLiteral("The Inter Quartile Range."),
                          orNone(p.quartilesValid, numberText(p.interquartileRange)), false, -1, {}}
             << MetricRow{QStringLiteral("Skew numeric"), QStringLiteral("The alternative Pearson Mode Skewness."),
                          orNone(p.skewValid, numberText(p.skew)), false, -1, {}};
    }
    // The border is added inside the condition, just before its group, so that leaving the group
    // out leaves no stray border at the end of the table.
    if (withDates) {
        borders << rows.size();
        QString missingToolTip;
        // In a sample a date may seem missing merely because its row was not read, so the value
        // becomes N/A below and the tip says why.
        if (p.sampled) {
            missingToolTip = QStringLiteral("Missing dates are not shown when rows are sampled.");
        } else if (p.missingDates > 0) {
            // The profile may hold fewer texts than there are missing dates; the rest is given as
            // a number, so 12 missing dates with 5 texts end in "+7 more".
            missingToolTip = QStringLiteral("Example(s):\n") + p.missingDateTexts.join(QLatin1Char('\n'));
            if (p.missingDates > p.missingDateTexts.size())
                missingToolTip += QStringLiteral("\n+%1 more").arg(p.missingDates - p.missingDateTexts.size());
        }
        // Only a range of exactly 1 takes the singular. With no dates this text is still built,
        // but orNone replaces it.
        const QString days = QStringLiteral("%1 %2").arg(countText(p.dateRangeDays),
                                                         p.dateRangeDays == 1 ? QStringLiteral("day") : QStringLiteral("days"));
        rows << MetricRow{QStringLiteral("Format date"), QStringLiteral("Inferred format of dates."),
                          orNone(hasDates, p.dateFormat), false, 20, {}}
             << MetricRow{QStringLiteral("Min date"), QStringLiteral("The minimum date value in the column."),
                          orNone(hasDates, formatDate(p.minDate)), false, 17, {}}
             << MetricRow{QStringLiteral("Max date"), QStringLiteral("The maximum date value in the column."),
                          orNone(hasDates, formatDate(p.maxDate)), false, 18, {}}
             << MetricRow{QStringLiteral("Range date"), QStringLiteral("Max date - Min date + 1."),
                          orNone(hasDates, days), false, 19, {}}
             << MetricRow{QStringLiteral("Distinct dates"), QStringLiteral("The number of distinct dates."),
                          orNone(hasDates, countText(p.distinctDates)), false, 21, {}}
             << MetricRow{QStringLiteral("Missing dates"), QStringLiteral("Missing dates between Min date and Max date."),
                          orNone(hasDates && !p.sampled, countText(p.missingDates)), false, 22, missingToolTip};
    }

    // clearContents deletes the old cell items but keeps the rows, so the row count is set
    // separately, and before any setItem, which needs the row to exist.
    QTableWidget *table = m_ui->m_metricTableWidget;
    table->clearContents();
    table->setRowCount(rows.size());
    m_ui->m_metricTableWidget->setBorderRows(borders);
    // Rebuilt with every fill because the check boxes move rows: text values sit in row 6 without
    // the date metrics and in row 7 with them. A stale entry would drill down into the wrong
    // metric.
    m_metricRowIds.clear();
    for (int row = 0; row < rows.size(); ++row) {
        const MetricRow &metric = rows.at(row);
        // Ids 13 and 19 to 22 are left out, since no example rows explain a range, a format or a
        // count of dates. They keep the tip set in their own row, which is how the missing dates
        // get their list; for the ids named here that field is ignored.
        const bool withExamples = (metric.id >= 0 && metric.id <= 12) || (metric.id >= 14 && metric.id <= 18)
                                  || metric.id == 23 || metric.id == 24;
        const QString valueToolTip = withExamples ? examplesToolTip(metric.id) : metric.valueToolTip;
        addMetricRow(row, metric.label, metric.labelToolTip, metric.value, valueToolTip, metric.highlight);
        // Rows without an id stay out of the map, which is what makes a double-click on them do
        // nothing.
        if (metric.id >= 0)
            m_metricRowIds.insert(row, metric.id);
    }
    table->setCurrentCell(-1, -1);
    table->updateGeometry();
}

// Fills one existing row with a label and a value. setItem hands both new items over to the table,
// which deletes them on the next clearContents.
void ColFrequenciesDialog::addMetricRow(int row, const QString &label, const QString &labelToolTip,
                                        const QString &value, const QString &valueToolTip, bool highlight)
{
    auto *labelItem = new QTableWidgetItem(label);
    labelItem->setToolTip(labelToolTip);
    auto *valueItem = new QTableWidgetItem(value);
    // N/A keeps the default alignment, so that it does not read like a figure in the right-aligned
    // column.
    if (value != notAvailable)
        valueItem->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    valueItem->setToolTip(valueToolTip);
    if (highlight) {
        // font() returns a copy, so the changed font has to be set back on the item.
        for (QTableWidgetItem *item : {labelItem, valueItem}) {
            QFont font = item->font();
            font.setWeight(75);
            item->setFont(font);
            item->setForeground(QColor(0xfc, 0x33, 0x00));
        }
    }
    m_ui->m_metricTableWidget->setItem(row, 0, labelItem);
    m_ui->m_metricTableWidget->setItem(row, 1, valueItem);
}

// Builds the tip from at most maxExamples entries of the profile. Duplicates are listed as values
// with their number of occurrences, other metrics as rows with their cell text. With no entry the
// result is empty, so no tip promises a drill-down that would not open.
QString ColFrequenciesDialog::examplesToolTip(int metricId) const
{
    QStringList lines;
    if (metricId == int(MetricKind::DuplicatedValue)) {
        // Takes the first entries in the container's own order; they are not picked by how often
        // they occur.
        for (auto it = m_profile.duplicates.cbegin();
             it != m_profile.duplicates.cend() && lines.size() < maxExamples; ++it)
            lines.append(QStringLiteral("'%1' occurs %2 times").arg(it.key()).arg(it.value().size()));
    } else {
        const int column = m_ui->m_colsComboBox->currentIndex();
        const QList<DataIndex> rows = m_profile.rowsByKind.value(metricId);
        for (int index = 0; index < rows.size() && index < maxExamples; ++index) {
            // Row indexes start at 0 but are shown from 1, so index 0 reads "row 1", while the
            // cell lookup keeps the original index.
            const int row = rows.at(index).value();
            lines.append(QStringLiteral("row %1: '%2'").arg(row + 1).arg(m_model->cellText(row, column)));
        }
    }
    if (lines.isEmpty())
        return QString();
    return QStringLiteral("Example(s):\n") + lines.join(QLatin1Char('\n'))
           + QStringLiteral("\nDouble click to drilldown.");
}

// Reacts to the value column only, and finds the metric through the map filled by fillMetricTable,
// never from the row number itself.
void ColFrequenciesDialog::onMetricTableCellDoubleClicked(int row, int column)
{
    if (column != 1 || !m_metricRowIds.contains(row))
        return;
    const int id = m_metricRowIds.value(row);
    // Duplicates are kept grouped by value and not as a flat list of rows, so they need a window
    // of their own.
    if (id == int(MetricKind::DuplicatedValue)) {
        if (m_profile.duplicates.isEmpty())
            return;
        DrilldownDuplicatesDialog dialog(this, *m_model->dataset(), m_profile.duplicates);
        dialog.exec();
        return;
    }
    // A metric without rows yields an empty list here and opens nothing.
    const QList<DataIndex> rows = m_profile.rowsByKind.value(id);
    if (!rows.isEmpty())
        showDrilldown(rows);
}
