#pragma once

#include "io/textreadresult.h"

#include <QtCore/QString>

struct TextReadOptions;

// Reads an XML text: each child of the document element is a record; its
// attributes become the columns "_name", its child elements the columns of
// their (dotted) paths. A syntax error gives the warning with line and column
// and the state Error; the records the parser delivered before it are kept.
// Uses trimWhitespace, simplifyWhitespace, ignoreEmptyRows and
// jsonArraysAsRows of the options.
TextReadResult readXml(const QString &text, const TextReadOptions &options,
                       const ReadProgress &progress = {});
