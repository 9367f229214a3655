#pragma once

#include <QList>
#include <QPoint>
#include <QString>

#include <memory>

class Dataset;
class Node;
class QMenu;
class QWidget;

// Makes the widgets of higher layers that the centre pane opens: the menu
// that filters its entries by typed letters, the data preview window and the
// two comparison windows.
// The program installs its factory at start-up; without one the pane falls
// back to a plain menu and shows no preview.
class PaneWidgetFactory
{
public:
    virtual ~PaneWidgetFactory();

    // A menu that filters its actions by the letters typed while it is open,
    // starting with filter; owned by the caller.
    virtual QMenu *createTypeableMenu(const QPoint &screenPosition, const QString &title, QWidget *parent,
                                      const QString &filter) = 0;
    // Hides the actions of a menu made above that do not match its filter.
    virtual void updateMenuFilter(QMenu *menu) = 0;
    // Shows the dataset modally near the screen position.
    virtual void showDataPreview(QWidget *parent, const QPoint &screenPosition, const QString &title,
                                 const Dataset &dataset) = 0;
    // Compare the datasets of the first two items, or the headers of all, modally.
    virtual void showCompareDatasets(QWidget *parent, const QList<Node *> &nodes) = 0;
    virtual void showCompareHeaders(QWidget *parent, const QList<Node *> &nodes) = 0;
    // A one-time tip at the anchor for 20 seconds, unless shown before; true when shown now.
    virtual bool showTipOnce(QWidget *anchor, const QString &key, const QString &title, const QString &message);

    // The tip through the installed factory; false without one.
    static bool offerTip(QWidget *anchor, const QString &key, const QString &title, const QString &message);

    static void install(std::unique_ptr<PaneWidgetFactory> factory);
    static PaneWidgetFactory *instance();
};
