/*
 * Turns HTML text, fed in pieces of any length, into start tags, end tags, comments and runs of
 * characters for a sink. feed() passes plain text on in runs and gives the other characters to
 * take(), which repeats step() until the character is used up; step() hands attributes, comments,
 * references and scripts to helpers that follow the same rule. All progress lives in members, so a
 * tag or a reference may be split between two pieces. The sink's answer to a start tag decides how
 * the text after it is read. finish() belongs after the last piece, to settle a character
 * reference still open there.
 */
#include "io/htmltokenizer.h"

#include "io/hexdigit.h"
#include "io/htmlentities.h"

namespace {

bool isAsciiAlpha(ushort u)
{
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z');
}

bool isAsciiDigit(ushort u)
{
    return u >= '0' && u <= '9';
}

bool isAsciiAlphanumeric(ushort u)
{
    return isAsciiAlpha(u) || isAsciiDigit(u);
}

// Lowers only A to Z. QChar::toLower() would also turn other letters into ASCII ones, such as the
// Kelvin sign into "k", and a name would then match one that the page did not write.
QChar asciiLower(QChar c)
{
    const ushort u = c.unicode();
    return u >= 'A' && u <= 'Z' ? QChar(u + 0x20) : c;
}

// One more than the last code point, 0x10FFFF. Numeric references stop counting here, so a long
// one stays out of range instead of wrapping round to some valid character.
constexpr quint32 pastUnicode = 0x110000;

} // namespace

// The comparisons are exact, so the name must be in lower case already, as the tokenizer's tag
// names are. A name not listed here leaves the text after its tag to be read as markup.
HtmlText htmlTextAfter(const QString &name)
{
    if (name == QLatin1String("title") || name == QLatin1String("textarea"))
        return HtmlText::Escapable;
    if (name == QLatin1String("style") || name == QLatin1String("xmp") || name == QLatin1String("iframe")
        || name == QLatin1String("noembed") || name == QLatin1String("noframes"))
        return HtmlText::Raw;
    if (name == QLatin1String("script"))
        return HtmlText::Script;
    if (name == QLatin1String("plaintext"))
        return HtmlText::Plain;
    return HtmlText::Markup;
}

// A null result means that the tag lacks the attribute. One written without a value, as in "<td
// nowrap>", or with an empty one has a null value in its slot, and is returned as an empty string
// that is not null to keep the two cases apart. The loop goes by attributeCount, as slots beyond
// it are left from earlier tags.
QString HtmlTag::attribute(QLatin1String name) const
{
    for (int i = 0; i < attributeCount; ++i) {
        if (attributes.at(i).name == name)
            return attributes.at(i).value.isNull() ? QStringLiteral("") : attributes.at(i).value;
    }
    return QString();
}

// Each turn of the loop either sends a run of text or takes one character, and moves m_offset by
// as much. While a character is being taken, m_offset is therefore its own place in the whole
// text, counted over all pieces.
void HtmlTokenizer::feed(QStringView text, HtmlTokenSink &sink)
{
    m_sink = &sink;
    const qsizetype size = text.size();
    qsizetype i = 0;
    while (i < size) {
        // Text between markup goes out in runs.
        const bool data = m_state == State::Data || m_state == State::RcData;
        // These states can pass text on without looking at each character. A run stops at '<', and
        // in Data and RcData at '&' too; in PlainText nothing stops it before the piece ends,
        // since no markup ends that state.
        if (data || m_state == State::RawText || m_state == State::ScriptData || m_state == State::PlainText) {
            const bool plain = m_state == State::PlainText;
            qsizetype end = i;
            for (; end < size; ++end) {
                const ushort u = text[end].unicode();
                if ((u == '<' && !plain) || (u == '&' && data))
                    break;
            }
            if (end > i) {
                emitText(text.mid(i, end - i));
                m_offset += end - i;
                i = end;
                continue;
            }
        }
        take(text[i]);
        ++m_offset;
        ++i;
    }
}

