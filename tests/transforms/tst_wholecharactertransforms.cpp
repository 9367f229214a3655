// Every transform that counts, cuts, tests or changes the case of text, on
// characters of more than one UTF-16 unit or code point: no result holds half
// a character, and each is what a model on whole code points gives.
#include "../core/wholecharacters.h"
#include "core/codepoints.h"
#include "core/dataset.h"
#include "core/verifyrules.h"
#include "formatruns.h"
#include "transforms/column/transformsplit.h"
#include "transforms/format/transformcase.h"
#include "transforms/format/transformchop.h"
#include "transforms/format/transformextract.h"
#include "transforms/format/transformpad.h"
#include "transforms/format/transformwhitespace.h"
#include "transforms/other/verifychecks.h"

#include <QtTest>

// Each slot with a _data partner runs once for each row of the same shared table of characters, so
// a character added there reaches all those transforms. The last slot has no table and runs once
// on fixed text.
class TestWholeCharacterTransforms : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void chop_data() { addWholeCharacterRows(); }
    void chop();
    void extract_data() { addWholeCharacterRows(); }
    void extract();
    void splitByLengths_data() { addWholeCharacterRows(); }
    void splitByLengths();
    void pad_data() { addWholeCharacterRows(); }
    void pad();
    void cases_data() { addWholeCharacterRows(); }
    void cases();
    void whitespace_data() { addWholeCharacterRows(); }
    void whitespace();
    void verifyCharacters_data() { addWholeCharacterRows(); }
    void verifyCharacters();
    void lettersOutsideTheBasicPlane();
};

namespace {

// value() gives an empty string when the output is shorter than expected, so a run that yields too
// little shows up in the comparison and does not stop the program.
QString only(const FormatRun &run)
{
    return run.output.value(1);
}

// The model's case change of one code point and its test for a letter.
uint upper(uint c) { return QChar::toUpper(c); }
uint lower(uint c) { return QChar::toLower(c); }
bool isLetter(uint c) { return QChar::isLetter(c); }

// Each code point maps to exactly one other, so the length in code points never changes: a sharp s
// stays as it is and does not become "SS".
QString mapped(const QString &text, uint (*change)(uint))
{
    CodePoints codes = codePointsOf(text);
    for (uint &c : codes)
        c = change(c);
    return textOf(codes);
}

} // namespace

void TestWholeCharacterTransforms::initTestCase()
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void TestWholeCharacterTransforms::chop()
{
    QFETCH(QString, character);
    const QString value = QStringLiteral("a") + character;
    // With "a" in front, length 1 cuts inside the character when it has several code points, and
    // length 2 reaches beyond it when it has one.
    for (const int length : {1, 2}) {
        TransformChop transform;
        const QString fromEnd = only(runFormat(transform, columnA({value}), {1}, {{"Length", length}, {"From", "End"}}));
        QCOMPARE(fromEnd, withoutLastCodePoints(value, length));
        // From is left out and a cut at the start is expected, although the same transform has
        // just run with "End".
        const QString fromStart = only(runFormat(transform, columnA({character}), {1}, {{"Length", length}}));
        QCOMPARE(fromStart, withoutFirstCodePoints(character, length));
        QVERIFY(!holdsHalfCharacter(fromEnd) && !holdsHalfCharacter(fromStart));
    }
}

void TestWholeCharacterTransforms::extract()
{
    QFETCH(QString, character);
    const QString value = QStringLiteral("a") + character + QStringLiteral("b");
    TransformExtract transform;
    for (const int offset : {0, 1}) {
        // For U+1F600 and offset 1 the result is that character and "b": two code points but three
        // UTF-16 units, so counting units would cut elsewhere.
        const QString fromStart = only(runFormat(transform, columnA({value}), {1},
                                                 {{"Length", 2}, {"Offset", offset}}));
        QCOMPARE(fromStart, textOf(codePointsOf(value).mid(offset, 2)));
        // From the end, the offset is dropped first and the two code points before it are taken.
        // With offset 1, "b" goes and "a" stays with a character of one code point.
        const QString fromEnd = only(runFormat(transform, columnA({value}), {1},
                                               {{"Length", 2}, {"Offset", offset}, {"From", "End"}}));
        QCOMPARE(fromEnd, lastCodePoints(withoutLastCodePoints(value, offset), 2));
        QVERIFY(!holdsHalfCharacter(fromStart) && !holdsHalfCharacter(fromEnd));
    }
}

