#pragma once

#include <QObject>

// Keeps the mouse wheel from changing a combo box or spin box that the user has
// not focused: wheel events reach it only while it has the focus.
class MouseWheelEventFilter : public QObject
{
    Q_OBJECT

public:
    // The guarded widget owns the filter.
    explicit MouseWheelEventFilter(QObject *parent);

    bool eventFilter(QObject *watched, QEvent *event) override;
};
