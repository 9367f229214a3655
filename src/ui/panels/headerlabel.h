#pragma once

#include <QColor>
#include <QLabel>

// The coloured header of a pane or section, drawn in the colours of the kind
// of item it concerns.
class HeaderLabel : public QLabel
{
    Q_OBJECT

public:
    HeaderLabel(const QString &text, const QColor &background, const QColor &textColor, const QColor &thirdColor,
                QWidget *parent = nullptr);

    void setColors(const QColor &background, const QColor &textColor, const QColor &thirdColor);
    void updateStyleSheet();

    QColor backgroundColor() const { return m_background; }
    QColor textColor() const { return m_textColor; }
    QColor thirdColor() const { return m_thirdColor; }

private:
    QColor m_background;
    QColor m_textColor;
    QColor m_thirdColor;
};
