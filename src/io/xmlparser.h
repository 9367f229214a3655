#pragma once

#include <QtCore/QString>
#include <QtCore/QVector>

struct XmlAttribute
{
    QString name;
    QString value;
};
using XmlAttributes = QVector<XmlAttribute>;

// What the parser reports, in document order. Whatever a call throws ends the
// parse and leaves parseXml.
class XmlHandler
{
public:
    virtual ~XmlHandler() = default;
    // Attributes in document order, those defaulted by the document type
    // declaration after them.
    virtual void startElement(const QString &name, const XmlAttributes &attributes) = 0;
    virtual void endElement() = 0;
    // The character data between two pieces of markup, references resolved;
    // blank when it holds nothing but white space written as such.
    virtual void characters(const QString &text, bool blank) = 0;
    virtual void cdataSection(const QString &text) = 0;
    virtual void comment(const QString &text) = 0;
    virtual void processingInstruction(const QString &target, const QString &data) = 0;
};

struct XmlParseResult
{
    QString error; // empty when the text is well-formed
    int line = 0;
    int column = 0;
    // References to entities that are not read (declared outside the
    // document or in a part of the declaration that is not read): each is
    // kept in the text as written.
    int unreadReferences = 0;
    QString firstUnreadReference;
    int firstUnreadLine = 0;
};

// Parses XML 1.0 (fifth edition) text that is already decoded, checking that
// it is well-formed, as a processor that reads no external entities: the
// internal subset of the document type declaration is read for its entities
// and attribute defaults; external entities and DTDs are never fetched. Line
// ends read as line feeds, attribute values are normalised, every name is
// judged by the fifth edition's rules. An encoding declaration is checked for
// its form only. Reports to the handler as it goes, so that what came before
// an error has been reported.
XmlParseResult parseXml(const QString &text, XmlHandler &handler);
