#pragma once

#include <QList>
#include <QPair>
#include <QString>

class QBoxLayout;
class QHBoxLayout;
class QVBoxLayout;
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

// Gives the editor its column layout (spacing 4, margins 1) with an empty row
// for the tool buttons at the top; returns the column.
QVBoxLayout *addEditorLayout(QWidget *editor, QHBoxLayout **toolRow);

// "Ins", "Del": a key's name for tool tips.
QString keyName(int key);
