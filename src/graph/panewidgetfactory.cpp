/*
 * Holds the one installed factory and routes tips through it. Until install() has run, instance()
 * is null and offerTip() returns false.
 */
#include "graph/panewidgetfactory.h"

namespace {

std::unique_ptr<PaneWidgetFactory> &installed()
{
    static std::unique_ptr<PaneWidgetFactory> factory;
    return factory;
}

} // namespace

PaneWidgetFactory::~PaneWidgetFactory() = default;

bool PaneWidgetFactory::showTipOnce(QWidget *, const QString &, const QString &, const QString &)
{
    return false;
}

bool PaneWidgetFactory::offerTip(QWidget *anchor, const QString &key, const QString &title, const QString &message)
{
    PaneWidgetFactory *factory = instance();
    return factory && anchor && factory->showTipOnce(anchor, key, title, message);
}

void PaneWidgetFactory::install(std::unique_ptr<PaneWidgetFactory> factory)
{
    // Destroys the factory installed before, so a pointer from instance() must not be kept across
    // this call.
    installed() = std::move(factory);
}

PaneWidgetFactory *PaneWidgetFactory::instance()
{
    return installed().get();
}
