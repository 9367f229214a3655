#pragma once

#include <QCheckBox>

// A check box that draws its text in a warning colour while it is enabled and
// unchecked, to remind the user that it hides something.
class HighlightUncheckedCheckBox : public QCheckBox
{
    Q_OBJECT

public:
    static QColor highlightColor() { return QColor(0xfc, 0x33, 0x00); }

    HighlightUncheckedCheckBox(const QString &text, QWidget *parent = nullptr);

    bool isHighlighted() const;
    void updateHighlight();

protected:
    void changeEvent(QEvent *event) override;
};
