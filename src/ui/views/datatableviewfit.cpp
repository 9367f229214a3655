// Column widths of a DataTableView, fitted to a spread sample of the texts.
#include "ui/views/datatableview.h"

#include "core/busycursor.h"
#include "core/updateblocker.h"
#include "ui/views/datatablemodel.h"

#include <QEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QMap>
#include <QMouseEvent>

namespace {

// Tables with more columns than this keep the widths they have; exactly 1000 columns are still
// fitted.
const int maxFittedColumns = 1000;
const int minimumColumnWidth = 30;
const int maximumColumnWidth = 300;
const int headRows = 10;

// Rows to sample in each column, fewer as columns grow, so the texts measured stay bounded: 9
// columns take 900 samples, 249 take 6225 and 999 take 9990.
int sampleSize(int columns)
{
    if (columns < 10)
        return 100;
    if (columns < 50)
        return 50;
    if (columns < 250)
        return 25;
    if (columns < 1000)
        return 10;
    return 5;
}

} // namespace

void DataTableView::fitColumnWidths()
{
    if (!m_model)
        return;
    const int columns = m_model->columnCount();
    if (columns == 0 || columns > maxFittedColumns)
        return;
    const BusyCursor busy;
    const UpdateBlocker blocker(this);
    const int rows = m_model->rowCount();
    const int samples = qMin(sampleSize(columns), rows);
    const int heads = qMin(headRows, rows);
    const QStringList names = m_model->columnNames();
    const QFontMetrics metrics(font());
    // Each setColumnWidth below can write to m_rememberedWidths through onHeaderSectionResized, so
    // the loop reads a copy that also serves to restore the member at the end.
    const QHash<int, int> remembered = m_rememberedWidths;
    // Padding and a tenth on top: a text 84 pixels wide gets (84 + 16) * 1.1 = 110.
    auto widthOf = [&metrics](const QString &text) {
        return int((metrics.horizontalAdvance(text) + 16) * 1.1);
    };

    int total = 0;
    int totalExcess = 0;
    QMap<int, int> excess;
    for (int column = 0; column < columns; ++column) {
        const auto rememberedWidth = remembered.constFind(column);
        if (rememberedWidth != remembered.constEnd()) {
            setColumnWidth(column, *rememberedWidth);
            total += *rememberedWidth;
            continue;
        }
        int width = qMax(minimumColumnWidth, widthOf(names.value(column)));
        for (int row = 0; row < heads; ++row)
            width = qMax(width, widthOf(m_model->cellText(row, column)));
        // Spreads the samples evenly and stays below the row count, as i never reaches samples +
        // 1. With 1000 rows and 100 samples the rows are 9, 19, 29 up to 990; row 9 is skipped
        // because the head rows were already measured.
        for (int i = 1; i <= samples; ++i) {
            const int row = int(double(rows) * i / (samples + 1));
            if (row >= heads)
                width = qMax(width, widthOf(m_model->cellText(row, column)));
        }
        if (width > maximumColumnWidth) {
            excess.insert(column, width - maximumColumnWidth);
            totalExcess += width - maximumColumnWidth;
        }
        const int capped = qMin(width, maximumColumnWidth);
        setColumnWidth(column, capped);
        total += capped;
    }

    // Shares the free viewport width among the capped columns in proportion to what each lost.
    // Excesses of 100 and 200 with 150 pixels spare give a factor of 0.5, so the columns become
    // 350 and 400. The factor stops at 1, so none grows past its measured width.
    if (totalExcess >= 1) {
        const int spare = viewport()->width() - total;
        if (spare >= 1) {
            const double factor = qMin(1.0, double(spare) / totalExcess);
            for (auto it = excess.cbegin(); it != excess.cend(); ++it)
                setColumnWidth(it.key(), columnWidth(it.key()) + int(it.value() * factor));
        }
    }
    // The widths set here came back through sectionResized: only the user's own stay.
    m_rememberedWidths = remembered;
}

void DataTableView::onHeaderSectionResized(int logicalIndex, int, int newSize)
{
    m_rememberedWidths.insert(logicalIndex, newSize);
}

void DataTableView::resizeEvent(QResizeEvent *event)
{
    // Only marks the fit as due. eventFilter runs it at the next left button release, so the many
    // resize events of one drag cost a single fit.
    m_fitPending = true;
    QTableView::resizeEvent(event);
}

bool DataTableView::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (m_fitPending
        && (type == QEvent::MouseButtonRelease || type == QEvent::NonClientAreaMouseButtonRelease)
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        // Cleared before the fit, so a resize that arrives during it stays pending.
        m_fitPending = false;
        fitColumnWidths();
    }
    return QTableView::eventFilter(watched, event);
}
