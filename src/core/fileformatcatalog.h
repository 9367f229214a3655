#pragma once

#include <QList>
#include <QMap>
#include <QString>

#include <functional>

class QWidget;

// What the settings need to know about file formats. The formats live with the
// readers and writers, above this library, so they hand this in at start-up.
struct FileFormatCatalog
{
    // Format number one past the last format: "no type chosen".
    static constexpr int noFileType = 11;

    std::function<QString(int fileType)> formatName;
    QList<int> inputFormats;  // menu order, spreadsheets included
    QList<int> outputFormats; // menu order
    QMap<QString, int> defaultInputExtensions;
    QMap<QString, int> defaultOutputExtensions;
    // Asks the user for the type of an extension; returns the fallback when cancelled.
    std::function<int(QWidget *parent, const QString &extension, const QList<int> &formats,
                      int fallback)> chooseFileType;
};
