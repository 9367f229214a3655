#pragma once

#include "core/enums.h"
#include "core/fileformatcatalog.h"
#include "core/fileformatkind.h"

#include <QList>
#include <QMap>
#include <QString>


// Texts of a format; empty outside 0..10.
QString fileFormatName(int format);
QString fileFormatDescription(int format);
QString defaultFileExtension(int format); // lower case, without "."


// Menu order.
QList<int> inputFileFormats(bool withoutSpreadsheets);
QList<int> outputFileFormats();

// Default extension tables, inputs and outputs.
QMap<QString, int> extensionToFormatMap();
QMap<QString, int> extensionToFormatMapForList();

// Options a new output at the path starts with.
DelimiterType defaultDelimiterForPath(const QString &path);
OutputQuoting defaultQuotingForPath(const QString &path);

// The format of pasted text.
FileFormat detectTextFormat(const QString &text);

// What the settings need of the formats; the dialog that asks for an unknown
// extension's type is left for the caller to add.
FileFormatCatalog fileFormatCatalog();

inline QString fileFormatName(FileFormat format) { return fileFormatName(int(format)); }
inline QString fileFormatDescription(FileFormat format) { return fileFormatDescription(int(format)); }
inline QString defaultFileExtension(FileFormat format) { return defaultFileExtension(int(format)); }
