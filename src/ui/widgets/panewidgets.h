/*
 * Declares the ui layer's implementation of PaneWidgetFactory, so that code holding only that
 * interface can open menus, dialogs and tips without including their headers.
 */
#pragma once

#include "graph/panewidgetfactory.h"

// The widgets the centre pane opens, made from this layer.
class PaneWidgets : public PaneWidgetFactory
{
public:
    QMenu *createTypeableMenu(const QPoint &screenPosition, const QString &title, QWidget *parent,
                              const QString &filter) override;
    // Takes a plain QMenu because the interface does not name the typeable kind.
    void updateMenuFilter(QMenu *menu) override;
    void showDataPreview(QWidget *parent, const QPoint &screenPosition, const QString &title,
                         const Dataset &dataset) override;
    void showCompareDatasets(QWidget *parent, const QList<Node *> &nodes) override;
    void showCompareHeaders(QWidget *parent, const QList<Node *> &nodes) override;
    bool showTipOnce(QWidget *anchor, const QString &key, const QString &title, const QString &message) override;
};
