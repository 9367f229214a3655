#pragma once

#include <QList>
#include <QString>

class Parameter;
class SourceItem;
class Transform;

// What the kinds that pair a top dataset's rows with a bottom dataset's share:
// key texts, the key suggestion for new items, and keeping column parameters
// on their items when the items change places.

// For a new item: the suggested key pair or, failing that, the only column of
// each source that has exactly one.
void suggestKeyColumnsOrOnlyColumns(Transform &transform, Parameter *top, Parameter *bottom,
                                    bool strict);

// When upper's source comes after lower's among the inputs (which are sorted
// top first), the two parameters exchange sources and values so that each
// chosen column travels with its item. Answers whether they did.
bool exchangeIfOutOfOrder(Parameter *upper, Parameter *lower, const QList<SourceItem *> &inputs);

// Gives the parameter a new source; a source with exactly one column makes
// that column the value, otherwise the value stays.
void bindSource(Parameter *parameter, SourceItem *source);

// Kinds that read a key column of the top input and two columns of the bottom
// input: top takes the first input, bottomKey and bottomValue the second,
// each only when there is such an input. Null parameters are skipped.
void bindTopAndBottomSources(const QList<SourceItem *> &inputs, Parameter *top,
                             Parameter *bottomKey, Parameter *bottomValue);
// For the same kinds after items moved: the two key parameters exchange when
// out of order, and bottomValue then draws on the former top item, now the
// lower one, with no column chosen.
bool reorderTopAndBottomSources(const QList<SourceItem *> &inputs, Parameter *top,
                                Parameter *bottomKey, Parameter *bottomValue);

// The ids of the items, in their order.
QList<int> inputIds(const QList<SourceItem *> &inputs);

// The result text of a two-input kind run with one input.
QString connectSecondDatasetText();
