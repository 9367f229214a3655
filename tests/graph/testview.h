// A view on a test scene and the mouse and key events a user would send it.
#pragma once

#include <QApplication>
#include <QGraphicsView>
#include <QKeyEvent>
#include <QMouseEvent>

class TestView : public QGraphicsView
{
public:
    explicit TestView(QGraphicsScene *scene) : QGraphicsView(scene)
    {
        // A fixed part of the scene, so that adding items never scrolls the view.
        setSceneRect(-300, -300, 1400, 1000);
        resize(1500, 1100);
        show();
        // Focus items of an inactive scene get no keys.
        QApplication::setActiveWindow(this);
    }

    void mouse(QEvent::Type type, QPointF scenePos, Qt::MouseButtons buttons,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        const QPoint pos = mapFromScene(scenePos);
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, pos, viewport()->mapToGlobal(pos), button, buttons, modifiers);
        QApplication::sendEvent(viewport(), &event);
    }
    void press(QPointF scenePos, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        mouse(QEvent::MouseButtonPress, scenePos, Qt::LeftButton, modifiers);
    }
    void release(QPointF scenePos, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        mouse(QEvent::MouseButtonRelease, scenePos, Qt::NoButton, modifiers);
    }
    void click(QPointF scenePos, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        press(scenePos, modifiers);
        release(scenePos, modifiers);
    }
    void doubleClick(QPointF scenePos, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        click(scenePos, modifiers);
        mouse(QEvent::MouseButtonDblClick, scenePos, Qt::LeftButton, modifiers);
        release(scenePos, modifiers);
    }
    // A move with the left button held from one point to another, in steps.
    void drag(QPointF from, QPointF to, int steps = 3)
    {
        press(from);
        for (int step = 1; step <= steps; ++step)
            mouse(QEvent::MouseMove, from + (to - from) * step / steps, Qt::LeftButton);
        release(to);
    }
    void key(int key)
    {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(this, &event);
    }
};
