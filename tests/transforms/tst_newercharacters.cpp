// Letters, digits, punctuation, symbols and emoji of recent Unicode versions,
// which the toolkit's own tables call unassigned, through every transform and
// rule that judges a character. The model is ICU's C interface on the
// system's Unicode data, checked in turn against Python's unicodedata for
// every character Python's (older) data knows.
#include "core/characterclasses.h"
#include "core/charclasscounts.h"
#include "core/codepoints.h"
#include "core/dataset.h"
#include "core/enums.h"
#include "core/numbertext.h"
#include "core/unicodecharacters.h"
#include "core/verifyrulekinds.h"
#include "core/verifyrule.h"
#include "formatruns.h"
#include "transform/condition.h"
#include "transform/replaceterm.h"
#include "transforms/analysis/wordngrams.h"
#include "transforms/format/transformcase.h"
#include "transforms/format/transformreplacemulti.h"
#include "transforms/format/transformwhitespace.h"
#include "transforms/other/verifychecks.h"
#include "testwaits.h"

#include <QtTest>

#include <unicode/uchar.h>

// Each slot ending in _data gives its partner one row per entry of namedCharacters, so a new entry
// there reaches all of those tests. modelAgreesWithPython walks the same table in a single run,
// because one Python process answers for the whole list.
class TestNewerCharacters : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void modelAgreesWithPython();
    void whitespace_data() { addCharacterRows(); }
    void whitespace();
    void verifyRules_data() { addCharacterRows(); }
    void verifyRules();
    void cases_data() { addCharacterRows(); }
    void cases();
    void words_data() { addCharacterRows(); }
    void words();
    void replaceClasses_data() { addCharacterRows(); }
    void replaceClasses();
    void comparisonsIgnoringCase_data() { addCharacterRows(); }
    void comparisonsIgnoringCase();
    void characterClasses_data() { addCharacterRows(); }
    void characterClasses();
    void numbersWithCurrency_data() { addCharacterRows(); }
    void numbersWithCurrency();

private:
    // Kept out of the slots section: QtTest would run a private slot of this name as a test.
    static void addCharacterRows();
};

