/*
 * Checks a dataset against dataset-wide and per-column rules, reports the outcome and can filter
 * rows by it. execute feeds the rules to one VerifyChecks object, which gathers the fails, and the
 * helper functions turn its counts into report text. All checks read the unfiltered input; only
 * afterwards are rows taken out of the output and the fails recorded on it under the new row
 * numbers. The full report goes out as information, failed warning and error rules are repeated as
 * warnings, and a fail of error severity sets the error flag.
 */
#include "transforms/other/transformverify.h"

#include "core/appaccess.h"
#include "core/itemstop.h"
#include "core/numbertext.h"
#include "core/settings.h"
#include "core/verifyrules.h"
#include "transform/parameter.h"
#include "transform/sourceitem.h"
#include "transforms/other/markedrows.h"
#include "transforms/other/verifychecks.h"

#include <vector>

namespace {

// The values are positions in the filters list of createParameters, since execute compares them
// with selectedIndex(). Reordering either one alone would change what a choice does.
enum RowFilter { KeepAllRows = 0, KeepRowsWith = 1, RemoveRowsWith = 2 };

const QString rulesName = QStringLiteral("Rules");
const QString caseSensitiveName = QStringLiteral("Case_Sensitive");
const QString keepRemoveName = QStringLiteral("Keep_Remove_rows");
const QString noFailName = QStringLiteral("No_Fail");
const QString noInfoName = QStringLiteral("No_Info");
const QString noWarningName = QStringLiteral("No_Warning");
const QString noErrorName = QStringLiteral("No_Error");

// These also serve as array indexes, for words in severityCountsText and for the three-slot lists
// of failed lines in execute. That needs information, warning and error to be 0, 1 and 2.
constexpr int informationSeverity = int(VerifyRuleSeverity::Information);
constexpr int warningSeverity = int(VerifyRuleSeverity::Warning);
constexpr int errorSeverity = int(VerifyRuleSeverity::Error);

// Builds one report line such as "Dataset rule: NAME '5', 1 error fail(s) (message)". The value
// appears only for kinds that take one, and the message only when the check produced one.
QString datasetRuleLine(const VerifyRule &rule, const VerifyChecks::DatasetRuleResult &result,
                        qint64 fails)
{
    QString line = QStringLiteral("Dataset rule: %1").arg(verifyDatasetRuleName(rule.kind, true));
    if (verifyDatasetRuleValueType(rule.kind) != 0)
        line += QStringLiteral(" '%1'").arg(rule.datasetValueText());
    line += QStringLiteral(", %1 %2 fail(s)")
                .arg(QString::number(fails), verifySeverityName(rule.severity));
    if (!result.message.isEmpty())
        line += QStringLiteral(" (%1)").arg(result.message);
    return line;
}

// Reads counts, rows and message from checks by rule kind alone, with no column given. It must
// therefore run after checkColumn for the column in question and before the next column is
// checked.
QString columnRuleLine(const VerifyRule &rule, const VerifyChecks &checks)
{
    QString line = QStringLiteral("Column rule: %1").arg(verifyColumnRuleName(rule.kind, true));
    const int valueType = verifyColumnRuleValueType(rule.kind);
    if (valueType != 0) {
        line += QStringLiteral(" '%1'").arg(rule.columnValueText());
        // Shows the reader of the report which way round the date in the rule is written.
        if (valueType == int(VerifyRuleValueType::Date))
            line += QStringLiteral(" (yyyy-MM-dd)");
    }
    const qint64 fails = checks.kindFailsInColumn(rule.kind);
    line += QStringLiteral(", %1 %2 fail(s)")
                .arg(QString::number(fails), verifySeverityName(rule.severity));
    const QList<int> rows = checks.firstRows(rule.kind);
    if (!rows.isEmpty())
        line += QStringLiteral(" (input row(s)=%1)").arg(joinRowNumbers(rows, fails));
    const QString message = checks.columnMessage(rule.kind);
    if (!message.isEmpty())
        line += QStringLiteral(" (%1)").arg(message);
    return line;
}

// "4 error, 1,200 information": the severities that failed, most severe first.
QString severityCountsText(const VerifyChecks &checks, const QString &separator)
{
    QStringList parts;
    const QString words[]
        = {QStringLiteral("information"), QStringLiteral("warning"), QStringLiteral("error")};
    // Counts down to put the most severe first and leaves out severities without fails, so a run
    // with no fails at all gives an empty string. summaryText and execute avoid empty brackets by
    // testing the total first.
    for (int severity = errorSeverity; severity >= informationSeverity; --severity) {
        if (checks.severityCount(severity) > 0)
            parts.append(QStringLiteral("%1 %2").arg(
                formatInt(checks.severityCount(severity), true), words[severity]));
    }
    return parts.join(separator);
}

// Adds up the fails of the three severities over the whole run. It is the number behind both the
// summary and the result text, so the two agree.
qint64 totalFails(const VerifyChecks &checks)
{
    return checks.severityCount(informationSeverity) + checks.severityCount(warningSeverity)
           + checks.severityCount(errorSeverity);
}

// Has to run after all rules have been checked, because it reads the running totals in checks.
// Parts with a zero count are left out, so a run without fails yields just the first line.
QString summaryText(const VerifyChecks &checks)
{
    const qint64 total = totalFails(checks);
    QString text = QStringLiteral("%1 verification fail(s)").arg(formatInt(total, true));
    if (total > 0)
        text += QStringLiteral(" (%1)").arg(severityCountsText(checks, QStringLiteral(", ")));
    if (checks.rowsWithFailsCount() > 0)
        text += QStringLiteral("\n%1 row(s) with fails")
                    .arg(formatInt(checks.rowsWithFailsCount(), true));
    if (!checks.columnsWithFails().isEmpty())
        text += QStringLiteral("\n%1 columns(s) with fails")
                    .arg(formatInt(checks.columnsWithFails().size(), true));
    // Kinds are numbered from 0 without gaps up to the count, so the loop reaches kinds that no
    // rule uses as well; their zero count keeps them out of the text.
    for (int kind = 0; kind < verifyDatasetRuleKindCount; ++kind) {
        if (checks.datasetKindFails(kind) > 0)
            text += QStringLiteral("\nDataset rule: %1, %2 fail(s)")
                        .arg(verifyDatasetRuleName(kind, false),
                             formatInt(checks.datasetKindFails(kind), true));
    }
    for (int kind = 0; kind < verifyColumnRuleKindCount; ++kind) {
        if (checks.columnKindFails(kind) > 0)
            text += QStringLiteral("\nColumn rule: %1, %2 fail(s)")
                        .arg(verifyColumnRuleName(kind, false),
                             formatInt(checks.columnKindFails(kind), true));
    }
    return text;
}

} // namespace

