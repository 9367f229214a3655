/*
 * Reads an XML document from memory, checks that it is well-formed without validating it, and
 * tells an XmlHandler of elements, text, comments and the rest as they are met. A Cursor moves
 * through the text; each reading method leaves it behind what it took or throws a Failure, which
 * parse() turns into a message and a place. Declarations come first, since attribute values and
 * content need their entities and defaults. An internal entity is read by the same methods through
 * a second cursor on its replacement text. What was reported before a failure has reached the
 * handler.
 */
#include "io/xmlparser.h"

#include "io/hexdigit.h"
#include "io/xmlnamecharacters.h"

#include <QtCore/QHash>
#include <QtCore/QSet>

#include <algorithm>
#include <cstring>

namespace {

// A well-formedness error: where it lies and what it is.
struct Failure
{
    QString message;
    // Points into the document's own text, also for an error inside an entity; placeOf() reads
    // null as the start.
    const QChar *at;
};

bool isSpace(ushort u)
{
    // QChar::isSpace() would also take characters such as the no-break space, which XML does not
    // count as white space.
    return u == 0x20 || u == 0x9 || u == 0xA || u == 0xD;
}

// The Char production.
bool isXmlCharacter(uint c)
{
    return (c >= 0x20 && c <= 0xD7FF) || c == 0x9 || c == 0xA || c == 0xD || (c >= 0xE000 && c <= 0xFFFD)
           || (c >= 0x10000 && c <= 0x10FFFF);
}

// The units of the XML character at p (2 for a pair of surrogates); 0 when
// none starts there.
int characterUnits(const QChar *p, const QChar *end)
{
    const ushort u = p->unicode();
    if ((u >= 0x20 && u < 0xD800) || u == 0x9 || u == 0xA || u == 0xD)
        return 1;
    if (u >= 0xE000)
        return u <= 0xFFFD ? 1 : 0;
    // Any high and low surrogate together name a code point from 0x10000 to 0x10FFFF, all of them
    // allowed, so the pair needs no further test; half of one gets 0.
    if (QChar::isHighSurrogate(u) && p + 1 < end && p[1].isLowSurrogate())
        return 2;
    return 0;
}

bool isPublicIdCharacter(ushort u)
{
    // strchr would also find 0, as the end of its string, so 0 is ruled out first; the bound at
    // 0x80 keeps the cast to char from turning a wider unit into an ASCII one.
    return u == 0x20 || u == 0xD || u == 0xA || (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z')
           || (u >= '0' && u <= '9') || (u > 0 && u < 0x80 && std::strchr("-'()+,./:=?;!*#@$_%", char(u)));
}

// The value of a tokenized attribute: no spaces at the ends, one between tokens.
QString withSpacesCollapsed(const QString &value)
{
    QString result;
    result.reserve(value.size());
    for (const QChar c : value) {
        // A space is kept only after something other than a space: "  a  b " gives "a b ", and the
        // chop below takes the last one. Tabs and line feeds that came from character references
        // stay, being no spaces.
        if (c.unicode() != ' ' || (!result.isEmpty() && !result.endsWith(QLatin1Char(' '))))
            result += c;
    }
    if (result.endsWith(QLatin1Char(' ')))
        result.chop(1);
    return result;
}

// Line ends read as line feeds: CR LF and a lone CR alike.
QString withLineFeeds(const QChar *begin, const QChar *end)
{
    QString text(begin, int(end - begin));
    if (!text.contains(QLatin1Char('\r')))
        return text;
    // The pairs go first; the other way round CR LF would end as two line feeds. "a\r\n\rb"
    // becomes "a\n\rb" and then "a\n\nb".
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

// A part of some text being read: the document, or the replacement text of
// an entity.
struct Cursor
{
    // The cursor owns nothing: the string behind it must stay alive and unchanged while it is
    // read.
    const QChar *p;
    const QChar *end;
    bool inDocument; // else inside the replacement text of an entity

    bool atEnd() const { return p >= end; }
    // 0, never an XML character, past the end.
    ushort peek(int ahead = 0) const { return p + ahead < end ? p[ahead].unicode() : 0; }
    bool startsWith(QLatin1String text) const
    {
        if (end - p < text.size())
            return false;
        for (int i = 0; i < text.size(); ++i) {
            if (p[i].unicode() != uchar(text.at(i).toLatin1()))
                return false;
        }
        return true;
    }
};

// unparsed is set only together with external, so a reader must test it first to tell the two
// apart.
struct Entity
{
    QString replacement; // of an internal entity, its character references resolved
    bool external = false;
    bool unparsed = false;
};

// Declared attributes without a default are kept as well, since their type still decides whether a
// given value has its spaces collapsed.
struct AttributeDefault
{
    QString name;
    bool tokenized = false; // any type but CDATA: its values have their spaces collapsed
    bool hasValue = false;
    QString value;
};

// entityLevel is 0 for an element begun in the document itself and one more for each entity inside
// which it began; endTag() accepts only an element of its own level.
struct OpenElement
{
    QString name;
    int entityLevel;
};

// One object serves one text: the flags, tables and counts are not reset, so parse() is meant to
// run once.
class XmlParser
{
public:
    // The budget for entities grows with the text but leaves room for short ones: 1,000 units
    // allow 4 x 1,000 + 4,194,304 = 4,198,304 expanded units. Text and handler are held by
    // reference and must outlive the parser.
    XmlParser(const QString &text, XmlHandler &handler)
        : m_text(text),
          m_handler(handler),
          m_expansionBudget(qint64(text.size()) * 4 + (1 << 22))
    {
    }

    XmlParseResult parse()
    {
        Cursor c{m_text.constData(), m_text.constData() + m_text.size(), true};
        // Only a Failure is caught here; whatever else the handler may throw goes on to the caller
        // of parseXml().
        try {
            document(c);
        } catch (const Failure &failure) {
            m_result.error = failure.message;
            placeOf(failure.at, &m_result.line, &m_result.column);
        }
        return m_result;
    }

private:
    // Leaves by exception, so that no caller has to pass an error up, however deep the entities
    // and elements. `at` names the start of a faulty construct when the cursor has already gone
    // past it; without it the cursor's own place counts.
    [[noreturn]] void fail(const Cursor &c, const QString &message, const QChar *at = nullptr) const
    {
        // Inside an entity the place is that of the reference in the document.
        throw Failure{message, c.inDocument ? (at ? at : c.p) : m_referenceAt};
    }

    // Counts from the start of the text on each call, which is why it runs only for a failure and
    // for the first unread reference.
    void placeOf(const QChar *at, int *line, int *column) const
    {
        const QChar *begin = m_text.constData();
        if (!at)
            at = begin;
        at = qMin(at, begin + m_text.size());
        int lines = 1;
        const QChar *lineStart = begin;
        for (const QChar *p = begin; p < at; ++p) {
            const ushort u = p->unicode();
            if (u == '\n' || (u == '\r' && (p + 1 >= at || p[1].unicode() != '\n'))) {
                ++lines;
                lineStart = p + 1;
            }
        }
        int characters = 1;
        for (const QChar *p = lineStart; p < at; ++p) {
            // A low surrogate is skipped, so a pair counts as one column.
            if (!p->isLowSurrogate())
                ++characters;
        }
        *line = lines;
        *column = characters;
    }

    static QString describe(const Cursor &c)
    {
        if (c.atEnd())
            return QStringLiteral("end of file");
        const int units = QChar::isHighSurrogate(c.p->unicode()) && c.p + 1 < c.end ? 2 : 1;
        const QString character(c.p, units);
        // Control characters, half surrogates and others that would not show are given by number,
        // padded to four digits: U+0001.
        if (c.p->unicode() < 0x20 || !QChar::isPrint(codePointAt(c)))
            return QStringLiteral("character U+%1").arg(QString::number(codePointAt(c), 16).toUpper().rightJustified(4, QLatin1Char('0')));
        return QStringLiteral("'%1'").arg(character);
    }

    static uint codePointAt(const Cursor &c)
    {
        const ushort u = c.p->unicode();
        if (QChar::isHighSurrogate(u) && c.p + 1 < c.end && c.p[1].isLowSurrogate())
            return QChar::surrogateToUcs4(u, c.p[1].unicode());
        return u;
    }

    // The answer whether anything was skipped lets a caller allow space here and demand it only if
    // another item follows.
    bool skipSpace(Cursor &c) const
    {
        const QChar *start = c.p;
        while (c.p < c.end && isSpace(c.p->unicode()))
            ++c.p;
        return c.p != start;
    }

    void requireSpace(Cursor &c, const char *where) const
    {
        if (!skipSpace(c))
            fail(c, QStringLiteral("white space expected %1, found %2").arg(QLatin1String(where), describe(c)));
    }

    void expect(Cursor &c, QLatin1String text, const char *where) const
    {
        if (!c.startsWith(text))
            fail(c, QStringLiteral("'%1' expected %2, found %3").arg(text, QLatin1String(where), describe(c)));
        c.p += text.size();
    }

    // Takes one name character (a start character when start is set).
    static bool takeNameCharacter(Cursor &c, bool start)
    {
        if (c.atEnd())
            return false;
        const ushort u = c.p->unicode();
        // ASCII is settled here without the range tests. The colon is taken like a letter, so a
        // prefixed name such as "a:b" comes out whole. Where nothing is taken the cursor stays,
        // and the caller's loop ends.
        if (u < 0x80) {
            const bool letter = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || u == '_' || u == ':';
            const bool taken = letter || (!start && ((u >= '0' && u <= '9') || u == '-' || u == '.'));
            c.p += taken ? 1 : 0;
            return taken;
        }
        uint code = u;
        int units = 1;
        if (QChar::isHighSurrogate(u)) {
            if (c.p + 1 >= c.end || !c.p[1].isLowSurrogate())
                return false;
            code = QChar::surrogateToUcs4(u, c.p[1].unicode());
            units = 2;
        }
        if (!(start ? xmlNameStartChar(code) : xmlNameChar(code)))
            return false;
        c.p += units;
        return true;
    }

    QString name(Cursor &c, const char *what) const
    {
        const QChar *start = c.p;
        if (!takeNameCharacter(c, true))
            fail(c, QStringLiteral("%1 expected, found %2").arg(QLatin1String(what), describe(c)));
        while (takeNameCharacter(c, false)) {
        }
        return QString(start, int(c.p - start));
    }

    QString nameToken(Cursor &c) const
    {
        // Unlike name(), there is no rule for the first character: "1a" is a token but no name.
        const QChar *start = c.p;
        while (takeNameCharacter(c, false)) {
        }
        if (c.p == start)
            fail(c, QStringLiteral("name token expected, found %1").arg(describe(c)));
        return QString(start, int(c.p - start));
    }

    // Checks that every unit up to the terminator is part of an XML character
    // and returns where the terminator starts.
    const QChar *scanTo(Cursor &c, QLatin1String terminator, const char *what) const
    {
        // Testing the first unit alone spares a full comparison at every other unit. The cursor is
        // left on the terminator, not behind it, so each caller steps over it.
        const ushort first = uchar(terminator.at(0).toLatin1());
        while (!c.atEnd()) {
            if (c.p->unicode() == first && c.startsWith(terminator))
                return c.p;
            const int units = characterUnits(c.p, c.end);
            if (units == 0)
                fail(c, QStringLiteral("%1 is not allowed in XML, in %2").arg(describe(c), QLatin1String(what)));
            c.p += units;
        }
        fail(c, QStringLiteral("unexpected end of file in %1").arg(QLatin1String(what)));
    }

    // The other kind of quote may stand inside. The literal is returned as written: no reference
    // is resolved and no line end changed.
    QString quotedLiteral(Cursor &c, const char *what) const
    {
        const ushort quote = c.peek();
        if (quote != '"' && quote != '\'')
            fail(c, QStringLiteral("quote expected for %1, found %2").arg(QLatin1String(what), describe(c)));
        ++c.p;
        const QChar *start = c.p;
        const QChar *close = scanTo(c, quote == '"' ? QLatin1String("\"") : QLatin1String("'"), what);
        c.p = close + 1;
        return QString(start, int(close - start));
    }

    // ---- The document ----

    void document(Cursor &c)
    {
        // A byte-order mark left in the decoded text is no content.
        if (c.peek() == 0xFEFF)
            ++c.p;
        // The space after "<?xml" tells the declaration from an instruction such as
        // "<?xml-stylesheet".
        if (c.startsWith(QLatin1String("<?xml")) && isSpace(c.peek(5)))
            xmlDeclaration(c);
        misc(c, true);
        if (c.atEnd())
            fail(c, QStringLiteral("no document element"));
        if (c.peek() != '<')
            fail(c, QStringLiteral("text before the document element"));
        startTag(c, 0);
        // An empty document element ("<a/>") leaves nothing open, and content() must then not run:
        // it would take what follows as element content.
        if (!m_open.isEmpty())
            content(c, 0);
        misc(c, false);
        if (!c.atEnd())
            fail(c, QStringLiteral("extra content after the document element"));
    }

    void xmlDeclaration(Cursor &c)
    {
        c.p += 5;
        requireSpace(c, "in the XML declaration");
        expect(c, QLatin1String("version"), "in the XML declaration");
        equals(c);
        const QChar *at = c.p;
        const QString version = quotedLiteral(c, "the version");
        // "1.0" and "1.12" pass, "1." and "2.0" do not.
        bool digits = version.size() > 2 && version.startsWith(QLatin1String("1."));
        for (int i = 2; digits && i < version.size(); ++i)
            digits = version.at(i).unicode() >= '0' && version.at(i).unicode() <= '9';
        if (!digits)
            fail(c, QStringLiteral("unsupported XML version '%1'").arg(version), at);
        // Without space before it the next item is not tried, so `version="1.0"encoding` fails
        // below, where "?>" is expected. The fixed order of the tests also refuses standalone
        // before encoding.
        bool space = skipSpace(c);
        if (space && c.startsWith(QLatin1String("encoding"))) {
            c.p += 8;
            equals(c);
            at = c.p;
            const QString encoding = quotedLiteral(c, "the encoding");
            bool formed = !encoding.isEmpty() && encoding.at(0).isLetter() && encoding.at(0).unicode() < 0x80;
            for (const QChar ch : encoding) {
                const ushort u = ch.unicode();
                formed = formed && u < 0x80 && (ch.isLetterOrNumber() || u == '.' || u == '_' || u == '-');
            }
            if (!formed)
                fail(c, QStringLiteral("malformed encoding name '%1'").arg(encoding), at);
            space = skipSpace(c);
        }
        if (space && c.startsWith(QLatin1String("standalone"))) {
            c.p += 10;
            equals(c);
            at = c.p;
            const QString standalone = quotedLiteral(c, "standalone");
            if (standalone != QLatin1String("yes") && standalone != QLatin1String("no"))
                fail(c, QStringLiteral("standalone must be 'yes' or 'no', not '%1'").arg(standalone), at);
            // In a standalone document an undeclared entity is an error whatever outside
            // declarations there may be, and a skipped parameter entity does not stop later
            // declarations from counting.
            m_standalone = standalone == QLatin1String("yes");
            skipSpace(c);
        }
        expect(c, QLatin1String("?>"), "at the end of the XML declaration");
    }

    void equals(Cursor &c) const
    {
        skipSpace(c);
        expect(c, QLatin1String("="), "after the name");
        skipSpace(c);
    }

    // White space, comments and processing instructions, and before the
    // document element one document type declaration.
    void misc(Cursor &c, bool prolog)
    {
        // Returns at the first thing it does not know, and leaves judging it to document(); with
        // prolog false that includes a document type declaration.
        for (;;) {
            skipSpace(c);
            if (c.startsWith(QLatin1String("<!--"))) {
                comment(c, true);
            } else if (c.startsWith(QLatin1String("<?"))) {
                processingInstruction(c, true);
            } else if (prolog && c.startsWith(QLatin1String("<!DOCTYPE"))) {
                if (m_doctypeSeen)
                    fail(c, QStringLiteral("a second document type declaration"));
                m_doctypeSeen = true;
                doctype(c);
            } else {
                return;
            }
        }
    }

    void comment(Cursor &c, bool report)
    {
        c.p += 4;
        const QChar *start = c.p;
        for (;;) {
            const QChar *dashes = scanTo(c, QLatin1String("--"), "a comment");
            // XML allows "--" in a comment only as part of its end, so "--->" fails as well: its
            // first two dashes are followed by a third.
            if (dashes + 2 < c.end && dashes[2].unicode() == '>') {
                c.p = dashes + 3;
                if (report)
                    m_handler.comment(withLineFeeds(start, dashes));
                return;
            }
            fail(c, QStringLiteral("'--' inside a comment"), dashes);
        }
    }

    void processingInstruction(Cursor &c, bool report)
    {
        const QChar *at = c.p;
        c.p += 2;
        const QString target = name(c, "a processing instruction's target");
        if (target.compare(QLatin1String("xml"), Qt::CaseInsensitive) == 0)
            fail(c, QStringLiteral("the XML declaration is allowed only at the start of the document"), at);
        QString data;
        if (!c.startsWith(QLatin1String("?>"))) {
            requireSpace(c, "after a processing instruction's target");
            // The space after the target has been skipped and is no part of the data. In either
            // branch the cursor ends on "?>".
            const QChar *start = c.p;
            data = withLineFeeds(start, scanTo(c, QLatin1String("?>"), "a processing instruction"));
        }
        c.p += 2;
        if (report)
            m_handler.processingInstruction(target, data);
    }

    // ---- The document type declaration ----

    void doctype(Cursor &c)
    {
        c.p += 9;
        requireSpace(c, "in the document type declaration");
        // Read for its form and not compared with the document element: that would be validation.
        name(c, "the document element's name");
        const bool space = skipSpace(c);
        if (space && (c.startsWith(QLatin1String("SYSTEM")) || c.startsWith(QLatin1String("PUBLIC")))) {
            externalId(c, false);
            // The external subset is not fetched, but it may declare entities, so from here on an
            // undeclared one need not be an error.
            m_externalDeclarations = true;
            skipSpace(c);
        }
        if (c.peek() == '[') {
            ++c.p;
            internalSubset(c);
            ++c.p;
            skipSpace(c);
        }
        expect(c, QLatin1String(">"), "at the end of the document type declaration");
    }

    // SYSTEM "literal" or PUBLIC "id" "literal"; with publicOnly (a
    // notation) the second literal may be missing.
    void externalId(Cursor &c, bool publicOnly) const
    {
        if (c.startsWith(QLatin1String("SYSTEM"))) {
            c.p += 6;
            requireSpace(c, "after SYSTEM");
            quotedLiteral(c, "a system identifier");
            return;
        }
        expect(c, QLatin1String("PUBLIC"), "in an external identifier");
        requireSpace(c, "after PUBLIC");
        const QChar *at = c.p;
        const QString publicId = quotedLiteral(c, "a public identifier");
        for (const QChar ch : publicId) {
            if (!isPublicIdCharacter(ch.unicode()))
                fail(c, QStringLiteral("'%1' is not allowed in a public identifier").arg(ch), at);
        }
        const QChar *before = c.p;
        const bool space = skipSpace(c);
        // A notation may end after the public identifier. The cursor goes back before the white
        // space, as if it had not been looked at.
        if (publicOnly && (!space || (c.peek() != '"' && c.peek() != '\''))) {
            c.p = before;
            return;
        }
        if (!space)
            fail(c, QStringLiteral("white space expected after a public identifier, found %1").arg(describe(c)));
        quotedLiteral(c, "a system identifier");
    }

    // Declarations up to "]", or to the end of a parameter entity's text.
    void internalSubset(Cursor &c)
    {
        for (;;) {
            skipSpace(c);
            // The same loop reads a parameter entity's text, where the end is the normal way out;
            // in the document the way out is "]", which inside an entity is an error.
            if (c.atEnd()) {
                if (!c.inDocument)
                    return;
                fail(c, QStringLiteral("unexpected end of file in the document type declaration"));
            }
            if (c.inDocument && c.peek() == ']')
                return;
            if (c.startsWith(QLatin1String("<!ENTITY")))
                entityDeclaration(c);
            else if (c.startsWith(QLatin1String("<!ATTLIST")))
                attributeListDeclaration(c);
            else if (c.startsWith(QLatin1String("<!ELEMENT")))
                elementDeclaration(c);
            else if (c.startsWith(QLatin1String("<!NOTATION")))
                notationDeclaration(c);
            else if (c.startsWith(QLatin1String("<!--")))
                comment(c, false);
            else if (c.startsWith(QLatin1String("<?")))
                processingInstruction(c, false);
            else if (c.peek() == '%')
                parameterEntityReference(c);
            else
                fail(c, QStringLiteral("markup declaration expected, found %1").arg(describe(c)));
        }
    }

    void parameterEntityReference(Cursor &c)
    {
        const QChar *at = c.p;
        ++c.p;
        const QString entityName = name(c, "a parameter entity's name");
        expect(c, QLatin1String(";"), "after a parameter entity's name");
        m_parameterReferences = true;
        // An unknown entity and an external one are treated alike, as neither can be read here.
        const auto found = m_parameterEntities.constFind(entityName);
        if (found == m_parameterEntities.constEnd() || found->external) {
            // Not read: what it declares is unknown, so later declarations
            // may not be the ones that count.
            if (!m_standalone)
                m_declarationsIgnored = true;
            return;
        }
        expand(c, at, entityName, found->replacement, [this](Cursor &text) { internalSubset(text); });
    }

    void entityDeclaration(Cursor &c)
    {
        c.p += 8;
        requireSpace(c, "after <!ENTITY");
        bool parameter = false;
        if (c.peek() == '%') {
            ++c.p;
            requireSpace(c, "after '%'");
            parameter = true;
        }
        const QString entityName = name(c, "an entity's name");
        requireSpace(c, "after an entity's name");
        Entity entity;
        if (c.peek() == '"' || c.peek() == '\'') {
            entity.replacement = entityValue(c);
        } else {
            externalId(c, false);
            entity.external = true;
            const QChar *before = c.p;
            // NDATA is for general entities alone and needs white space before it. If it is not
            // there, the cursor returns to the end of the identifier.
            if (!parameter && skipSpace(c) && c.startsWith(QLatin1String("NDATA"))) {
                c.p += 5;
                requireSpace(c, "after NDATA");
                name(c, "a notation's name");
                entity.unparsed = true;
            } else {
                c.p = before;
            }
        }
        skipSpace(c);
        expect(c, QLatin1String(">"), "at the end of an entity declaration");
        QHash<QString, Entity> &entities = parameter ? m_parameterEntities : m_generalEntities;
        // The first declaration of a name is the one that counts.
        if (!m_declarationsIgnored && !entities.contains(entityName))
            entities.insert(entityName, entity);
    }

    // The literal's replacement text: character references resolved, entity
    // references kept for their use, line ends as line feeds.
    QString entityValue(Cursor &c)
    {
        const ushort quote = c.peek();
        ++c.p;
        QString value;
        for (;;) {
            if (c.atEnd())
                fail(c, QStringLiteral("unexpected end of file in an entity's value"));
            const ushort u = c.p->unicode();
            if (u == quote) {
                ++c.p;
                return value;
            }
            if (u == '%') {
                fail(c, QStringLiteral("a parameter entity reference inside a declaration of the internal "
                                       "subset"));
            } else if (u == '&' && c.peek(1) == '#') {
                // Resolved now, so that it is read again as text when the entity is used:
                // "&#38;#60;" is kept as "&#60;", which gives "<" as data only at its use.
                appendCodePoint(value, characterReference(c));
            } else if (u == '&') {
                const QChar *start = c.p;
                ++c.p;
                // The reference is checked for its form and copied; its entity may be declared
                // later.
                name(c, "an entity's name");
                expect(c, QLatin1String(";"), "after an entity's name");
                value.append(start, int(c.p - start));
            } else if (u == '\r') {
                value += QLatin1Char('\n');
                c.p += c.peek(1) == '\n' ? 2 : 1;
            } else {
                const int units = characterUnits(c.p, c.end);
                if (units == 0)
                    fail(c, QStringLiteral("%1 is not allowed in XML").arg(describe(c)));
                value.append(c.p, units);
                c.p += units;
            }
        }
    }

    void attributeListDeclaration(Cursor &c)
    {
        c.p += 9;
        requireSpace(c, "after <!ATTLIST");
        const QString elementName = name(c, "an element's name");
        for (;;) {
            const bool space = skipSpace(c);
            if (c.peek() == '>') {
                ++c.p;
                return;
            }
            if (!space)
                fail(c, QStringLiteral("white space expected in an attribute list, found %1").arg(describe(c)));
            AttributeDefault declared;
            declared.name = name(c, "an attribute's name");
            requireSpace(c, "after an attribute's name");
            declared.tokenized = attributeType(c);
            requireSpace(c, "after an attribute's type");
            if (c.startsWith(QLatin1String("#REQUIRED"))) {
                c.p += 9;
            } else if (c.startsWith(QLatin1String("#IMPLIED"))) {
                c.p += 8;
            } else {
                if (c.startsWith(QLatin1String("#FIXED"))) {
                    c.p += 6;
                    requireSpace(c, "after #FIXED");
                }
                declared.hasValue = true;
                // Entity references in a default are resolved here, so what has been declared up
                // to this point is what counts.
                declared.value = attributeValue(c);
                if (declared.tokenized)
                    declared.value = withSpacesCollapsed(declared.value);
            }
            QVector<AttributeDefault> &list = m_attributeDefaults[elementName];
            const bool known = std::any_of(list.cbegin(), list.cend(), [&declared](const AttributeDefault &a) {
                return a.name == declared.name;
            });
            // The first declaration of an attribute is the one that counts.
            if (!m_declarationsIgnored && !known)
                list.append(declared);
        }
    }

    // True for the tokenized and enumerated types.
    bool attributeType(Cursor &c) const
    {
        if (c.peek() == '(') {
            tokenList(c, true);
            return true;
        }
        // A keyword must come before any other that it begins with: tried first, "ID" would match
        // "IDREFS" and leave "REFS" behind.
        static const char *const types[] = {"CDATA",   "IDREFS",   "IDREF",    "ID",      "ENTITIES",
                                            "ENTITY",  "NMTOKENS", "NMTOKEN",  "NOTATION"};
        for (const char *type : types) {
            const QLatin1String keyword(type);
            if (!c.startsWith(keyword))
                continue;
            c.p += keyword.size();
            if (keyword == QLatin1String("NOTATION")) {
                requireSpace(c, "after NOTATION");
                tokenList(c, false);
            }
            return keyword != QLatin1String("CDATA");
        }
        fail(c, QStringLiteral("attribute type expected, found %1").arg(describe(c)));
    }

    // ( token | token ... ): name tokens, or names for a notation type.
    void tokenList(Cursor &c, bool nameTokens) const
    {
        expect(c, QLatin1String("("), "before a list of values");
        for (;;) {
            skipSpace(c);
            if (nameTokens)
                nameToken(c);
            else
                name(c, "a notation's name");
            skipSpace(c);
            if (c.peek() == ')') {
                ++c.p;
                return;
            }
            expect(c, QLatin1String("|"), "between values");
        }
    }

    // The content model is not needed by a processor that does not
    // validate: only its characters are checked.
    void elementDeclaration(Cursor &c) const
    {
        c.p += 9;
        requireSpace(c, "after <!ELEMENT");
        name(c, "an element's name");
        requireSpace(c, "after an element's name");
        const QChar *start = c.p;
        while (!c.atEnd() && c.peek() != '>') {
            const ushort u = c.peek();
            if (isSpace(u) || (u > 0 && u < 0x80 && std::strchr("()|,?*+#", char(u))))
                ++c.p;
            else if (!takeNameCharacter(c, false))
                fail(c, QStringLiteral("%1 is not allowed in an element declaration").arg(describe(c)));
        }
        if (c.p == start)
            fail(c, QStringLiteral("content model expected in an element declaration"));
        expect(c, QLatin1String(">"), "at the end of an element declaration");
    }

    void notationDeclaration(Cursor &c) const
    {
        c.p += 10;
        requireSpace(c, "after <!NOTATION");
        name(c, "a notation's name");
        requireSpace(c, "after a notation's name");
        externalId(c, true);
        skipSpace(c);
        expect(c, QLatin1String(">"), "at the end of a notation declaration");
    }

    // ---- Elements and their content ----

    void startTag(Cursor &c, int entityLevel)
    {
        ++c.p;
        const QString elementName = name(c, "an element's name");
        m_attributes.clear();
        m_attributeNames.clear();
        bool empty = false;
        for (;;) {
            const bool space = skipSpace(c);
            const ushort u = c.peek();
            if (u == '>') {
                ++c.p;
                break;
            }
            if (u == '/' && c.peek(1) == '>') {
                c.p += 2;
                empty = true;
                break;
            }
            if (c.atEnd())
                fail(c, QStringLiteral("unexpected end of file in the start tag of '%1'").arg(elementName));
            if (!space)
                fail(c, QStringLiteral("white space expected before an attribute in '%1', found %2")
                            .arg(elementName, describe(c)));
            const QChar *at = c.p;
            XmlAttribute attribute;
            attribute.name = name(c, "an attribute's name");
            equals(c);
            attribute.value = attributeValue(c);
            // Tested before the append, as the list and set must not yet hold the new name.
            if (isRepeated(attribute.name))
                fail(c, QStringLiteral("attribute '%1' appears twice in '%2'").arg(attribute.name, elementName),
                     at);
            m_attributes.append(attribute);
        }
        // Defaults join after the duplicate check, since a default gives way to a given attribute
        // rather than repeating it.
        applyDeclaredAttributes(elementName);
        m_handler.startElement(elementName, m_attributes);
        // An empty element gets its end at once and is not put on m_open, so no end tag can match
        // it.
        if (empty)
            m_handler.endElement();
        else
            m_open.append({elementName, entityLevel});
    }

    bool isRepeated(const QString &attributeName)
    {
        // A tag of many attributes is checked through a set, so that it stays linear.
        constexpr int fewAttributes = 16;
        // While fewer than 16 are held, a plain scan is cheap. The 17th name finds the set empty,
        // fills it with the 16 before it and adds itself; later ones add only themselves.
        if (m_attributes.size() < fewAttributes) {
            for (const XmlAttribute &attribute : qAsConst(m_attributes)) {
                if (attribute.name == attributeName)
                    return true;
            }
            return false;
        }
        if (m_attributeNames.isEmpty()) {
            for (const XmlAttribute &attribute : qAsConst(m_attributes))
                m_attributeNames.insert(attribute.name);
        }
        if (m_attributeNames.contains(attributeName))
            return true;
        m_attributeNames.insert(attributeName);
        return false;
    }

    void applyDeclaredAttributes(const QString &elementName)
    {
        if (m_attributeDefaults.isEmpty())
            return;
        const auto found = m_attributeDefaults.constFind(elementName);
        if (found == m_attributeDefaults.constEnd())
            return;
        // Counted once, so that defaults appended in the loop are not searched as if they had been
        // given.
        const int given = m_attributes.size();
        for (const AttributeDefault &declared : found.value()) {
            int index = -1;
            for (int i = 0; i < given && index < 0; ++i) {
                if (m_attributes.at(i).name == declared.name)
                    index = i;
            }
            // The type applies to a value given in the tag too. A declared default was already
            // collapsed when its declaration was read.
            if (index >= 0 && declared.tokenized)
                m_attributes[index].value = withSpacesCollapsed(m_attributes.at(index).value);
            else if (index < 0 && declared.hasValue)
                m_attributes.append({declared.name, declared.value});
        }
    }

    // A quoted attribute value, normalised: references resolved, each white
    // space character (a line end counting as one) read as a space.
    QString attributeValue(Cursor &c)
    {
        const ushort quote = c.peek();
        if (quote != '"' && quote != '\'')
            fail(c, QStringLiteral("quote expected for an attribute's value, found %1").arg(describe(c)));
        ++c.p;
        QString value;
        for (;;) {
            if (c.atEnd())
                fail(c, QStringLiteral("unexpected end of file in an attribute's value"));
            const ushort u = c.p->unicode();
            // Only a quote met in this text closes the value. One that comes out of an entity is
            // handled in attributeCharacter() and stays data.
            if (u == quote) {
                ++c.p;
                return value;
            }
            attributeCharacter(c, value);
        }
    }

    // One character, reference or run of an attribute value or of the
    // replacement text of an entity used in one.
    void attributeCharacter(Cursor &c, QString &value)
    {
        const ushort u = c.p->unicode();
        // This refuses a "<" from an entity too: one declared as "&#60;" has "<" as its
        // replacement text. "&lt;" and "&#60;" written in the value itself go through
        // attributeReference() and are allowed.
        if (u == '<')
            fail(c, QStringLiteral("'<' is not allowed in an attribute's value"));
        if (u == '&') {
            attributeReference(c, value);
        } else if (u == '\r') {
            value += QLatin1Char(' ');
            c.p += c.peek(1) == '\n' ? 2 : 1;
        } else if (u == '\n' || u == '\t') {
            // A line feed or tab written as a character reference does not come here, so "&#10;"
            // in a value stays a line feed.
            value += QLatin1Char(' ');
            ++c.p;
        } else {
            const QChar *start = c.p;
            while (!c.atEnd()) {
                const ushort v = c.p->unicode();
                // Both quotes stop the run, so that attributeValue() can see whether this one
                // closes the value.
                if (v == '<' || v == '&' || v == '\r' || v == '\n' || v == '\t' || v == '"' || v == '\'')
                    break;
                const int units = characterUnits(c.p, c.end);
                if (units == 0)
                    fail(c, QStringLiteral("%1 is not allowed in XML").arg(describe(c)));
                c.p += units;
            }
            if (c.p == start) {
                // A quote that does not close the value.
                value += *c.p;
                ++c.p;
            } else {
                value.append(start, int(c.p - start));
            }
        }
    }

    void attributeReference(Cursor &c, QString &value)
    {
        if (c.peek(1) == '#') {
            appendCodePoint(value, characterReference(c));
            return;
        }
        const QChar *at = c.p;
        QString entityName;
        // The five predefined names are settled before the table is asked, so declaring one of
        // them changes nothing.
        if (predefinedReference(c, &value, &entityName))
            return;
        const auto found = m_generalEntities.constFind(entityName);
        if (found == m_generalEntities.constEnd()) {
            keepUnread(c, at, value);
            return;
        }
        if (found->unparsed)
            fail(c, QStringLiteral("reference to the unparsed entity '&%1;'").arg(entityName), at);
        // Content keeps such a reference as written; in an attribute XML forbids it.
        if (found->external)
            fail(c, QStringLiteral("reference to the external entity '&%1;' in an attribute's value").arg(entityName),
                 at);
        // Read piece by piece to the end of the replacement text, with nested references expanded
        // into the same value.
        expand(c, at, entityName, found->replacement, [this, &value](Cursor &text) {
            while (!text.atEnd())
                attributeCharacter(text, value);
        });
    }

    // After "&": a predefined entity's character goes to text; else the name
    // read. Either way the reference is passed.
    bool predefinedReference(Cursor &c, QString *text, QString *entityName) const
    {
        ++c.p;
        *entityName = name(c, "an entity's name");
        expect(c, QLatin1String(";"), "after an entity's name");
        static const struct
        {
            const char *name;
            char character;
        } predefined[] = {{"lt", '<'}, {"gt", '>'}, {"amp", '&'}, {"apos", '\''}, {"quot", '"'}};
        for (const auto &entity : predefined) {
            if (*entityName == QLatin1String(entity.name)) {
                *text += QLatin1Char(entity.character);
                return true;
            }
        }
        return false;
    }

    // An entity that is not declared: where declarations may be missing it
    // is kept as written, else the document is not well-formed.
    // An external entity is never fetched: it too is kept as written.
    void keepUnread(const Cursor &c, const QChar *at, QString &text, bool declaredExternal = false)
    {
        const QString reference = QString(at, int(c.p - at));
        if (!declaredExternal && !m_externalDeclarations && !m_parameterReferences)
            fail(c, QStringLiteral("undeclared entity '%1'").arg(reference), at);
        if (!declaredExternal && m_standalone)
            fail(c, QStringLiteral("undeclared entity '%1' in a standalone document").arg(reference), at);
        text += reference;
        // Every such reference is counted, but only the first is kept with its line, inside an
        // entity that of the outermost reference.
        if (m_result.unreadReferences++ == 0) {
            m_result.firstUnreadReference = reference;
            int column = 0;
            placeOf(c.inDocument ? at : m_referenceAt, &m_result.firstUnreadLine, &column);
        }
    }

    // The replacement is passed by value: the cursor points into it, and declarations read from a
    // parameter entity may insert into the table it came from. The entity is on m_openEntities
    // while it is read, so a chain that comes back to it fails instead of going on without end. If
    // read throws, nothing is put back, as the failure ends the parse.
    template <typename Read>
    void expand(const Cursor &c, const QChar *at, const QString &entityName, const QString replacement, Read read)
    {
        if (m_openEntities.contains(entityName))
            fail(c, QStringLiteral("entity '%1' refers to itself").arg(entityName), at);
        // Each use counts again, nested ones included: "xy" used three times adds 6. Added before
        // reading, so a text over the budget is not read at all.
        m_expanded += replacement.size();
        if (m_expanded > m_expansionBudget)
            fail(c, QStringLiteral("entities expand to more than %1 characters").arg(m_expansionBudget), at);
        const QChar *outerReference = m_referenceAt;
        // Only a reference in the document moves the place; those nested in entities keep the
        // outer one for messages.
        if (c.inDocument)
            m_referenceAt = at;
        m_openEntities.append(entityName);
        Cursor text{replacement.constData(), replacement.constData() + replacement.size(), false};
        read(text);
        m_openEntities.removeLast();
        m_referenceAt = outerReference;
    }

    // "&#...;" at the cursor: its code point, which must be an XML character.
    uint characterReference(Cursor &c) const
    {
        const QChar *at = c.p;
        c.p += 2;
        // Upper-case "X" is not taken, so it fails below for want of a digit.
        const bool hexadecimal = c.peek() == 'x';
        if (hexadecimal)
            ++c.p;
        const uint base = hexadecimal ? 16 : 10;
        // Held at 0x110000 once past the last code point, so any number of digits cannot overflow
        // it or wrap round to a valid one. "&#x1F600;" goes 0x1, 0x1F, 0x1F6, 0x1F60, 0x1F600.
        quint64 code = 0;
        int digits = 0;
        for (; !c.atEnd(); ++c.p, ++digits) {
            const int digit = hexDigitValue(*c.p);
            if (digit < 0 || uint(digit) >= base)
                break;
            // Leading zeros are allowed; past the last code point any value will do.
            code = qMin<quint64>(code * base + digit, 0x110000);
        }
        if (digits == 0 || c.peek() != ';')
            fail(c, QStringLiteral("malformed character reference"), at);
        ++c.p;
        // "&#0;" and half surrogates such as "&#xD800;" end here.
        if (!isXmlCharacter(uint(code)))
            fail(c, QStringLiteral("character reference '%1' names no XML character").arg(QString(at, int(c.p - at))),
                 at);
        return uint(code);
    }

    static void appendCodePoint(QString &text, uint code)
    {
        // U+1F600 becomes the units 0xD83D and 0xDE00.
        if (QChar::requiresSurrogates(code)) {
            text += QChar(QChar::highSurrogate(code));
            text += QChar(QChar::lowSurrogate(code));
        } else {
            text += QChar(ushort(code));
        }
    }

    // The content of elements up to the end of the document element (level
    // 0) or of the entity's replacement text.
    void content(Cursor &c, int entityLevel)
    {
        // Kept to check at the end of an entity that each element begun in it was closed in it.
        const int openAtStart = m_open.size();
        while (!c.atEnd()) {
            const ushort u = c.p->unicode();
            if (u == '<') {
                // Text so far goes out before the markup, which keeps the handler's events in
                // order. A reference does not flush: with e as "x", "a&e;b" arrives as one text,
                // "axb".
                flushText();
                if (c.peek(1) == '/') {
                    endTag(c, entityLevel);
                    if (m_open.isEmpty() && entityLevel == 0)
                        return;
                } else if (c.startsWith(QLatin1String("<!--"))) {
                    comment(c, true);
                } else if (c.startsWith(QLatin1String("<![CDATA["))) {
                    c.p += 9;
                    const QChar *start = c.p;
                    const QChar *close = scanTo(c, QLatin1String("]]>"), "a CDATA section");
                    c.p = close + 3;
                    // Reported by itself, so it is not joined to the text around it.
                    m_handler.cdataSection(withLineFeeds(start, close));
                } else if (c.peek(1) == '?') {
                    processingInstruction(c, true);
                } else if (c.peek(1) == '!') {
                    fail(c, QStringLiteral("markup declaration inside an element"));
                } else {
                    startTag(c, entityLevel);
                }
            } else if (u == '&') {
                contentReference(c, entityLevel);
            } else if (u == '\r') {
                m_textBuffer += QLatin1Char('\n');
                c.p += c.peek(1) == '\n' ? 2 : 1;
            } else if (u == ']' && c.startsWith(QLatin1String("]]>"))) {
                fail(c, QStringLiteral("']]>' is not allowed in character data"));
            } else {
                textRun(c);
            }
        }
        // The count cannot have fallen, as endTag() refuses to close an element of another level,
        // so a difference means one is still open.
        if (entityLevel > 0) {
            if (m_open.size() != openAtStart)
                fail(c, QStringLiteral("element '%1' is not closed in the entity it starts in").arg(m_open.last().name));
            return;
        }
        // The text gathered so far still reaches the handler before the failure. An element is
        // open here, since level 0 returned above when the last one closed.
        flushText();
        fail(c, QStringLiteral("unexpected end of file: element '%1' is not closed").arg(m_open.last().name));
    }

    void textRun(Cursor &c)
    {
        const QChar *start = c.p;
        // blank stays true while the run holds nothing but spaces, tabs and line feeds; a CR ends
        // the run and is turned into a line feed by content().
        bool blank = true;
        while (!c.atEnd()) {
            const ushort u = c.p->unicode();
            if (u >= 0x20 && u < 0xD800 && u != '<' && u != '&' && u != ']') {
                blank = blank && u == ' ';
                ++c.p;
                continue;
            }
            if (u == '\n' || u == '\t') {
                ++c.p;
                continue;
            }
            // A "]" ends the run so that content() can look for "]]>" there.
            if (u == '<' || u == '&' || u == '\r' || u == ']')
                break;
            const int units = characterUnits(c.p, c.end);
            if (units == 0)
                fail(c, QStringLiteral("%1 is not allowed in XML").arg(describe(c)));
            blank = false;
            c.p += units;
        }
        if (c.p == start) {
            // A "]" that begins no "]]>".
            m_textBuffer += *c.p;
            m_textHasContent = true;
            ++c.p;
            return;
        }
        m_textBuffer.append(start, int(c.p - start));
        m_textHasContent = m_textHasContent || !blank;
    }

    void contentReference(Cursor &c, int entityLevel)
    {
        if (c.peek(1) == '#') {
            appendCodePoint(m_textBuffer, characterReference(c));
            // Even a reference to a space counts as content, so text that is just "&#32;" is not
            // reported as blank.
            m_textHasContent = true;
            return;
        }
        const QChar *at = c.p;
        QString entityName;
        m_textHasContent = true;
        if (predefinedReference(c, &m_textBuffer, &entityName))
            return;
        const auto found = m_generalEntities.constFind(entityName);
        if (found == m_generalEntities.constEnd()) {
            keepUnread(c, at, m_textBuffer);
            return;
        }
        if (found->unparsed)
            fail(c, QStringLiteral("reference to the unparsed entity '&%1;'").arg(entityName), at);
        if (found->external) {
            keepUnread(c, at, m_textBuffer, true);
            return;
        }
        // One level deeper, so that tags in the replacement text are matched among themselves.
        expand(c, at, entityName, found->replacement, [this, entityLevel](Cursor &text) {
            content(text, entityLevel + 1);
        });
    }

    void endTag(Cursor &c, int entityLevel)
    {
        const QChar *at = c.p;
        c.p += 2;
        const QChar *nameStart = c.p;
        // Called for its checks and to move the cursor; the name is compared in place below.
        name(c, "an element's name");
        const int length = int(c.p - nameStart);
        skipSpace(c);
        expect(c, QLatin1String(">"), "at the end of an end tag");
        // An element of another level is not closed even when the names agree: "<a>&e;" with e as
        // "</a>" fails here.
        if (m_open.isEmpty() || m_open.last().entityLevel != entityLevel) {
            const QString written(nameStart, length);
            if (m_open.size() > 0 && entityLevel > 0)
                fail(c, QStringLiteral("end tag '</%1>' inside an entity closes an element begun outside it").arg(written),
                     at);
            fail(c, QStringLiteral("end tag '</%1>' without a start tag").arg(written), at);
        }
        const QString &open = m_open.last().name;
        // The lengths are compared first, so memcmp reads no further than both names go.
        if (open.size() != length || std::memcmp(open.constData(), nameStart, sizeof(QChar) * size_t(length)) != 0)
            fail(c, QStringLiteral("end tag '</%1>' does not match the start tag '<%2>'")
                        .arg(QString(nameStart, length), open),
                 at);
        m_open.removeLast();
        m_handler.endElement();
    }

    void flushText()
    {
        if (m_textBuffer.isEmpty())
            return;
        // The second argument tells white space written as such from text with content; a
        // reference in the text counts as content.
        m_handler.characters(m_textBuffer, !m_textHasContent);
        // Keeps its room for the next text unless the handler kept a copy.
        m_textBuffer.resize(0);
        m_textHasContent = false;
    }

    // Places of errors are pointers into this string, so it must not change during the parse.
    const QString &m_text;
    XmlHandler &m_handler;
    XmlParseResult m_result;

    bool m_standalone = false;
    bool m_doctypeSeen = false;
    // An external subset or parameter entity reference: an entity may be
    // declared where the parser does not look.
    bool m_externalDeclarations = false;
    bool m_parameterReferences = false;
    // After a parameter entity that is not read, declarations may be
    // overridden by ones not seen: they are not used.
    bool m_declarationsIgnored = false;
    // Keyed by the bare name, without "&", "%" or ";". Filled while the document type declaration
    // is read and not changed after it.
    QHash<QString, Entity> m_generalEntities;
    QHash<QString, Entity> m_parameterEntities;
    // By element name; each list holds an attribute once, in the order declared, which is the
    // order defaults are added in.
    QHash<QString, QVector<AttributeDefault>> m_attributeDefaults;

    const qint64 m_expansionBudget;
    qint64 m_expanded = 0;
    // The entities being read, the innermost last.
    QStringList m_openEntities;
    const QChar *m_referenceAt = nullptr; // of the outermost entity being read

    // The elements begun and not yet ended, the innermost last, through all entity levels.
    QVector<OpenElement> m_open;
    XmlAttributes m_attributes;
    // Stays empty for a tag with up to 16 attributes.
    QSet<QString> m_attributeNames;
    // Character data waiting for the next markup; line ends are line feeds by now and references
    // resolved, or kept as written where their entity is not read.
    QString m_textBuffer;
    bool m_textHasContent = false;
};

} // namespace

// A fresh parser for each call keeps calls apart. A failure is returned in the result, with its
// error, line and column.
XmlParseResult parseXml(const QString &text, XmlHandler &handler)
{
    return XmlParser(text, handler).parse();
}
