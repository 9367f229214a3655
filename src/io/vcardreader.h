#pragma once

#include "io/textreadresult.h"

#include <QtCore/QString>

struct TextReadOptions;

// Reads vCard text: one row per card, one column per property name (with its
// parameters, so TEL;TYPE=CELL and TEL;TYPE=WORK are two columns); VERSION is
// left out. A property repeated in a card goes to the columns name.1,
// name.2, ... Values are unescaped ("\,", "\;", "\\", "\n"); a
// quoted-printable value is decoded in its charset, and its name loses the
// parameters that said so. An empty text ends in Error.
// Uses trimWhitespace, simplifyWhitespace and ignoreEmptyRows of the options.
TextReadResult readVCard(const QString &text, const TextReadOptions &options,
                         const ReadProgress &progress = {});