void TestWholeCharacterTransforms::splitByLengths()
{
    QFETCH(QString, character);
    const QString value = character + QStringLiteral("x");
    QString error;
    // "1,*" asks for one code point and then for all that remains.
    const QStringList pieces = TransformSplit::splitByLengths(value, TransformSplit::parseLengths(QStringLiteral("1,*"), error));
    QCOMPARE(pieces, QStringList({firstCodePoints(value, 1), withoutFirstCodePoints(value, 1)}));
    // The minus sign drops its piece from the result, so only the last two code points come back,
    // as a single piece.
    const QStringList tail = TransformSplit::splitByLengths(value, TransformSplit::parseLengths(QStringLiteral("-*,2"), error));
    QCOMPARE(tail, QStringList({lastCodePoints(value, 2)}));
    QVERIFY(error.isEmpty());
    for (const QString &piece : pieces + tail)
        QVERIFY(!holdsHalfCharacter(piece));
}

void TestWholeCharacterTransforms::pad()
{
    QFETCH(QString, character);
    // "Pad with" takes the first whole character; the width counts units.
    const QString padding = firstCodePoints(character, 1);
    TransformPad transform;
    const FormatRun run = runFormat(transform, columnA({"a"}), {1}, {{"Length", 3}, {"Pad_With", character}});
    // Two units are wanted, rounded up to whole characters. A padding of one unit is added (2 + 0)
    // / 1 = 2 times, one of two units (2 + 1) / 2 = 1 time.
    const int added = (2 + padding.size() - 1) / padding.size();
    QCOMPARE(only(run), padding.repeated(added) + QStringLiteral("a"));
    // The option holds the whole character, counts as set and goes through
    // its document text whole.
    Parameter *padWith = transform.optionByName(QStringLiteral("Pad_With"));
    padWith->readValue(padWith->writeValue(), 0);
    QVERIFY(!padWith->isValueMissing());
    QCOMPARE(characterOf(padWith->value()), padding);
}

void TestWholeCharacterTransforms::cases()
{
    QFETCH(QString, character);
    const QString value = character + QStringLiteral("x ") + character;
    // A new transform for each choice keeps one case option from affecting the next.
    const auto converted = [&](const char *choice) {
        TransformCase transform;
        const QString text = only(runFormat(transform, columnA({value}), {1}, {{"Case", choice}}));
        // QVERIFY2 expands to a plain return on failure, which does not compile in a lambda that
        // returns a QString. The inner lambda returns nothing and so can hold it; after a failure
        // the outer one still goes on.
        [&] { QVERIFY2(!holdsHalfCharacter(text), choice); }();
        return text;
    };
    QCOMPARE(converted("Upper case"), mapped(value, upper));
    QCOMPARE(converted("Lower case"), mapped(value, lower));
    CodePoints inverted = codePointsOf(value);
    for (uint &c : inverted)
        c = QChar::isUpper(c) ? lower(c) : isLetter(c) ? upper(c) : c;
    QCOMPARE(converted("Inverted case"), textOf(inverted));
    // Sentence case: the first letter up, the other letters down.
    CodePoints sentence = codePointsOf(value);
    // Stays true until a letter is met, so leading marks or symbols do not use up the capital.
    // With U+00E9 as the character, only the first one is raised.
    bool first = true;
    for (uint &c : sentence) {
        if (isLetter(c)) {
            c = first ? upper(c) : lower(c);
            first = false;
        }
    }
    QCOMPARE(converted("Sentence case"), textOf(sentence));
    // Title case: a word starts after anything but a letter, mark or apostrophe.
    CodePoints title = codePointsOf(value);
    for (int i = 0; i < title.size(); ++i) {
        // The previous code point comes from the unchanged value, so the model does not depend on
        // what earlier steps did to title.
        const uint previous = i > 0 ? codePointsOf(value).at(i - 1) : 0;
        // A nonspacing mark keeps the word going: in "e", U+0301, "x" the x is not capitalised.
        const bool insideWord = i > 0 && (isLetter(previous) || QChar::category(previous) == QChar::Mark_NonSpacing);
        if (!insideWord && QChar::category(title.at(i)) == QChar::Letter_Lowercase)
            title[i] = upper(title.at(i));
        else if (i > 0 && isLetter(previous) && QChar::category(title.at(i)) == QChar::Letter_Uppercase)
            title[i] = lower(title.at(i));
    }
    QCOMPARE(converted("Title case"), textOf(title));
    // Camel case is modelled as title case without the space that value has between its words.
    const int space = textOf(title).indexOf(QLatin1Char(' '));
    QCOMPARE(converted("Upper camel case"), textOf(title).remove(space, 1));
    // Only whole characters are required here; the exact text is not modelled.
    QVERIFY(!holdsHalfCharacter(converted("Lower camel case")));
}

