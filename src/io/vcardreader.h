#pragma once

#include "io/textreadresult.h"

#include <QtCore/QString>

QT_BEGIN_NAMESPACE
class QTextCodec;
QT_END_NAMESPACE

struct TextReadOptions;

// Reads vCard text: one row per card, one column per property name (with its
// parameters, so TEL;TYPE=CELL and TEL;TYPE=WORK are two columns); VERSION is
// left out. BEGIN, END and VERSION are matched in any letter case. A property
// repeated in a card, also one whose earlier value was empty, goes to the
// columns name.1, name.2, ..., told in a warning; a property whose own name
// ends in "." and a number is read with its last parameter value quoted
// (EMAIL;PID=1.1 into EMAIL;PID="1.1"), so that the name alone tells it
// from a repeat's column (see vCardColumnProperty), told too. Values
// are unescaped ("\,", "\;", "\\", "\n"), except that the values kept as
// written (keepsVCardValueAsWritten: parts, lists, properties of no known
// type) keep "\,", "\;" and "\\". A quoted-printable value is decoded in its
// charset, and its name loses the parameters that said so; so does a value
// with a CHARSET. A vCard 2.1 base64 value goes on in unindented lines up to
// a blank line, and an AGENT's embedded card is that property's value. An
// empty text ends in Error. Uses trimWhitespace, simplifyWhitespace and
// ignoreEmptyRows of the options, and the encoding for quoted-printable
// values without a CHARSET.
TextReadResult readVCard(const QString &text, const TextReadOptions &options,
                         const ReadProgress &progress = {});

// Reads a vCard file's bytes in the codec as readVCard reads text: the bytes
// come one to a character (as ISO-8859-1 reads them), and each property is
// decoded whole once its folded lines are joined, so that a fold within a
// character leaves it whole; a value with a CHARSET is decoded in that
// charset. In an encoding that shifts (ISO-2022, HZ, UTF-7) each line is
// decoded whole, its folds joined, with the shift state going on from line
// to line, and read as decoded text. A byte-order mark is left out. The
// bytes the codec could not decode are counted in the result's
// undecodable, by line and column.
TextReadResult readVCardBytes(const QString &bytes, QTextCodec *codec, const TextReadOptions &options,
                              const ReadProgress &progress = {});

// Whether readVCardBytes takes a file in the codec: one that writes line
// ends, blanks and the lines that begin and end a card as ASCII does, and
// never those bytes within another character (not UTF-16, UTF-32 or
// EBCDIC, whose text is decoded whole for readVCard).
bool readsVCardBytes(const QTextCodec *codec);
