#pragma once

#include <QList>
#include <QPair>
#include <QString>

class QBoxLayout;
class QToolButton;
class QWidget;

// The tool buttons above the table editors: each with its tool tip and its
// themed icon, named by the icon's file.
class EditorToolButtons
{
public:
    // Adds a button to the row; its icon comes with updateIcons().
    QToolButton *add(QWidget *parent, QBoxLayout *row, const QString &toolTip, const QString &iconFile);
    void updateIcons() const;

private:
    QList<QPair<QToolButton *, QString>> m_buttons;
};

// "Ins", "Del": a key's name for tool tips.
QString keyName(int key);
