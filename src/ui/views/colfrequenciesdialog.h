#pragma once

#include "core/columnmetrics.h"

#include <QDialog>
#include <QHash>

#include <memory>

class BarDelegate;
class DataTableModel;

namespace Ui {
class ColFrequenciesDialog;
}

// "Column Values": the most (or least) frequent values of one column of a
// data view with their counts, beside the metrics of the column, over a
// sample of its rows. Double-clicking a value or a metric shows the rows
// behind it.
class ColFrequenciesDialog : public QDialog
{
    Q_OBJECT

public:
    // The model's dataset must stay unchanged while the window is open.
    ColFrequenciesDialog(QWidget *parent, DataTableModel *model, int column);
    ~ColFrequenciesDialog() override;

    void refresh();
    void updateNavigationButtons();
    const ColumnProfile &profile() const { return m_profile; }
    // The last refresh was stopped by the user and shows the rows read until then.
    bool wasStopped() const { return m_stopped; }
    QString examplesToolTip(int metricId) const;

public slots:
    void onColChanged(int column);
    void onSamplingChanged(int index);
    void onFirstClicked();
    void onPrevClicked();
    void onNextClicked();
    void onLastClicked();
    void onShowBarsToggled();
    void onFrequenciesPercentageToggled();
    void onIncludeDatesToggled();
    void onIncludeStatsToggled();
    void onShowNumFrequenciesChanged();
    void onShowTopBottomChanged();
    void onMetricTableCellDoubleClicked(int row, int column);
    void onFrequencyTableCellDoubleClicked(int row, int column);

private:
    void fillFrequencyTable(int sampledRows);
    void fillMetricTable();
    void addMetricRow(int row, const QString &label, const QString &labelToolTip, const QString &value,
                      const QString &valueToolTip, bool highlight);
    void setCurrentColumn(int index);
    void showDrilldown(const QList<DataIndex> &rows);

    std::unique_ptr<Ui::ColFrequenciesDialog> m_ui;
    int m_column;
    DataTableModel *m_model;
    BarDelegate *m_barDelegate = nullptr;
    ColumnProfile m_profile;
    QHash<int, int> m_metricRowIds;
    bool m_stopped = false;
};