QSet<QString> TransformVerify::keywords() const
{
    QSet<QString> words = Transform::keywords();
    words << QStringLiteral("checks") << QStringLiteral("expects") << QStringLiteral("asserts")
          << QStringLiteral("validates") << QStringLiteral("verifies") << QStringLiteral("verify");
    return words;
}

void TransformVerify::createParameters(const QList<SourceItem *> &inputs, bool applyDefaults)
{
    Transform::createParameters(inputs, applyDefaults);

    // The rules parameter is given the first input as its source, or null when there is none yet.
    auto rules = std::make_unique<Parameter>(ParameterKind::VerifyRules, rulesName,
                                             QStringLiteral("Verify rules"),
                                             inputs.isEmpty() ? nullptr : inputs.first());
    rules->setToolTip(QStringLiteral("The verification rules."));
    addOption(std::move(rules));

    auto caseSensitive = std::make_unique<Parameter>(ParameterKind::Bool, caseSensitiveName,
                                                     QStringLiteral("case sensitive"), true);
    caseSensitive->setToolTip(
        QStringLiteral("Check for case sensitive text matching.\nOnly applies to some "
                       "rules. Hover over a rule or see the documentation for more "
                       "details."));
    applyDefault(applyDefaults, addOption(std::move(caseSensitive)));

    const QStringList filters = {QStringLiteral("Keep all rows"), QStringLiteral("Keep rows with:"),
                                 QStringLiteral("Remove rows with:")};
    auto keepRemove
        = std::make_unique<Parameter>(ParameterKind::Selection, keepRemoveName,
                                      QStringLiteral("Filter"), filters.first(), filters);
    keepRemove->setToolTip(
        QStringLiteral("Whether to keep or remove rows based on fail severity."));
    applyDefault(applyDefaults, addOption(std::move(keepRemove)));

    // The name member is a reference, which is fine because it is bound to the constants at the
    // top and they outlive this table. The four boxes start checked, but they have no effect while
    // the filter is at its first choice, "Keep all rows".
    const struct
    {
        const QString &name;
        const char *label;
        const char *toolTip;
    } boxes[] = {
        {noFailName, "no fails", "Check to keep or remove rows with no verification fails."},
        {noInfoName, "Information fails",
         "Check to keep or remove rows with no 'Information' verification fails."},
        {noWarningName, "Warning fails",
         "Check to keep or remove rows with no 'Warning' verification fails."},
        {noErrorName, "Error fails",
         "Check to keep or remove rows with no 'Error' verification fails."},
    };
    for (const auto &box : boxes) {
        auto parameter = std::make_unique<Parameter>(ParameterKind::Bool, box.name,
                                                     QLatin1String(box.label), true);
        parameter->setToolTip(QLatin1String(box.toolTip));
        applyDefault(applyDefaults, addOption(std::move(parameter)));
    }
}

