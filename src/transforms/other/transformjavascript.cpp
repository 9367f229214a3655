#include "transforms/other/transformjavascript.h"

#include "core/itemstop.h"
#include "core/memoryceiling.h"
#include "core/numbertext.h"
#include "transform/parameter.h"
#include "transform/sourceitem.h"
#include "transforms/other/columnreferences.h"
#include "transforms/other/scriptprocess.h"

#include <QElapsedTimer>
#include <QLocale>

#include <deque>

using namespace ScriptProtocol;

namespace {

enum ValueType { StringType = 0, NumberType = 1, BooleanType = 2 };

const QString newNameName = QStringLiteral("New_Name");
const QString typeAsName = QStringLiteral("Type_As");
const QString scriptName = QStringLiteral("Script");

const QStringList typeChoices = {QStringLiteral("Number/Boolean/String"), QStringLiteral("String")};

constexpr int messageLines = 5;

// Rows go to the worker in batches, a few ahead of the values that came
// back, so that it never waits for the program nor the program for it. A
// batch is bounded in bytes too, so that wide rows never make a request
// larger than the program and the worker can hold.
constexpr int batchRows = 500;
constexpr qint64 batchBytes = 1 << 20;
constexpr int batchesAhead = 4;
// A row's arguments may take at most this share of the worker's cap: the
// worker holds the request and the arguments made from it, and the script
// needs room of its own.
constexpr int rowShareOfCap = 3;
// No request is larger, whatever the cap.
constexpr qint64 largestRowBytes = qint64(1) << 30;
// How long the program waits for a reply before it looks at the window.
constexpr int waitMilliseconds = 50;
// The worker stops its own calls at the time limit, counted in the
// processor time they use; past this much more of it, the program ends a
// worker that has not said so. A worker that is neither busy nor heard from
// for long past the limit (stopped, or stuck in the system) is ended too.
constexpr int silenceAfterLimit = 2000;
constexpr int idleAfterLimit = 60000;

std::function<bool()> &stopRequestSource()
{
    static std::function<bool()> source;
    return source;
}

int &testCallTimeLimit()
{
    static int limit = 0;
    return limit;
}

qint64 &testMemoryLimit()
{
    static qint64 limit = 0;
    return limit;
}

int callMilliseconds()
{
    return testCallTimeLimit() > 0 ? testCallTimeLimit() : TransformJavascript::callTimeLimit;
}

// A script may hold half the memory ceiling: the other half is left to the
// datasets of the flow, which the ceiling measures in the program. And the
// workers of all the items count against the ceiling with the program, so a
// worker takes no more than the share the program and the other workers leave
// when its run starts (they hold still while it runs: one item runs at a time).
qint64 workerMemoryShare(const ScriptProcess *worker)
{
    if (testMemoryLimit() > 0)
        return testMemoryLimit();
    const double gigabyte = double(1 << 30);
    const double ceiling = MemoryCeiling::limitGB() * gigabyte;
    const double heldElsewhere = MemoryCeiling::usedGB() * gigabyte - double(worker ? worker->heldBytes() : 0);
    // A cap of nothing would not start the worker: what it cannot hold ends
    // its calls with the memory error.
    return qMax(qint64(qMin(ceiling / 2, ceiling - heldElsewhere)), qint64(1 << 20));
}

QString typeWord(int type)
{
    switch (type) {
    case NumberType:
        return QStringLiteral("Number");
    case BooleanType:
        return QStringLiteral("Boolean");
    default:
        return QStringLiteral("String");
    }
}

QString stoppedText(int limit, const QString &where)
{
    return QStringLiteral("Javascript stopped: %1 ran for more than %2 seconds.")
        .arg(where, QString::number(limit / 1000.0));
}

// The value of a row whose call ended the worker.
QString endedText(EndReason reason)
{
    return reason == EndReason::Memory ? QStringLiteral("Error: the script used more memory than allowed")
                                       : QStringLiteral("Error: the Javascript engine failed");
}

// The bytes that writeArgument writes for the cell, at the most.
qint64 argumentBytes(const QString &text, int type)
{
    constexpr qint64 tagAndNumber = 1 + 8;
    constexpr qint64 tagAndLength = 1 + 4;
    return type == StringType ? tagAndLength + 2 * qint64(text.size()) : tagAndNumber;
}

// The bytes of arguments a row may take.
qint64 rowLimit(const ScriptProcess &worker)
{
    return qMin(worker.limits().memoryBytes / rowShareOfCap, largestRowBytes);
}

QString megabytes(qint64 bytes)
{
    return QString::number(double(bytes) / double(1 << 20), 'f', 1);
}

// Writes the cell as an argument of its column's type; false when it is not
// one, and undefined is passed.
bool writeArgument(QDataStream &stream, const QString &text, int type)
{
    if (type == NumberType) {
        // JavaScript numbers use '.' whatever the locale: read as C does.
        bool ok = false;
        const double value = text.toDouble(&ok);
        if (ok)
            stream << quint8(ArgumentTag::Number) << value;
        else
            stream << quint8(ArgumentTag::Undefined);
        return ok;
    }
    if (type == BooleanType) {
        const QString trimmed = text.trimmed();
        const bool isTrue = trimmed == QLatin1String("true");
        if (!isTrue && trimmed != QLatin1String("false")) {
            stream << quint8(ArgumentTag::Undefined);
            return false;
        }
        stream << quint8(ArgumentTag::Boolean) << isTrue;
        return true;
    }
    stream << quint8(ArgumentTag::String) << text;
    return true;
}

struct TypeProblem
{
    int row;
    int argument;
};

} // namespace

