#pragma once

#include <QComboBox>

// An editable combo box in which the user types part of a column name and
// picks from the names that contain it. Typed text never becomes an item.
class CompleterComboBox : public QComboBox
{
    Q_OBJECT

public:
    explicit CompleterComboBox(QWidget *parent = nullptr);

signals:
    // Once per focus loss, with the current index settled.
    void finished();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
};
