/*
 * Adds a submenu for control characters to the standard context menu of a line edit. Each action
 * calls its slot, and the slots share insertCharacter, which edits at the cursor.
 */
#include "ui/parameters/lineeditwithinsertcontrolchars.h"

#include <QContextMenuEvent>
#include <QMenu>

#include <memory>

LineEditWithInsertControlChars::LineEditWithInsertControlChars(QWidget *parent) : QLineEdit(parent)
{
}

void LineEditWithInsertControlChars::onInsertLf()
{
    insertCharacter(u'\n');
}

void LineEditWithInsertControlChars::onInsertCr()
{
    insertCharacter(u'\r');
}

void LineEditWithInsertControlChars::onInsertTab()
{
    insertCharacter(u'\t');
}

void LineEditWithInsertControlChars::onInsertNul()
{
    insertCharacter(u'\0');
}

void LineEditWithInsertControlChars::contextMenuEvent(QContextMenuEvent *event)
{
    // exec returns only after the menu has closed, so the pointer can then delete it along with
    // its submenu and actions.
    std::unique_ptr<QMenu> menu(createContextMenu());
    menu->exec(event->globalPos());
}

QMenu *LineEditWithInsertControlChars::createContextMenu()
{
    QMenu *menu = createStandardContextMenu();
    menu->addSeparator();
    QMenu *insertMenu = menu->addMenu(QStringLiteral("&Insert Character"));
    connect(insertMenu->addAction(QStringLiteral("&Carriage Return")), &QAction::triggered, this,
            &LineEditWithInsertControlChars::onInsertCr);
    connect(insertMenu->addAction(QStringLiteral("&Line Feed")), &QAction::triggered, this,
            &LineEditWithInsertControlChars::onInsertLf);
    connect(insertMenu->addAction(QStringLiteral("&Tab")), &QAction::triggered, this,
            &LineEditWithInsertControlChars::onInsertTab);
    connect(insertMenu->addAction(QStringLiteral("&Null")), &QAction::triggered, this,
            &LineEditWithInsertControlChars::onInsertNul);
    return menu;
}

void LineEditWithInsertControlChars::insertCharacter(char16_t character)
{
    // Building the string from a QChar gives it length one even for the null character, which a C
    // string would lose as its terminator. insert also replaces selected text.
    insert(QString(QChar(character)));
}
