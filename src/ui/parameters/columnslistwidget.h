#pragma once

#include <QList>
#include <QListWidget>
#include <QStringList>

// Column names with a check mark each, flipped by a click anywhere on the row
// or by Space; the sample values of a column show under its name. Row r is
// column number r + 1 of the source.
class ColumnsListWidget : public QListWidget
{
    Q_OBJECT

public:
    explicit ColumnsListWidget(QWidget *parent = nullptr);

    // Appends one entry per name, checked when its column number is listed.
    void setColumns(const QStringList &names, const QStringList &samples, const QList<int> &checkedNumbers);
    QList<int> checkedNumbers() const;
    int checkedCount() const;
    void setCheckedNumbers(const QList<int> &numbers);
    // Hides the entries whose text lacks the filter (ignoring case); blank shows all.
    void filter(const QString &text);

    static bool isChecked(const QListWidgetItem *item) { return item->checkState() == Qt::Checked; }
    static void flip(QListWidgetItem *item);

signals:
    void itemToggled(QListWidgetItem *item);

public slots:
    void onItemClicked(QListWidgetItem *listItem);
    void onScrollChanged();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    bool wantsFrame() const;
    void updateMinimumHeight();
};
