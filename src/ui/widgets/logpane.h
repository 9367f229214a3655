#pragma once

#include <QWidget>

class LogTextEdit;
class QToolButton;

// The run log under the centre pane: the text and a column of buttons that
// clear it, select all of it and copy the selection.
class LogPane : public QWidget
{
    Q_OBJECT

public:
    explicit LogPane(QWidget *parent = nullptr);
    ~LogPane() override;

    void appendMessage(const QString &text);
    void clear();
    // The themed icons again, after a change of theme.
    void updateIcons();
    QSize sizeHint() const override;

    LogTextEdit *textEdit() const { return m_textEdit; }

signals:
    void sizeChange();

public slots:
    void onUpdateCopyStatus(bool on);
    void onUpdateSelectClearStatus();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QToolButton *m_clearButton = nullptr;
    QToolButton *m_copyButton = nullptr;
    QToolButton *m_selectAllButton = nullptr;
    LogTextEdit *m_textEdit = nullptr;
};