namespace {

struct NamedCharacter
{
    const char *name;
    // A whole code point, since many entries lie above U+FFFF and would not fit one QChar.
    uint code;
};

// The characters a user met, with three the toolkit always knew as controls.
const NamedCharacter namedCharacters[] = {
    {"melting face U+1FAE0", 0x1FAE0},
    {"pink heart U+1FA77", 0x1FA77},
    {"wireless U+1F6DC", 0x1F6DC},
    {"shaking face U+1FAE8", 0x1FAE8},
    {"small old Polish o U+A7C1", 0xA7C1},
    {"capital old Polish o U+A7C0", 0xA7C0},
    {"Toto letter U+1E290", 0x1E290},
    {"Vithkuqi capital a U+10570", 0x10570},
    {"Vithkuqi small a U+10597", 0x10597},
    {"Kawi letter a U+11F04", 0x11F04},
    {"CJK extension H U+31350", 0x31350},
    {"CJK extension I U+2EBF0", 0x2EBF0},
    {"oblique hyphen U+2E5D", 0x2E5D},
    {"Tangsa digit zero U+16AC0", 0x16AC0},
    {"som sign U+20C0", 0x20C0},
    {"combining mark U+1AC1", 0x1AC1},
    {"grinning face U+1F600", 0x1F600},
    {"CJK extension B U+20000", 0x20000},
    {"CJK U+4E2D", 0x4E2D},
};

// --- The model ---

int8_t typeOf(uint c) { return u_charType(UChar32(c)); }
// U_GET_GC_MASK sets the bit of the character's one category, and the mask covers all letter
// categories. U+4E2D is therefore a letter although neither isUpper nor isLower accepts it.
bool isLetter(uint c) { return U_GET_GC_MASK(UChar32(c)) & U_GC_L_MASK; }
// Besides controls and format characters this takes in surrogates and unassigned code points, so
// with ICU data too old for an entry the model expects that entry to count as non-printable.
bool isOther(uint c) { return U_GET_GC_MASK(UChar32(c)) & U_GC_C_MASK; }
bool isPunctuation(uint c) { return U_GET_GC_MASK(UChar32(c)) & U_GC_P_MASK; }
bool isSymbol(uint c) { return U_GET_GC_MASK(UChar32(c)) & U_GC_S_MASK; }
bool isDigit(uint c) { return typeOf(c) == U_DECIMAL_DIGIT_NUMBER; }
// Currency signs are also part of the symbol group: U+20C0 satisfies both this and isSymbol.
bool isCurrency(uint c) { return typeOf(c) == U_CURRENCY_SYMBOL; }
bool isUpper(uint c) { return typeOf(c) == U_UPPERCASE_LETTER; }
bool isLower(uint c) { return typeOf(c) == U_LOWERCASE_LETTER; }
// The simple mapping gives one code point for one and returns the character itself where it has no
// upper case, so comparing result and input tells whether the case would change.
uint upper(uint c) { return uint(u_toupper(UChar32(c))); }
uint lower(uint c) { return uint(u_tolower(UChar32(c))); }
uint folded(uint c) { return uint(u_foldCase(UChar32(c), U_FOLD_CASE_DEFAULT)); }
bool isMark(uint c) { return U_GET_GC_MASK(UChar32(c)) & U_GC_M_MASK; }
// A word goes on over letters and the apostrophe; a mark belongs to the
// character before it.
bool continuesWord(uint before) { return isLetter(before) || before == '\''; }

QString text(const QVector<uint> &codes) { return QString::fromUcs4(codes.constData(), codes.size()); }

// Works on code points, so a surrogate pair is changed as one character. The plain function
// pointer also accepts a lambda, provided that it captures nothing.
QString mapped(const QString &value, uint (*change)(uint))
{
    QVector<uint> codes = value.toUcs4();
    for (uint &c : codes)
        c = change(c);
    return text(codes);
}

// Raises the first letter of each word and lowers capitals that directly follow a letter. For "x",
// an emoji and "ab" the emoji ends the word, which gives "X", the emoji and "Ab".
QString titled(const QString &value)
{
    const QVector<uint> codes = value.toUcs4();
    QVector<uint> result = codes;
    uint before = 0;
    for (int i = 0; i < codes.size(); ++i) {
        // An apostrophe keeps the word going but is no letter, so the two branches differ after
        // it: the t of "don't" is not raised, while the N of "O'NEIL" is not lowered, giving
        // "O'Neil".
        const bool insideWord = before != 0 && continuesWord(before);
        if (!insideWord && isLower(codes.at(i)))
            result[i] = upper(codes.at(i));
        else if (isLetter(before) && isUpper(codes.at(i)))
            result[i] = lower(codes.at(i));
        // A mark leaves the character before it in charge: in "x", U+1AC1, "ab" the a still
        // follows x and stays small.
        if (!isMark(codes.at(i)))
            before = codes.at(i);
    }
    return text(result);
}

// Only a letter uses up the capital. Digits, marks and symbols in front pass unchanged, so an
// emoji followed by "AB c" becomes the emoji and "Ab c".
QString sentence(const QString &value)
{
    QVector<uint> codes = value.toUcs4();
    bool first = true;
    for (uint &c : codes) {
        if (isLetter(c)) {
            c = first ? upper(c) : lower(c);
            first = false;
        }
    }
    return text(codes);
}

QString only(const FormatRun &run)
{
    return run.output.value(1);
}

// A fresh transform for each call keeps one case choice from carrying over into the next.
QString converted(const QString &value, const char *choice)
{
    TransformCase transform;
    return only(runFormat(transform, columnA({value}), {1}, {{"Case", choice}}));
}

// Python's general category, upper and lower case of each character, one
// line each; empty when Python cannot be run.
QStringList pythonModel(const QVector<uint> &codes, QString *version)
{
    QStringList arguments;
    for (const uint code : codes)
        arguments.append(QString::number(code));
    // Everything after the script arrives in sys.argv[1:] as decimal text. The script takes only
    // the first character of upper() and lower(), because Python may map one character to several
    // where ICU's simple mapping gives one.
    QProcess python;
    python.start(QStringLiteral("python3"),
                 QStringList{QStringLiteral("-c"),
                  QStringLiteral("import sys, unicodedata as u\n"
                                 "print(u.unidata_version)\n"
                                 "for a in sys.argv[1:]:\n"
                                 "    c = chr(int(a))\n"
                                 "    print(u.category(c), ord(c.upper()[0]), ord(c.lower()[0]))\n")}
                     + arguments);
    // waitForFinished is also false when the program could not start or ran out of time; the empty
    // list then makes the caller skip instead of fail.
    if (!python.waitForFinished(testWaitMs) || python.exitCode() != 0)
        return {};
    // The output ends in a newline, whose empty last piece would otherwise count as a line. Once
    // the version is taken off, line i belongs to codes[i].
    QStringList lines = QString::fromUtf8(python.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    *version = lines.takeFirst();
    return lines;
}

// The order has to follow ICU's category enumeration, which starts with unassigned at 0 and has
// decimal digits at 9. A value outside the table gives "?", which equals no category Python
// prints.
const char *categoryName(int8_t type)
{
    static const char *const names[] = {"Cn", "Lu", "Ll", "Lt", "Lm", "Lo", "Mn", "Me", "Mc", "Nd",
                                        "Nl", "No", "Zs", "Zl", "Zp", "Cc", "Cf", "Co", "Cs", "Pd",
                                        "Ps", "Pe", "Pc", "Po", "Sm", "Sc", "Sk", "So", "Pi", "Pf"};
    return type >= 0 && type < int8_t(sizeof names / sizeof *names) ? names[type] : "?";
}

} // namespace

void TestNewerCharacters::addCharacterRows()
{
    QTest::addColumn<uint>("code");
    for (const NamedCharacter &character : namedCharacters)
        QTest::newRow(character.name) << character.code;
}

void TestNewerCharacters::initTestCase()
{
    // The default locale decides how numbers are read and written, so it is pinned before the
    // first test rather than taken from the machine.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

// Where Python's Unicode data knows a character, it says what ICU says.
void TestNewerCharacters::modelAgreesWithPython()
{
    QVector<uint> codes;
    for (const NamedCharacter &character : namedCharacters)
        codes.append(character.code);
    QString version;
    const QStringList lines = pythonModel(codes, &version);
    if (lines.isEmpty())
        QSKIP("python3 is not available");
    QCOMPARE(lines.size(), codes.size());
    // Counts the characters really compared. Without it a run in which either side knew none of
    // them would pass unnoticed.
    int known = 0;
    for (int i = 0; i < codes.size(); ++i) {
        const QStringList fields = lines.at(i).split(QLatin1Char(' '));
        // Only what both know: either may be the older.
        if (fields.at(0) == QLatin1String("Cn") || typeOf(codes.at(i)) == U_UNASSIGNED)
            continue;
        ++known;
        const uint c = codes.at(i);
        QCOMPARE(fields.at(0), QString::fromLatin1(categoryName(typeOf(c))));
        QCOMPARE(fields.at(1).toUInt(), upper(c));
        QCOMPARE(fields.at(2).toUInt(), lower(c));
    }
    // Python's data of Unicode 14 or later knows at least the Unicode 14 ones.
    if (QVersionNumber::fromString(version) >= QVersionNumber(14))
        QVERIFY(known >= 12);
}

void TestNewerCharacters::whitespace()
{
    QFETCH(uint, code);
    const QString character = codePointText(code);
    TransformWhitespace transform;
    // The letters on both sides keep the character away from the ends of the cell, so trimming
    // alone cannot explain its removal.
    const QString cleaned = only(runFormat(transform, columnA({"a" + character + "b"}), {1}));
    QCOMPARE(cleaned, isOther(code) ? QStringLiteral("ab") : "a" + character + "b");
}

void TestNewerCharacters::verifyRules()
{
    QFETCH(uint, code);
    const QString character = codePointText(code);
    Dataset dataset;
    dataset.setColumnCount(1);
    dataset.setHeader({QStringLiteral("A")});
    dataset.appendRow({character}, true);
    // Builds new checks for each rule kind, so a cell failed by an earlier rule cannot show up in
    // the answer for a later one.
    const auto fails = [&](VerifyColumnRuleKind kind) {
        VerifyChecks checks(dataset, true, {});
        QStringList warnings;
        checks.checkColumn(0, int(VerifyColumnType::Text), {VerifyRule(int(kind), QVariant(), 2, true)}, warnings);
        return !checks.cellFails().empty();
    };
    QCOMPARE(fails(VerifyColumnRuleKind::NoNonPrintable), isOther(code));
    QCOMPARE(fails(VerifyColumnRuleKind::NoPunctuation), isPunctuation(code));
    QCOMPARE(fails(VerifyColumnRuleKind::NoDigits), isDigit(code));
    QCOMPARE(fails(VerifyColumnRuleKind::NoCurrency), isCurrency(code));
    QCOMPARE(fails(VerifyColumnRuleKind::NoSymbols), isSymbol(code));
    // No entry of the table is whitespace, hence a constant here instead of a model function.
    QCOMPARE(fails(VerifyColumnRuleKind::NoWhitespace), false);
    // A character breaks a case rule only if mapping it would change it. CJK characters, having no
    // case, pass both rules, while U+A7C0 fails this one and passes the next.
    QCOMPARE(fails(VerifyColumnRuleKind::IsLowerCase), lower(code) != code);
    QCOMPARE(fails(VerifyColumnRuleKind::IsUpperCase), upper(code) != code);
}

void TestNewerCharacters::cases()
{
    QFETCH(uint, code);
    const QString character = codePointText(code);
    // The three values put the character at the start of a word, after a letter, and before
    // capitals with a second word behind them.
    for (const QString &value : QStringList{character + "b", "x" + character + "ab", character + "AB c"}) {
        QCOMPARE(converted(value, "Upper case"), mapped(value, upper));
        QCOMPARE(converted(value, "Lower case"), mapped(value, lower));
        QCOMPARE(converted(value, "Inverted case"),
                 mapped(value, [](uint c) { return isUpper(c) ? lower(c) : isLetter(c) ? upper(c) : c; }));
        QCOMPARE(converted(value, "Title case"), titled(value));
        QCOMPARE(converted(value, "Sentence case"), sentence(value));
        // The spaces go after titling, not before, since they are what marks the start of the next
        // word.
        QCOMPARE(converted(value, "Upper camel case"), titled(value).remove(QLatin1Char(' ')));
        const QStringList pieces = value.split(QLatin1Char(' '));
        // The first piece is lowered as a whole and later ones are titled: an emoji followed by
        // "AB c" gives the emoji and "abC".
        QString lowerCamel = mapped(pieces.at(0), lower);
        for (int i = 1; i < pieces.size(); ++i)
            lowerCamel += titled(pieces.at(i));
        QCOMPARE(converted(value, "Lower camel case"), lowerCamel);
    }
    // A letter, or a mark on a letter, continues the word: nothing after it is raised.
    if (isLetter(code))
        QCOMPARE(converted(character + "ab", "Upper camel case"), mapped(character, upper) + "ab");
    if (isMark(code))
        QCOMPARE(converted("x" + character + "ab", "Upper camel case"), "X" + character + "ab");
}

// The words of Ngram and Cluster: runs of letters, digits and apostrophes.
void TestNewerCharacters::words()
{
    QFETCH(uint, code);
    const QString character = codePointText(code);
    // Marks, symbols and punctuation are not part of a word, so they vanish from the result and
    // leave "bc" alone.
    const bool inWord = isLetter(code) || isDigit(code);
    const QStringList expected = inWord ? QStringList{character + "bc", "d"} : QStringList{"bc", "d"};
    QCOMPARE(splitIntoWords(character + "bc d", true), expected);
    const QStringList lowered = inWord ? QStringList{mapped(character, lower) + "bc", "d"} : QStringList{"bc", "d"};
    QCOMPARE(splitIntoWords(character + "BC D", false), lowered);
}

// Replace's classes go one UTF-16 unit at a time: half of a pair is in none.
void TestNewerCharacters::replaceClasses()
{
    QFETCH(uint, code);
    // The leading a shows that a class still replaces an ordinary letter when the character beside
    // it is left alone.
    const QString value = "a" + codePointText(code);
    const QList<QPair<MatchType, bool (*)(uint)>> classes = {
        {MatchType::Letters, isLetter},       {MatchType::Digits, isDigit},
        {MatchType::Punctuation, isPunctuation}, {MatchType::Symbols, isSymbol},
        {MatchType::Currency, isCurrency}};
    for (const auto &matchClass : classes) {
        TransformReplaceMulti transform;
        const QVariant terms = replaceTermsToVariant({{int(matchClass.first), QString(), QStringLiteral("#")}});
        QString expected;
        // Walks units, not code points. U+1FAE0 is stored as D83E and DEE0, both of the surrogate
        // category, so no class matches and the pair stays whole; U+4E2D is one unit and becomes
        // "#" under Letters.
        for (const QChar unit : value)
            expected += matchClass.second(unit.unicode()) ? QStringLiteral("#") : QString(unit);
        QCOMPARE(only(runFormat(transform, columnA({value}), {1}, {{"Replace", terms}})), expected);
    }
}

// Filter and If, and the keys of Join, Lookup and the like, when case does
// not matter.
void TestNewerCharacters::comparisonsIgnoringCase()
{
    QFETCH(uint, code);
    const QString cell = codePointText(code) + "b";
    // Picks the opposite case where there is one. Caseless characters stay as they are, and the b
    // against B still makes the two texts differ in case only.
    const QString other = codePointText(upper(code) == code ? lower(code) : upper(code)) + "B";
    const bool same = folded(code) == folded(upper(code) == code ? lower(code) : upper(code));
    QVERIFY(same);
    for (const ComparisonOperator op : {ComparisonOperator::EqualTo, ComparisonOperator::StartsWith,
                                        ComparisonOperator::EndsWith, ComparisonOperator::Contains}) {
        const Condition condition(ColumnId(), int(op), other);
        QVERIFY(condition.matchesCellCached(cell, QString(), false));
        // With case respected no operator may match, as b and B alone already make the texts
        // unequal.
        QCOMPARE(condition.matchesCellCached(cell, QString(), true), other == cell);
    }
    QCOMPARE(caseKey(cell, false), caseKey(other, false));
}

void TestNewerCharacters::characterClasses()
{
    QFETCH(uint, code);
    const QList<int> classes = characterClassesOf(code);
    const auto has = [&](CharacterClass c) { return classes.contains(int(c)); };
    QCOMPARE(has(CharacterClass::Uppercase), isUpper(code));
    QCOMPARE(has(CharacterClass::Lowercase), isLower(code));
    QCOMPARE(has(CharacterClass::Digit), isDigit(code));
    QCOMPARE(has(CharacterClass::Punctuation), isPunctuation(code));
    QCOMPARE(has(CharacterClass::Symbol), isSymbol(code));
    QCOMPARE(has(CharacterClass::Currency), isCurrency(code));
    // Holds for the whole table, which has no entry below U+0080.
    QCOMPARE(has(CharacterClass::NonAscii), true);

    // The tab counts units; both units of a pair count as the character.
    Dataset dataset;
    dataset.setColumnCount(1);
    dataset.setHeader({QStringLiteral("A")});
    dataset.appendRow({codePointText(code)}, true);
    // Checks only that each class is counted at all, not how often, because a character stored as
    // a pair adds more than one.
    const CharClassCounts counts = dataset.countCharacterClasses({DataIndex(0)});
    for (const int c : classes)
        QVERIFY(counts.count(DataIndex(0), c) > 0);
}

void TestNewerCharacters::numbersWithCurrency()
{
    QFETCH(uint, code);
    bool ok = false;
    // Only a currency sign may stand before the number. U+16AC0 is a digit, yet the text it begins
    // must be refused.
    const QString value = codePointText(code) + "100";
    const double number = textToDouble(value, false, true, &ok);
    QCOMPARE(ok, isCurrency(code));
    if (ok)
        QCOMPARE(number, 100.0);
}

// The .moc file included below holds the meta-object code that Q_OBJECT needs for a class defined
// in a .cpp file.
DARTFOLD_TEST_APPLESS_MAIN(TestNewerCharacters)
#include "tst_newercharacters.moc"
