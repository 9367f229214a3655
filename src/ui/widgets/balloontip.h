#pragma once

#include <QPainterPath>
#include <QPixmap>
#include <QPoint>
#include <QWidget>

// A small balloon with a title, a message, a close button and an arrow that
// points at a widget. There is never more than one.
class BalloonTip : public QWidget
{
    Q_OBJECT

public:
    // Shows a balloon pointing at the centre of the widget, replacing the
    // current one. A negative timeout means 10 s; 0 keeps it open.
    static void showBalloon(QWidget *widget, const QString &title, const QString &message,
                            int timeoutMs, bool showArrow);
    static void hideBalloon();
    // True while a balloon exists, also one that could not be shown.
    static bool isBalloonVisible();
    static BalloonTip *currentBalloon();

    BalloonTip(QWidget *parent, const QString &title, const QString &message);
    ~BalloonTip() override;

    void balloon(const QPoint &globalPoint, int timeoutMs, bool showArrow);
    bool hasCloseTimer() const { return m_timerId != -1; }

public slots:
    void onCheckParentVis();

protected:
    void timerEvent(QTimerEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QPoint parentGlobalPos() const;
    // Shapes the balloon and moves its arrow's tip onto the point, on screen;
    // false when no screen holds the point.
    bool place(const QPoint &globalPoint);
    QPainterPath outline(const QSize &size, bool arrowAtTop, bool arrowAtLeft) const;
    // Where the widget with the keyboard focus lies, in global coordinates; empty for none.
    QRect focusArea() const;

    QPixmap m_pixmap;
    int m_timerId = -1;
    QPoint m_parentPos;
    bool m_showArrow = true;
};

void hideBalloonTip();
