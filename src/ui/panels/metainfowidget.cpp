#include "ui/panels/metainfowidget.h"

#include "core/enums.h"
#include "core/enumtexts.h"
#include "core/windowutils.h"
#include "ui/panels/metainfotextdialog.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QToolButton>

MetaInfoWidget::MetaInfoWidget(QWidget *parent, int position, const QString &text, const QString &columnName,
                               bool withFileVariables)
    : QWidget(parent), m_text(text), m_columnName(columnName), m_withFileVariables(withFileVariables),
      m_previousPosition(position)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHorizontalStretch(1);
    setSizePolicy(policy);
    auto *layout = new QHBoxLayout(this);
    layout->setSpacing(1);
    layout->setContentsMargins(0, 0, 0, 0);

    m_positionCombo = new QComboBox(this);
    for (int value = int(MetaInfoPosition::NotAdded); value <= int(MetaInfoPosition::EveryRow); ++value)
        m_positionCombo->addItem(metaInfoPositionText(value));
    m_positionCombo->setCurrentIndex(position);
    m_positionCombo->setToolTip(QStringLiteral("Choose whether to add meta information and where to display it."));
    m_positionCombo->setSizePolicy(policy);
    installMouseWheelFilter(m_positionCombo);
    layout->addWidget(m_positionCombo);

    m_editButton = new QToolButton(this);
    m_editButton->setText(QString(QChar(0x2026)));
    m_editButton->setToolTip(QStringLiteral("Edit the meta information to display."));
    m_editButton->setMaximumHeight(sizeHintHeight(m_positionCombo));
    m_editButton->setVisible(position != int(MetaInfoPosition::NotAdded));
    layout->addWidget(m_editButton);

    connect(m_positionCombo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &MetaInfoWidget::onShowChanged);
    connect(m_editButton, &QToolButton::clicked, this, &MetaInfoWidget::onExpandClicked);
}

int MetaInfoWidget::position() const
{
    return m_positionCombo->currentIndex();
}

bool MetaInfoWidget::editText()
{
    MetaInfoTextDialog dialog(this, m_text, m_columnName, m_withFileVariables,
                              position() == int(MetaInfoPosition::EveryRow));
    if (dialog.exec() != QDialog::Accepted)
        return false;
    m_text = dialog.text();
    m_columnName = dialog.columnName();
    return true;
}

void MetaInfoWidget::onExpandClicked()
{
    if (editText())
        emit changed();
}

void MetaInfoWidget::onShowChanged()
{
    const int current = position();
    m_editButton->setVisible(current != int(MetaInfoPosition::NotAdded));
    // Choosing to add it for the first time asks what to add.
    if (m_previousPosition == int(MetaInfoPosition::NotAdded) && current != int(MetaInfoPosition::NotAdded))
        onExpandClicked();
    m_previousPosition = current;
    emit changed();
}
