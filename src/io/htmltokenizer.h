#pragma once

#include <QtCore/QString>
#include <QtCore/QStringView>
#include <QtCore/QVector>

struct HtmlEntity;

// A start or end tag as HTML's tokenizer reads it: the name in lower case,
// the attributes with their character references read (the first of a
// name counts), where it stands in the text.
struct HtmlTag
{
    struct Attribute
    {
        QString name;
        QString value;
    };

    QString name;
    bool selfClosing = false;
    qint64 start = 0; // of its '<', in characters of the text
    QVector<Attribute> attributes;
    int attributeCount = 0; // those of `attributes` that belong to this tag

    // The value of the attribute, or a null text when the tag has none.
    QString attribute(QLatin1String name) const;
};

// What the text after a start tag is to the tokenizer, as the element the
// tag opens decides.
enum class HtmlText { Markup, Escapable, Raw, Script, Plain };

// How the text after the start tag of the element named reads (scripting
// off, as in a reader that runs no scripts: <noscript> holds markup).
HtmlText htmlTextAfter(const QString &name);

// What the tokenizer gives: tags, character data (references read),
// and the markup that holds nothing of the page (comments, DOCTYPEs).
class HtmlTokenSink
{
public:
    virtual ~HtmlTokenSink() = default;
    // Returns how the text after the tag reads.
    virtual HtmlText startTag(const HtmlTag &tag) = 0;
    virtual void endTag(const HtmlTag &tag) = 0;
    virtual void characters(QStringView text) = 0;
    virtual void comment() {}
};

// HTML's tokenizer, fed a page piece by piece, by the states of the HTML
// standard: tags and their attributes, comments closed every way the
// standard closes them, character references by its table of names and its
// rules for the old ones written without ';', and the text of elements that
// runs until their end tag. Holds a tag's name and attributes and a
// reference's characters, never the page.
class HtmlTokenizer
{
public:
    // The sink takes the tokens of the text given to each call.
    void feed(QStringView text, HtmlTokenSink &sink);
    void finish(HtmlTokenSink &sink);
    // Inside SVG or MathML a CDATA section is text; elsewhere a comment.
    void setForeignContent(bool foreign) { m_foreign = foreign; }
    // Whether the text ended between markup, not inside a tag, a comment
    // or the text of an element that runs until its end tag.
    bool endedInText() const { return m_endedInText; }

private:
    enum class State {
        Data, RcData, RawText, ScriptData, PlainText,
        TagOpen, EndTagOpen, TagName,
        RcDataLessThan, RcDataEndTagOpen, RcDataEndTagName,
        RawTextLessThan, RawTextEndTagOpen, RawTextEndTagName,
        ScriptLessThan, ScriptEndTagOpen, ScriptEndTagName, ScriptEscapeStart, ScriptEscapeStartDash,
        ScriptEscaped, ScriptEscapedDash, ScriptEscapedDashDash, ScriptEscapedLessThan, ScriptEscapedEndTagOpen,
        ScriptEscapedEndTagName, ScriptDoubleEscapeStart, ScriptDoubleEscaped, ScriptDoubleEscapedDash,
        ScriptDoubleEscapedDashDash, ScriptDoubleEscapedLessThan, ScriptDoubleEscapeEnd,
        BeforeAttributeName, AttributeName, AfterAttributeName, BeforeAttributeValue,
        AttributeValueDoubleQuoted, AttributeValueSingleQuoted, AttributeValueUnquoted, AfterAttributeValueQuoted,
        SelfClosingStartTag, BogusComment, MarkupDeclarationOpen,
        CommentStart, CommentStartDash, Comment, CommentLessThan, CommentLessThanBang, CommentLessThanBangDash,
        CommentLessThanBangDashDash, CommentEndDash, CommentEnd, CommentEndBang,
        Doctype, CdataSection, CdataSectionBracket, CdataSectionEnd,
        CharacterReference, NamedCharacterReference, NumericCharacterReference, HexadecimalReferenceStart,
        DecimalReferenceStart, HexadecimalReference, DecimalReference
    };

    // Takes c in the current state; false when c is to be taken again in
    // the state that it switched to.
    bool step(QChar c);
    void take(QChar c);
    bool stepReference(QChar c);
    bool stepScript(QChar c);
    bool stepComment(QChar c);
    bool stepAttribute(QChar c);
    bool stepMarkupDeclaration(QChar c);
    // The states after "</" in text that runs until an end tag.
    bool stepTextEndTag(QChar c, State text);

    void startTag(bool closing, qint64 start);
    void emitTag();
    void startAttribute();
    void emitText(QStringView text);
    void emitText(QChar c) { emitText(QStringView(&c, 1)); }
    void emitText(const QString &text) { emitText(QStringView(text)); }
    // Character references: what they stand for goes to the attribute's
    // value or out as text, as where they began.
    void flushReference(const QString &text);
    void endNamedReference(QChar next, bool atEnd);
    void endNumericReference();
    bool isAppropriateEndTag() const { return m_tag.name == m_lastStartTag; }

    HtmlTokenSink *m_sink = nullptr;
    State m_state = State::Data;
    State m_returnState = State::Data; // where a character reference returns to
    qint64 m_offset = 0;               // of the character taken
    HtmlTag m_tag;
    bool m_closing = false;
    bool m_dropAttribute = false; // the attribute repeats an earlier name
    QString m_lastStartTag;       // whose end tag ends text that runs until it
    QString m_buffer;             // the standard's temporary buffer
    quint32 m_code = 0;           // of a numeric reference
    const HtmlEntity *m_match = nullptr; // the longest named reference read so far
    int m_matchLength = 0;                      // its length in m_buffer
    bool m_foreign = false;
    bool m_endedInText = true;
};

// HTML's white space, a carriage return among it: the tokenizer reads each
// carriage return as a line feed.
inline bool isHtmlSpace(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\n') || c == QLatin1Char('\t') || c == QLatin1Char('\f')
           || c == QLatin1Char('\r');
}
