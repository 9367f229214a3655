#include "ui/widgets/panewidgets.h"

#include "ui/widgets/tips.h"
#include "ui/widgets/typeablemenu.h"

QMenu *PaneWidgets::createTypeableMenu(const QPoint &screenPosition, const QString &title, QWidget *parent,
                                       const QString &filter)
{
    return new TypeableMenu(screenPosition, title, parent, filter);
}

void PaneWidgets::updateMenuFilter(QMenu *menu)
{
    if (auto *typeable = qobject_cast<TypeableMenu *>(menu))
        typeable->updateFilter();
}

void PaneWidgets::showDataPreview(QWidget *, const QPoint &, const QString &, const Dataset &)
{
    // The preview window of the dataset views comes with those views.
}

bool PaneWidgets::showTipOnce(QWidget *anchor, const QString &key, const QString &title, const QString &message)
{
    return ::showTipOnce(anchor, nullptr, key, title, message);
}
