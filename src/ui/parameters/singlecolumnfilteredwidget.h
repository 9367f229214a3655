#pragma once

#include <QStringList>
#include <QWidget>

class ColumnComboBox;
class CompleterComboBox;
class QToolButton;

// Picks one column: a column combo box, and beside it a filter button that
// swaps the combo for a box in which the user types part of a column name.
class SingleColumnFilteredWidget : public QWidget
{
    Q_OBJECT

public:
    // compact: for table cells, the combo shrinks to a few characters.
    explicit SingleColumnFilteredWidget(QWidget *parent = nullptr, bool compact = false);

    // One name more than sample texts: the first name is an empty choice,
    // which the filter box leaves out. Emits nothing.
    void setColumns(const QStringList &names, const QStringList &samples, int index);
    int currentIndex() const;
    // An index beyond the items selects the first one.
    void setCurrentIndex(int index);
    QString itemText(int index) const;
    int count() const;

    void setHighlight(bool on);
    void setToolTip(const QString &text);
    void setHorizontalStretch(int stretch);

    void updateIcons();
    // The filter is open or the column list is dropped down.
    bool isInteracting() const;
    bool isPopupVisible() const;
    bool isFilterOpen() const;

signals:
    void currentIndexChanged(int index);

public slots:
    void onToggled(bool on);
    void onCompleterFinished();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void onButtonReleased();
    // Closes the box without taking what was typed.
    void cancelFilter();

    QToolButton *m_filterButton = nullptr;
    ColumnComboBox *m_comboBox = nullptr;
    CompleterComboBox *m_filterBox = nullptr;
    bool m_placeholder = true;
    // The open box lost the focus to a mouse press, maybe on the filter button.
    bool m_focusTakenByMouse = false;
};
