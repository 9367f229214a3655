/*
 * Finds the characters an encoding cannot hold, puts a reference, an escape or a substitute in
 * their place, and counts the losses for the user. Questions end in encodable, which answers from
 * bit tables filled one block of 256 characters at a time, when first asked. Values are scanned
 * first and rewritten only from the first character that fails, so that text that fits is not
 * copied. The changes found are noted under a mutex with their lowest cell, and warnings turns the
 * counts into sentences once writing is done.
 */
#include "io/writtencharacters.h"

#include "core/memoryceiling.h"

#include "core/codepoints.h"
#include "core/enumtexts.h"
#include "io/encodingstandard.h"

#include <QtCore/QMutexLocker>
#include <QtCore/QTextCodec>

#include <algorithm>

namespace {

const uint ReplacementCharacter = 0xFFFD;

bool isUnicodeCodec(const QTextCodec *codec)
{
    // Without a codec, every character but a lone surrogate counts as writable.
    if (!codec)
        return true;
    const int mib = codec->mibEnum();
    return mib == 106 || (mib >= 1013 && mib <= 1019)
           || codec->name().toLower().startsWith("utf");
}

} // namespace

QString cellPlace(int row, const QString &column)
{
    // Rows are counted from 0 here and from 1 in the text: row 0 reads "row 1", and a negative row
    // means the header.
    if (row < 0)
        return QStringLiteral("the column names, column '%1'").arg(column);
    return QStringLiteral("row %1, column '%2'").arg(row + 1).arg(column);
}

WrittenCharacters::WrittenCharacters(const QTextCodec *codec, References references,
                                     const QStringList &columnNames)
    : m_codec(codec), m_references(references), m_columnNames(columnNames),
      m_unicode(isUnicodeCodec(codec))
{
    // A Unicode codec gets neither judge nor table, so encodable has to test m_unicode before it
    // touches them.
    if (m_unicode)
        return;
    // Shift_JIS readers take 0x5C and 0x7E for the backslash and the tilde
    // (ASCII) or for the yen sign and the overline (JIS X 0201): where the
    // format has a character reference, it says which. (JSON's and YAML's
    // escapes begin with the backslash themselves.)
    m_jisRoman = codec->mibEnum() == 17 && references == References::Markup;
    m_standard.reset(new EncodingStandard(codec));
    // One bit for each code up to 0xFFFF, 1024 words of 64 bits, all zero at first: a clear bit
    // means nothing until its block is marked known.
    m_encodable.reset(new quint64[0x10000 / 64]());
    // Every unit below the first one the codec cannot write goes unchecked.
    m_firstDoubtful = 0;
    // Needs the table, the judge and m_jisRoman set above. The search ends at 0x100, or with
    // m_jisRoman at the backslash (0x5C) at the latest, since encodable refuses it.
    while (m_firstDoubtful < 0x100 && encodable(m_firstDoubtful))
        ++m_firstDoubtful;
}

WrittenCharacters::~WrittenCharacters() = default;

bool WrittenCharacters::holdsAllFrom(const QChar *text, int size, int from) const
{
    for (int i = from; i < size; ++i) {
        // holdsAt moves i on to the second unit of a pair, so that the loop does not then judge
        // the low surrogate alone.
        if (text[i].unicode() >= m_firstDoubtful && !holdsAt(text, size, i))
            return false;
    }
    return true;
}

// Leaves i on the last unit of the character judged, whether it is held or not; callers step on
// from there. A lone surrogate is held by no encoding, Unicode ones included.
bool WrittenCharacters::holdsAt(const QChar *text, int size, int &i) const
{
    const QChar c = text[i];
    if (c.isHighSurrogate() && i + 1 < size && text[i + 1].isLowSurrogate()) {
        ++i; // the pair is judged whole
        return encodable(QChar::surrogateToUcs4(c, text[i]));
    }
    return !c.isSurrogate() && encodable(c.unicode());
}

