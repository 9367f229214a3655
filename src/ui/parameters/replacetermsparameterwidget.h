/*
 * Declares an editor that joins a Qt widget with the ParameterWidget interface, whose signals it
 * redeclares because they must belong to a QObject. The table holds the terms being edited, and
 * the buttons only act on it.
 */
#pragma once

#include "ui/parameters/editortoolbuttons.h"
#include "ui/parameters/parameterwidget.h"

#include <QWidget>

class ReplaceTableWidget;
class QToolButton;

// The editor of a replace-terms parameter: the terms table with its tools.
class ReplaceTermsParameterWidget : public QWidget, public ParameterWidget
{
    Q_OBJECT

public:
    ReplaceTermsParameterWidget(QWidget *parent, Parameter *parameter);

    void refresh() override;
    bool isPopupOpen() const override;
    void updateIcons() override { m_buttons.updateIcons(); }
    QVariant value() const override;

    ReplaceTableWidget *table() const { return m_table; }

signals:
    void parameterValueChanged(bool startTimer) override;
    void processNow() override;
    void userInteraction() override;

public slots:
    void onChanged();
    // A new selection changes which tools apply but not the terms, so nothing is committed or
    // announced.
    void onSelectionChanged() { updateButtons(); }

private:
    void updateButtons();

    // A child of this widget, so Qt deletes it; the same pointer is handed out by table().
    ReplaceTableWidget *m_table = nullptr;
    EditorToolButtons m_buttons;
    QToolButton *m_addButton = nullptr;
    QToolButton *m_upButton = nullptr;
    QToolButton *m_downButton = nullptr;
    QToolButton *m_removeButton = nullptr;
    QToolButton *m_copyButton = nullptr;
    QToolButton *m_pasteButton = nullptr;
    QToolButton *m_clearButton = nullptr;
};
