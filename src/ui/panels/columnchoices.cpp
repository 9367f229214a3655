/*
 * Lets the user choose one value per column, first as a mode in a compact row, then, for the
 * manual mode, in a dialog with a table. The row widget reports clicks on its "…" button as a
 * signal and does not open the dialog itself. In the dialog, the table's combo boxes hold the
 * choices; the quick setter writes into them and values() reads them back. Modes and values are
 * plain positions in the text lists of ColumnChoiceTexts, so the order of those lists carries
 * meaning.
 */
#include "ui/panels/columnchoices.h"

#include "core/windowutils.h"
#include "ui/panels/compactrow.h"

#include "ui_columnchoicesdialog.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolButton>

// The mode is the position in texts.modeTexts, and the third entry has to be the manual one
// because manualMode is 2.
ColumnChoicesWidget::ColumnChoicesWidget(QWidget *parent, const ColumnChoiceTexts &texts, int mode) : QWidget(parent)
{
    createCompactRowLayout(this);
    m_combo = addCompactRowCombo(this, texts.modeToolTip);
    m_combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_combo->addItems(texts.modeTexts);
    m_combo->setCurrentIndex(mode);
    m_button = addEllipsisButton(this, m_combo, texts.buttonToolTip);
    m_button->setHidden(mode != manualMode);

    // Connected after the first index is set: that call would otherwise run onComboChanged while
    // m_button is still null, and would report a change the user did not make.
    connect(m_combo, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &ColumnChoicesWidget::onComboChanged);
    connect(m_button, &QToolButton::clicked, this, &ColumnChoicesWidget::manualEditClicked);
}

int ColumnChoicesWidget::mode() const
{
    return m_combo->currentIndex();
}

// The button is updated before the signal goes out, so a receiver of comboChanged sees the row in
// its new state.
void ColumnChoicesWidget::onComboChanged()
{
    m_button->setHidden(mode() != manualMode);
    emit comboChanged();
}

ColumnChoicesTableWidget::ColumnChoicesTableWidget(QWidget *parent, const ColumnChoiceTexts &texts)
    : TableWidget(parent, false), m_valueTexts(texts.valueTexts)
{
    setEditTriggers(QAbstractItemView::AllEditTriggers);
    setColumnCount(2);
    setHorizontalHeaderLabels({QStringLiteral("Column"), texts.valueHeader});
    horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    setToolTip(texts.tableToolTip);
}

// Fills one row per name with the table's signals blocked, so the rebuild is not reported as user
// changes. Values beyond the last name are ignored. With three names and the values {2}, the combo
// boxes are asked for 2, 0 and 0.
void ColumnChoicesTableWidget::setColumns(const QStringList &names, const QList<int> &values)
{
    const QSignalBlocker blocker(this);
    setRowCount(names.size());
    for (int row = 0; row < names.size(); ++row) {
        auto *item = new QTableWidgetItem(names.at(row));
        // Without ItemIsEditable the name stays read-only, although the table accepts all edit
        // triggers.
        item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
        setItem(row, 0, item);
        setCellCombo(row, 1, m_valueTexts, row < values.size() ? values.at(row) : 0);
    }
}

// Reads the choices back from the cell combo boxes. A row without a combo box adds nothing, so a
// position in the result equals its row as long as each row has one.
QList<int> ColumnChoicesTableWidget::values() const
{
    QList<int> values;
    for (int row = 0; row < rowCount(); ++row) {
        if (const auto *combo = qobject_cast<QComboBox *>(cellWidget(row, 1)))
            values.append(combo->currentIndex());
    }
    return values;
}

// The value is a position in the value texts. A row without a combo box is left alone.
void ColumnChoicesTableWidget::setRowValue(int row, int value)
{
    if (auto *combo = qobject_cast<QComboBox *>(cellWidget(row, 1)))
        combo->setCurrentIndex(value);
}

