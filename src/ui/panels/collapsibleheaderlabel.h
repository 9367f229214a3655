#pragma once

#include "ui/panels/headerlabel.h"

#include <QList>
#include <QPointer>

// A section header that shows or hides the widgets of its section when clicked.
class CollapsibleHeaderLabel : public HeaderLabel
{
    Q_OBJECT

public:
    CollapsibleHeaderLabel(const QString &text, const QColor &background, const QColor &textColor,
                           const QColor &thirdColor, QWidget *parent = nullptr);

    void addWidget(QWidget *widget);
    bool isOpen() const { return m_open; }
    void setOpen(bool open);

signals:
    void opened();

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    QList<QPointer<QWidget>> m_widgets;
    bool m_open = true;
};