WrittenCharacters::HeldBlock WrittenCharacters::judgedBlock(uint first) const
{
    // first has to be a multiple of 256, so that word and bit agree with the lookups: 0x1F645 in
    // the block 0x1F600 is 0x45, or 69, thus word 1, bit 5.
    HeldBlock held{};
    m_standard->judge(first, first + 0xFF, [&held, first](uint code) {
        held[(code - first) / 64] |= quint64(1) << (code % 64);
    });
    return held;
}

bool WrittenCharacters::encodable(uint code) const
{
    if (m_unicode)
        return true;
    // Refused ahead of the table, so that these two go out as references in markup, "&#92;" and
    // "&#126;".
    if (m_jisRoman && (code == '\\' || code == '~'))
        return false;
    if (code > 0xFFFF) {
        // Few encodings hold any character there: a block is judged whole
        // when first met.
        auto block = m_astralBlocks.find(code >> 8);
        // Kept by the code without its last 8 bits: 0x1F600 is found under 0x1F6.
        if (block == m_astralBlocks.end())
            block = m_astralBlocks.insert(code >> 8, judgedBlock(code & ~0xFFu));
        return ((*block)[(code & 0xFF) / 64] >> (code % 64)) & 1;
    }
    const int block = int(code >> 8);
    if (!m_blockKnown[std::size_t(block)]) {
        // The surrogates fill whole blocks: no character is held there.
        if (!QChar::isSurrogate(code)) {
            const HeldBlock held = judgedBlock(code & ~0xFFu);
            // The block of U+20AC starts at 0x2000 and fills words 128 to 131; the character
            // itself is bit 44 of word 130.
            std::copy(held.begin(), held.end(), m_encodable.get() + (code & ~0xFFu) / 64);
        }
        // Also set for surrogate blocks, whose bits stay zero and so answer no without being
        // judged.
        m_blockKnown[std::size_t(block)] = true;
    }
    return (m_encodable[code / 64] >> (code % 64)) & 1;
}

// With told set, the code is itself a substitute whose loss is reported, so it is written plainly
// where the codec holds it. Otherwise the caller has already found it unencodable.
void WrittenCharacters::appendReplacement(QString &out, uint code, bool told) const
{
    if (told && encodable(code)) {
        out += codePointText(code);
        return;
    }
    switch (m_references) {
    case References::Markup:
        // The code in decimal: U+20AC becomes "&#8364;".
        out += QStringLiteral("&#%1;").arg(code);
        break;
    case References::Json: {
        const QString units = codePointText(code);
        for (const QChar unit : units)
            out += QStringLiteral("\\u%1").arg(unit.unicode(), 4, 16, QLatin1Char('0'));
        break;
    }
    case References::None:
    case References::Escapes:
        out += QLatin1Char('?');
        break;
    }
}

void WrittenCharacters::guard(QString &text, int from, int row, int column)
{
    // A value is noted once for each kind of change, however many of its characters changed,
    // because the warnings count values.
    if (const int changes = rewrite(text, from))
        noteChanges(changes, row, column);
}

void WrittenCharacters::noteChanges(int changes, int row, int column)
{
    for (int change = 0; change < ChangeCount; ++change) {
        if (changes & (1 << change))
            note(Change(change), row, column);
    }
}

