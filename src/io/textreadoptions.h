#pragma once

#include "core/enums.h"
#include "io/fileformat.h"

#include <QChar>
#include <QList>
#include <QString>

// The options of an input that the text readers use, with the input's defaults.
struct TextReadOptions
{
    FileFormat fileType = FileFormat::DelimitedText;
    QString path; // names the file in the out-of-memory warning; empty for text
    DelimiterType delimiterType = DelimiterType::Automatic;
    QString customDelimiter = QStringLiteral("*"); // one whole character
    QString encoding = QStringLiteral("Automatic");
    Quoting quoting = Quoting::Automatic;
    bool ignoreRepeatedDelimiters = false;
    bool trimWhitespace = false;
    bool simplifyWhitespace = false;
    bool ignoreEmptyRows = false;
    int ignoredRows = 0;
    FixedWidthMode fixedWidthMode = FixedWidthMode::Automatic;
    QList<int> fixedWidths;
    // JSON arrays and repeated XML elements as more columns or more rows.
    ReshapeDirection jsonArraysAsRows = ReshapeDirection::Wide;
};
