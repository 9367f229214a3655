#pragma once

#include <QLineEdit>

class QMenu;

// A line edit whose context menu inserts the characters a keyboard cannot type
// into one line: carriage return, line feed, tab and the null character.
class LineEditWithInsertControlChars : public QLineEdit
{
    Q_OBJECT

public:
    explicit LineEditWithInsertControlChars(QWidget *parent = nullptr);

    // The standard context menu with the "&Insert Character" submenu; the caller owns it.
    QMenu *createContextMenu();

public slots:
    void onInsertLf();
    void onInsertCr();
    void onInsertTab();
    void onInsertNul();

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    // Inserted as an edit, so that textEdited reports it like typing.
    void insertCharacter(char16_t character);
};
