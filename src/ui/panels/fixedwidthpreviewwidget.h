#pragma once

#include <QList>
#include <QPlainTextEdit>
#include <QStringList>

// The sample lines of a fixed-width file in a monospaced font, under a ruler
// of position digits, with the column boundaries drawn over them. A click
// on a column reports it.
class FixedWidthPreviewWidget : public QPlainTextEdit
{
    Q_OBJECT

public:
    explicit FixedWidthPreviewWidget(QWidget *parent = nullptr);

    void setLines(const QStringList &lines);
    void setWidths(const QList<int> &widths);
    void setSelectedColumns(const QList<int> &columns);
    int rulerRows() const { return m_rulerRows; }
    double characterWidth() const { return m_characterWidth; }

signals:
    void colClicked(int colIndex, bool shift);

public slots:
    void onScrolled();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    int m_longestLine = 0;
    QList<int> m_widths;
    QList<int> m_selectedColumns;
    int m_rulerRows = 0;
    double m_characterWidth = 0;
    double m_lineHeight = 0;
};
