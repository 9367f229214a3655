#pragma once

#include "core/enums.h"
#include "core/fileformatkind.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVector>

// What an output item appends to a text file that already holds something.
struct TextAppendRequest
{
    FileFormat fileType = FileFormat::DelimitedText;
    QString encoding;                            // as chosen
    LineEnding lineEnding = LineEnding::Automatic; // as chosen; Automatic follows the file
    QString delimiter;                           // delimited text: to read the file's header
    QString xmlRoot = QStringLiteral("root");    // XML: the dotted name of the element holding the records
};

// How the names of a file's header are matched with the columns of the rows.
struct HeaderMatch
{
    // The header is a table's first row in data cells: it names the
    // columns when it holds the rows' names, and is a row of data when it
    // holds none of them.
    bool mayBeData = false;
    // Names shown on a page, whose blanks a reader collapses: a name that
    // matches none as written matches one that shows the same.
    bool asShown = false;
};

// How new rows join an existing text file so that it stays one document that
// a reader takes whole: inside a JSON array, an XML root element or an HTML
// table; after a line break where the file lacks a final one; in the file's
// own encoding (its byte-order mark) and line ends.
struct TextAppend
{
    // Why the rows cannot join the file ("Unable to append to '%1': ..."); it
    // is then left as it is.
    QString refusal;
    // The file holds nothing but a byte-order mark and white space: a whole
    // document is written (JSON, XML and HTML in place of the white space).
    bool wholeDocument = false;
    // The rows replace the file's bytes from offset on (-1: they go at the
    // end); keptEnd, the file's own bytes that follow them, is written again
    // after them. The file must still be fileSize bytes long.
    qint64 offset = -1;
    qint64 fileSize = 0;
    QByteArray keptEnd;
    QString before; // written before the rows: a line break the file lacks, the comma of a JSON array
    QString after;  // written after the rows: the end tag of an element that was empty
    QString encoding;        // the one to write in
    QString encodingWarning; // told when that is not the chosen one
    LineEnding lineEnding = LineEnding::Automatic;
    // The header of the file's table (delimited text, Markdown, HTML), when it has one.
    bool hasHeader = false;
    QStringList header;
    HeaderMatch headerMatch;
    // Markdown and HTML: the cells of a row of the table the rows go into;
    // rows of another width would not stay under its columns.
    int tableColumns = 0;
    // Markdown: the file does not end in a table, so the rows start one.
    bool startsTable = false;
};

// Reads the file at path, which exists and is not empty, for an append.
TextAppend planTextAppend(const QString &path, const TextAppendRequest &request);

// Where each of a file's columns takes its value from the rows appended.
struct AppendedColumns
{
    // The file's columns in order, each with the index of the written column
    // that goes under it, or -1 (left empty); empty when the rows are written
    // as they are.
    QVector<int> order;
    QString warning;     // the file's header and the written columns differ
    QString information; // columns of the file that the rows leave empty
};

// The rows' columns (names) under the file's header: in its order when it
// holds every one of them by name, else as they are with a warning naming
// the columns that differ.
AppendedColumns appendedColumns(const QString &path, const QStringList &fileHeader, const QStringList &names,
                                const HeaderMatch &match = HeaderMatch());
