#include "ui/parameters/sourcecolumns.h"

#include "core/dataset.h"
#include "core/enums.h"
#include "transform/sourceitem.h"

namespace {

constexpr int sampleRows = 3;
constexpr int sampleLength = 20;

} // namespace

SourceColumns sourceColumns(const SourceItem *source)
{
    if (!source)
        return SourceColumns();
    const Dataset &dataset = source->dataset();
    return SourceColumns{dataset.columnNames(), dataset.valuesText(sampleRows, sampleLength)};
}

bool isSourceProcessed(const SourceItem *source)
{
    if (!source)
        return false;
    const int state = source->state();
    return state == int(ItemStatus::UpToDate) || state == int(ItemStatus::Error);
}

SourceColumns processedSourceColumns(const SourceItem *source)
{
    return isSourceProcessed(source) ? sourceColumns(source) : SourceColumns();
}

QString missingColumnName()
{
    return QStringLiteral("<Missing column>");
}

QString missingColumnSamples()
{
    return QStringLiteral("( no longer in the input )");
}
