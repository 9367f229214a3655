/*
 * Builds the option rows of a note and writes each edit straight into the NoteNode. The rows are
 * filled from the note first and connected afterwards. Each edit slot opens an undo checkpoint,
 * sets one property and calls parameterChanged, which tells listeners that the note changed and
 * needs saving.
 */
#include "ui/panels/noteitemwidget.h"

#include "core/application.h"
#include "core/appaccess.h"
#include "core/enums.h"
#include "core/enumtexts.h"
#include "core/windowutils.h"
#include "graph/notenode.h"
#include "graph/undocheckpoint.h"
#include "ui/panels/headerlabel.h"
#include "ui/widgets/colorcombobox.h"
#include "ui/widgets/delayededitplaintextedit.h"

#include <QComboBox>
#include <QToolButton>

// The note must not be null: its values are read here and the slots write through m_note without a
// check.
NoteItemWidget::NoteItemWidget(QWidget *parent, NoteNode *note) : ItemWidget(parent, note), m_note(note)
{
    // A note has options only.
    for (QToolButton *button : {optionsAndDataButton(), optionsButton(), dataButton()})
        button->setEnabled(false);

    m_commentEditor = new DelayedEditPlainTextEdit(this, note->comment());
    m_commentEditor->setMinimumHeight(200);
    // The same policy is used for the editor and for the whole options area below, so that both
    // can take up spare height.
    QSizePolicy expanding(QSizePolicy::Expanding, QSizePolicy::Expanding);
    expanding.setHorizontalStretch(1);
    expanding.setVerticalStretch(1);
    m_commentEditor->setSizePolicy(expanding);
    m_commentEditor->setTabChangesFocus(true);
    m_commentEditor->setToolTip(QStringLiteral("Add a useful comment for a colleague or your future self."));
    addOptionRow(QString(), m_commentEditor);
    connect(m_commentEditor, &DelayedEditPlainTextEdit::delayedEditTextChanged, this,
            &NoteItemWidget::onNoteCommentChanged);

    m_arrowCombo = new QComboBox(this);
    m_arrowCombo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // The arrow value is stored as the entry's data, so the order of the list need not follow the
    // numbers.
    for (int arrow : noteArrowValues())
        m_arrowCombo->addItem(noteArrowText(arrow), arrow);
    selectArrow(note->arrow());
    m_arrowCombo->setToolTip(QStringLiteral("Set arrow status and direction."));
    addOptionRow(QStringLiteral("Arrow:"), m_arrowCombo);
    installMouseWheelFilter(m_arrowCombo);
    connect(m_arrowCombo, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &NoteItemWidget::onArrowChanged);

    QList<QPair<QColor, QString>> colors;
    for (const NoteColor &color : NoteNode::noteColors())
        colors.append({color.color, color.name});
    m_colorCombo = new ColorComboBox(this, colors);
    m_colorCombo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    {
        const QSignalBlocker blocker(m_colorCombo);
        // Clears any selection made while the box was filled, before the note's own colour is
        // chosen.
        m_colorCombo->setCurrentIndex(-1);
        m_colorCombo->setCurrentColor(note->color());
    }
    m_colorCombo->setToolTip(
        QStringLiteral("Set background color. Set the text and border color in 'Preferences>Colors'."));
    addOptionRow(QStringLiteral("Color:"), m_colorCombo);
    connect(m_colorCombo, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &NoteItemWidget::onColorChanged);

    optionsArea()->setSizePolicy(expanding);
    updateFormRows(false);
    updateHeaderColors();
}

NoteItemWidget::~NoteItemWidget() = default;

// Finds the entry by its data. A value that is not in the list leaves the selection as it was.
void NoteItemWidget::selectArrow(int arrow)
{
    const int index = m_arrowCombo->findData(arrow);
    if (index < 0)
        return;
    const QSignalBlocker blocker(m_arrowCombo);
    m_arrowCombo->setCurrentIndex(index);
}

void NoteItemWidget::onNoteCommentChanged()
{
    // The checkpoint is made before the note changes and lives to the end of the slot, so the
    // change and its signals all fall within it. The other two slots follow the same order.
    UndoCheckpoint checkpoint(QStringLiteral("comment changed"));
    m_note->setComment(m_commentEditor->toPlainText());
    parameterChanged(true);
}

void NoteItemWidget::onArrowChanged()
{
    UndoCheckpoint checkpoint(optionChangeText(m_arrowCombo));
    // Reads the entry's data and not its index, matching how the constructor filled the combo.
    m_note->setArrow(m_arrowCombo->currentData().toInt());
    parameterChanged(true);
}

void NoteItemWidget::onColorChanged()
{
    UndoCheckpoint checkpoint(optionChangeText(m_colorCombo));
    const QColor color = m_colorCombo->currentColor();
    const Application *application = app();
    // The header is recoloured at once. Without an application object the text is black and the
    // border gets an invalid, that is unset, colour.
    header()->setColors(color, application ? application->color(ColorRole::NoteText) : QColor(Qt::black),
                        application ? application->color(ColorRole::NoteBorder) : QColor());
    m_note->setColor(color);
    parameterChanged(true);
}

// The flag that asks for a timer is ignored; both signals go out directly on each call.
void NoteItemWidget::parameterChanged(bool)
{
    emit nodeCommentChanged(m_note);
    emit changeNeedsSave();
}
