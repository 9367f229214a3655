#pragma once

#include <QComboBox>

// A combo box whose last item is the neutral choice: any other choice is
// shown in the attention colour.
class HighlightNotLastItemCombo : public QComboBox
{
    Q_OBJECT

public:
    explicit HighlightNotLastItemCombo(QWidget *parent = nullptr);

    bool isHighlighted() const;

protected:
    void paintEvent(QPaintEvent *event) override;
};
