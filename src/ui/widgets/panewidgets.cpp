/*
 * Builds the menus, dialogs and tips that graph code asks for through PaneWidgetFactory. The three
 * dialogs live on the stack and run modally, so those calls return only once the window has
 * closed.
 */
#include "ui/widgets/panewidgets.h"

#include "ui/views/comparedatasetsdialog.h"
#include "ui/views/compareheadersdialog.h"
#include "ui/views/datapreviewdialog.h"
#include "ui/widgets/tips.h"
#include "ui/widgets/typeablemenu.h"

QMenu *PaneWidgets::createTypeableMenu(const QPoint &screenPosition, const QString &title, QWidget *parent,
                                       const QString &filter)
{
    return new TypeableMenu(screenPosition, title, parent, filter);
}

void PaneWidgets::updateMenuFilter(QMenu *menu)
{
    // A menu of another type, or a null one, is left alone.
    if (auto *typeable = qobject_cast<TypeableMenu *>(menu))
        typeable->updateFilter();
}

void PaneWidgets::showDataPreview(QWidget *parent, const QPoint &screenPosition, const QString &title,
                                  const Dataset &dataset)
{
    DataPreviewDialog dialog(parent, screenPosition, title, dataset);
    dialog.exec();
}

void PaneWidgets::showCompareDatasets(QWidget *parent, const QList<Node *> &nodes)
{
    CompareDatasetsDialog dialog(parent, nodes);
    dialog.exec();
}

void PaneWidgets::showCompareHeaders(QWidget *parent, const QList<Node *> &nodes)
{
    CompareHeadersDialog dialog(parent, nodes);
    dialog.exec();
}

bool PaneWidgets::showTipOnce(QWidget *anchor, const QString &key, const QString &title, const QString &message)
{
    // The leading colons pick the free function from tips.h; without them the call would look for
    // the member of the same name.
    return ::showTipOnce(anchor, nullptr, key, title, message);
}
