// The one rule by which case is ignored: the key that groups texts and the
// comparison that orders them agree on every pair, whatever the script;
// each character is folded on its own (Σ, σ and ς alike, ß apart from SS,
// İ apart from i), and nothing is normalised (é and e with a combining acute
// stay apart).
#include "core/unicodecharacters.h"

#include <QtTest>

// Each pair goes through the key functions and the comparison functions side by side, so a folding
// rule changed in one and not in the other fails here. Searching and replacing are then held to
// the same rule.
class TestCaseFolding : public QObject
{
    Q_OBJECT

private slots:
    void keyAndComparisonAgree_data();
    void keyAndComparisonAgree();
    void caseMattersWhenAsked();
    void searches_data();
    void searches();
    void replaced_data();
    void replaced();
};

namespace {

// Reduces a comparison to -1, 0 or 1, since only the sign of such a result has a meaning: -32 and
// -1 both mean "before".
int sign(int value)
{
    return value < 0 ? -1 : (value > 0 ? 1 : 0);
}

} // namespace

void TestCaseFolding::keyAndComparisonAgree_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<bool>("equal");

    QTest::newRow("ASCII") << "Apple" << "aPPLE" << true;
    // One text is the start of the other, so the length has to count too.
    QTest::newRow("ASCII apart") << "apple" << "apples" << false;
    QTest::newRow("capital and small sigma") << QStringLiteral("ΟΔΟΣ") << QStringLiteral("οδοσ") << true;
    QTest::newRow("capital and final sigma") << QStringLiteral("ΟΔΟΣ") << QStringLiteral("οδος") << true;
    QTest::newRow("small and final sigma") << QStringLiteral("οδοσ") << QStringLiteral("οδος") << true;
    QTest::newRow("number") << QStringLiteral("ΑΡΙΘΜΟΣ") << QStringLiteral("αριθμος") << true;
    QTest::newRow("amount") << QStringLiteral("ΠΟΣΟΣ") << QStringLiteral("Ποσος") << true;
    // Full Unicode folding would turn ß into two letters. Here the fold is one to one, so the two
    // stay apart.
    QTest::newRow("sharp s and SS") << QStringLiteral("ß") << QStringLiteral("SS") << false;
    QTest::newRow("sharp s and ss") << QStringLiteral("straße") << QStringLiteral("strasse") << false;
    // This pair is one character to one character, so it does fold together.
    QTest::newRow("capital and small sharp s") << QStringLiteral("ẞ") << QStringLiteral("ß") << true;
    QTest::newRow("dotted capital I and i") << QStringLiteral("İ") << QStringLiteral("i") << false;
    QTest::newRow("dotless i and I") << QStringLiteral("ı") << QStringLiteral("I") << false;
    QTest::newRow("Kelvin sign and k") << QStringLiteral("\u212Aelvin") << QStringLiteral("kelvin") << true;
    // Neither is the fold of the other: both U+00B5 and U+039C fold to the small mu U+03BC.
    QTest::newRow("micro sign and mu") << QStringLiteral("\u00B5") << QStringLiteral("\u039C") << true;
    QTest::newRow("composed and decomposed") << QStringLiteral("\u00E9") << QStringLiteral("e\u0301") << false;
    QTest::newRow("composed capital and decomposed")
        << QStringLiteral("\u00C9") << QStringLiteral("E\u0301") << false;
    // These letters take two UTF-16 units each, so folding unit by unit would leave them unequal.
    QTest::newRow("Deseret") << QStringLiteral("\U00010400") << QStringLiteral("\U00010428") << true;
    // Unicode folds these small letters to the capitals, against the usual direction.
    QTest::newRow("Cherokee") << QStringLiteral("\u13A0") << QStringLiteral("\uAB70") << true;
    // A high surrogate without its partner must stay as it is and not swallow the letter after it,
    // which still has to fold.
    QTest::newRow("lone surrogate") << QString(QChar(0xD800)) + "A" << QString(QChar(0xD800)) + "a" << true;
    QTest::newRow("ASCII and Greek") << "a" << QStringLiteral("α") << false;
    QTest::newRow("empty") << "" << "" << true;
}

// Equal keys exactly when the comparison finds the texts equal, and the keys
// sort as the comparison orders the texts, so that a grouping by key and a
// sort without case never disagree.
void TestCaseFolding::keyAndComparisonAgree()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(bool, equal);
    const QString keyA = caseKey(a, false);
    const QString keyB = caseKey(b, false);
    QCOMPARE(keyA == keyB, equal);
    QCOMPARE(compareTexts(a, b, Qt::CaseInsensitive) == 0, equal);
    QCOMPARE(equalTexts(a, b, Qt::CaseInsensitive), equal);
    // The keys are compared by plain code unit order, so the comparison without case has to follow
    // that same order, not the order of a locale.
    QCOMPARE(sign(compareTexts(a, b, Qt::CaseInsensitive)), sign(QString::compare(keyA, keyB)));
    // Swapping the texts must turn the sign around, which a sort relies on.
    QCOMPARE(sign(compareTexts(b, a, Qt::CaseInsensitive)), sign(QString::compare(keyB, keyA)));
    QCOMPARE(caseKeys({a, b}, false), QStringList({keyA, keyB}));
    // Folding keeps the length, so a place found in a key is one in the text.
    QCOMPARE(keyA.size(), a.size());
    // Folding a key again changes nothing, so a key may be passed where a text is expected.
    QCOMPARE(caseKey(keyA, false), keyA);
}

