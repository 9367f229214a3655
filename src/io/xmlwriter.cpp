/*
 * Writes a dataset as XML: each row is built into a tree, named and wrapped by the row name, then
 * turned into elements and attributes in a text buffer that goes to the stream before the next row
 * starts. The declaration, the file comment, the typed texts and the nested root elements are
 * written only when the part is a whole document. One WrittenCharacters object serves names,
 * values and texts alike: it tells what the encoding holds and gathers notes on changed
 * characters, which join the other warnings at the end.
 */
#include "io/xmlwriter.h"

#include "core/codepoints.h"
#include "core/dataset.h"
#include "core/memoryceiling.h"
#include "core/textutilities.h"
#include "io/datatree.h"
#include "io/datatreenode.h"
#include "io/textwriters.h"
#include "io/writtencharacters.h"
#include "io/writtenrowroom.h"
#include "io/xmlelementname.h"
#include "io/xmlroottexts.h"

#include <QtCore/QMap>
#include <QtCore/QSet>
#include <QtCore/QTextCodec>
#include <QtCore/QTextStream>
#include <QtCore/QVector>

#include <algorithm>
#include <memory>

namespace {

const QChar ReplacementCharacter(0xFFFD);

// The three UTF-32 forms (unmarked, big-endian, little-endian) have neighbouring numbers in the
// character set registry that mibEnum() follows. A null codec counts as none of them.
bool isUtf32(const QTextCodec *codec)
{
    return codec && codec->mibEnum() >= 1017 && codec->mibEnum() <= 1019;
}

// Surrogates pass, because appendEscaped asks about one UTF-16 unit at a time and must not break
// up a pair. xmlMarkupText, which has whole code points, tests for lone halves itself.
bool isXmlCharacter(uint c)
{
    if (c < 0x20)
        return c == '\t' || c == '\n' || c == '\r';
    return c != 0xFFFE && c != 0xFFFF;
}

// Returns whether a character XML cannot hold was replaced.
bool appendEscaped(QString &out, const QString &text, bool attribute)
{
    bool replaced = false;
    for (const QChar c : text) {
        // Asked at every character, as a single one can grow to six ("&quot;") and the text's
        // length says nothing about that.
        ensureEscapeRoom(out);
        switch (c.unicode()) {
        case '&': out += QLatin1String("&amp;"); break;
        case '"': out += QLatin1String("&quot;"); break;
        case '\'': out += QLatin1String("&apos;"); break;
        case '<': out += QLatin1String("&lt;"); break;
        case '>': out += QLatin1String("&gt;"); break;
        // A parser reads a bare carriage return as a line feed, so it needs the reference in both
        // kinds of text. Line feeds and tabs need it in attributes only, where normalisation would
        // turn them into spaces.
        case '\r': out += QLatin1String("&#13;"); break;
        case '\n':
            out += attribute ? QLatin1String("&#10;") : QLatin1String("\n");
            break;
        case '\t':
            out += attribute ? QLatin1String("&#9;") : QLatin1String("\t");
            break;
        default:
            if (isXmlCharacter(c.unicode())) {
                out += c;
            } else {
                out += ReplacementCharacter;
                replaced = true;
            }
        }
    }
    return replaced;
}

// A name without a dot gives one part and an empty name one empty part, so callers may use first()
// without asking.
QStringList dottedParts(const QString &name)
{
    return name.split(QLatin1Char('.'));
}

// A node's children split by where they are written: attributes in its start tag, elements between
// its tags.
struct ElementChildren
{
    QMap<QString, QString> attributes; // escaped values by name, in name order
    // Borrowed from the tree, so valid only while the record lives.
    QVector<const DataTreeNode *> elements;
};

// Writes one record's tree at a time, appending to the caller's string. setRow has to come before
// writeElement, since the notes on changed characters carry the row. The renamings are kept across
// records, which is why renamedWarnings is read after the last one.
class XmlElementWriter
{
public:
    XmlElementWriter(int indentSize, const QString &eol, WrittenCharacters &characters,
                     const QStringList &columnNames)
        : m_indentSize(qMax(indentSize, 0)), m_eol(eol), m_characters(characters), m_columnNames(columnNames)
    {
    }

    // The dataset row whose record is written next, for the warnings.
    void setRow(int row) { m_row = row; }

    // A name the encoding can write, made of what it holds: a character it
    // cannot hold is no name character either.
    QString name(const QString &text) const { return xmlNameIn(text, m_characters); }

