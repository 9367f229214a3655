#pragma once

#include "ui/parameters/parameterwidget.h"

#include <QWidget>

class DelayedFilterEdit;
class QComboBox;
class QLabel;
class QPushButton;
class UniqueTableWidget;

// The editor of Unique's column options: every source column with its
// aggregate, a filter of the rows, and a row that sets one aggregate on all
// or the selected columns at once.
class UniqueParameterWidget : public QWidget, public ParameterWidget
{
    Q_OBJECT

public:
    UniqueParameterWidget(QWidget *parent, Parameter *parameter);

    void refresh() override;
    bool isPopupOpen() const override;
    void updateIcons() override;
    // One record per source column, in column order.
    QVariant value() const override;

    UniqueTableWidget *table() const { return m_table; }

signals:
    void parameterValueChanged(bool startTimer) override;
    void processNow() override;
    void userInteraction() override;

protected:
    void paintEvent(QPaintEvent *event) override;

private slots:
    void onChanged();
    void onFilterChanged();
    void onSelectionChanged();
    void onSetClicked();
    void onModeComboChanged();

private:
    enum SetMode { AllRows = 0, SelectedRows = 1 };

    QList<int> rowsToSet() const;
    void updateSetButton();
    void updateSummary();
    void commitAndUpdate();

    DelayedFilterEdit *m_filterEdit = nullptr;
    UniqueTableWidget *m_table = nullptr;
    QComboBox *m_modeCombo = nullptr;
    QComboBox *m_optionCombo = nullptr;
    QPushButton *m_setButton = nullptr;
    QLabel *m_summaryLabel = nullptr;
};
