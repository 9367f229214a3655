/*
 * Offers automatic or manual column widths in a compact row and shows the edit button while the
 * choice is not automatic. Clicking the button emits manualEditClicked, and opening an editor is
 * left to the receiver.
 */
#include "ui/panels/fixedwidthautomanualwidget.h"

#include "core/enums.h"
#include "core/enumtexts.h"
#include "ui/panels/compactrow.h"

#include <QComboBox>
#include <QToolButton>

FixedWidthAutoManualWidget::FixedWidthAutoManualWidget(QWidget *parent, int mode) : QWidget(parent)
{
    createCompactRowLayout(this);
    m_comboBox = addCompactRowCombo(
        this, QStringLiteral("Choose whether to set fixed column widths manually or make an intelligent guess."));
    m_comboBox->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // Each item stores its mode as data. mode() reads that data, so its result does not depend on
    // the order of the items.
    for (const FixedWidthMode value : {FixedWidthMode::Automatic, FixedWidthMode::Manual})
        m_comboBox->addItem(fixedWidthModeText(value), int(value));
    m_comboBox->setCurrentIndex(mode != 0 ? 0 : 1);
    // Connected after the first choice is set, because onComboChanged uses m_editButton, which is
    // still null then.
    connect(m_comboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &FixedWidthAutoManualWidget::onComboChanged);
    m_editButton = addEllipsisButton(this, m_comboBox, QStringLiteral("Change the column widths."));
    m_editButton->setVisible(!isAutomatic());
    connect(m_editButton, &QToolButton::clicked, this, &FixedWidthAutoManualWidget::manualEditClicked);
}

int FixedWidthAutoManualWidget::mode() const
{
    return m_comboBox->currentData().toInt();
}

bool FixedWidthAutoManualWidget::isAutomatic() const
{
    return mode() == int(FixedWidthMode::Automatic);
}

void FixedWidthAutoManualWidget::onComboChanged()
{
    m_editButton->setVisible(!isAutomatic());
    emit comboChanged();
}
