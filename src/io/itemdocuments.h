#pragma once

#include <QDomElement>
#include <QString>

class InputNode;
class OutputNode;
class QXmlStreamWriter;

// What reading one item element needs to know of the document.
struct DocumentReadContext
{
    int version = 81;
    QString storedDocumentPath; // where the document was saved, "doc_path"
    QString loadedPath;         // where it is read from now

    // The document was saved elsewhere: paths of its files may have moved with it.
    bool hasMoved() const;
    // The path at the same place relative to the loaded document as it was
    // relative to the stored one.
    QString relocate(const QString &path) const;
};

// The "input" and "output" elements of documents, one attribute per option.
void writeInputElement(QXmlStreamWriter &writer, const InputNode &input);
InputNode *readInputElement(const QDomElement &element, const DocumentReadContext &context);
void writeOutputElement(QXmlStreamWriter &writer, const OutputNode &output);
OutputNode *readOutputElement(const QDomElement &element, const DocumentReadContext &context);

// The path of an output whose folder is gone, moved with the document when
// its folder exists there.
QString relocatedOutputPath(const QString &path, const DocumentReadContext &context);
// The path of an input whose file is gone, moved with the document when the
// file exists there.
QString relocatedInputPath(const QString &path, const DocumentReadContext &context);
