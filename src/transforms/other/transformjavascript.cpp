#include "transforms/other/transformjavascript.h"

#include "core/itemstop.h"
#include "core/numbertext.h"
#include "transform/parameter.h"
#include "transform/sourceitem.h"
#include "transforms/other/columnreferences.h"
#include "transforms/other/scriptwatchdog.h"

#include <QElapsedTimer>
#include <QJSEngine>
#include <QJSValue>

namespace {

enum ValueType { StringType = 0, NumberType = 1, BooleanType = 2 };

const QString newNameName = QStringLiteral("New_Name");
const QString typeAsName = QStringLiteral("Type_As");
const QString scriptName = QStringLiteral("Script");

const QStringList typeChoices = {QStringLiteral("Number/Boolean/String"), QStringLiteral("String")};

constexpr int messageLines = 5;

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

// The cell as an argument of its column's type; undefined when it is not one.
QJSValue argumentOf(const QString &text, int type)
{
    if (type == NumberType) {
        // JavaScript numbers use '.' whatever the locale: read as C does.
        bool ok = false;
        const double value = text.toDouble(&ok);
        return ok ? QJSValue(value) : QJSValue(QJSValue::UndefinedValue);
    }
    if (type == BooleanType) {
        const QString trimmed = text.trimmed();
        if (trimmed == QLatin1String("true"))
            return QJSValue(true);
        if (trimmed == QLatin1String("false"))
            return QJSValue(false);
        return QJSValue(QJSValue::UndefinedValue);
    }
    return QJSValue(text);
}

// A script's value as text, and where an error value says it was raised.
struct ScriptValueText
{
    QString text;
    bool isError = false;
    int line = 0;
};

ScriptValueText scriptValueText(const QJSValue &value)
{
    ScriptValueText converted;
    converted.text = value.toString();
    converted.isError = value.isError();
    if (converted.isError)
        converted.line = value.property(QStringLiteral("lineNumber")).toInt();
    return converted;
}

} // namespace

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
    if (!m_engine)
        m_engine = std::make_unique<QJSEngine>();
    // An earlier run may have ended with an interrupted call.
    m_engine->setInterrupted(false);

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

    const int limit = testCallTimeLimit() > 0 ? testCallTimeLimit() : callTimeLimit;
    ScriptWatchdog watchdog(m_engine.get(), limit);
    auto stoppedText = [limit](const QString &where) {
        return QStringLiteral("Javascript stopped: %1 ran for more than %2 seconds.")
            .arg(where, QString::number(limit / 1000.0));
    };

    QStringList messages;
    // Turning a value into text may run script code too (its toString, a
    // getter): every conversion happens inside the watched window.
    watchdog.callStarted();
    QJSValue function = m_engine->evaluate(program, QString(), 1);
    const ScriptValueText made = function.isError() ? scriptValueText(function) : ScriptValueText();
    watchdog.callFinished();
    if (watchdog.fired() || function.isError() || !function.isCallable()) {
        // Calling what is not a function would fill the column with
        // "undefined" and report no error: say what is wrong instead.
        if (watchdog.fired())
            addWarning(stoppedText(QStringLiteral("the script")));
        else if (function.isError())
            addWarning(QStringLiteral("Error: %1 at script line %2.").arg(made.text, QString::number(made.line)));
        else
            addWarning(QStringLiteral("Error: the script does not make a function."));
        error = true;
        setResultText(QStringLiteral("Script error"));
        if (!name->toString().isEmpty())
            output.setColumnName(newColumn, name->toString());
        return output;
    }

    int scriptErrors = 0;
    int typeErrors = 0;
    QStringList typeErrorLines;
    QString stopMessage;
    QElapsedTimer sinceProgress;
    sinceProgress.start();
    QJSValueList arguments;
    const int rowCount = input.rowCount();
    int row = 0;
    for (; row < rowCount; ++row) {
        if (rowCount > 0 && (row % 1000 == 0 || sinceProgress.elapsed() >= progressInterval)) {
            emit processed(double(row) / rowCount);
            ItemStop::throwIfRecorded();
            sinceProgress.restart();
            if (stopRequestSource() && stopRequestSource()()) {
                stopMessage = QStringLiteral("Javascript stopped at dataset row %1.").arg(row + 1);
                break;
            }
        }
        const QStringList &cells = input.constRow(DataIndex(row));
        arguments.clear();
        for (int i = 0; i < columns.size(); ++i) {
            const QString &text = cells.at(columns.at(i));
            const QJSValue argument = argumentOf(text, types.at(i));
            if (argument.isUndefined()) {
                ++typeErrors;
                if (typeErrorLines.size() < messageLines)
                    typeErrorLines.append(
                        QStringLiteral("Cannot convert value '%1' in column '%2' row %3 to %4")
                            .arg(text, names.at(columns.at(i)), QString::number(row + 1),
                                 typeWord(types.at(i))));
            }
            arguments.append(argument);
        }

        watchdog.callStarted();
        const QJSValue result = function.call(arguments);
        const ScriptValueText value = scriptValueText(result);
        watchdog.callFinished();
        if (watchdog.fired()) {
            stopMessage = stoppedText(QStringLiteral("dataset row %1").arg(row + 1));
            break;
        }
        output.setValue(DataIndex(row), newColumn, value.text);
        if (value.isError) {
            ++scriptErrors;
            if (messages.size() < messageLines)
                messages.append(QStringLiteral("Error: %1 at script line %2 for dataset row %3.")
                                    .arg(value.text, QString::number(value.line), QString::number(row + 1)));
            else if (messages.size() == messageLines)
                messages.append(QStringLiteral("..."));
        }
    }

    if (scriptErrors > 0)
        messages.prepend(QStringLiteral("%1 Javascript error(s).").arg(scriptErrors));
    if (typeErrors > 0) {
        messages.append(QStringLiteral("%1 type error(s):").arg(typeErrors));
        messages.append(typeErrorLines);
        if (typeErrors > typeErrorLines.size())
            messages.append(QStringLiteral("..."));
    }
    if (!references.ambiguousTokens().isEmpty())
        messages.append(QStringLiteral("Ambiguous column name(s): %1, first column with name used")
                            .arg(references.ambiguousTokens().join(QStringLiteral(", "))));
    // A stopped run has left rows without values: that is an error of the item.
    if (!stopMessage.isEmpty()) {
        messages.prepend(stopMessage);
        error = true;
    }
    for (const QString &message : qAsConst(messages))
        addWarning(message);

    if (!name->toString().isEmpty())
        output.setColumnName(newColumn, name->toString());
    setResultText(QStringLiteral("%1 evaluated, %2 Javascript errors")
                      .arg(formatInt(row - scriptErrors, true), formatInt(scriptErrors, true)));
    return output;
}
