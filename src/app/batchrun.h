#pragma once

#include "core/protectedfiles.h"

#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QList>
#include <QMap>
#include <QObject>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <memory>

class GraphScene;
class IONode;
class LogFile;
class OutputNode;

// One cell of the batch table: a location as typed (an input's may hold
// wildcards and "[sheet, ...]"), or the mark of an output that writes
// multiple files.
struct BatchCell
{
    QString text;
    bool multipleFiles = false;
};
// The cells of one row by column alias.
using BatchRow = QHash<QString, BatchCell>;

struct BatchRunOptions
{
    bool verbose = false;
    bool clearBeforeAppend = false;
    // Empty: no log file. File-name macros are expanded when the batch starts.
    QString logFile;
    bool appendToLog = false;
};

// Runs a document once per row of a batch table, and once per combination of
// the files that a row's input locations name. Every run works on a copy of
// the scene, so the document itself is never run or changed. The lines of the
// batch log are announced with lineWritten and, when a log file is open,
// written to it.
class BatchRun : public QObject
{
    Q_OBJECT

public:
    // Input alias -> its locations (file, or file followed by "[sheet]").
    using AliasTable = QHash<QString, QStringList>;

    // inputs and outputs: the scene's items that take part (BatchItems).
    BatchRun(const GraphScene *scene, const QList<IONode *> &inputs, const QList<IONode *> &outputs,
             const QString &documentPath, QObject *parent = nullptr);
    ~BatchRun() override;

    // Synchronous; pending events are processed between runs.
    void run(const QList<BatchRow> &rows, const BatchRunOptions &options);
    // Honoured before the next run starts; the run under way finishes.
    void requestStop() { m_stopRequested = true; }
    bool isStopRequested() const { return m_stopRequested; }

    // Every combination of one location per alias, in the key order of the
    // table; the first alias varies slowest.
    static QList<QStringList> locationCombinations(const AliasTable &table);
    // The files a cell's text names: itself when it exists, or the matches of
    // a wildcard; each file once per sheet of its bracketed sheet list.
    QStringList inputLocations(const IONode *input, const QString &cellText);
    // The files a location names, its sheet list left out: itself when it
    // exists, or the matches of a wildcard.
    QStringList filesNamedBy(const QString &path) const;
    // One of the logs that this batch's log name gives.
    bool isBatchLog(const QFileInfo &file) const;

signals:
    void lineWritten(const QString &text, bool warning);
    void rowStarted(int row);
    void rowProgress(int row, int percent);

private:
    struct Totals;
    struct OutputAction
    {
        QString text;
        // Its result is checked after the run.
        bool checked = true;
        bool warning = false;
        bool error = false;
        // What clearing the output's sheet removed with its rows.
        QStringList warnings;
    };

    void writeLine(const QString &text, bool warning = false);
    // The document and every file the rows read: neither the log nor the
    // clearing of an output may write over or delete them.
    ProtectedFiles filesOfTheBatch(const QList<BatchRow> &rows) const;
    // The log's name, known before any wildcard is expanded.
    void nameLogFile(const BatchRunOptions &options);
    void openLogFile(const BatchRunOptions &options);
    // The files the batch writes (sameFileKey): its log and every run's
    // single-file outputs, as their names resolve.
    QSet<QString> filesTheBatchWrites(const QList<BatchRow> &rows);
    // Empties an Append target before its first append; the reason when it may not.
    QString clearFile(const QString &path) const;
    // Empties an Excel Append target's sheet before its first append.
    OutputAction clearSheet(const OutputNode *output, const QString &path, const QString &sheet) const;
    void closeLogFile();
    // False when the batch is to end.
    bool runRow(int row, const BatchRow &cells, const BatchRunOptions &options, Totals &totals);
    // False when the batch was stopped before the run.
    bool runOnce(const QStringList &aliases, const QStringList &combination, const BatchRow &cells,
                 const BatchRunOptions &options, Totals &totals);
    // What writing the output will do.
    OutputAction outputAction(OutputNode *output, bool clearBeforeAppend);
    void writeTotals(const Totals &totals, qint64 elapsedMs);

    const GraphScene *m_scene;
    QList<IONode *> m_inputs;
    QList<IONode *> m_outputs;
    QString m_documentPath;
    bool m_stopRequested = false;
    std::unique_ptr<LogFile> m_logFile;
    // The logs that the log's name gives at any time, this batch's and the
    // earlier ones beside it: no wildcard reads them. Empty without a log.
    QString m_logPath;
    QString m_logFolder;
    QRegularExpression m_logNames;
    ProtectedFiles m_protectedFiles;
    QSet<QString> m_writtenFiles;
    int m_errors = 0;
    // The files (and sheets) already cleared before their first append in
    // this batch, by every key they are known by (sameFileKey, sameNameKey).
    QSet<QString> m_clearedFiles;
};
