#pragma once

#include "io/textreadresult.h"

#include <QtCore/QString>

struct TextReadOptions;

// Reads vCard text: one row per card, one column per property name (with its
// parameters, so TEL;TYPE=CELL and TEL;TYPE=WORK are two columns); VERSION is
// left out. BEGIN, END and VERSION are matched in any letter case. A property
// repeated in a card goes to the columns name.1, name.2, ..., told in a
// warning. Values are unescaped ("\,", "\;", "\\", "\n"), except that the
// values made of parts (hasVCardParts) keep "\,", "\;" and "\\", which tell
// their parts apart; a quoted-printable value is decoded in its charset, and its name
// loses the parameters that said so. A vCard 2.1 base64 value goes on in
// unindented lines up to a blank line, and an AGENT's embedded card is that
// property's value. An empty text ends in Error.
// Uses trimWhitespace, simplifyWhitespace and ignoreEmptyRows of the options.
TextReadResult readVCard(const QString &text, const TextReadOptions &options,
                         const ReadProgress &progress = {});
