#include "ui/parameters/filtercolumnstablewidget.h"

#include "core/enums.h"
#include "core/enumtexts.h"
#include "core/signalblockerlist.h"
#include "ui/parameters/lineeditwithinsertcontrolchars.h"
#include "ui/parameters/singlecolumnfilteredwidget.h"
#include "ui/parameters/sourcecolumns.h"
#include "ui/parameters/tableclipboard.h"
#include "ui/widgets/operatorcomboboxdelegate.h"

#include <QComboBox>
#include <QHeaderView>
#include <QRegularExpression>

namespace {

enum Column { ColumnCell = 0, OperatorCell = 1, ValueCell = 2 };

const char missingColumnProperty[] = "missingColumn";

const QString anyColumnText = QStringLiteral("<Any>");

// The column of a copied term: empty for any column, else "<item>*<number>".
bool isColumnIdText(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral("^-?\\d+\\*\\d+$"));
    return text.isEmpty() || pattern.match(text).hasMatch();
}

bool readOperator(const QString &text, int *op)
{
    bool ok = false;
    *op = text.trimmed().toInt(&ok);
    return ok && *op >= 0 && *op <= int(ComparisonOperator::IsNotEmpty);
}

} // namespace

FilterColumnsTableWidget::FilterColumnsTableWidget(QWidget *parent)
    : TermsTableWidget(parent, QStringLiteral("Add filter terms"))
{
    setColumnCount(3);
    setHorizontalHeaderLabels({QStringLiteral("Column"), QStringLiteral("Op."), QStringLiteral("Value")});
    horizontalHeader()->setSectionResizeMode(ColumnCell, QHeaderView::Stretch);
    horizontalHeader()->setSectionResizeMode(OperatorCell, QHeaderView::ResizeToContents);
    horizontalHeader()->setSectionResizeMode(ValueCell, QHeaderView::Stretch);
    horizontalHeader()->setStretchLastSection(true);
    setEditTriggers(QAbstractItemView::AllEditTriggers);
    for (int op : conditionOperators(true))
        m_operatorTexts.append(comparisonOperatorText(op, true));
}

void FilterColumnsTableWidget::setTerms(const QStringList &names, const QStringList &samples,
                                        const QList<Condition> &terms, const QHash<ColumnId, int> &columnNumbers)
{
    m_columnNames = QStringList{anyColumnText} + names;
    m_sampleTexts = samples;
    m_columnNumbers = columnNumbers;
    m_columnsByPosition = QVector<ColumnId>(names.size() + 1);
    for (auto it = columnNumbers.constBegin(); it != columnNumbers.constEnd(); ++it) {
        if (it.value() > 0 && it.value() < m_columnsByPosition.size())
            m_columnsByPosition[it.value()] = it.key();
    }
    setRowCount(terms.size());
    for (int row = 0; row < terms.size(); ++row)
        setRow(row, terms.at(row));
    scrollToTop();
    onOperatorChanged();
}

void FilterColumnsTableWidget::setRow(int row, const Condition &term)
{
    if (row < 0 || row >= rowCount())
        return;
    SignalBlockerList blockers;
    blockers.add(this);

    const bool missing = !term.column.isNull() && !m_columnNumbers.contains(term.column);
    QStringList names = m_columnNames;
    QStringList samples = m_sampleTexts;
    if (missing) {
        names.append(missingColumnName());
        samples.append(missingColumnSamples());
    }
    const int position = missing ? names.size() - 1 : m_columnNumbers.value(term.column, 0);
    SingleColumnFilteredWidget *chooser = setCellWidgetConnected(row, ColumnCell, names, samples, position);
    chooser->setHighlight(false);
    chooser->setToolTip(QStringLiteral("The column(s) to filter by."));
    if (missing)
        chooser->setProperty(missingColumnProperty, term.column.toVariant());

    QComboBox *operators = setCellCombo(row, OperatorCell, m_operatorTexts, term.op);
    operators->setToolTip(QStringLiteral("The filter operation."));
    OperatorComboBoxDelegate::install(operators);
    connect(operators, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &FilterColumnsTableWidget::onOperatorChanged);

    auto *value = new LineEditWithInsertControlChars(this);
    value->setAttribute(Qt::WA_MacSmallSize);
    value->setText(term.value);
    value->setToolTip(QStringLiteral("The term you wish to filter on (whitespace sensitive).\nYou can use column "
                                     "variables. e.g. $(1) to reference the first column value.\nSee 'Column "
                                     "variables' in the help."));
    setCellWidget(row, ValueCell, value);
    connect(value, &QLineEdit::textEdited, this, &TableWidget::contentChanged);
}

ColumnId FilterColumnsTableWidget::columnIdForIndex(int position) const
{
    return position > 0 && position < m_columnsByPosition.size() ? m_columnsByPosition.at(position) : ColumnId();
}

ColumnId FilterColumnsTableWidget::rowColumn(int row) const
{
    const auto *chooser = qobject_cast<const SingleColumnFilteredWidget *>(cellWidget(row, ColumnCell));
    const int position = chooser->currentIndex();
    const QVariant missing = chooser->property(missingColumnProperty);
    if (missing.isValid() && position == chooser->count() - 1)
        return ColumnId::fromVariant(missing);
    return columnIdForIndex(position);
}

QList<Condition> FilterColumnsTableWidget::terms() const
{
    QList<Condition> result;
    for (int row = 0; row < rowCount(); ++row) {
        const auto *chooser = qobject_cast<const SingleColumnFilteredWidget *>(cellWidget(row, ColumnCell));
        const auto *operators = qobject_cast<const QComboBox *>(cellWidget(row, OperatorCell));
        const auto *value = qobject_cast<const QLineEdit *>(cellWidget(row, ValueCell));
        if (!chooser || !operators || !value)
            continue;
        result.append(Condition(rowColumn(row), int(toComparisonOperator(operators->currentIndex())),
                                value->text()));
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
    for (int row = 0; row < rowCount(); ++row) {
        const auto *operators = qobject_cast<const QComboBox *>(cellWidget(row, OperatorCell));
        if (QWidget *value = cellWidget(row, ValueCell))
            value->setEnabled(!operators || !isEmptinessOperator(operators->currentIndex()));
    }
}

void FilterColumnsTableWidget::onCopy()
{
    QList<QStringList> rows;
    for (const Condition &term : terms())
        rows.append({term.column.toString(), QString::number(term.op), term.value});
    copyRowsToClipboard(rows);
}

QString FilterColumnsTableWidget::pastedLineProblem(const QStringList &fields) const
{
    int op = 0;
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
    Condition term = current.isEmpty() ? Condition() : current.last();
    for (const QStringList &fields : lines) {
        if (fields.size() >= 3) {
            term.column = ColumnId::fromString(fields.at(0));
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
