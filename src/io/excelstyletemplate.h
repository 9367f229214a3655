#pragma once

#include "io/fileformat.h"

#include <QString>
#include <QStringList>

// Copies the look of a template sheet onto a sheet that was just written:
// column widths, row heights, hidden rows and columns, merged ranges and
// cell formats over the union of both sheets' used ranges. Values are never
// copied. The template sheet is found in any letter case, the target sheet
// by its exact name. Only the target sheet is read and written again, and
// its first keptRows rows (its own, below which an append wrote) are carried
// over as they stand: the template formats the rows from there on. Only the
// save at the end changes the target file. False on failure with the
// reason in error; what the save had to leave out is told in warnings.
bool applyExcelStyleTemplate(FileFormat templateType, const QString &templatePath,
                             const QString &templateSheet, FileFormat targetType,
                             const QString &targetPath, const QString &targetSheet, QString *error,
                             int keptRows = 0, QStringList *warnings = nullptr);
