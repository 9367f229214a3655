/*
 * Tests the edit distance functions in two ways: with fixed rows whose results can be worked out
 * by hand, and against a slow but simple reference on generated texts. The rule checked throughout
 * for boundedDistance is that it returns the smaller of the true distance and the bound. The
 * similarity functions turn a distance into a percentage, rounded down, and return -1 when it
 * falls below the threshold. The random generators have fixed seeds, so a failing pair comes up
 * again on the next run.
 */
#include <QtTest>

#include "transform/editdistance.h"

#include <algorithm>
#include <vector>

namespace {

// Textbook full-matrix distance, independent of the code under test.
int referenceDistance(const QString &a, const QString &b)
{
    // cost[i][j] is the distance between the first i units of a and the first j of b. The extra
    // row and column stand for the empty prefix, which is i removals or j insertions away.
    std::vector<std::vector<int>> cost(a.size() + 1, std::vector<int>(b.size() + 1));
    for (int i = 0; i <= a.size(); ++i)
        cost[i][0] = i;
    for (int j = 0; j <= b.size(); ++j)
        cost[0][j] = j;
    // Each cell takes the cheapest of a removal, an insertion and a match or replacement, whose
    // cells are already filled in this order. For "ab" and "b", cost[1][1] is 1 (a replaced by b),
    // and cost[2][1] is cost[1][0] + 0 = 1, as the two b's match.
    for (int i = 1; i <= a.size(); ++i)
        for (int j = 1; j <= b.size(); ++j)
            cost[i][j] = std::min({cost[i - 1][j] + 1, cost[i][j - 1] + 1,
                                   cost[i - 1][j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1)});
    return cost[a.size()][b.size()];
}

QString randomText(QRandomGenerator &random, int maxLength, int alphabetSize)
{
    // bounded() excludes its upper end, so the + 1 lets maxLength itself occur; 0 gives an empty
    // text. Alphabets larger than 26 simply run on past 'z'.
    const int length = random.bounded(maxLength + 1);
    QString text;
    for (int i = 0; i < length; ++i)
        text.append(QChar('a' + random.bounded(alphabetSize)));
    return text;
}

// Every text over {a, b} of length 0..maxLength.
QStringList allBinaryTexts(int maxLength)
{
    QStringList texts{QString()};
    QStringList previous = texts;
    // Each round extends only the texts of the previous length, so their number doubles. For
    // maxLength 6 that makes 1 + 2 + 4 + ... + 64 = 127 texts, the empty one included.
    for (int length = 1; length <= maxLength; ++length) {
        QStringList next;
        for (const QString &text : qAsConst(previous)) {
            next.append(text + QLatin1Char('a'));
            next.append(text + QLatin1Char('b'));
        }
        texts += next;
        previous = next;
    }
    return texts;
}

} // namespace

class TestEditDistance : public QObject
{
    Q_OBJECT

private slots:
    void levenshtein_data();
    void levenshtein();
    void bounded_data();
    void bounded();
    void boundedMatchesFullDistanceOnRandomPairs();
    void boundedMatchesFullDistanceOnAllShortBinaryPairs();
    void boundedOnLongTextsWithFewEdits();
    void boundedMatchesFullDistanceOnLongPairs();
    void similarity_data();
    void similarity();
    void similarityLists_data();
    void similarityLists();
};

void TestEditDistance::levenshtein_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<int>("expected");

    // Two edits: remove the f, append the n.
    QTest::newRow("flaw/lawn") << "flaw" << "lawn" << 2;
    QTest::newRow("empty/abc") << "" << "abc" << 3;
    QTest::newRow("abc/empty") << "abc" << "" << 3;
    QTest::newRow("identical") << "abc" << "abc" << 0;
    QTest::newRow("case counts") << "abc" << "ABC" << 3;
    QTest::newRow("kitten/sitting") << "kitten" << "sitting" << 3;
    QTest::newRow("both empty") << "" << "" << 0;
    // The four UTF-8 bytes are one character, but QString stores it as two UTF-16 units, and the
    // distance counts units.
    QTest::newRow("surrogate pair is two units") << QString::fromUtf8("\xF0\x9F\x98\x80") << "" << 2;
}

void TestEditDistance::levenshtein()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(int, expected);
    // Distance is symmetric, so swapping the arguments must not change the result, even if the
    // code treats the longer text differently.
    QCOMPARE(levenshteinDistance(a, b), expected);
    QCOMPARE(levenshteinDistance(b, a), expected);
}