    // Warnings of the columns whose element or attribute names met an
    // earlier column's and were numbered, by column name.
    QStringList renamedWarnings() const { return m_renamed.values(); }

    QString indent(int depth) const { return QString(depth * m_indentSize, QLatin1Char(' ')); }

    // The record's own tag skips distinctName: its siblings are the other records, which are meant
    // to share one name.
    void writeElement(const DataTreeNode &node, int depth, QString &out) const
    {
        writeElement(node, name(node.name()), depth, out);
    }

private:
    void writeElement(const DataTreeNode &node, const QString &tag, int depth, QString &out) const
    {
        // Only a record can arrive here without children, since writeElementChildren writes leaves
        // itself. Such a record gives no element at all.
        if (!node.hasChildren())
            return;
        const QString a = indent(depth);
        const ElementChildren children = divideChildren(node);
        if (children.attributes.isEmpty()) {
            out += a + QLatin1Char('<') + tag + QLatin1Char('>') + m_eol;
            writeElementChildren(children.elements, depth + 1, out);
            out += a + QLatin1String("</") + tag + QLatin1Char('>') + m_eol;
            return;
        }
        out += a + QLatin1Char('<') + tag;
        for (auto it = children.attributes.constBegin(); it != children.attributes.constEnd(); ++it)
            out += QLatin1Char(' ') + it.key() + QLatin1String("=\"") + it.value() + QLatin1Char('"');
        // Three endings are possible: child elements inside, nothing inside ("<a x="1"/>"), or the
        // node's value as text ("<a x="1">5</a>"). Beside child elements the value is not written
        // here, because divideChildren has already made it an attribute.
        if (!children.elements.isEmpty()) {
            out += QLatin1Char('>') + m_eol;
            writeElementChildren(children.elements, depth + 1, out);
            out += a + QLatin1String("</") + tag + QLatin1Char('>') + m_eol;
        } else if (node.value().isEmpty()) {
            out += QLatin1String("/>") + m_eol;
        } else {
            out += QLatin1Char('>');
            appendText(out, node.value(), false, node.columnIndex().value());
            out += QLatin1String("</") + tag + QLatin1Char('>') + m_eol;
        }
    }

    // Two children that end up with one name would read back as one
    // repeated element (or an attribute twice, which no reader takes): the
    // later ones are numbered as a reader numbers repeated elements
    // ("name.1", "name.2"), and told, naming the column (a nested
    // element's first).
    QString distinctName(const DataTreeNode &node, QString tag, QSet<QString> &taken, bool attribute = false) const
    {
        // The first to come keeps the name. Columns "a b" and "a-b" both make the element name
        // "a-b", so the second is written "a-b.1" and a third "a-b.2".
        if (!taken.contains(tag)) {
            taken.insert(tag);
            return tag;
        }
        QString numbered;
        // The condition builds each candidate and tests it, so the body has nothing to do. The
        // name found is marked as taken as well, or the next clash would get the same number.
        for (int n = 1; taken.contains(numbered = tag + QLatin1Char('.') + QString::number(n)); ++n) {
        }
        taken.insert(numbered);
        // A node's name is only one part of a dotted column name, so the warning looks up the full
        // name by index. The map is keyed by that name: the same clash in the next row replaces
        // the entry and does not add a second.
        const int column = firstColumnBelow(node);
        const QString name = column >= 0 ? m_columnNames.value(column) : node.name();
        m_renamed.insert(name, QStringLiteral("Column name '%1' makes the same XML %2 name as another column; "
                                              "written as '%3'.")
                                   .arg(name, QLatin1String(attribute ? "attribute" : "element"), numbered));
        return numbered;
    }

    // The node's own column, or the first of the columns below it; -1 for none.
    static int firstColumnBelow(const DataTreeNode &node)
    {
        if (node.columnIndex().isValid())
            return node.columnIndex().value();
        // The lowest index wins, not the first child met: children with the columns 4 and 2 give
        // 2.
        int first = -1;
        for (const DataTreeNode *child : node.children()) {
            const int column = firstColumnBelow(*child);
            if (column >= 0 && (first < 0 || column < first))
                first = column;
        }
        return first;
    }

