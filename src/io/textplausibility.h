#pragma once

#include <QtCore/QStringView>

// How plainly a decoded text reads as text: hard signs (controls,
// unassigned and private-use characters, noncharacters) that text in its
// own encoding does not hold, and soft ones that text rarely holds and text
// read in another encoding often does: a word in two scripts, a capital
// after a small letter inside a word, a Latin word without an ASCII letter,
// a symbol touching a letter or another symbol, punctuation inside a word.
class TextPlausibility
{
public:
    void feed(QStringView text);
    void finish();
    qint64 hard() const { return m_hard; }
    qint64 soft() const { return m_soft; }
    // Letters outside ASCII: how much the reading has to show.
    qint64 letters() const { return m_letters; }

    struct Traits;

private:
    void take(uint code);
    void addToWord(uint code, const Traits &traits);
    void endWord();

    qint64 m_hard = 0;
    qint64 m_soft = 0;
    qint64 m_letters = 0;
    uint m_highSurrogate = 0;
    int m_previous = 0; // the kind of the character before
    uint m_previousCode = ' ';
    bool m_previousSwappable = false;
    bool m_previousApart = false;
    bool m_punctuationAfterLetter = false;
    bool m_punctuationInRun = false; // a mark of punctuation after a character that is no blank
    int m_wordLetters = 0;
    int m_wordGroup = -1;
    int m_lastGroup = -1;
    bool m_wordMixed = false;
    bool m_wordAscii = false;
    bool m_lastLower = false;
    bool m_lastLatinPlain = false; // the last letter was an ASCII or full-width Latin one
    int m_cjkChanges = 0; // between ASCII letters and CJK in the word
    uint m_lastLetter = 0;
};