void TestWholeCharacterTransforms::whitespace()
{
    QFETCH(QString, character);
    // The control character between the two copies has to disappear, so there is something to
    // remove in each row of the table.
    const QString value = character + QStringLiteral("\x01") + character;
    TransformWhitespace transform;
    const QString cleaned = only(runFormat(transform, columnA({value}), {1}));
    // Non-printable: the whole characters of the Other_* categories.
    CodePoints kept;
    // Categories are judged per code point. A zero-width joiner is Other_Format, so an emoji
    // sequence loses its joiners while the emoji around them stay whole.
    for (const uint c : codePointsOf(value)) {
        switch (QChar::category(c)) {
        case QChar::Other_Control: case QChar::Other_Format: case QChar::Other_Surrogate:
        case QChar::Other_PrivateUse: case QChar::Other_NotAssigned:
            break;
        default:
            kept.append(c);
        }
    }
    QCOMPARE(cleaned, textOf(kept));
    QVERIFY(!holdsHalfCharacter(cleaned));
}

void TestWholeCharacterTransforms::verifyCharacters()
{
    QFETCH(QString, character);
    const int count = codePointsOf(character).size();
    Dataset dataset;
    dataset.setColumnCount(1);
    dataset.setHeader({QStringLiteral("A")});
    dataset.appendRow({character}, true);
    // The limits lie just below, at and just above the true length. One code point of two units
    // gives limits 0, 1 and 2: the maximum may fail only at 0 and the minimum only at 2, which a
    // count of units would get wrong.
    for (const int limit : {count - 1, count, count + 1}) {
        const auto fails = [&](VerifyColumnRuleKind kind) {
            // New checks for each kind, so cellFails holds the result of that one rule.
            VerifyChecks checks(dataset, true, {});
            QStringList warnings;
            checks.checkColumn(0, int(VerifyColumnType::Text), {VerifyRule(int(kind), limit, 2, true)}, warnings);
            return !checks.cellFails().empty();
        };
        QCOMPARE(fails(VerifyColumnRuleKind::MaximumCharacters), count > limit);
        QCOMPARE(fails(VerifyColumnRuleKind::MinimumCharacters), count < limit);
    }
}

void TestWholeCharacterTransforms::lettersOutsideTheBasicPlane()
{
    // U+10428 is a small Deseret letter and U+10400 its capital. Each takes two UTF-16 units, and
    // neither unit is a letter by itself, so case can change only when the pair is read as one.
    const QString deseretLong = QString::fromUcs4(U"\U00010428\U00010400");
    const auto converted = [](const QString &text, const char *choice) {
        TransformCase transform;
        return only(runFormat(transform, columnA({text}), {1}, {{"Case", choice}}));
    };
    QCOMPARE(converted(deseretLong, "Inverted case"), QString::fromUcs4(U"\U00010400\U00010428"));
    // The second letter follows a letter and stays small; the one after the space starts a new
    // word.
    QCOMPARE(converted(QString::fromUcs4(U"\U00010428\U00010429 \U00010428"), "Title case"),
             QString::fromUcs4(U"\U00010400\U00010429 \U00010400"));
    // U+20000 is an ideograph, a letter without case. The x after it is therefore inside a word
    // and stays small.
    QCOMPARE(converted(QString::fromUcs4(U"\U00020000x"), "Title case"), QString::fromUcs4(U"\U00020000x"));
    QCOMPARE(converted(QString::fromUcs4(U"\U00010428\U00010429 \U00010428"), "Upper camel case"),
             QString::fromUcs4(U"\U00010400\U00010429\U00010400"));
}

DARTFOLD_TEST_APPLESS_MAIN(TestWholeCharacterTransforms)
#include "tst_wholecharactertransforms.moc"