// The caller creates the table, which lets a derived dialog supply its own table class. The dialog
// becomes its parent and so deletes it; the caller must not.
ColumnChoicesDialog::ColumnChoicesDialog(QWidget *parent, const ColumnChoiceTexts &texts,
                                         ColumnChoicesTableWidget *table, const QStringList &names,
                                         const QList<int> &values)
    : QDialog(parent, Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint
                          | Qt::WindowCloseButtonHint),
      m_ui(std::make_unique<Ui::ColumnChoicesDialog>()),
      m_table(table),
      m_geometryKey(texts.geometryKey)
{
    m_ui->setupUi(this);
    setObjectName(texts.dialogName);
    setWindowTitle(texts.windowTitle);
    m_table->setParent(this);
    m_table->setObjectName(QStringLiteral("m_tableWidget"));
    QSizePolicy tablePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    tablePolicy.setHorizontalStretch(1);
    tablePolicy.setVerticalStretch(1);
    m_table->setSizePolicy(tablePolicy);
    // Position 0 puts the table above whatever the form already has in this layout.
    m_ui->verticalLayout->insertWidget(0, m_table);
    m_ui->m_setButton->setToolTip(texts.setToolTip);
    m_ui->m_setValueCombo->setToolTip(texts.valueToolTip);
    installMouseWheelFilter(m_ui->m_setModeCombo);
    installMouseWheelFilter(m_ui->m_setValueCombo);
    m_ui->m_buttonBox->button(QDialogButtonBox::Ok)->setToolTip(QStringLiteral("Accept changes."));
    m_ui->m_buttonBox->button(QDialogButtonBox::Cancel)->setToolTip(QStringLiteral("Reject changes."));

    // Filled before the connections below, so building the rows cannot reach the slots.
    m_table->setColumns(names, values);
    m_ui->m_setValueCombo->addItems(texts.valueTexts);

    connect(m_table, &QTableWidget::itemSelectionChanged, this, &ColumnChoicesDialog::onSelectionChanged);
    connect(m_ui->m_setButton, &QPushButton::clicked, this, &ColumnChoicesDialog::onSetClicked);
    connect(m_ui->m_setModeCombo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &ColumnChoicesDialog::onModeComboChanged);
    restoreWindowGeometry(this, m_geometryKey);
}

// Saves under the same key the constructor restored from, so each kind of dialog keeps its own
// geometry, however it was closed.
ColumnChoicesDialog::~ColumnChoicesDialog()
{
    saveWindowGeometry(this, m_geometryKey);
}

// Entry 0 of the mode combo box means all rows; another entry means the selected ones. Both the
// button state and the setter use this list, so the button is enabled exactly when a click would
// have rows to change.
QList<int> ColumnChoicesDialog::rowsToSet() const
{
    return m_ui->m_setModeCombo->currentIndex() == 0 ? m_table->allRows() : m_table->selectedRows();
}

void ColumnChoicesDialog::updateSetButton()
{
    m_ui->m_setButton->setEnabled(!rowsToSet().isEmpty());
}

QPushButton *ColumnChoicesDialog::setButton() const
{
    return m_ui->m_setButton;
}

QComboBox *ColumnChoicesDialog::setModeCombo() const
{
    return m_ui->m_setModeCombo;
}

QComboBox *ColumnChoicesDialog::setValueCombo() const
{
    return m_ui->m_setValueCombo;
}

void ColumnChoicesDialog::onSetClicked()
{
    {
        // The table's own signals stay blocked during the loop, so a selection change in that time
        // would not reach onSelectionChanged. That is why the button is updated by hand once the
        // block has ended.
        const QSignalBlocker blocker(m_table);
        const int value = m_ui->m_setValueCombo->currentIndex();
        // The list is built once, before the first row is set, so the loop works on a fixed set of
        // rows.
        for (const int row : rowsToSet())
            m_table->setRowValue(row, value);
    }
    updateSetButton();
}

void ColumnChoicesDialog::onModeComboChanged()
{
    updateSetButton();
}

void ColumnChoicesDialog::onSelectionChanged()
{
    updateSetButton();
}
