/*
 * Holds the position, text and column name of the meta information while the input panel edits
 * them. The position lives in the combo box, while the text and name are members that change only
 * when the dialog is accepted. Listeners get the changed signal and then read the values from the
 * accessors.
 */
#include "ui/panels/metainfowidget.h"

#include "core/enums.h"
#include "core/enumtexts.h"
#include "ui/panels/compactrow.h"
#include "ui/panels/metainfotextdialog.h"

#include <QComboBox>
#include <QToolButton>

MetaInfoWidget::MetaInfoWidget(QWidget *parent, int position, const QString &text, const QString &columnName,
                               bool withFileVariables)
    : QWidget(parent), m_text(text), m_columnName(columnName), m_withFileVariables(withFileVariables),
      m_previousPosition(position)
{
    createCompactRowLayout(this);
    m_positionCombo =
        addCompactRowCombo(this, QStringLiteral("Choose whether to add meta information and where to display it."));
    // The combo's index doubles as the position, so the enum has to run from 0 without gaps.
    for (int value = int(MetaInfoPosition::NotAdded); value <= int(MetaInfoPosition::EveryRow); ++value)
        m_positionCombo->addItem(metaInfoPositionText(value));
    // Set before the signal is connected, so building the row never opens the dialog.
    m_positionCombo->setCurrentIndex(position);
    m_editButton = addEllipsisButton(this, m_positionCombo, QStringLiteral("Edit the meta information to display."));
    m_editButton->setVisible(position != int(MetaInfoPosition::NotAdded));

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
    // The column name is offered only for EveryRow. On cancel both members keep their old values.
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
    // Leaving NotAdded opens the dialog, while a move between two other positions does not.
    // Cancelling the dialog does not put the position back.
    const int current = position();
    m_editButton->setVisible(current != int(MetaInfoPosition::NotAdded));
    // Choosing to add it for the first time asks what to add.
    if (m_previousPosition == int(MetaInfoPosition::NotAdded) && current != int(MetaInfoPosition::NotAdded))
        onExpandClicked();
    // Updated only after the comparison above, which needs the position before this change.
    m_previousPosition = current;
    emit changed();
}
