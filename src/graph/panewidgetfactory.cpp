#include "graph/panewidgetfactory.h"

namespace {

std::unique_ptr<PaneWidgetFactory> &installed()
{
    static std::unique_ptr<PaneWidgetFactory> factory;
    return factory;
}

} // namespace

PaneWidgetFactory::~PaneWidgetFactory() = default;

void PaneWidgetFactory::install(std::unique_ptr<PaneWidgetFactory> factory)
{
    installed() = std::move(factory);
}

PaneWidgetFactory *PaneWidgetFactory::instance()
{
    return installed().get();
}
