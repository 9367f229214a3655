#pragma once

#include "ui/widgets/columnstablewidget.h"

#include <QList>
#include <QStringList>

class QComboBox;

// One row per source column: its name and the aggregate that Unique fills
// it with, chosen in a combo box; a filter hides rows for the time being.
class UniqueTableWidget : public ColumnsTableWidget
{
    Q_OBJECT

public:
    explicit UniqueTableWidget(QWidget *parent = nullptr);

    // One row per name that has an option; emits nothing.
    void setColumns(const QStringList &names, const QList<int> &options);
    // Hides the rows whose name lacks the text (case ignored) and deselects them.
    void setFilter(const QString &text);
    // The aggregate of each row, in row order.
    QList<int> options() const;
    int keyColumnCount() const;
    void setRowOption(int row, int option);

    QComboBox *optionCombo(int row) const;

private:
    void applyFilter();

    QString m_filter; // as typed: names match it without case, by the one rule
};
