#pragma once

#include <QByteArray>
#include <QSet>
#include <QString>
#include <QVector>

// Finding and changing elements in the bytes of a small package part, so
// that everything around them stays byte for byte as it was. Names are
// given with the prefix the part uses for its namespace ("" or "x:").
namespace XlsxXmlPieces {

struct Element
{
    int start = -1;        // at "<"
    int end = -1;          // one past the closing ">"
    int contentStart = -1; // one past the start tag; equal to end when empty
    int contentEnd = -1;   // at the end tag's "<"
    bool selfClosing = false;
    bool isValid() const { return start >= 0; }
};

// The first element with the name starting at or after from and before
// until (-1 for the end). Elements of that name must not nest.
Element find(const QByteArray &xml, const QByteArray &name, int from = 0, int until = -1);
// Every element of the local name, whatever its prefix, from from on and
// before until (-1 for the end); elements of that name must not nest.
QVector<Element> findAll(const QByteArray &xml, const QByteArray &localName, int from = 0, int until = -1);
// The prefix ("x:" or "") of the root element, given its local name.
QByteArray rootPrefix(const QByteArray &xml, const QByteArray &localName);
// The children of an element's content, as their ranges, in order.
QVector<Element> children(const QByteArray &xml, const Element &parent);
// The value of an attribute in the start tag of the element, undecoded;
// null when absent.
QByteArray attribute(const QByteArray &xml, const Element &element, const QByteArray &name);
// The relationship id of an element ("r:id", whatever its prefix); empty
// when it has none.
QString relationshipIdOf(const QByteArray &xml, const Element &element);
// The part without the children of the list (a name with its prefix) whose
// relationship is one of ids; a list left empty goes, and one that counts
// its children ("count") is counted again.
QByteArray withoutListItems(const QByteArray &xml, const QByteArray &listName, const QSet<QString> &ids);
// The start tag with the attribute set to value (added when absent).
QByteArray startTagWith(const QByteArray &xml, const Element &element, const QByteArray &name,
                        const QByteArray &value);

// The text for XML content or a double-quoted attribute, as UTF-8; what XML
// cannot hold even escaped becomes U+FFFD.
QByteArray escaped(const QString &text);
QString unescaped(const QByteArray &value);
// The text of an element's content, its references decoded.
QString unescapedContent(const QByteArray &content);

} // namespace XlsxXmlPieces