std::unique_ptr<Transform> TransformVerify::clone() const
{
    return cloneAs<TransformVerify>();
}

QString TransformVerify::displayName() const
{
    return QStringLiteral("Verify");
}

QString TransformVerify::typeName() const
{
    return QStringLiteral("Verify");
}

QString TransformVerify::description() const
{
    return QStringLiteral("Verify that values in the dataset are as expected.");
}

// The answer depends on the current rules: one rule column typed as a date is enough. Without the
// rules option it is false.
bool TransformVerify::usesDateFormats() const
{
    const Parameter *rules = optionByName(rulesName);
    if (!rules)
        return false;
    VerifyRules ruleSet = rules->toVerifyRules();
    for (const ColumnId column : ruleSet.ruleColumns()) {
        if (ruleSet.columnType(column) == int(VerifyColumnType::Date))
            return true;
    }
    return false;
}

// The four severity boxes matter only when rows are being filtered, so they share one flag that is
// false for "Keep all rows".
ParameterStates TransformVerify::parameterStates() const
{
    const Parameter *keepRemove = optionByName(keepRemoveName);
    if (!keepRemove)
        return ParameterStates();
    const bool filtering = keepRemove->selectedIndex() != KeepAllRows;
    return {qMakePair(noFailName, filtering), qMakePair(noInfoName, filtering),
            qMakePair(noWarningName, filtering), qMakePair(noErrorName, filtering)};
}

