// Words and cases of scripts whose letters carry combining marks (Hindi,
// Arabic with harakat, Thai, Vietnamese and Latin decomposed), Greek with its
// final sigma, Georgian and the Latin digraphs, and of the characters that
// Unicode's word rules keep inside a word: format characters and joiners
// (Persian, Sinhala, the soft hyphen), typographic apostrophes and points
// between letters (English, French, Catalan, Hebrew, the Armenian question
// mark), the ASCII quotes that stand for the Hebrew geresh and gershayim. Through every transform that cuts words or changes case, and
// Verify's case rules. The characters are judged by ICU's data, checked
// against Python's unicodedata for every character that both know; the words
// by ICU's word break iterator.
#include "../core/testapplication.h"
#include "analysistables.h"
#include "columntables.h"
#include "core/dataset.h"
#include "core/textutilities.h"
#include "core/verifyrule.h"
#include "core/verifyrulekinds.h"
#include "formatruns.h"
#include "icuwords.h"
#include "transforms/analysis/transformcluster.h"
#include "transforms/analysis/transformngram.h"
#include "transforms/analysis/wordngrams.h"
#include "transforms/column/transformsplitname.h"
#include "transforms/format/transformcase.h"
#include "transforms/other/verifychecks.h"

#include <QtTest>

#include <unicode/uchar.h>
#include <unicode/ustring.h>

