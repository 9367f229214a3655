#pragma once

#include <QLineEdit>

// A line edit that selects its whole text when it takes the focus (after the
// click that gave it the focus has placed the cursor), so typing replaces it.
class FocusSelectLineEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit FocusSelectLineEdit(const QString &text, QWidget *parent = nullptr);

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
};
