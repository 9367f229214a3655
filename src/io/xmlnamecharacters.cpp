/*
 * Tests a code point against fixed ranges, a name character being any start character or one of a
 * few others.
 */
#include "io/xmlnamecharacters.h"

bool xmlNameStartChar(uint c)
{
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':')
        return true;
    // The gaps at 0xD7 and 0xF7 leave out the multiplication and division signs.
    return (c >= 0xC0 && c <= 0xD6) || (c >= 0xD8 && c <= 0xF6) || (c >= 0xF8 && c <= 0x2FF)
        || (c >= 0x370 && c <= 0x37D) || (c >= 0x37F && c <= 0x1FFF)
        || (c >= 0x200C && c <= 0x200D) || (c >= 0x2070 && c <= 0x218F)
        || (c >= 0x2C00 && c <= 0x2FEF) || (c >= 0x3001 && c <= 0xD7FF)
        || (c >= 0xF900 && c <= 0xFDCF) || (c >= 0xFDF0 && c <= 0xFFFD)
        || (c >= 0x10000 && c <= 0xEFFFF);
}

bool xmlNameChar(uint c)
{
    if (xmlNameStartChar(c) || c == '-' || c == '.' || (c >= '0' && c <= '9') || c == 0xB7)
        return true;
    return (c >= 0x300 && c <= 0x36F) || (c >= 0x203F && c <= 0x2040);
}
