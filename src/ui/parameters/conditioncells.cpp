/*
 * Translates between a Condition and three cell widgets in a table row. setColumns() must come
 * before setRow(), since it builds the choosers' names and both directions of the mapping between
 * column identity and position. setRow() turns a column into a position and readRow() turns the
 * position back into a column. A column the source lacks travels as a property of its chooser, so
 * that reading the row returns the identity it was filled with.
 */
#include "ui/parameters/conditioncells.h"

#include "core/enums.h"
#include "core/enumtexts.h"
#include "core/signalblockerlist.h"
#include "ui/parameters/lineeditwithinsertcontrolchars.h"
#include "ui/parameters/singlecolumnfilteredwidget.h"
#include "ui/parameters/sourcecolumns.h"
#include "ui/parameters/tablewidget.h"
#include "ui/widgets/operatorcomboboxdelegate.h"

#include <QComboBox>

namespace {

const char missingColumnProperty[] = "missingColumn";

} // namespace

ConditionCells::ConditionCells(int firstColumn) : m_firstColumn(firstColumn)
{
    // A combo's index is read back as the operator number, so the texts must stand in the order of
    // those numbers.
    for (int op : conditionOperators(true))
        m_operatorTexts.append(comparisonOperatorText(op, true));
}

void ConditionCells::setColumns(const QStringList &names, const QStringList &samples,
                                const QHash<ColumnId, int> &numbers)
{
    // The extra entry at position 0 shifts the names by one, which makes a column's 1-based number
    // its position.
    m_names = QStringList{QStringLiteral("<Any>")} + names;
    m_samples = samples;
    m_numbers = numbers;
    // One slot more than there are names: two columns give slots 0 to 2, and slot 0 stays null for
    // "<Any>". Numbers outside 1 to 2 are then skipped.
    m_columnsByPosition = QVector<ColumnId>(names.size() + 1);
    for (auto it = numbers.constBegin(); it != numbers.constEnd(); ++it) {
        if (it.value() > 0 && it.value() < m_columnsByPosition.size())
            m_columnsByPosition[it.value()] = it.key();
    }
}

QComboBox *ConditionCells::setRow(TableWidget *table, int row, const Condition &condition,
                                  const ToolTips &toolTips) const
{
    SignalBlockerList blockers;
    blockers.add(table);

    const bool missing = !condition.column.isNull() && !m_numbers.contains(condition.column);
    // Copies, so that a missing column shows up in this row's chooser only.
    QStringList names = m_names;
    QStringList samples = m_samples;
    if (missing) {
        names.append(missingColumnName());
        samples.append(missingColumnSamples());
    }
    // With two source columns, a missing one is appended at position 3. A null column falls back
    // to 0, "<Any>".
    const int position = missing ? names.size() - 1 : m_numbers.value(condition.column, 0);
    SingleColumnFilteredWidget *chooser = table->setCellWidgetConnected(row, m_firstColumn, names, samples, position);
    chooser->setHighlight(false);
    chooser->setToolTip(toolTips.column);
    if (missing)
        chooser->setProperty(missingColumnProperty, condition.column.toVariant());

    QComboBox *operators = table->setCellCombo(row, m_firstColumn + 1, m_operatorTexts, condition.op);
    operators->setToolTip(toolTips.operation);
    OperatorComboBoxDelegate::install(operators);

    auto *value = new LineEditWithInsertControlChars(table);
    value->setAttribute(Qt::WA_MacSmallSize);
    value->setText(condition.value);
    value->setToolTip(toolTips.value);
    table->setCellWidget(row, m_firstColumn + 2, value);
    // textEdited comes from the user's typing only, not from setText().
    QObject::connect(value, &QLineEdit::textEdited, table, &TableWidget::contentChanged);
    return operators;
}

bool ConditionCells::readRow(const TableWidget *table, int row, Condition *condition) const
{
    const auto *chooser = qobject_cast<const SingleColumnFilteredWidget *>(table->cellWidget(row, m_firstColumn));
    const auto *operators = qobject_cast<const QComboBox *>(table->cellWidget(row, m_firstColumn + 1));
    const auto *value = qobject_cast<const QLineEdit *>(table->cellWidget(row, m_firstColumn + 2));
    if (!chooser || !operators || !value)
        return false;
    const int position = chooser->currentIndex();
    const QVariant missing = chooser->property(missingColumnProperty);
    // The last entry stands for the missing column only if the property is set. Its position lies
    // past the end of m_columnsByPosition, so a plain lookup would turn the condition into one on
    // any column.
    condition->column = missing.isValid() && position == chooser->count() - 1 ? ColumnId::fromVariant(missing)
                                                                               : columnIdForIndex(position);
    condition->op = int(toComparisonOperator(operators->currentIndex()));
    condition->value = value->text();
    return true;
}

ColumnId ConditionCells::columnIdForIndex(int position) const
{
    return position > 0 && position < m_columnsByPosition.size() ? m_columnsByPosition.at(position) : ColumnId();
}

void ConditionCells::enableValueCells(TableWidget *table) const
{
    // Goes through all rows, so the caller needn't know which operator changed.
    for (int row = 0; row < table->rowCount(); ++row) {
        const auto *operators = qobject_cast<const QComboBox *>(table->cellWidget(row, m_firstColumn + 1));
        if (!operators)
            continue;
        if (QWidget *value = table->cellWidget(row, m_firstColumn + 2))
            value->setEnabled(!isEmptinessOperator(operators->currentIndex()));
    }
}
