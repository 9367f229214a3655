/*
 * Fills a new last column row by row with the result text of the first clause that matches, or
 * with the ELSE text when none does. execute copies the input, adds the column, and then reads
 * conditions and variables from the untouched input while writing to the copy. createParameters
 * supplies the name, rules and case option that execute fetches by the same keys. The number of
 * rows that fell through to ELSE is kept along the way for the result text.
 */
#include "transforms/column/transformif.h"

#include "core/cellcomparison.h"
#include "core/columnvariables.h"
#include "core/numbertext.h"
#include "transform/ifrules.h"
#include "transform/parameter.h"
#include "transform/sourceitem.h"

namespace {

const QString newNameName = QStringLiteral("New_Name");
const QString ifName = QStringLiteral("If");
const QString caseSensitiveName = QStringLiteral("Case_Sensitive");

} // namespace

QSet<QString> TransformIf::keywords() const
{
    return keywordsWith({"if", "then", "else", "conditional", "branch", "and", "or", "equals",
                         "less", "greater", "than", "not", "regular", "regex"});
}

void TransformIf::createParameters(const QList<SourceItem *> &inputs, bool applyDefaults)
{
    Transform::createParameters(inputs, applyDefaults);
    SourceItem *input = inputs.isEmpty() ? nullptr : inputs.first();

    Parameter *name = addOption(std::make_unique<Parameter>(
        ParameterKind::Text, newNameName, QStringLiteral("New column name"), displayName()));
    name->setToolTip(QStringLiteral("The name for the new column."));

    addOption(std::make_unique<Parameter>(ParameterKind::IfRules, ifName, QStringLiteral("If"),
                                          input));

    Parameter *caseSensitive = addOption(std::make_unique<Parameter>(
        ParameterKind::Bool, caseSensitiveName, QStringLiteral("case sensitive"), true));
    applyDefault(applyDefaults, caseSensitive);
    caseSensitive->setToolTip(QStringLiteral("Check for case sensitive text matching."));
}

std::unique_ptr<Transform> TransformIf::clone() const
{
    return cloneAs<TransformIf>();
}

QString TransformIf::displayName() const
{
    return QStringLiteral("If");
}

QString TransformIf::typeName() const
{
    return QStringLiteral("If");
}

QString TransformIf::description() const
{
    return QStringLiteral("Create a new column with values conditional on other columns.");
}

Dataset TransformIf::execute(const QList<SourceItem *> &inputs, bool &)
{
    const Dataset *input = singleInput(inputs);
    if (!input)
        return Dataset();
    const Dataset &source = *input;
    Dataset output = source;
    const Parameter *name = optionByName(newNameName);
    const Parameter *rulesParameter = optionByName(ifName);
    const Parameter *caseSensitive = optionByName(caseSensitiveName);
    // Without one of its options the run hands back the plain copy, with no column added; only an
    // absent input gives an empty dataset.
    if (!name || !rulesParameter || !caseSensitive)
        return output;

    const IfRules rules = rulesParameter->toIfRules();
    // The column is added before the rules are looked at, so the output has the same shape whether
    // or not a rule has been filled in.
    output.addColumn();
    const DataIndex target = output.lastColumn();
    // An empty name leaves the column with whatever name addColumn gave it.
    if (!name->toString().isEmpty())
        output.setColumnName(target, name->toString());
    if (rules.isDefault()) {
        setResultText(QStringLiteral("THEN and ELSE empty"));
        return output;
    }

    // This must stay a named local: it then lives until execute returns and spans the whole row
    // loop, whereas an unnamed temporary would be destroyed at the end of this statement.
    const ComparisonCachesGuard clearCachesAtEnd;
    const bool matchCase = caseSensitive->toBool();
    const ColumnDateFormats dateFormats =
        warnedConditionDateFormats(source, rules.conditionColumns(source));
    const ColumnVariables variables(source.columnVariableHash());
    const int rowCount = output.rowCount();
    int elseRows = 0;
    for (int row = 0; row < rowCount; ++row) {
        reportRowProgress(row, rowCount);
        // Points at the text to use rather than copying it for each row; rules is a local that
        // outlives the loop, so the pointer stays valid.
        const QString *value = &rules.elseText;
        bool matched = false;
        for (const IfClause &clause : rules.clauses) {
            if (clause.matches(source, variables, row, dateFormats, matchCase)) {
                value = &clause.result;
                matched = true;
                // Clause order matters: stopping here gives an earlier clause precedence over
                // later ones that would match the same row.
                break;
            }
        }
        if (!matched)
            ++elseRows;
        // Expansion happens per row, after the choice, because the same clause text can yield
        // different values on different rows.
        output.setValue(row, target, expandVariables(source, variables, row, *value));
    }

    // Rows are split into exactly two groups, so the matches are the remainder: 10 rows with 3 on
    // ELSE report 7 matches.
    setResultText(QStringLiteral("%1 match(es) IF/ELSE IF, %2 match(es) ELSE")
                      .arg(formatInt(rowCount - elseRows, true), formatInt(elseRows, true)));
    return output;
}
