#pragma once

#include <QLineEdit>
#include <QPixmap>

class QToolButton;

// A search field: a magnifier at the left, a clear button at the right while
// there is text, a grey hint while it is empty and unfocused, and Escape to clear.
class FilterEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit FilterEdit(QWidget *parent, const QString &hintText = QString(), bool small = false);

    // Reloads the icons and colours of the current theme.
    void updateIcons();
    void setHintText(const QString &text);
    QString hintText() const { return m_hintText; }
    // Takes a share of its row's spare width, up to maximumWidth.
    void stretchUpTo(int maximumWidth);

public slots:
    void updateCloseButton(const QString &text);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QString m_hintText;
    int m_frameInset = 0;
    QPixmap m_searchPixmap;
    QPixmap m_clearPixmap;
    QToolButton *m_clearButton;
    bool m_small;
};
