#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The program's own arguments. main reads them before the toolkit starts,
// to run without a display when asked to, and the main window reads them
// again to act on them: one reader, so that both take every argument alike
// (the value of "-log" or "-file" is never an option, even "-cli").
struct CommandLineOptions
{
    bool commandLineMode = false;
    bool verbose = false;
    bool newWindow = false;
    bool printVersion = false;
    bool printBuild = false;
    // The value of the last "-log": only that file is opened.
    std::optional<QString> logPath;
    // The values of "-file" in command-line order, not checked yet.
    QStringList fileOverrides;
    // The first document argument, absolute; later ones are ignored.
    QString document;
    // Why the arguments cannot be used: the first fatal one. The rest of the
    // line is still read, so that "-cli" and "-log" count wherever they stand.
    QString error;

    // arguments: the program path first, then its own arguments.
    static CommandLineOptions read(const QStringList &arguments);
};