    // A value or attribute as it can be written, its changes noted.
    QString text(const QString &value, bool attribute, int column) const
    {
        // Kept beside the record's text until the element is written.
        MemoryCeiling::requireCopy(double(value.size()) * sizeof(QChar));
        QString out;
        appendText(out, value, attribute, column);
        return out;
    }

    // Appends behind what out already holds; start marks where the value begins, so that guard is
    // told to leave the tags before it alone. Escaping comes first: a character reference put in
    // earlier would have its "&" turned into "&amp;".
    void appendText(QString &out, const QString &value, bool attribute, int column) const
    {
        const int start = out.size();
        reserveForText(out, value.size());
        if (appendEscaped(out, value, attribute))
            m_characters.note(WrittenCharacters::NotXml, m_row, column);
        m_characters.guard(out, start, m_row, column);
    }

    // A childless node whose name starts with "_" becomes an attribute without that "_"; a node
    // with children stays an element whatever its name. So "_id" with 7 and "name" with Ann give
    // id="7" in the start tag and a name element inside.
    ElementChildren divideChildren(const DataTreeNode &node) const
    {
        ElementChildren divided;
        QSet<QString> attributeNames;
        for (const DataTreeNode *child : node.children()) {
            const bool isAttribute = !child->hasChildren() && child->name().startsWith(QLatin1Char('_'));
            if (!isAttribute) {
                divided.elements.append(child);
                continue;
            }
            const QString value = text(child->value(), true, child->columnIndex().value());
            const QString bareName = child->name().mid(1);
            // An attribute without a value is left out before distinctName is asked, so it neither
            // uses up a name nor causes a warning.
            if (!value.isEmpty() && !bareName.isEmpty())
                divided.attributes.insert(
                    distinctName(*child, xmlAttributeNameIn(bareName, m_characters), attributeNames, true), value);
        }
        // Text between child elements would make mixed content, so the value moves into an
        // attribute. This waits until the loop has gathered the others: if "value" is in use,
        // "_value" is tried, then "__value".
        if (!divided.elements.isEmpty() && !node.value().isEmpty()) {
            QString name = QStringLiteral("value");
            while (divided.attributes.contains(name))
                name.prepend(QLatin1Char('_'));
            divided.attributes.insert(name, text(node.value(), true, node.columnIndex().value()));
        }
        // Elements of equal order() stay as they stood in the tree, which the stable sort ensures.
        // The attributes need no sorting, as the map keeps them by name.
        std::stable_sort(divided.elements.begin(), divided.elements.end(),
                         [](const DataTreeNode *a, const DataTreeNode *b) {
                             return a->order() < b->order();
                         });
        return divided;
    }

    void writeElementChildren(const QVector<const DataTreeNode *> &elements, int depth,
                              QString &out) const
    {
        const QString b = indent(depth);
        // Begins empty for each parent, since names have to differ among siblings only.
        QSet<QString> taken;
        for (const DataTreeNode *element : elements) {
            const QString tag = distinctName(*element, name(element->name()), taken);
            if (element->hasChildren()) {
                writeElement(*element, tag, depth, out);
                continue;
            }
            // A leaf stays on one line, because a line break or indent inside its tags would be
            // read as part of the value. An empty value gives a start tag directly followed by its
            // end tag.
            out += b + QLatin1Char('<') + tag + QLatin1Char('>');
            appendText(out, element->value(), false, element->columnIndex().value());
            out += QLatin1String("</") + tag + QLatin1Char('>') + m_eol;
        }
    }

    int m_indentSize;
    QString m_eol;
    WrittenCharacters &m_characters;
    const QStringList m_columnNames;
    // Mutable because the writing methods are const, yet a clash is found only while writing.
    mutable QMap<QString, QString> m_renamed; // column name, its warning
    int m_row = 0;
};

// A record renamed by the row name's first part and wrapped by the others.
void nameRecord(DataTreeNode *record, const QStringList &rowParts)
{
    // With the row name "data.item" the record itself becomes "data" and gets a single child
    // "item", which holds all its former children. A name of one part leaves the loop unused.
    record->setName(rowParts.first());
    DataTreeNode *current = record;
    for (int i = 1; i < rowParts.size(); ++i) {
        // The children have to be taken out before the wrapper is made: the wrapper is attached to
        // the same node and would otherwise stand among them.
        const QList<DataTreeNode *> children = current->takeChildren();
        auto *wrapper = new DataTreeNode(current, rowParts.at(i), QString(), DataTreeNode::DatasetKind);
        wrapper->adoptChildren(children);
        current = wrapper;
    }
}

// Where in a text of markup a character stands: character data and
// attribute values take a character reference; comments, processing
// instructions, CDATA sections, declarations and names do not.
class MarkupPlace
{
public:
    // What may stand for a character the encoding cannot hold.
    enum class Stand { Reference, NameCharacter, Nothing };

