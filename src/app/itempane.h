#pragma once

#include <QList>
#include <QTimer>
#include <QWidget>

class ItemWidget;
class Node;
class QVBoxLayout;

// The right pane of the main window: the panel of the one selected item, or
// a prompt when not exactly one item is selected. It owns the processing
// delay that turns a burst of edits in a panel into one run after a pause,
// and relays the panel's signals to the main window.
class ItemPane : public QWidget
{
    Q_OBJECT

public:
    explicit ItemPane(QWidget *parent = nullptr);
    ~ItemPane() override;

    ItemWidget *panel() const { return m_panel; }
    QTimer *processingTimer() { return &m_timer; }
    int rememberedTab() const { return m_rememberedTab; }

    void showSelection(const QList<Node *> &items);
    void showNode(Node *node);
    // A running delay first lets the panel apply its edits. Before its item goes.
    void closePanel();
    virtual void updateNodeStatus(Node *node);
    void updateRunButton();
    void updateHeaderColors();
    void updateColors();
    void setDataFont(const QFont &font);
    void fitColumnWidths();
    void focusFirstField();
    bool showHelp();
    QString selectedCellsSummary() const;
    void showFullScreen();
    void exitFullScreen();

signals:
    void nodeStatusChanged();
    void nodeCommentChanged(Node *node);
    void selectedDataCellsChanged();
    void changeNeedsSave();
    void closed();
    // The panel asks for the check of outputs that write one file.
    void warnOverwritingOutputMoreThanOnce();

public slots:
    void onProcessChanges();
    void onRestartTimer();
    void onRestartTimerIfActive();
    void onStopTimer();
    void onFlushTimer();
    void onItemCurrentTabChanged(int index);
    void onFullScreenReleased(ItemWidget *widget);
    void onWarnOverwritingOutputMoreThanOnce();

protected:
    void paintEvent(QPaintEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    ItemWidget *createPanel(Node *node);
    // Builds the panel again once the run that brought its item's inputs has ended.
    void rebuildAfterRun(Node *node);
    void connectPanel(ItemWidget *panel);

    QVBoxLayout *m_layout;
    ItemWidget *m_panel = nullptr;
    QTimer m_timer;
    int m_rememberedTab = 0;
    // The transform panel was built before its inputs had data: its column
    // choices are empty until it is built again.
    bool m_panelWaitsForInputs = false;
};
