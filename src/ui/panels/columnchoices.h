#pragma once

#include "ui/parameters/tablewidget.h"

#include <QDialog>
#include <QList>
#include <QStringList>
#include <QWidget>

#include <memory>

class QComboBox;
class QPushButton;
class QToolButton;

namespace Ui {
class ColumnChoicesDialog;
}

// What sets the Excel cell formats apart from the JSON value types: the
// values offered and the texts that speak of them.
struct ColumnChoiceTexts
{
    QStringList modeTexts;  // automatic, one for all, manual
    QStringList valueTexts; // in value order
    QString modeToolTip;
    QString buttonToolTip;
    QString windowTitle;
    QString tableToolTip;
    QString setToolTip;
    QString valueToolTip;
    QString valueHeader;
    QString geometryKey;
    QString dialogName;
};

// A per-column choice as a mode: automatic, one value for all columns, or
// Manual, set per column with the "…" button.
class ColumnChoicesWidget : public QWidget
{
    Q_OBJECT

public:
    static constexpr int manualMode = 2;

    ColumnChoicesWidget(QWidget *parent, const ColumnChoiceTexts &texts, int mode);

    int mode() const;
    QComboBox *comboBox() const { return m_combo; }
    QToolButton *manualButton() const { return m_button; }

signals:
    void comboChanged();
    void manualEditClicked();

public slots:
    void onComboChanged();

private:
    QComboBox *m_combo = nullptr;
    QToolButton *m_button = nullptr;
};

// One row per column: its name and a combo of the values.
class ColumnChoicesTableWidget : public TableWidget
{
    Q_OBJECT

public:
    ColumnChoicesTableWidget(QWidget *parent, const ColumnChoiceTexts &texts);

    // Missing values count as the first value.
    void setColumns(const QStringList &names, const QList<int> &values);
    QList<int> values() const;
    void setRowValue(int row, int value);

private:
    QStringList m_valueTexts;
};

// The per-column choices in a table, with a quick setter for all or the
// selected rows.
class ColumnChoicesDialog : public QDialog
{
    Q_OBJECT

public:
    ColumnChoicesDialog(QWidget *parent, const ColumnChoiceTexts &texts, ColumnChoicesTableWidget *table,
                        const QStringList &names, const QList<int> &values);
    ~ColumnChoicesDialog() override;

    QList<int> values() const { return m_table->values(); }
    QList<int> rowsToSet() const;
    void updateSetButton();

    ColumnChoicesTableWidget *table() const { return m_table; }
    QPushButton *setButton() const;
    QComboBox *setModeCombo() const;
    QComboBox *setValueCombo() const;

public slots:
    void onSetClicked();
    void onModeComboChanged();
    void onSelectionChanged();

private:
    std::unique_ptr<Ui::ColumnChoicesDialog> m_ui;
    ColumnChoicesTableWidget *m_table;
    QString m_geometryKey;
};
