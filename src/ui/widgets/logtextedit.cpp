/*
 * Sets up a text view without undo history, capped in blocks by the document itself, that jumps to
 * its end after each message.
 */
#include "ui/widgets/logtextedit.h"

#include <QScrollBar>

LogTextEdit::LogTextEdit(QWidget *parent) : QPlainTextEdit(parent)
{
    setReadOnly(true);
    setUndoRedoEnabled(false);
    document()->setMaximumBlockCount(maximumLines);
}

LogTextEdit::~LogTextEdit() = default;

void LogTextEdit::appendMessage(const QString &text)
{
    appendPlainText(text);
    QScrollBar *bar = verticalScrollBar();
    bar->setValue(bar->maximum());
}