Dataset TransformVerify::execute(const QList<SourceItem *> &inputs, bool &errorFlag)
{
    Dataset output;
    if (inputs.size() != 1)
        return output;
    // The checks work on this reference while output is a separate copy. Row and column positions
    // held by checks therefore refer to the input, even after rows have been removed from output.
    const Dataset &input = inputs.first()->dataset();
    output = input;
    const Parameter *rulesParameter = optionByName(rulesName);
    const Parameter *caseSensitive = optionByName(caseSensitiveName);
    const Parameter *keepRemove = optionByName(keepRemoveName);
    const Parameter *noFail = optionByName(noFailName);
    const Parameter *noInfo = optionByName(noInfoName);
    const Parameter *noWarning = optionByName(noWarningName);
    const Parameter *noError = optionByName(noErrorName);
    // If an option is missing, the copy of the input is returned unchecked, with no result text
    // and with the error flag untouched.
    if (!rulesParameter || !caseSensitive || !keepRemove || !noFail || !noInfo || !noWarning
        || !noError)
        return output;
    // The marks of the output are this run's alone: an upstream verification's
    // marks would not match the counts reported here.
    output.clearVerification();

    VerifyRules rules = rulesParameter->toVerifyRules();
    const Settings *store = settings();
    // Without a settings object the checks get an empty list of date formats.
    VerifyChecks checks(input, caseSensitive->toBool(),
                        store ? store->dateFormatList() : QStringList());

    QStringList lines;
    const QList<VerifyRule> datasetRules = rules.enabledDatasetRules();
    lines.append(QStringLiteral("Dataset [%1 rule(s) active]").arg(datasetRules.size()));
    // Indexed by severity. Information fails are never put in, so that slot stays empty and they
    // show up only in the full report.
    QStringList failedLines[3];
    for (const VerifyRule &rule : datasetRules) {
        const VerifyChecks::DatasetRuleResult result = checks.checkDatasetRule(rule);
        // Read after checkDatasetRule, which is what brings the count for this kind up to date.
        const qint64 fails = checks.datasetKindFails(rule.kind);
        const QString line = datasetRuleLine(rule, result, fails);
        lines.append(line);
        if (fails > 0 && (rule.severity == errorSeverity || rule.severity == warningSeverity))
            failedLines[rule.severity].append(line);
    }
    lines.append(QString());
    // Errors are reported ahead of warnings, each group joined into one message. The blank line
    // further down closes the block and is sent only if one of the groups had content.
    if (!failedLines[errorSeverity].isEmpty())
        addWarning(failedLines[errorSeverity].join(QLatin1Char('\n')));
    if (!failedLines[warningSeverity].isEmpty())
        addWarning(failedLines[warningSeverity].join(QLatin1Char('\n')));
    if (!failedLines[errorSeverity].isEmpty() || !failedLines[warningSeverity].isEmpty())
        addWarning(QString());

    // The set makes the lookup per column cheap, and looping over the input's columns puts the
    // report in dataset order. A rule for a column that the input lacks is skipped, as its id
    // never matches.
    const QList<ColumnId> ruleColumnList = rules.ruleColumns();
    const QSet<ColumnId> ruleColumns(ruleColumnList.cbegin(), ruleColumnList.cend());
    QList<int> columnsToCheck;
    for (int column = 0; column < input.columnCount(); ++column) {
        if (ruleColumns.contains(input.columnId(DataIndex(column))))
            columnsToCheck.append(column);
    }
    for (int k = 0; k < columnsToCheck.size(); ++k) {
        // Progress is the share of columns already done: with 4 columns it runs 0, 0.25, 0.5,
        // 0.75. The division cannot be by zero, since the loop body does not run for an empty
        // list.
        emit processed(double(k) / columnsToCheck.size());
        // Throws out of execute if a stop has been recorded, so a stopped run returns no partly
        // checked dataset.
        ItemStop::throwIfRecorded();
        const int column = columnsToCheck.at(k);
        const ColumnId id = input.columnId(DataIndex(column));
        const QList<VerifyRule> columnRules = rules.enabledColumnRules(id);
        // The three values go in through a single arg call, which replaces the markers in one
        // pass. With chained calls a column name containing "%3" would have the rule count
        // inserted into it.
        const QString heading
            = QStringLiteral("Column %1: '%2' [%3 rule(s) active]")
                  .arg(QString::number(column + 1), input.columnName(DataIndex(column)),
                       QString::number(columnRules.size()));
        lines.append(heading);
        QStringList columnFailedLines[3];
        // A column whose rules are all switched off still gets its heading, with 0 rules active,
        // but is not checked.
        if (!columnRules.isEmpty()) {
            QStringList dateWarnings;
            // Must come before the per-column counts below and before columnRuleLine, because
            // those read the results of the column just checked.
            checks.checkColumn(column, rules.columnType(id), columnRules, dateWarnings);
            for (const QString &text : qAsConst(dateWarnings))
                addWarning(text);
            const qint64 columnFails = checks.columnSeverityCount(informationSeverity)
                                       + checks.columnSeverityCount(warningSeverity)
                                       + checks.columnSeverityCount(errorSeverity);
            QString failsLine = QStringLiteral("%1 fails").arg(columnFails);
            if (columnFails > 0)
                failsLine
                    += QStringLiteral(" (%1 %2, %3 %4, %5 %6)")
                           .arg(QString::number(checks.columnSeverityCount(errorSeverity)),
                                verifySeverityName(errorSeverity),
                                QString::number(checks.columnSeverityCount(warningSeverity)),
                                verifySeverityName(warningSeverity),
                                QString::number(checks.columnSeverityCount(informationSeverity)),
                                verifySeverityName(informationSeverity));
            lines.append(failsLine);
            for (const VerifyRule &rule : columnRules) {
                const QString line = columnRuleLine(rule, checks);
                lines.append(line);
                if (checks.kindFailsInColumn(rule.kind) > 0
                    && (rule.severity == errorSeverity || rule.severity == warningSeverity))
                    columnFailedLines[rule.severity].append(line);
            }
        }
        lines.append(QString());
        // The heading goes to the warnings only if an error or warning rule failed, so columns
        // with only information fails add nothing there.
        if (!columnFailedLines[errorSeverity].isEmpty()
            || !columnFailedLines[warningSeverity].isEmpty()) {
            addWarning(heading);
            if (!columnFailedLines[errorSeverity].isEmpty())
                addWarning(columnFailedLines[errorSeverity].join(QLatin1Char('\n')));
            if (!columnFailedLines[warningSeverity].isEmpty())
                addWarning(columnFailedLines[warningSeverity].join(QLatin1Char('\n')));
            addWarning(QString());
        }
    }

    // The summary needs the totals of all columns, so it is made last but sent first; the lines
    // collected along the way follow it.
    addInformation(summaryText(checks));
    addInformation(QString());
    for (const QString &line : qAsConst(lines))
        addInformation(line);

    // Row filter: rows are flagged first and taken out together.
    const int rowCount = input.rowCount();
    const int filter = keepRemove->selectedIndex();
    const bool boxes[]
        = {noFail->toBool(), noInfo->toBool(), noWarning->toBool(), noError->toBool()};
    // All four boxes together mean every row, so Keep then removes nothing and Remove takes out
    // everything, without asking about single rows.
    const bool allBoxes = boxes[0] && boxes[1] && boxes[2] && boxes[3];
    // The boxes combine with "or": a row is selected if it has no fails and the first box is
    // checked, or if it has a fail of a checked severity. With no box checked nothing is selected,
    // so Keep removes all rows and Remove none.
    auto selected = [&](int row) {
        return (boxes[0] && !checks.rowHasFail(row))
               || (boxes[1] && checks.rowHasFailOfSeverity(row, informationSeverity))
               || (boxes[2] && checks.rowHasFailOfSeverity(row, warningSeverity))
               || (boxes[3] && checks.rowHasFailOfSeverity(row, errorSeverity));
    };
    std::vector<bool> removed(std::size_t(rowCount), false);
    // Maps each input row to its row in the output, or -1 if it is removed. Taking out rows 1 and
    // 3 of 5 gives 0, -1, 1, -1, 2 and kept = 3. The fails recorded below depend on this map.
    std::vector<int> newRow(std::size_t(rowCount), 0);
    int kept = 0;
    for (int row = 0; row < rowCount; ++row) {
        bool remove = false;
        if (filter == KeepRowsWith)
            remove = !allBoxes && !selected(row);
        else if (filter == RemoveRowsWith)
            remove = allBoxes || selected(row);
        removed[std::size_t(row)] = remove;
        newRow[std::size_t(row)] = remove ? -1 : kept++;
    }
    // Rows have to go before the fails are recorded, because the recording uses the new row
    // numbers. With nothing to remove, output stays as it is.
    if (kept < rowCount)
        output = withoutMarkedRows(output, removed);

    const QHash<int, int> datasetSeverities = rules.datasetRuleSeverities(true);
    const QHash<QPair<ColumnId, int>, int> columnSeverities = rules.columnRuleSeverities(true);
    // Fails carry a column position while the severities are keyed by column id and rule kind, so
    // the position is translated through the input. When no severity is found it returns false and
    // leaves the target unchanged, and the callers then record nothing.
    auto columnSeverity = [&](int column, int kind, int *severity) {
        const auto found
            = columnSeverities.constFind(qMakePair(input.columnId(DataIndex(column)), kind));
        if (found == columnSeverities.constEnd())
            return false;
        *severity = VerifyChecks::normalizedSeverity(found.value());
        return true;
    };
    for (const auto &fail : checks.datasetColumnFails()) {
        if (datasetSeverities.contains(fail.second))
            output.recordDatasetRuleFailForColumn(
                DataIndex(fail.first), fail.second,
                VerifyChecks::normalizedSeverity(datasetSeverities.value(fail.second)));
    }
    // Fails on removed rows are skipped, as they have no place in the output. Column positions
    // need no such mapping because the filter only takes out rows.
    for (const auto &fail : checks.datasetRowFails()) {
        const int row = newRow[std::size_t(fail.first)];
        if (row >= 0 && datasetSeverities.contains(fail.second))
            output.recordDatasetRuleFailForRow(
                DataIndex(row), fail.second,
                VerifyChecks::normalizedSeverity(datasetSeverities.value(fail.second)));
    }
    // Shared by the two loops below. It is read only after columnSeverity has returned true, so a
    // value left from an earlier fail is never used.
    int severity = 0;
    // Only rules that judge a column as a whole are marked on the column here; fails tied to
    // single cells are recorded by the next loop.
    for (const auto &fail : checks.columnFails()) {
        if (isWholeColumnRule(fail.second) && columnSeverity(fail.first, fail.second, &severity))
            output.recordColumnRuleFailForColumn(DataIndex(fail.first), fail.second, severity);
    }
    for (const VerifyChecks::CellFail &fail : checks.cellFails()) {
        const int row = newRow[std::size_t(fail.row)];
        if (row >= 0 && columnSeverity(fail.column, fail.kind, &severity))
            output.recordColumnRuleFailAtCell(DataIndex(row), DataIndex(fail.column), fail.kind,
                                              severity);
    }

    // Counts cover the whole input, including fails on rows the filter has removed. The text may
    // read "3 fails (1 error,2 warning), 2 row(s) removed".
    const qint64 total = totalFails(checks);
    if (total == 0) {
        setResultText(QStringLiteral("No verifications fails"));
    } else {
        QString text = QStringLiteral("%1 %2").arg(
            formatInt(total, true), total == 1 ? QStringLiteral("fail") : QStringLiteral("fails"));
        text += QStringLiteral(" (%1)").arg(severityCountsText(checks, QStringLiteral(",")));
        if (output.rowCount() < rowCount)
            text += QStringLiteral(", %1 row(s) removed")
                        .arg(formatInt(rowCount - output.rowCount(), true));
        setResultText(text);
    }
    // Only error severity raises the flag. Otherwise it keeps the caller's value, as it is never
    // set to false here.
    if (checks.severityCount(errorSeverity) > 0)
        errorFlag = true;
    return output;
}
