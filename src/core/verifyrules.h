#pragma once

#include "core/columnid.h"
#include "core/verifyrule.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

#include <functional>

// The rule set of one verification: the six dataset rules, and per column its
// type and rule list. Columns are keyed by identity so that their rules
// follow them when upstream columns move.
class VerifyRules
{
public:
    VerifyRules();

    static VerifyRule columnRuleFromVariant(const QVariant &variant);
    static VerifyRule datasetRuleFromVariant(const QVariant &variant);

    QList<VerifyRule> datasetRules() const;
    void setDatasetRule(int kind, const QVariant &value, int severity, bool enabled);

    // A column seen for the first time gets Text, stored from then on.
    int columnType(ColumnId column);
    void setColumnType(ColumnId column, int type);

    // A column seen for the first time gets the default list, stored from then
    // on, so its dated defaults stay as they were built.
    QList<VerifyRule> columnRules(ColumnId column);
    // Appends, even when the list already holds a rule of that kind.
    void setColumnRule(ColumnId column, int kind, const QVariant &value, int severity, bool enabled);
    // The columns with a rule list, in a fixed order.
    QList<ColumnId> ruleColumns() const;

    QList<VerifyRule> enabledDatasetRules() const;
    // Stores nothing for a column without a list.
    QList<VerifyRule> enabledColumnRules(ColumnId column) const;

    // When a kind occurs twice, the later rule's severity wins.
    QHash<int, int> datasetRuleSeverities(bool enabledOnly) const;
    QHash<QPair<ColumnId, int>, int> columnRuleSeverities(bool enabledOnly) const;

    QString summary() const;

    // The 54 column rules, one per kind, disabled, with their default values.
    static QList<VerifyRule> defaultColumnRules(const QString &dateFormat, const QDate &today);
    // The application hands in where the user's date formats come from;
    // without a source the date-format rule starts empty.
    static void setFirstDateFormatSource(const std::function<QString()> &source);

private:
    QList<VerifyRule> m_datasetRules;
    QHash<ColumnId, int> m_columnTypes;
    QHash<ColumnId, QList<VerifyRule>> m_columnRules;
};

// The list form kept as the value of the rules parameter and in documents:
// [dataset rule list forms, [[column id, column type, rule list forms], ...]].
// Writing stores Text and the default list on the written copy for columns
// that lack them; reading never fails and skips malformed entries.
QVariant verifyRulesToVariant(VerifyRules rules);
VerifyRules verifyRulesFromVariant(const QVariant &variant);
