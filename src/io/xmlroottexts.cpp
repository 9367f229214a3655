/*
 * Tries out the texts around the root element by parsing two small documents, first with the text
 * above alone, then with both, and words the first error found as a warning. The parse events are
 * dropped, as only the error and its line matter.
 */
#include "io/xmlroottexts.h"

#include "io/xmlparser.h"

namespace {

class IgnoredXml : public XmlHandler
{
public:
    void startElement(const QString &, const XmlAttributes &) override {}
    void endElement() override {}
    void characters(const QString &, bool) override {}
    void cdataSection(const QString &) override {}
    void comment(const QString &) override {}
    void processingInstruction(const QString &, const QString &) override {}
};

int lineCount(const QString &text)
{
    return int(text.count(QLatin1Char('\n')));
}

// The file's start as the texts make it; the error, if any, and where in
// `text` (the lines from `firstLine` on, 1 the first) it shows.
QString problem(const QString &document, int firstLine, const QString &text)
{
    IgnoredXml handler;
    const XmlParseResult result = parseXml(document, handler);
    if (result.error.isEmpty())
        return QString();
    const int line = qBound(1, result.line - firstLine + 1, qMax(1, lineCount(text)));
    return QStringLiteral("%1, at line %2 of the text").arg(result.error).arg(line);
}

} // namespace

QString xmlRootTextsWarning(const QString &above, const QString &rootTag, const QString &below)
{
    const QString declaration = QStringLiteral("<?xml version=\"1.0\"?>\n");
    const QString start = QLatin1Char('<') + rootTag + QLatin1String(">\n");
    const QString end = QLatin1String("</") + rootTag + QLatin1String(">\n");
    const QString told = QStringLiteral("The text %1 the root makes the file no well-formed XML document, which XML "
                                        "readers refuse (%2); it is written as typed.");
    QString found = problem(declaration + above + start + end, 2, above);
    if (!found.isEmpty())
        return told.arg(QStringLiteral("above"), found);
    found = problem(declaration + above + start + below + end, 3 + lineCount(above), below);
    return found.isEmpty() ? QString() : told.arg(QStringLiteral("below"), found);
}
