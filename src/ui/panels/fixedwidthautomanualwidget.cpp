#include "ui/panels/fixedwidthautomanualwidget.h"

#include "core/enums.h"
#include "core/enumtexts.h"
#include "core/windowutils.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QToolButton>

FixedWidthAutoManualWidget::FixedWidthAutoManualWidget(QWidget *parent, int mode) : QWidget(parent)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHorizontalStretch(1);
    setSizePolicy(policy);
    auto *layout = new QHBoxLayout(this);
    layout->setSpacing(1);
    layout->setContentsMargins(0, 0, 0, 0);

    m_comboBox = new QComboBox(this);
    m_comboBox->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    for (const FixedWidthMode value : {FixedWidthMode::Automatic, FixedWidthMode::Manual})
        m_comboBox->addItem(fixedWidthModeText(value), int(value));
    m_comboBox->setCurrentIndex(mode != 0 ? 0 : 1);
    m_comboBox->setToolTip(
        QStringLiteral("Choose whether to set fixed column widths manually or make an intelligent guess."));
    m_comboBox->setSizePolicy(policy);
    installMouseWheelFilter(m_comboBox);
    layout->addWidget(m_comboBox);
    connect(m_comboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &FixedWidthAutoManualWidget::onComboChanged);

    m_editButton = new QToolButton(this);
    m_editButton->setText(QString(QChar(0x2026)));
    m_editButton->setToolTip(QStringLiteral("Change the column widths."));
    m_editButton->setMaximumHeight(sizeHintHeight(m_comboBox));
    m_editButton->setVisible(!isAutomatic());
    layout->addWidget(m_editButton);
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