// One run of the function over the rows: what was sent, what came back, and
// the tallies of the messages.
struct TransformJavascript::RowCalls
{
    const Dataset &input;
    const QStringList &names;
    const QList<int> &columns;
    const QList<int> &types;
    const QString &program;
    Dataset &output;
    const DataIndex newColumn;
    int limit = 0;

    int done = 0; // rows with their values
    int sent = 0;
    // The row after each batch sent, of the batches not done.
    std::deque<int> batchEnds;
    qint64 largestRow = 0; // bytes of arguments
    // Rows not sent for being larger, of the rows up to sent and not done.
    std::deque<int> tooLargeRows;
    // Cells that were passed as undefined, of the rows sent and not done.
    std::deque<TypeProblem> typeProblems;
    int scriptErrors = 0;
    int typeErrors = 0;
    QStringList messages;
    QStringList typeErrorLines;
    QString stopMessage;
    QElapsedTimer sinceProgress;
    int reportedRow = -1;

    qint64 rowBytes(int row) const
    {
        const QStringList &cells = input.constRow(DataIndex(row));
        qint64 bytes = 0;
        for (int i = 0; i < columns.size(); ++i)
            bytes += argumentBytes(cells.at(columns.at(i)), types.at(i));
        return bytes;
    }

    void sendRows(ScriptProcess &worker)
    {
        const int rowCount = input.rowCount();
        while (!batchEnds.empty() && batchEnds.front() <= done)
            batchEnds.pop_front();
        while (sent < rowCount && int(batchEnds.size()) < batchesAhead) {
            // The rows of the batch, as many as fit, but at least one.
            QVector<int> rows;
            qint64 bytes = 0;
            for (; sent < rowCount && rows.size() < batchRows; ++sent) {
                const qint64 size = rowBytes(sent);
                if (size > largestRow) {
                    tooLargeRows.push_back(sent);
                    continue;
                }
                if (!rows.isEmpty() && bytes + size > batchBytes)
                    break;
                rows.append(sent);
                bytes += size;
            }
            if (rows.isEmpty())
                continue;
            QByteArray request;
            request.reserve(int(bytes + 32));
            FrameWriter frames(&request);
            QDataStream &stream = frames.begin(quint8(Request::Rows));
            stream << qint32(rows.size()) << qint32(columns.size());
            for (const int row : qAsConst(rows)) {
                const QStringList &cells = input.constRow(DataIndex(row));
                for (int i = 0; i < columns.size(); ++i) {
                    if (!writeArgument(stream, cells.at(columns.at(i)), types.at(i)))
                        typeProblems.push_back({row, i});
                }
            }
            frames.end();
            worker.send(request);
            batchEnds.push_back(sent);
        }
    }

    // The rows not yet done go again to a new worker.
    void sendAgain()
    {
        sent = done;
        batchEnds.clear();
        while (!typeProblems.empty() && typeProblems.back().row >= done)
            typeProblems.pop_back();
        while (!tooLargeRows.empty() && tooLargeRows.back() >= done)
            tooLargeRows.pop_back();
    }