    // Moves past the character at i; what may stand for it.
    Stand next(const QString &text, int i)
    {
        // Has to be called for every character in order, from the first on, since the place
        // reached is carried in the members from call to call.
        const QChar c = text.at(i);
        switch (m_place) {
        case Place::Content:
            if (c != QLatin1Char('<'))
                return Stand::Reference;
            // The longer openings are tested first, as a comment and a CDATA section also begin
            // with "<!" and would pass for declarations.
            m_place = startsAt(text, i, "<!--")        ? enter(Place::Comment, "-->")
                      : startsAt(text, i, "<![CDATA[") ? enter(Place::Cdata, "]]>")
                      : startsAt(text, i, "<?")        ? enter(Place::Instruction, "?>")
                      : startsAt(text, i, "<!")        ? Place::Declaration
                                                       : Place::Tag;
            return Stand::Nothing;
        case Place::Tag:
        case Place::Declaration:
            // The quote that opened a value is remembered, since only the same one closes it: in
            // a="it's" the apostrophe is part of the value.
            if (c == QLatin1Char('"') || c == QLatin1Char('\''))
                m_quote = c;
            if (c == QLatin1Char('>'))
                m_place = Place::Content;
            else if (m_quote != QChar())
                m_place = m_place == Place::Tag ? Place::TagValue : Place::DeclarationValue;
            // Outside quotes only a name holds other than ASCII characters.
            return Stand::NameCharacter;
        case Place::TagValue:
        case Place::DeclarationValue:
            if (c == m_quote) {
                m_quote = QChar();
                m_place = m_place == Place::TagValue ? Place::Tag : Place::Declaration;
                return Stand::Nothing;
            }
            return m_place == Place::TagValue ? Stand::Reference : Stand::Nothing;
        case Place::Comment:
        case Place::Cdata:
        case Place::Instruction:
            // Looks back over the characters just passed, so the place changes at the last one of
            // the end mark, the ">" of "-->", and the character after it counts as content.
            if (text.midRef(i + 1 - m_end.size(), m_end.size()) == m_end)
                m_place = Place::Content;
            return Stand::Nothing;
        }
        return Stand::Nothing;
    }

private:
    enum class Place { Content, Tag, TagValue, Declaration, DeclarationValue, Comment, Cdata, Instruction };

    static bool startsAt(const QString &text, int i, const char *start)
    {
        return text.midRef(i).startsWith(QLatin1String(start));
    }
    Place enter(Place place, const char *end)
    {
        m_end = QLatin1String(end);
        return place;
    }

    Place m_place = Place::Content;
    // Null while no quoted value is open, which next() relies on to tell a value's start from
    // other characters of a tag.
    QChar m_quote;
    // Set by enter() and read only in comments, CDATA sections and processing instructions.
    QString m_end;
};

// An empty text gives no line, where split alone would give an empty one. "a\nb" gives two lines,
// each with the indent and eol; a line feed at the very end adds a line holding just the indent.
QString textLines(const QString &text, const QString &indent, const QString &eol)
{
    QString lines;
    if (text.isEmpty())
        return lines;
    for (const QString &line : text.split(QLatin1Char('\n')))
        lines += indent + line + eol;
    return lines;
}

} // namespace

QString xmlValueText(const QString &text)
{
    QString out;
    out.reserve(text.size());
    appendEscaped(out, text, false);
    return out;
}

// Differs from xmlValueText only in line feeds and tabs, which become references here.
QString xmlAttributeText(const QString &text)
{
    QString out;
    out.reserve(text.size());
    appendEscaped(out, text, true);
    return out;
}

