/*
 * Edits a map from file extension to format as table rows, with the extension as text in column 0
 * and a format combo in column 1. setFileFormats() has to run before rows are made, because
 * appendRow() copies the names into each combo and rowFormat() later turns the combo's index back
 * into a format through m_indexFormats. Extensions are normalized on reading, not in the cells,
 * and both extensionMap() and validate() read them that way.
 */
#include "ui/widgets/fileextensionstablewidget.h"

#include "core/windowutils.h"
#include "io/fileformat.h"

#include <QComboBox>
#include <QHeaderView>
#include <QSet>
#include <QSignalBlocker>

#include <algorithm>

FileExtensionsTableWidget::FileExtensionsTableWidget(QWidget *parent) : TableWidget(parent)
{
    setColumnCount(2);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    verticalHeader()->hide();
    setEditTriggers(QAbstractItemView::AllEditTriggers);
}

void FileExtensionsTableWidget::setFileFormats(const QList<int> &formats, const QMap<QString, int> &defaultMap)
{
    QList<QPair<QString, int>> named;
    for (int format : formats)
        named.append({fileFormatName(format), format});
    // By character code, so that "vCard" follows "YAML".
    std::sort(named.begin(), named.end(),
              [](const QPair<QString, int> &a, const QPair<QString, int> &b) { return a.first < b.first; });
    // These two lists run in parallel. Rows already in the table keep their old combo entries, so
    // a new list needs the rows rebuilt with setExtensionMap().
    m_formatNames.clear();
    m_indexFormats.clear();
    for (const auto &entry : qAsConst(named)) {
        m_formatNames.append(entry.first);
        m_indexFormats.append(entry.second);
    }
    m_defaultMap = defaultMap;
}

void FileExtensionsTableWidget::setExtensionMap(const QMap<QString, int> &map)
{
    setRowCount(0);
    setHorizontalHeaderLabels({QStringLiteral("Extension"), QStringLiteral("Default Type")});
    // A format that is not on offer gives indexOf() -1: its combo shows no choice, and rowFormat()
    // then reads 0.
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        appendRow(it.key(), m_indexFormats.indexOf(it.value()));
}

void FileExtensionsTableWidget::appendRow(const QString &extension, int formatIndex)
{
    const int row = rowCount();
    insertRow(row);
    setItem(row, 0, new QTableWidgetItem(extension));
    auto *combo = new QComboBox(this);
    combo->addItems(m_formatNames);
    // Chosen before the signal is connected, so that filling a row does not count as a change by
    // the user.
    combo->setCurrentIndex(formatIndex);
    installMouseWheelFilter(combo);
    connect(combo, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &TableWidget::contentChanged);
    setCellWidget(row, 1, combo);
}

QString FileExtensionsTableWidget::normalizedExtension(const QString &text)
{
    QString extension = text;
    // Dots go wherever they stand: " .Tar.GZ" becomes "targz".
    extension.remove(QLatin1Char('.'));
    return extension.trimmed().toLower();
}

QString FileExtensionsTableWidget::rowExtension(int row) const
{
    const QTableWidgetItem *cell = item(row, 0);
    return normalizedExtension(cell ? cell->text() : QString());
}

int FileExtensionsTableWidget::rowFormat(int row) const
{
    const auto *combo = qobject_cast<const QComboBox *>(cellWidget(row, 1));
    const int index = combo ? combo->currentIndex() : -1;
    return index >= 0 && index < m_indexFormats.size() ? m_indexFormats.at(index) : 0;
}

QMap<QString, int> FileExtensionsTableWidget::extensionMap() const
{
    QMap<QString, int> map;
    for (int row = 0; row < rowCount(); ++row)
        map.insert(rowExtension(row), rowFormat(row));
    return map;
}

bool FileExtensionsTableWidget::validate(QString *message) const
{
    QSet<QString> seen;
    for (int row = 0; row < rowCount(); ++row) {
        // Compared as normalized, so "CSV" and ".csv" clash, and so do two blank rows.
        const QString extension = rowExtension(row);
        if (seen.contains(extension)) {
            if (message)
                *message = QStringLiteral("Extension '%1' appears more than once").arg(extension);
            return false;
        }
        seen.insert(extension);
    }
    return true;
}

void FileExtensionsTableWidget::onAdd()
{
    {
        // Silences the table while the row is built; the block ends before contentChanged() is
        // emitted, once, below.
        const QSignalBlocker blocker(this);
        appendRow(QString(), m_formatNames.isEmpty() ? -1 : 0);
    }
    const int row = lastRow();
    scrollToItem(item(row, 0));
    setFocus();
    setCurrentCell(row, 0);
    emit contentChanged();
}

void FileExtensionsTableWidget::onDel()
{
    {
        const QSignalBlocker blocker(this);
        // Read before the rows go, since removing them can move the current cell.
        const int column = currentColumn();
        const QList<int> rows = selectedRows();
        const int first = rows.isEmpty() ? -1 : rows.first();
        // From the last row up, so that the remaining numbers stay right: removing row 1 first
        // would turn row 3 into row 2.
        for (auto it = rows.crbegin(); it != rows.crend(); ++it)
            removeRow(*it);
        clearSelection();
        // A neighbouring row stays selected, so that Remove can be pressed again.
        const int kept = std::min(first, rowCount() - 1);
        // Removing rows 3 and 4 of five leaves three, so min(3, 2) selects row 2. Without a
        // selection, or with no rows left, kept is -1 and nothing is selected.
        if (kept >= 0) {
            selectRow(kept);
            setCurrentCell(kept, std::max(column, 0));
        }
    }
    emit contentChanged();
}

void FileExtensionsTableWidget::onDefault()
{
    setExtensionMap(m_defaultMap);
}
