/*
 * Compiles the text of a formula in one pass from left to right, without building a tree.
 * compile() loads the text and starts parseComparison(), from which each precedence level calls
 * the next tighter one down to parsePrimary(); brackets and function arguments start again at
 * parseComparison(). The parse methods share the cursor m_position and the output m_tokens:
 * operands append their tokens as they are read and an operator appends its own after its
 * operands, which gives the reverse Polish order. A method that fails may leave both changed, so
 * compile() hands out the tokens only once the whole text was read.
 */
#include "io/spreadsheet/xlsformulacompiler.h"

#include "io/spreadsheet/biffbytes.h"

#include <cmath>

namespace {

// V marks an operand that yields a value, R one that passes the reference itself. The two differ
// by 0x20 (PtgRefV 0x44, PtgRefR 0x24), and parseFunction relies on this when it subtracts 0x20,
// also for forms not listed here, such as 0x43 to 0x23.
enum Ptg : quint8 {
    PtgAdd = 0x03, PtgSub = 0x04, PtgMul = 0x05, PtgDiv = 0x06, PtgPower = 0x07,
    PtgConcat = 0x08, PtgLt = 0x09, PtgLe = 0x0A, PtgEq = 0x0B, PtgGe = 0x0C, PtgGt = 0x0D,
    PtgNe = 0x0E, PtgUplus = 0x12, PtgUminus = 0x13, PtgPercent = 0x14, PtgParen = 0x15,
    PtgMissArg = 0x16, PtgStr = 0x17, PtgErr = 0x1C, PtgBool = 0x1D, PtgInt = 0x1E, PtgNum = 0x1F,
    PtgRefR = 0x24, PtgAreaR = 0x25, PtgFuncV = 0x41, PtgFuncVarV = 0x42, PtgNameV = 0x43, PtgRefV = 0x44,
    PtgAreaV = 0x45, PtgRef3dV = 0x5A, PtgArea3dV = 0x5B
};

// A value-class operand passed to a function as a reference: its token
// and length.
bool isValueReference(const QByteArray &tokens, int start)
{
    // The first token fixes its own length, so a match of kind and length means that the argument
    // is this one token. A1 takes 1 + 2 + 2 = 5 bytes and matches; A1+1 also starts with PtgRefV
    // but takes 5 + 3 + 1 = 9 and stays a value. At least one token must lie at start.
    const int length = tokens.size() - start;
    const quint8 token = quint8(tokens.at(start));
    return (length == 5 && (token == PtgRefV || token == PtgNameV)) || (length == 9 && token == PtgAreaV)
           || (length == 7 && token == PtgRef3dV) || (length == 11 && token == PtgArea3dV);
}

// The limits also choose the encoding: parseFunction writes PtgFuncV, which has no argument count,
// when they are equal, and PtgFuncVarV with a count when they differ. Changing a limit can
// therefore change the tokens, not just which calls are accepted.
struct Function
{
    const char *name;
    quint16 index;
    quint8 minimum;
    quint8 maximum;
};

// The worksheet functions of the binary format by their numbers.
const Function Functions[] = {
    {"COUNT", 0, 0, 30}, {"IF", 1, 2, 3}, {"ISNA", 2, 1, 1}, {"ISERROR", 3, 1, 1},
    {"SUM", 4, 0, 30}, {"AVERAGE", 5, 1, 30}, {"MIN", 6, 1, 30}, {"MAX", 7, 1, 30},
    {"ROW", 8, 0, 1}, {"COLUMN", 9, 0, 1}, {"NA", 10, 0, 0}, {"STDEV", 12, 1, 30},
    {"SIN", 15, 1, 1}, {"COS", 16, 1, 1}, {"TAN", 17, 1, 1}, {"ATAN", 18, 1, 1},
    {"PI", 19, 0, 0}, {"SQRT", 20, 1, 1}, {"EXP", 21, 1, 1}, {"LN", 22, 1, 1},
    {"LOG10", 23, 1, 1}, {"ABS", 24, 1, 1}, {"INT", 25, 1, 1}, {"SIGN", 26, 1, 1},
    {"ROUND", 27, 2, 2}, {"LOOKUP", 28, 2, 3}, {"INDEX", 29, 2, 4}, {"REPT", 30, 2, 2},
    {"MID", 31, 3, 3}, {"LEN", 32, 1, 1}, {"VALUE", 33, 1, 1}, {"AND", 36, 1, 30},
    {"OR", 37, 1, 30}, {"NOT", 38, 1, 1}, {"MOD", 39, 2, 2}, {"VAR", 46, 1, 30},
    {"TEXT", 48, 2, 2}, {"PV", 56, 3, 5}, {"FV", 57, 3, 5}, {"NPER", 58, 3, 5},
    {"PMT", 59, 3, 5}, {"RATE", 60, 3, 6}, {"RAND", 63, 0, 0}, {"MATCH", 64, 2, 3},
    {"DATE", 65, 3, 3}, {"TIME", 66, 3, 3}, {"DAY", 67, 1, 1}, {"MONTH", 68, 1, 1},
    {"YEAR", 69, 1, 1}, {"WEEKDAY", 70, 1, 2}, {"HOUR", 71, 1, 1}, {"MINUTE", 72, 1, 1},
    {"SECOND", 73, 1, 1}, {"NOW", 74, 0, 0}, {"ROWS", 76, 1, 1}, {"COLUMNS", 77, 1, 1},
    {"OFFSET", 78, 3, 5}, {"SEARCH", 82, 2, 3}, {"CHOOSE", 100, 2, 30}, {"HLOOKUP", 101, 3, 4},
    {"VLOOKUP", 102, 3, 4}, {"LOG", 109, 1, 2}, {"CHAR", 111, 1, 1}, {"LOWER", 112, 1, 1},
    {"UPPER", 113, 1, 1}, {"PROPER", 114, 1, 1}, {"LEFT", 115, 1, 2}, {"RIGHT", 116, 1, 2},
    {"EXACT", 117, 2, 2}, {"TRIM", 118, 1, 1}, {"REPLACE", 119, 4, 4}, {"SUBSTITUTE", 120, 3, 4},
    {"CODE", 121, 1, 1}, {"FIND", 124, 2, 3}, {"ISERR", 126, 1, 1}, {"ISTEXT", 127, 1, 1},
    {"ISNUMBER", 128, 1, 1}, {"ISBLANK", 129, 1, 1}, {"T", 130, 1, 1}, {"N", 131, 1, 1},
    {"DATEVALUE", 140, 1, 1}, {"TIMEVALUE", 141, 1, 1}, {"CLEAN", 162, 1, 1}, {"COUNTA", 169, 0, 30},
    {"PRODUCT", 183, 0, 30}, {"FACT", 184, 1, 1}, {"STDEVP", 193, 1, 30}, {"VARP", 194, 1, 30},
    {"TRUNC", 197, 1, 2}, {"ISLOGICAL", 198, 1, 1}, {"ROUNDUP", 212, 2, 2}, {"ROUNDDOWN", 213, 2, 2},
    {"RANK", 216, 2, 3}, {"DAYS360", 220, 2, 3}, {"TODAY", 221, 0, 0}, {"MEDIAN", 227, 1, 30},
    {"SUMPRODUCT", 228, 1, 30}, {"FLOOR", 285, 2, 2}, {"CEILING", 288, 2, 2}, {"LARGE", 325, 2, 2},
    {"SMALL", 326, 2, 2}, {"MODE", 330, 1, 30}, {"CONCATENATE", 336, 0, 30}, {"POWER", 337, 2, 2},
    {"SUBTOTAL", 344, 2, 30}, {"SUMIF", 345, 2, 3}, {"COUNTIF", 346, 2, 2}, {"COUNTBLANK", 347, 1, 1},
    {"HYPERLINK", 359, 1, 2},
};

// Null for a name that the table lacks, on which parseFunction gives up and the formula stays
// uncompiled.
const Function *findFunction(const QString &name)
{
    for (const Function &function : Functions) {
        if (name.compare(QLatin1String(function.name), Qt::CaseInsensitive) == 0)
            return &function;
    }
    return nullptr;
}

struct ErrorValue
{
    const char *text;
    quint8 code;
};

const ErrorValue ErrorValues[] = {
    {"#NULL!", 0x00}, {"#DIV/0!", 0x07}, {"#VALUE!", 0x0F}, {"#REF!", 0x17},
    {"#NAME?", 0x1D}, {"#NUM!", 0x24}, {"#N/A", 0x2A},
};

// "$B$3" as row, column and whether each is relative; false for anything else
// or a place beyond the binary format's 65536 rows and 256 columns.
bool parseCell(const QString &text, quint16 *row, quint16 *column)
{
    int i = 0;
    const int n = text.size();
    const bool columnFixed = i < n && text.at(i) == QLatin1Char('$');
    if (columnFixed)
        ++i;
    // The letters count in base 26 with digits from 1 to 26: B is 2, AA is 1 * 26 + 1 = 27 and IV
    // is 9 * 26 + 22 = 256, the last column allowed.
    int c = 0;
    int letters = 0;
    while (i < n && text.at(i).isLetter() && text.at(i).unicode() < 128) {
        // A long word is a name, not a column: its value is never needed.
        if (letters < 3)
            c = c * 26 + (text.at(i).toUpper().unicode() - 'A' + 1);
        ++i;
        ++letters;
    }
    const bool rowFixed = i < n && text.at(i) == QLatin1Char('$');
    if (rowFixed)
        ++i;
    int r = 0;
    int digits = 0;
    while (i < n && text.at(i).isDigit()) {
        r = r * 10 + text.at(i).digitValue();
        ++i;
        // Five digits are enough for 65536 and keep r below 100000, so a long run of digits cannot
        // overflow it.
        if (++digits > 5)
            return false;
    }
    // i != n refuses leftovers such as the x of B3x. What passes is stored counting from 0, with
    // 0x4000 set for a relative column and 0x8000 for a relative row: $B$3 gives row 2 and column
    // 0x0001, B3 gives row 2 and column 0xC001.
    if (i != n || letters == 0 || letters > 2 || digits == 0 || r < 1 || r > 65536 || c > 256)
        return false;
    *row = quint16(r - 1);
    *column = quint16((c - 1) | (columnFixed ? 0 : 0x4000) | (rowFixed ? 0 : 0x8000));
    return true;
}

} // namespace

