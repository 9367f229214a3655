// The locale of the open document, chosen from the Edit menu or the status
// bar: it decides how numbers and dates are read and written.
#include "app/mainwindow.h"

#include "core/enums.h"
#include "graph/graphscene.h"
#include "graph/node.h"
#include "ui/panels/localedialog.h"
#include "ui/widgets/statusbar.h"

void MainWindow::onEditLocale()
{
    LocaleDialog dialog(this, QLocale());
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QLocale locale = dialog.locale();
    if (locale == QLocale())
        return;
    QLocale::setDefault(locale);
    setLocale(locale);
    m_statusBar->updateLocaleLabel();
    m_statusBar->updateMemoryUsage();
    // Readers, transforms and writers all read or write numbers and dates
    // through the locale, so every item with data runs again; an item left up
    // to date would keep data (or a written file) of the old locale.
    bool anyDataItem = false;
    for (Node *node : m_scene->nodes()) {
        node->update();
        if (isDataNodeType(node->type())) {
            node->setState(int(ItemStatus::NeedsUpdating), false);
            anyDataItem = true;
        }
    }
    if (anyDataItem)
        m_scene->runIfAutoRun();
    setWindowModified(true);
}