void TestCaseFolding::caseMattersWhenAsked()
{
    const QString text = QStringLiteral("ΟΔΟΣ");
    QCOMPARE(caseKey(text, true), text);
    // The same buffer, not just equal text: when case matters the string is handed back without a
    // copy.
    QCOMPARE(caseKey(text, true).constData(), text.constData());
    QCOMPARE(caseKeys({text}, true), QStringList{text});
    QVERIFY(!equalTexts(text, QStringLiteral("οδος"), Qt::CaseSensitive));
    QVERIFY(!containsText(text, QStringLiteral("οσ"), Qt::CaseSensitive));
}

void TestCaseFolding::searches_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("part");
    QTest::addColumn<bool>("starts");
    QTest::addColumn<bool>("ends");
    // Counted in UTF-16 units, with -1 when the part does not occur.
    QTest::addColumn<int>("index");

    // The text folds to "οδοσ", where "οσ" begins at 2 and reaches the end, though the text ends
    // in Σ and not in ς.
    QTest::newRow("final sigma at the end") << QStringLiteral("ΟΔΟΣ") << QStringLiteral("οσ") << false << true << 2;
    QTest::newRow("capital sigma inside") << QStringLiteral("Ποσος") << QStringLiteral("ΣΟ") << false << false << 2;
    QTest::newRow("whole") << QStringLiteral("αριθμος") << QStringLiteral("ΑΡΙΘΜΟΣ") << true << true << 0;
    QTest::newRow("sharp s") << QStringLiteral("STRASSE") << QStringLiteral("ß") << false << false << -1;
    // The x is unit 0 and the Deseret letter takes units 1 and 2, so the part is found at 1 and
    // runs to the end.
    QTest::newRow("beyond the plane") << QStringLiteral("x\U00010400y") << QStringLiteral("\U00010428Y") << false
                                      << true << 1;
}

void TestCaseFolding::searches()
{
    QFETCH(QString, text);
    QFETCH(QString, part);
    QFETCH(bool, starts);
    QFETCH(bool, ends);
    QFETCH(int, index);
    QCOMPARE(startsWithText(text, part, Qt::CaseInsensitive), starts);
    QCOMPARE(endsWithText(text, part, Qt::CaseInsensitive), ends);
    QCOMPARE(indexOfText(text, part, 0, Qt::CaseInsensitive), index);
    QCOMPARE(containsText(text, part, Qt::CaseInsensitive), index >= 0);
    // Searching the keys gives the same place as searching the texts, which works because folding
    // keeps the length.
    QCOMPARE(caseKey(text, false).indexOf(caseKey(part, false)), index);
}

void TestCaseFolding::replaced_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("before");
    QTest::addColumn<bool>("caseSensitive");
    QTest::addColumn<QString>("expected");

    QTest::newRow("every form of sigma") << QStringLiteral("ΟΔΟΣ, οδοσ, οδος") << QStringLiteral("οδοσ") << false
                                         << QStringLiteral("X, X, X");
    // Only the match is replaced; the capital Η before it must come from the text and not from its
    // folded key.
    QTest::newRow("case kept around") << QStringLiteral("Η ΟΔΟΣ μας") << QStringLiteral("οδος") << false
                                      << QStringLiteral("Η X μας");
    QTest::newRow("case sensitive") << QStringLiteral("ΟΔΟΣ, οδοσ, οδος") << QStringLiteral("οδοσ") << true
                                    << QStringLiteral("ΟΔΟΣ, X, οδος");
    QTest::newRow("nothing found") << QStringLiteral("straße") << QStringLiteral("SS") << false
                                   << QStringLiteral("straße");
    QTest::newRow("ASCII") << "AaA" << "a" << false << "XXX";
    // Each letter is a pair of units and is replaced whole: four units become two X, with no half
    // of a pair left behind.
    QTest::newRow("beyond the plane") << QStringLiteral("\U00010400\U00010428") << QStringLiteral("\U00010428")
                                      << false << "XX";
    // An empty search text matches before each character and at the end, so "ab" has three places.
    // The row also shows that the search moves on and ends.
    QTest::newRow("empty before") << "ab" << "" << false << "XaXbX";
}

void TestCaseFolding::replaced()
{
    QFETCH(QString, text);
    QFETCH(QString, before);
    QFETCH(bool, caseSensitive);
    QFETCH(QString, expected);
    QCOMPARE(replacedText(text, before, QStringLiteral("X"), caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive),
             expected);
}

DARTFOLD_TEST_APPLESS_MAIN(TestCaseFolding)
#include "tst_casefolding.moc"