bool XlsFormulaCompiler::compile(const QString &formula, QByteArray *tokens)
{
    m_text = formula.trimmed();
    if (m_text.startsWith(QLatin1Char('=')))
        m_text.remove(0, 1);
    // A failed formula leaves its partial tokens and cursor behind, so both start afresh here;
    // m_book stays as it was set.
    m_position = 0;
    m_tokens.clear();
    if (m_text.isEmpty() || !parseComparison())
        return false;
    // The grammar stops at the first thing it cannot use, so text left over means that the formula
    // was not understood: "1 2" parses as 1 and fails here, with *tokens untouched.
    skipSpaces();
    if (!atEnd())
        return false;
    *tokens = m_tokens;
    return true;
}

// Past the end this gives a null character, which equals none of those the parse methods look for,
// so they can test the next character without checking for the end first.
QChar XlsFormulaCompiler::peek(int offset) const
{
    const int at = m_position + offset;
    return at < m_text.size() ? m_text.at(at) : QChar();
}

void XlsFormulaCompiler::skipSpaces()
{
    while (!atEnd() && m_text.at(m_position).isSpace())
        ++m_position;
}

// Spaces before the token are skipped even when it does not match, but nothing else is, so callers
// can try one token after another. Near the end midRef gives a shorter piece, which cannot equal
// the token.
bool XlsFormulaCompiler::take(const QString &token)
{
    skipSpaces();
    if (m_text.midRef(m_position, token.size()) != token)
        return false;
    m_position += token.size();
    return true;
}

