#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

class GraphScene;
class IONode;

// The items of a document that take part in a batch: the aliased file inputs
// that reach an output and the aliased outputs that are fed by an input and
// write something. One table column per alias.
class BatchItems
{
public:
    static BatchItems fromScene(const GraphScene &scene);
    // Why the document cannot run in batch, or empty when it can.
    static QString refusalText(const GraphScene &scene);

    QList<IONode *> inputs;
    QList<IONode *> outputs;
    // Sorted; the input aliases come first in the table.
    QStringList inputAliases;
    QStringList outputAliases;
    QHash<QString, int> outputWriteModes;
    QHash<QString, bool> inputIsExcel;
    // Why items were left out, one line each.
    QStringList ignoredLines;

    QStringList columnAliases() const { return inputAliases + outputAliases; }
    bool hasAppendOutput() const;
};
