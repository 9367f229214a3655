/*
 * Builds an example shell command from the scene's input and output nodes, and separately a short
 * list of the outputs that would be written. The command is put together in one pass over the
 * inputs and then one over the outputs, in that order because an output's alias is checked against
 * the inputs already accepted. Each node goes through a chain of checks where the first that fails
 * gives its single warning, and file arguments are added just for nodes that pass. The scene is
 * only read.
 */
#include "app/commandlineexample.h"

#include "core/enums.h"
#include "core/enumtexts.h"
#include "graph/graphscene.h"
#include "graph/ionode.h"
#include "io/outputnode.h"

#include <QFileInfo>

namespace {

// Alias and location are joined before quoting, so the pair reaches the program as one argument
// even with spaces in it, as in 'in=/data/my file.csv'.
QString fileArgument(const QString &alias, const QString &location)
{
    return CommandLineExample::quotedArgument(alias + QLatin1Char('=') + location);
}

} // namespace

QString CommandLineExample::quotedArgument(const QString &text)
{
    // Inside single quotes a POSIX shell expands nothing: a location holding
    // "$(...)", a backquote or a double quote stays text.
    QString quoted = text;
    // A single quote can't be escaped inside single quotes, so each one closes the quoted part,
    // adds an escaped quote and opens a new part: it's becomes 'it'\''s'. Empty text gives '',
    // which a shell still passes on as an argument.
    quoted.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

// A document with one input and one output gives: 'prog' 'doc.transform' -file 'in=a.csv' -file
// 'out=b.csv' -cli -verbose. Warnings don't hold the line back: it is returned even when no input
// or output can be used. The warnings pointer must not be null.
QString CommandLineExample::text(const GraphScene &scene, const QStringList &arguments, const QString &documentPath,
                                 QStringList *warnings)
{
    // Cleared before the early return, so entries of an earlier call don't survive an empty
    // argument list.
    warnings->clear();
    if (arguments.isEmpty())
        return QString();
    // Just the first argument, the program's path, is used; options the program was itself started
    // with are not repeated.
    QStringList parts{quotedArgument(arguments.first()), quotedArgument(documentPath)};
    const QString file = QStringLiteral("-file");

    QStringList inputAliases;
    for (const IONode *input : scene.inputNodes()) {
        if (!input->isFile())
            continue;
        const QString alias = input->alias();
        // The connection is tested first, so an unconnected input with an empty alias gets one
        // warning, not two. An alias is recorded only on acceptance, so a rejected input doesn't
        // block a later one of the same name.
        if (input->allDownstreamNodesOfType(Node::OutputType, false).isEmpty())
            warnings->append(QStringLiteral("Input with alias '%1' is not connected to an output and will be ignored.").arg(alias));
        else if (alias.isEmpty())
            warnings->append(QStringLiteral("Empty input alias."));
        else if (inputAliases.contains(alias))
            warnings->append(QStringLiteral("Input alias '%1' occurs more than once.").arg(alias));
        else {
            parts << file << fileArgument(alias, input->displayPath(true));
            inputAliases.append(alias);
        }
    }
    if (inputAliases.isEmpty())
        warnings->append(QStringLiteral("No inputs that can be used."));

    QStringList outputAliases;
    bool anyOutput = false;
    for (const IONode *node : scene.outputNodes()) {
        // The cast is unchecked and relies on outputNodes() holding nothing but OutputNode
        // objects.
        const auto *output = static_cast<const OutputNode *>(node);
        const QString alias = output->alias();
        if (output->allUpstreamNodesOfType(Node::InputType, false).isEmpty()) {
            warnings->append(QStringLiteral("Output with alias '%1' is not connected to an input and will be ignored.").arg(alias));
        } else if (output->writeMode() == int(WriteMode::Disabled)) {
            warnings->append(QStringLiteral("Output with alias '%1' has 'Write mode'='%2' and will be ignored.")
                                 .arg(alias, writeModeText(output->writeMode())));
        } else if (inputAliases.contains(alias)) {
            // An empty alias can't end up here, because the input loop never records one; it goes
            // on to the next test and gets its own message.
            warnings->append(QStringLiteral("Alias '%1' occurs for both input and output.").arg(alias));
        } else if (alias.isEmpty()) {
            warnings->append(QStringLiteral("Empty output alias"));
        } else if (outputAliases.contains(alias)) {
            warnings->append(QStringLiteral("Output alias '%1' occurs more than once.").arg(alias));
        } else if (output->singleOrMulti() == int(OutputFileMode::MultipleFiles)) {
            // Its file names come from the data.
            const Node *source = output->singleInputDataset();
            // Three things must hold: a column is chosen, a dataset is connected, and that dataset
            // still has the column. The test of source also guards the call on it.
            const bool columnSet = !output->multiFileColumnRef().isNull() && source
                                   && source->dataset().columnIndex(output->multiFileColumnRef()).isValid();
            // Such an output counts as usable but adds no argument, since there is no single
            // location to redirect.
            if (columnSet)
                anyOutput = true;
            else
                warnings->append(QStringLiteral("Files column not set for multi-file output with alias '%1'.").arg(alias));
        } else {
            // The qualified call runs IONode's own displayPath even if OutputNode has one;
            // enabledOutputsSummary makes the plain call.
            parts << file << fileArgument(alias, output->IONode::displayPath(true));
            outputAliases.append(alias);
            anyOutput = true;
        }
    }
    if (!anyOutput)
        warnings->append(QStringLiteral("No outputs that can be used."));
    parts << QStringLiteral("-cli") << QStringLiteral("-verbose");
    return parts.join(QLatin1Char(' '));
}

QStringList CommandLineExample::enabledOutputsSummary(const GraphScene &scene, int maxLines)
{
    QStringList lines;
    for (const IONode *node : scene.outputNodes()) {
        const auto *output = static_cast<const OutputNode *>(node);
        if (output->writeMode() == int(WriteMode::Disabled))
            continue;
        if (output->singleOrMulti() == int(OutputFileMode::MultipleFiles)) {
            lines.append(QStringLiteral("%1 (paths calculated from data)").arg(outputFileModeText(OutputFileMode::MultipleFiles)));
            continue;
        }
        // Whether the file exists is looked up at the time of the call, so the summary describes
        // that moment.
        const QString path = output->displayPath(false);
        lines.append(QStringLiteral("%1 (Write mode=%2, %3)")
                         .arg(path, writeModeText(output->writeMode()),
                              QFileInfo::exists(path) ? QStringLiteral("exists") : QStringLiteral("doesn't exist")));
    }
    if (lines.size() > maxLines) {
        // Counted before the erase changes the size. With five lines and maxLines 3, three stay
        // and "...+2 more" follows, so the result can have maxLines + 1 entries. maxLines must not
        // be negative, as it is an offset from begin().
        const int removed = lines.size() - maxLines;
        lines.erase(lines.begin() + maxLines, lines.end());
        lines.append(QStringLiteral("...+%1 more").arg(removed));
    }
    return lines;
}
