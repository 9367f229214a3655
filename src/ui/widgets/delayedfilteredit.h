#pragma once

#include <QLineEdit>
#include <QTimer>

// A filter field that reports its text only once the user pauses typing (or
// leaves the field), so that a costly filter does not run on every keystroke.
// Escape clears it.
class DelayedFilterEdit : public QLineEdit
{
    Q_OBJECT

public:
    static constexpr int delayMs = 400;

    DelayedFilterEdit(QWidget *parent, const QString &hint);

    bool hasPendingChange() const { return m_timer.isActive(); }
    // Reports a pending change now rather than after the pause.
    void flushPendingChange();
    void updateIcons();

signals:
    void delayedEditTextChanged();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    QTimer m_timer;
};
