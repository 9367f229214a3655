/*
 * Edits a character through a combo box with two fixed choices and a small text field for
 * everything else. refresh() maps the parameter's value to a choice and fills the field; value()
 * does the reverse. Both user paths, a new choice and typing, meet in onChanged(), which trims the
 * text, commits and then notifies.
 */
#include "ui/parameters/charparameterwidget.h"

#include "core/codepoints.h"
#include "core/signalblockerlist.h"
#include "core/windowutils.h"
#include "transform/parameter.h"
#include "ui/widgets/highlightemptylineedit.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QHBoxLayout>

CharParameterWidget::CharParameterWidget(QWidget *parent, Parameter *parameter)
    : QWidget(parent), ParameterWidget(parameter)
{
    auto *layout = new QHBoxLayout(this);
    layout->setSpacing(4);
    layout->setContentsMargins(1, 1, 1, 1);

    m_comboBox = new QComboBox(this);
    m_comboBox->addItems({QStringLiteral("Zeros"), QStringLiteral("Spaces"), QStringLiteral("<Other>")});
    m_comboBox->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    installMouseWheelFilter(m_comboBox);
    layout->addWidget(m_comboBox);

    m_edit = new HighlightEmptyLineEdit(this);
    // Two units: a character outside the Basic Multilingual Plane is a pair.
    m_edit->setMaxLength(2);
    m_edit->setMaximumWidth(3 * fontMetrics().horizontalAdvance(QLatin1Char('X')));
    m_edit->setSelectAllOnKeyPress(true);
    // Remains hidden when there is no parameter, as refresh() then returns before it sets the
    // visibility.
    m_edit->hide();
    m_edit->setToolTip(QStringLiteral("Type any single character."));
    layout->addWidget(m_edit);

    refresh();
    connect(m_comboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &CharParameterWidget::onComboChanged);
    // textEdited() fires for typing only, so the setText() in onChanged() doesn't call that slot
    // again.
    connect(m_edit, &QLineEdit::textEdited, this, &CharParameterWidget::onChanged);
}

void CharParameterWidget::refresh()
{
    if (!parameter())
        return;
    // Setting the index below would otherwise run onComboChanged() and commit the value being
    // loaded.
    SignalBlockerList blockers;
    blockers.add(this);
    blockers.add(m_comboBox);
    blockers.add(m_edit);
    const QString character = characterOf(parameter()->value());
    // An empty value also lands on "<Other>", with a blank field.
    const int index = character == QLatin1String("0") ? Zeros : character == QLatin1String(" ") ? Spaces : Other;
    m_comboBox->setCurrentIndex(index);
    // A null character can't be shown as text, so it is treated like an empty value.
    if (character.isEmpty() || character.at(0).isNull())
        m_edit->clear();
    else
        m_edit->setText(character);
    m_edit->setVisible(index >= Other);
    showToolTipOn(m_comboBox);
}

bool CharParameterWidget::isPopupOpen() const
{
    return m_comboBox->view() && m_comboBox->view()->isVisible();
}

QVariant CharParameterWidget::value() const
{
    switch (m_comboBox->currentIndex()) {
    case Zeros:
        return QChar(QLatin1Char('0'));
    case Spaces:
        return QChar(QLatin1Char(' '));
    default:
        return characterValue(m_edit->text());
    }
}

void CharParameterWidget::onChanged()
{
    // One whole character: the field may hold two.
    const QString character = leftCodePoints(m_edit->text(), 1);
    // Typing "ab" leaves "a", while a surrogate pair counts as one character and stays whole.
    if (m_edit->text() != character)
        m_edit->setText(character);
    // Commit first, then notify, so that whoever handles the signal works with the new value.
    commitValue();
    focusOtherCharacter();
    parameterValueChanged(true);
}

void CharParameterWidget::onComboChanged()
{
    // The field has to be visible before onChanged(), which ends up giving it the focus.
    m_edit->setVisible(m_comboBox->currentIndex() >= Other);
    onChanged();
}

void CharParameterWidget::focusOtherCharacter()
{
    if (m_comboBox->currentIndex() <= Spaces)
        return;
    // With the character selected, the next key replaces it. A "b" typed after an unselected "a"
    // would give "ab", which onChanged() cuts back to "a".
    m_edit->selectAll();
    m_edit->setFocus();
}
