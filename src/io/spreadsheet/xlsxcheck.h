#pragma once

#include <QString>

#include <vector>

// Reads a workbook just written back before it may replace an old file: the
// library that writes it reports success even when its working files could
// not be written, and then leaves parts empty or cut short. Every part named
// must be there and whole XML, and worksheet i (sheetN.xml, N = i + 1) must
// hold at least sheetRows[i] rows. False with the problem otherwise.
bool checkWrittenXlsx(const QString &path, const std::vector<int> &sheetRows, QString *problem);
