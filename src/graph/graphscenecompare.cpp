// The scene's comparison commands: they open the windows of a higher layer
// through the centre pane's widget factory.
#include "graph/graphscene.h"

#include "graph/panewidgetfactory.h"

#include <QGraphicsView>

namespace {

QWidget *centrePane(const GraphScene *scene)
{
    const QList<QGraphicsView *> views = scene->views();
    return views.isEmpty() ? nullptr : views.first();
}

} // namespace

void GraphScene::onCompareDatasets()
{
    PaneWidgetFactory *factory = PaneWidgetFactory::instance();
    if (factory && severalSelectedUpToDate())
        factory->showCompareDatasets(centrePane(this), nodes(true));
}

void GraphScene::onCompareHeaders()
{
    PaneWidgetFactory *factory = PaneWidgetFactory::instance();
    if (factory && severalSelectedUpToDate())
        factory->showCompareHeaders(centrePane(this), nodes(true));
}
