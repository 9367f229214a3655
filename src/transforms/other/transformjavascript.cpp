#include "transforms/other/transformjavascript.h"

#include "core/itemstop.h"
#include "core/memoryceiling.h"
#include "core/numbertext.h"
#include "transform/parameter.h"
#include "transform/sourceitem.h"
#include "transforms/other/columnreferences.h"
#include "transforms/other/scriptprocess.h"

#include <QElapsedTimer>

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
// back, so that it never waits for the program nor the program for it.
constexpr int batchRows = 500;
constexpr int rowsAhead = 4 * batchRows;
// How long the program waits for a reply before it looks at the window.
constexpr int waitMilliseconds = 50;
// The worker stops its own calls at the time limit; past this much more,
// the program ends a worker that has not said so.
constexpr int silenceAfterLimit = 2000;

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

// A script may hold half the memory ceiling: the other half is left to the
// datasets of the flow, which the ceiling measures in the program itself.
ScriptProcess::Limits workerLimits()
{
    ScriptProcess::Limits limits;
    limits.callMilliseconds =
        testCallTimeLimit() > 0 ? testCallTimeLimit() : TransformJavascript::callTimeLimit;
    limits.memoryBytes = testMemoryLimit() > 0 ? testMemoryLimit()
                                               : qint64(MemoryCeiling::limitGB() * double(1 << 30) / 2);
    return limits;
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
    // Cells that were passed as undefined, of the rows sent and not done.
    std::deque<TypeProblem> typeProblems;
    int scriptErrors = 0;
    int typeErrors = 0;
    QStringList messages;
    QStringList typeErrorLines;
    QString stopMessage;
    QElapsedTimer sinceProgress;
    int reportedRow = -1;

    void sendRows(ScriptProcess &worker)
    {
        const int rowCount = input.rowCount();
        while (sent < rowCount && sent - done < rowsAhead) {
            const int count = qMin(batchRows, rowCount - sent);
            QByteArray request;
            FrameWriter frames(&request);
            QDataStream &stream = frames.begin(quint8(Request::Rows));
            stream << qint32(count) << qint32(columns.size());
            for (int row = sent; row < sent + count; ++row) {
                const QStringList &cells = input.constRow(DataIndex(row));
                for (int i = 0; i < columns.size(); ++i) {
                    if (!writeArgument(stream, cells.at(columns.at(i)), types.at(i)))
                        typeProblems.push_back({row, i});
                }
            }
            frames.end();
            worker.send(request);
            sent += count;
        }
    }

    // The rows not yet done go again to a new worker.
    void sendAgain()
    {
        sent = done;
        while (!typeProblems.empty() && typeProblems.back().row >= done)
            typeProblems.pop_back();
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
    const ScriptProcess::Limits limits = workerLimits();
    // A worker keeps the limits it was started with.
    if (m_worker && !(m_worker->limits() == limits))
        m_worker.reset();
    if (!m_worker) {
        auto worker = std::make_unique<ScriptProcess>(limits);
        QString reason;
        if (!worker->start(&reason)) {
            *failure = QStringLiteral("Error: the Javascript engine %1 could not be started: %2.")
                           .arg(ScriptProcess::workerPath(), reason);
            return false;
        }
        m_worker = std::move(worker);
    }
    QByteArray request;
    FrameWriter frames(&request);
    frames.begin(quint8(Request::Evaluate)) << program;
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
        ScriptReply reply;
        if (!reportAndGoOn() || !awaitReply(reply, reportAndGoOn)) {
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
        if (calls.done < rowCount && !makeFunction(calls.program, double(calls.done) / rowCount, &calls.stopMessage))
            return;
        calls.sendAgain();
    }
}

bool TransformJavascript::awaitReply(ScriptReply &reply, const std::function<bool()> &keepWaiting)
{
    for (;;) {
        if (m_worker->nextReply(reply, waitMilliseconds))
            return true;
        if (m_worker->quietMilliseconds() > m_worker->limits().callMilliseconds + silenceAfterLimit) {
            reply = ScriptReply();
            reply.kind = Reply::Stopped;
            return true;
        }
        if (!keepWaiting())
            return false;
    }
}
