#pragma once

#include "io/fileformat.h"

#include <QString>

// Copies the look of a template sheet onto a sheet that was just written:
// column widths, row heights, hidden rows and columns, merged ranges and
// cell formats over the union of both sheets' used ranges. Values are never
// copied. The template sheet is found in any letter case, the target sheet
// by its exact name. Only the target sheet is read and written again; rows
// above firstRow (a sheet's own rows, below which rows were appended) keep
// their heights and formats. Only the save at the end
// changes the target file. False on failure with the reason in error.
bool applyExcelStyleTemplate(FileFormat templateType, const QString &templatePath,
                             const QString &templateSheet, FileFormat targetType,
                             const QString &targetPath, const QString &targetSheet, QString *error,
                             int firstRow = 0);
