#include "io/yamlwriter.h"

#include "core/codepoints.h"
#include "core/dataset.h"
#include "core/memoryceiling.h"
#include "io/textwriters.h"
#include "io/writtencharacters.h"
#include "io/writtenrowroom.h"

#include <QtCore/QRegularExpression>
#include <QtCore/QSet>
#include <QtCore/QTextStream>

namespace {

// Characters a single-quoted scalar cannot carry as they are: line breaks
// would be folded, the others (C0 and C1 controls among them) are not
// printable YAML. Judged per whole character: a pair of surrogates is a
// printable character outside the Basic Multilingual Plane, a lone one is not.
bool needsEscapes(uint u)
{
    return u < 0x20 || (u >= 0x7F && u <= 0x9F) || u == 0x2028 || u == 0x2029 || u == 0xFEFF
           || QChar::isSurrogate(u) || u == 0xFFFE || u == 0xFFFF;
}

bool holdsEscapedCharacters(const QString &text)
{
    for (int i = 0, size = text.size(); i < size; i += codePointUnitsAt(text, i)) {
        if (needsEscapes(codePointAt(text, i)))
            return true;
    }
    return false;
}

// Bare words that YAML 1.1 readers take for booleans or nulls.
bool isReservedWord(const QString &text)
{
    static const QSet<QString> words{
        QStringLiteral("y"),   QStringLiteral("n"),    QStringLiteral("yes"),
        QStringLiteral("no"),  QStringLiteral("on"),   QStringLiteral("off"),
        QStringLiteral("true"), QStringLiteral("false"), QStringLiteral("null"),
    };
    return text.size() <= 5 && words.contains(text.toLower());
}

// A bare scalar is kept to a safe form: it begins with a letter (so it is
// no number, date, indicator or special float) and holds nothing that
// starts a comment or a mapping, no quote and no trailing blank.
bool canStayBare(const QString &text)
{
    if (text.isEmpty() || !text.at(0).isLetter() || isReservedWord(text))
        return false;
    if (text.endsWith(QLatin1Char(' ')) || text.endsWith(QLatin1Char(':')))
        return false;
    if (text.contains(QLatin1String(": ")) || text.contains(QLatin1String(" #")))
        return false;
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '\'': case '"': case '\\': case '\t': case '{': case '}': case '[': case ']':
        case ',': case '&': case '*': case '!': case '|': case '>': case '%': case '@':
        case '`':
            return false;
        default:
            break;
        }
    }
    return true;
}

QString yamlKey(const QString &name);

// What PyYAML and YAML 1.1 readers refuse anywhere in a stream, comments too.
bool isUnprintable(uint c)
{
    if (c < 0x20)
        return c != '\t' && c != '\n' && c != '\r';
    return (c >= 0x7F && c <= 0x9F && c != 0x85) || (c >= 0xD800 && c <= 0xDFFF) || c == 0xFEFF || c == 0xFFFE
           || c == 0xFFFF;
}

// A name as a reader gets it back: half characters as U+FFFD.
QString readBack(const QString &text)
{
    MemoryCeiling::requireCopy(double(text.size()) * sizeof(QChar));
    QString read;
    read.reserve(text.size());
    forEachCodePoint(text, [&read](uint c, int, int) {
        appendCodePoint(read, QChar::isSurrogate(c) ? uint(QChar::ReplacementCharacter) : c);
    });
    return read;
}

// The escape of a character by its size: \xXX, \uXXXX or \UXXXXXXXX.
QString escaped(uint c)
{
    if (c <= 0xFF)
        return QStringLiteral("\\x%1").arg(c, 2, 16, QLatin1Char('0'));
    if (c <= 0xFFFF)
        return QStringLiteral("\\u%1").arg(c, 4, 16, QLatin1Char('0'));
    return QStringLiteral("\\U%1").arg(c, 8, 16, QLatin1Char('0'));
}

// In double quotes, every character YAML or the encoding (when given)
// cannot carry as it is escaped.
QString doubleQuoted(const QString &text, const WrittenCharacters *characters = nullptr)
{
    MemoryCeiling::requireCopy(double(text.size()) * sizeof(QChar));
    QString out = QStringLiteral("\"");
    reserveForText(out, text.size());
    forEachCodePoint(text, [&out, characters](uint c, int, int) {
        ensureEscapeRoom(out);
        switch (c) {
        case '"': out += QLatin1String("\\\""); break;
        case '\\': out += QLatin1String("\\\\"); break;
        case '\n': out += QLatin1String("\\n"); break;
        case '\r': out += QLatin1String("\\r"); break;
        case '\t': out += QLatin1String("\\t"); break;
        case 0: out += QLatin1String("\\0"); break;
        default:
            if (needsEscapes(c))
                out += QStringLiteral("\\u%1").arg(c, 4, 16, QLatin1Char('0'));
            else if (characters && !characters->holds(c))
                out += escaped(c);
            else
                out += codePointText(c);
        }
    });
    out += QLatin1Char('"');
    return out;
}

