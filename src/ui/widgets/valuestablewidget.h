#pragma once

#include "ui/widgets/tablewidgetwithborders.h"

// The read-only table of values of the exploration windows and viewers:
// stretched columns, a height that fits its rows, a message while empty, and
// copying of the selection as comma-separated text and an HTML table.
class ValuesTableWidget : public TableWidgetWithBorders
{
    Q_OBJECT

public:
    explicit ValuesTableWidget(QWidget *parent = nullptr);

    void setEmptyText(const QString &text) { m_emptyText = text; }
    // An item's Qt::UserRole text, when not empty, is copied instead of its shown text.
    void copySelected(bool withHeader);
    QSize sizeHint() const override;

public slots:
    void onCopySelectedWithHeader();
    void onCopySelectedWithoutHeader();
    void onHorizontalHeaderRightClicked(const QPoint &position);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void showCopyMenu(const QPoint &globalPosition);

    QString m_emptyText;
};
