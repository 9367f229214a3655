#pragma once

#include <QDeadlineTimer>
#include <QStatusBar>

class NodeStatusWidget;
class QLabel;
class QMainWindow;
class QProgressBar;
class QPushButton;
class QTimer;
class QToolButton;

// The main window's status bar: besides the temporary messages, a heart that
// beats during a run, the run's progress, the item status counts, the memory
// in use against the ceiling, the document's locale, statistics of the
// selected data cells, buttons for some window actions and for feedback.
class StatusBar : public QStatusBar
{
    Q_OBJECT

public:
    static constexpr int maximumSummaryCells = 100000;

    // Built after the main window, whose actions and slots it connects to.
    explicit StatusBar(QWidget *parent = nullptr);
    ~StatusBar() override;

    // A message for timeoutMs (0: until replaced) that a status tip only
    // covers: when the pointer leaves the command, the message is back for
    // the rest of its time.
    void showTimedMessage(const QString &text, int timeoutMs);
    // A message shown for a limited time has time left.
    bool hasTimedMessageDue() const;
    // The tip of the command under the pointer; empty when it leaves.
    void showStatusTip(const QString &tip);
    void setProgress(int percentage);
    void setSelectionSummary(const QString &text);
    void updateMemoryUsage();
    void updateLocaleLabel();
    void updateNodeStatus();
    void setNodeStatusCounts(int upToDate, int needUpdate, int warnings, int errors, int empty);
    void updateIcons();

    // The memory label's text and tool tip for usedGB of maximumGB; warn: the
    // figure wants the user's attention.
    static QString memoryText(double usedGB, double maximumGB, QString *toolTip, bool *warn);

    QLabel *heartLabel() const { return m_heartLabel; }
    QProgressBar *progressBar() const { return m_progressBar; }
    QLabel *selectionLabel() const { return m_selectionLabel; }
    NodeStatusWidget *nodeStatusWidget() const { return m_nodeStatusWidget; }
    QLabel *localeLabel() const { return m_localeLabel; }
    QWidget *memorySpacer() const { return m_memorySpacer; }
    QLabel *memoryLabel() const { return m_memoryLabel; }
    QPushButton *feedbackButton() const { return m_feedbackButton; }
    QPushButton *introVideoButton() const { return m_introVideoButton; }
    int heartbeatFrame() const { return m_heartbeatFrame; }

public slots:
    void onHeartBeat();
    void onStatusMessageChanged(const QString &message);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QToolButton *addActionButton(const QMainWindow *window, const char *actionName);
    void showMemoryAndLocale();

    int m_heartbeatFrame = 0;
    QLabel *m_heartLabel = nullptr;
    QProgressBar *m_progressBar = nullptr;
    QLabel *m_selectionLabel = nullptr;
    NodeStatusWidget *m_nodeStatusWidget = nullptr;
    QLabel *m_localeLabel = nullptr;
    QWidget *m_memorySpacer = nullptr;
    QLabel *m_memoryLabel = nullptr;
    QToolButton *m_localeButton = nullptr;
    QToolButton *m_logButton = nullptr;
    QToolButton *m_twoScreensButton = nullptr;
    QToolButton *m_themeButton = nullptr;
    QPushButton *m_feedbackButton = nullptr;
    QPushButton *m_introVideoButton = nullptr;
    // After a run the bar goes, then memory and locale come back; a run that
    // starts meanwhile cancels both.
    QTimer *m_hideProgressTimer = nullptr;
    QTimer *m_showLabelsTimer = nullptr;
    QString m_timedMessage;
    QDeadlineTimer m_timedMessageEnd;
};
