#pragma once

#include "core/verifyrulekinds.h"

#include <QDate>
#include <QStringList>
#include <QVariant>

// One verification rule. The same class serves in a rule set's dataset list
// (kind is a VerifyDatasetRuleKind) and in a column's list (kind is a
// VerifyColumnRuleKind); which list it sits in decides how kind is read.
class VerifyRule
{
public:
    VerifyRule() = default;
    VerifyRule(int kind, const QVariant &value, int severity, bool enabled);

    // [kind, value, severity, enabled]
    QVariant toVariant() const;

    bool isValidColumnRule() const;
    bool isValidDatasetRule() const;

    QString columnValueText() const;
    QString datasetValueText() const;

    QString textValue() const;
    int intValue() const;
    double realValue() const;
    QDate dateValue() const;
    // Split at every comma, untrimmed, empty items kept.
    QStringList listValue() const;

    friend bool operator==(const VerifyRule &a, const VerifyRule &b);
    friend bool operator!=(const VerifyRule &a, const VerifyRule &b) { return !(a == b); }

    QVariant value; // null when the kind takes no value
    int severity = int(VerifyRuleSeverity::Warning);
    bool enabled = false;
    int kind = int(VerifyColumnRuleKind::None);
};
