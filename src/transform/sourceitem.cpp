#include "transform/sourceitem.h"

#include "core/dataset.h"

SourceItem::~SourceItem() = default;

int SourceItem::columnCount() const
{
    return dataset().columnCount();
}

bool SourceItem::hasHeader() const
{
    return dataset().hasHeader();
}