void HtmlTokenizer::finish(HtmlTokenSink &sink)
{
    m_sink = &sink;
    switch (m_state) {
    case State::NamedCharacterReference:
        endNamedReference(QChar(), true);
        break;
    case State::CharacterReference:
    case State::NumericCharacterReference:
    case State::HexadecimalReferenceStart:
    case State::DecimalReferenceStart:
        flushReference(QLatin1Char('&') + m_buffer);
        m_state = m_returnState;
        break;
    case State::HexadecimalReference:
    // A number needs no ';' to count, so digits cut off by the end of the text still give their
    // character.
    case State::DecimalReference:
        endNumericReference();
        break;
    default:
        break;
    }
    // Read after the switch, because settling a reference puts back the state it interrupted: one
    // in ordinary text counts as text here, one in an attribute's value does not.
    m_endedInText = m_state == State::Data || m_state == State::PlainText;
}

// A step that returns false has changed the state and left the character for the new state to
// read. A new case that returns false without such a change would loop here for ever.
void HtmlTokenizer::take(QChar c)
{
    while (!step(c)) {
    }
}

// The view often points at a temporary string or a single character of the caller, so it holds
// good only during the call; a sink that wants the text later must copy it.
void HtmlTokenizer::emitText(QStringView text)
{
    m_sink->characters(text);
}

// Makes m_tag ready for reuse. The attribute slots stay allocated and attributeCount alone says
// how many belong to this tag. The start is that of the '<', noted before it was known whether a
// tag follows.
void HtmlTokenizer::startTag(bool closing, qint64 start)
{
    m_closing = closing;
    m_tag.name.truncate(0);
    m_tag.selfClosing = false;
    m_tag.start = start;
    m_tag.attributeCount = 0;
    m_dropAttribute = false;
}

// A repeated attribute is removed here, when the next one begins, and not when its name is
// recognised: its value has still to be read, and goes into the last slot counted. Removing it
// earlier would add that value to the attribute before it.
void HtmlTokenizer::startAttribute()
{
    if (m_dropAttribute)
        --m_tag.attributeCount;
    m_dropAttribute = false;
    if (m_tag.attributeCount == m_tag.attributes.size())
        m_tag.attributes.append(HtmlTag::Attribute());
    HtmlTag::Attribute &attribute = m_tag.attributes[m_tag.attributeCount++];
    attribute.name.truncate(0);
    // Assigned afresh and not truncated, so that the value is null until something is added to it.
    attribute.value = QString();
}

// Where every tag ends. A repeated attribute that came last is still counted and goes first: for
// "<td a=1 a=2>" the count falls from 2 to 1 and the sink sees a=1. The sink gets a reference to
// m_tag, which the next tag overwrites.
void HtmlTokenizer::emitTag()
{
    if (m_dropAttribute)
        --m_tag.attributeCount;
    m_dropAttribute = false;
    // Set before the sink is called. An end tag leaves it so, which is how the end of a title or a
    // script brings back ordinary markup; a start tag may replace it by the sink's answer below.
    m_state = State::Data;
    if (m_closing) {
        m_sink->endTag(m_tag);
        return;
    }
    m_lastStartTag = m_tag.name;
    switch (m_sink->startTag(m_tag)) {
    case HtmlText::Markup: break;
    case HtmlText::Escapable: m_state = State::RcData; break;
    case HtmlText::Raw: m_state = State::RawText; break;
    case HtmlText::Script: m_state = State::ScriptData; break;
    case HtmlText::Plain: m_state = State::PlainText; break;
    }
}

