// Words and cases of scripts whose letters carry combining marks (Hindi,
// Arabic with harakat, Thai, Vietnamese and Latin decomposed), Greek with its
// final sigma, Georgian and the Latin digraphs: through every transform that
// cuts words or changes case, and Verify's case rules. The characters are
// judged by ICU's data, checked against Python's unicodedata for every
// character that both know.
#include "../core/testapplication.h"
#include "analysistables.h"
#include "columntables.h"
#include "core/dataset.h"
#include "core/textutilities.h"
#include "core/verifyrule.h"
#include "core/verifyrulekinds.h"
#include "formatruns.h"
#include "transforms/analysis/transformngram.h"
#include "transforms/analysis/wordngrams.h"
#include "transforms/column/transformsplitname.h"
#include "transforms/format/transformcase.h"
#include "transforms/other/verifychecks.h"

#include <QtTest>

#include <unicode/uchar.h>
#include <unicode/ustring.h>

class TestMarkedWords : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void charactersAgreeWithPython();
    void words_data() { addRows(); }
    void words();
    void cases_data() { addRows(); }
    void cases();
    void verifyCaseRules_data() { addRows(); }
    void verifyCaseRules();
    void formerResultsFailVerify();
    void marksBesideBlanks();

private:
    static void addRows();
};

