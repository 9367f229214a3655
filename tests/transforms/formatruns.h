// One run of a format kind on an input written as lines (see rowtables.h),
// with everything the run reports.
#pragma once

#include "rowtables.h"
#include "slicetestsources.h"

#include <QSignalSpy>
#include <QVariantMap>

const int formatItemId = 3;

struct FormatRun
{
    QStringList output;
    QString result;
    QStringList warnings;
    QStringList information;
    bool error = false;
    QList<double> progress;
    // The input is never changed.
    bool inputKept = false;
};

// The 1-based column numbers as a multiple-columns value; a number beyond the
// input stands for a column that the input no longer has.
inline QVariant columnsValue(const QList<int> &numbers)
{
    QList<ColumnId> ids;
    for (const int number : numbers)
        ids.append(ColumnId(formatItemId, uint(number)));
    return ColumnId::listToVariant(ids);
}

// Declares the parameters for the input, sets "Columns" and the other options
// (an int given to a single-column option is a 1-based column number) and
// executes.
inline FormatRun runFormat(Transform &transform, const QStringList &input,
                           const QList<int> &columns, const QVariantMap &options = QVariantMap())
{
    const std::unique_ptr<FakeSource> source = sourceFromLines(input, formatItemId);
    transform.createParameters({source.get()}, false);
    transform.optionByName(QStringLiteral("Columns"))->setValue(columnsValue(columns));
    for (auto it = options.cbegin(); it != options.cend(); ++it) {
        Parameter *parameter = transform.optionByName(it.key());
        if (!parameter) {
            qWarning("no option %s", qPrintable(it.key()));
            continue;
        }
        if (parameter->kind() == ParameterKind::SingleColumn && it.value().type() == QVariant::Int)
            parameter->setValue(ColumnId(formatItemId, uint(it.value().toInt())).toVariant());
        else
            parameter->setValue(it.value());
    }
    transform.clearMessages();
    QSignalSpy spy(&transform, &Transform::processed);
    FormatRun run;
    const Dataset output = transform.execute({source.get()}, run.error);
    run.output = linesOf(output);
    run.result = transform.resultText();
    run.warnings = transform.warnings();
    run.information = transform.information();
    for (const QList<QVariant> &signal : qAsConst(spy))
        run.progress.append(signal.first().toDouble());
    run.inputKept = linesOf(source->dataset()) == input;
    return run;
}

// The text count times.
inline QStringList repeated(int count, const QString &text)
{
    QStringList values;
    for (int i = 0; i < count; ++i)
        values.append(text);
    return values;
}

// A one-column input named A holding the given values.
inline QStringList columnA(const QStringList &values)
{
    return QStringList{QStringLiteral("#A")} + values;
}
