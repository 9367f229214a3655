/*
 * Edits filter terms as table rows and exchanges them as lines of text. The cell widgets hold the
 * terms: setTerms() fills them through m_cells and terms() reads them back, so no second list has
 * to be kept in step. Copied rows have the three fields that the longest paste form expects. For
 * pasting, pastedLineProblem() judges the fields of a line and appendPastedTerms() turns lines
 * into new rows.
 */
#include "ui/parameters/filtercolumnstablewidget.h"

#include "core/enums.h"
#include "core/enumtexts.h"
#include "ui/parameters/tableclipboard.h"

#include <QComboBox>
#include <QHeaderView>
#include <QRegularExpression>

namespace {

// ConditionCells places its cells side by side from ColumnCell on, so these numbers have to stay
// consecutive and in this order.
enum Column { ColumnCell = 0, OperatorCell = 1, ValueCell = 2 };

// The column of a copied term: empty for any column, else "<item>*<number>".
bool isColumnIdText(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral("^-?\\d+\\*\\d+$"));
    return text.isEmpty() || pattern.match(text).hasMatch();
}

// Writes to op even when it returns false: "abc" leaves 0 there and "-1" leaves -1. The value
// counts only after true.
bool readOperator(const QString &text, int *op)
{
    bool ok = false;
    *op = text.trimmed().toInt(&ok);
    return ok && *op >= 0 && *op <= int(ComparisonOperator::IsNotEmpty);
}

} // namespace

FilterColumnsTableWidget::FilterColumnsTableWidget(QWidget *parent)
    : TermsTableWidget(parent, QStringLiteral("Add filter terms")), m_cells(ColumnCell)
{
    setColumnCount(3);
    setHorizontalHeaderLabels({QStringLiteral("Column"), QStringLiteral("Op."), QStringLiteral("Value")});
    horizontalHeader()->setSectionResizeMode(ColumnCell, QHeaderView::Stretch);
    horizontalHeader()->setSectionResizeMode(OperatorCell, QHeaderView::ResizeToContents);
    horizontalHeader()->setSectionResizeMode(ValueCell, QHeaderView::Stretch);
    horizontalHeader()->setStretchLastSection(true);
    setEditTriggers(QAbstractItemView::AllEditTriggers);
}

void FilterColumnsTableWidget::setTerms(const QStringList &names, const QStringList &samples,
                                        const QList<Condition> &terms, const QHash<ColumnId, int> &columnNumbers)
{
    m_cells.setColumns(names, samples, columnNumbers);
    setRowCount(terms.size());
    for (int row = 0; row < terms.size(); ++row)
        setRow(row, terms.at(row));
    scrollToTop();
    // setRow() connects an operator combo box after its index is set, so no signal has switched
    // the value cells yet.
    onOperatorChanged();
}

void FilterColumnsTableWidget::setRow(int row, const Condition &term)
{
    if (row < 0 || row >= rowCount())
        return;
    const ConditionCells::ToolTips toolTips{
        QStringLiteral("The column(s) to filter by."), QStringLiteral("The filter operation."),
        QStringLiteral("The term you wish to filter on (whitespace sensitive).\nYou can use column variables. e.g. "
                       "$(1) to reference the first column value.\nSee 'Column variables' in the help.")};
    QComboBox *operators = m_cells.setRow(this, row, term, toolTips);
    connect(operators, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &FilterColumnsTableWidget::onOperatorChanged);
}

ColumnId FilterColumnsTableWidget::columnIdForIndex(int position) const
{
    return m_cells.columnIdForIndex(position);
}

QList<Condition> FilterColumnsTableWidget::terms() const
{
    QList<Condition> result;
    Condition term;
    // A row that lacks one of its cells is skipped, so the result can be shorter than the table.
    for (int row = 0; row < rowCount(); ++row) {
        if (m_cells.readRow(this, row, &term))
            result.append(term);
    }
    return result;
}

void FilterColumnsTableWidget::appendTerm(const Condition &term)
{
    const int row = rowCount();
    insertRow(row);
    setRow(row, term);
}

void FilterColumnsTableWidget::appendNewTerm()
{
    appendTerm(Condition());
}

void FilterColumnsTableWidget::onOperatorChanged()
{
    m_cells.enableValueCells(this);
}

void FilterColumnsTableWidget::onCopy()
{
    QList<QStringList> rows;
    // Copies all rows, whatever is selected.
    for (const Condition &term : terms())
        rows.append({term.column.toString(), QString::number(term.op), term.value});
    copyRowsToClipboard(rows);
}

QString FilterColumnsTableWidget::pastedLineProblem(const QStringList &fields) const
{
    int op = 0;
    // A single field is a bare value, and any text will do. The column is checked from two fields
    // on, the operator from three.
    if (fields.size() >= 2 && !isColumnIdText(fields.at(0)))
        return QStringLiteral("'%1' is not a column as the copy button writes it").arg(fields.at(0));
    if (fields.size() >= 3 && !readOperator(fields.at(1), &op))
        return QStringLiteral("'%1' is not an operator number from 0 to 20").arg(fields.at(1));
    return QString();
}

QString FilterColumnsTableWidget::pasteFormatHelp() const
{
    return QStringLiteral("Filter terms are pasted as comma-separated lines, as the copy button writes them: "
                          "column, operator number and value; or column and value; or the value alone.");
}

void FilterColumnsTableWidget::appendPastedTerms(const QList<QStringList> &lines)
{
    const QList<Condition> current = terms();
    // A shorter line takes what it lacks from the line before it, and the first line from the
    // table's last term. If that term has column C and operator 3, the line "x" gives C, 3, x; a
    // following line with column D and value y gives D, 3, y.
    Condition term = current.isEmpty() ? Condition() : current.last();
    for (const QStringList &fields : lines) {
        if (fields.size() >= 3) {
            term.column = ColumnId::fromString(fields.at(0));
            // The result is ignored, so lines must have passed pastedLineProblem() first; each
            // also needs at least one field.
            readOperator(fields.at(1), &term.op);
            term.value = fields.at(2);
        } else if (fields.size() == 2) {
            term.column = ColumnId::fromString(fields.at(0));
            term.value = fields.at(1);
        } else {
            term.value = fields.at(0);
        }
        appendTerm(term);
    }
}
