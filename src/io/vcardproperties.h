#pragma once

#include <QtCore/QSet>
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

// The property a column named by a reader's numbering of a repeated
// property stands for, among the column names: the name without the "."
// and number that the reader adds to a whole name ("EMAIL.1" beside
// "EMAIL", "TEL;TYPE=CELL.2" beside "TEL;TYPE=CELL"); empty for any other
// name. Where the number may belong to the name itself (a parameter's value
// "1.1") it is a repeat's only beside the name without it, which is why the
// vCard reader quotes a value it reads there (EMAIL;PID="1.1"). Before the
// parameters such a number is no property name at all ("EMAIL.1" would be
// the property "1" of the group "EMAIL"), nor after a quoted value, so there
// it is a repeat's beside any name.
QString vCardRepeatedProperty(const QString &name, const QSet<QString> &names);

// The name with the last value of its last parameter put in double quotes
// (EMAIL;PID="1.1"), which vCard reads alike; empty when that value is
// quoted already or there is none (no parameter, or vCard 2.1's type alone:
// TEL;WORK). The vCard reader so names the column of a property whose own
// name would read as a repeat's (EMAIL;PID=1.1 beside EMAIL;PID=1).
QString vCardNameWithLastValueQuoted(const QString &name);
// The name with the quotes around the last value of its last parameter
// taken off where that value needs none; empty for any other name.
QString vCardNameWithLastValueUnquoted(const QString &name);
