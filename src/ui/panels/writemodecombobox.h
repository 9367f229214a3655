#pragma once

#include <QComboBox>

// The write-mode combo box: "Disabled" stands out in a warning colour while
// the list is closed.
class WriteModeComboBox : public QComboBox
{
    Q_OBJECT

public:
    using QComboBox::QComboBox;

    static const QColor disabledColor;

protected:
    void paintEvent(QPaintEvent *event) override;
};
