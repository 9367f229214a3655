#pragma once

#include <QLineEdit>

// A line edit framed in the attention colour while it is enabled and empty.
class HighlightEmptyLineEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit HighlightEmptyLineEdit(QWidget *parent = nullptr);

    // For one-character fields: a key press replaces the character.
    void setSelectAllOnKeyPress(bool on) { m_selectAllOnKeyPress = on; }
    void setHighlightWhenEmpty(bool on);
    bool isHighlighted() const;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_highlightWhenEmpty = true;
    bool m_selectAllOnKeyPress = false;
};