// Returns one bit for each kind of change to be told, at the position of its Change, and leaves
// the text untouched if it all fits. Units before from are not looked at.
int WrittenCharacters::rewrite(QString &text, int from) const
{
    // Points into the text, so the text may not be changed until the loop below has read the last
    // unit.
    const QChar *units = text.constData();
    const int size = text.size();
    int first = from;
    while (first < size) {
        // A copy, because holdsAt steps into a pair even when it fails, and first has to stay on
        // the pair's high half for the rewriting.
        int at = first;
        if (units[at].unicode() >= m_firstDoubtful && !holdsAt(units, size, at))
            break;
        first = at + 1;
    }
    if (first >= size)
        return 0;
    bool lone = false;
    bool unencodable = false;
    // The rest rewritten apart, then the text made again of both.
    MemoryCeiling::requireCopy(double(2 * size - first) * sizeof(QChar));
    QString tail;
    tail.reserve(size - first + 8);
    for (int i = first; i < size; ++i) {
        const QChar c = units[i];
        uint code = c.unicode();
        if (c.isHighSurrogate() && i + 1 < size && units[i + 1].isLowSurrogate()) {
            code = QChar::surrogateToUcs4(c, units[++i]);
        } else if (c.isSurrogate()) {
            if (m_references == References::Json) {
                // JSON's escapes carry the unit as it is.
                tail += QStringLiteral("\\u%1").arg(code, 4, 16, QLatin1Char('0'));
                // Skips the lone flag: the escape keeps the unit exactly, so there is no loss to
                // tell.
                continue;
            }
            // Told once, as what is written in its place.
            lone = true;
            appendReplacement(tail, ReplacementCharacter, true);
            continue;
        }
        if (encodable(code)) {
            tail += codePointText(code);
        } else {
            unencodable = true;
            appendReplacement(tail, code, false);
        }
    }
    // With no references and an encoding lacking U+20AC, "a€b" gives first 1 and the tail "?b",
    // hence "a?b" and the Unencodable bit.
    text.truncate(first);
    text += tail;
    // A reference loses nothing: only "?" is told.
    const bool told = unencodable && m_references == References::None;
    return (lone ? 1 << LoneSurrogate : 0) | (told ? 1 << Unencodable : 0);
}

QChar WrittenCharacters::replacementCharacter() const
{
    // Where references are in use, U+FFFD counts as available even if the codec lacks it.
    return encodable(ReplacementCharacter) || m_references != References::None ? QChar(QChar::ReplacementCharacter)
                                                                               : QLatin1Char('?');
}

QString WrittenCharacters::replacementName() const
{
    return replacementCharacter() == QLatin1Char('?') ? QStringLiteral("'?'")
                                                      : QStringLiteral("'\uFFFD' (U+FFFD)");
}

// Notes nothing, so telling the user is up to the caller. A surrogate pair becomes one character,
// and by itself is not checked against the codec.
void WrittenCharacters::replaceUnheld(QString &text, QChar by) const
{
    QString out;
    out.reserve(text.size());
    for (int i = 0, size = text.size(); i < size; ++i) {
        int end = i;
        // On success end is the character's last unit, so one or two units are copied.
        if (holdsAt(text.constData(), size, end))
            out.append(text.constData() + i, end - i + 1);
        else
            out += by;
        i = end;
    }
    text = out;
}

// Returns a reference to value or to scratch, without a copy where the value fits. Both have to
// outlive its use, and the next call with the same scratch may overwrite it.
const QString &WrittenCharacters::guarded(const QString &value, QString &scratch, int row, int column)
{
    if (holdsAll(value))
        return value;
    scratch = value;
    guard(scratch, 0, row, column);
    return scratch;
}

QString WrittenCharacters::commentText(const QString &text, const std::function<bool(uint)> &refused)
{
    QString out;
    out.reserve(text.size());
    const QChar replacement = encodable(ReplacementCharacter) ? QChar(QChar::ReplacementCharacter) : QLatin1Char('?');
    int changed = 0;
    forEachCodePoint(text, [&](uint code, int, int) {
        // Tested before the encoding, so a refused character gets the replacement character even
        // if the codec lacks it too. What is merely unencodable always becomes "?".
        if (QChar::isSurrogate(code) || refused(code)) {
            out += replacement;
            ++changed;
        } else if (!encodable(code)) {
            out += QLatin1Char('?');
            ++changed;
        } else {
            appendCodePoint(out, code);
        }
    });
    // Counted locally and added in one step, so that the lock is not held while the text is read.
    // This total is of characters, not of values.
    QMutexLocker locker(&m_mutex);
    m_commentCharacters += changed;
    return out;
}

void WrittenCharacters::noteCommentHyphens()
{
    QMutexLocker locker(&m_mutex);
    m_commentHyphens = true;
}

