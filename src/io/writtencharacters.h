#pragma once

#include <QtCore/QHash>
#include <QtCore/QMutex>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <array>
#include <functional>
#include <memory>

QT_BEGIN_NAMESPACE
class QTextCodec;
QT_END_NAMESPACE

class EncodingStandard;

// What a text writer does so that a reader gets back what it wrote, or hears
// why not: a character the encoding cannot hold (judged by writing it and
// reading it back, in bytes the encoding's standard table reads as that
// character: EncodingStandard) becomes the format's
// character reference, or one "?" where the format has none; a lone
// surrogate (half of a character) becomes U+FFFD, or "?" where that cannot
// be written either. A "?" and a U+FFFD lose the character, so they are
// told, each once; a reference does not. It also counts the
// other changes a writer makes, each with its first cell, and
// words the item's warnings. Notes may come from several threads; so may
// the tests of a Unicode encoding, while another encoding's table of the
// characters it holds is filled as they are met, on one thread.
class WrittenCharacters
{
public:
    // Escapes: the format escapes every character itself (YAML).
    enum class References { None, Markup, Json, Escapes };
    // The changes a writer notes, in the order of their warnings.
    enum Change { Unencodable, LoneSurrogate, NotXml, Nul, CarriageReturn, UnquotedQuote, ChangeCount };

    WrittenCharacters(const QTextCodec *codec, References references, const QStringList &columnNames);
    ~WrittenCharacters();

    // True when every character of the text can be written as it is: the
    // quick test of every value, a compare per unit for plain text.
    bool holdsAll(const QChar *text, int size) const
    {
        const ushort first = m_firstDoubtful;
        for (int i = 0; i < size; ++i) {
            if (text[i].unicode() >= first)
                return holdsAllFrom(text, size, i);
        }
        return true;
    }
    bool holdsAll(const QString &text) const { return holdsAll(text.constData(), text.size()); }
    // Whether the encoding holds the character (a code point, not a surrogate).
    bool holds(uint code) const { return code < m_firstDoubtful || (!QChar::isSurrogate(code) && encodable(code)); }

    // Rewrites the text from `from` on (a value just appended, escaped as
    // the format wants) where it holds characters the file cannot, noting
    // the changes for the cell at row (-1 for the column names) and column.
    void guard(QString &text, int from, int row, int column);
    // The same rewriting without a note: returns the changes made, a bit
    // (1 << Change) each, for noteChanges.
    int rewrite(QString &text, int from) const;
    // Every character the encoding cannot hold as `by`, without a note: for
    // names, where a reference cannot stand.
    void replaceUnheld(QString &text, QChar by) const;
    // The value as it can be written: itself, or a changed copy in scratch.
    const QString &guarded(const QString &value, QString &scratch, int row, int column);
    // The file comment as it can be written. A comment holds no references
    // nor escapes: a character the encoding cannot hold becomes "?", and
    // half of a character, or one the format does not let a comment hold
    // (`refused`), U+FFFD (or "?" where the encoding cannot hold that
    // either); told in one warning.
    QString commentText(const QString &text, const std::function<bool(uint)> &refused);

    // What stands for a lost character (U+FFFD, or "?" where the encoding
    // cannot hold it and the format has no reference), and its name in the
    // warnings: each replacement is told once, as what was written.
    QChar replacementCharacter() const;
    QString replacementName() const;

    // A comment of the file had a space put after a "-" (a "--" inside it, a
    // "-" at its end), which a comment cannot hold: told in one warning.
    void noteCommentHyphens();
    void note(Change change, int row, int column);
    void noteChanges(int changes, int row, int column);
    // One warning per kind of change made, with the count and the first cell.
    QStringList warnings() const;
    bool isUnicode() const { return m_unicode; }
    // The encoding's name, as the warnings give it.
    QString encodingName() const;

private:
    // The characters of a block of 256 the encoding holds, a bit each.
    using HeldBlock = std::array<quint64, 4>;

    bool holdsAllFrom(const QChar *text, int size, int from) const;
    bool holdsAt(const QChar *text, int size, int &i) const;
    bool encodable(uint code) const;
    HeldBlock judgedBlock(uint first) const;
    // A character the encoding cannot hold as its reference or "?"; `told`
    // (U+FFFD put for what was lost) writes a character it holds as it is.
    void appendReplacement(QString &out, uint code, bool told) const;

    const QTextCodec *m_codec;
    const References m_references;
    const QStringList m_columnNames;
    bool m_unicode = true;
    bool m_jisRoman = false;
    ushort m_firstDoubtful = 0xD800;
    std::unique_ptr<const EncodingStandard> m_standard;
    // Encodable units of the Basic Multilingual Plane, a bit each, filled
    // a block of 256 at a time as they are asked about.
    mutable std::unique_ptr<quint64[]> m_encodable;
    mutable std::array<bool, 256> m_blockKnown{};
    // The same for the blocks of 256 beyond it, by the block's number.
    mutable QHash<uint, HeldBlock> m_astralBlocks;

    struct Noted
    {
        int values = 0;
        int row = 0;
        int column = 0;
    };
    mutable QMutex m_mutex;
    std::array<Noted, ChangeCount> m_noted{};
    int m_commentCharacters = 0;
    bool m_commentHyphens = false;
};

// Who the warnings name: "row 3, column 'name'".
QString cellPlace(int row, const QString &column);