namespace {

// One text and what each transform makes of it.
struct MarkedText
{
    const char *name;
    const char16_t *text;
    const char16_t *words; // the words, "|" between them
    const char16_t *title;
    const char16_t *sentence;
    const char16_t *inverted;
    const char16_t *upperCamel;
    const char16_t *lowerCamel;
};

// Vowel signs (Mc, Mn) and the virama of Devanagari, the harakat of Arabic,
// Thai tone marks, Vietnamese, Latin and Cyrillic in decomposed form
// (U+0301, U+0302, U+0308, U+0306, U+0323), capital sigma at the end of a
// word, Georgian Mkhedruli (whose titlecase is itself) and digraphs with a
// titlecase form of their own.
const MarkedText markedTexts[] = {
    {"Hindi", u"हिन्दी भाषा", u"हिन्दी|भाषा", u"हिन्दी भाषा", u"हिन्दी भाषा", u"हिन्दी भाषा",
     u"हिन्दीभाषा", u"हिन्दीभाषा"},
    {"Arabic with harakat", u"كَتَبَ الوَلَدُ", u"كَتَبَ|الوَلَدُ", u"كَتَبَ الوَلَدُ",
     u"كَتَبَ الوَلَدُ", u"كَتَبَ الوَلَدُ", u"كَتَبَالوَلَدُ", u"كَتَبَالوَلَدُ"},
    {"Thai", u"น้ำ ที่นี่", u"น้ำ|ที่นี่", u"น้ำ ที่นี่", u"น้ำ ที่นี่", u"น้ำ ที่นี่", u"น้ำที่นี่",
     u"น้ำที่นี่"},
    {"Vietnamese precomposed", u"TIẾNG VIỆT", u"TIẾNG|VIỆT", u"Tiếng Việt", u"Tiếng việt",
     u"tiếng việt", u"TiếngViệt", u"tiếngViệt"},
    {"Vietnamese decomposed", u"TIE\u0302\u0301NG VIE\u0323\u0302T", u"TIE\u0302\u0301NG|VIE\u0323\u0302T",
     u"Tie\u0302\u0301ng Vie\u0323\u0302t", u"Tie\u0302\u0301ng vie\u0323\u0302t",
     u"tie\u0302\u0301ng vie\u0323\u0302t", u"Tie\u0302\u0301ngVie\u0323\u0302t",
     u"tie\u0302\u0301ngVie\u0323\u0302t"},
    {"Latin decomposed", u"CAFE\u0301S NOE\u0308L", u"CAFE\u0301S|NOE\u0308L", u"Cafe\u0301s Noe\u0308l",
     u"Cafe\u0301s noe\u0308l", u"cafe\u0301s noe\u0308l", u"Cafe\u0301sNoe\u0308l", u"cafe\u0301sNoe\u0308l"},
    {"Latin decomposed capital first", u"E\u0301COLE cafe\u0301", u"E\u0301COLE|cafe\u0301",
     u"E\u0301cole Cafe\u0301", u"E\u0301cole cafe\u0301", u"e\u0301cole CAFE\u0301", u"E\u0301coleCafe\u0301",
     u"e\u0301coleCafe\u0301"},
    {"Cyrillic decomposed", u"И\u0306ОГУРТ", u"И\u0306ОГУРТ", u"И\u0306огурт", u"И\u0306огурт",
     u"и\u0306огурт", u"И\u0306огурт", u"и\u0306огурт"},
    {"Greek final sigma", u"ΟΔΟΣ ΣΟΦΙΑΣ ΟΣ", u"ΟΔΟΣ|ΣΟΦΙΑΣ|ΟΣ", u"Οδος Σοφιας Ος", u"Οδος σοφιας ος",
     u"οδος σοφιας ος", u"ΟδοςΣοφιαςΟς", u"οδοςΣοφιαςΟς"},
    {"Georgian Mkhedruli", u"აბგ დეზ", u"აბგ|დეზ", u"აბგ დეზ", u"აბგ დეზ", u"ᲐᲑᲒ ᲓᲔᲖ", u"აბგდეზ",
     u"აბგდეზ"},
    {"digraphs", u"ǆemal ǉubljana", u"ǆemal|ǉubljana", u"ǅemal ǈubljana", u"ǅemal ǉubljana",
     u"ǄEMAL ǇUBLJANA", u"ǅemalǈubljana", u"ǆemalǈubljana"},
    {"digraph capitals", u"ǄEMAL ǇUBLJANA", u"ǄEMAL|ǇUBLJANA", u"ǅemal ǈubljana", u"ǅemal ǉubljana",
     u"ǆemal ǉubljana", u"ǅemalǈubljana", u"ǆemalǈubljana"},
    {"ligature", u"ﬂour ﬁsh", u"ﬂour|ﬁsh", u"Flour Fish", u"Flour ﬁsh", u"ﬂOUR ﬁSH", u"FlourFish",
     u"ﬂourFish"},
};

QString fromUtf16(const char16_t *text)
{
    return QString::fromUtf16(text);
}

// --- The model: ICU's C interface ---

QString icuMapped(const QString &text, int32_t (*mapping)(UChar *, int32_t, const UChar *, int32_t,
                                                          const char *, UErrorCode *))
{
    UChar buffer[64];
    UErrorCode error = U_ZERO_ERROR;
    const int32_t size = mapping(buffer, 64, reinterpret_cast<const UChar *>(text.utf16()), text.size(), "", &error);
    return U_SUCCESS(error) ? QString::fromUtf16(reinterpret_cast<const char16_t *>(buffer), size) : QString();
}

QString icuTitled(const QString &character)
{
    UChar buffer[16];
    UErrorCode error = U_ZERO_ERROR;
    const int32_t size = u_strToTitle(buffer, 16, reinterpret_cast<const UChar *>(character.utf16()),
                                      character.size(), nullptr, "", &error);
    return U_SUCCESS(error) ? QString::fromUtf16(reinterpret_cast<const char16_t *>(buffer), size) : QString();
}

const char *categoryName(int8_t type)
{
    static const char *const names[] = {"Cn", "Lu", "Ll", "Lt", "Lm", "Lo", "Mn", "Me", "Mc", "Nd",
                                        "Nl", "No", "Zs", "Zl", "Zp", "Cc", "Cf", "Co", "Cs", "Pd",
                                        "Ps", "Pe", "Pc", "Po", "Sm", "Sc", "Sk", "So", "Pi", "Pf"};
    return type >= 0 && type < int8_t(sizeof names / sizeof *names) ? names[type] : "?";
}

bool isMark(uint code)
{
    return U_GET_GC_MASK(UChar32(code)) & U_GC_M_MASK;
}

// A word's characters are letters and marks (the words of the table hold no
// digit and no apostrophe).
void verifyWordCharacters(const QStringList &words)
{
    for (const QString &word : words) {
        for (const uint code : word.toUcs4())
            QVERIFY2(u_isalpha(UChar32(code)) || isMark(code), qPrintable(QString::number(code, 16)));
    }
}

QStringList ngramsOf(const QString &text, bool caseSensitive)
{
    auto source = sourceFromLines({QStringLiteral("#T"), text}, 1);
    TransformNgram transform;
    transform.createParameters({source.get()}, false);
    setAnalysisOptions(transform, {{"Column", 1}, {"Min_N", 1}, {"Max_N", 1}, {"Case_Sensitive", caseSensitive}});
    bool error = false;
    const Dataset output = transform.execute({source.get()}, error);
    QStringList ngrams;
    for (int row = 0; row < output.rowCount(); ++row)
        ngrams.append(output.cell(DataIndex(row), DataIndex(0)));
    ngrams.sort();
    return ngrams;
}

// The parts that Split Name fills, in order.
QStringList nameParts(const QString &text)
{
    auto source = sourceFromLines({QStringLiteral("#Name"), text}, 3);
    TransformSplitName transform;
    const Dataset result = runColumnTransform(transform, *source, {{QStringLiteral("Column"), 1}});
    QStringList cells = result.constRow(0);
    cells.removeFirst();
    cells.removeAll(QString());
    return cells;
}

QString converted(const QString &value, const char *choice)
{
    TransformCase transform;
    return runFormat(transform, columnA({value}), {1}, {{"Case", choice}}).output.value(1);
}

bool failsRule(const QString &value, VerifyColumnRuleKind kind)
{
    Dataset dataset;
    dataset.setColumnCount(1);
    dataset.setHeader({QStringLiteral("A")});
    dataset.appendRow({value}, true);
    VerifyChecks checks(dataset, true, {});
    QStringList warnings;
    checks.checkColumn(0, int(VerifyColumnType::Text), {VerifyRule(int(kind), QVariant(), 2, true)}, warnings);
    return !checks.cellFails().empty();
}

} // namespace

