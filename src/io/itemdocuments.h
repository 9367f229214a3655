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
};

// The "input" and "output" elements of documents, one attribute per option.
void writeInputElement(QXmlStreamWriter &writer, const InputNode &input);
InputNode *readInputElement(const QDomElement &element, const DocumentReadContext &context);
void writeOutputElement(QXmlStreamWriter &writer, const OutputNode &output);
OutputNode *readOutputElement(const QDomElement &element, const DocumentReadContext &context);
