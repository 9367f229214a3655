#pragma once

#include "core/columnid.h"
#include "transform/splitrowssettings.h"

#include <QHash>
#include <QVector>
#include <QWidget>

#include <memory>

namespace Ui {
class SplitRowsWidget;
}

// Shows and edits where each row is cut into several rows: before columns
// whose name matches, at repeated column names, or at a fixed spacing.
class SplitRowsWidget : public QWidget
{
    Q_OBJECT

public:
    explicit SplitRowsWidget(QWidget *parent = nullptr);
    ~SplitRowsWidget() override;

    // columnNumbers maps each source column to its 1-based number, its entry
    // in the start-column combo box, which the caller has filled.
    void setSettings(const SplitRowsSettings &settings, const QHash<ColumnId, int> &columnNumbers);
    SplitRowsSettings settings() const;

    // 0: matching names, 1: repeated names, 2: every n columns.
    int mode() const;
    ColumnId startColumn() const;

    void updateEnabled();
    void updateControls();

signals:
    void changed();

public slots:
    void onRadioSelectionChanged(bool checked);
    void onTimesChanged();
    void onSpacingChanged();
    void onOperatorChanged() { updateEnabled(); }

protected:
    void updateHighlights();
    void updateSuffixes();

    std::unique_ptr<Ui::SplitRowsWidget> m_ui;

private:
    QHash<ColumnId, int> m_columnNumbers;
    QVector<ColumnId> m_columnsByNumber;
    // A start column the source does not have: kept, shown as missing.
    ColumnId m_missingStartColumn;
};