    // Gives the next row its error when it was too large to send; false when
    // it was sent and its value is to come from the worker.
    bool finishTooLargeRow()
    {
        if (tooLargeRows.empty() || tooLargeRows.front() != done)
            return false;
        tooLargeRows.pop_front();
        finishRow(QStringLiteral("Error: the row is too large to pass to the script"),
                  QStringLiteral("Error: dataset row %1 is too large to pass to the script: its values take %2 MB, "
                                 "scripts may take %3 MB a row with the memory allowed in 'Preferences'.")
                      .arg(QString::number(done + 1), megabytes(rowBytes(done)), megabytes(largestRow)));
        return true;
    }

    // The next row's value, with its warning when it is an error.
    void finishRow(const QString &value, const QString &error)
    {
        output.setValue(DataIndex(done), newColumn, value);
        if (!error.isEmpty()) {
            ++scriptErrors;
            if (messages.size() < messageLines)
                messages.append(error);
            else if (messages.size() == messageLines)
                messages.append(QStringLiteral("..."));
        }
        for (; !typeProblems.empty() && typeProblems.front().row == done; typeProblems.pop_front()) {
            ++typeErrors;
            if (typeErrorLines.size() < messageLines) {
                const int argument = typeProblems.front().argument;
                const int column = columns.at(argument);
                typeErrorLines.append(QStringLiteral("Cannot convert value '%1' in column '%2' row %3 to %4")
                                          .arg(input.cell(DataIndex(done), DataIndex(column)), names.at(column),
                                               QString::number(done + 1), typeWord(types.at(argument))));
            }
        }
        ++done;
    }

    bool progressDue() const
    {
        return (done % 1000 == 0 && done != reportedRow) || sinceProgress.elapsed() >= progressInterval;
    }
};

TransformJavascript::TransformJavascript() = default;

TransformJavascript::~TransformJavascript() = default;

void TransformJavascript::setStopRequestSource(const std::function<bool()> &source)
{
    stopRequestSource() = source;
}

void TransformJavascript::setCallTimeLimitForTesting(int milliseconds)
{
    testCallTimeLimit() = milliseconds;
}

void TransformJavascript::setMemoryLimitForTesting(qint64 bytes)
{
    testMemoryLimit() = bytes;
}

QSet<QString> TransformJavascript::keywords() const
{
    QSet<QString> words = Transform::keywords();
    for (const char *word :
         {"scripting", "arithmetic", "calculates", "maths", "formulas", "equations", "expressions",
          "numberic", "numbers", "dates", "text", "strings", "program", "custom", "coding", "code",
          "ecma", "javascript"})
        words << QLatin1String(word);
    return words;
}

void TransformJavascript::createParameters(const QList<SourceItem *> &inputs, bool applyDefaults)
{
    Transform::createParameters(inputs, applyDefaults);

    auto name = std::make_unique<Parameter>(ParameterKind::Text, newNameName,
                                            QStringLiteral("New column name"),
                                            QStringLiteral("Javascript"));
    name->setToolTip(QStringLiteral("The name for the new column."));
    addOption(std::move(name));

    auto typeAs = std::make_unique<Parameter>(ParameterKind::Selection, typeAsName,
                                              QStringLiteral("Type columns as"),
                                              typeChoices.first(), typeChoices);
    typeAs->setToolTip(
        QStringLiteral("Whether to type values as Number/Boolean/String (according to column "
                       "contents) or all as String."));
    applyDefault(applyDefaults, addOption(std::move(typeAs)));

    auto script = std::make_unique<Parameter>(ParameterKind::Script, scriptName,
                                              QStringLiteral("Javascript"),
                                              inputs.isEmpty() ? nullptr : inputs.first());
    script->setValue(
        QStringLiteral("// see help (? button top right) for details\nreturn \"Hello world!\";"));
    addOption(std::move(script));
}

std::unique_ptr<Transform> TransformJavascript::clone() const
{
    return cloneAs<TransformJavascript>();
}

QString TransformJavascript::displayName() const
{
    return QStringLiteral("Javascript");
}

QString TransformJavascript::typeName() const
{
    return QStringLiteral("Javascript");
}

QString TransformJavascript::description() const
{
    return QStringLiteral("Script your own custom transform in Javascript.");
}

