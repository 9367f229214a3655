/*
 * Turns the program's argument list into a CommandLineOptions in a single pass. An error does not
 * end the pass: the first message is kept and reading goes on, so a "-log" after a faulty argument
 * is still picked up. The caller has to look at the error field, as the other fields may be filled
 * in beside it.
 */
#include "app/commandlineoptions.h"

#include <QFileInfo>

namespace {

// "-cli", "--cli" and "-CLI" name one option; empty for an argument that is none.
QString optionName(const QString &argument)
{
    if (!argument.startsWith(QLatin1Char('-')))
        return QString();
    // "--CLI" becomes "--cli", then "-cli", then "cli". Two dashes at most are dropped, so
    // "---cli" keeps one and is not recognized; a lone "-" gives an empty name and is refused too.
    QString name = argument.toLower().mid(1);
    if (name.startsWith(QLatin1Char('-')))
        name.remove(0, 1);
    return name;
}

} // namespace

CommandLineOptions CommandLineOptions::read(const QStringList &arguments)
{
    CommandLineOptions options;
    auto fail = [&options](const QString &error) {
        if (options.error.isEmpty())
            options.error = error;
    };
    // Starts at 1 because the first entry is the program's path.
    for (int i = 1; i < arguments.size(); ++i) {
        const QString argument = arguments.at(i);
        if (!argument.startsWith(QLatin1Char('-'))) {
            // The first document accepted wins, and later ones are skipped unchecked. A rejected
            // one leaves the field empty, so the next is still tried, though the error stays.
            if (!options.document.isEmpty())
                continue;
            // Resolved once, so the check and the opening see the same file.
            const QFileInfo info(argument);
            if (!info.exists())
                fail(QStringLiteral("'%1' not found").arg(argument));
            else if (info.suffix().toLower() != QStringLiteral("transform"))
                fail(QStringLiteral("Unrecognized file suffix '%1' in '%2'").arg(info.suffix(), argument));
            else
                options.document = info.absoluteFilePath();
            // The stored path is absolute, so a later change of the working directory doesn't
            // affect it.
            continue;
        }
        const QString name = optionName(argument);
        if (name == QStringLiteral("log") || name == QStringLiteral("file")) {
            if (i + 1 >= arguments.size()) {
                fail(QStringLiteral("No value following %1 argument").arg(argument));
                continue;
            }
            // Stepping i past the value keeps it from being read again as a document or option. It
            // is taken as it stands, even with a leading dash: "-log -cli" names a log "-cli". A
            // repeated "-log" replaces the earlier one, while "-file" values add up in order.
            const QString value = arguments.at(++i);
            if (name == QStringLiteral("log"))
                options.logPath = value;
            else
                options.fileOverrides.append(value);
        } else if (name == QStringLiteral("cli")) {
            options.commandLineMode = true;
        } else if (name == QStringLiteral("verbose")) {
            options.verbose = true;
        } else if (name == QStringLiteral("new_window")) {
            options.newWindow = true;
        } else if (name == QStringLiteral("version")) {
            options.printVersion = true;
        } else if (name == QStringLiteral("build")) {
            options.printBuild = true;
        } else {
            // Quotes the argument as typed, not the lowercased name.
            fail(QStringLiteral("Unrecognized argument: %1").arg(argument));
        }
    }
    return options;
}
