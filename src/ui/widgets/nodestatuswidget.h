#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

// How many items of the flow are up to date, need updating, have warnings,
// are in error or are empty: a status icon and a count for each. Clicking an
// icon asks for the items of that status.
class NodeStatusWidget : public QWidget
{
    Q_OBJECT

public:
    explicit NodeStatusWidget(QWidget *parent = nullptr);

    void setCounts(int upToDate, int needUpdate, int warnings, int errors, int empty);
    void clear();

    // The status kind shown by each group, in the order of the groups.
    static const int groupKinds[5];
    QPushButton *button(int group) const { return m_buttons[group]; }
    QLabel *countLabel(int group) const { return m_labels[group]; }

signals:
    // kind: a NodeStatusIcon kind, as Node::statusIcon gives it.
    void selectIconsOfType(int kind);

public slots:
    void onUpToDateClicked();
    void onNeedsUpdateClicked();
    void onWarningClicked();
    void onErrorClicked();
    void onEmptyClicked();

private:
    QPushButton *m_buttons[5] = {};
    QLabel *m_labels[5] = {};
};