// Takes $ and . along with letters and digits, so $B$3 comes back as one word, and stops before
// the ":", "!" or "(" that callers test next. The word may be empty; parseCell refuses that.
QString XlsFormulaCompiler::readWord()
{
    const int start = m_position;
    while (!atEnd()) {
        const QChar c = m_text.at(m_position);
        if (!(c.isLetterOrNumber() || c == QLatin1Char('$') || c == QLatin1Char('_') || c == QLatin1Char('.')))
            break;
        ++m_position;
    }
    return m_text.mid(start, m_position - start);
}

bool XlsFormulaCompiler::parseComparison()
{
    if (!parseConcatenation())
        return false;
    for (;;) {
        quint8 op = 0;
        // The two-character operators are tried first. Were "<" tried before "<>", it would match
        // alone and leave ">" for parsePrimary, which cannot start an operand with it.
        if (take(QStringLiteral("<>")))
            op = PtgNe;
        else if (take(QStringLiteral("<=")))
            op = PtgLe;
        else if (take(QStringLiteral(">=")))
            op = PtgGe;
        else if (take(QStringLiteral("<")))
            op = PtgLt;
        else if (take(QStringLiteral(">")))
            op = PtgGt;
        else if (take(QStringLiteral("=")))
            op = PtgEq;
        else
            return true;
        if (!parseConcatenation())
            return false;
        // The loop groups from the left: 1<2=TRUE compares 1 with 2 and then that result with
        // TRUE.
        m_tokens.append(char(op));
    }
}

