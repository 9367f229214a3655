/*
 * Pins down how text is cut into words and how runs of neighbouring words are built from them. One
 * table feeds splitIntoWords with text and a case flag; the other feeds wordNgrams with text and a
 * range of lengths, and its expected runs are also used to check joinedWords.
 */
#include "transforms/analysis/wordngrams.h"

#include <QtTest>

class TestWordNgrams : public QObject
{
    Q_OBJECT

private slots:
    void words_data();
    void words();
    void ngrams_data();
    void ngrams();
};

void TestWordNgrams::words_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("caseSensitive");
    QTest::addColumn<QStringList>("expected");

    // Without case the words come back in lower case. An apostrophe between letters is part of the
    // word, a hyphen is not.
    QTest::newRow("folded") << "Don't stop-me now!" << false
                            << QStringList{"don't", "stop", "me", "now"};
    QTest::newRow("case kept") << "Don't stop-me now!" << true
                               << QStringList{"Don't", "stop", "me", "now"};
    QTest::newRow("point and hyphen separate")
        << "3.14 e-mail" << true << QStringList{"3", "14", "e", "mail"};
    // U+2019 joins just like the plain apostrophe and is kept, not replaced by it.
    QTest::newRow("typographic apostrophe between letters joins")
        << QString::fromUtf8("it\u2019s") << true << QStringList{QString::fromUtf8("it\u2019s")};
    // A digit before the apostrophe is not enough to join, so the s stands alone.
    QTest::newRow("typographic apostrophe after a digit separates")
        << QString::fromUtf8("1990\u2019s") << true << QStringList{"1990", "s"};
    QTest::newRow("diacritics") << QString::fromUtf8("na\u00EFve caf\u00E9") << true
                                << QStringList{QString::fromUtf8("na\u00EFve"),
                                               QString::fromUtf8("caf\u00E9")};
    QTest::newRow("arabic-indic digits") << QString::fromUtf8("\u0661\u0662 x") << true
                                         << QStringList{QString::fromUtf8("\u0661\u0662"), "x"};
    // U+1F600 is two UTF-16 units; together they part the words and leave none of their own.
    QTest::newRow("character outside the plane separates")
        << QString::fromUtf8("ab\U0001F600cd") << true << QStringList{"ab", "cd"};
    // U+00B2 is a superscript, not a decimal digit, so unlike the Arabic-Indic digits above it
    // ends the word.
    QTest::newRow("superscript digit separates")
        << QString::fromUtf8("x\u00B2y") << true << QStringList{"x", "y"};
    QTest::newRow("empty") << "" << true << QStringList();
    QTest::newRow("punctuation only") << " ,.;- " << false << QStringList();
    QTest::newRow("full lower-case mapping") << QString::fromUtf8("\u00C9T\u00C9") << false
                                             << QStringList{QString::fromUtf8("\u00E9t\u00E9")};
}

void TestWordNgrams::words()
{
    QFETCH(QString, text);
    QFETCH(bool, caseSensitive);
    QFETCH(QStringList, expected);
    QCOMPARE(splitIntoWords(text, caseSensitive), expected);
}

void TestWordNgrams::ngrams_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("minN");
    QTest::addColumn<int>("maxN");
    QTest::addColumn<QList<QStringList>>("expected");

    // All runs of one word come first, then those of two, each in text order, and the second "a"
    // is listed again.
    QTest::newRow("lengths in order, repeats kept")
        << "a b a" << 1 << 2 << QList<QStringList>{{"a"}, {"b"}, {"a"}, {"a", "b"}, {"b", "a"}};
    // A maxN of 5 is more than the three words allow, so only the length 3 yields anything.
    QTest::newRow("three words of three")
        << "one two three" << 3 << 5 << QList<QStringList>{{"one", "two", "three"}};
    QTest::newRow("fewer words than n") << "one two" << 3 << 3 << QList<QStringList>();
    // A minN of 0 gives an empty result; it is not raised to 1.
    QTest::newRow("minN 0") << "one two" << 0 << 2 << QList<QStringList>();
    QTest::newRow("maxN below minN") << "one two" << 2 << 1 << QList<QStringList>();
    QTest::newRow("no words") << "!!" << 1 << 3 << QList<QStringList>();
}

void TestWordNgrams::ngrams()
{
    QFETCH(QString, text);
    QFETCH(int, minN);
    QFETCH(int, maxN);
    QFETCH(QList<QStringList>, expected);
    QCOMPARE(wordNgrams(text, minN, maxN, false), expected);
    // Joining a whole run from its first word must give the words with single spaces between them.
    // Rows that expect no runs skip this loop.
    for (const QStringList &ngram : expected)
        QCOMPARE(joinedWords(ngram, 0, ngram.size()), ngram.join(QLatin1Char(' ')));
}

DARTFOLD_TEST_APPLESS_MAIN(TestWordNgrams)
#include "tst_wordngrams.moc"
