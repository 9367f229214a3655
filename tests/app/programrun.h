// Runs the real dartfold program on real files, with its settings, data and
// temporary folders inside one temporary folder, so that a test never
// touches the user's own.
#pragma once

#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextStream>

#include <memory>
#include "testwaits.h"

struct ProgramResult
{
    int exitCode = -1; // -2 when a signal ended the program
    int signal = 0;    // that signal (9: killed, as the kernel does when the machine runs out of memory)
    QString standardOutput;
    QString standardError;
    bool finished = false;

    QStringList outputLines() const { return lines(standardOutput); }
    // Whether the report holds this warning, or no warning at all when empty.
    bool warnsOf(const QString &warning) const
    {
        if (warning.isEmpty())
            return !standardOutput.contains(QLatin1String("Warning"));
        return standardOutput.contains(QStringLiteral("  Warning: ") + warning);
    }
    // How the run ended and all it printed, for the message of a failed check.
    QString report() const
    {
        const QString end = signal != 0 ? QStringLiteral("ended by signal %1").arg(signal)
                                         : QStringLiteral("exit code %1").arg(exitCode);
        return end + QLatin1Char('\n') + standardOutput + standardError;
    }
    // Without the colour codes around warnings.
    QStringList errorLines() const
    {
        QString plain = standardError;
        plain.remove(QStringLiteral("\033[31m")).remove(QStringLiteral("\033[0m"));
        return lines(plain);
    }

private:
    static QStringList lines(const QString &text)
    {
        QStringList result = text.split(QLatin1Char('\n'));
        if (!result.isEmpty() && result.last().isEmpty())
            result.removeLast();
        return result;
    }
};

class ProgramRunner
{
public:
    ProgramRunner()
    {
        Q_ASSERT(m_home.isValid());
    }

    // How long a run may take: programRunMs, unless the runs are slow by
    // nature (slowProgramRunMs).
    void setRunWait(int milliseconds) { m_runWait = milliseconds; }

    QString folder() const { return m_home.path(); }
    QString path(const QString &name) const { return m_home.filePath(name); }

    void writeFile(const QString &name, const QByteArray &bytes) const
    {
        QFile file(path(name));
        if (file.open(QIODevice::WriteOnly))
            file.write(bytes);
    }
    QByteArray readFile(const QString &name) const
    {
        QFile file(name.startsWith(QLatin1Char('/')) ? name : path(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // shellSetup: commands for /bin/sh to run first in the program's process
    // ("ulimit -f 16"), which then becomes the program.
    ProgramResult run(const QStringList &arguments, const QString &workingFolder = QString(),
                      const QString &shellSetup = QString()) const
    {
        if (shellSetup.isEmpty())
            return start(QStringLiteral(DARTFOLD_BINARY), arguments, workingFolder);
        return start(QStringLiteral("/bin/sh"),
                     QStringList{QStringLiteral("-c"), shellSetup + QStringLiteral("; exec \"$0\" \"$@\""),
                                 QStringLiteral(DARTFOLD_BINARY)}
                         + arguments,
                     workingFolder);
    }

    // The program run as run() does under a memory ceiling of ceilingGB (its
    // settings written for the run, then removed), and its peak resident
    // memory in *peakGB, as Python reports a child's.
    ProgramResult runMeasured(const QStringList &arguments, double ceilingGB, double *peakGB) const
    {
        QDir(folder()).mkpath(QStringLiteral(".config/Penwick"));
        const QString settings = path(QStringLiteral(".config/Penwick/Dartfold.conf"));
        writeFile(QStringLiteral(".config/Penwick/Dartfold.conf"),
                  "[General]\nmax_memory_usage=" + QByteArray::number(ceilingGB) + '\n');
        const QString peakFile = path(QStringLiteral("peak.txt"));
        QFile::remove(peakFile);
        const QString measured = QStringLiteral(
            "exec /usr/bin/python3 -c 'import resource, subprocess, sys; code = subprocess.call(sys.argv[2:]); "
            "open(sys.argv[1], \"w\").write(str(resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss)); "
            "sys.exit(code)' '%1' \"$0\" \"$@\"").arg(peakFile);
        const ProgramResult result = run(arguments, QString(), measured);
        QFile::remove(settings);
        *peakGB = readFile(QStringLiteral("peak.txt")).toDouble() / double(1 << 20);
        return result;
    }

    // The program with a terminal for its standard output and error, made by
    // script(1): both streams arrive on standard output, lines ending in
    // "\r\n". The arguments must hold no blanks or quotes. Not finished when
    // no terminal could be made.
    ProgramResult runOnTerminal(const QStringList &arguments) const
    {
        const QString command = (QStringList{QStringLiteral(DARTFOLD_BINARY)} + arguments).join(QLatin1Char(' '));
        return start(QStringLiteral("script"),
                     {QStringLiteral("-qec"), command, QStringLiteral("/dev/null")}, QString());
    }

    // The program started and left running, on Qt's platform without a
    // screen so that a window needs no display; the caller ends it.
    std::unique_ptr<QProcess> startProgram(const QStringList &arguments) const
    {
        auto process = std::make_unique<QProcess>();
        QProcessEnvironment environment = programEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        process->setProcessEnvironment(environment);
        process->setWorkingDirectory(folder());
        process->start(QStringLiteral(DARTFOLD_BINARY), arguments);
        return process;
    }

private:
    QProcessEnvironment programEnvironment() const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), folder());
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), path(QStringLiteral(".config")));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), path(QStringLiteral(".local/share")));
        environment.insert(QStringLiteral("TMPDIR"), folder());
        // As on a server: no display at all.
        environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
        environment.remove(QStringLiteral("DISPLAY"));
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        return environment;
    }

    ProgramResult start(const QString &program, const QStringList &arguments, const QString &workingFolder) const
    {
        QProcess process;
        process.setProcessEnvironment(programEnvironment());
        process.setWorkingDirectory(workingFolder.isEmpty() ? folder() : workingFolder);
        process.start(program, arguments);
        ProgramResult result;
        result.finished = process.waitForFinished(m_runWait);
        const bool crashed = process.exitStatus() == QProcess::CrashExit;
        result.exitCode = crashed ? -2 : process.exitCode();
        // After a crash the toolkit gives the signal as the exit code.
        result.signal = crashed ? process.exitCode() : 0;
        result.standardOutput = QString::fromUtf8(process.readAllStandardOutput());
        result.standardError = QString::fromUtf8(process.readAllStandardError());
        return result;
    }

    QTemporaryDir m_home;
    int m_runWait = programRunMs;
};