void TestEditDistance::bounded_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<int>("bound");
    QTest::addColumn<int>("expected");

    // A result equal to the bound means "at least this much", not an exact distance: bound 0 gives
    // 0 for texts that are 2 apart.
    QTest::newRow("flaw/lawn 0") << "flaw" << "lawn" << 0 << 0;
    QTest::newRow("flaw/lawn 1") << "flaw" << "lawn" << 1 << 1;
    QTest::newRow("flaw/lawn 2") << "flaw" << "lawn" << 2 << 2;
    QTest::newRow("flaw/lawn 5") << "flaw" << "lawn" << 5 << 2;
    // With the common "abc" and "def" set aside, a lone X faces an empty text.
    QTest::newRow("only common ends") << "abcXdef" << "abcdef" << 3 << 1;
    QTest::newRow("empty side") << "" << "abcd" << 10 << 4;
    // The lengths differ by 5, which is already more than the bound of 2, so the result is the
    // bound.
    QTest::newRow("length gap above bound") << "a" << "abcdef" << 2 << 2;
    QTest::newRow("identical") << "same" << "same" << 3 << 0;
}

void TestEditDistance::bounded()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(int, bound);
    QFETCH(int, expected);
    QCOMPARE(boundedDistance(a, b, bound), expected);
    QCOMPARE(boundedDistance(b, a, bound), expected);
}

void TestEditDistance::boundedMatchesFullDistanceOnRandomPairs()
{
    QRandomGenerator random(20261214);
    for (int pair = 0; pair < 20000; ++pair) {
        // One to four letters make for many repeats, and so for many rival alignments of the same
        // two texts.
        const int alphabetSize = 1 + random.bounded(4);
        const QString a = randomText(random, 24, alphabetSize);
        QString b = randomText(random, 24, alphabetSize);
        // Half the pairs are close variants, where the bound matters most.
        if (pair % 2 == 0) {
            b = a;
            const int edits = random.bounded(5);
            for (int e = 0; e < edits; ++e) {
                const int position = b.isEmpty() ? 0 : random.bounded(b.size() + 1);
                const int kind = random.bounded(3);
                const QChar c('a' + random.bounded(alphabetSize));
                // The position may lie just past the end, where there is nothing to remove or
                // replace, so only an insertion is valid there.
                if (kind == 0 || b.isEmpty() || position == b.size())
                    b.insert(position, c);
                else if (kind == 1)
                    b.remove(position, 1);
                else
                    b[position] = c;
            }
        }
        const int full = referenceDistance(a, b);
        QCOMPARE(levenshteinDistance(a, b), full);
        // Draws from 0 to full + 3, so the bound falls below, on and above the true distance. For
        // a distance of 2 it is 0 to 5.
        const int bound = random.bounded(full + 4);
        if (boundedDistance(a, b, bound) != std::min(full, bound))
            QFAIL(qPrintable(QString("'%1' / '%2' bound %3").arg(a, b).arg(bound)));
    }
}

void TestEditDistance::boundedMatchesFullDistanceOnAllShortBinaryPairs()
{
    // All 127 x 127 pairs are tried. No two texts of up to 6 units are more than 6 apart, so bound
    // 7 is above every distance.
    const QStringList texts = allBinaryTexts(6);
    for (const QString &a : texts) {
        for (const QString &b : texts) {
            const int full = referenceDistance(a, b);
            for (int bound = 0; bound <= 7; ++bound) {
                if (boundedDistance(a, b, bound) != std::min(full, bound))
                    QFAIL(qPrintable(QString("'%1' / '%2' bound %3").arg(a, b).arg(bound)));
            }
        }
    }
}

void TestEditDistance::boundedOnLongTextsWithFewEdits()
{
    // A full matrix of these would take 10^10 steps; the bounded search
    // must stay proportional to bound x length.
    QRandomGenerator random(7);
    QString a;
    for (int i = 0; i < 100000; ++i)
        a.append(QChar('a' + random.bounded(26)));
    QString b = a;
    // One replacement, one removal and one insertion make three edits. The texts hold only a to z,
    // so neither # can match anything in a.
    b[10] = QLatin1Char('#');
    b.remove(50000, 1);
    b.insert(90000, QLatin1Char('#'));

    QCOMPARE(boundedDistance(a, b, 10), 3);
    QCOMPARE(boundedDistance(a, b, 2), 2);
    // Three edits in 100000 units leave 99.997 %, which is rounded down to 99 and just meets the
    // threshold.
    QCOMPARE(similarityPercent(a, b, 99), 100 - 1);
}