// Binds looser than + and tighter than the comparisons, so "a"&1+2 joins a to 3.
bool XlsFormulaCompiler::parseConcatenation()
{
    if (!parseAdditive())
        return false;
    while (take(QStringLiteral("&"))) {
        if (!parseAdditive())
            return false;
        m_tokens.append(char(PtgConcat));
    }
    return true;
}

bool XlsFormulaCompiler::parseAdditive()
{
    if (!parseMultiplicative())
        return false;
    for (;;) {
        quint8 op = 0;
        if (take(QStringLiteral("+")))
            op = PtgAdd;
        else if (take(QStringLiteral("-")))
            op = PtgSub;
        else
            return true;
        if (!parseMultiplicative())
            return false;
        // Written as soon as the right side is done, so 5-2-1 becomes 5, 2, PtgSub, 1, PtgSub and
        // gives 2.
        m_tokens.append(char(op));
    }
}

// Reading both factors before returning to parseAdditive is what gives * its precedence: 1+2*3
// becomes 1, 2, 3, PtgMul, PtgAdd.
bool XlsFormulaCompiler::parseMultiplicative()
{
    if (!parsePower())
        return false;
    for (;;) {
        quint8 op = 0;
        if (take(QStringLiteral("*")))
            op = PtgMul;
        else if (take(QStringLiteral("/")))
            op = PtgDiv;
        else
            return true;
        if (!parsePower())
            return false;
        m_tokens.append(char(op));
    }
}

// Powers group from the left as in Excel: 2^3^2 becomes 2, 3, PtgPower, 2, PtgPower, which is 64.
// The right side may carry its own sign, as in 2^-1.
bool XlsFormulaCompiler::parsePower()
{
    if (!parsePercent())
        return false;
    while (take(QStringLiteral("^"))) {
        if (!parsePercent())
            return false;
        m_tokens.append(char(PtgPower));
    }
    return true;
}

// The sign follows its operand and binds tighter than ^, so 4^50% is 4^0.5. It may repeat: 50%% is
// 0.005.
bool XlsFormulaCompiler::parsePercent()
{
    if (!parseUnary())
        return false;
    while (take(QStringLiteral("%")))
        m_tokens.append(char(PtgPercent));
    return true;
}

// A sign binds tighter than ^, as in Excel: -2^2 becomes 2, PtgUminus, 2, PtgPower and gives 4,
// not -4. The recursion takes runs of signs such as --A1 and writes the innermost first.
bool XlsFormulaCompiler::parseUnary()
{
    if (take(QStringLiteral("-"))) {
        if (!parseUnary())
            return false;
        m_tokens.append(char(PtgUminus));
        return true;
    }
    if (take(QStringLiteral("+"))) {
        if (!parseUnary())
            return false;
        m_tokens.append(char(PtgUplus));
        return true;
    }
    return parsePrimary();
}

bool XlsFormulaCompiler::parsePrimary()
{
    skipSpaces();
    if (atEnd())
        return false;
    const QChar c = peek();
    if (c == QLatin1Char('(')) {
        ++m_position;
        if (!parseComparison() || !take(QStringLiteral(")")))
            return false;
        // This token leaves the value as it is; it records the brackets so that a program can show
        // the formula as it was typed.
        m_tokens.append(char(PtgParen));
        return true;
    }
    if (c == QLatin1Char('"'))
        return parseString();
    if (c == QLatin1Char('#'))
        return parseError();
    if (c.isDigit() || c == QLatin1Char('.'))
        return parseNumber();
    if (c == QLatin1Char('\'')) {
        const QString sheet = readQuotedSheet();
        return !sheet.isEmpty() && parseSheetReference(sheet);
    }
    if (!(c.isLetter() || c == QLatin1Char('$') || c == QLatin1Char('_')))
        return false;
    const QString word = readWord();
    // Tested before spaces are skipped, so a sheet's name must touch its "!", while a space
    // between a function's name and its bracket is accepted.
    if (peek() == QLatin1Char('!'))
        return parseSheetReference(word);
    skipSpaces();
    // Tested before cells and names, so a word followed by a bracket is never taken for either.
    if (peek() == QLatin1Char('('))
        return parseFunction(word);
    if (word.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0
        || word.compare(QLatin1String("FALSE"), Qt::CaseInsensitive) == 0) {
        m_tokens.append(char(PtgBool));
        m_tokens.append(char(word.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0 ? 1 : 0));
        return true;
    }
    // An address wins over a defined name; words that are no address, such as Total, are left to
    // the book.
    return parseReference(word) || parseName(word);
}

