#include "io/documentvalues.h"

#include "core/colorutils.h"
#include "core/paths.h"
#include "core/textutilities.h"

#include <QXmlStreamWriter>

#include <cmath>

namespace DocumentValues {

namespace {

const QChar unitSeparator(0x1F);
const double maximumCoordinate = 1e7;

// Rounds to 6 significant digits, so 123.4567 is stored as 123.457 and 1234567 as 1.23457e+06.
QString pointText(const QPointF &point, QChar separator)
{
    return QString::number(point.x(), 'g', 6) + separator + QString::number(point.y(), 'g', 6);
}

QPointF readPointText(const QString &text)
{
    const QStringList parts = splitUnitSeparated(text);
    if (parts.size() != 2)
        return QPointF();
    bool xOk = false;
    bool yOk = false;
    const double x = parts.at(0).toDouble(&xOk);
    const double y = parts.at(1).toDouble(&yOk);
    if (!xOk || !yOk || !std::isfinite(x) || !std::isfinite(y))
        return QPointF();
    // Far beyond any drawing, and still safe to round on the grid.
    return QPointF(qBound(-maximumCoordinate, x, maximumCoordinate), qBound(-maximumCoordinate, y, maximumCoordinate));
}

void writeAttribute(QXmlStreamWriter &writer, const QString &name, QString value)
{
    writer.writeAttribute(name, value.replace(unitSeparator, QChar(unitSeparatorStandIn)));
}

} // namespace

// The result holds raw U+001F, which XML 1.0 forbids, so it has to pass through withStandIns
// before it can be parsed again.
QString withUnitSeparators(QString text)
{
    return text.replace(QChar(unitSeparatorStandIn), unitSeparator);
}

QString withStandIns(QString text)
{
    return text.replace(unitSeparator, QChar(unitSeparatorStandIn));
}

void writeText(QXmlStreamWriter &writer, const QString &name, const QString &text)
{
    // An empty text reads back as whatever default readText is given, so the two agree only when
    // that default is empty too.
    if (!text.isEmpty())
        writer.writeAttribute(name, percentEncode(text));
}

void writeRawText(QXmlStreamWriter &writer, const QString &name, const QString &text)
{
    writeAttribute(writer, name, text);
}

void writeInt(QXmlStreamWriter &writer, const QString &name, qint64 value)
{
    writer.writeAttribute(name, QString::number(value));
}

void writeFlag(QXmlStreamWriter &writer, const QString &name, bool value)
{
    writer.writeAttribute(name, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void writeIntList(QXmlStreamWriter &writer, const QString &name, const QList<int> &values)
{
    QStringList texts;
    for (int value : values)
        texts.append(QString::number(value));
    const QString joined = joinWithUnitSeparator(texts);
    if (!joined.isEmpty())
        writeAttribute(writer, name, joined);
}

void writeTextList(QXmlStreamWriter &writer, const QString &name, const QStringList &texts)
{
    const QString joined = joinWithUnitSeparator(percentEncodeList(texts));
    if (!joined.isEmpty())
        writeAttribute(writer, name, joined);
}

void writePoint(QXmlStreamWriter &writer, const QString &name, const QPointF &point)
{
    writeAttribute(writer, name, pointText(point, unitSeparator));
}

void writeLegacyPoint(QXmlStreamWriter &writer, const QString &name, const QPointF &point)
{
    writer.writeAttribute(name, pointText(point, QLatin1Char('^')));
}

void writeColor(QXmlStreamWriter &writer, const QString &name, const QColor &color)
{
    if (color.isValid())
        writer.writeAttribute(name, percentEncode(colorToString(color)));
}

void writeMetaText(QXmlStreamWriter &writer, const QString &element, const QString &text)
{
    // The writer still accepts attributes after writeEmptyElement, until something else is
    // written.
    writer.writeEmptyElement(element);
    writeText(writer, QStringLiteral("value"), text);
}

void writeMetaInt(QXmlStreamWriter &writer, const QString &element, qint64 value)
{
    writer.writeEmptyElement(element);
    writeInt(writer, QStringLiteral("value"), value);
}

bool hasAttribute(const QDomElement &element, const QString &name)
{
    return element.hasAttribute(name);
}

QString readText(const QDomElement &element, const QString &name, const QString &defaultText)
{
    if (!element.hasAttribute(name))
        return defaultText;
    return percentDecode(element.attribute(name));
}

int readInt(const QDomElement &element, const QString &name, int defaultValue)
{
    bool ok = false;
    // A missing attribute gives an empty string, which toInt rejects like "12abc" or a number too
    // large for int, such as 3000000000; each yields the default.
    const int value = percentDecode(element.attribute(name)).trimmed().toInt(&ok);
    return ok ? value : defaultValue;
}

// The default is range-checked too. With range 1 to 5, default 3 and fallback 1, a missing or
// unreadable value gives 3 and "9" gives 1.
int readIntInRange(const QDomElement &element, const QString &name, int defaultValue, int lowest, int highest,
                   int fallback)
{
    const int value = readInt(element, name, defaultValue);
    return value < lowest || value > highest ? fallback : value;
}

bool readFlag(const QDomElement &element, const QString &name, bool defaultValue)
{
    return readInt(element, name, defaultValue ? 1 : 0) != 0;
}

QList<int> readIntList(const QDomElement &element, const QString &name)
{
    QList<int> values;
    const QString text = element.attribute(name);
    if (text.isEmpty())
        return values;
    for (const QString &part : splitUnitSeparated(text)) {
        bool ok = false;
        const int value = percentDecode(part).trimmed().toInt(&ok);
        // Unreadable parts are dropped, not replaced, so later values move up: 1, x, 3 reads as 1,
        // 3.
        if (ok)
            values.append(value);
    }
    return values;
}

QStringList readTextList(const QDomElement &element, const QString &name)
{
    const QString text = element.attribute(name);
    if (text.isEmpty())
        return QStringList();
    // Splitting comes before decoding, so a percent-encoded separator inside a text does not cut
    // it in two.
    return percentDecodeList(splitUnitSeparated(text));
}

QPointF readPosition(const QDomElement &element)
{
    // The older attribute is consulted only when this one is missing or empty; a malformed value
    // here gives (0, 0).
    const QString current = element.attribute(QStringLiteral("pos_v12"));
    if (!current.isEmpty())
        return readPointText(current);
    return readPointText(element.attribute(QStringLiteral("pos")));
}

QColor readColor(const QDomElement &element, const QString &name, const QColor &defaultColor)
{
    if (!element.hasAttribute(name))
        return defaultColor;
    // Unlike lists, a colour is encoded as a whole, separators included, so it is decoded before
    // it is split.
    const QStringList parts = percentDecode(element.attribute(name)).split(unitSeparator, Qt::SkipEmptyParts);
    // Too few parts give an invalid colour, not the default; parts after the third are ignored.
    if (parts.size() < 3)
        return QColor();
    return QColor(parts.at(0).toInt(), parts.at(1).toInt(), parts.at(2).toInt());
}

QPointF readPoint(const QString &text)
{
    return readPointText(text);
}

// QDomElement copies share their node, so changes made through the by-value parameter reach the
// caller's document.
void replaceInAttributes(QDomElement element, QChar from, QChar to)
{
    const QDomNamedNodeMap attributes = element.attributes();
    for (int i = 0; i < attributes.size(); ++i) {
        QDomAttr attribute = attributes.item(i).toAttr();
        if (attribute.value().contains(from))
            attribute.setValue(attribute.value().replace(from, to));
    }
    for (QDomElement child = element.firstChildElement(); !child.isNull(); child = child.nextSiblingElement())
        replaceInAttributes(child, from, to);
}

QString documentPath(const QString &path)
{
    return normalizedPath(path);
}

} // namespace DocumentValues
