#pragma once

#include <QtCore/QString>
#include <QtCore/QStringView>

// One of HTML's named character references: its name as written after the
// '&' (with its ';' where it has one; the few written without it are the
// old ones that readers still take bare), and the one or two characters it
// stands for.
struct HtmlEntity
{
    const char *name;
    char32_t first;
    char32_t second; // 0 when it stands for one character
};

// All of them, sorted by name (scripts/make_html_entities.py writes them).
extern const HtmlEntity htmlEntityTable[];
extern const int htmlEntityCount;

namespace HtmlEntities {

// Whether some reference's name begins with `prefix`: a reader consumes
// the characters of a reference one at a time as long as this holds.
bool isNamePrefix(QStringView prefix);
// The reference of exactly this name, or null.
const HtmlEntity *find(QStringView name);
QString text(const HtmlEntity &entity);
// What a numeric reference stands for as HTML reads it: U+FFFD for zero,
// a surrogate or a number past Unicode, and windows-1252's characters for
// the C1 controls that it maps.
char32_t numericReference(quint32 code);

} // namespace HtmlEntities
