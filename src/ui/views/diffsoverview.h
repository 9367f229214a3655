#pragma once

#include <QColor>
#include <QLabel>
#include <QPixmap>
#include <QPointer>

class DataTableView;

// A narrow strip beside a table that maps all its rows onto the strip's
// height: a bar where rows with recorded differences lie, a frame around the
// rows in view, and a click or drag scrolls the table there.
class DiffsOverview : public QLabel
{
    Q_OBJECT

public:
    explicit DiffsOverview(QWidget *parent = nullptr);
    ~DiffsOverview() override;

    void setView(DataTableView *view);
    void setColor(const QColor &color);
    // Redraws the bars from the view's model.
    void updatePixmap();

    // Where row maps onto the strip, and which row a strip position shows (-1 for none).
    int rowToY(int row) const;
    int rowAtY(int y) const;
    void scrollToY(int y);

public slots:
    void onViewScrolled();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    int modelRowCount() const;
    double rowScale() const;

    QColor m_color;
    QPointer<DataTableView> m_view;
    QPixmap m_pixmap;
};
