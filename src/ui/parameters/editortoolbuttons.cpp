/*
 * Builds the tool row of the table editors; add() leaves a button without an icon, so
 * updateIcons() has to run after the last add().
 */
#include "ui/parameters/editortoolbuttons.h"

#include "core/theme.h"

#include <QBoxLayout>
#include <QKeySequence>
#include <QToolButton>

QToolButton *EditorToolButtons::add(QWidget *parent, QBoxLayout *row, const QString &toolTip,
                                    const QString &iconFile)
{
    auto *button = new QToolButton(parent);
    button->setToolTip(toolTip);
    row->addWidget(button);
    // Only the pointer is kept; the button belongs to its parent and must live as long as
    // updateIcons() may be called.
    m_buttons.append({button, iconFile});
    return button;
}

void EditorToolButtons::updateIcons() const
{
    for (const auto &button : m_buttons)
        button.first->setIcon(themedIcon(button.second));
}

QVBoxLayout *addEditorLayout(QWidget *editor, QHBoxLayout **toolRow)
{
    auto *layout = new QVBoxLayout(editor);
    layout->setSpacing(4);
    layout->setContentsMargins(1, 1, 1, 1);
    *toolRow = new QHBoxLayout;
    layout->addLayout(*toolRow);
    return layout;
}

QString keyName(int key)
{
    return QKeySequence(key).toString();
}
