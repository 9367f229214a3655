/*
 * Shows the labels as a checkable list, all ticked at first, and returns the ticked ones in list
 * order. The check states in the list widget are the only record of the choice, and onChanged
 * recounts them to enable the buttons to match. A single tick gets there through itemChanged, the
 * two bulk buttons through setAllChecked, which makes one call after its loop.
 */
#include "io/excelworksheetsdialog.h"

#include "core/signalblockerlist.h"
#include "core/theme.h"

#include "ui_excelworksheetsdialog.h"

#include <QPushButton>

ExcelWorksheetsDialog::ExcelWorksheetsDialog(QWidget *parent, const QStringList &labels,
                                             const QString &appendText)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_ui(std::make_unique<Ui::ExcelWorksheetsDialog>())
{
    m_ui->setupUi(this);
    if (!appendText.isEmpty())
        m_ui->m_label->setText(m_ui->m_label->text() + appendText);
    m_ui->m_selectAllButton->setIcon(themedIcon(QStringLiteral("select-all@1x.png")));
    m_ui->m_unselectAllButton->setIcon(themedIcon(QStringLiteral("unselect-all@1x.png")));
    for (const QString &label : labels) {
        auto *item = new QListWidgetItem(label, m_ui->m_listWidget);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setData(Qt::UserRole, label);
        item->setCheckState(Qt::Checked);
    }
    setMinimumSize(400, 400);
    // The items were filled before itemChanged is connected, so the first button states need this
    // direct call. With no labels it disables both bulk buttons and OK.
    onChanged();
    connect(m_ui->m_listWidget, &QListWidget::itemChanged, this, &ExcelWorksheetsDialog::onChanged);
    connect(m_ui->m_selectAllButton, &QToolButton::clicked, this, &ExcelWorksheetsDialog::onSelectAll);
    connect(m_ui->m_unselectAllButton, &QToolButton::clicked, this, &ExcelWorksheetsDialog::onUnselectAll);
}

ExcelWorksheetsDialog::~ExcelWorksheetsDialog() = default;

QStringList ExcelWorksheetsDialog::checkedSheets() const
{
    QStringList labels;
    for (int i = 0; i < m_ui->m_listWidget->count(); ++i) {
        const QListWidgetItem *item = m_ui->m_listWidget->item(i);
        if (item->checkState() == Qt::Checked)
            labels.append(item->data(Qt::UserRole).toString());
    }
    return labels;
}

// With 2 of 3 items ticked all the buttons are enabled; with none ticked OK is disabled, so an
// empty choice cannot be confirmed with it.
void ExcelWorksheetsDialog::onChanged()
{
    int checked = 0;
    const int count = m_ui->m_listWidget->count();
    for (int i = 0; i < count; ++i) {
        if (m_ui->m_listWidget->item(i)->checkState() == Qt::Checked)
            ++checked;
    }
    m_ui->m_selectAllButton->setEnabled(checked < count);
    m_ui->m_unselectAllButton->setEnabled(checked > 0);
    if (QPushButton *ok = m_ui->m_buttonBox->button(QDialogButtonBox::Ok))
        ok->setEnabled(checked > 0);
}

void ExcelWorksheetsDialog::setAllChecked(Qt::CheckState state)
{
    {
        // Blocked for this scope only: otherwise each setCheckState would emit itemChanged and
        // recount the whole list.
        SignalBlockerList blocker;
        blocker.add(m_ui->m_listWidget);
        for (int i = 0; i < m_ui->m_listWidget->count(); ++i) {
            QListWidgetItem *item = m_ui->m_listWidget->item(i);
            // A hidden item keeps its state, though onChanged still counts it.
            if (!item->isHidden() && item->checkState() != state)
                item->setCheckState(state);
        }
    }
    onChanged();
}

void ExcelWorksheetsDialog::onSelectAll()
{
    setAllChecked(Qt::Checked);
}

void ExcelWorksheetsDialog::onUnselectAll()
{
    setAllChecked(Qt::Unchecked);
}