// Returns true when the character is used up, and false when the state has changed and the
// character must be read again in the new one.
bool HtmlTokenizer::step(QChar c)
{
    const ushort u = c.unicode();
    switch (m_state) {
    case State::Data:
    case State::RcData:
        if (u == '&') {
            m_returnState = m_state;
            m_state = State::CharacterReference;
        } else if (u == '<') {
            // In "ab<td>" this notes 2. The state reads on by several characters before the tag is
            // reported, when m_offset is already past its beginning.
            m_tag.start = m_offset;
            m_state = m_state == State::Data ? State::TagOpen : State::RcDataLessThan;
        } else {
            // feed() sends most text itself; this serves characters that are read again, such as
            // the space in "a < b" after its '<' turned out to be text, or those left over from a
            // named reference.
            emitText(c);
        }
        return true;
    case State::RawText:
    case State::ScriptData:
        if (u == '<') {
            m_tag.start = m_offset;
            m_state = m_state == State::RawText ? State::RawTextLessThan : State::ScriptLessThan;
        } else {
            emitText(c);
        }
        return true;
    case State::PlainText:
        emitText(c);
        return true;
    case State::TagOpen:
        if (u == '!') {
            m_buffer.truncate(0);
            m_state = State::MarkupDeclarationOpen;
            return true;
        }
        if (u == '/') {
            m_state = State::EndTagOpen;
            return true;
        }
        // The letter is not used up here, so that TagName adds it to the name and lowers it like
        // the rest.
        if (isAsciiAlpha(u)) {
            startTag(false, m_tag.start);
            m_state = State::TagName;
            return false;
        }
        // "<?" opens a comment; any other '<' is text.
        if (u != '?')
            emitText(QLatin1Char('<'));
        m_state = u == '?' ? State::BogusComment : State::Data;
        return false;
    case State::EndTagOpen:
        if (isAsciiAlpha(u)) {
            startTag(true, m_tag.start);
            m_state = State::TagName;
            return false;
        }
        if (u == '>') {
            m_state = State::Data; // "</>" is nothing
            return true;
        }
        m_state = State::BogusComment;
        return false;
    case State::TagName:
        if (isHtmlSpace(c))
            m_state = State::BeforeAttributeName;
        else if (u == '/')
            m_state = State::SelfClosingStartTag;
        else if (u == '>')
            emitTag();
        else
            m_tag.name += asciiLower(c);
        return true;
    case State::RcDataLessThan:
    case State::RawTextLessThan: {
        const bool escapable = m_state == State::RcDataLessThan;
        if (u == '/') {
            m_buffer.truncate(0);
            m_state = escapable ? State::RcDataEndTagOpen : State::RawTextEndTagOpen;
            return true;
        }
        // The '<' was held back until the next character showed that no end tag begins. It goes
        // out now, and the character is read again, as it may itself be '<' or '&'.
        emitText(QLatin1Char('<'));
        m_state = escapable ? State::RcData : State::RawText;
        return false;
    }
    case State::RcDataEndTagOpen:
    case State::RawTextEndTagOpen: {
        const bool escapable = m_state == State::RcDataEndTagOpen;
        if (isAsciiAlpha(u)) {
            startTag(true, m_tag.start);
            m_state = escapable ? State::RcDataEndTagName : State::RawTextEndTagName;
            return false;
        }
        emitText(QLatin1String("</"));
        m_state = escapable ? State::RcData : State::RawText;
        return false;
    }
    case State::RcDataEndTagName:
        return stepTextEndTag(c, State::RcData);
    case State::RawTextEndTagName:
        return stepTextEndTag(c, State::RawText);
    case State::SelfClosingStartTag:
        if (u == '>') {
            m_tag.selfClosing = true;
            emitTag();
            return true;
        }
        // A '/' that no '>' follows counts for nothing: "<td/ a=1>" reads like "<td a=1>".
        m_state = State::BeforeAttributeName;
        return false;
    case State::BogusComment:
    case State::Doctype:
        // Whatever a DOCTYPE holds, its first '>' ends it.
        if (u == '>') {
            m_state = State::Data;
            // The sink is told of a DOCTYPE as of a comment, and gets the text of neither.
            m_sink->comment();
        }
        return true;
    case State::MarkupDeclarationOpen:
        return stepMarkupDeclaration(c);
    case State::CdataSection:
        if (u == ']')
            m_state = State::CdataSectionBracket;
        else
            emitText(c);
        return true;
    case State::CdataSectionBracket:
        if (u == ']') {
            m_state = State::CdataSectionEnd;
            return true;
        }
        emitText(QLatin1Char(']'));
        m_state = State::CdataSection;
        return false;
    case State::CdataSectionEnd:
        // The last two brackets are held back, so with a third one the first is text and two
        // remain held: "a]]]>" gives "a]" and ends the section.
        if (u == ']') {
            emitText(QLatin1Char(']'));
        } else if (u == '>') {
            m_state = State::Data;
        } else {
            emitText(QLatin1String("]]"));
            m_state = State::CdataSection;
            return false;
        }
        return true;
    case State::BeforeAttributeName:
    case State::AttributeName:
    case State::AfterAttributeName:
    case State::BeforeAttributeValue:
    case State::AttributeValueDoubleQuoted:
    case State::AttributeValueSingleQuoted:
    case State::AttributeValueUnquoted:
    case State::AfterAttributeValueQuoted:
        return stepAttribute(c);
    case State::CommentStart:
    case State::CommentStartDash:
    case State::Comment:
    case State::CommentLessThan:
    case State::CommentLessThanBang:
    case State::CommentLessThanBangDash:
    case State::CommentLessThanBangDashDash:
    case State::CommentEndDash:
    case State::CommentEnd:
    case State::CommentEndBang:
        return stepComment(c);
    case State::CharacterReference:
    case State::NamedCharacterReference:
    case State::NumericCharacterReference:
    case State::HexadecimalReferenceStart:
    case State::DecimalReferenceStart:
    case State::HexadecimalReference:
    case State::DecimalReference:
        return stepReference(c);
    default:
        // The states not listed above are those of scripts. A state added to the enum but to no
        // case would end up there, and its characters would be dropped.
        return stepScript(c);
    }
}