// 'My sheet' with each doubled quote one quote; empty when it does not end.
QString XlsFormulaCompiler::readQuotedSheet()
{
    QString sheet;
    ++m_position;
    for (;;) {
        if (atEnd())
            return QString();
        const QChar c = m_text.at(m_position++);
        if (c == QLatin1Char('\'')) {
            // A quote followed by another stands for one quote and reading goes on, so 'It''s'!
            // gives It's; a single one ends the name.
            if (peek() != QLatin1Char('\''))
                break;
            ++m_position;
        }
        sheet.append(c);
    }
    // The cursor stays on the "!", just as after a name without quotes, because
    // parseSheetReference steps over it in both cases.
    return peek() == QLatin1Char('!') ? sheet : QString();
}

// A cell or range of another sheet, after its name: !A2 or !A2:B4.
bool XlsFormulaCompiler::parseSheetReference(const QString &sheet)
{
    // The number is an index into the workbook's EXTERNSHEET entries and is stored in two bytes,
    // hence the upper limit. Without a callback no other sheet can be referred to.
    const int reference = m_book.sheetReference ? m_book.sheetReference(sheet) : -1;
    if (reference < 0 || reference > 0xFFFF)
        return false;
    ++m_position; // the "!"
    quint16 firstRow, firstColumn;
    if (!parseCell(readWord(), &firstRow, &firstColumn))
        return false;
    if (peek() != QLatin1Char(':')) {
        m_tokens.append(char(PtgRef3dV));
        BiffBytes::appendU16(m_tokens, quint16(reference));
        BiffBytes::appendU16(m_tokens, firstRow);
        BiffBytes::appendU16(m_tokens, firstColumn);
        return true;
    }
    ++m_position;
    quint16 lastRow, lastColumn;
    if (!parseCell(readWord(), &lastRow, &lastColumn))
        return false;
    // Both rows come before both columns. With the token and the sheet's entry this makes 1 + 2 +
    // 4 * 2 = 11 bytes, the length isValueReference expects.
    m_tokens.append(char(PtgArea3dV));
    BiffBytes::appendU16(m_tokens, quint16(reference));
    BiffBytes::appendU16(m_tokens, firstRow);
    BiffBytes::appendU16(m_tokens, lastRow);
    BiffBytes::appendU16(m_tokens, firstColumn);
    BiffBytes::appendU16(m_tokens, lastColumn);
    return true;
}

bool XlsFormulaCompiler::parseName(const QString &word)
{
    // Names count from 1, so 0 serves as "no such name", also when no callback is set.
    const int index = m_book.name ? m_book.name(word) : 0;
    if (index <= 0 || index > 0xFFFF)
        return false;
    m_tokens.append(char(PtgNameV));
    BiffBytes::appendU16(m_tokens, quint16(index));
    // These two bytes bring the token to the five that isValueReference expects of PtgNameV.
    BiffBytes::appendU16(m_tokens, 0);
    return true;
}

bool XlsFormulaCompiler::parseReference(const QString &word)
{
    quint16 firstRow, firstColumn;
    if (!parseCell(word, &firstRow, &firstColumn))
        return false;
    if (peek() != QLatin1Char(':')) {
        m_tokens.append(char(PtgRefV));
        BiffBytes::appendU16(m_tokens, firstRow);
        BiffBytes::appendU16(m_tokens, firstColumn);
        return true;
    }
    ++m_position;
    skipSpaces();
    quint16 lastRow, lastColumn;
    if (!parseCell(readWord(), &lastRow, &lastColumn))
        return false;
    m_tokens.append(char(PtgAreaV));
    BiffBytes::appendU16(m_tokens, firstRow);
    BiffBytes::appendU16(m_tokens, lastRow);
    BiffBytes::appendU16(m_tokens, firstColumn);
    BiffBytes::appendU16(m_tokens, lastColumn);
    return true;
}

