#pragma once

#include <QString>

// Names Excel refuses for a sheet: empty, longer than 31 characters, holding
// one of \ / * ? : [ ], starting or ending with an apostrophe, or "History",
// which Excel keeps for itself (in any letter case).
namespace SheetNameRules {

constexpr int MaximumLength = 31;

bool isAllowed(const QString &name);
// The characters a name may not hold, in the order Excel lists them.
QString forbiddenCharacters();

} // namespace SheetNameRules
