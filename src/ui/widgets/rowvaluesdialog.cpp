/*
 * Shows one row of a model turned on its side: each model column becomes a table line with its
 * name on the left and the row's value on the right. The spin box is the only record of the
 * current row, counted from 1, while the model counts from 0. The buttons just set the spin box;
 * its valueChanged signal then leads to onRowChanged, which refills the table and sets the buttons
 * anew. The model is a plain pointer that is not deleted here, so it has to outlive the window.
 */
#include "ui/widgets/rowvaluesdialog.h"

#include "core/busycursor.h"
#include "core/numbertext.h"
#include "core/textutilities.h"
#include "core/theme.h"
#include "core/updateblocker.h"
#include "core/windowutils.h"
#include "ui/views/datatablemodel.h"
#include "ui_rowvaluesdialog.h"

namespace {

// The shown text of a value; with whitespace shown the raw text is kept for copying.
QTableWidgetItem *valueItem(const QString &raw, bool showWhitespace)
{
    auto *item = new QTableWidgetItem;
    QString shown = raw;
    if (showWhitespace) {
        item->setData(Qt::UserRole, raw);
        showInvisibleCharacters(shown);
    }
    item->setText(shown);
    item->setToolTip(shown);
    return item;
}

} // namespace

RowValuesDialog::RowValuesDialog(QWidget *parent, DataTableModel *model, int row)
    : QDialog(parent, Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_ui(std::make_unique<Ui::RowValuesDialog>()),
      m_model(model)
{
    m_ui->setupUi(this);
    setMinimumWidth(500);
    m_ui->m_hLayout->setSpacing(4);
    // The range comes first because setValue clamps to the range in force. Row 0 of the model
    // shows as 1.
    m_ui->m_rowSpinBox->setRange(1, m_model->rowCount());
    m_ui->m_rowSpinBox->setValue(row + 1);
    m_ui->m_firstToolButton->setIcon(themedIcon(QStringLiteral("arrow-top@2x.png")));
    m_ui->m_firstToolButton->setToolTip(QStringLiteral("Show first row."));
    m_ui->m_upToolButton->setIcon(themedIcon(QStringLiteral("arrow-up@2x.png")));
    m_ui->m_upToolButton->setToolTip(QStringLiteral("Show previous row."));
    m_ui->m_downToolButton->setIcon(themedIcon(QStringLiteral("arrow-down@2x.png")));
    m_ui->m_downToolButton->setToolTip(QStringLiteral("Show next row."));
    m_ui->m_lastToolButton->setIcon(themedIcon(QStringLiteral("arrow-end@2x.png")));
    m_ui->m_lastToolButton->setToolTip(QStringLiteral("Show last row."));
    // The signals are connected only further down, so setting the start value above fills nothing;
    // these two calls do it, once.
    fillTable();
    updateButtons();

    connect(m_ui->m_rowSpinBox, QOverload<int>::of(&QSpinBox::valueChanged), this,
            &RowValuesDialog::onRowChanged);
    connect(m_ui->m_firstToolButton, &QToolButton::clicked, this, &RowValuesDialog::onFirstClicked);
    connect(m_ui->m_upToolButton, &QToolButton::clicked, this, &RowValuesDialog::onUpClicked);
    connect(m_ui->m_downToolButton, &QToolButton::clicked, this, &RowValuesDialog::onDownClicked);
    connect(m_ui->m_lastToolButton, &QToolButton::clicked, this, &RowValuesDialog::onLastClicked);
    // The cap precedes adjustSize, which cannot grow the window past it: an available height of
    // 1000 allows 950, however many columns there are.
    setMaximumHeight(int(0.95 * availableScreenHeight(this)));
    adjustSize();
}

RowValuesDialog::~RowValuesDialog()
{
    // A row number being typed is taken when the base class hides its spin box.
    disconnectChildren(this);
}

void RowValuesDialog::fillTable()
{
    const BusyCursor busy;
    QTableWidget *table = m_ui->m_tableWidget;
    const UpdateBlocker blocker(table);
    const int row = m_ui->m_rowSpinBox->value() - 1;
    const int columns = m_model->columnCount();
    const bool showWhitespace = m_model->showWhitespace();
    table->setRowCount(columns);
    for (int column = 0; column < columns; ++column) {
        // The table owns its items and deletes the one it replaces, so refilling for another row
        // leaks nothing.
        table->setItem(column, 0, valueItem(m_model->columnName(column), showWhitespace));
        QString value = m_model->cellText(row, column);
        if (value.isEmpty())
            value = QStringLiteral("(empty)");
        QTableWidgetItem *item = valueItem(value, showWhitespace);
        bool number = false;
        // Only the success flag matters, to align numbers right; the parsed value is dropped.
        textToDouble(item->text(), false, true, &number);
        if (number)
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        table->setItem(column, 1, item);
    }
    table->setCurrentItem(nullptr);
}

// With three rows, row 1 enables only down and last, and row 3 only first and up; with a single
// row all four are off.
void RowValuesDialog::updateButtons()
{
    const int value = m_ui->m_rowSpinBox->value();
    m_ui->m_firstToolButton->setEnabled(value >= 2);
    m_ui->m_upToolButton->setEnabled(value >= 2);
    m_ui->m_downToolButton->setEnabled(value < m_model->rowCount());
    m_ui->m_lastToolButton->setEnabled(value < m_model->rowCount());
}

// The argument goes unused, since fillTable and updateButtons read the spin box themselves.
void RowValuesDialog::onRowChanged(int)
{
    fillTable();
    updateButtons();
}

void RowValuesDialog::onFirstClicked()
{
    m_ui->m_rowSpinBox->setValue(1);
}

void RowValuesDialog::onUpClicked()
{
    m_ui->m_rowSpinBox->setValue(m_ui->m_rowSpinBox->value() - 1);
}

void RowValuesDialog::onDownClicked()
{
    m_ui->m_rowSpinBox->setValue(m_ui->m_rowSpinBox->value() + 1);
}

void RowValuesDialog::onLastClicked()
{
    m_ui->m_rowSpinBox->setValue(m_model->rowCount());
}
