#pragma once

#include <QMenu>
#include <QPoint>
#include <QString>

// A popup menu that the user narrows by typing: the letters typed while it
// is open filter its actions by their texts, spaces ignored.
class TypeableMenu : public QMenu
{
    Q_OBJECT

public:
    // anchor: the screen point the menu keeps under its active entry.
    TypeableMenu(const QPoint &anchor, const QString &title, QWidget *parent, const QString &filter);

    QString filterText() const { return m_filterText; }
    // Shows the actions whose texts contain the filter and picks the active one.
    void updateFilter();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private slots:
    void onSizeChanged();

private:
    QPoint m_anchor;
    QString m_filterText;
};
