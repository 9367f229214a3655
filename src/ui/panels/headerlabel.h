#pragma once

#include <QColor>
#include <QLabel>

// The coloured header of a pane or section, drawn in the colours of the kind
// of item it concerns, with an optional frame in a third colour.
class HeaderLabel : public QLabel
{
    Q_OBJECT

public:
    HeaderLabel(const QString &text, const QColor &background, const QColor &textColor, const QColor &frameColor,
                QWidget *parent = nullptr);

    void setColors(const QColor &background, const QColor &textColor, const QColor &frameColor);
    // Sets the style sheet from the colours again, after a theme change.
    void applyStyle();

    QColor backgroundColor() const { return m_background; }
    QColor textColor() const { return m_textColor; }
    QColor frameColor() const { return m_frameColor; }

    // Long names must not widen the pane.
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_background;
    QColor m_textColor;
    QColor m_frameColor;
};
