#pragma once

#include <QString>

#include <memory>

class Parameter;

// The "Closeness" percentage of the kinds that match rows fuzzily: how similar
// two keys must be to count as the same, 40 % to 99 %, 80 % at first.
std::unique_ptr<Parameter> closenessParameter(const QString &name, const QString &toolTip);