// "!!1 a" loses its leading "!"s, the space becomes "-", and since a digit cannot start a name the
// result is "_1-a". An empty text gives "_", so the result is never empty.
QString xmlName(const QString &text)
{
    int start = 0;
    while (start < text.size() && text.at(start) == QLatin1Char('!'))
        ++start;
    QString name;
    name.reserve(text.size() - start + 1);
    // Per whole character: one outside the Basic Multilingual Plane is kept
    // or replaced whole.
    for (int i = start; i < text.size(); i += codePointUnitsAt(text, i)) {
        const uint c = codePointAt(text, i);
        if (isXmlNameCharacter(c))
            name.append(text.constData() + i, codePointUnitsAt(text, i));
        else
            name += QLatin1Char('-');
    }
    if (name.isEmpty() || !isXmlNameStart(codePointAt(name, 0)))
        name.prepend(QLatin1Char('_'));
    return name;
}

// The text is markup already, so nothing is escaped and only characters that cannot be written
// change. An "é" the encoding lacks becomes "&#233;" in content, "_" in a tag's name and "?" in a
// comment; the reference loses nothing and is not counted. lost is added to, not set, so one
// counter can serve several texts; it must not be null.
QString xmlMarkupText(const QString &text, const WrittenCharacters &characters, int *lost)
{
    QString out;
    out.reserve(text.size());
    MarkupPlace place;
    forEachCodePoint(text, [&](uint code, int i, int units) {
        // The place moves on for every character, also for those written unchanged, or it would
        // lose track of the markup. A surrogate pair is one step, taken at its last unit.
        const MarkupPlace::Stand stand = place.next(text, i + units - 1);
        bool lostHere = false;
        // A surrogate code here is a half without its partner. It becomes U+FFFD and then meets
        // the same encoding test as any other character, so it can still end as "&#65533;" or "?";
        // it is counted once either way.
        if (QChar::isSurrogate(code) || !isXmlCharacter(code)) {
            code = QChar::ReplacementCharacter;
            lostHere = true;
        }
        if (characters.holds(code)) {
            appendCodePoint(out, code);
        } else if (stand == MarkupPlace::Stand::Reference) {
            out += QStringLiteral("&#%1;").arg(code);
        } else {
            // "_" keeps a name a name.
            out += QLatin1Char(stand == MarkupPlace::Stand::NameCharacter ? '_' : '?');
            lostHere = true;
        }
        if (lostHere)
            ++*lost;
    });
    return out;
}

QString xmlNameIn(const QString &text, const WrittenCharacters &characters)
{
    if (characters.holdsAll(text))
        return xmlName(text);
    // The replacing comes before xmlName so that the first character is judged as it will be
    // written: "éa" without "é" becomes "-a", which xmlName turns into "_-a".
    QString held = text;
    characters.replaceUnheld(held, QLatin1Char('-'));
    return xmlName(held);
}

namespace {

// XML reserves names beginning with "xml" in any mix of cases, and an attribute "xmlns" would
// declare a namespace. "XMLid" becomes "_XMLid".
QString outsideReservedNames(QString name)
{
    if (name.startsWith(QLatin1String("xml"), Qt::CaseInsensitive))
        name.prepend(QLatin1Char('_'));
    return name;
}

} // namespace

QString xmlAttributeName(const QString &text)
{
    return outsideReservedNames(xmlName(text));
}

QString xmlAttributeNameIn(const QString &text, const WrittenCharacters &characters)
{
    return outsideReservedNames(xmlNameIn(text, characters));
}

