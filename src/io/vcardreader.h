#pragma once

#include "io/textreadresult.h"

#include <QtCore/QString>

struct TextReadOptions;

// Reads vCard text: one row per card, one column per property name (with its
// parameters, so TEL;TYPE=CELL and TEL;TYPE=WORK are two columns); VERSION is
// left out and values are kept as written. An empty text ends in Error.
// Uses trimWhitespace, simplifyWhitespace and ignoreEmptyRows of the options.
TextReadResult readVCard(const QString &text, const TextReadOptions &options,
                         const ReadProgress &progress = {});