// A value or name as it can be written: one the encoding cannot hold whole
// in double quotes with escapes, its lone surrogates (half characters, which
// YAML cannot hold) as U+FFFD, told.
QString writtenScalar(const QString &text, bool key, WrittenCharacters &characters, int row, int column)
{
    if (characters.holdsAll(text))
        return key ? yamlKey(text) : yamlValue(text);
    MemoryCeiling::requireCopy(double(text.size()) * sizeof(QChar));
    QString whole;
    whole.reserve(text.size());
    bool lone = false;
    forEachCodePoint(text, [&whole, &lone](uint c, int, int) {
        lone = lone || QChar::isSurrogate(c);
        whole += codePointText(QChar::isSurrogate(c) ? uint(QChar::ReplacementCharacter) : c);
    });
    if (lone)
        characters.note(WrittenCharacters::LoneSurrogate, row, column);
    return doubleQuoted(whole, &characters);
}

QString singleQuoted(const QString &text)
{
    // The quotes doubled in a copy, and that copy between quotes.
    MemoryCeiling::requireCopy(2.0 * double(text.size()) * sizeof(QChar));
    QString quoted = text;
    quoted.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

// Keys as values, and a key holding ":" in quotes too, where a reader
// looks for the end of the key.
QString yamlKey(const QString &name)
{
    if (canStayBare(name) && name.contains(QLatin1Char(':')))
        return singleQuoted(name);
    return yamlValue(name);
}

} // namespace

QString yamlValue(const QString &text)
{
    if (holdsEscapedCharacters(text))
        return doubleQuoted(text);
    if (canStayBare(text))
        return text;
    return singleQuoted(text);
}

void writeYaml(QTextStream &stream, const Dataset &dataset, bool bom, const QString &encoding,
               int indentSize, const QString &fileComment, LineEnding lineEnding,
               ProgressReporter *progress, QStringList *warnings)
{
    prepareTextStream(stream, bom, encoding);
    WrittenCharacters characters(stream.codec(), WrittenCharacters::References::Escapes,
                                 dataset.columnNames());
    const QString eol = lineEndingChars(lineEnding);
    if (!fileComment.isEmpty()) {
        // Every line of the comment stays inside the comment, YAML's own
        // line breaks too, and holds only what a comment can.
        static const QRegularExpression lineBreaks(QStringLiteral("\r\n|[\r\n\u0085\u2028\u2029]"));
        const QString comment = characters.commentText(fileComment, isUnprintable);
        for (const QString &line : comment.split(lineBreaks))
            stream << '#' << line << eol;
    }

    // Each value put in the row's text beside its key (quoted or escaped in
    // a copy of its own first); the keys are held through the write.
    WrittenRowRoom room(dataset, reservedTextCopies, 1.0);
    room.checkNames();
    const QStringList names = outputColumnNames(dataset);
    QStringList keys;
    QStringList renamed;
    // Two names that read back alike once their half characters are
    // replaced would make one key: the later ones are numbered, and told.
    QSet<QString> taken;
    for (int c = 0; c < names.size(); ++c) {
        QString name = names.at(c);
        for (int n = 1; taken.contains(readBack(name)); ++n)
            name = names.at(c) + QLatin1Char('.') + QString::number(n);
        taken.insert(readBack(name));
        if (name != names.at(c)) {
            renamed.append(QStringLiteral("Column name '%1' makes the same YAML key as another column; written as '%2'.")
                               .arg(names.at(c), readBack(name)));
        }
        keys.append(writtenScalar(name, true, characters, -1, c));
    }
    const QString indent(qMax(indentSize, 1), QLatin1Char(' '));

    stream << "---" << eol;
    QString out;
    for (int r = 0, rows = dataset.rowCount(); r < rows; ++r) {
        reportRowProgress(progress, r, rows);
        room.check(r);
        const QStringList &row = dataset.constRow(r);
        out.truncate(0);
        out += QLatin1Char('-') + eol;
        for (int c = 0; c < keys.size(); ++c)
            out += indent + keys.at(c) + QLatin1String(": ")
                   + writtenScalar(row.value(c), false, characters, r, c) + eol;
        streamText(stream, out);
    }
    stream.flush();
    if (warnings)
        *warnings += characters.warnings() + renamed;
}
