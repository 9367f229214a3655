#pragma once

#include <QDialog>

class QLabel;

// A dialog that shows one text and a close button.
class TextLabelDialog : public QDialog
{
    Q_OBJECT

public:
    TextLabelDialog(const QString &title, const QString &text, QWidget *parent = nullptr);

    QString text() const;

private:
    QLabel *m_label;
};
