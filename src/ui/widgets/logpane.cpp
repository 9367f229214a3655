/*
 * Puts a text area beside a column of three buttons and hands messages on to it. The buttons call
 * the text edit directly, and its signals come back to set which buttons are enabled: copying
 * depends on a selection, clearing and selecting all on there being text. Each resize is announced
 * through sizeChange.
 */
#include "ui/widgets/logpane.h"

#include "core/theme.h"
#include "ui/widgets/logtextedit.h"

#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>

LogPane::LogPane(QWidget *parent) : QWidget(parent)
{
    // Under the Minimum policy a layout gives no less than the size hint, so the 200 pixels set in
    // sizeHint are also the least height.
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);

    m_clearButton = new QToolButton(this);
    m_clearButton->setObjectName(QStringLiteral("clearButton"));
    m_clearButton->setToolTip(QStringLiteral("Clear all text in the log."));
    m_copyButton = new QToolButton(this);
    m_copyButton->setObjectName(QStringLiteral("copyButton"));
    m_copyButton->setToolTip(QStringLiteral("Copy selected text in the log to the clipboard."));
    m_selectAllButton = new QToolButton(this);
    m_selectAllButton->setObjectName(QStringLiteral("selectAllButton"));
    m_selectAllButton->setToolTip(QStringLiteral("Select all text in the log"));
    m_textEdit = new LogTextEdit(this);

    auto *layout = new QHBoxLayout(this);
    layout->setSpacing(1);
    layout->setContentsMargins(1, 1, 1, 1);
    auto *buttons = new QVBoxLayout;
    buttons->setSpacing(4);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->addWidget(m_clearButton);
    buttons->addWidget(m_selectAllButton);
    buttons->addWidget(m_copyButton);
    buttons->addStretch();
    layout->addLayout(buttons);
    layout->addWidget(m_textEdit);

    updateIcons();
    // The signals that keep the buttons up to date are not connected yet, so the starting states
    // are set here: no selection, and whatever the document holds.
    m_copyButton->setEnabled(false);
    onUpdateSelectClearStatus();

    connect(m_clearButton, &QToolButton::clicked, m_textEdit, &LogTextEdit::clear);
    connect(m_copyButton, &QToolButton::clicked, m_textEdit, &LogTextEdit::copy);
    connect(m_selectAllButton, &QToolButton::clicked, m_textEdit, &LogTextEdit::selectAll);
    connect(m_textEdit, &LogTextEdit::copyAvailable, this, &LogPane::onUpdateCopyStatus);
    // textChanged comes for added messages and for clearing alike, so appendMessage and clear need
    // not touch the buttons themselves.
    connect(m_textEdit, &LogTextEdit::textChanged, this, &LogPane::onUpdateSelectClearStatus);
}

LogPane::~LogPane() = default;

void LogPane::appendMessage(const QString &text)
{
    m_textEdit->appendMessage(text);
}

void LogPane::clear()
{
    m_textEdit->clear();
}

void LogPane::updateIcons()
{
    m_clearButton->setIcon(themedIcon(QStringLiteral("cancel@2x.png")));
    m_copyButton->setIcon(themedIcon(QStringLiteral("clipboard-arrow-right-circle_2@2x.png")));
    m_selectAllButton->setIcon(themedIcon(QStringLiteral("page-text@2x.png")));
}

QSize LogPane::sizeHint() const
{
    QSize hint = QWidget::sizeHint();
    // The width still comes from the layout; only the height is replaced.
    hint.setHeight(200);
    return hint;
}

void LogPane::onUpdateCopyStatus(bool on)
{
    m_copyButton->setEnabled(on);
}

void LogPane::onUpdateSelectClearStatus()
{
    const bool hasText = !m_textEdit->document()->isEmpty();
    m_clearButton->setEnabled(hasText);
    m_selectAllButton->setEnabled(hasText);
}

void LogPane::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    emit sizeChange();
}