bool XlsFormulaCompiler::parseFunction(const QString &name)
{
    const Function *function = findFunction(name);
    if (!function || !take(QStringLiteral("(")))
        return false;
    int count = 0;
    skipSpaces();
    // Empty brackets count as no argument rather than one left out, so PI() keeps within its limit
    // of 0.
    if (peek() != QLatin1Char(')')) {
        for (;;) {
            skipSpaces();
            const int start = m_tokens.size();
            // An argument left out still takes a place: IF(A1,,2) has three arguments, the second
            // PtgMissArg, and SUM(1,) has two.
            if (peek() == QLatin1Char(',') || peek() == QLatin1Char(')'))
                m_tokens.append(char(PtgMissArg));
            else if (!parseComparison())
                return false;
            // A bare reference passed to a function is passed as a reference,
            // so that functions over ranges see every cell.
            if (isValueReference(m_tokens, start))
                m_tokens[start] = char(quint8(m_tokens.at(start)) - 0x20);
            ++count;
            if (take(QStringLiteral(",")))
                continue;
            break;
        }
    }
    if (!take(QStringLiteral(")")) || count < function->minimum || count > function->maximum)
        return false;
    // ROUND takes exactly two arguments and ends in PtgFuncV and 27; SUM(A1,B1) ends in
    // PtgFuncVarV, the count 2 and the index 4. The count is at most 30, so one byte holds it.
    if (function->minimum == function->maximum) {
        m_tokens.append(char(PtgFuncV));
    } else {
        m_tokens.append(char(PtgFuncVarV));
        m_tokens.append(char(count));
    }
    BiffBytes::appendU16(m_tokens, function->index);
    return true;
}

bool XlsFormulaCompiler::parseNumber()
{
    const int start = m_position;
    while (!atEnd() && (peek().isDigit() || peek() == QLatin1Char('.')))
        ++m_position;
    if (!atEnd() && (peek() == QLatin1Char('e') || peek() == QLatin1Char('E'))) {
        int at = m_position + 1;
        if (at < m_text.size() && (m_text.at(at) == QLatin1Char('+') || m_text.at(at) == QLatin1Char('-')))
            ++at;
        // The exponent is taken only when a digit follows. Otherwise the cursor stays on the "e",
        // and the letter left over makes compile() fail.
        if (at < m_text.size() && m_text.at(at).isDigit()) {
            m_position = at;
            while (!atEnd() && peek().isDigit())
                ++m_position;
        }
    }
    bool ok = false;
    // The loop above accepts any mix of digits and points; text such as 1.2.3 or a lone point is
    // refused here.
    const double value = m_text.midRef(start, m_position - start).toDouble(&ok);
    if (!ok)
        return false;
    // PtgInt holds two bytes without a sign: 65535 and 1e3 fit, 65536 and 0.5 go to PtgNum. A
    // minus never gets here, since -5 is PtgInt 5 followed by PtgUminus.
    if (value >= 0.0 && value <= 65535.0 && std::floor(value) == value) {
        m_tokens.append(char(PtgInt));
        BiffBytes::appendU16(m_tokens, quint16(value));
    } else {
        m_tokens.append(char(PtgNum));
        BiffBytes::appendDouble(m_tokens, value);
    }
    return true;
}

bool XlsFormulaCompiler::parseString()
{
    QString text;
    ++m_position;
    for (;;) {
        if (atEnd())
            return false;
        const QChar c = m_text.at(m_position++);
        if (c == QLatin1Char('"')) {
            // Two quotes in a row stand for one in the text, so "a""b" gives a"b.
            if (peek() != QLatin1Char('"'))
                break;
            ++m_position;
        }
        text.append(c);
    }
    // PtgStr counts its characters in a single byte.
    if (text.size() > 255)
        return false;
    m_tokens.append(char(PtgStr));
    BiffBytes::appendString(m_tokens, text, true);
    return true;
}

bool XlsFormulaCompiler::parseError()
{
    // No error text is the beginning of another, so the order of the table does not matter.
    for (const ErrorValue &error : ErrorValues) {
        const QString text = QLatin1String(error.text);
        if (m_text.midRef(m_position, text.size()).compare(text, Qt::CaseInsensitive) == 0) {
            m_position += text.size();
            m_tokens.append(char(PtgErr));
            m_tokens.append(char(error.code));
            return true;
        }
    }
    return false;
}