// After "</" and a letter in text that runs until an end tag: the end tag
// of the element that holds the text ends it; anything else is text.
bool HtmlTokenizer::stepTextEndTag(QChar c, State text)
{
    const ushort u = c.unicode();
    // Tested before the letter is added, so the name must be whole when a blank, '/' or '>' comes.
    // In a title, "</titles>" gets past "title" because an 's' follows; at '>' the name is
    // "titles", "</titles" goes out as text and the '>' is read again.
    if (isAppropriateEndTag()) {
        if (isHtmlSpace(c)) {
            m_state = State::BeforeAttributeName;
            return true;
        }
        if (u == '/') {
            m_state = State::SelfClosingStartTag;
            return true;
        }
        if (u == '>') {
            emitTag();
            return true;
        }
    }
    if (isAsciiAlpha(u)) {
        m_tag.name += asciiLower(c);
        // Kept as written, beside the lowered name, so that what turns out to be text goes out
        // with its own capitals.
        m_buffer += c;
        return true;
    }
    emitText(QLatin1String("</") + m_buffer);
    m_state = text;
    return false;
}

bool HtmlTokenizer::stepScript(QChar c)
{
    const ushort u = c.unicode();
    const bool space = isHtmlSpace(c);
    switch (m_state) {
    case State::ScriptLessThan:
        if (u == '/') {
            m_buffer.truncate(0);
            m_state = State::ScriptEndTagOpen;
        } else if (u == '!') {
            // Goes out at once, since no end tag can begin with "<!". Only the two dashes that may
            // follow decide whether the script enters its escaped part.
            emitText(QLatin1String("<!"));
            m_state = State::ScriptEscapeStart;
        } else {
            emitText(QLatin1Char('<'));
            m_state = State::ScriptData;
            return false;
        }
        return true;
    case State::ScriptEndTagOpen:
    case State::ScriptEscapedEndTagOpen: {
        const bool escaped = m_state == State::ScriptEscapedEndTagOpen;
        if (isAsciiAlpha(u)) {
            startTag(true, m_tag.start);
            m_state = escaped ? State::ScriptEscapedEndTagName : State::ScriptEndTagName;
        } else {
            emitText(QLatin1String("</"));
            m_state = escaped ? State::ScriptEscaped : State::ScriptData;
        }
        return false;
    }
    case State::ScriptEndTagName:
        return stepTextEndTag(c, State::ScriptData);
    case State::ScriptEscapedEndTagName:
        return stepTextEndTag(c, State::ScriptEscaped);
    // Both dashes must follow directly. The second leads to the state for two dashes seen, not to
    // ScriptEscaped, so the '>' of "<!-->" ends the escaped part at once.
    case State::ScriptEscapeStart:
    case State::ScriptEscapeStartDash:
        if (u != '-') {
            m_state = State::ScriptData;
            return false;
        }
        emitText(c);
        m_state = m_state == State::ScriptEscapeStart ? State::ScriptEscapeStartDash : State::ScriptEscapedDashDash;
        return true;
    case State::ScriptEscaped:
    case State::ScriptEscapedDash:
    case State::ScriptEscapedDashDash:
        if (u == '<') {
            // An end tag still ends the script within "<!--", so its beginning is noted here as in
            // plain script text.
            m_tag.start = m_offset;
            m_state = State::ScriptEscapedLessThan;
            return true;
        }
        emitText(c);
        if (u == '-')
            m_state = m_state == State::ScriptEscaped ? State::ScriptEscapedDash : State::ScriptEscapedDashDash;
        else if (u == '>' && m_state == State::ScriptEscapedDashDash)
            m_state = State::ScriptData;
        else
            m_state = State::ScriptEscaped;
        return true;
    case State::ScriptEscapedLessThan:
        if (u == '/') {
            m_buffer.truncate(0);
            m_state = State::ScriptEscapedEndTagOpen;
            return true;
        }
        emitText(QLatin1Char('<'));
        // A letter after '<' may spell "script". The word is gathered in m_buffer while its
        // characters go out as text, and is read from its first letter because this one is not
        // used up.
        if (isAsciiAlpha(u)) {
            m_buffer.truncate(0);
            m_state = State::ScriptDoubleEscapeStart;
        } else {
            m_state = State::ScriptEscaped;
        }
        return false;
    case State::ScriptDoubleEscapeStart:
    case State::ScriptDoubleEscapeEnd: {
        // "<script" inside "<!--" in a script: its "</script>" ends no script.
        const bool start = m_state == State::ScriptDoubleEscapeStart;
        // The same word switches both ways: "<script" leads from the escaped to the doubly escaped
        // part, and "</script" leads back. Any other word leaves the script in the part it was in.
        const State inside = start ? State::ScriptDoubleEscaped : State::ScriptEscaped;
        const State outside = start ? State::ScriptEscaped : State::ScriptDoubleEscaped;
        if (space || u == '/' || u == '>') {
            m_state = m_buffer == QLatin1String("script") ? inside : outside;
            emitText(c);
        } else if (isAsciiAlpha(u)) {
            m_buffer += asciiLower(c);
            emitText(c);
        } else {
            m_state = outside;
            return false;
        }
        return true;
    }
    case State::ScriptDoubleEscaped:
    case State::ScriptDoubleEscapedDash:
    case State::ScriptDoubleEscapedDashDash:
        // Even '<' goes out at once here, as no tag can begin in this part. Only "-->" or the word
        // "script" after "</" leads out of it.
        emitText(c);
        if (u == '-') {
            m_state = m_state == State::ScriptDoubleEscaped ? State::ScriptDoubleEscapedDash
                                                            : State::ScriptDoubleEscapedDashDash;
        } else if (u == '<') {
            m_state = State::ScriptDoubleEscapedLessThan;
        } else if (u == '>' && m_state == State::ScriptDoubleEscapedDashDash) {
            m_state = State::ScriptData;
        } else {
            m_state = State::ScriptDoubleEscaped;
        }
        return true;
    case State::ScriptDoubleEscapedLessThan:
        if (u == '/') {
            // Empties the word before ScriptDoubleEscapeEnd gathers the letters after "</" and
            // compares them.
            m_buffer.truncate(0);
            emitText(c);
            m_state = State::ScriptDoubleEscapeEnd;
            return true;
        }
        m_state = State::ScriptDoubleEscaped;
        return false;
    default:
        return true;
    }
}

