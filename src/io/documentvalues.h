#pragma once

#include <QColor>
#include <QDomElement>
#include <QList>
#include <QPointF>
#include <QString>
#include <QStringList>

class QXmlStreamWriter;

// The value forms of ".transform" documents: how one attribute value is
// written, and read back with its default when it is absent or bad.
namespace DocumentValues {

// Documents hold the unit separator raw in attribute values, which XML
// writers and parsers refuse. This private-use character stands in for it
// while the text passes through them; the rest of a document is ASCII, so
// it cannot clash with real text.
constexpr char16_t unitSeparatorStandIn = 0xE01F;
// The document text as the XML writer made it, with the unit separators put back.
QString withUnitSeparators(QString text);
// The text of a file, ready for the XML parser.
QString withStandIns(QString text);

// Free text percent-encoded as UTF-8; left out when empty.
void writeText(QXmlStreamWriter &writer, const QString &name, const QString &text);
// The text as it is (parameter values, which encode their own texts).
void writeRawText(QXmlStreamWriter &writer, const QString &name, const QString &text);
void writeInt(QXmlStreamWriter &writer, const QString &name, qint64 value);
void writeFlag(QXmlStreamWriter &writer, const QString &name, bool value);
void writeIntList(QXmlStreamWriter &writer, const QString &name, const QList<int> &values);
void writeTextList(QXmlStreamWriter &writer, const QString &name, const QStringList &texts);
// Both coordinates with 6 significant digits.
void writePoint(QXmlStreamWriter &writer, const QString &name, const QPointF &point);
void writeLegacyPoint(QXmlStreamWriter &writer, const QString &name, const QPointF &point);
void writeColor(QXmlStreamWriter &writer, const QString &name, const QColor &color);
// "meta" children: one element with a "value" attribute.
void writeMetaText(QXmlStreamWriter &writer, const QString &element, const QString &text);
void writeMetaInt(QXmlStreamWriter &writer, const QString &element, qint64 value);

QString readText(const QDomElement &element, const QString &name, const QString &defaultText = QString());
int readInt(const QDomElement &element, const QString &name, int defaultValue);
bool readFlag(const QDomElement &element, const QString &name, bool defaultValue);
QList<int> readIntList(const QDomElement &element, const QString &name);
QStringList readTextList(const QDomElement &element, const QString &name);
// Two numbers; (0, 0) when the text is not exactly that.
QPointF readPoint(const QString &text);
// "pos_v12", else the legacy "pos"; (0, 0) when neither reads.
QPointF readPosition(const QDomElement &element);
QColor readColor(const QDomElement &element, const QString &name, const QColor &defaultColor);
bool hasAttribute(const QDomElement &element, const QString &name);

// Replaces a character in every attribute value below the element.
void replaceInAttributes(QDomElement element, QChar from, QChar to);

// A path as documents store it and as the program uses it: backslash paths
// of documents written on Windows read with "/".
QString documentPath(const QString &path);

} // namespace DocumentValues
