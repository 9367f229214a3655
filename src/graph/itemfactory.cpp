/*
 * Holds one process-wide factory, owned here; instance() returns null until install() supplies
 * one.
 */
#include "graph/itemfactory.h"

namespace {

std::unique_ptr<ItemFactory> &installed()
{
    static std::unique_ptr<ItemFactory> factory;
    return factory;
}

} // namespace

ItemFactory::~ItemFactory() = default;

void ItemFactory::install(std::unique_ptr<ItemFactory> factory)
{
    // Destroys the previous factory, so pointers instance() gave earlier become invalid.
    installed() = std::move(factory);
}

ItemFactory *ItemFactory::instance()
{
    return installed().get();
}