using namespace IcuJudge;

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
    void judgedByIcu_data() { addRows(); }
    void judgedByIcu();
    void formerResultsFailVerify();
    void marksBesideBlanks_data();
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
    int count; // of the word count, which cuts at apostrophes and points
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
// titlecase form of their own. Then the characters that go on with a word:
// the zero-width non-joiner and joiner, the word joiner and the soft hyphen
// after a letter; ’ · ״ and the point between two letters (not beside other
// characters, nor between ideographs); the Armenian question mark and the
// Hebrew geresh, which the word rules count as letters. The colon cuts, as
// in ICU.
const MarkedText markedTexts[] = {
    {"Hindi", u"हिन्दी भाषा", u"हिन्दी|भाषा", 2, u"हिन्दी भाषा", u"हिन्दी भाषा", u"हिन्दी भाषा",
     u"हिन्दीभाषा", u"हिन्दीभाषा"},
    {"Arabic with harakat", u"كَتَبَ الوَلَدُ", u"كَتَبَ|الوَلَدُ", 2, u"كَتَبَ الوَلَدُ",
     u"كَتَبَ الوَلَدُ", u"كَتَبَ الوَلَدُ", u"كَتَبَالوَلَدُ", u"كَتَبَالوَلَدُ"},
    {"Thai", u"น้ำ ที่นี่", u"น้ำ|ที่นี่", 2, u"น้ำ ที่นี่", u"น้ำ ที่นี่", u"น้ำ ที่นี่", u"น้ำที่นี่",
     u"น้ำที่นี่"},
    {"Vietnamese precomposed", u"TIẾNG VIỆT", u"TIẾNG|VIỆT", 2, u"Tiếng Việt", u"Tiếng việt",
     u"tiếng việt", u"TiếngViệt", u"tiếngViệt"},
    {"Vietnamese decomposed", u"TIE\u0302\u0301NG VIE\u0323\u0302T", u"TIE\u0302\u0301NG|VIE\u0323\u0302T", 2,
     u"Tie\u0302\u0301ng Vie\u0323\u0302t", u"Tie\u0302\u0301ng vie\u0323\u0302t",
     u"tie\u0302\u0301ng vie\u0323\u0302t", u"Tie\u0302\u0301ngVie\u0323\u0302t",
     u"tie\u0302\u0301ngVie\u0323\u0302t"},
    {"Latin decomposed", u"CAFE\u0301S NOE\u0308L", u"CAFE\u0301S|NOE\u0308L", 2, u"Cafe\u0301s Noe\u0308l",
     u"Cafe\u0301s noe\u0308l", u"cafe\u0301s noe\u0308l", u"Cafe\u0301sNoe\u0308l", u"cafe\u0301sNoe\u0308l"},
    {"Latin decomposed capital first", u"E\u0301COLE cafe\u0301", u"E\u0301COLE|cafe\u0301", 2,
     u"E\u0301cole Cafe\u0301", u"E\u0301cole cafe\u0301", u"e\u0301cole CAFE\u0301", u"E\u0301coleCafe\u0301",
     u"e\u0301coleCafe\u0301"},
    {"Cyrillic decomposed", u"И\u0306ОГУРТ", u"И\u0306ОГУРТ", 1, u"И\u0306огурт", u"И\u0306огурт",
     u"и\u0306огурт", u"И\u0306огурт", u"и\u0306огурт"},
    {"Greek final sigma", u"ΟΔΟΣ ΣΟΦΙΑΣ ΟΣ", u"ΟΔΟΣ|ΣΟΦΙΑΣ|ΟΣ", 3, u"Οδος Σοφιας Ος", u"Οδος σοφιας ος",
     u"οδος σοφιας ος", u"ΟδοςΣοφιαςΟς", u"οδοςΣοφιαςΟς"},
    {"Georgian Mkhedruli", u"აბგ დეზ", u"აბგ|დეზ", 2, u"აბგ დეზ", u"აბგ დეზ", u"ᲐᲑᲒ ᲓᲔᲖ", u"აბგდეზ",
     u"აბგდეზ"},
    {"digraphs", u"ǆemal ǉubljana", u"ǆemal|ǉubljana", 2, u"ǅemal ǈubljana", u"ǅemal ǉubljana",
     u"ǄEMAL ǇUBLJANA", u"ǅemalǈubljana", u"ǆemalǈubljana"},
    {"digraph capitals", u"ǄEMAL ǇUBLJANA", u"ǄEMAL|ǇUBLJANA", 2, u"ǅemal ǈubljana", u"ǅemal ǉubljana",
     u"ǆemal ǉubljana", u"ǅemalǈubljana", u"ǆemalǈubljana"},
    {"ligature", u"ﬂour ﬁsh", u"ﬂour|ﬁsh", 2, u"Flour Fish", u"Flour ﬁsh", u"ﬂOUR ﬁSH", u"FlourFish",
     u"ﬂourFish"},
    {"typographic apostrophe", u"it\u2019s fine", u"it\u2019s|fine", 3, u"It\u2019s Fine", u"It\u2019s fine",
     u"IT\u2019S FINE", u"It\u2019sFine", u"it\u2019sFine"},
    {"typographic apostrophe before a capital", u"IT\u2019S O\u2019NEIL", u"IT\u2019S|O\u2019NEIL", 4,
     u"It\u2019S O\u2019Neil", u"It\u2019s o\u2019neil", u"it\u2019s o\u2019neil", u"It\u2019SO\u2019Neil",
     u"it\u2019sO\u2019Neil"},
    {"French elisions", u"l\u2019\u00e9t\u00e9 aujourd\u2019hui", u"l\u2019\u00e9t\u00e9|aujourd\u2019hui", 4,
     u"L\u2019\u00e9t\u00e9 Aujourd\u2019hui", u"L\u2019\u00e9t\u00e9 aujourd\u2019hui",
     u"L\u2019\u00c9T\u00c9 AUJOURD\u2019HUI", u"L\u2019\u00e9t\u00e9Aujourd\u2019hui",
     u"l\u2019\u00e9t\u00e9Aujourd\u2019hui"},
    {"Catalan middle dot", u"l\u00b7lei col\u00b7lecci\u00f3", u"l\u00b7lei|col\u00b7lecci\u00f3", 4,
     u"L\u00b7lei Col\u00b7lecci\u00f3", u"L\u00b7lei col\u00b7lecci\u00f3", u"L\u00b7LEI COL\u00b7LECCI\u00d3",
     u"L\u00b7leiCol\u00b7lecci\u00f3", u"l\u00b7leiCol\u00b7lecci\u00f3"},
    {"Armenian question mark", u"\u056b\u0576\u0579\u0578\u055e\u0582 \u0565\u057d",
     u"\u056b\u0576\u0579\u0578\u055e\u0582|\u0565\u057d", 2,
     u"\u053b\u0576\u0579\u0578\u055e\u0582 \u0535\u057d", u"\u053b\u0576\u0579\u0578\u055e\u0582 \u0565\u057d",
     u"\u053b\u0546\u0549\u0548\u055e\u0552 \u0535\u054d", u"\u053b\u0576\u0579\u0578\u055e\u0582\u0535\u057d",
     u"\u056b\u0576\u0579\u0578\u055e\u0582\u0535\u057d"},
    {"Persian zero-width non-joiner", u"\u0645\u06cc\u200c\u062e\u0648\u0627\u0647\u0645 \u0628\u0631\u0648\u0645",
     u"\u0645\u06cc\u200c\u062e\u0648\u0627\u0647\u0645|\u0628\u0631\u0648\u0645", 2,
     u"\u0645\u06cc\u200c\u062e\u0648\u0627\u0647\u0645 \u0628\u0631\u0648\u0645",
     u"\u0645\u06cc\u200c\u062e\u0648\u0627\u0647\u0645 \u0628\u0631\u0648\u0645",
     u"\u0645\u06cc\u200c\u062e\u0648\u0627\u0647\u0645 \u0628\u0631\u0648\u0645",
     u"\u0645\u06cc\u200c\u062e\u0648\u0627\u0647\u0645\u0628\u0631\u0648\u0645",
     u"\u0645\u06cc\u200c\u062e\u0648\u0627\u0647\u0645\u0628\u0631\u0648\u0645"},
    {"Sinhala zero-width joiner", u"\u0dc1\u0dca\u200d\u0dbb\u0dd3 \u0dbd\u0d82\u0d9a\u0dcf",
     u"\u0dc1\u0dca\u200d\u0dbb\u0dd3|\u0dbd\u0d82\u0d9a\u0dcf", 2,
     u"\u0dc1\u0dca\u200d\u0dbb\u0dd3 \u0dbd\u0d82\u0d9a\u0dcf", u"\u0dc1\u0dca\u200d\u0dbb\u0dd3 \u0dbd\u0d82\u0d9a\u0dcf",
     u"\u0dc1\u0dca\u200d\u0dbb\u0dd3 \u0dbd\u0d82\u0d9a\u0dcf", u"\u0dc1\u0dca\u200d\u0dbb\u0dd3\u0dbd\u0d82\u0d9a\u0dcf",
     u"\u0dc1\u0dca\u200d\u0dbb\u0dd3\u0dbd\u0d82\u0d9a\u0dcf"},
    {"Devanagari half form, word joiner", u"\u0915\u094d\u200d\u0937 foo\u2060bar",
     u"\u0915\u094d\u200d\u0937|foo\u2060bar", 2, u"\u0915\u094d\u200d\u0937 Foo\u2060bar",
     u"\u0915\u094d\u200d\u0937 foo\u2060bar", u"\u0915\u094d\u200d\u0937 FOO\u2060BAR",
     u"\u0915\u094d\u200d\u0937Foo\u2060bar", u"\u0915\u094d\u200d\u0937Foo\u2060bar"},
    {"soft hyphen", u"co\u00adoperate now", u"co\u00adoperate|now", 2, u"Co\u00adoperate Now", u"Co\u00adoperate now",
     u"CO\u00adOPERATE NOW", u"Co\u00adoperateNow", u"co\u00adoperateNow"},
    {"Hebrew gershayim and geresh", u"\u05e6\u05d4\u05f4\u05dc \u05d2\u05f3\u05d9\u05e8\u05e4\u05d4",
     u"\u05e6\u05d4\u05f4\u05dc|\u05d2\u05f3\u05d9\u05e8\u05e4\u05d4", 2,
     u"\u05e6\u05d4\u05f4\u05dc \u05d2\u05f3\u05d9\u05e8\u05e4\u05d4",
     u"\u05e6\u05d4\u05f4\u05dc \u05d2\u05f3\u05d9\u05e8\u05e4\u05d4",
     u"\u05e6\u05d4\u05f4\u05dc \u05d2\u05f3\u05d9\u05e8\u05e4\u05d4",
     u"\u05e6\u05d4\u05f4\u05dc\u05d2\u05f3\u05d9\u05e8\u05e4\u05d4",
     u"\u05e6\u05d4\u05f4\u05dc\u05d2\u05f3\u05d9\u05e8\u05e4\u05d4"},
    {"Hebrew year with geresh and gershayim", u"\u05d4\u05f3 \u05ea\u05e9\u05e4\u05f4\u05d3",
     u"\u05d4\u05f3|\u05ea\u05e9\u05e4\u05f4\u05d3", 2, u"\u05d4\u05f3 \u05ea\u05e9\u05e4\u05f4\u05d3",
     u"\u05d4\u05f3 \u05ea\u05e9\u05e4\u05f4\u05d3", u"\u05d4\u05f3 \u05ea\u05e9\u05e4\u05f4\u05d3",
     u"\u05d4\u05f3\u05ea\u05e9\u05e4\u05f4\u05d3", u"\u05d4\u05f3\u05ea\u05e9\u05e4\u05f4\u05d3"},
    {"Hebrew with ASCII quotes", u"\u05e6\u05d4\"\u05dc \u05d2'\u05d9\u05e8\u05e4\u05d4 \u05d2'",
     u"\u05e6\u05d4\"\u05dc|\u05d2'\u05d9\u05e8\u05e4\u05d4|\u05d2'", 4,
     u"\u05e6\u05d4\"\u05dc \u05d2'\u05d9\u05e8\u05e4\u05d4 \u05d2'",
     u"\u05e6\u05d4\"\u05dc \u05d2'\u05d9\u05e8\u05e4\u05d4 \u05d2'",
     u"\u05e6\u05d4\"\u05dc \u05d2'\u05d9\u05e8\u05e4\u05d4 \u05d2'",
     u"\u05e6\u05d4\"\u05dc\u05d2'\u05d9\u05e8\u05e4\u05d4\u05d2'",
     u"\u05e6\u05d4\"\u05dc\u05d2'\u05d9\u05e8\u05e4\u05d4\u05d2'"},
    {"Hebrew with pointing and an ASCII double quote", u"\u05ea\u05e0\u05f4\u05da \u05d3\u05d5\u05bc\"\u05d7",
     u"\u05ea\u05e0\u05f4\u05da|\u05d3\u05d5\u05bc\"\u05d7", 2,
     u"\u05ea\u05e0\u05f4\u05da \u05d3\u05d5\u05bc\"\u05d7", u"\u05ea\u05e0\u05f4\u05da \u05d3\u05d5\u05bc\"\u05d7",
     u"\u05ea\u05e0\u05f4\u05da \u05d3\u05d5\u05bc\"\u05d7", u"\u05ea\u05e0\u05f4\u05da\u05d3\u05d5\u05bc\"\u05d7",
     u"\u05ea\u05e0\u05f4\u05da\u05d3\u05d5\u05bc\"\u05d7"},
    {"Hebrew in ASCII quotes", u"\u05d0\u05de\u05e8 \"\u05e9\u05dc\u05d5\u05dd\" \u05dc\u05d5",
     u"\u05d0\u05de\u05e8|\u05e9\u05dc\u05d5\u05dd|\u05dc\u05d5", 3,
     u"\u05d0\u05de\u05e8 \"\u05e9\u05dc\u05d5\u05dd\" \u05dc\u05d5",
     u"\u05d0\u05de\u05e8 \"\u05e9\u05dc\u05d5\u05dd\" \u05dc\u05d5",
     u"\u05d0\u05de\u05e8 \"\u05e9\u05dc\u05d5\u05dd\" \u05dc\u05d5",
     u"\u05d0\u05de\u05e8\"\u05e9\u05dc\u05d5\u05dd\"\u05dc\u05d5",
     u"\u05d0\u05de\u05e8\"\u05e9\u05dc\u05d5\u05dd\"\u05dc\u05d5"},
    {"Latin around an ASCII double quote", u"a\"b", u"a|b", 2, u"A\"B", u"A\"b", u"A\"B", u"A\"B", u"a\"b"},
    {"points in abbreviations and addresses", u"e.g. www.example.com", u"e.g|www.example.com", 5,
     u"E.g. Www.example.com", u"E.g. www.example.com", u"E.G. WWW.EXAMPLE.COM", u"E.g.Www.example.com",
     u"e.g.Www.example.com"},
    {"apostrophes beside no letter", u"the dogs\u2019 \u2019toys\u2019", u"the|dogs|toys", 3,
     u"The Dogs\u2019 \u2019Toys\u2019", u"The dogs\u2019 \u2019toys\u2019", u"THE DOGS\u2019 \u2019TOYS\u2019",
     u"TheDogs\u2019\u2019Toys\u2019", u"theDogs\u2019\u2019Toys\u2019"},
    {"colon and two points", u"a:b c..d", u"a|b|c|d", 4, u"A:B C..D", u"A:b c..d", u"A:B C..D", u"A:BC..D", u"a:bC..D"},
    {"ideographs around an apostrophe", u"\u65e5\u2019\u672c", u"\u65e5|\u672c", 2, u"\u65e5\u2019\u672c",
     u"\u65e5\u2019\u672c", u"\u65e5\u2019\u672c", u"\u65e5\u2019\u672c", u"\u65e5\u2019\u672c"},
};