// Reads the inside of a tag after its name. End tags come through here too, so their attributes
// are gathered in the same way. Names and values go into the last slot counted, which
// startAttribute() must have opened.
bool HtmlTokenizer::stepAttribute(QChar c)
{
    const ushort u = c.unicode();
    const bool space = isHtmlSpace(c);
    switch (m_state) {
    case State::BeforeAttributeName:
        if (space)
            return true;
        if (u == '/' || u == '>') {
            m_state = State::AfterAttributeName;
            return false;
        }
        startAttribute();
        m_state = State::AttributeName;
        // An '=' where a name should begin is the name's first character: "<td =a>" has an
        // attribute named "=a". Given back, it would end an empty name instead.
        if (u == '=') {
            m_tag.attributes[m_tag.attributeCount - 1].name += c;
            return true;
        }
        return false;
    case State::AttributeName: {
        if (space || u == '/' || u == '>' || u == '=') {
            // A name the tag already has drops the attribute.
            const QString &name = m_tag.attributes.at(m_tag.attributeCount - 1).name;
            // Names can be compared only once they are whole. The first of two equal names wins;
            // the later one is marked, and removed by startAttribute() or emitTag().
            for (int i = 0; i + 1 < m_tag.attributeCount && !m_dropAttribute; ++i)
                m_dropAttribute = m_tag.attributes.at(i).name == name;
            m_state = u == '=' ? State::BeforeAttributeValue : State::AfterAttributeName;
            return u == '=';
        }
        m_tag.attributes[m_tag.attributeCount - 1].name += asciiLower(c);
        return true;
    }
    case State::AfterAttributeName:
        if (space)
            return true;
        if (u == '/') {
            m_state = State::SelfClosingStartTag;
        } else if (u == '=') {
            m_state = State::BeforeAttributeValue;
        } else if (u == '>') {
            emitTag();
        } else {
            // After a name and a blank, anything but '=', '/' or '>' begins another attribute, so
            // in "<td nowrap a=1>" the first has no value.
            startAttribute();
            m_state = State::AttributeName;
            return false;
        }
        return true;
    case State::BeforeAttributeValue:
        if (space)
            return true;
        if (u == '"') {
            m_state = State::AttributeValueDoubleQuoted;
        } else if (u == '\'') {
            // A '>' in place of a value ends the tag, so "<td a=>" has an attribute with an empty
            // value.
            m_state = State::AttributeValueSingleQuoted;
        } else if (u == '>') {
            emitTag();
        } else {
            m_state = State::AttributeValueUnquoted;
            return false;
        }
        return true;
    case State::AttributeValueDoubleQuoted:
    case State::AttributeValueSingleQuoted:
    // Without quotes a '/' belongs to the value: "<a href=x/>" has the value "x/" and is not
    // self-closing. Within quotes, blanks and '>' belong to it too.
    case State::AttributeValueUnquoted: {
        const bool unquoted = m_state == State::AttributeValueUnquoted;
        if (u == '&') {
            m_returnState = m_state;
            m_state = State::CharacterReference;
        } else if ((u == '"' && m_state == State::AttributeValueDoubleQuoted)
                   || (u == '\'' && m_state == State::AttributeValueSingleQuoted)) {
            m_state = State::AfterAttributeValueQuoted;
        } else if (unquoted && space) {
            m_state = State::BeforeAttributeName;
        } else if (unquoted && u == '>') {
            emitTag();
        } else {
            m_tag.attributes[m_tag.attributeCount - 1].value += c;
        }
        return true;
    }
    case State::AfterAttributeValueQuoted:
        if (space) {
            m_state = State::BeforeAttributeName;
        } else if (u == '/') {
            m_state = State::SelfClosingStartTag;
        } else if (u == '>') {
            emitTag();
        } else {
            // A missing blank between attributes does no harm: in a="1"b="2" the b begins the next
            // name.
            m_state = State::BeforeAttributeName;
            return false;
        }
        return true;
    default:
        return true;
    }
}

