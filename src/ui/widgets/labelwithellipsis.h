#pragma once

#include <QLabel>

// A label that cuts its text to its width with an ellipsis, the full text then in its tool tip.
class LabelWithEllipsis : public QLabel
{
    Q_OBJECT

public:
    LabelWithEllipsis(const QString &text, QWidget *parent = nullptr);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QString m_fullText;
};
