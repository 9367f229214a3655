/*
 * Decides which inputs and outputs of a scene take part in a batch, and whether the scene can run
 * in batch at all. fromScene and refusalText walk the same nodes but do not depend on each other:
 * the first drops unsuitable items and notes the reason for most of them, while the second stops
 * at the first rule that is broken. Both follow the graph links between inputs and outputs, and
 * both treat a write mode of Disabled as writing nothing.
 */
#include "app/batchitems.h"

#include "core/enums.h"
#include "core/enumtexts.h"
#include "graph/graphscene.h"
#include "graph/ionode.h"
#include "graph/node.h"
#include "io/outputnode.h"

#include <QSet>

#include <algorithm>

namespace {

// The cast is unchecked, so the node passed in must really be an OutputNode.
int writeModeOf(const IONode *output)
{
    return static_cast<const OutputNode *>(output)->writeMode();
}

bool isFileInput(const IONode *input)
{
    return input->medium() == int(InputMedium::File);
}

} // namespace

BatchItems BatchItems::fromScene(const GraphScene &scene)
{
    BatchItems items;
    // Inputs that are not files, or have no alias, are dropped without a line in ignoredLines.
    for (IONode *input : scene.inputNodes()) {
        if (!isFileInput(input) || input->alias().isEmpty())
            continue;
        if (input->allDownstreamNodesOfType(Node::OutputType, false).isEmpty()) {
            items.ignoredLines.append(
                QStringLiteral("Input with alias '%1' is not connected to an output and will be ignored.")
                    .arg(input->alias()));
            continue;
        }
        items.inputs.append(input);
        // Inputs may share an alias. Each of them goes into inputs, but the alias gets one column,
        // and the first input decides its Excel flag.
        if (!items.inputAliases.contains(input->alias())) {
            items.inputAliases.append(input->alias());
            items.inputIsExcel.insert(input->alias(), input->isExcel());
        }
    }
    for (IONode *output : scene.outputNodes()) {
        if (output->alias().isEmpty())
            continue;
        if (output->allUpstreamNodesOfType(Node::InputType, false).isEmpty()) {
            items.ignoredLines.append(
                QStringLiteral("Output with alias '%1' is not connected to an input and will be ignored.")
                    .arg(output->alias()));
            continue;
        }
        // The mode is looked at after the connection, so an output that is both unconnected and
        // disabled gets just the line about the connection.
        const int mode = writeModeOf(output);
        if (mode == int(WriteMode::Disabled)) {
            items.ignoredLines.append(QStringLiteral("Output with alias '%1' has 'Write mode'='%2' and will be ignored.")
                                          .arg(output->alias(), writeModeText(mode)));
            continue;
        }
        items.outputs.append(output);
        if (!items.outputAliases.contains(output->alias())) {
            items.outputAliases.append(output->alias());
            items.outputWriteModes.insert(output->alias(), mode);
        }
    }
    // Sorting the names is harmless to the two hashes, which are keyed by alias and not by
    // position.
    std::sort(items.inputAliases.begin(), items.inputAliases.end());
    std::sort(items.outputAliases.begin(), items.outputAliases.end());
    return items;
}

QString BatchItems::refusalText(const GraphScene &scene)
{
    const QList<IONode *> outputs = scene.outputNodes();
    if (outputs.isEmpty())
        return QStringLiteral("There must be at least 1 output item for batch processing.");
    QList<IONode *> fileInputs;
    for (IONode *input : scene.inputNodes()) {
        if (!isFileInput(input))
            continue;
        if (input->alias().isEmpty())
            return QStringLiteral("All input items must have an alias for batch processing.");
        fileInputs.append(input);
    }
    if (fileInputs.isEmpty())
        return QStringLiteral("There must be at least 1 file input for batch processing.");
    QSet<QString> outputAliases;
    bool anyWrites = false;
    for (const IONode *output : outputs) {
        if (output->alias().isEmpty())
            return QStringLiteral("All output items must have an alias for batch processing.");
        // Two outputs with one alias are refused here, while two inputs with one alias are
        // accepted.
        if (outputAliases.contains(output->alias()))
            return QStringLiteral("Cannot have more than 1 output item with the same alias (%1).").arg(output->alias());
        outputAliases.insert(output->alias());
        anyWrites = anyWrites || writeModeOf(output) != int(WriteMode::Disabled);
    }
    if (!anyWrites)
        return QStringLiteral("There must be at least 1 output item that does not have 'Write mode'='%1'.")
            .arg(writeModeText(int(WriteMode::Disabled)));
    // This covers inputs of every medium, not just files. An input without an alias cannot match,
    // because empty output aliases were refused above.
    for (const IONode *input : scene.inputNodes()) {
        if (outputAliases.contains(input->alias()))
            return QStringLiteral("Input and Output items cannot have the same alias for batch processing ('%1').")
                .arg(input->alias());
    }
    // One link from a file input to an output that writes is enough; other inputs may be
    // unconnected.
    for (const IONode *input : qAsConst(fileInputs)) {
        for (const Node *output : input->allDownstreamNodesOfType(Node::OutputType, false)) {
            if (writeModeOf(static_cast<const IONode *>(output)) != int(WriteMode::Disabled))
                return QString();
        }
    }
    return QStringLiteral("At least 1 file input must be connected to a non-disabled file output.");
}

bool BatchItems::hasAppendOutput() const
{
    for (const IONode *output : outputs) {
        if (writeModeOf(output) == int(WriteMode::Append))
            return true;
    }
    return false;
}
