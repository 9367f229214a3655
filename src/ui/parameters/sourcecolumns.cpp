/*
 * Reads column names and sample texts from the dataset of a source item; processedSourceColumns
 * does so only in the two states tested there.
 */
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

SourceColumns processedSourceColumns(const SourceItem *source)
{
    if (!source)
        return SourceColumns();
    const int state = source->state();
    // Any other state gives empty lists, the same answer as no source at all.
    if (state != int(ItemStatus::UpToDate) && state != int(ItemStatus::Error))
        return SourceColumns();
    return sourceColumns(source);
}
