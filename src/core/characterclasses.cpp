/*
 * Sorts one character into its classes, by its Unicode category and, for some controls and
 * punctuation, by its code. characterClassesInto does the work in a buffer the caller owns, and
 * characterClasses copies that result into a list. The order is fixed: the broad class of the
 * category, then a narrower one, then Null or NonAscii, and characterClassAll at the end.
 */
#include "core/characterclasses.h"

#include "core/enums.h"
#include "core/unicodecharacters.h"

int characterClassesInto(uint code, int *classes)
{
    // Both the number of classes written and the next free place. add checks no bounds, so a new
    // case must keep the total within characterClassesMost.
    int size = 0;
    auto add = [&](CharacterClass characterClass) { classes[size++] = int(characterClass); };

    switch (characterCategory(code)) {
    case QChar::Number_DecimalDigit:
        add(CharacterClass::Digit);
        break;
    case QChar::Separator_Space:
        add(CharacterClass::Whitespace);
        add(CharacterClass::Space);
        break;
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        add(CharacterClass::Whitespace);
        break;
    case QChar::Other_Control:
        // Tab, line feed and carriage return have the control category, not a separator one, so
        // they are told apart by code.
        if (code == '\t') {
            add(CharacterClass::Whitespace);
            add(CharacterClass::Tab);
        } else if (code == '\n') {
            add(CharacterClass::Whitespace);
            add(CharacterClass::LineFeed);
        } else if (code == '\r') {
            add(CharacterClass::Whitespace);
            add(CharacterClass::CarriageReturn);
        } else {
            add(isSpaceCharacter(code) ? CharacterClass::Whitespace : CharacterClass::Other);
        }
        break;
    case QChar::Letter_Uppercase:
        add(CharacterClass::Uppercase);
        break;
    case QChar::Letter_Lowercase:
        add(CharacterClass::Lowercase);
        break;
    case QChar::Punctuation_Connector:
    case QChar::Punctuation_Open:
    case QChar::Punctuation_Close:
        add(CharacterClass::Punctuation);
        break;
    case QChar::Punctuation_Dash:
        add(CharacterClass::Punctuation);
        add(CharacterClass::Dash);
        break;
    case QChar::Punctuation_InitialQuote:
    case QChar::Punctuation_FinalQuote:
        add(CharacterClass::Punctuation);
        add(CharacterClass::Quote);
        break;
    case QChar::Punctuation_Other:
        add(CharacterClass::Punctuation);
        // Only these marks get a second class; '!' stays plain Punctuation.
        switch (code) {
        case '"':
            add(CharacterClass::Quote);
            break;
        case '\'':
            add(CharacterClass::Apostrophe);
            break;
        case ',':
            add(CharacterClass::Comma);
            break;
        case '.':
            add(CharacterClass::Dot);
            break;
        case '/':
            add(CharacterClass::ForwardSlash);
            break;
        case ':':
            add(CharacterClass::Colon);
            break;
        case ';':
            add(CharacterClass::Semicolon);
            break;
        case '\\':
            add(CharacterClass::BackSlash);
            break;
        default:
            break;
        }
        break;
    case QChar::Symbol_Math:
    case QChar::Symbol_Modifier:
    case QChar::Symbol_Other:
        add(CharacterClass::Symbol);
        break;
    case QChar::Symbol_Currency:
        add(CharacterClass::Symbol);
        add(CharacterClass::Currency);
        break;
    // Letters without case, marks, numbers other than decimal digits and lone surrogates end up
    // here.
    default:
        add(CharacterClass::Other);
        break;
    }

    // 128 to 255 are deliberately not Non-ASCII.
    if (code == 0)
        add(CharacterClass::Null);
    else if (code >= 256)
        add(CharacterClass::NonAscii);
    // Added whatever the category, so the result is never empty. The euro sign, U+20AC, gives
    // Symbol, Currency, NonAscii and this one, four in all.
    classes[size++] = characterClassAll;
    return size;
}

QList<int> characterClasses(uint code)
{
    int buffer[characterClassesMost];
    const int size = characterClassesInto(code, buffer);
    QList<int> classes;
    classes.reserve(size);
    for (int i = 0; i < size; ++i)
        classes.append(buffer[i]);
    return classes;
}
