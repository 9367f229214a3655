#pragma once

#include "transform/transform.h"

#include <functional>
#include <memory>

class ScriptProcess;
struct ScriptReply;

// Appends a column computed for every row by a JavaScript function body that
// the user writes; the body refers to columns as "$(name)" or "$(n)", which
// become the function's parameters. The engine lives as long as the object,
// so globals a script assigns carry over from row to row and run to run.
//
// A script cannot take the program with it: the engine runs in a worker
// process of its own (ScriptProcess) under a memory cap, the share of the
// memory ceiling that the program and the other items' workers leave, and
// the program ends the worker whatever the script is doing. The worker runs
// in the document's locale. A call that runs longer than callTimeLimit (in
// processor time, which a busy machine does not stretch) ends the run there
// with an error; a worker that runs out of memory makes its row's value an
// error, and the run goes on in a new worker, whose globals start anew. The
// run reports progress at least every progressInterval, while a call runs
// too, so that the window stays responsive and a stop request ends the run,
// in the middle of a call too.
class TransformJavascript : public Transform
{
    Q_OBJECT

public:
    TransformJavascript();
    ~TransformJavascript() override;

    int typeId() const override { return 27; }
    QSet<QString> keywords() const override;
    int category() const override { return Other; }
    bool isAdvanced() const override { return true; }
    bool supportsCompareChanges() const override { return false; }
    bool keepsCellMarks() const override { return false; }
    void createParameters(const QList<SourceItem *> &inputs, bool applyDefaults) override;
    std::unique_ptr<Transform> clone() const override;
    QString displayName() const override;
    QString typeName() const override;
    Dataset execute(const QList<SourceItem *> &inputs, bool &error) override;
    QString description() const override;
    int minimumInputs() const override { return 1; }
    int maximumInputs() const override { return 1; }
    bool usesDateFormats() const override { return false; }

    static constexpr int callTimeLimit = 5000; // milliseconds for one call
    static constexpr int progressInterval = 200; // milliseconds
    // The layer that runs the flow tells whether the user asked to stop.
    static void setStopRequestSource(const std::function<bool()> &source);
    // For tests: a shorter limit than callTimeLimit; 0 restores it.
    static void setCallTimeLimitForTesting(int milliseconds);
    // For tests: the worker's memory cap in bytes; 0 restores the cap that
    // the memory ceiling gives.
    static void setMemoryLimitForTesting(qint64 bytes);

private:
    struct RowCalls;

    // Starts a worker when there is none and makes the function in it,
    // reporting the progress meanwhile; false, with the warning, when that
    // fails.
    bool makeFunction(const QString &program, double progress, QString *failure);
    // Calls the function for every row, from the first without a value.
    void callRows(RowCalls &calls);
    // Takes the worker's next reply. While none comes, keepWaiting runs every
    // little while and may give up (false). A worker busy for long past its
    // time limit without a word counts as stopped by it.
    bool awaitReply(ScriptReply &reply, const std::function<bool()> &keepWaiting);
    // Has the worker of a finished run give back what its scripts no longer
    // hold, before the next items run.
    void collectGarbage();

    std::unique_ptr<ScriptProcess> m_worker;
};
