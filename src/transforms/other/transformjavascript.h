#pragma once

#include "transform/transform.h"

#include <functional>
#include <memory>

class QJSEngine;

// Appends a column computed for every row by a JavaScript function body that
// the user writes; the body refers to columns as "$(name)" or "$(n)", which
// become the function's parameters. The engine lives as long as the object,
// so globals a script assigns carry over from row to row and run to run.
//
// A script cannot hang the program: a watchdog interrupts a call that runs
// longer than callTimeLimit and the run ends there with an error, and the
// run reports progress at least every progressInterval so that the window
// stays responsive and a stop request ends it between two rows.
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

private:
    std::unique_ptr<QJSEngine> m_engine;
};
