#pragma once

#include "io/textreadresult.h"

#include <QtCore/QString>

struct TextReadOptions;

// Reads a JSON text: one document (an array of records, or an object whose
// object members become rows of their own), or JSON lines, one object per
// line, when the text is not one document. Columns are the dotted paths below
// each record. A text that cannot be read leaves the dataset empty, with a
// warning and the state Error; otherwise the dataset has a header of the
// column names. Uses trimWhitespace, simplifyWhitespace, ignoreEmptyRows and
// jsonArraysAsRows of the options.
TextReadResult readJson(const QString &text, const TextReadOptions &options,
                        const ReadProgress &progress = {});
