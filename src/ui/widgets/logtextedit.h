#pragma once

#include <QPlainTextEdit>

// The read-only text of the run log. It keeps a bounded number of lines, the
// oldest dropped first, so a long session never makes it grow without end.
class LogTextEdit : public QPlainTextEdit
{
    Q_OBJECT

public:
    static constexpr int maximumLines = 5000;

    explicit LogTextEdit(QWidget *parent = nullptr);
    ~LogTextEdit() override;

    // Appends the text as a new paragraph and scrolls to it.
    void appendMessage(const QString &text);
};
