#pragma once

#include "core/numbertext.h"
#include "ui/parameters/parameterwidget.h"

#include <QListWidget>
#include <QListWidgetItem>

#include <functional>

class QToolButton;

// A column entry of the order list. Its sort key is read once, so sorting
// and the sort buttons' states stay quick on thousands of columns.
class SmartSortListWidgetitem : public QListWidgetItem
{
public:
    SmartSortListWidgetitem(const QString &text, const QStringList &dateFormats);

    bool operator<(const QListWidgetItem &other) const override;

private:
    NumericOrderKey m_key;
};

// The order list: entries moved by drag and drop; "No columns" while empty.
class ReorderListWidget : public QListWidget
{
    Q_OBJECT

public:
    explicit ReorderListWidget(QWidget *parent = nullptr);

    QSize sizeHint() const override;

signals:
    // A drag and drop moved entries: once per drop, however many rows the
    // model moved one by one.
    void dropped();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void onRowsMoved();

    bool m_dropPending = false;
};

// The editor of the column order: the source's columns in the stored order,
// then the new ones; a column of the order that the source no longer has is
// listed as missing in its place.
class ReorderColumnsParameterWidget : public QWidget, public ParameterWidget
{
    Q_OBJECT

public:
    ReorderColumnsParameterWidget(QWidget *parent, Parameter *parameter);

    void refresh() override;
    // A drag is under way while a mouse button is held.
    bool isPopupOpen() const override;
    void updateIcons() override;
    QVariant value() const override;

    void fillList(const QVariant &value);
    QList<int> selectedRows() const;
    void selectRows(const QList<int> &rows);
    ReorderListWidget *listWidget() const { return m_list; }

signals:
    void parameterValueChanged(bool startTimer) override;
    void processNow() override;
    void userInteraction() override;

public slots:
    void onChanged();
    void onMoveTop();
    void onMoveUp();
    void onMoveDown();
    void onMoveBottom();
    void onSortAscending();
    void onSortDescending();
    void onReset();
    void onUpdateButtonStatus();

private:
    // Runs a move of the selected rows (given ascending), which returns the
    // rows the moved entries now hold; then selects them and commits.
    void moveEntries(const std::function<QList<int>(const QList<int> &)> &move);
    void sortEntries(Qt::SortOrder order);
    bool isSorted(Qt::SortOrder order) const;

    ReorderListWidget *m_list = nullptr;
    QToolButton *m_firstButton = nullptr;
    QToolButton *m_upButton = nullptr;
    QToolButton *m_downButton = nullptr;
    QToolButton *m_lastButton = nullptr;
    QToolButton *m_sortAscendingButton = nullptr;
    QToolButton *m_sortDescendingButton = nullptr;
    QToolButton *m_resetButton = nullptr;
    QVariant m_resetValue;
};
