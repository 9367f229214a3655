#pragma once

#include "core/columnid.h"
#include "transform/parameter.h"
#include "ui/parameters/tablewidget.h"

// One row per sort or pivot level: a column chooser and, for sorting, the
// order. Level 1 is the primary key, the next breaks its ties, and so on.
class SortColumnsTableWidget : public TableWidget
{
    Q_OBJECT

public:
    // A level as a row shows it: a 1-based column of the source, or, while the
    // row still names a column the source no longer has, that column's identity.
    struct Level
    {
        int column = 1;
        bool ascending = true;
        ColumnId missing;
    };

    SortColumnsTableWidget(QWidget *parent, ParameterKind kind);

    // With no names (nothing to choose from) the rows stay as they are.
    void setLevels(ParameterKind kind, const QStringList &names, const QStringList &samples,
                   const QList<Level> &levels);
    // The rows that have both cells, top to bottom; column 0 is the missing one.
    QList<Level> levels() const;
    void setupRow(int row, const Level &level);
    void setHighlightEmpty(bool on);

public slots:
    void onAdd();
    void onUp();
    void onDown();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    bool isPivot() const { return m_kind == ParameterKind::PivotColumns; }
    void applyKind();

    ParameterKind m_kind;
    QStringList m_names;
    QStringList m_samples;
    bool m_highlightEmpty = true;
};
