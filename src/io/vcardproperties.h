#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

// A property line's name without its group ("item1.") and parameters
// (";TYPE=CELL"): TEL, EMAIL.
QString vCardPropertyOf(const QString &name);

// Whether the property's value is made of parts or is a list (N, ADR, ORG,
// GENDER, CLIENTPIDMAP, GEO, CATEGORIES, NICKNAME): its plain ";" and ","
// separate the parts, and "\;", "\," and "\\" stand for the characters
// within one.
bool hasVCardParts(const QString &name);

// Whether readers keep the property's value as written, escapes and all,
// and writers write it so: a value made of parts or a list, and the value
// of a property whose type no standard of vCard gives (X-ANDROID-CUSTOM,
// X-ABLabel, any name not among the standards' properties), which its maker
// may have written with separators of its own.
bool keepsVCardValueAsWritten(const QString &name);

// The position of the first ":" outside a quoted parameter value in a
// property line (ADR;LABEL="Attn: Anne":...); a double quote opens such a
// value only where the value begins, after "=" or ",". When a quoted value
// is never closed, the first ":" of the line, and quoteLeftOpen, when given,
// is set. -1 when there is none.
int vCardNameEnd(const QString &line, bool *quoteLeftOpen = nullptr);

// The name's parts split at each ";" outside double quotes: the property
// with its group, then its parameters.
QStringList vCardNameParts(const QString &name);

// Whether readers take the name, as vCard's grammar gives it, for the start
// of a property line: [group "."] name, then ";" parameters, each a name
// with an optional "=" and values parted by ",", a value plain (no ";",
// ":", "," or double quote) or in double quotes (any character); names of
// letters, digits and "-"; no control character but a tab within a value.
// TEL;TYPE=CELL, item1.EMAIL, ADR;LABEL="Attn: Anne; Floor 2".
bool isVCardPropertyName(const QString &name);

// Whether the parameter says the value is quoted-printable: vCard 2.1's
// ENCODING=QUOTED-PRINTABLE, or QUOTED-PRINTABLE alone.
bool isQuotedPrintableParameter(const QString &parameter);

// Column names say by themselves which property a column stands for. A
// property name (isVCardPropertyName) followed by "." and a number written
// as the program writes numbers (0, or no leading zero) ends in a repeat
// number: a reader numbers the repeats of a property in a card so (EMAIL.1,
// TEL;TYPE=CELL.2 after EMAIL and TEL;TYPE=CELL), and JSON arrays read wide
// number their elements from 0 (EMAIL.0 is the first EMAIL). A property line
// whose own name ends so has its last parameter value in double quotes in
// its column's name (EMAIL;PID="1.1"), which vCard reads alike. A name that
// is no property name before the number keeps it (Price 2.5).

// The position of the "." before the repeat number with which the name
// ends; -1 when it ends in none.
int vCardRepeatNumberStart(const QString &name);

// The name of the property line a column stands for: the column's name
// without its repeat numbers, and with the double quotes taken off a last
// parameter value that ends in "." and a number (EMAIL;PID="1.1" and its
// repeat EMAIL;PID="1.1".1 stand for EMAIL;PID=1.1, TEL;TYPE=CELL.0 for
// TEL;TYPE=CELL).
QString vCardColumnProperty(const QString &column);

// The name with the last value of its last parameter put in double quotes
// (EMAIL;PID="1.1"); empty when that value is quoted already, holds a quote,
// or there is none (no parameter, or vCard 2.1's type alone: TEL;WORK). A
// name ending in a repeat number that this cannot quote has the number
// where no parameter value can keep it.
QString vCardNameWithLastValueQuoted(const QString &name);