void WrittenCharacters::note(Change change, int row, int column)
{
    QMutexLocker locker(&m_mutex);
    Noted &noted = m_noted[std::size_t(change)];
    // Threads write rows out of order: the first cell is the lowest.
    if (noted.values == 0 || row < noted.row || (row == noted.row && column < noted.column)) {
        // After a note for row 5, one for row 3 takes its place, while one for row 8 only adds to
        // the count. Row -1, the column names, comes before every data row.
        noted.row = row;
        noted.column = column;
    }
    ++noted.values;
}

QString WrittenCharacters::encodingName() const
{
    return m_codec ? QString::fromLatin1(m_codec->name()) : QString();
}

QStringList WrittenCharacters::warnings() const
{
    // Holds the lock throughout, so that counts and places belong together.
    QMutexLocker locker(&m_mutex);
    QStringList texts;
    for (int change = 0; change < ChangeCount; ++change) {
        const Noted &noted = m_noted[std::size_t(change)];
        if (noted.values == 0)
            continue;
        const QString place = cellPlace(noted.row, m_columnNames.value(noted.column));
        // Made a string so that all the arguments fit one arg() call, where a "%1" inside a column
        // name is left alone.
        const QString count = QString::number(noted.values);
        switch (Change(change)) {
        case Unencodable:
            texts.append(
                QStringLiteral("%1 data value(s) held characters that the encoding %2 cannot hold, "
                               "written as one '?' each; the first in %3. Choose a Unicode encoding "
                               "(UTF-8) to write them as they are.")
                    .arg(count, encodingName(), place));
            break;
        case LoneSurrogate:
            texts.append(QStringLiteral("%1 data value(s) held half of a character (a lone surrogate), "
                                        "written as %2; the first in %3.")
                             .arg(count, replacementName(), place));
            break;
        case NotXml:
            texts.append(QStringLiteral("%1 data value(s) held characters that XML 1.0 cannot hold "
                                        "(control characters, U+FFFE, U+FFFF), written as '\uFFFD' "
                                        "(U+FFFD); the first in %2.")
                             .arg(count, place));
            break;
        case Nul:
            texts.append(QStringLiteral("%1 data value(s) held NUL characters, which HTML and Markdown "
                                        "readers drop or replace, or, in HTML, other control characters "
                                        "or noncharacters, which HTML readers refuse or take for other "
                                        "characters, written as %2; the first in %3.")
                             .arg(count, replacementName(), place));
            break;
        // Not found by rewrite, which tells only of lone surrogates and unencodable characters; a
        // writer notes it itself, as writeVCard does before it guards the value.
        case CarriageReturn:
            texts.append(QStringLiteral("%1 data value(s) held carriage returns, written as line breaks, "
                                        "which readers of HTML, Markdown and vCard take for line feeds; the "
                                        "first in %2.")
                             .arg(count, place));
            break;
        case UnquotedQuote:
            texts.append(QStringLiteral("%1 unquoted data value(s) begin with a quote character, "
                                        "written as it is: a reader may take it for the start of a "
                                        "quoted value and join the lines after it. You may want to "
                                        "output the file with 'Quoting' set to '%2'. The first in %3.")
                             .arg(count, outputQuotingText(OutputQuoting::AsNeeded), place));
            break;
        // The number of kinds, not a kind: the loop stops before it, and the case only completes
        // the switch.
        case ChangeCount:
            break;
        }
    }
    // Comment losses have no cell to name, so they are kept apart from the noted values and told
    // after them.
    if (m_commentCharacters > 0) {
        texts.append(QStringLiteral("The file comment held %1 character(s) that a comment in this file cannot hold "
                                    "(characters the encoding %2 cannot hold, control characters, half characters), "
                                    "written as '?' or '\uFFFD' (U+FFFD).")
                         .arg(QString::number(m_commentCharacters), encodingName()));
    }
    if (m_commentHyphens) {
        texts.append(QStringLiteral("The file comment's '--' or final '-', which a comment in this file cannot hold, "
                                    "were written with a space after the '-' ('- -', '- ')."));
    }
    return texts;
}
