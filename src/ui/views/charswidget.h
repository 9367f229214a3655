#pragma once

#include <QHash>
#include <QWidget>

class BarDelegate;
class DelayedFilterEdit;
class Node;
class QCheckBox;
class QTableWidget;
class QToolButton;
class SamplingComboBox;

// The "Characters" tab of an item's panel: how many characters of each
// class (letters, digits, punctuation, spaces, tabs, ...) every column of the
// item's dataset holds, over a sample of rows. It counts only while visible,
// and only again after setActive(true) said the dataset may have changed.
class CharsWidget : public QWidget
{
    Q_OBJECT

public:
    // The node may be null; it is not owned.
    CharsWidget(QWidget *parent, Node *node);
    ~CharsWidget() override;

    // stale: the dataset may have changed; a visible tab recounts at once.
    void setActive(bool stale);
    void setDataFont(const QFont &font);
    void updateIcons();

    QTableWidget *table() const { return m_table; }
    SamplingComboBox *samplingComboBox() const { return m_samplingCombo; }
    bool isStale() const { return m_stale; }

public slots:
    void onSamplesComboChanged();
    void onBarsToggled();
    void onColumnsFilterTextChanged();
    void onToggledFilterButton();
    void onUpdateScrollButtons();
    void onScrollXLeft();
    void onScrollLeft();
    void onScrollRight();
    void onScrollXRight();
    void onClickedClipboard();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QToolButton *addToolButton(const QString &iconName, const QString &toolTip);
    void recountIfVisible();
    void fillTable();

    Node *m_node;
    bool m_stale = true;
    SamplingComboBox *m_samplingCombo;
    QCheckBox *m_barsCheckBox;
    QToolButton *m_filterButton = nullptr;
    DelayedFilterEdit *m_filterEdit;
    QToolButton *m_scrollXLeftButton = nullptr;
    QToolButton *m_scrollLeftButton = nullptr;
    QToolButton *m_scrollRightButton = nullptr;
    QToolButton *m_scrollXRightButton = nullptr;
    QToolButton *m_copyButton = nullptr;
    QTableWidget *m_table;
    BarDelegate *m_barDelegate;
    QHash<QToolButton *, QString> m_buttonIcons;
};