// After "<!": "--" opens a comment, "DOCTYPE" in any case a DOCTYPE, and
// "[CDATA[" text inside SVG or MathML; anything else is a comment that the
// next '>' ends.
bool HtmlTokenizer::stepMarkupDeclaration(QChar c)
{
    // Gathers characters while they still begin one of the three words. The one that fits none is
    // read again as part of the comment, since it may be the '>' that ends it, as in "<!>".
    m_buffer += c;
    const QLatin1String comment("--");
    const QLatin1String doctype("DOCTYPE");
    const QLatin1String cdata("[CDATA[");
    if (comment.startsWith(m_buffer)) {
        if (m_buffer.size() == comment.size())
            m_state = State::CommentStart;
        return true;
    }
    if (doctype.startsWith(m_buffer, Qt::CaseInsensitive)) {
        if (m_buffer.size() == doctype.size())
            m_state = State::Doctype;
        return true;
    }
    if (cdata.startsWith(m_buffer)) {
        // Outside SVG and MathML this is a comment up to the first '>': of "<![CDATA[a>b]]>" the
        // text "b]]>" remains. The word counts only in capitals, unlike DOCTYPE.
        if (m_buffer.size() == cdata.size())
            m_state = m_foreign ? State::CdataSection : State::BogusComment;
        return true;
    }
    m_state = State::BogusComment;
    return false;
}

