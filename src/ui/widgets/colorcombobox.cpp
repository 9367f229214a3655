/*
 * Fills a combo box from colour and name pairs, keeping each colour under Qt::UserRole, where
 * currentColor() and setCurrentColor() look it up, and a picture of it as the decoration.
 */
#include "ui/widgets/colorcombobox.h"

#include "core/windowutils.h"

#include <QImage>
#include <QPixmap>

ColorComboBox::ColorComboBox(QWidget *parent, const QList<QPair<QColor, QString>> &colors)
    : QComboBox(parent)
{
    // One image serves for all entries: the loops overwrite pixels 1 to 14 both ways, leaving a
    // black border one pixel wide.
    QImage swatch(16, 16, QImage::Format_RGB32);
    swatch.fill(Qt::black);
    for (const auto &entry : colors) {
        addItem(entry.second);
        const int index = count() - 1;
        setItemData(index, entry.first, Qt::UserRole);
        for (int y = 1; y < 15; ++y) {
            for (int x = 1; x < 15; ++x)
                swatch.setPixelColor(x, y, entry.first);
        }
        setItemData(index, QPixmap::fromImage(swatch), Qt::DecorationRole);
    }
    installMouseWheelFilter(this);
}

QColor ColorComboBox::currentColor() const
{
    // With no current entry this is an invalid QColor.
    return currentData(Qt::UserRole).value<QColor>();
}

void ColorComboBox::setCurrentColor(const QColor &color)
{
    for (int index = 0; index < count(); ++index) {
        if (itemData(index, Qt::UserRole).value<QColor>() == color) {
            setCurrentIndex(index);
            return;
        }
    }
}
