#pragma once

#include "ui/panels/headerlabel.h"

#include <QList>
#include <QPixmap>
#include <QPointer>

// A section header that shows or hides the widgets of its section when
// clicked; a chevron at its left shows whether the section is open.
class CollapsibleHeaderLabel : public HeaderLabel
{
    Q_OBJECT

public:
    CollapsibleHeaderLabel(const QString &text, const QColor &background, const QColor &textColor,
                           const QColor &frameColor, QWidget *parent = nullptr);

    void addWidget(QWidget *widget);
    bool isOpen() const { return m_open; }
    void setOpen(bool open);

    // The chevron for a label of the given height: pointing down when open,
    // right when closed, grey to suit a light or a dark background.
    static QPixmap openMark(int height, bool open, bool lightBackground);

signals:
    void opened();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QList<QPointer<QWidget>> m_widgets;
    bool m_open = true;
};
