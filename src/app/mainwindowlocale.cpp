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
    // Transforms read numbers and dates through the locale: they run again.
    bool anyTransform = false;
    for (Node *node : m_scene->nodes()) {
        node->update();
        if (node->type() == Node::TransformType) {
            node->setState(int(ItemStatus::NeedsUpdating), false);
            anyTransform = true;
        }
    }
    if (anyTransform)
        m_scene->runIfAutoRun();
    setWindowModified(true);
}
