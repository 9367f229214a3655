/*
 * Holds the dataset and column rules of one verification and turns them into nested QVariant lists
 * and back. Dataset rules exist from construction, one per kind, and are overwritten in place,
 * while column types and rule lists fill in lazily: the first read through the non-const getters
 * stores a default. Loading goes past those getters and appends straight to the column lists, so a
 * loaded column holds just the rules from its document. The source of the default date format is
 * shared by all instances.
 */
#include "core/verifyrules.h"

#include <QVariantList>

#include <algorithm>

namespace {

// The order in which a column's default list holds the kinds.
const int defaultKindOrder[verifyColumnRuleKindCount] = {
    0,  1,  2,  3,  4,  47, 48, 7,  8,  53, 43, 9,  10, 11, 12, 13, 14, 15,
    16, 17, 18, 19, 20, 21, 22, 23, 5,  6,  28, 29, 30, 31, 52, 32, 51, 50,
    49, 33, 24, 25, 26, 27, 37, 38, 39, 40, 41, 42, 34, 35, 36, 44, 45, 46};

// A function-local static is built on first use, so the source can be set or read even while other
// static objects start up. The reference lets the setter assign through it.
std::function<QString()> &firstDateFormatSource()
{
    static std::function<QString()> source;
    return source;
}

QVariant defaultDatasetValue(int kind)
{
    switch (VerifyDatasetRuleKind(kind)) {
    case VerifyDatasetRuleKind::MinimumColumns:
    case VerifyDatasetRuleKind::MinimumRows:
        return 1;
    case VerifyDatasetRuleKind::MaximumColumns:
        return 999;
    case VerifyDatasetRuleKind::MaximumRows:
        return 999999;
    default:
        return QVariant();
    }
}

// The type of each literal becomes the type of the QVariant: 0.0 makes a double for the real
// bounds, 0 an int for the integer ones. Kinds not listed get an invalid QVariant.
QVariant defaultColumnValue(int kind, const QString &dateFormat, const QDate &today)
{
    switch (VerifyColumnRuleKind(kind)) {
    case VerifyColumnRuleKind::NumericExceptListed:
    case VerifyColumnRuleKind::IntegerExceptListed:
        return QStringLiteral("NaN");
    case VerifyColumnRuleKind::ValidDateInFormat:
        return dateFormat;
    case VerifyColumnRuleKind::MinimumReal:
        return 0.0;
    case VerifyColumnRuleKind::MaximumReal:
        return 999999.0;
    case VerifyColumnRuleKind::MinimumInteger:
        return 0;
    case VerifyColumnRuleKind::MaximumInteger:
        return 999999;
    case VerifyColumnRuleKind::MinimumDate:
        return QDate(2000, 1, 1);
    case VerifyColumnRuleKind::MaximumDate:
        return today;
    case VerifyColumnRuleKind::MinimumCharacters:
        return 1;
    case VerifyColumnRuleKind::MaximumCharacters:
        return 999;
    default:
        return QVariant();
    }
}

// Reads the form [kind, value, severity, enabled]. A shorter list, or a variant that converts to
// none, yields a rule with invalidKind, which the caller passes in because column and dataset
// rules each have their own None. Elements past the fourth are ignored.
VerifyRule ruleFromVariant(const QVariant &variant, int invalidKind)
{
    const QVariantList list = variant.toList();
    VerifyRule rule;
    if (list.size() < 4) {
        rule.kind = invalidKind;
        return rule;
    }
    rule.kind = list.at(0).toInt();
    rule.value = list.at(1);
    rule.severity = list.at(2).toInt();
    rule.enabled = list.at(3).toBool();
    return rule;
}

QVariantList rulesToVariant(const QList<VerifyRule> &rules)
{
    QVariantList list;
    list.reserve(rules.size());
    for (const VerifyRule &rule : rules)
        list.append(rule.toVariant());
    return list;
}

QList<VerifyRule> enabledOf(const QList<VerifyRule> &rules)
{
    QList<VerifyRule> result;
    for (const VerifyRule &rule : rules) {
        if (rule.enabled)
            result.append(rule);
    }
    return result;
}

} // namespace

VerifyRules::VerifyRules()
{
    m_datasetRules.reserve(verifyDatasetRuleKindCount);
    for (int kind = 0; kind < verifyDatasetRuleKindCount; ++kind)
        m_datasetRules.append(VerifyRule(kind, defaultDatasetValue(kind),
                                         int(VerifyRuleSeverity::Warning), false));
}

VerifyRule VerifyRules::columnRuleFromVariant(const QVariant &variant)
{
    return ruleFromVariant(variant, int(VerifyColumnRuleKind::None));
}

VerifyRule VerifyRules::datasetRuleFromVariant(const QVariant &variant)
{
    return ruleFromVariant(variant, int(VerifyDatasetRuleKind::None));
}

QList<VerifyRule> VerifyRules::datasetRules() const
{
    return m_datasetRules;
}

// The rule is found by its kind; an unknown kind changes nothing, so the list keeps its length.
void VerifyRules::setDatasetRule(int kind, const QVariant &value, int severity, bool enabled)
{
    for (VerifyRule &rule : m_datasetRules) {
        if (rule.kind == kind) {
            rule.value = value;
            rule.severity = severity;
            rule.enabled = enabled;
            return;
        }
    }
}

int VerifyRules::columnType(ColumnId column)
{
    auto it = m_columnTypes.find(column);
    if (it == m_columnTypes.end())
        it = m_columnTypes.insert(column, int(VerifyColumnType::Text));
    return it.value();
}

void VerifyRules::setColumnType(ColumnId column, int type)
{
    m_columnTypes.insert(column, type);
}

