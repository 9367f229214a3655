#pragma once

#include <QString>
#include <QStringList>

class GraphScene;

// The ready-made command line that runs a document without the window, with
// one "-file" argument per input and output a command-line run can redirect,
// and the summary of the outputs a document would write.
class CommandLineExample
{
public:
    // arguments: the program's own arguments, its path first; empty gives an
    // empty line. Why items were left out goes to warnings, one per entry.
    static QString text(const GraphScene &scene, const QStringList &arguments, const QString &documentPath,
                        QStringList *warnings);
    // One argument as a shell takes it literally, whatever it holds.
    static QString quotedArgument(const QString &text);
    // One line per output that writes; at most maxLines, then "...+n more".
    static QStringList enabledOutputsSummary(const GraphScene &scene, int maxLines);
};
