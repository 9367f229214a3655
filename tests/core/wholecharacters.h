// Characters that are more than one UTF-16 unit or more than one code point,
// as one table for every reader, transform and writer, with a model that
// works on whole code points to say what each should give.
#pragma once

#include <QtCore/QString>
#include <QtCore/QVector>
#include <QtTest/QtTest>

// The characters by name.
inline QList<QPair<QString, QString>> wholeCharacters()
{
    QList<QPair<QString, QString>> characters;
    const auto add = [&](const char *name, const QVector<uint> &codes) {
        characters.append({QLatin1String(name), QString::fromUcs4(codes.constData(), codes.size())});
    };
    add("emoji U+1F600", {0x1F600});
    add("flag of France", {0x1F1EB, 0x1F1F7});
    add("family joined by U+200D", {0x1F468, 0x200D, 0x1F469, 0x200D, 0x1F467});
    add("CJK extension B U+20000", {0x20000});
    add("Deseret small long i U+10428", {0x10428});
    add("e and combining acute accent", {'e', 0x301});
    add("zero-width joiner alone", {0x200D});
    return characters;
}

// The table's one column, "character".
inline void addWholeCharacterRows()
{
    QTest::addColumn<QString>("character");
    for (const auto &character : wholeCharacters())
        QTest::newRow(qPrintable(character.first)) << character.second;
}

// The model: text as whole code points and back.
using CodePoints = QVector<uint>;

inline CodePoints codePointsOf(const QString &text)
{
    return text.toUcs4();
}

inline QString textOf(const CodePoints &codes)
{
    return QString::fromUcs4(codes.constData(), codes.size());
}

inline QString firstCodePoints(const QString &text, int count)
{
    return textOf(codePointsOf(text).mid(0, count));
}

inline QString withoutFirstCodePoints(const QString &text, int count)
{
    return textOf(codePointsOf(text).mid(count));
}

inline QString lastCodePoints(const QString &text, int count)
{
    const CodePoints codes = codePointsOf(text);
    return textOf(codes.mid(qMax(0, codes.size() - count)));
}

inline QString withoutLastCodePoints(const QString &text, int count)
{
    const CodePoints codes = codePointsOf(text);
    return textOf(codes.mid(0, qMax(0, codes.size() - count)));
}

// Half a character, or what a writer makes of one: a lone surrogate, U+FFFD
// or a question mark.
inline bool holdsHalfCharacter(const QString &text)
{
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QChar(QChar::ReplacementCharacter) || c == QLatin1Char('?'))
            return true;
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            ++i;
            continue;
        }
        if (c.isSurrogate())
            return true;
    }
    return false;
}
