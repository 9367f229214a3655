/*
 * Binds the checkable column list to a parameter that stores column ids rather than positions.
 * refresh() fills the list from the source and then adds entries for stored ids the dataset no
 * longer has; value() walks the checked rows and turns them back into ids. User changes arrive in
 * onChanged(), which commits and notifies, and the criteria dialog opened by onWand() changes rows
 * through toggleRows() first and has them committed afterwards.
 */
#include "ui/parameters/multiplecolumnsparameterwidget.h"

#include "core/dataset.h"
#include "core/signalblockerlist.h"
#include "transform/parameter.h"
#include "transform/sourceitem.h"
#include "ui/parameters/columnslistwidget.h"
#include "ui/parameters/multiplecolumnsselectdialog.h"
#include "ui/parameters/sourcecolumns.h"
#include "ui/widgets/attentioncolor.h"

#include <QToolButton>

namespace {

// The identity of a missing column's entry; present columns go by their row.
constexpr int missingIdRole = Qt::UserRole + 1;

} // namespace

MultipleColumnsParameterWidget::MultipleColumnsParameterWidget(QWidget *parent, Parameter *parameter)
    : MultipleColumnsWidget(parent), ParameterWidget(parameter)
{
    {
        const QSignalBlocker blocker(listWidget());
        criteriaButton()->show();
        connect(criteriaButton(), &QToolButton::clicked, this, &MultipleColumnsParameterWidget::onWand);
    }
    refresh();
}

void MultipleColumnsParameterWidget::refresh()
{
    if (!parameter()) {
        updateCount();
        return;
    }
    {
        SignalBlockerList blockers;
        blockers.add(this);
        blockers.add(listWidget());
        listWidget()->clear();
        const SourceItem *source = parameter()->source();
        const SourceColumns columns = processedSourceColumns(source);
        // The list is cleared beforehand because setColumns() appends. The source's columns must
        // fill the first rows, since value() derives a column's number from its row.
        setColumns(columns.names, columns.samples, parameter()->toColumnIndexes(false));
        if (isSourceProcessed(source)) {
            const Dataset &dataset = source->dataset();
            const QList<ColumnId> ids = parameter()->toColumnIds();
            for (ColumnId id : ids) {
                if (id.isNull() || dataset.columnIndex(id).isValid())
                    continue;
                auto *item = new QListWidgetItem(missingColumnName());
                item->setData(Qt::UserRole, missingColumnSamples());
                // Keeps the id with the entry, so a later commit of some other change still
                // includes the missing column as long as it stays checked.
                item->setData(missingIdRole, id.toVariant());
                item->setForeground(attentionColor());
                item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsDragEnabled);
                item->setCheckState(Qt::Checked);
                listWidget()->addItem(item);
            }
        }
    }
    updateCount();
}

QVariant MultipleColumnsParameterWidget::value() const
{
    QList<ColumnId> ids;
    if (!parameter())
        return QVariant();
    for (int row = 0; row < listWidget()->count(); ++row) {
        const QListWidgetItem *item = listWidget()->item(row);
        if (!ColumnsListWidget::isChecked(item))
            continue;
        const QVariant missing = item->data(missingIdRole);
        // Without a stored id the entry is a source column, and its number is 1-based: row 0 asks
        // for column 1. Sorting or inserting rows would break this mapping.
        const ColumnId id = missing.isValid() ? ColumnId::fromVariant(missing) : parameter()->columnIdForNumber(row + 1);
        if (!id.isNull())
            ids.append(id);
    }
    return ColumnId::listToVariant(ids);
}

QList<int> MultipleColumnsParameterWidget::checkedRows() const
{
    QList<int> rows;
    for (int row = 0; row < listWidget()->count(); ++row) {
        if (ColumnsListWidget::isChecked(listWidget()->item(row)))
            rows.append(row);
    }
    return rows;
}

void MultipleColumnsParameterWidget::toggleRows(const QList<int> &rows)
{
    for (int row : rows) {
        // item() returns null for a row outside the list, which is then skipped. Nothing is
        // committed here; the caller has to run onChanged() when it is done.
        if (QListWidgetItem *item = listWidget()->item(row))
            ColumnsListWidget::flip(item);
    }
    updateCount();
}

void MultipleColumnsParameterWidget::onChanged()
{
    // Commits first, so that receivers of checkedChanged and parameterValueChanged already find
    // the new value in the parameter.
    commitValue();
    MultipleColumnsWidget::onChanged();
    emit parameterValueChanged(true);
}

void MultipleColumnsParameterWidget::onWand()
{
    const SourceItem *source = parameter() ? parameter()->source() : nullptr;
    if (!source)
        return;
    const QList<int> rows = checkedRows();
    const int entries = listWidget()->count();
    // The dialog starts in check mode when fewer than half of the entries are checked: 3 of 10
    // gives 6 < 10, so check; 5 of 10 gives 10 < 10, so uncheck.
    MultipleColumnsSelectDialog dialog(this, &source->dataset(), rows, 2 * rows.size() < entries);
    dialog.exec();
    if (dialog.applied())
        onChanged();
}
