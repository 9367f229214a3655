#pragma once

#include "ui/panels/itemwidget.h"

class ColorComboBox;
class NoteNode;

// The panel of a note: its comment, its arrow and its background colour.
// Each edit is one undo step applied to the note at once; notes never run.
class NoteItemWidget : public ItemWidget
{
    Q_OBJECT

public:
    NoteItemWidget(QWidget *parent, NoteNode *note);
    ~NoteItemWidget() override;

    void processChanges() override {}
    void updateStatus() override {}
    void updateRunButton() override {}
    void processSelected() override {}
    void parameterChanged(bool startTimer) override;
    void updateDataButtons() override {}

    // Selects the entry of the arrow, with the selector's signals blocked.
    void selectArrow(int arrow);

    DelayedEditPlainTextEdit *noteCommentEdit() const { return m_commentEditor; }
    QComboBox *arrowCombo() const { return m_arrowCombo; }
    ColorComboBox *colorCombo() const { return m_colorCombo; }

public slots:
    void onNoteCommentChanged();
    void onArrowChanged();
    void onColorChanged();

private:
    NoteNode *m_note;
    DelayedEditPlainTextEdit *m_commentEditor = nullptr;
    QComboBox *m_arrowCombo = nullptr;
    ColorComboBox *m_colorCombo = nullptr;
};