void writeXml(QTextStream &stream, const Dataset &dataset, bool bom, const QString &encoding,
              const QString &textAboveRoot, const QString &rootName,
              const QString &textBelowRoot, const QString &rowName, int indentSize,
              const QString &fileComment, bool removeEmpty, LineEnding lineEnding,
              ProgressReporter *progress, QStringList *warnings, WrittenPart part)
{
    const bool document = part == WrittenPart::Document;
    // Comes before the codec is handed to characters below, as this call is given the encoding. A
    // byte order mark belongs at the start of a document only, so other parts get none.
    prepareTextStream(stream, document && (bom || needsByteOrderMark(encoding)), encoding);
    const QString eol = lineEndingChars(lineEnding);
    WrittenCharacters characters(stream.codec(), WrittenCharacters::References::Markup,
                                 dataset.columnNames());
    XmlElementWriter writer(indentSize, eol, characters, dataset.columnNames());

    const QVector<int> recordRows = recordRowIndexes(dataset, removeEmpty);

    // The root name's parts are elements nested in one another; the last one
    // holds the records.
    const QStringList rootParts = dottedParts(rootName);
    // The root name "data.items" gives 2: "data" stands at depth 0, "items" at 1 and the records
    // at 2.
    const int recordDepth = rootParts.size();
    int lostInTexts = 0;
    QString textsWarning;
    if (document) {
        stream << "<?xml version=\"1.0\" encoding=\"" << xmlAttributeText(encoding) << "\"?>" << eol;
        if (!fileComment.isEmpty()) {
            const QString comment = characters.commentText(fileComment, [](uint c) { return !isXmlCharacter(c); });
            stream << "<!--" << safeFileCommentText(escapeXml(comment), eol, characters) << "-->" << eol;
        }
        const QString above = xmlMarkupText(textAboveRoot, characters, &lostInTexts);
        const QString below = xmlMarkupText(textBelowRoot, characters, &lostInTexts);
        const QString rootTag = writer.name(rootParts.first());
        stream << textLines(above, QString(), eol) << '<' << rootTag << '>' << eol
               << textLines(below, writer.indent(1), eol);
        // Checks the texts as they are written, with replaced characters and indentation, but
        // ended by plain line feeds, because the lines are counted by those whatever the file's
        // own line ending is.
        textsWarning = xmlRootTextsWarning(textLines(above, QString(), QStringLiteral("\n")), rootTag,
                                           textLines(below, writer.indent(1), QStringLiteral("\n")));
        for (int depth = 1; depth < recordDepth; ++depth) {
            const QString tag = writer.name(rootParts.at(depth));
            // Without records the innermost root element is opened and closed on one line, which
            // the closing loop at the end allows for.
            if (depth == recordDepth - 1 && recordRows.isEmpty())
                stream << writer.indent(depth) << '<' << tag << "></" << tag << '>' << eol;
            else
                stream << writer.indent(depth) << '<' << tag << '>' << eol;
        }
    }

    const DataTreeBuilder builder(dataset.columnNames());
    const QStringList rowParts = dottedParts(rowName);
    // Each value escaped into the record's text; each name made an element's
    // and written in its start and end tags.
    WrittenRowRoom room(dataset, reservedTextCopies, 3.0);
    QString out;
    for (int i = 0; i < recordRows.size(); ++i) {
        reportRowProgress(progress, i, recordRows.size());
        room.check(recordRows.at(i));
        const std::unique_ptr<DataTreeNode> record(
            builder.buildRecord(nullptr, dataset.constRow(recordRows.at(i))));
        if (removeEmpty)
            removeEmptyNodes(record.get());
        // Follows the removal of empty nodes, so the wrappers of a dotted row name are put around
        // what is left and take no part in it.
        nameRecord(record.get(), rowParts);
        writer.setRow(recordRows.at(i));
        // Empties the text but keeps its memory for the next record.
        out.truncate(0);
        writer.writeElement(*record, recordDepth, out);
        streamText(stream, out);
    }

    if (document) {
        // For "a.b.c" with records the loop closes "c" and "b"; without records "c" is closed
        // already, so it starts at "b". "a" is closed after the loop in both cases.
        const int lastOpen = recordRows.isEmpty() ? recordDepth - 2 : recordDepth - 1;
        for (int depth = lastOpen; depth >= 1; --depth)
            stream << writer.indent(depth) << "</" << writer.name(rootParts.at(depth)) << '>' << eol;
        stream << "</" << writer.name(rootParts.first()) << '>' << eol;
    }
    stream.flush();
    // The list may be null, which changes nothing in the file. It is filled only now because
    // characters and writer gather their warnings while the rows are written.
    if (!warnings)
        return;
    *warnings += characters.warnings() + writer.renamedWarnings();
    if (lostInTexts > 0) {
        warnings->append(QStringLiteral("The texts above and below the root held %1 character(s) that cannot stand "
                                        "where they are in this file (characters the encoding %2 cannot hold in a "
                                        "comment, a processing instruction, a CDATA section, a declaration or a "
                                        "name, control characters, half characters), written as '?' ('_' in a name) or '\uFFFD' (U+FFFD).")
                             .arg(QString::number(lostInTexts), characters.encodingName()));
    }
    if (!textsWarning.isEmpty())
        warnings->append(textsWarning);
    if (isUtf32(stream.codec())) {
        warnings->append(QStringLiteral("XML readers do not read the encoding %1: the XML standard asks readers "
                                        "for UTF-8 and UTF-16 only, and libxml2 (xmllint, lxml) and expat refuse a "
                                        "file in another Unicode encoding. Choose UTF-8 to have the file read.")
                             .arg(characters.encodingName()));
    }
}
