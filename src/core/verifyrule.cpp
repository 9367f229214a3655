/*
 * Builds rules and reads them back, leaving value as it was given: each typed getter converts the
 * QVariant on the call, and the two text getters look up the kind's value type first, because the
 * same number means different things in a column list and in a dataset list.
 */
#include "core/verifyrule.h"

#include <QVariantList>

VerifyRule::VerifyRule(int kind, const QVariant &value, int severity, bool enabled)
    : value(value), severity(severity), enabled(enabled), kind(kind)
{
}

QVariant VerifyRule::toVariant() const
{
    return QVariantList{kind, value, severity, enabled};
}

bool VerifyRule::isValidColumnRule() const
{
    return kind != int(VerifyColumnRuleKind::None);
}

bool VerifyRule::isValidDatasetRule() const
{
    return kind != int(VerifyDatasetRuleKind::None);
}

QString VerifyRule::columnValueText() const
{
    return verifyValueText(value, verifyColumnRuleValueType(kind));
}

QString VerifyRule::datasetValueText() const
{
    return verifyValueText(value, verifyDatasetRuleValueType(kind));
}

QString VerifyRule::textValue() const
{
    return value.toString();
}

int VerifyRule::intValue() const
{
    return value.toInt();
}

double VerifyRule::realValue() const
{
    return value.toDouble();
}

QDate VerifyRule::dateValue() const
{
    return value.toDate();
}

QStringList VerifyRule::listValue() const
{
    // "a,,b" gives "a", "" and "b"; an empty text gives one empty item, not an empty list.
    return textValue().split(QLatin1Char(','));
}

bool operator==(const VerifyRule &a, const VerifyRule &b)
{
    return a.kind == b.kind && a.severity == b.severity && a.enabled == b.enabled
           && a.value == b.value;
}