// Only follows where the comment ends; nothing of its text is kept.
bool HtmlTokenizer::stepComment(QChar c)
{
    const ushort u = c.unicode();
    switch (m_state) {
    case State::CommentStart:
    case State::CommentStartDash:
        // "<!-->" and "<!--->" are whole comments.
        if (u == '>') {
            m_state = State::Data;
            m_sink->comment();
            return true;
        }
        if (u == '-') {
            m_state = m_state == State::CommentStart ? State::CommentStartDash : State::CommentEnd;
            return true;
        }
        m_state = State::Comment;
        return false;
    case State::Comment:
        if (u == '<')
            m_state = State::CommentLessThan;
        else if (u == '-')
            m_state = State::CommentEndDash;
        return true;
    // "<!--" inside a comment is an error the reader notes; it ends where
    // the comment would have.
    case State::CommentLessThan:
        if (u == '!')
            m_state = State::CommentLessThanBang;
        else if (u != '<')
            m_state = State::Comment;
        return u == '!' || u == '<';
    case State::CommentLessThanBang:
        m_state = u == '-' ? State::CommentLessThanBangDash : State::Comment;
        return u == '-';
    case State::CommentLessThanBangDash:
        m_state = u == '-' ? State::CommentLessThanBangDashDash : State::CommentEndDash;
        return u == '-';
    // Two dashes have been seen, as before an ordinary end, so CommentEnd reads the character: in
    // "<!--a<!-->" the '>' ends the comment.
    case State::CommentLessThanBangDashDash:
        m_state = State::CommentEnd;
        return false;
    case State::CommentEndDash:
        m_state = u == '-' ? State::CommentEnd : State::Comment;
        return u == '-';
    case State::CommentEnd:
    case State::CommentEndBang:
        // "-->" ends a comment, and so does "--!>".
        if (u == '>') {
            m_state = State::Data;
            m_sink->comment();
            return true;
        }
        if (u == '!' && m_state == State::CommentEnd) {
            m_state = State::CommentEndBang;
            return true;
        }
        // After "--" more dashes change nothing, so "--->" ends a comment. After "--!" the dash is
        // the first of a new pair, and another must follow before '>' can end it.
        if (u == '-') {
            m_state = m_state == State::CommentEnd ? State::CommentEnd : State::CommentEndDash;
            return true;
        }
        m_state = State::Comment;
        return false;
    default:
        return true;
    }
}