QList<VerifyRule> VerifyRules::columnRules(ColumnId column)
{
    auto it = m_columnRules.find(column);
    if (it == m_columnRules.end()) {
        // An empty std::function throws when called, so it is tested first. The source runs only
        // while a list is being built; a format changed later does not reach lists already stored.
        const QString dateFormat = firstDateFormatSource() ? firstDateFormatSource()() : QString();
        it = m_columnRules.insert(column, defaultColumnRules(dateFormat, QDate::currentDate()));
    }
    return it.value();
}

// operator[] starts an unseen column with an empty list, not with the defaults. Once columnRules()
// has stored the defaults, a new rule goes behind them instead.
void VerifyRules::setColumnRule(ColumnId column, int kind, const QVariant &value, int severity,
                                bool enabled)
{
    m_columnRules[column].append(VerifyRule(kind, value, severity, enabled));
}

QList<ColumnId> VerifyRules::ruleColumns() const
{
    // Sorted, so that documents list the columns alike on every save.
    QList<ColumnId> columns = m_columnRules.keys();
    // QHash gives its keys in no fixed order. Comparing first() and then second() puts (1, 9)
    // before (2, 0), and (2, 0) before (2, 3).
    std::sort(columns.begin(), columns.end(), [](ColumnId a, ColumnId b) {
        return a.first() != b.first() ? a.first() < b.first() : a.second() < b.second();
    });
    return columns;
}

QList<VerifyRule> VerifyRules::enabledDatasetRules() const
{
    return enabledOf(m_datasetRules);
}

QList<VerifyRule> VerifyRules::enabledColumnRules(ColumnId column) const
{
    return enabledOf(m_columnRules.value(column));
}

QHash<int, int> VerifyRules::datasetRuleSeverities(bool enabledOnly) const
{
    QHash<int, int> severities;
    for (const VerifyRule &rule : m_datasetRules) {
        if (rule.enabled || !enabledOnly)
            severities.insert(rule.kind, rule.severity);
    }
    return severities;
}

// The key joins column and kind, since kinds repeat from column to column. When an enabled rule is
// followed by a disabled one of the same kind, enabledOnly gives the severity of the first;
// without it the second overwrites it.
QHash<QPair<ColumnId, int>, int> VerifyRules::columnRuleSeverities(bool enabledOnly) const
{
    QHash<QPair<ColumnId, int>, int> severities;
    for (auto it = m_columnRules.cbegin(); it != m_columnRules.cend(); ++it) {
        for (const VerifyRule &rule : it.value()) {
            if (rule.enabled || !enabledOnly)
                severities.insert(qMakePair(it.key(), rule.kind), rule.severity);
        }
    }
    return severities;
}

// Counts enabled rules only: two for the dataset and one in each of three columns give "2 dataset
// rule(s) and 3 column rule(s)."
QString VerifyRules::summary() const
{
    int columnRuleCount = 0;
    for (const QList<VerifyRule> &rules : m_columnRules) {
        columnRuleCount += int(std::count_if(rules.cbegin(), rules.cend(),
                                             [](const VerifyRule &rule) { return rule.enabled; }));
    }
    return QStringLiteral("%1 dataset rule(s) and %2 column rule(s).")
        .arg(enabledDatasetRules().size())
        .arg(columnRuleCount);
}

QList<VerifyRule> VerifyRules::defaultColumnRules(const QString &dateFormat, const QDate &today)
{
    QList<VerifyRule> rules;
    rules.reserve(verifyColumnRuleKindCount);
    // The order array must name each kind once. Were the kind count raised without new entries,
    // C++ would fill the tail with zeros and kind 0 would come up again.
    for (const int kind : defaultKindOrder)
        rules.append(VerifyRule(kind, defaultColumnValue(kind, dateFormat, today),
                                int(VerifyRuleSeverity::Warning), false));
    return rules;
}

void VerifyRules::setFirstDateFormatSource(const std::function<QString()> &source)
{
    firstDateFormatSource() = source;
}

// Takes a copy because columnType() may store Text for a column that has rules but no type; the
// caller's object stays as it was. Columns with only a type are not written.
QVariant verifyRulesToVariant(VerifyRules rules)
{
    QVariantList columns;
    for (const ColumnId column : rules.ruleColumns()) {
        const int type = rules.columnType(column);
        // The outer QVariant keeps the entry together: append() given a bare QVariantList would
        // add its three elements one by one.
        columns.append(QVariant(QVariantList{column.toVariant(), type,
                                             rulesToVariant(rules.columnRules(column))}));
    }
    return QVariantList{rulesToVariant(rules.datasetRules()), columns};
}

// Starts from the constructor's dataset rules, so a kind absent from the stored list keeps its
// disabled default. Fewer than two top-level elements leave the whole set at its defaults.
VerifyRules verifyRulesFromVariant(const QVariant &variant)
{
    VerifyRules rules;
    const QVariantList list = variant.toList();
    if (list.size() < 2)
        return rules;

    for (const QVariant &element : list.at(0).toList()) {
        const VerifyRule rule = VerifyRules::datasetRuleFromVariant(element);
        if (rule.isValidDatasetRule())
            rules.setDatasetRule(rule.kind, rule.value, rule.severity, rule.enabled);
    }
    for (const QVariant &element : list.at(1).toList()) {
        const QVariantList entry = element.toList();
        if (entry.size() < 3)
            continue;
        const ColumnId column = ColumnId::fromVariant(entry.at(0));
        rules.setColumnType(column, entry.at(1).toInt());
        for (const QVariant &ruleElement : entry.at(2).toList()) {
            const VerifyRule rule = VerifyRules::columnRuleFromVariant(ruleElement);
            if (rule.isValidColumnRule())
                rules.setColumnRule(column, rule.kind, rule.value, rule.severity, rule.enabled);
        }
    }
    return rules;
}