Dataset TransformJavascript::execute(const QList<SourceItem *> &inputs, bool &error)
{
    Dataset output;
    if (inputs.size() != 1)
        return output;
    const Dataset &input = inputs.first()->dataset();
    output = input;
    const Parameter *name = optionByName(newNameName);
    const Parameter *script = optionByName(scriptName);
    const Parameter *typeAs = optionByName(typeAsName);
    if (!name || !script || !typeAs)
        return output;

    output.addColumn();
    const DataIndex newColumn = output.lastColumn();

    const QStringList names = input.columnNames();
    const ColumnReferences references(script->toString(), names);
    const QList<int> columns = references.referencedColumns();
    QStringList parameterNames;
    for (const int column : columns)
        parameterNames.append(QStringLiteral("col_%1_var").arg(column + 1));
    // The closing brace goes on a line of its own, so that a script ending in
    // a line comment does not comment it out.
    const QString program = QStringLiteral("(function( %1 ) { %2\n})")
                                .arg(parameterNames.join(QStringLiteral(", ")),
                                     references.withColumnNames(QStringLiteral("col_%1_var")));

    const bool typed = typeAs->toString() == typeChoices.first();
    QList<int> types;
    for (const int column : columns) {
        int type = StringType;
        if (typed && input.isNumericColumn(DataIndex(column), false, 100))
            type = NumberType;
        else if (typed && input.isBooleanColumn(DataIndex(column)))
            type = BooleanType;
        types.append(type);
        addInformation(QStringLiteral("Column '%1' passed as Javascript %2 type")
                           .arg(names.at(column), typeWord(type)));
    }

    RowCalls calls{input, names, columns, types, program, output, newColumn};
    QString failure;
    try {
        if (!makeFunction(program, 0.0, &failure)) {
            addWarning(failure);
            error = true;
            setResultText(QStringLiteral("Script error"));
            if (!name->toString().isEmpty())
                output.setColumnName(newColumn, name->toString());
            return output;
        }
        callRows(calls);
        collectGarbage();
    } catch (...) {
        // Stopped or out of memory: the worker is in the middle of the rows.
        m_worker.reset();
        throw;
    }

    QStringList &messages = calls.messages;
    if (calls.scriptErrors > 0)
        messages.prepend(QStringLiteral("%1 Javascript error(s).").arg(calls.scriptErrors));
    if (calls.typeErrors > 0) {
        messages.append(QStringLiteral("%1 type error(s):").arg(calls.typeErrors));
        messages.append(calls.typeErrorLines);
        if (calls.typeErrors > calls.typeErrorLines.size())
            messages.append(QStringLiteral("..."));
    }
    if (!references.ambiguousTokens().isEmpty())
        messages.append(QStringLiteral("Ambiguous column name(s): %1, first column with name used")
                            .arg(references.ambiguousTokens().join(QStringLiteral(", "))));
    // A stopped run has left rows without values: that is an error of the item.
    if (!calls.stopMessage.isEmpty()) {
        messages.prepend(calls.stopMessage);
        error = true;
    }
    addWarnings(messages);

    if (!name->toString().isEmpty())
        output.setColumnName(newColumn, name->toString());
    setResultText(QStringLiteral("%1 evaluated, %2 Javascript errors")
                      .arg(formatInt(calls.done - calls.scriptErrors, true), formatInt(calls.scriptErrors, true)));
    return output;
}