// Reads what follows '&', in text or in an attribute's value; m_returnState tells which, and is
// put back when the reference ends.
bool HtmlTokenizer::stepReference(QChar c)
{
    const ushort u = c.unicode();
    switch (m_state) {
    case State::CharacterReference:
        m_buffer.truncate(0);
        // Zero means that no name has matched, and m_match holds nothing to use until this is
        // more.
        m_matchLength = 0;
        if (isAsciiAlphanumeric(u)) {
            m_state = State::NamedCharacterReference;
            return false;
        }
        if (u == '#') {
            m_buffer += c;
            m_code = 0;
            m_state = State::NumericCharacterReference;
            return true;
        }
        flushReference(QStringLiteral("&"));
        m_state = m_returnState;
        return false;
    case State::NamedCharacterReference:
        // The longest name the characters spell, as far as some name
        // begins with them.
        m_buffer += c;
        // A match does not end the search, as a longer name may begin with it. With HTML's
        // standard names, "&notit;" matches at "not", goes on at "noti" because of "notin;", and
        // stops at the second 't'.
        if (HtmlEntities::isNamePrefix(m_buffer)) {
            if (const HtmlEntity *entity = HtmlEntities::find(m_buffer)) {
                m_match = entity;
                m_matchLength = m_buffer.size();
            }
            return true;
        }
        // The character that broke the name is not part of it: it is passed on to be looked at,
        // then read again after the reference.
        m_buffer.chop(1);
        endNamedReference(c, false);
        return false;
    case State::NumericCharacterReference:
        if (u == 'x' || u == 'X') {
            m_buffer += c;
            m_state = State::HexadecimalReferenceStart;
            return true;
        }
        m_state = State::DecimalReferenceStart;
        return false;
    case State::HexadecimalReferenceStart:
    case State::DecimalReferenceStart: {
        const bool hexadecimal = m_state == State::HexadecimalReferenceStart;
        if (hexadecimal ? hexDigitValue(c) >= 0 : isAsciiDigit(u)) {
            m_state = hexadecimal ? State::HexadecimalReference : State::DecimalReference;
        } else {
            // "&#" without digits is text.
            flushReference(QLatin1Char('&') + m_buffer);
            m_state = m_returnState;
        }
        return false;
    }
    case State::HexadecimalReference:
    case State::DecimalReference: {
        const bool hexadecimal = m_state == State::HexadecimalReference;
        const int digit = hexadecimal ? hexDigitValue(c) : isAsciiDigit(u) ? u - '0' : -1;
        if (digit >= 0) {
            // Limited at every digit, so the product cannot overflow: at most 0x110000 * 16 + 15,
            // which fits in 32 bits.
            m_code = qMin<quint32>(m_code * (hexadecimal ? 16 : 10) + quint32(digit), pastUnicode);
            return true;
        }
        endNumericReference();
        // A ';' belongs to the reference and is used up. Anything else only ended the digits: the
        // 'B' of "&#65B" is read again as text.
        return u == ';';
    }
    default:
        return true;
    }
}

// Puts text where the '&' stood: at the end of the value being read, or out to the sink. It relies
// on m_returnState, not on m_state, which may already have changed.
void HtmlTokenizer::flushReference(const QString &text)
{
    const bool inAttribute = m_returnState == State::AttributeValueDoubleQuoted
                             || m_returnState == State::AttributeValueSingleQuoted
                             || m_returnState == State::AttributeValueUnquoted;
    if (inAttribute)
        m_tag.attributes[m_tag.attributeCount - 1].value += text;
    else
        emitText(text);
}

// The characters after '&' spelled no longer name: the longest name they
// began with stands for its characters, and those after it are read again.
// In an attribute's value a name without ';' before '=' or a letter or
// digit is text, as old pages meant it ("?a=1&copy=2").
void HtmlTokenizer::endNamedReference(QChar next, bool atEnd)
{
    m_state = m_returnState;
    // Copied, because the member is emptied before the leftover characters are taken again and may
    // use it.
    const QString consumed = m_buffer;
    m_buffer.truncate(0);
    if (m_matchLength == 0) {
        flushReference(QLatin1Char('&') + consumed);
        return;
    }
    const QString rest = consumed.mid(m_matchLength);
    const bool inAttribute = m_returnState == State::AttributeValueDoubleQuoted
                             || m_returnState == State::AttributeValueSingleQuoted
                             || m_returnState == State::AttributeValueUnquoted;
    // At the end of the text with nothing left over there is no next character, and the name
    // stands for its characters even in an attribute's value.
    const bool hasAfter = !rest.isEmpty() || !atEnd;
    const QChar after = rest.isEmpty() ? next : rest.at(0);
    const bool bare = consumed.at(m_matchLength - 1) != QLatin1Char(';');
    if (inAttribute && bare && hasAfter && (after == QLatin1Char('=') || isAsciiAlphanumeric(after.unicode()))) {
        flushReference(QLatin1Char('&') + consumed);
        return;
    }
    flushReference(HtmlEntities::text(*m_match));
    // In "&notit;" this is the 'i' between the match and the 't' that the caller reads again, so
    // the text keeps its order. m_offset stays as it is, because feed() counted these characters
    // when they first came.
    for (const QChar c : rest)
        take(c);
}

// Called once a digit has been read, so m_code holds a number, at most pastUnicode.
void HtmlTokenizer::endNumericReference()
{
    m_state = m_returnState;
    const char32_t character = HtmlEntities::numericReference(m_code);
    // Built from UCS-4, since a character beyond 0xFFFF takes two QChars.
    flushReference(QString::fromUcs4(&character, 1));
}
