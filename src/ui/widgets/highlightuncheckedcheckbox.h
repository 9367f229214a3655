#pragma once

#include <QCheckBox>

// A check box drawn in the attention colour while it is enabled and unchecked.
class HighlightUncheckedCheckBox : public QCheckBox
{
    Q_OBJECT

public:
    HighlightUncheckedCheckBox(const QString &text, QWidget *parent = nullptr);

    bool isHighlighted() const { return isEnabled() && !isChecked(); }
    void updateHighlight() { update(); }

protected:
    void paintEvent(QPaintEvent *event) override;
};