void TestMarkedWords::addRows()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("words");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("sentence");
    QTest::addColumn<QString>("inverted");
    QTest::addColumn<QString>("upperCamel");
    QTest::addColumn<QString>("lowerCamel");
    for (const MarkedText &row : markedTexts) {
        QTest::newRow(row.name) << fromUtf16(row.text) << fromUtf16(row.words).split(QLatin1Char('|'))
                                << fromUtf16(row.title) << fromUtf16(row.sentence) << fromUtf16(row.inverted)
                                << fromUtf16(row.upperCamel) << fromUtf16(row.lowerCamel);
    }
}

void TestMarkedWords::initTestCase()
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

// Every character of the table has in Python's data (where it knows the
// character) ICU's category and ICU's full upper, lower and title case of
// the character alone; and the table's words hold letters and marks only.
void TestMarkedWords::charactersAgreeWithPython()
{
    QVector<uint> codes;
    for (const MarkedText &row : markedTexts) {
        for (const uint code : fromUtf16(row.text).toUcs4()) {
            if (!codes.contains(code))
                codes.append(code);
        }
        verifyWordCharacters(fromUtf16(row.words).split(QLatin1Char('|')));
    }
    QStringList arguments;
    for (const uint code : codes)
        arguments.append(QString::number(code));
    QProcess python;
    python.start(QStringLiteral("python3"),
                 QStringList{QStringLiteral("-c"),
                             QStringLiteral("import sys, unicodedata as u\n"
                                            "for a in sys.argv[1:]:\n"
                                            "    c = chr(int(a))\n"
                                            "    print(u.category(c), *[' '.join(str(ord(x)) for x in s) for s in"
                                            " (c.upper(), c.lower(), c.title())], sep='|')\n")}
                     + arguments);
    if (!python.waitForFinished(60000) || python.exitCode() != 0)
        QSKIP("python3 is not available");
    const QStringList lines =
        QString::fromUtf8(python.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), codes.size());
    const auto codesOf = [](const QString &text) {
        QStringList numbers;
        for (const uint code : text.toUcs4())
            numbers.append(QString::number(code));
        return numbers.join(QLatin1Char(' '));
    };
    int known = 0;
    for (int i = 0; i < codes.size(); ++i) {
        const uint code = codes.at(i);
        const QStringList fields = lines.at(i).split(QLatin1Char('|'));
        if (fields.at(0) == QLatin1String("Cn") || u_charType(UChar32(code)) == U_UNASSIGNED)
            continue;
        ++known;
        const QString character = QString::fromUcs4(&code, 1);
        QCOMPARE(fields.at(0), QString::fromLatin1(categoryName(u_charType(UChar32(code)))));
        QCOMPARE(fields.at(1), codesOf(icuMapped(character, u_strToUpper)));
        QCOMPARE(fields.at(2), codesOf(icuMapped(character, u_strToLower)));
        // Python titles a lone mark as itself, ICU too.
        QCOMPARE(fields.at(3), codesOf(icuTitled(character)));
    }
    QCOMPARE(known, codes.size());
}

