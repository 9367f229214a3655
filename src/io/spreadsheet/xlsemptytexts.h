#pragma once

#include <QByteArray>

// libfreexl takes a text of no characters for a sign of a crafted file and
// then reads none of the workbook, yet programs write such texts for cells
// that hold "": in a LABEL record, or as a shared string that LABELSST
// records refer to. Makes each of those cells of the binary workbook stream a
// blank cell and gives each empty shared string one character (no cell refers
// to it any more), moving the sheets' offsets by what the string table grew.
// Returns false, leaving the stream as it was, when it holds no such text or
// its records are not laid out as Excel lays them out (the library then
// reports them). Takes a stream that xlsRecordProblem found sound.
bool removeXlsEmptyTexts(QByteArray &stream);