void TestEditDistance::boundedMatchesFullDistanceOnLongPairs()
{
    // Long texts under large bounds take the bit-parallel search: blocks of
    // 64 rows, a band that moves through them, lengths that are not
    // multiples of 64, characters that one side lacks, many distinct ones.
    QRandomGenerator random(4711);
    for (int pair = 0; pair < 400; ++pair) {
        // Every fourth pair draws from 2000 characters; the others use five at most and so repeat
        // them often.
        const int alphabetSize = pair % 4 == 1 ? 2000 : 1 + random.bounded(5);
        QString a = randomText(random, 450, alphabetSize);
        QString b;
        if (pair % 3 == 0) {
            // The larger alphabet gives b one character that a can never contain.
            b = randomText(random, 450, alphabetSize + 1);
        } else {
            b = a;
            // The number of edits is drawn once, up to a third of a's length. The + 1 keeps the
            // limit above zero when a is very short or empty.
            for (int edits = random.bounded(a.size() / 3 + 1); edits > 0; --edits) {
                const int position = random.bounded(b.size() + 1);
                // Odd pairs put in U+FFFD, which lies far above the range randomText() draws from,
                // so it never occurs in a.
                const QChar c = pair % 2 ? QChar(0xFFFD) : QChar('a' + random.bounded(alphabetSize));
                if (position == b.size() || random.bounded(3) == 0)
                    b.insert(position, c);
                else if (random.bounded(2) == 0)
                    b.remove(position, 1);
                else
                    b[position] = c;
            }
        }
        const int full = referenceDistance(a, b);
        // The bounds lie just below the distance, on it, up to 39 above it, and at 48 to 247
        // whatever the distance. The first goes negative for small distances, 5 - 1 - 10 = -6 for
        // one, and is then skipped.
        for (const int bound : {full - 1 - random.bounded(20), full, full + random.bounded(40), 48 + random.bounded(200)}) {
            if (bound >= 0 && boundedDistance(a, b, bound) != std::min(full, bound))
                QFAIL(qPrintable(QString("'%1' / '%2' bound %3, distance %4").arg(a, b).arg(bound).arg(full)));
        }
    }
}

void TestEditDistance::similarity_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<int>("threshold");
    QTest::addColumn<int>("expected");

    // Two empty texts count as identical, though there is no length to take a percentage of.
    QTest::newRow("both empty, 0") << "" << "" << 0 << 100;
    QTest::newRow("both empty, 100") << "" << "" << 100 << 100;
    QTest::newRow("abc/empty, 50") << "abc" << "" << 50 << -1;
    // The longer text sets the scale: one edit in the 10 units of "John Smith" leaves 90 %. A
    // score equal to the threshold passes.
    QTest::newRow("Jon/John 90") << "Jon Smith" << "John Smith" << 90 << 90;
    QTest::newRow("Jon/John 50") << "Jon Smith" << "John Smith" << 50 << 90;
    QTest::newRow("Jon/John 95") << "Jon Smith" << "John Smith" << 95 << -1;
    QTest::newRow("abcd/abce 75") << "abcd" << "abce" << 75 << 75;
    QTest::newRow("abcd/abce 76") << "abcd" << "abce" << 76 << -1;
    QTest::newRow("identical 100") << "abc" << "abc" << 100 << 100;
    // Two of three units remain, 66.67 %, cut to 66 rather than rounded to 67.
    QTest::newRow("rounds down: 1 of 3") << "abc" << "abd" << 0 << 66;
}

void TestEditDistance::similarity()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(int, threshold);
    QFETCH(int, expected);
    QCOMPARE(similarityPercent(a, b, threshold), expected);
}

void TestEditDistance::similarityLists_data()
{
    QTest::addColumn<QStringList>("a");
    QTest::addColumn<QStringList>("b");
    QTest::addColumn<int>("threshold");
    QTest::addColumn<int>("expected");

    // A different number of texts scores 0, even though the first ones match.
    QTest::newRow("lengths differ") << QStringList{"a"} << QStringList{"a", "b"} << 0 << 0;
    QTest::newRow("both empty") << QStringList() << QStringList() << 50 << 100;
    // There are texts to pair up but not a single unit in them, which counts as identical, just
    // like two empty lists.
    QTest::newRow("all texts empty") << QStringList{"", ""} << QStringList{"", ""} << 50 << 100;
    QTest::newRow("identical") << QStringList{"abc", "xyz"} << QStringList{"abc", "xyz"} << 100 << 100;
    // total 10, one edit in each position: 80 %.
    QTest::newRow("shared budget fits") << QStringList{"abcde", "vwxyz"}
                                        << QStringList{"abcdX", "vwxyX"} << 80 << 80;
    // budget 1 is spent by the first position, nothing left for the second.
    QTest::newRow("shared budget spent") << QStringList{"abcde", "vwxyz"}
                                         << QStringList{"abcdX", "vwxyX"} << 90 << -1;
}

void TestEditDistance::similarityLists()
{
    QFETCH(QStringList, a);
    QFETCH(QStringList, b);
    QFETCH(int, threshold);
    QFETCH(int, expected);
    QCOMPARE(similarityPercentLists(a, b, threshold), expected);
}

DARTFOLD_TEST_MAIN(TestEditDistance)
#include "tst_editdistance.moc"