QString fromUtf16(const char16_t *text)
{
    return QString::fromUtf16(text);
}

// Each character by ICU's simple case folding.
QString simplyFolded(const QString &text)
{
    QVector<uint> codes = text.toUcs4();
    for (uint &code : codes)
        code = uint(u_foldCase(UChar32(code), U_FOLD_CASE_DEFAULT));
    return QString::fromUcs4(codes.constData(), codes.size());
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

const char *categoryName(int8_t type)
{
    static const char *const names[] = {"Cn", "Lu", "Ll", "Lt", "Lm", "Lo", "Mn", "Me", "Mc", "Nd",
                                        "Nl", "No", "Zs", "Zl", "Zp", "Cc", "Cf", "Co", "Cs", "Pd",
                                        "Ps", "Pe", "Pc", "Po", "Sm", "Sc", "Sk", "So", "Pi", "Pf"};
    return type >= 0 && type < int8_t(sizeof names / sizeof *names) ? names[type] : "?";
}

// A word's characters are letters and what ICU's word rules keep inside a
// word: marks, format characters and joiners, the mid-letter points and
// apostrophes, the ASCII quotes of Hebrew words (the words of the table
// hold no digit and no other ASCII apostrophe).
void verifyWordCharacters(const QStringList &words)
{
    for (const QString &word : words) {
        for (const uint code : word.toUcs4()) {
            switch (wordBreakOf(code)) {
            case U_WB_ALETTER:
            case U_WB_HEBREW_LETTER:
            case U_WB_EXTEND:
            case U_WB_FORMAT:
            case U_WB_ZWJ:
            case U_WB_MIDLETTER:
            case U_WB_MIDNUMLET:
            case U_WB_SINGLE_QUOTE: // in a Hebrew word
            case U_WB_DOUBLE_QUOTE:
                break;
            default:
                QVERIFY2(u_isalpha(UChar32(code)), qPrintable(QString::number(code, 16)));
            }
        }
    }
}

// Where each word stands in the text, in order.
QVector<QPair<int, int>> wordSpans(const QString &text, const QStringList &words)
{
    QVector<QPair<int, int>> spans;
    int from = 0;
    for (const QString &word : words) {
        const int start = text.indexOf(word, from);
        if (start < 0)
            return {};
        from = start + word.size();
        spans.append({start, from});
    }
    return spans;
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

// How many sets of terms Cluster's automatic search tries for one row, with
// one cluster: one when its first term, the longest of the folded n-grams
// of the row's words, is the row's value already.
int clusterTries(const QString &text)
{
    auto source = sourceFromLines({QStringLiteral("#T"), text}, 1);
    TransformCluster transform;
    transform.createParameters({source.get()}, false);
    setAnalysisOptions(transform, {{"Column", 1}, {"Clustering", "Automatic"}, {"Max_Auto_Clusters", 1}});
    bool error = false;
    transform.execute({source.get()}, error);
    static const QRegularExpression tried(QStringLiteral("^Tried (\\d+) different"));
    return tried.match(transform.information().value(0)).captured(1).toInt();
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
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("sentence");
    QTest::addColumn<QString>("inverted");
    QTest::addColumn<QString>("upperCamel");
    QTest::addColumn<QString>("lowerCamel");
    for (const MarkedText &row : markedTexts) {
        QTest::newRow(row.name) << fromUtf16(row.text) << fromUtf16(row.words).split(QLatin1Char('|')) << row.count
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

// A mark or a joiner continues the word of the letter before it, and a
// mid-letter point or apostrophe the word of the letters around it: in
// Ngram's and Cluster's words (Cluster's first term is the whole text when
// the text is its words) and in Split Name's words; the word count cuts at
// the points and apostrophes, but keeps the gershayim of an acronym as ICU
// does. Without case the words are folded a character at a time.
void TestMarkedWords::words()
{
    QFETCH(QString, text);
    QFETCH(QStringList, words);
    QFETCH(int, count);
    QCOMPARE(splitIntoWords(text, true), words);
    QStringList folded;
    for (const QString &word : words)
        folded.append(simplyFolded(word));
    QCOMPARE(splitIntoWords(text, false), folded);
    QStringList sorted = words;
    sorted.sort();
    QCOMPARE(ngramsOf(text, true), sorted);
    QCOMPARE(countWords(text), count);
    if (words.size() <= 3 && words.join(QLatin1Char(' ')) == text)
        QCOMPARE(clusterTries(text), 1);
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

// ICU's word boundaries judge every row: each word begins and ends at one
// of them, holds at least one of ICU's words, and every ICU word lies inside
// a word (ICU cuts Thai further, by its dictionary); the word count is
// ICU's, cut at apostrophes and points; and Title case of the lower-cased
// text is ICU's title case.
void TestMarkedWords::judgedByIcu()
{
    QFETCH(QString, text);
    QFETCH(int, count);
    const IcuWords icu = icuWords(text);
    QVERIFY(!icu.words.isEmpty());
    const QVector<QPair<int, int>> spans = wordSpans(text, splitIntoWords(text, true));
    QVERIFY(!spans.isEmpty());
    for (const auto &span : spans) {
        QVERIFY2(icu.boundaries.contains(span.first) && icu.boundaries.contains(span.second),
                 qPrintable(text.mid(span.first, span.second - span.first)));
        QVERIFY(std::any_of(icu.words.cbegin(), icu.words.cend(), [&](const QPair<int, int> &word) {
            return word.first >= span.first && word.second <= span.second;
        }));
    }
    for (const auto &word : icu.words) {
        QVERIFY2(std::any_of(spans.cbegin(), spans.cend(),
                             [&](const QPair<int, int> &span) {
                                 return word.first >= span.first && word.second <= span.second;
                             }),
                 qPrintable(text.mid(word.first, word.second - word.first)));
    }
    QCOMPARE(count, icuCountWithApostrophesCut(text));
    QCOMPARE(converted(icuMapped(text, u_strToLower), "Title case"), icuTitled(text));
}

// What Title and Sentence case used to make of these texts is no longer in
// title or sentence case.
void TestMarkedWords::formerResultsFailVerify()
{
    QVERIFY(failsRule(QStringLiteral("Cafe\u0301S Noe\u0308L"), VerifyColumnRuleKind::IsTitleCase));
    QVERIFY(failsRule(QStringLiteral("Tie\u0302\u0301Ng"), VerifyColumnRuleKind::IsTitleCase));
    QVERIFY(failsRule(QStringLiteral("\u01C4emal"), VerifyColumnRuleKind::IsTitleCase));
    QVERIFY(failsRule(QStringLiteral("\u01C4emal"), VerifyColumnRuleKind::IsSentenceCase));
    QVERIFY(failsRule(QStringLiteral("Co\u00adOperate"), VerifyColumnRuleKind::IsTitleCase));
    QVERIFY(failsRule(QStringLiteral("\u053b\u0576\u0579\u0578\u055e\u0552"), VerifyColumnRuleKind::IsTitleCase));
}

void TestMarkedWords::marksBesideBlanks_data()
{
    QTest::addColumn<QString>("mark");
    QTest::newRow("combining acute") << QStringLiteral("\u0301");
    QTest::newRow("zero-width non-joiner") << QStringLiteral("\u200c");
    QTest::newRow("zero-width joiner") << QStringLiteral("\u200d");
    QTest::newRow("soft hyphen") << QStringLiteral("\u00ad");
    QTest::newRow("word joiner") << QStringLiteral("\u2060");
}

// A mark or joiner after a blank belongs to the blank: it neither makes a
// word of its own nor joins the word after it; at the start of the text it
// is judged alone.
void TestMarkedWords::marksBesideBlanks()
{
    QFETCH(QString, mark);
    const QString text = "ab " + mark + " cd " + mark + "ef";
    QCOMPARE(splitIntoWords(text, true), QStringList({"ab", "cd", "ef"}));
    QCOMPARE(countWords(text), 3);
    QCOMPARE(converted(text, "Title case"), "Ab " + mark + " Cd " + mark + "Ef");
    QCOMPARE(converted(mark + "ab", "Title case"), mark + "Ab");
    QCOMPARE(converted(QStringLiteral("o'NEIL mcDONALD"), "Title case"), QStringLiteral("O'Neil Mcdonald"));
}

DARTFOLD_TEST_APPLESS_MAIN(TestMarkedWords)
#include "tst_markedwords.moc"
