#pragma once

#include <QColor>
#include <QComboBox>
#include <QList>
#include <QPair>

// A combo box of named colours, each with a small swatch.
class ColorComboBox : public QComboBox
{
    Q_OBJECT

public:
    ColorComboBox(QWidget *parent, const QList<QPair<QColor, QString>> &colors);

    QColor currentColor() const;
    // The first entry of that colour; nothing changes when no entry has it.
    void setCurrentColor(const QColor &color);
};