bool TransformJavascript::makeFunction(const QString &program, double progress, QString *failure)
{
    // The share of memory left to the worker is measured after the ceiling
    // has been checked (and maybe raised).
    reportProgress(progress);
    // A worker keeps the time limit it was started with; its memory cap moves.
    if (m_worker && m_worker->limits().callMilliseconds != callMilliseconds())
        m_worker.reset();
    if (m_worker)
        m_worker->setMemoryLimit(workerMemoryShare(m_worker.get()));
    if (!m_worker) {
        ScriptProcess::Limits limits;
        limits.callMilliseconds = callMilliseconds();
        limits.memoryBytes = workerMemoryShare(nullptr);
        auto worker = std::make_unique<ScriptProcess>(limits);
        QString reason;
        if (!worker->start(&reason)) {
            *failure = QStringLiteral("Error: the Javascript engine %1 could not be started: %2.")
                           .arg(ScriptProcess::workerPath(), reason);
            return false;
        }
        m_worker = std::move(worker);
    }
    const ScriptProcess::Limits limits = m_worker->limits();
    const QLocale locale;
    QByteArray request;
    FrameWriter frames(&request);
    frames.begin(quint8(Request::Evaluate))
        << program << qint32(locale.language()) << qint32(locale.script()) << qint32(locale.country());
    frames.end();
    m_worker->send(request);
    ScriptReply reply;
    awaitReply(reply, [this, progress] {
        reportProgress(progress);
        return true;
    });
    if (reply.kind == Reply::Made) {
        if (!reply.isError && reply.callable)
            return true;
        // Calling what is not a function would fill the column with
        // "undefined" and report no error: say what is wrong instead.
        *failure = reply.isError ? QStringLiteral("Error: %1 at script line %2.").arg(reply.text, QString::number(reply.line))
                                 : QStringLiteral("Error: the script does not make a function.");
        return false;
    }
    m_worker.reset();
    *failure = reply.kind == Reply::Stopped ? stoppedText(limits.callMilliseconds, QStringLiteral("the script"))
                                            : endedText(reply.reason) + QLatin1Char('.');
    return false;
}

void TransformJavascript::callRows(RowCalls &calls)
{
    calls.limit = m_worker->limits().callMilliseconds;
    calls.largestRow = rowLimit(*m_worker);
    calls.sinceProgress.start();
    const int rowCount = calls.input.rowCount();
    // Reports progress; false when the run is to stop there.
    auto reportAndGoOn = [this, &calls, rowCount] {
        if (!calls.progressDue())
            return true;
        reportProgress(double(calls.done) / rowCount);
        calls.sinceProgress.restart();
        calls.reportedRow = calls.done;
        if (stopRequestSource() && stopRequestSource()()) {
            calls.stopMessage = QStringLiteral("Javascript stopped at dataset row %1.").arg(calls.done + 1);
            return false;
        }
        return true;
    };
    while (calls.done < rowCount) {
        calls.sendRows(*m_worker);
        if (!reportAndGoOn()) {
            m_worker.reset();
            return;
        }
        if (calls.finishTooLargeRow())
            continue;
        ScriptReply reply;
        if (!awaitReply(reply, reportAndGoOn)) {
            m_worker.reset();
            return;
        }
        if (reply.kind == Reply::Result) {
            calls.finishRow(reply.text, reply.isError ? QStringLiteral("Error: %1 at script line %2 for dataset row %3.")
                                                            .arg(reply.text, QString::number(reply.line),
                                                                 QString::number(calls.done + 1))
                                                      : QString());
            continue;
        }
        m_worker.reset();
        if (reply.kind == Reply::Stopped) {
            calls.stopMessage = stoppedText(calls.limit, QStringLiteral("dataset row %1").arg(calls.done + 1));
            return;
        }
        // The worker ended in this row's call: the next rows go to a new one.
        const QString value = endedText(reply.reason);
        calls.finishRow(value, QStringLiteral("%1 at dataset row %2.").arg(value, QString::number(calls.done + 1)));
        if (calls.done == rowCount)
            return;
        if (!makeFunction(calls.program, double(calls.done) / rowCount, &calls.stopMessage))
            return;
        calls.largestRow = rowLimit(*m_worker);
        calls.sendAgain();
    }
}

void TransformJavascript::collectGarbage()
{
    if (!m_worker)
        return;
    QByteArray request;
    FrameWriter frames(&request);
    frames.begin(quint8(Request::Collect));
    frames.end();
    m_worker->send(request);
    ScriptReply reply;
    awaitReply(reply, [this] {
        reportProgress(1.0);
        return true;
    });
    if (reply.kind != Reply::Collected)
        m_worker.reset();
}

bool TransformJavascript::awaitReply(ScriptReply &reply, const std::function<bool()> &keepWaiting)
{
    for (;;) {
        if (m_worker->nextReply(reply, waitMilliseconds))
            return true;
        const int limit = m_worker->limits().callMilliseconds;
        if (m_worker->busyQuietMilliseconds() > limit + silenceAfterLimit
            || m_worker->quietMilliseconds() > limit + idleAfterLimit) {
            reply = ScriptReply();
            reply.kind = Reply::Stopped;
            return true;
        }
        if (!keepWaiting())
            return false;
    }
}
