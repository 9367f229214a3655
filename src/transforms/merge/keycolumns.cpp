/*
 * Keeps the column parameters of two-input transforms in step with the items they read. New items
 * get suggested or only columns, newly connected inputs are bound to parameters by position, and
 * when items change places the parameters trade sources and values instead of losing them. The
 * position in the input list decides which item is top.
 */
#include "transforms/merge/keycolumns.h"

#include "transform/parameter.h"
#include "transform/sourceitem.h"
#include "transform/transform.h"

void suggestKeyColumnsOrOnlyColumns(Transform &transform, Parameter *top, Parameter *bottom,
                                    bool strict)
{
    // The single-column fallback runs only when no pair was suggested, so it cannot overwrite a
    // suggestion. Both parameters must be non-null by then.
    if (transform.suggestKeyColumns(top, bottom, strict))
        return;
    top->selectOnlyColumn();
    bottom->selectOnlyColumn();
}

bool exchangeIfOutOfOrder(Parameter *upper, Parameter *lower, const QList<SourceItem *> &inputs)
{
    if (!upper || !lower || !upper->source() || !lower->source())
        return false;
    // The inputs are in the order of their positions, so an index compares
    // heights; items at one height are ordered left to right, the order in
    // which the transform will read them.
    const int upperIndex = inputs.indexOf(upper->source());
    const int lowerIndex = inputs.indexOf(lower->source());
    // A source that is not among the inputs has index -1 and stops the exchange, as does one item
    // serving both parameters. Upper at index 1 and lower at index 0 exchange; 0 and 1 stay.
    if (upperIndex < 0 || lowerIndex < 0 || upperIndex <= lowerIndex)
        return false;

    // Upper's source and value are kept aside because the next lines overwrite them before lower
    // takes them over.
    SourceItem *upperSource = upper->source();
    const QVariant upperValue = upper->value();
    upper->setSource(lower->source(), false);
    upper->setValue(lower->value());
    lower->setSource(upperSource, false);
    lower->setValue(upperValue);
    return true;
}

void bindSource(Parameter *parameter, SourceItem *source)
{
    parameter->setSource(source, false);
    parameter->selectOnlyColumn();
}

void bindTopAndBottomSources(const QList<SourceItem *> &inputs, Parameter *top,
                             Parameter *bottomKey, Parameter *bottomValue)
{
    if (inputs.size() >= 1 && top)
        bindSource(top, inputs.at(0));
    if (inputs.size() < 2)
        return;
    for (Parameter *bottom : {bottomKey, bottomValue}) {
        if (bottom)
            bindSource(bottom, inputs.at(1));
    }
}

bool reorderTopAndBottomSources(const QList<SourceItem *> &inputs, Parameter *top,
                                Parameter *bottomKey, Parameter *bottomValue)
{
    if (!bottomValue || !top || !top->source())
        return false;
    // Read before the exchange, after which top already points at the other item.
    SourceItem *formerTop = top->source();
    // A null bottomKey also ends here, since the exchange refuses null parameters.
    if (!exchangeIfOutOfOrder(top, bottomKey, inputs))
        return false;
    bottomValue->setSource(formerTop, false);
    // The old value named a column of the item that is now on top, so it would mean nothing for
    // the new source.
    bottomValue->setValue(QVariant());
    return true;
}

QList<int> inputIds(const QList<SourceItem *> &inputs)
{
    QList<int> ids;
    ids.reserve(inputs.size());
    for (const SourceItem *input : inputs)
        ids.append(input->id());
    return ids;
}

QString connectSecondDatasetText()
{
    return QStringLiteral("Connect a second dataset");
}