// A mark continues the word of the letter before it: in Ngram's and
// Cluster's words, in the word count and in Split Name's words.
void TestMarkedWords::words()
{
    QFETCH(QString, text);
    QFETCH(QStringList, words);
    QCOMPARE(splitIntoWords(text, true), words);
    QStringList lowered;
    for (const QString &word : words)
        lowered.append(icuMapped(word, u_strToLower));
    QCOMPARE(splitIntoWords(text, false), lowered);
    QStringList sorted = words;
    sorted.sort();
    QCOMPARE(ngramsOf(text, true), sorted);
    QCOMPARE(countWords(text), words.size());
    QCOMPARE(nameParts(text).join(QLatin1Char(' ')), text);
}

void TestMarkedWords::cases()
{
    QFETCH(QString, text);
    QFETCH(QString, title);
    QFETCH(QString, sentence);
    QFETCH(QString, inverted);
    QFETCH(QString, upperCamel);
    QFETCH(QString, lowerCamel);
    QCOMPARE(converted(text, "Upper case"), icuMapped(text, u_strToUpper));
    QCOMPARE(converted(text, "Lower case"), icuMapped(text, u_strToLower));
    QCOMPARE(converted(text, "Title case"), title);
    QCOMPARE(converted(text, "Sentence case"), sentence);
    QCOMPARE(converted(text, "Inverted case"), inverted);
    QCOMPARE(converted(text, "Upper camel case"), upperCamel);
    QCOMPARE(converted(text, "Lower camel case"), lowerCamel);
    QCOMPARE(converted(text, "Kebab case"), QString(text).replace(QLatin1Char(' '), QLatin1Char('-')));
    QCOMPARE(converted(text, "Snake case"), QString(text).replace(QLatin1Char(' '), QLatin1Char('_')));
    // Converting again changes nothing.
    QCOMPARE(converted(title, "Title case"), title);
    QCOMPARE(converted(sentence, "Sentence case"), sentence);
}

void TestMarkedWords::verifyCaseRules()
{
    QFETCH(QString, text);
    QFETCH(QString, title);
    QFETCH(QString, sentence);
    QVERIFY(!failsRule(title, VerifyColumnRuleKind::IsTitleCase));
    QCOMPARE(failsRule(text, VerifyColumnRuleKind::IsTitleCase), text != title);
    QVERIFY(!failsRule(sentence, VerifyColumnRuleKind::IsSentenceCase));
    QCOMPARE(failsRule(text, VerifyColumnRuleKind::IsSentenceCase), text != sentence);
}

// What Title and Sentence case used to make of these texts is no longer in
// title or sentence case.
void TestMarkedWords::formerResultsFailVerify()
{
    QVERIFY(failsRule(QStringLiteral("Cafe\u0301S Noe\u0308L"), VerifyColumnRuleKind::IsTitleCase));
    QVERIFY(failsRule(QStringLiteral("Tie\u0302\u0301Ng"), VerifyColumnRuleKind::IsTitleCase));
    QVERIFY(failsRule(QStringLiteral("\u01C4emal"), VerifyColumnRuleKind::IsTitleCase));
    QVERIFY(failsRule(QStringLiteral("\u01C4emal"), VerifyColumnRuleKind::IsSentenceCase));
}

// A mark after a blank belongs to the blank: it neither makes a word of its
// own nor joins the word after it; at the start of the text it is judged alone.
void TestMarkedWords::marksBesideBlanks()
{
    const QString text = QStringLiteral("ab \u0301 cd \u0301ef");
    QCOMPARE(splitIntoWords(text, true), QStringList({"ab", "cd", "ef"}));
    QCOMPARE(countWords(text), 3);
    QCOMPARE(converted(text, "Title case"), QStringLiteral("Ab \u0301 Cd \u0301Ef"));
    QCOMPARE(converted(QStringLiteral("\u0301ab"), "Title case"), QStringLiteral("\u0301Ab"));
    QCOMPARE(converted(QStringLiteral("o'NEIL mcDONALD"), "Title case"), QStringLiteral("O'Neil Mcdonald"));
}

DARTFOLD_TEST_APPLESS_MAIN(TestMarkedWords)
#include "tst_markedwords.moc"
